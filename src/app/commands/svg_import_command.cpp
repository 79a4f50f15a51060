// The import of SVG drawings into the current sheet.
#include "app/commands/svg_import_command.h"
#include "app/commands/space_switch.h"

#include <sys/stat.h>

#include <map>

#include "files/svg/sheets_svg_reader.h"
#include "mesh/transformed_copy.h"
#include "model/images.h"
#include "model/object_copy.h"
#include "model/sheet_ops.h"
#include "platform/files.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

std::string folderOf(const std::string& path) {
    const size_t at = path.find_last_of('/');
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// Exact comparison: the slightest difference in one component counts as another colour.
bool sameColour(Color3 a, Color3 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

// Everything is built in result, a copy of the sheet document, and moved into sheet only at the
// end, so each early return leaves the caller's document as it was.
bool importSvgIntoSheet(const std::string& path, Document& sheet, std::string& message) {
    const std::string name = baseName(path);
    struct stat st {};
    // Directories, pipes and devices are turned away here, before anything tries to read them.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        message = "No se puede leer el archivo «" + name + "».";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxSvgImportBytes) {
        message = "El archivo «" + name + "» es demasiado grande para importarlo.";
        return false;
    }
    std::string text;
    if (!readFileText(path, text)) {
        message = "No se puede leer el archivo «" + name + "».";
        return false;
    }
    // The size is checked again on the text itself, since the file can grow between stat and the
    // read.
    if (text.size() > kMaxSvgImportBytes) {
        message = "El archivo «" + name + "» es demasiado grande para importarlo.";
        return false;
    }
    Document read;
    const SvgReadOutcome outcome = readDocumentSvg(text, read);
    if (!outcome.done()) {
        message = statusText(outcome);
        return false;
    }
    // A sheets file of several sheets brings the one that was active.
    Document result = sheet;
    const double s = sheet.page.scale > 0 ? sheet.page.scale : 1;
    const double from = read.page.scale > 0 ? read.page.scale : 1;
    Mat4 m;
    // Size on paper is drawing units times page scale, so the factor from / s keeps it. A line of
    // 1000 units at 0.01 measures 10 mm; brought into a sheet at 0.02 it is halved to 500 units,
    // again 10 mm.
    m[0] = m[5] = m[10] = from / s;
    const std::string folder = folderOf(path);
    int skipped = 0, added = 0;
    std::map<int32_t, int32_t> copied;
    for (const auto& o : read.objects) {
        if (o->annot == AnnotImage && !imageFileUsable(o->text, folder)) {
            ++skipped;
            continue;
        }
        Object c = from == s ? *o : transformedObject(*o, m);
        c.id = 0;
        // Group and link ids count within the file's own document; kept, they could tie the piece
        // to an unrelated group or component of the sheet.
        c.groupId = 0;
        detachFromGeneratedView(c);
        c.linkId = 0;
        c.extras.edit().annotScale = 1 / s;
        // A layer index outside the file's list leaves src null; the object then goes to the
        // sheet's current layer with its own colour.
        const Layer* src = o->layer >= 0 && size_t(o->layer) < read.layers.size() ? &read.layers[size_t(o->layer)]
                                                                                  : nullptr;
        int32_t layer = -1;
        if (src) {
            for (size_t j = 0; j < result.layers.size(); ++j)
                if (result.layers[j].name == src->name) layer = int32_t(j);
            if (layer < 0) {
                // Appended to result, so later objects of the same layer find it by name and it is
                // added once.
                result.layers.push_back(*src);
                layer = int32_t(result.layers.size() - 1);
            }
        }
        c.layer = layer < 0 ? result.currentLayer : layer;
        const Color3 effective = o->hasColor || !src ? o->color : src->color;
        // Keeps the look when a layer of the same name has another colour here: a piece taking red
        // from its layer in the file gets red as its own colour if the sheet's layer is blue, and
        // simply follows the layer if that is red too.
        c.hasColor = !sameColour(effective, result.layers[size_t(c.layer)].color);
        c.color = effective;
        copied[o->id] = result.add(std::move(c))->id;
        ++added;
    }
    // The file's key plan links name the file's ids: they follow the
    // pieces to their new ids, and a link to a piece left out is dropped.
    relinkCopiedWindows(result, copied);
    // Also reached when the file held nothing but pictures that were skipped; result is discarded,
    // with any layers added to it.
    if (added == 0) {
        message = statusText(SvgReadStatus::NoGeometry);
        return false;
    }
    sheet = std::move(result);
    message = "Importado «" + name + "»: " + std::to_string(added) + (added == 1 ? " objeto." : " objetos.");
    if (skipped > 0)
        message += " Se ha" + std::string(skipped == 1 ? " omitido 1 imagen que no se puede" : "n omitido " +
                                          std::to_string(skipped) + " imágenes que no se pueden") + " leer.";
    message += svgReadNote(outcome.notes);
    return true;
}

void importSvgFile(const std::string& path) {
    if (!sheetsActive()) switchSpace(true);
    if (!sheetsActive()) return;
    Document copy = activeDocument();
    std::string message;
    if (!importSvgIntoSheet(path, copy, message)) {
        setStatus(message);
        return;
    }
    // Taken only once the import has succeeded and before the document is replaced, so a failed
    // import leaves no undo step and the snapshot holds the sheet without the drawing.
    pushUndo();
    activeDocument() = std::move(copy);
    setStatus(message);
}
