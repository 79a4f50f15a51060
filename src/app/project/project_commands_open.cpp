// Opening: a ".fendro" archive, a model OBJ with its sheets beside it, or a
// sheets SVG with its model beside it; and opening any supported file by its
// extension.

#include <string>
#include <utility>
#include <vector>

#include "app/project/project_commands.h"
#include "app/project/project_commands_internal.h"
#include "files/obj/obj_import.h"
#include "files/svg/svg_bytes.h"
#include "files/codec/zip_archive.h"
#include "model/document.h"
#include "model/images.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sheets/orphan_frames.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

using namespace project_detail;

namespace {

bool endsWithNoCase(const std::string& name, const std::string& lowerTail) {
    return hasExtension(name, lowerTail);
}

bool hasTemplate(const SheetTemplate& t) {
    return !t.name.empty() || !t.rects.empty() || !t.polygons.empty() || !t.images.empty() || !t.lines.empty() ||
           !t.texts.empty();
}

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

bool loadProject(const std::string& path) {
    const bool archive = hasExtension(path, "fendro");
    const bool svg = !archive && (hasExtension(path, "svg") || hasExtension(path, "svgz"));
    std::string text;
    ObjReadNotes objNotes;  // what reading a plain OBJ noticed
    switch (readBounded(path, archive ? kMaxProjectArchiveBytes : kMaxProjectTextBytes, text)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooBig:
        setStatus("El archivo «" + baseName(path) + "» es demasiado grande para abrirlo.");
        return false;
    case ReadOutcome::Failed:
        setStatus("No se ha podido abrir: " + path);
        return false;
    }

    Document model = freshModelDocument();
    Document sheets = freshSheetsDocument();
    const std::string stem = fileStem(path);
    const std::string folder = pathFolder(path);
    std::string missing, place, message;
    std::string sheetsNote;  // what reading a sheets SVG noticed (a cut-off file)
    std::string modelName, sheetsName;  // the companion files used, beside the opened one
    bool modelRead = false, sheetsRead = false, own = false, showSheets = false;
    int form = 0;

    if (archive) {
        std::vector<ZipEntry> entries;
        if (const ZipOutcome unzipped = readZip(text, entries); !unzipped.done()) {
            setStatus(statusText(unzipped));
            return false;
        }
        text.clear();
        const ZipEntry* objEntry = nullptr;
        const ZipEntry* svgEntry = nullptr;
        for (const ZipEntry& e : entries) {
            if (!objEntry && endsWithNoCase(e.name, "obj")) objEntry = &e;
            if (!svgEntry && endsWithNoCase(e.name, "svg")) svgEntry = &e;
        }
        if (objEntry) {
            if (!importObj(objEntry->data, model, false, message, &objNotes)) {
                setStatus("El modelo del proyecto no se ha podido leer: " + message);
                return false;
            }
            modelRead = true;
        }
        if (svgEntry) {
            // Opening with empty sheets would let the next save overwrite
            // every sheet of the archive: a damaged sheets entry refuses.
            if (!readSheetsSvg(svgEntry->data, sheets, message)) {
                setStatus("No se ha abierto el proyecto: su entrada «" + svgEntry->name +
                          "» está dañada y se perderían las láminas. " + message);
                return false;
            }
            // A cut entry opens with what it holds; its reader's note says
            // what is missing, as for the same file outside an archive.
            sheetsNote = std::move(message);
            message.clear();
            sheetsRead = true;
        }
        place = path;
        form = 1;
        own = true;
        showSheets = sheetsRead && model.objects.empty() &&
                     (!sheets.objects.empty() || sheets.pages.size() > 1 || hasTemplate(sheets.page.sheetTemplate));
    } else if (svg) {
        // A compressed (.svgz) or UTF-16 file is read as the text it holds.
        if (svgBytesNeedDecoding(text)) {
            std::string decoded;
            if (const SvgReadStatus status = decodeSvgBytes(text, decoded); status != SvgReadStatus::Done) {
                setStatus(statusText(status));
                return false;
            }
            text = std::move(decoded);
        }
        if (!readSheetsSvg(text, sheets, message)) {
            setStatus(message);
            return false;
        }
        sheetsNote = std::move(message);
        message.clear();
        sheetsRead = true;
        own = text.find("data-fendro") != std::string::npos;
        const std::string companion = safeCompanion(sheets.companionFile);
        modelName = companion.empty() ? stem + ".obj" : companion;
        if (own) {
            if (companion.empty() && !fileExists(joinPath(folder, modelName))) {
                std::vector<std::string> objs = listFiles(folder.empty() ? std::string("./") : folder + "/", "obj");
                if (objs.size() == 1) modelName = objs[0];
            }
            std::string modelText, readMessage;
            if (readCompanionFile(folder, modelName, modelText) && importObj(modelText, model, false, readMessage, &objNotes))
                modelRead = true;
            else if (anyViewportWindow(sheets))
                missing = modelName;
        }
        form = 0;
        showSheets = true;
    } else {
        if (!importObj(text, model, false, message, &objNotes)) {
            setStatus(message);
            return false;
        }
        modelRead = true;
        own = text.find("#@fendro") != std::string::npos;
        const std::string companion = safeCompanion(model.companionFile);
        sheetsName = companion.empty() ? stem + ".svg" : companion;
        if (own) {
            std::string sheetsText, readMessage;
            if (readCompanionFile(folder, sheetsName, sheetsText) &&
                sheetsText.find("data-fendro") != std::string::npos && readSheetsSvg(sheetsText, sheets, readMessage)) {
                sheetsNote = std::move(readMessage);
                sheetsRead = true;
            }
            else if (!companion.empty())
                missing = sheetsName;
        }
        form = 0;
        showSheets = false;
    }
    text.clear();

    installDocuments(std::move(model), std::move(sheets), showSheets);

    SpaceState& ms = modelSpace();
    SpaceState& ss = sheetsSpace();
    if (archive) {
        ms.filePath = ss.filePath = path;
    } else {
        if (modelRead) ms.filePath = svg ? joinPath(folder, modelName) : path;
        if (sheetsRead) ss.filePath = svg ? path : joinPath(folder, sheetsName);
        if (own && modelRead && sheetsRead && baseName(folder) == stem) place = folder;
    }

    ProjectState& ps = projectState();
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
    ps.form = place.empty() ? defaultForm() : form;
    ps.name = stem;
    std::string report = (!archive && modelRead && sheetsRead) ? "Proyecto «" + stem + "»: modelo y láminas"
                                                                : "Abierto: " + baseName(path);
    if (!missing.empty()) {
        report += ". Atención: no se encuentra «" + missing +
                  "»; las ventanas de las láminas se verán vacías hasta que esté junto a la lámina";
    } else if (place.empty() && notes.empty()) {
        report += std::string(". Al guardar se pasará al formato de proyecto (") +
                  (defaultForm() == 1 ? "archivo .fendro" : "carpeta con OBJ y SVG") + ")";
    }
    if (sheetsRead) report += orphanReport(ss.document);
    int lost = 0;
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

void openDoc() { confirmDiscard(openProjectDialog); }
