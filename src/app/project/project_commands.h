#pragma once

// The commands that put a whole project on disk and take it back: new,
// open, save, save as, save in the other form, the question about unsaved
// changes that guards them (and quitting), opening a path by its extension
// and installing freshly read documents into the two spaces.
//
// A project is either one ".fendro" file (a ZIP archive of "proyecto.json",
// "modelo.obj" and "laminas.svg", in that order) or a folder named after the
// project holding name + ".obj" (the model) and name + ".svg" (the sheets).
// Every command reports in the status line only; a failed open or save leaves
// the documents, their histories, the modified flags and the project state as
// they were. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/project/project_state.h"

struct Document;

// The services of the higher rooms of the shell (the dialogs, the commands,
// the sheets' shell code) that the commands call. Each one has a safe
// stand-in until the shell connects the real service; tests set their own.
struct ProjectHooks {
    // The modal dialog: title, body, buttons (the first is what Escape
    // answers, the last what Enter answers) and the answer's callback.
    // Unset: questions cannot be asked and the guarded action is not run.
    std::function<void(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                       std::function<void(int)> onAnswer)>
        openModal;
    // Ends the template design, saving it when asked (quit question).
    std::function<void(bool save)> saveTemplate;
    // Shows the model space (false) or the sheets space (true) when it is
    // not the shown one; the documents and their histories change places.
    // Unset: exchangeSpaces() when the space differs.
    std::function<void(bool toSheets)> switchSpace;
    // Stops working through a viewport window. Unset: nothing.
    std::function<void()> leaveViewport;
    // Imports of other formats into the current documents (one undo step
    // each). Unset: a message that the import is not available.
    std::function<void(const std::string& path)> importDxfFile;
    std::function<void(const std::string& path)> importStlFile;
    std::function<void(const std::string& path)> importObjFile;
};
ProjectHooks& projectHooks();

// The caps of what opening reads: a ".fendro" archive (no bigger than the
// archive reader opens) and a model OBJ or sheets SVG (the companion cap).
// A bigger file is refused with "El archivo «casa.obj» es demasiado grande
// para abrirlo." and nothing changes.
inline constexpr std::uint64_t kMaxProjectArchiveBytes = std::uint64_t(512) << 20;
inline constexpr std::uint64_t kMaxProjectTextBytes = std::uint64_t(1) << 31;

// The text before the last "/" of a path; empty when it has none.
std::string pathFolder(const std::string& path);
// True when the path ends with "." and the extension (given in lower case),
// letters of the path compared in lower case.
bool hasExtension(const std::string& path, const std::string& lowerExt);

// The form that counts now: the project's own when it has a place, else the
// default save form.
int currentProjectForm();

// Fresh documents for a new project, recovered work and opened files: the
// model's first layer and the sheets' (black) take the weight and line type
// of the defaults file (defaults()), the sheets document its flag and the
// default text height.
Document freshModelDocument();
Document freshSheetsDocument();

// Saves the project. Mode 0 saves where the project is (asking only when it
// has no place yet or its form changed), 1 always asks (save as, in the
// default form), 2 asks and saves in the form that is not the current one.
// True when the project was written; a cancelled dialog returns false without
// a message. Success: "Proyecto guardado: casa.fendro" or "Proyecto guardado
// en la carpeta «casa»: casa.obj (modelo) y casa.svg (láminas).", both spaces
// unmodified and this instance's recovery files gone. Failure: "No se ha
// podido guardar el proyecto en … (¿está abierto en otro programa?).", "No se
// ha podido crear la carpeta del proyecto: …", or a message naming reference
// images that could not be copied beside the project saved elsewhere; the
// files on disk keep their old content (the two files of the folder form are
// replaced together or not at all).
bool saveProject(int mode);
void saveProjectCmd();
void saveProjectAsCmd();
void saveProjectOtherFormatCmd();

// Runs the action now when nothing is unsaved; otherwise asks "Cambios sin
// guardar" ("Cancelar", "No guardar", "Guardar") and runs it after "No
// guardar" or after a successful save; never after "Cancelar" or a save that
// was cancelled or failed.
void confirmDiscard(std::function<void()> action);

// The open command: confirmDiscard, then the open dialog, then openPath.
void openDoc();
void openProjectDialog();
// The new-project command: confirmDiscard, then newProject.
void newProjectCmd();
// Replaces both documents by fresh ones; "Proyecto nuevo.".
void newProject();

// Makes the two documents the project's spaces (sheetsShown: the sheets
// space is shown): the running tool is cancelled, every category shown, both
// histories emptied, both spaces unmodified and without a file, and each
// space fits its views to its new document when it is next entered.
void installDocuments(Document model, Document sheets, bool sheetsShown);

// Opens a ".fendro" file, a model OBJ (with its sheets SVG beside it) or a
// sheets SVG (with its model OBJ beside it). False with the reason in the
// status line; nothing changes then. An archive whose sheets entry cannot be
// read is refused naming the entry, so that no later save loses the sheets.
bool loadProject(const std::string& path);
// Opens any supported file by its extension: DXF and STL are imported, an
// OBJ with merge is imported into the model, anything else goes to
// loadProject.
void openPath(const std::string& path, bool merge);
