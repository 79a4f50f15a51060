/*
 * Copies the selected objects along a guide curve. Once the selection is complete the tool waits
 * for a click on the guide, and guide_ being set is what moves it on to the settings: typed
 * numbers, option buttons and the preview. positions() turns guide and settings into one matrix
 * per copy, for the preview and for Enter alike, so both work from the same placement. Enter then
 * builds either a live array group or plain copies, depending on whether the selection holds
 * grouped objects.
 */
#include "tools/utilities/path_array_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/array_ops.h"
#include "model/document.h"
#include "tools/common/array_copies.h"
#include "tools/common/curve_pick.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every use of the tool while the program runs.
int arraySpacingMode = 0;  // 0 a number of copies over the curve, 1 a spacing
// Kept apart from the spacing, so switching modes back and forth loses neither value.
int arrayCount = 5;        // copies counting the originals
double arraySpacing = 50;  // millimetres
bool arrayTangent = false;
bool arrayFromEnd = false;

// Caps the typed count and also the total of objects times positions: 10 objects at 400 positions
// just pass, at 401 they make 4010 and are refused.
constexpr int kMaxCopies = 4000;
// Limits only what is drawn: with 500 positions the preview shows the first 120, while Enter
// creates all of them.
constexpr size_t kPreviewPositions = 120;

class PathArrayTool : public SelTool {
public:
    PathArrayTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros que copiar a lo largo de la curva";
    }

    // Nothing happens when the selection ends, because the guide is still to be picked; the work
    // is done in onEnterAfter().
    void apply() override {}

    PickMode pickModeAfter() override { return guide_ ? PickMode::TypedInput : PickMode::Points; }
    // Snapping is off until the guide is chosen, so the click reaches the curve search where it
    // was made.
    bool noSnap() override { return !guide_; }
    bool numberIsLength() override { return arraySpacingMode == 1; }

    std::string promptAfter() override {
        if (!guide_) return "Clic en la curva guía (abierta o cerrada)";
        if (arraySpacingMode == 1) return "Separación <" + formatLength(arraySpacing, 2) + ">  ·  Intro para crear";
        return "Número de copias <" + std::to_string(arrayCount) + "> (con la original)  ·  Intro para crear";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        // Once set, the guide is not replaced by later clicks.
        if (selecting || guide_) return;
        CurvePick pick;
        if (!pickCurveAtOrSay(point, pick)) return;
        // Compared by id, so the guide is rejected even if the selection holds another instance of
        // the same object.
        for (const std::shared_ptr<const Object>& o : selected)
            if (o && o->id == pick.curve->id) {
                setStatus("La guía no puede ser uno de los fendros que se copian.");
                return;
            }
        guide_ = pick.curve;
    }

    bool onNumber(double value) override {
        if (selecting || !guide_ || !std::isfinite(value)) return false;
        if (arraySpacingMode == 1) {
            if (value > 0)
                arraySpacing = value;
            else
                setStatus("La separación debe ser mayor que 0.");
        } else if (value < 1 || value > kMaxCopies) {
            setStatus("Entre 1 y 4000 copias.");
        } else {
            // Fractions are rounded after the range check: 2.5 becomes 3, while 0.6 has already
            // been refused.
            arrayCount = int(std::lround(value));
        }
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting || !guide_) return;
        addToolOpt(out, choiceLabel("Número", arraySpacingMode == 0), [] { arraySpacingMode = 0; });
        addToolOpt(out, choiceLabel("Separación", arraySpacingMode == 1), [] { arraySpacingMode = 1; });
        addToolOpt(out, choiceLabel("Fija", !arrayTangent), [] { arrayTangent = false; });
        addToolOpt(out, choiceLabel("Tangente", arrayTangent), [] { arrayTangent = true; });
        // Starting from one end or the other is offered only for a spacing on an open guide.
        if (arraySpacingMode == 1 && !guide_->closed) {
            addToolOpt(out, choiceLabel("Desde el inicio", !arrayFromEnd), [] { arrayFromEnd = false; });
            addToolOpt(out, choiceLabel("Hasta el final", arrayFromEnd), [] { arrayFromEnd = true; });
        }
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting || !guide_) return;
        pushPreviewObject(out, guide_->points, closedIf(guide_->closed));
        std::vector<Mat4> m;
        std::string msg;
        // The preview drops the message and draws nothing; Enter repeats the same checks and
        // reports the reason.
        if (!positions(m, msg) || selected.size() * m.size() > size_t(kMaxCopies)) return;
        for (size_t i = 0; i < m.size() && i < kPreviewPositions; ++i) addMovedPreview(out, selected, m[i]);
    }

    void onEnterAfter() override {
        if (!guide_) {
            finished = true;
            return;
        }
        std::vector<Mat4> m;
        std::string msg;
        if (!positions(m, msg)) {
            // The tool stays open after a refusal, so the settings can be changed and Enter
            // pressed again.
            setStatus(msg);
            return;
        }
        if (selected.size() * m.size() > size_t(kMaxCopies)) {
            setStatus("Demasiadas copias (máximo 4000).");
            return;
        }
        if (m.empty()) {
            setStatus("Con esos valores no sale ninguna copia nueva.");
            return;
        }
        // Taken only after the checks above, so a refused Enter leaves no undo step.
        pushUndo();
        Document& doc = activeDocument();
        const std::string how = arrayTangent ? "tangentes" : "orientación fija";
        // Counts positions, not objects: 3 objects over 4 matrices are announced as 4 copies.
        const std::string made = std::to_string(m.size()) + " copias a lo largo de la curva (" + how + ")";
        if (!anyGrouped(selected)) {
            // A live array: the group keeps the guide and the settings, and
            // the document makes the copies from them.
            std::vector<std::shared_ptr<const Object>> sources = selected;
            const int32_t group = makeArrayGroup(doc, "Matriz sobre curva", sources);
            ArrayRule& rule = doc.findGroup(group)->rule.edit();
            rule.arrayKind = 2;
            // The rule refers to the guide by its id and holds no copy of its points. All fields
            // must be filled in before rebuildArray() reads the group.
            rule.guideId = guide_->id;
            rule.pathMode = arraySpacingMode;
            rule.pathCount = arrayCount;
            rule.pathSpacing = arraySpacing;
            rule.tangent = arrayTangent;
            rule.toEnd = arrayFromEnd;
            if (rebuildArray(doc, group, msg, kMaxCopies))
                setStatus(made + ". Al seleccionar la matriz puedes cambiar el número o la separación.");
            else
                setStatus(msg);
        } else {
            // Plain copies: each position gets its own copies of the groups.
            std::vector<std::shared_ptr<const Object>> sources;
            for (const std::shared_ptr<const Object>& o : selected) {
                // Each source is looked up again in the document by id; null entries and those
                // without a result are left out.
                if (std::shared_ptr<const Object> now = o ? linkedSource(doc, o->id) : nullptr)
                    sources.push_back(now);
            }
            addArrayCopies(doc, sources, m, 0);
            setStatus(made + ".");
        }
        finished = true;
    }

private:
    // Dereferences guide_, so callers must first check that it is set. On failure msg holds the
    // text for the status line.
    bool positions(std::vector<Mat4>& out, std::string& msg) const {
        return pathArrayMatrices(*guide_, arraySpacingMode == 1, arrayCount, arraySpacing, arrayFromEnd, arrayTangent,
                                 out, msg, kMaxCopies);
    }

    std::shared_ptr<const Object> guide_;
};

}  // namespace

std::unique_ptr<Tool> newPathArrayTool() { return std::make_unique<PathArrayTool>(); }
