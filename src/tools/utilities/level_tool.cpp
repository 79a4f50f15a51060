/*
 * Turns a click on a sheet into a mark of a height or of an X or Y coordinate. onPoint finds the
 * viewport under the click and maps between paper and model through it: if the measured axis shows
 * there, it adds a live dimension anchored along that axis, or a plain mark with the computed
 * value when the anchors cannot be projected. Outside the viewports it sets typed_, and the next
 * text goes to makeLevelMark. The tool stays active after a mark, until Enter, and the mode and
 * reference outlive it.
 */
#include "tools/utilities/level_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/dimension.h"
#include "model/document.h"
#include "model/images.h"
#include "sheets/dimension_anchors.h"
#include "sheets/viewport_projection.h"
#include "tools/common/sheet_text.h"
#include "tools/common/tool_options.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every level mark of the run: 0 level (model Z), 1 X, 2 Y, and
// the reference level in model millimetres subtracted from heights.
int levelMode = 0;
double levelReference = 0;

// Typed mark texts are cut to this many bytes.
constexpr size_t kMaxMarkText = 40;

Vec3 measuredAxis() { return levelMode == 0 ? Vec3{0, 0, 1} : levelMode == 1 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}; }

// A unit of zero or less counts as 1, the same fallback as in formatLevel, so stored and printed
// values agree.
double modelUnit() {
    const double u = modelDocument().unit;
    return u > 0 ? u : 1;
}

class LevelTool : public Tool {
public:
    PickMode pickMode() override { return typed_ ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        if (waitingReference_) return "Nivel de referencia (en la unidad del modelo) y Intro";
        if (typed_) return "Fuera de una ventana: escribe el valor (p. ej. +3,30) e Intro";
        if (levelMode == 1) return "Punto de la coordenada X (dentro de una planta, mide la X real)";
        if (levelMode == 2) return "Punto de la coordenada Y (dentro de una planta, mide la Y real)";
        return "Punto de la cota de nivel (dentro de un alzado o sección, mide la altura real)";
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        (void)plane;
        point_ = {p.x, p.y, 0};
        const std::shared_ptr<const Object> w = findViewportAt(point_);
        if (!w) {
            typed_ = true;
            return;
        }
        const double scale = activeDocument().page.scale;
        Vec3 m;
        // The model point under the click is needed only by the fallback further down, but a
        // failure here already tells that the view cannot be measured.
        if (!vpPaperToModel(*w, scale, point_, m)) {
            setStatus("En una perspectiva no se pueden medir coordenadas: usa un alzado, una sección o una planta.");
            return;
        }
        const Vec3 d = measuredAxis();
        Vec3 dirOnPaper;
        // An axis seen end on has no direction on paper: a plan looks along Z, so it can give X
        // and Y but no level.
        if (!vpModelDirToPaper(*w, d, dirOnPaper)) {
            setStatus(levelMode == 0 ? "Esta vista no muestra alturas (es una planta): usa un alzado o una sección."
                                     : "Esta vista no muestra esa coordenada: usa una planta (o la vista adecuada).");
            return;
        }
        // Two model points on the measured axis through the window's target:
        // where the coordinate equals the reference, and 1000 mm further.
        const Vec3 t = w->extras->vp->target;
        // The reference applies to levels only; X and Y are measured from 0.
        const double r = levelMode == 0 ? levelReference : 0;
        // Only the measured coordinate of the target is changed. With target (100, 200, 500), axis
        // Z and reference 3000, the added step is 3000 - 500 = 2500, so q is (100, 200, 3000) and
        // the second point lies at Z = 4000.
        const Vec3 q = t + d * (r - vecDot(t, d));
        Vec3 p1, p2;
        if (!vpModelToPaper(*w, scale, q, p1) || !vpModelToPaper(*w, scale, q + d * 1000.0, p2)) {
            // Without both anchors the value is worked out here once, as fixed text. A point at Z
            // = 6300 with reference 3000 gives 3300, which formatLevel shows as 3.3 units when the
            // unit is 1000.
            const double v = levelMode == 0 ? m.z - levelReference : levelMode == 1 ? m.x : m.y;
            makeLevelMark(formatLevel(v));
            return;
        }
        addLiveMark(p1, p2);
    }

    bool onNumber(double value) override {
        if (!waitingReference_ || !std::isfinite(value)) return false;
        levelReference = value;
        waitingReference_ = false;
        return true;
    }

    bool numberIsLength() override { return true; }

    void onEnter() override {
        // Enter first drops a pending reference request, keeping the old reference. While a typed
        // value is awaited it does nothing here, so the tool ends only when neither is pending.
        if (waitingReference_)
            waitingReference_ = false;
        else if (!typed_)
            finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        out.markers.push_back(typed_ ? point_ : cursor);
    }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, choiceLabel("Nivel", levelMode == 0), [] { levelMode = 0; });
        addToolOpt(out, choiceLabel("Coordenada X", levelMode == 1), [] { levelMode = 1; });
        addToolOpt(out, choiceLabel("Coordenada Y", levelMode == 2), [] { levelMode = 2; });
        addToolOpt(out, "Referencia " + formatLevel(levelReference), [this] { waitingReference_ = true; });
    }

    bool wantsRawText() override { return typed_; }

    void onText(const std::string& line) override {
        std::string text = line;
        truncateUtf8(text, kMaxMarkText);
        makeLevelMark(text);
    }

