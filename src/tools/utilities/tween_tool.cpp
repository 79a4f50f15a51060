/*
 * Makes a series of curves between two selected ones. Once the selection is taken it is cut down
 * to two curves, which every later step reads as selected[0] and selected[1]. Typed numbers and
 * the layer options change values shared by the whole run, the preview follows the count, and
 * Enter computes the curves again in full and adds them as one undo step.
 */
#include "tools/utilities/tween_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geom/tween.h"
#include "model/document.h"
#include "tools/common/curve_pick.h"
#include "tools/common/curve_preview.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// The number of curves and their layer (0 the current one, 1 the first
// curve's, 2 the second's), kept for the run of the program.
int tweenCount = 3;
int tweenLayer = 0;

// Limits the preview only. A count of 250 shows 100 curves spread over the whole gap, yet Enter
// creates all 250.
constexpr int kPreviewCurves = 100;

class TweenTool : public SelTool {
public:
    TweenTool() {
        kindFilter = PickKinds::Curves;
        minCount = 2;
        selectionPrompt = "Selecciona dos curvas (las dos abiertas o las dos cerradas)";
    }

    // Keeps the first two curves in selection order and drops the rest without a message. That
    // order decides which is the first and which the second curve for the layer options.
    void apply() override {
        std::vector<std::shared_ptr<const Object>> curves;
        for (const auto& o : selected)
            if (isCurveObject(o) && curves.size() < 2) curves.push_back(o);
        selected = std::move(curves);
        if (selected.size() < 2) {
            setStatus("Hacen falta dos curvas.");
            finished = true;
        }
    }

    bool onNumber(double value) override {
        if (selecting || !std::isfinite(value)) return false;
        // The range is checked before rounding: 0.6 and 1000.4 are refused, while 2.5 becomes 3. A
        // refused number still counts as handled and leaves the old count in place.
        if (value < 1 || value > 1000)
            setStatus("Entre 1 y 1000 curvas.");
        else
            tweenCount = int(std::lround(value));
        return true;
    }

    bool numberIsLength() override { return false; }

    std::string promptAfter() override {
        return "Número de curvas intermedias <" + std::to_string(tweenCount) + ">  ·  Intro para crear";
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        const char* labels[] = {"Capa actual", "Capa de la 1.ª", "Capa de la 2.ª"};
        for (int i = 0; i < 3; ++i)
            addToolOpt(out, choiceLabel(labels[i], tweenLayer == i), [i] { tweenLayer = i; });
    }

    void onEnterAfter() override {
        std::vector<Object> curves;
        bool converted = false;
        std::string message;
        // Computed before the undo step is taken, so a failure leaves no empty step behind and the
        // tool stays open.
        if (!tweenCurves(*selected[0], *selected[1], tweenCount, curves, &converted, message)) {
            setStatus(message);
            return;
        }
        pushUndo();
        Document& doc = activeDocument();
        const int32_t layer = tweenLayer == 1   ? selected[0]->layer
                              : tweenLayer == 2 ? selected[1]->layer
                                                : doc.currentLayer;
        for (Object& c : curves) {
            // Cleared so that a new curve can't carry over the identity, link or group of a source
            // curve.
            c.id = 0;
            c.linkId = 0;
            c.groupId = 0;
            c.layer = layer;
            doc.add(std::move(c));
        }
        // The objects were moved out, but the vector keeps its size, so the count is still right.
        std::string status = std::to_string(curves.size()) + " curvas intermedias.";
        if (converted) status += " Las curvas no tienen la misma estructura: van como polilíneas.";
        setStatus(status);
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        // The two curves are fixed once taken: the curves shown change only
        // with the count, and are made again only then.
        const int shown = std::min(tweenCount, kPreviewCurves);
        // previewCount_ starts at 0 and shown is at least 1, so the first draw always builds.
        if (shown != previewCount_) {
            clearToolPreview(preview_);
            std::vector<Object> curves;
            std::string message;
            if (tweenCurves(*selected[0], *selected[1], shown, curves, nullptr, message))
                for (const Object& c : curves) pushCurvePreview(preview_, c);
            // Also set after a failure, so that a pair that can't be joined isn't tried again on
            // every draw.
            previewCount_ = shown;
        }
        for (size_t i = 0; i < preview_.polylines.size(); ++i)
            pushPreviewObject(out, preview_.polylines[i], closedIf(preview_.closedFlags[i]));
    }

private:
    int previewCount_ = 0;
    ToolPreview preview_;
};

}  // namespace

std::unique_ptr<Tool> newTweenTool() { return std::make_unique<TweenTool>(); }
