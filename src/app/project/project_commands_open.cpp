// Opening: a ".fendro" archive, a model OBJ with its sheets beside it, or a
// sheets SVG with its model beside it; and opening any supported file by its
// extension.

#include <string>
#include <utility>
#include <vector>

#include "app/project/project_archive_read.h"
#include "app/project/project_commands.h"
#include "app/project/project_commands_internal.h"
#include "app/project/project_open_status.h"
#include "files/obj/obj_import.h"
#include "files/svg/svg_bytes.h"
#include "model/document.h"
#include "model/images.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sheets/orphan_frames.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

using namespace project_detail;

namespace {

// A single filled field is enough to count as a template, so one with only a name counts too.
// loadProject uses this to tell an archive whose sheets hold nothing but a template from an empty
// one.
bool hasTemplate(const SheetTemplate& t) {
    return !t.name.empty() || !t.rects.empty() || !t.polygons.empty() || !t.images.empty() || !t.lines.empty() ||
           !t.texts.empty();
}

// Looks through the document's own object list and then the list of each page, skipping null
// entries. loadProject asks this when the model beside a sheets SVG could not be read: only a
// viewport window makes that absence worth reporting.
bool anyViewportWindow(const Document& sheets) {
    auto scan = [](const std::vector<std::shared_ptr<const Object>>& objects) {
        for (const auto& o : objects)
            if (o && o->annot == AnnotViewport) return true;
        return false;
    };
    if (scan(sheets.objects)) return true;
    for (const Page& p : sheets.pages)
        if (scan(p.objects)) return true;
    return false;
}

// The companion name read from a file, kept only when it names a plain file
// beside the project.
std::string safeCompanion(const std::string& name) { return isSafeCompanionName(name) ? name : std::string(); }

// Shows why opening was refused; false.
bool refuse(const ProjectOpenOutcome& outcome) {
    // The text has to reach the status line here because the caller gets only false back.
    setStatus(statusText(outcome));
    return false;
}

// Builds a fragment for the middle of the opening report: it starts with ". " and has no final
// period, which loadProject adds. At most four names are quoted: with six orphans the text says 6,
// lists the first four and ends the list with "…". With no orphans it is empty, so it can be
// appended unconditionally.
std::string orphanReport(const Document& sheets) {
    std::vector<std::string> names = orphanDetailFrames(sheets);
    if (names.empty()) return {};
    std::string out = ". Aviso: " + std::to_string(names.size()) +
                      (names.size() == 1 ? " marco de detalle sin su ventana ampliada ("
                                         : " marcos de detalle sin su ventana ampliada (");
    for (size_t i = 0; i < names.size() && i < 4; ++i) out += (i ? ", «" : "«") + names[i] + "»";
    if (names.size() > 4) out += "…";
    return out + "); el marco se conserva";
}

}  // namespace

