/*
 * Two tools that work through the selection of the active document: one copies properties from a
 * source object to others, the other selects a reference image. The first takes its source from a
 * one-object selection at the start or from the first pick, empties the selection so that it can
 * collect targets, and copies at Enter according to switches that outlive the tool. The second
 * ends at once when there is no image or one is already selected, and otherwise waits for a click
 * that hits one.
 */
#include "tools/utilities/match_props_tool.h"

#include <string>
#include <vector>

#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/pick.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// What is copied, shared by every use of the tool while the program runs.
bool matchLayer = true, matchColor = true, matchWeight = true, matchLineType = true, matchText = true,
     matchDimension = true;

// The button keeps a reference to the switch, so the switch must outlive it; the ones passed here
// last for the whole run.
void addToggleOption(std::vector<ToolOpt>& out, const char* name, bool& on) {
    addToolOpt(out, switchLabel(name, on), [&on] { on = !on; });
}

// An index outside the layer list counts as not locked. The sign is tested first because a
// negative index would turn into a huge one when cast.
bool layerLocked(const Document& doc, int32_t layer) {
    return layer >= 0 && size_t(layer) < doc.layers.size() && doc.layers[size_t(layer)].locked;
}

class MatchPropsTool : public Tool {
public:
    void start() override {
        Document& doc = activeDocument();
        // With none or several objects selected the source stays open, and onSelectionChanged
        // takes it from the next change.
        if (doc.selection.size() != 1) return;
        source_ = doc.find(doc.selection[0]);
        doc.selection.clear();
    }

    PickMode pickMode() override { return PickMode::Objects; }

    std::string prompt() override {
        return source_ ? "Selecciona los fendros de destino  ·  Intro o clic derecho para aplicar"
                       : "Selecciona el fendro de origen (uno)";
    }

    void onSelectionChanged() override {
        Document& doc = activeDocument();
        // Once there is a source, changes of the selection are left alone: they are the targets,
        // read only at Enter.
        if (source_ || doc.selection.empty()) return;
        source_ = doc.find(doc.selection.back());
        // The source leaves the selection here, so what is picked from now on is a target.
        doc.selection.clear();
        if (!source_) return;
        setStatus("Origen: «" + (source_->name.empty() ? std::string("fendro") : source_->name.str()) +
                  "». Ahora los destinos.");
    }

    void onEnter() override {
        if (!source_) {
            finished = true;
            return;
        }
        apply();
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        // The source is no longer selected, so its outline is drawn to keep it recognisable;
        // meshes are left out.
        if (source_ && !source_->isMesh && !source_->points.empty())
            pushPreviewObject(out, source_->points, closedIf(source_->closed));
    }

    void options(std::vector<ToolOpt>& out) override {
        addToggleOption(out, "Capa", matchLayer);
        addToggleOption(out, "Color", matchColor);
        addToggleOption(out, "Grosor", matchWeight);
        addToggleOption(out, "Tipo de línea", matchLineType);
        // Outside the sheets these two switches are not offered but keep their values, and apply
        // still obeys them.
        if (sheetsActive()) {
            addToggleOption(out, "Texto", matchText);
            addToggleOption(out, "Cota", matchDimension);
        }
    }

private:
    void apply() {
        Document& doc = activeDocument();
        std::vector<std::shared_ptr<const Object>> targets;
        // Ids that no longer exist and the source itself are dropped, so a selection holding only
        // the source counts as having no target.
        for (int32_t id : doc.selection)
            if (std::shared_ptr<const Object> o = doc.find(id); o && id != source_->id) targets.push_back(std::move(o));
        if (targets.empty()) {
            setStatus("Selecciona al menos un fendro de destino.");
            return;
        }
        // source_ keeps this object alive while the loop replaces others, so the reference stays
        // valid.
        const Object& src = *source_;
        // A locked source layer takes no new objects: the layer is left out for every target,
        // while the other properties are still copied and the status says so.
        const bool sourceLocked = layerLocked(doc, src.layer);
        pushUndo();
        int changed = 0, skipped = 0;
        for (const std::shared_ptr<const Object>& t : targets) {
            if (!doc.isEditable(*t)) {
                ++skipped;
                continue;
            }
            // Stored objects are shared and constant, so the changes go into a copy that replaces
            // the original under the same id.
            Object o = *t;
            if (matchLayer && !sourceLocked) o.layer = src.layer;
            if (matchColor) {
                // The flag goes along with the colour, so a source without a colour of its own
                // also takes it away from the target.
                o.hasColor = src.hasColor;
                o.color = src.color;
            }
            if (matchWeight) o.lineWeight = src.lineWeight;
            if (matchLineType) o.lineType = src.lineType;
            // The text height passes only between two texts, and below only between two
            // dimensions; a mixed pair keeps its own.
            if (matchText && o.annot == AnnotText && src.annot == AnnotText) o.textHeight = src.textHeight;
            if (matchDimension && o.annot == AnnotDimension && src.annot == AnnotDimension) {
                o.extras.edit().decimals = src.extras->decimals;
                o.extras.edit().decimalSep = src.extras->decimalSep;
                o.textHeight = src.textHeight;
            }
            doc.replace(o.id, std::move(o));
            ++changed;
        }
        std::string status = "Propiedades igualadas en " + std::to_string(changed) +
                             (changed == 1 ? " fendro." : " fendros.");
        if (skipped > 0) status += " " + std::to_string(skipped) + " en capas bloqueadas: sin cambios.";
        if (matchLayer && sourceLocked) status += " La capa de origen está bloqueada: la capa no se ha cambiado.";
        setStatus(status);
        finished = true;
    }

    std::shared_ptr<const Object> source_;
};

constexpr const char* kImageChosen =
    "Imagen elegida. Muévela, escálala o bórrala con las herramientas de siempre; su transparencia, en Propiedades.";

class ImageEditTool : public Tool {
public:
    void start() override {
        Document& doc = activeDocument();
        if (doc.imageCount() == 0) {
            setStatus("No hay imágenes de referencia en este espacio (Ayudas > Imagen).");
            finished = true;
            return;
        }
        if (doc.selection.size() == 1) {
            const std::shared_ptr<const Object> o = doc.find(doc.selection[0]);
            // Any other single selected object is ignored, and the tool goes on to ask for a
            // click.
            if (o && o->annot == AnnotImage) {
                setStatus(kImageChosen);
                finished = true;
            }
        }
    }

    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Haz clic sobre una imagen de referencia para elegirla"; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)point;
        (void)plane;
        Document& doc = activeDocument();
        const View* view = pointerView();
        // The pick uses the pointer's place in its view rather than the point handed in. Having no
        // view gives -1, which is treated like a miss.
        const int32_t id = view ? pickObject(doc, *view, pointerPosition(), PickKinds::Any) : -1;
        const std::shared_ptr<const Object> o = id >= 0 ? doc.find(id) : nullptr;
        if (!o || o->annot != AnnotImage) {
            setStatus("Ahí no hay ninguna imagen de referencia.");
            return;
        }
        // The image replaces the whole selection and stays selected when the tool ends, ready for
        // the move, scale or delete tools.
        doc.selection = {o->id};
        setStatus(kImageChosen);
        finished = true;
    }
};

}  // namespace

std::unique_ptr<Tool> newMatchPropsTool() { return std::make_unique<MatchPropsTool>(); }
std::unique_ptr<Tool> newImageEditTool() { return std::make_unique<ImageEditTool>(); }
