#include "app/commands/import_commands.h"
#include "app/commands/space_switch.h"

#include <functional>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "app/commands/view_commands.h"
#include "app/project/project_commands.h"
#include "app/project/project_paths.h"
#include "files/dxf/dxf_reader.h"
#include "files/obj/obj_import.h"
#include "files/stl/stl_io.h"
#include "files/stl/stl_read_status.h"
#include "model/document.h"
#include "model/mesh_edge_facts.h"
#include "model/number_format.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

// ". n singular" or ". n plural" when n is not 0.
void countPart(std::string& out, int32_t n, const char* one, const char* many) {
    if (n == 0) return;
    out += ". " + std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

std::string dxfImportSummary(const std::string& fileName, const DxfImportReport& r) {
    std::string s = "DXF importado: " + fileName + " (" + plural(r.elements, " elemento", " elementos") + ")";
    countPart(s, r.blocksAsComponents, " bloque convertido en componente", " bloques convertidos en componentes");
    countPart(s, r.editableDimensions, " cota editable", " cotas editables");
    countPart(s, r.dimensionsAsGeometry,
              " cota de un tipo que Fendro no tiene: leída como líneas y texto (agrupada)",
              " cotas de tipos que Fendro no tiene: leídas como líneas y texto (agrupadas)");
    if (r.hatches != 0) {
        countPart(s, r.hatches, " sombreado", " sombreados");
        if (r.approximatedHatches != 0)
            s += " (" + std::to_string(r.approximatedHatches) +
                 (r.approximatedHatches == 1 ? " con un dibujo o un contorno que Fendro no tiene: aproximado)"
                                             : " con dibujos o contornos que Fendro no tiene: aproximados)");
    }
    countPart(s, r.helices, " hélice editable", " hélices editables");
    countPart(s, r.textsIgnored, " texto ignorado: importa en el espacio 2D para leerlo",
              " textos ignorados: importa en el espacio 2D para leerlos");
    if (r.dimensionsIgnored != 0) {
        countPart(s, r.dimensionsIgnored, " cota ignorada", " cotas ignoradas");
        s += ": importa en el espacio 2D para leerlas";
    }
    if (r.layoutsImported != 0) {
        countPart(s, r.layoutsImported, " presentación importada como lámina nueva",
                  " presentaciones importadas como láminas nuevas");
        s += " (a 1:1, con lo dibujado en el papel)";
        if (r.viewportsNotRebuilt != 0) {
            s += "; " + std::to_string(r.viewportsNotRebuilt) +
                 (r.viewportsNotRebuilt == 1 ? " ventana gráfica no se reconstruye"
                                             : " ventanas gráficas no se reconstruyen");
            s += " (añade las tuyas con Ventana de vista)";
        }
    }
    if (r.layoutsNotRead != 0) {
        countPart(s, r.layoutsNotRead, " presentación sin leer", " presentaciones sin leer");
        s += ": importa en el espacio 2D para tenerlas como láminas";
    }
    if (!r.unreadList.empty()) s += ". Sin leer: " + r.unreadList;
    s += ".";
    return s;
}

bool importDxfInto(std::string_view text, const std::string& fileName, Document& doc, std::string& message) {
    DxfImportReport report;
    const DxfReadOutcome read = readDxf(text, doc, report);
    message = read.done() ? dxfImportSummary(fileName, report) : statusText(read);
    return read.done();
}

namespace {

// The triangles of an imported mesh that make one more thread of its edge
// analysis worth its start (as the weld's, kWeldTrianglesPerThread).
constexpr size_t kImportTrianglesPerThread = size_t(1) << 18;

// The edge analysis of a mesh read from an STL file, made while the file's
// weld does its last check (see StlBesideCheck), with the volume that
// decides its turn outward.
struct StlEarlyAnalysis {
    MeshEdgeFacts facts;
    double volume = 0;
};

// Adds the mesh read from an STL file to the document as one object and
// words the report. early: the analysis made during the read, when it holds
// for this mesh.
void addStlMesh(TriMesh mesh, const StlReadNotes& notes, const std::string& fileName, Document& doc,
                std::string& message, StlEarlyAnalysis* early = nullptr) {
    // Only a closed mesh is turned outward (as orientOutward does), and the
    // edge analysis comes with it, on threads chosen for a file's mesh: an
    // import comes once into a process whose memory is mostly fresh, where
    // each helper thread's start and its own memory cost more than it saves
    // below a few hundred thousand triangles. The mesh moved into the object
    // keeps its buffers, so the facts fit it there.
    MeshEdgeFacts facts;
    if (early) {
        facts = std::move(early->facts);
        orientAnalysedMesh(mesh, facts, early->volume);
    } else {
        facts = orientAndAnalyseMeshEdges(mesh, kImportTrianglesPerThread);
    }
    Object o;
    o.isMesh = true;
    o.mesh = std::move(mesh);
    o.name = "Malla STL";
    o.layer = doc.currentLayer;
    size_t triangles = o.mesh->triangles.size() / 3;
    const HandedMeshEdgeFacts handed(facts);
    doc.add(std::move(o));
    message = "STL importado: " + fileName + " (" + plural(static_cast<long long>(triangles), " triángulo", " triángulos") +
              ")." + stlReadNote(notes);
}

}  // namespace

bool importStlInto(std::string_view bytes, const std::string& fileName, Document& doc, std::string& message) {
    TriMesh mesh;
    StlReadNotes notes;
    if (!readStl(bytes, mesh, &notes)) {
        message = statusText(StlReadOutcome{StlReadStatus::Unreadable, fileName});
        return false;
    }
    addStlMesh(std::move(mesh), notes, fileName, doc, message);
    return true;
}

bool importObjInto(std::string_view text, const std::string& fileName, Document& doc, std::string& message) {
    Document work = doc;
    const ObjReadOutcome read = importObj(text, work, true);
    if (!read.done()) {
        message = statusText(read);
        return false;
    }
    doc = std::move(work);
    const std::string note = objReadNote(read.notes);
    message = "Importado: " + fileName + (note.empty() ? "" : "." + note);
    return true;
}

namespace {

// Runs an import on a copy of the active document: the running tool is
// cancelled first; a refusal leaves the document as it was and says why; a
// success becomes one undo step, says what came in and fits the views.
void importIntoActive(const std::function<bool(Document&, std::string&)>& import) {
    cancelTool();
    Document copy = activeDocument();
    std::string message;
    if (!import(copy, message)) {
        setStatus(message);
        return;
    }
    pushUndo();
    activeDocument() = std::move(copy);
    setStatus(message);
    zoomExtents(true);
}

}  // namespace

void importDxfDialog() {
    std::string path = openFileDialog(sheetsActive() ? "Importar DXF en la lámina" : "Importar DXF en el modelo",
                                      "Dibujo DXF", "dxf");
    if (!path.empty()) importDxfFile(path);
}

void importStlDialog() {
    std::string path = openFileDialog("Importar STL en el modelo", "Malla STL", "stl");
    if (!path.empty()) importStlFile(path);
}

void importObjDialog() {
    if (sheetsActive()) {
        setStatus("Importar añade un OBJ al modelo 3D. Cambia al espacio 3D para usarlo.");
        return;
    }
    std::string path = openFileDialog("Importar OBJ en el modelo actual", "Modelo OBJ", "obj");
    if (!path.empty()) openPath(path, true);
}

void importDxfFile(const std::string& path) {
    // A file past the reader's cap is refused before it is read into memory.
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (!ec && size > kDxfMaxBytes) {
        setStatus(statusText(DxfReadOutcome{DxfReadStatus::TooBig}));
        return;
    }
    if (!std::ifstream(path, std::ios::binary)) {
        setStatus(statusText(DxfReadOutcome{DxfReadStatus::CannotOpen, path}));
        return;
    }
    // The file is read piece by piece as its records become objects: its
    // whole text is never held beside the drawing it makes.
    importIntoActive([&](Document& copy, std::string& message) {
        DxfImportReport report;
        const DxfReadOutcome read = readDxfFile(path, copy, report);
        message = read.done() ? dxfImportSummary(baseName(path), report) : statusText(read);
        return read.done();
    });
}

void importStlFile(const std::string& path) {
    // The file is read as the weld goes. The tool is cancelled only once the
    // mesh was read (once: the import takes the mesh read here).
    // The mesh's edge analysis is made while the weld does its last check.
    TriMesh mesh;
    StlReadNotes notes;
    StlEarlyAnalysis early;
    StlBesideCheck beside{[&](const TriMesh& welded) {
        early.facts = analyseMeshEdgesForOrientation(welded, kImportTrianglesPerThread, early.volume);
    }};
    if (!readStlFile(path, mesh, &notes, 0, &beside)) {
        setStatus(statusText(StlReadOutcome{StlReadStatus::Unreadable, baseName(path)}));
        return;
    }
    importIntoActive([&](Document& copy, std::string& message) {
        addStlMesh(std::move(mesh), notes, baseName(path), copy, message, beside.ran ? &early : nullptr);
        return true;
    });
}

void importObjFile(const std::string& path) {
    std::string text;
    if (!readFileText(path, text)) {
        setStatus("No se ha podido abrir: " + path);
        return;
    }
    if (sheetsActive()) switchSpace(false);
    importIntoActive([&](Document& copy, std::string& message) {
        return importObjInto(text, baseName(path), copy, message);
    });
}