// Everything is read into local documents first, and each refusal returns before installDocuments,
// which is what keeps the open project intact on failure. A new check that can refuse belongs
// before that call. A companion file that cannot be read is not a refusal: the opened file is
// still installed, and the report may mention the absence.
bool loadProject(const std::string& path) {
    const bool archive = hasExtension(path, "fendro");
    const bool svg = !archive && (hasExtension(path, "svg") || hasExtension(path, "svgz"));
    std::string text;
    ObjReadNotes objNotes;  // what reading a plain OBJ noticed
    switch (readBounded(path, archive ? kMaxProjectArchiveBytes : kMaxProjectTextBytes, text)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooBig:
        return refuse({ProjectOpenStatus::TooBig, baseName(path)});
    case ReadOutcome::Failed:
        return refuse({ProjectOpenStatus::CannotOpen, path});
    }

    // Both start as fresh documents rather than blank ones, because either may be installed
    // without anything having been read into it, for example when an OBJ has no sheets beside it.
    Document model = freshModelDocument();
    Document sheets = freshSheetsDocument();
    const std::string stem = fileStem(path);
    const std::string folder = pathFolder(path);
    std::string missing, place;
    std::string sheetsNote;  // what reading a sheets SVG noticed (a cut-off file)
    std::string modelName, sheetsName;  // the companion files used, beside the opened one
    bool modelRead = false, sheetsRead = false, own = false, showSheets = false;
    int form = 0;

    if (archive) {
        ProjectArchiveRead read;
        if (ProjectOpenOutcome refused = readProjectArchive(text, model, sheets, read); !refused.done())
            return refuse(refused);
        text.clear();
        objNotes = std::move(read.objNotes);
        sheetsNote = std::move(read.sheetsNote);
        modelRead = read.modelRead;
        sheetsRead = read.sheetsRead;
        place = path;
        form = 1;
        own = true;
        // An archive opens on the sheets only when the model has no objects and the sheets have
        // something to show. An empty model with one blank page and no template therefore opens in
        // the model space.
        showSheets = sheetsRead && model.objects.empty() &&
                     (!sheets.objects.empty() || sheets.pages.size() > 1 || hasTemplate(sheets.page.sheetTemplate));
    } else if (svg) {
        // A compressed (.svgz) or UTF-16 file is read as the text it holds.
        if (svgBytesNeedDecoding(text)) {
            std::string decoded;
            if (const SvgReadStatus status = decodeSvgBytes(text, decoded); status != SvgReadStatus::Done)
                return refuse({.status = ProjectOpenStatus::Sheets, .svg = status});
            text = std::move(decoded);
        }
        // On refusal this leaves the sheets untouched. It must follow the decoding above, as must
        // the search for the program's mark below, since neither would find its text in compressed
        // bytes.
        const SvgReadOutcome read = readSheetsSvg(text, sheets);
        if (!read.done()) return refuse({.status = ProjectOpenStatus::Sheets, .svg = read.status});
        sheetsNote = svgReadNote(read.notes);
        sheetsRead = true;
        own = text.find("data-fendro") != std::string::npos;
        // The name comes from inside the file, so it is filtered before being joined to the
        // folder. A rejected name counts as none, and casa.svg then looks for casa.obj.
        const std::string companion = safeCompanion(sheets.companionFile);
        modelName = companion.empty() ? stem + ".obj" : companion;
        if (own) {
            // With no named companion and no file of the same stem, a lone OBJ in the folder is
            // taken as the model. With two or more the choice would be a guess, so the stem's name
            // stays and is the one reported as missing.
            if (companion.empty() && !fileExists(joinPath(folder, modelName))) {
                std::vector<std::string> objs = listFiles(folder.empty() ? std::string("./") : folder + "/", "obj");
                if (objs.size() == 1) modelName = objs[0];
            }
            std::string modelText;
            // Starts as a failure so that an unreadable file and a failed import both end in the
            // same branch below.
            ObjReadOutcome companionRead{ObjReadStatus::NothingRead};
            if (readCompanionFile(folder, modelName, modelText)) companionRead = importObj(modelText, model, false);
            if (companionRead.done()) {
                objNotes = std::move(companionRead.notes);
                modelRead = true;
            } else if (anyViewportWindow(sheets)) {
                missing = modelName;
            }
        }
        form = 0;
        showSheets = true;
    } else {
        ObjReadOutcome read = importObj(text, model, false);
        if (!read.done()) return refuse({.status = ProjectOpenStatus::Model, .obj = read.status});
        objNotes = std::move(read.notes);
        modelRead = true;
        own = text.find("#@fendro") != std::string::npos;
        const std::string companion = safeCompanion(model.companionFile);
        sheetsName = companion.empty() ? stem + ".svg" : companion;
        if (own) {
            std::string sheetsText;
            SvgReadOutcome companionRead{SvgReadStatus::NotSvg};
            // The neighbour must carry the program's mark as well; otherwise an unrelated SVG that
            // happens to share the name would become the project's sheets.
            if (readCompanionFile(folder, sheetsName, sheetsText) && sheetsText.find("data-fendro") != std::string::npos)
                companionRead = readSheetsSvg(sheetsText, sheets);
            if (companionRead.done()) {
                sheetsNote = svgReadNote(companionRead.notes);
                sheetsRead = true;
            } else if (!companion.empty()) {
                // Reported only when the OBJ itself names its sheets. A name derived from the stem
                // was just a guess, and a model without sheets is normal.
                missing = sheetsName;
            }
        }
        form = 0;
        showSheets = false;
    }
    text.clear();

    // The point of no return. It leaves both spaces without a file and unmodified, so the paths
    // and flags must be set after it. The local documents are moved from here, and later steps
    // read the spaces' documents instead.
    installDocuments(std::move(model), std::move(sheets), showSheets);

    SpaceState& ms = modelSpace();
    SpaceState& ss = sheetsSpace();
    if (archive) {
        ms.filePath = ss.filePath = path;
    } else {
        // A space whose part was not read keeps no file path.
        if (modelRead) ms.filePath = svg ? joinPath(folder, modelName) : path;
        if (sheetsRead) ss.filePath = svg ? path : joinPath(folder, sheetsName);
        // The folder is the project's place only when both parts were read and it bears the
        // project's name: casa/casa.obj gives the place casa, while planos/casa.obj gives none and
        // the next save asks where.
        if (own && modelRead && sheetsRead && baseName(folder) == stem) place = folder;
    }

    ProjectState& ps = projectState();
    // Work from another program gets no place, and the parts read are marked modified, so leaving
    // it without saving raises the question about unsaved changes.
    if (!own) {
        ps.path.clear();
        ps.form = defaultForm();
        ps.name = stem + " (importado)";
        if (modelRead) ms.modified = true;
        if (sheetsRead) ss.modified = true;
        setStatus("De otro programa: " + baseName(path) +
                  ". Se ha leído lo esencial; al guardar se creará un proyecto nuevo." + objReadNote(objNotes) +
                  sheetsNote);
        return true;
    }

    // A part read with something left out (a file cut short): the project
    // keeps no place, so that the next save asks where instead of silently
    // replacing the damaged file with what could be read.
    const std::string notes = objReadNote(objNotes) + sheetsNote;
    if (!notes.empty()) place.clear();
    ps.path = place;
    // The form is tied to the place. A loose OBJ without one takes the default form, so it is
    // saved as an archive when that is the default.
    ps.form = place.empty() ? defaultForm() : form;
    ps.name = stem;
    std::string report = (!archive && modelRead && sheetsRead) ? "Proyecto «" + stem + "»: modelo y láminas"
                                                                : "Abierto: " + baseName(path);
    // A missing companion takes precedence over the hint about the save format. The hint is also
    // dropped when there are reading notes, because the closing sentence then explains the next
    // save.
    if (!missing.empty()) {
        report += ". Atención: no se encuentra «" + missing +
                  "»; las ventanas de las láminas se verán vacías hasta que esté junto a la lámina";
    } else if (place.empty() && notes.empty()) {
        report += std::string(". Al guardar se pasará al formato de proyecto (") +
                  (defaultForm() == 1 ? "archivo .fendro" : "carpeta con OBJ y SVG") + ")";
    }
    if (sheetsRead) report += orphanReport(ss.document);
    int lost = 0;
    // Image references are checked against the folder of the opened file.
    auto usable = [&folder](const std::string& ref) { return imageFileUsable(ref, folder); };
    if (sheetsRead) lost += ss.document.visitImages(usable);
    if (modelRead) lost += ms.document.visitImages(usable);
    if (lost > 0)
        report += ". Aviso: " + std::to_string(lost) +
                  (lost == 1 ? " imagen de referencia sin su archivo" : " imágenes de referencia sin su archivo") +
                  " (se ven como un marco; mira Propiedades)";
    setStatus(report + "." + notes +
              (notes.empty() ? "" : " Al guardar se preguntará dónde, para no sobrescribir el archivo dañado."));
    return true;
}