private:
    void addLiveMark(Vec3 p1, Vec3 p2) {
        Document& sheets = activeDocument();
        Object dim = newCurveObject({}, false, levelMode == 0 ? "Cota de nivel" : "Cota de coordenada",
                                    activeDocument().currentLayer);
        dim.layer = sheets.currentLayer;
        dim.annot = AnnotDimension;
        setDimensionKind(dim, DimKind::Level);
        dim.p2 = modelUnit();
        // The clicked point comes first, then the paper positions of the reference and of 1000 mm
        // beyond it. That pair carries the direction and the scale of the axis on paper.
        dim.controlPoints = std::vector<Vec3>{point_, p1, p2};
        dim.textHeight = sheets.page.textHeight;
        dim.extras.edit().annotScale = paperToModelFactor();
        computeDimensionAnchors(dim, sheets, modelDocument());
        // A level mark shows model lengths in the model's unit, whatever the
        // window's scale.
        dim.p2 = modelUnit();
        std::vector<int32_t> anchors = dim.extras->dimAnchors.get();
        // A list of another length is replaced by nine zeros, so the slots written below exist;
        // the zero in slot 0 then makes the status say that the mark does not follow the model.
        if (anchors.size() != 9) anchors.assign(9, 0);
        // The reference is kept as whole hundredths of a millimetre: 3000.256 becomes 300026.
        // Clamping before the conversion keeps the number within 32 bits, which limits it to
        // 20,000,000 mm either way.
        const double m = std::clamp(std::round(100 * levelReference), -2e9, 2e9);
        // Slots 0 to 2 stay as computed, since they tie the mark to the model. Slot 4 takes the
        // mode and slot 5 the reference, and the rest are cleared.
        anchors[3] = 0;
        anchors[4] = levelMode;
        anchors[5] = levelMode == 0 ? int32_t(m) : 0;
        anchors[6] = anchors[7] = anchors[8] = 0;
        dim.extras.edit().dimAnchors = anchors;
        pushUndo();
        // The dimension is moved into the document, so its text and anchors are read from the
        // object that add returns.
        const std::shared_ptr<const Object> added = sheets.add(std::move(dim));
        setStatus(std::string(levelMode == 0 ? "Cota de nivel " : "Coordenada ") + added->text.get() +
                  (added->extras->dimAnchors[0] != 0 ? " (sigue al modelo: está sobre un vértice)."
                                             : " (no está sobre un vértice del modelo: no se actualizará)."));
    }

    void makeLevelMark(const std::string& text) {
        Document& doc = activeDocument();
        const double h = doc.page.textHeight;
        const double f = paperToModelFactor();
        // Every offset of the mark grows from e, the text height brought to model size: height 2.5
        // with factor 50 gives 0.9 * 125 = 112.5.
        const double e = 0.9 * h * f;
        const Vec3 p = point_;
        pushUndo();
        const int32_t group = doc.addGroup(levelMode == 0 ? "Cota de nivel" : "Cota de coordenada", false);
        auto add = [&](Object o) {
            o.layer = doc.currentLayer;
            o.groupId = group;
            doc.add(std::move(o));
        };
        if (levelMode == 0) {
            // The triangle stands on its tip, which is the clicked point, with its flat side e
            // above it.
            const Vec3 left{p.x - 0.6 * e, p.y + e, p.z}, right{p.x + 0.6 * e, p.y + e, p.z};
            add(newCurveObject({p, left, right}, true, "Marca de nivel", activeDocument().currentLayer));
            // The width is an estimate from the byte count, not a measurement: "+3,30" is 5 bytes,
            // so 2.75 text heights. A character of several bytes, such as "±", makes the line
            // somewhat longer.
            const double width = double(text.size()) * 0.55 * h * f;
            add(newCurveObject({left, {p.x + 1.6 * e + width, p.y + e, p.z}}, false, "Marca de nivel",
                               activeDocument().currentLayer));
            add(makeTextObject({p.x + 0.9 * e, p.y + 1.35 * e, p.z}, text, h));
        } else {
            add(newCurveObject({{p.x - e / 2, p.y, p.z}, {p.x + e / 2, p.y, p.z}}, false, "Marca",
                               activeDocument().currentLayer));
            add(newCurveObject({{p.x, p.y - e / 2, p.z}, {p.x, p.y + e / 2, p.z}}, false, "Marca",
                               activeDocument().currentLayer));
            add(makeTextObject({p.x + 0.7 * e, p.y + 0.4 * e, p.z}, (levelMode == 1 ? "X " : "Y ") + text, h));
        }
        setStatus(std::string(levelMode == 0 ? "Cota de nivel " : "Coordenada ") + text + ".");
        // Back to taking clicks, so the next mark can be placed at once.
        typed_ = false;
    }

    bool typed_ = false;
    bool waitingReference_ = false;
    Vec3 point_{0, 0, 0};
};

}  // namespace

std::string formatLevel(double millimetres) {
    const double u = modelDocument().unit;
    return levelValueText(u > 0 ? millimetres / u : millimetres);
}

std::shared_ptr<const Object> findViewportAt(const Vec3& point) {
    const Document& doc = activeDocument();
    std::shared_ptr<const Object> found;
    // The search does not stop at the first hit, because a later viewport must win over an earlier
    // one that it overlaps.
    for (const std::shared_ptr<const Object>& o : doc.objects) {
        if (!o || o->annot != AnnotViewport || !isShown(doc, *o)) continue;
        const Box3 b = viewportFrameBox(*o);
        if (boxIsEmpty(b)) continue;
        if (point.x >= b.min.x && point.x <= b.max.x && point.y >= b.min.y && point.y <= b.max.y) found = o;
    }
    return found;
}

std::unique_ptr<Tool> newLevelTool() { return std::make_unique<LevelTool>(); }
