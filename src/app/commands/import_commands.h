#pragma once

// The import commands of the File menu: a DXF drawing into the space being
// shown (the model, or the current sheet and new sheets for its layouts), an
// STL mesh or an OBJ model into the 3D model. Each import adds to the open
// project without replacing it, is exactly one undo step, never touches the
// project's path or name, and reports in one Spanish sentence in the status
// line. A failed import changes nothing and takes no undo step.
//
// Every command is split in two: the shell command (dialogs, space switch,
// cancelling the tool, undo, status line, fitting the views) and a core that
// reads bytes into a copy of a document and words the sentence, tested
// without a window. Main thread only.

#include <string>
#include <string_view>

struct Document;
struct DxfImportReport;

// --- cores --------------------------------------------------------------------

// The status sentence of a successful DXF import: "DXF importado: plano.dxf
// (12 elementos)" with the counted parts that are not 0, then ".".
std::string dxfImportSummary(const std::string& fileName, const DxfImportReport& report);

// Reads DXF text into doc (a copy of the active document). True with the
// summary in message; false with the reader's refusal in message and doc
// untouched.
bool importDxfInto(std::string_view text, const std::string& fileName, Document& doc, std::string& message);

// Reads STL bytes into a new mesh object "Malla STL" on the document's
// current layer (a closed mesh turned outward). True with "STL importado:
// cubo.stl (12 triángulos)."; false with "No se ha podido leer el STL:
// cubo.stl" and doc untouched.
bool importStlInto(std::string_view bytes, const std::string& fileName, Document& doc, std::string& message);

// Merges model OBJ text into doc (a copy of the model). True with
// "Importado: pieza.obj"; false with the reader's refusal and doc untouched.
bool importObjInto(std::string_view text, const std::string& fileName, Document& doc, std::string& message);

// --- shell commands ---------------------------------------------------------------

// The dialogs of the menu entries: "Importar DXF en la lámina" / "… en el
// modelo", "Importar STL en el modelo", "Importar OBJ en el modelo actual"
// (refused in the sheets space: "Importar añade un OBJ al modelo 3D. Cambia
// al espacio 3D para usarlo."). A cancelled dialog does nothing.
void importDxfDialog();
void importStlDialog();
void importObjDialog();

// The imports by path (ProjectHooks::importDxfFile, importStlFile,
// importObjFile). An unreadable file: "No se ha podido abrir: " + path (DXF,
// OBJ) or "No se ha podido leer el STL: " + file name.
void importDxfFile(const std::string& path);
void importStlFile(const std::string& path);
void importObjFile(const std::string& path);