void openPath(const std::string& path, bool merge) {
    const ProjectHooks& h = projectHooks();
    if (hasExtension(path, "dxf")) {
        if (h.importDxfFile)
            h.importDxfFile(path);
        else
            setStatus("No se pueden importar archivos DXF en esta versión.");
        return;
    }
    if (hasExtension(path, "stl")) {
        // Checked before changing space, so that an unavailable import does not move the user to
        // the model.
        if (!h.importStlFile) {
            setStatus("No se pueden importar archivos STL en esta versión.");
            return;
        }
        if (sheetsActive()) {
            if (h.switchSpace)
                h.switchSpace(false);
            else
                exchangeSpaces();
        }
        h.importStlFile(path);
        return;
    }
    // loadProject replaces both documents without asking, so the question about unsaved changes
    // must come earlier, as in openDoc. Its result can be dropped because it has already reported
    // in the status line.
    if (!merge) {
        loadProject(path);
    } else if (h.importObjFile) {
        h.importObjFile(path);
    } else {
        setStatus("No se pueden importar modelos OBJ en esta versión.");
    }
}

void openProjectDialog() {
    std::string path = openFileDialog("Abrir proyecto, modelo o lámina", "Proyectos .fendro, modelos OBJ, láminas SVG, DXF y STL",
                                      "fendro;obj;svg;svgz;dxf;stl");
    if (!path.empty()) openPath(path, false);
}

// The question comes before a file is chosen, so it is also asked when the choice turns out to be
// a DXF or STL that is merely imported.
void openDoc() { confirmDiscard(openProjectDialog); }
