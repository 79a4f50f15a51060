/*
 * Arranges copies of the selection around an axis through a clicked centre, along the normal of
 * the plane of that click. step_ leads from the centre to the count, the angle and, for a helical
 * array, the rise; a typed number sets the value and moves on, while Enter keeps the current one.
 * createPolarArray then ends the tool and makes either a group with an editable array rule or
 * plain copies.
 */
#include "tools/editing/polar_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geom/array_ops.h"
#include "model/document.h"
#include "model/number_format.h"
#include "tools/common/array_copies.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Largest number of objects times positions for which the array stays editable as a group.
constexpr size_t kMaxLiveCopies = 4000;
constexpr size_t kPreviewPositions = 120;

class PolarTool : public SelTool {
public:
    PolarTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros para la matriz polar";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return step_ == 0 ? PickMode::Points : PickMode::TypedInput; }

    std::string promptAfter() override {
        switch (step_) {
            case 0: return "Centro de la matriz polar";
            case 1: return "Número de elementos <" + std::to_string(count_) + ">  ·  Intro para aceptar";
            case 2: return "Ángulo a cubrir <" + formatNumber(angle_, 2) + ">  ·  Intro para aceptar";
            default: return "Avance por copia a lo largo del eje <" + formatLength(rise_, 2) + ">  ·  Intro para aceptar";
        }
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (selecting || step_ != 0) return;
        centre_ = point;
        axis_ = plane.normal;
        step_ = 1;
    }

    // The count and the angle are plain numbers; only the rise is a length, as its prompt also
    // shows.
    bool numberIsLength() override { return step_ == 3; }

    bool onNumber(double x) override {
        if (selecting || step_ == 0) return false;
        if (step_ == 1) {
            // NaN and huge values are handled before rounding, where they would not fit an
            // integer. 7.6 gives 8, 1000 gives 720 and NaN gives 2.
            if (!(x == x))
                count_ = 2;
            else if (x > 2e9)
                count_ = 720;
            else if (x < -2e9)
                count_ = 2;
            else
                count_ = std::clamp(int(std::lround(x)), 2, 720);
            step_ = 2;
        } else if (step_ == 2) {
            // The sign is kept, so -90 stays -90, while 400 becomes 360 and NaN a full turn.
            angle_ = x == x ? std::clamp(x, -360.0, 360.0) : 360.0;
            if (helical_)
                step_ = 3;
            else
                createPolarArray();
        } else {
            rise_ = std::isfinite(x) ? x : 0;
            createPolarArray();
        }
        return true;
    }

    void onEnterAfter() override {
        if (step_ == 1)
            step_ = 2;
        else if (step_ == 2 && helical_)
            step_ = 3;
        else if (step_ >= 2)
            createPolarArray();
    }

    void options(std::vector<ToolOpt>& out) override {
        // Hidden in step 3, which exists only for helical arrays; switching it off there would
        // leave the tool asking for a rise that is not used.
        if (selecting || step_ == 3) return;
        addToolOpt(out, std::string("Avance helicoidal: ") + (helical_ ? "sí" : "no"), [this] {
            helical_ = !helical_;
            if (!helical_) rise_ = 0;
        });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting || step_ == 0) return;
        std::vector<Mat4> positions = polarArrayMatrices(centre_, axis_, count_, angle_, helical_ ? rise_ : 0);
        // The cut affects only the drawing; the array itself is made from all positions.
        if (positions.size() > kPreviewPositions) positions.resize(kPreviewPositions);
        for (const Mat4& m : positions) addMovedPreview(out, selected, m);
    }

private:
    void createPolarArray() {
        // Set first so that the tool ends on every path, also when the array cannot be built.
        finished = true;
        const double rise = helical_ ? rise_ : 0;
        const std::vector<Mat4> positions = polarArrayMatrices(centre_, axis_, count_, angle_, rise);
        Document& doc = activeDocument();
        pushUndo();
        // Ten objects at 400 positions give 4000 and still make a live array; at 401 they become
        // plain copies. A selection with grouped objects also gets plain copies.
        if (!anyGrouped(selected) && !positions.empty() && selected.size() * positions.size() <= kMaxLiveCopies) {
            const int32_t group = makeArrayGroup(doc, "Matriz polar " + std::to_string(count_), selected);
            if (Group* g = doc.findGroup(group)) {
                // The rule is filled in before rebuildArray, which is given only the group and not
                // these values.
                ArrayRule& rule = g->rule.edit();
                rule.arrayKind = 1;
                rule.centre = centre_;
                rule.axis = axis_;
                rule.polarCount = count_;
                rule.totalAngle = angle_;
                rule.rise = rise;
            }
            std::string msg;
            if (rebuildArray(doc, group, msg, kMaxArrayCopies))
                setStatus("Matriz polar creada. Al seleccionarla puedes cambiar a la derecha el número, el ángulo y "
                          "el avance.");
            else
                setStatus(msg);
            return;
        }
        addArrayCopies(doc, selected, positions, 0);
    }

    // 0 centre, 1 count, 2 angle, 3 rise; it only moves forward.
    int step_ = 0;
    int count_ = 6;
    double angle_ = 360;
    double rise_ = 0;
    bool helical_ = false;
    Vec3 centre_{0, 0, 0};
    Vec3 axis_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newPolarTool() { return std::make_unique<PolarTool>(); }
