/*
 * Turns each button press into a direction and a mode, measures how far every selected object lies
 * from the common extent, and replaces the objects with translated copies. The direction is read
 * from the active view at each press, so changing the view between presses changes the axis used.
 * The selection is read again after each press, because the held objects are snapshots of the
 * state before the move.
 */
#include "tools/editing/align_tool.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "tools/common/box_extent.h"
#include "tools/common/tool_options.h"
#include "tools/common/transform_objects.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// Shifts smaller than this leave the object alone.
constexpr double kNoShift = 1e-12;

// The work plane of the active view (the first model view when none is
// active).
Plane activeViewPlane() {
    const auto& records = viewRecords();
    int a = viewSelection().activeView;
    // An index outside the records falls back to the first one, so the access below stays in
    // range.
    if (a < 0 || a >= kViewRecordCount) a = 0;
    return viewPlane(records[size_t(a)]);
}

class AlignTool : public SelTool {
public:
    AlignTool() {
        kindFilter = PickKinds::Any;
        minCount = 2;
        selectionPrompt = "Selecciona los fendros que quieres alinear (al menos dos)";
    }

    // Accepting the selection moves nothing; the work is done by the option buttons.
    void apply() override {}
    std::string promptAfter() override { return "Alinear: elige una opción a la derecha  ·  Intro para terminar"; }
    void onEnterAfter() override { finished = true; }

    void options(std::vector<ToolOpt>& out) override {
        // No buttons during the selection phase, when the list to align is not settled yet.
        if (selecting) return;
        static const char* const labels[6] = {"Izquierda", "Centro", "Derecha", "Abajo", "Medio", "Arriba"};
        // The index holds both choices: 0 to 2 run along u and 3 to 5 along v, with the remainder
        // as the mode. "Medio" is 4, so vertical with mode 1.
        for (int i = 0; i < 6; ++i)
            addToolOpt(out, labels[i], [this, i] { alignSelection(i >= 3, i % 3); });
    }

    void alignSelection(bool vertical, int mode) {
        const Plane plane = activeViewPlane();
        const Vec3 d = vertical ? plane.v : plane.u;
        const std::vector<double> shifts = alignShifts(selected, d, mode);
        Document& doc = activeDocument();
        pushUndo();
        for (size_t i = 0; i < selected.size(); ++i) {
            // Written as a negation so that a shift that is not a number is skipped as well.
            if (!(std::fabs(shifts[i]) >= kNoShift)) continue;
            // An object may have left the document since it was selected.
            if (!doc.find(selected[i]->id)) continue;
            Object moved = transformedObject(*selected[i], translationMatrix(d * shifts[i]));
            // Keeps the identity, so the moved copy takes the place of the original.
            moved.id = selected[i]->id;
            doc.replace(moved.id, std::move(moved));
        }
        // The next button works on the moved objects.
        selected = editableSelection(doc, PickKinds::Any, hiddenCategoriesForTools());
    }
};

}  // namespace

std::unique_ptr<Tool> newAlignTool() { return std::make_unique<AlignTool>(); }

std::vector<double> alignShifts(const std::vector<std::shared_ptr<const Object>>& objects, Vec3 d, int mode) {
    std::vector<double> lo(objects.size()), hi(objects.size()), out(objects.size(), 0.0);
    std::vector<bool> has(objects.size(), false);
    // Reversed limits, so the first box found sets both.
    double L = 1e300, H = -1e300;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i] || !boxExtentAlong(objects[i]->bounds, d, lo[i], hi[i])) continue;
        has[i] = true;
        L = std::min(L, lo[i]);
        H = std::max(H, hi[i]);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!has[i]) continue;
        // For extents 0 to 2 and 5 to 9, L is 0 and H is 9: mode 0 gives 0 and −5, mode 1 gives
        // 3.5 and −2.5, mode 2 gives 7 and 0.
        if (mode == 0)
            out[i] = L - lo[i];
        else if (mode == 1)
            out[i] = (L + H) / 2 - (lo[i] + hi[i]) / 2;
        else
            out[i] = H - hi[i];
    }
    return out;
}
