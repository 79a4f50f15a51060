/*
 * Steps through three counts and three spacings after the selection, then adds translated copies
 * of the selected objects. apply sets the axes and default spacings, and each number or Enter goes
 * through advance, which skips questions that do not matter and calls createArray after the last
 * one. arrayPositions feeds both the preview and the final copies, so they agree on the layout.
 * The choice of axes lives outside the tool and is shared by its later uses.
 */
#include "tools/editing/array_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "tools/common/array_copies.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "tools/common/transform_objects.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr int kMaxCount = 200;
// Limits sources times positions, not positions alone: 10 objects in a 20×21 array ask for 10 ×
// 419 = 4190 copies and are refused.
constexpr size_t kMaxCopies = 4000;
// Shortens only the preview, to keep drawing quick; createArray still makes every position.
constexpr size_t kPreviewPositions = 120;

// A typed count rounded and held within 1 … 200 (not a number gives 1).
int clampCount(double x) {
    // Only NaN differs from itself. The tests against 2e9 come before the conversion because a
    // larger double may not fit the integer types. So 2.6 gives 3, 0 gives 1 and 500 gives 200.
    if (!(x == x)) return 1;
    if (x > 2e9) return kMaxCount;
    if (x < -2e9) return 1;
    return std::clamp(int(std::lround(x)), 1, kMaxCount);
}

class ArrayTool : public SelTool {
public:
    ArrayTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros para la matriz";
    }

    // Also run again by the option buttons when the axes change: it works out the spacings afresh
    // and replaces those already typed, while the counts and the current step stay.
    void apply() override {
        Vec3 origin{0, 0, 0};
        if (arrayWorldAxes() && !sheetsActive()) {
            axes_ = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        } else {
            // When pointerView gives no view, the default plane supplies the axes.
            Plane plane;
            if (const View* v = pointerView()) plane = viewPlane(*v);
            origin = plane.origin;
            axes_ = {plane.u, plane.v, plane.normal};
        }
        origin_ = origin;
        // Default spacings: the extent of the selection's box along each
        // axis and half of it again, in whole millimetres.
        Box3 box;
        for (const auto& o : selected)
            if (o && !boxIsEmpty(o->bounds)) {
                expandBox(box, o->bounds.min);
                expandBox(box, o->bounds.max);
            }
        Vec3 size = boxIsEmpty(box) ? Vec3{0, 0, 0} : box.max - box.min;
        for (int a = 0; a < 3; ++a) {
            const Vec3& d = axes_[size_t(a)];
            // The length of the box's shadow on the axis: each side counts by the size of the
            // matching component. A box 10 by 4 on the axis (0.6, 0.8, 0) gives 6 + 3.2 = 9.2, so
            // the spacing is 13.8 rounded up to 14.
            double extent = std::fabs(d.x) * size.x + std::fabs(d.y) * size.y + std::fabs(d.z) * size.z;
            // The small subtraction stops a product that rounding left just above a whole number
            // from going up one more. An extent of zero ends below 1 and takes the minimum spacing
            // of 1.
            double s = std::ceil(1.5 * extent - 1e-9);
            spacings_[size_t(a)] = s >= 1 ? s : 1;
        }
    }

    std::string promptAfter() override {
        // Steps 0 to 2 ask the counts and 3 to 5 the spacings of the same axes, so s % 3 is the
        // axis. The limit keeps the indices valid once step_ has passed 5.
        const int s = std::min(step_, 5);
        const std::string axis = arrayAxisText(s % 3, axes_[size_t(s % 3)], arrayWorldAxes() && !sheetsActive());
        if (s < 3) return "Número de elementos en " + axis + " <" + std::to_string(counts_[size_t(s)]) +
                          ">  ·  Intro para aceptar";
        return "Separación en " + axis + " <" + formatNumber(spacings_[size_t(s - 3)], 2) + ">  ·  Intro para aceptar";
    }

    bool numberIsLength() override { return step_ >= 3; }

    // Refuses numbers while objects are still being selected. Spacings are stored as typed, so a
    // negative one lays the copies the opposite way along its axis.
    bool onNumber(double x) override {
        if (selecting) return false;
        if (step_ < 3)
            counts_[size_t(step_)] = clampCount(x);
        else if (step_ <= 5)
            spacings_[size_t(step_ - 3)] = x;
        advance();
        return true;
    }

    void onEnterAfter() override { advance(); }

    // The sheets offer no choice, since apply takes the plane's axes there whatever the setting.
    void options(std::vector<ToolOpt>& out) override {
        if (selecting || sheetsActive()) return;
        const bool world = arrayWorldAxes();
        addToolOpt(out, choiceLabel("Ejes del plano", !world), [this] {
            arrayWorldAxes() = false;
            apply();
        });
        addToolOpt(out, choiceLabel("Ejes del mundo", world), [this] {
            arrayWorldAxes() = true;
            apply();
        });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        std::vector<Mat4> positions = arrayPositions();
        if (positions.size() > kPreviewPositions) positions.resize(kPreviewPositions);
        for (const Mat4& m : positions) addMovedPreview(out, selected, m);
    }

private:
    // Moves past the value just given and the values that do not apply:
    // Z in the sheets, and the spacing of an axis with a single element.
    void advance() {
        // With counts 3, 1, 1 the X spacing is the last question: steps 4 and 5 are skipped and
        // the array is made. With 1, 1, 1 no spacing is asked at all.
        ++step_;
        while (step_ <= 5 && skipped(step_)) ++step_;
        if (step_ > 5) createArray();
    }

    bool skipped(int s) const {
        if (sheetsActive() && (s == 2 || s == 5)) return true;
        return s >= 3 && counts_[size_t(s - 3)] == 1;
    }

    int count(int a) const { return sheetsActive() && a == 2 ? 1 : counts_[size_t(a)]; }

    // Every element but the sources' own: Z outermost, X innermost.
    std::vector<Mat4> arrayPositions() const {
        std::vector<Mat4> out;
        for (int k = 0; k < count(2); ++k)
            for (int j = 0; j < count(1); ++j)
                for (int i = 0; i < count(0); ++i) {
                    // Element 0, 0, 0 is the selection itself; a copy there would lie on top of
                    // its source.
                    if (i == 0 && j == 0 && k == 0) continue;
                    out.push_back(translationMatrix(axes_[0] * (i * spacings_[0]) + axes_[1] * (j * spacings_[1]) +
                                              axes_[2] * (k * spacings_[2])));
                }
        return out;
    }

    void createArray() {
        // Set first so that the tool ends on every path, also when the array is too large or has
        // no copies.
        finished = true;
        const std::vector<Mat4> positions = arrayPositions();
        if (selected.size() * positions.size() > kMaxCopies) {
            setStatus("Demasiadas copias (máximo 4000).");
            return;
        }
        // Leaves before pushUndo, so an array of one element adds no empty undo step.
        if (positions.empty()) return;
        Document& doc = activeDocument();
        pushUndo();
        // A selection with grouped objects gets plain copies: group stays 0 and no rule is
        // recorded.
        const bool live = !anyGrouped(selected);
        int32_t group = 0;
        if (live) {
            char name[64];
            std::snprintf(name, sizeof name, "Matriz %d×%d", count(0), count(1));
            std::string full = name;
            if (count(2) >= 2) full += "×" + std::to_string(count(2));
            group = makeArrayGroup(doc, full, selected);
            if (Group* g = doc.findGroup(group)) {
                // Holds the same counts, spacings and axes that arrayPositions used; they must
                // stay in step for the rule to describe the copies.
                ArrayRule& rule = g->rule.edit();
                rule.arrayKind = 0;
                rule.counts = {count(0), count(1), count(2)};
                rule.spacing = spacings_;
                rule.axes = axes_;
            }
        }
        addArrayCopies(doc, selected, positions, group);
        if (live)
            setStatus("Matriz creada. Al seleccionarla puedes cambiar a la derecha el número de elementos y la "
                      "separación.");
    }

    std::array<int, 3> counts_{2, 1, 1};
    std::array<double, 3> spacings_{10, 10, 10};
    int step_ = 0;
    Vec3 origin_{0, 0, 0};
    std::array<Vec3, 3> axes_{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
};

}  // namespace

std::unique_ptr<Tool> newArrayTool() { return std::make_unique<ArrayTool>(); }

bool& arrayWorldAxes() {
    static bool world = false;
    return world;
}

std::string arrayAxisText(int axis, const Vec3& d, bool world) {
    static const char* const names[3] = {"X", "Y", "Z"};
    std::string out = names[std::clamp(axis, 0, 2)];
    if (world) return out + " del mundo";
    std::string dir;
    // Assumes a unit direction: 0.999 accepts a tilt of about 2.5° from the axis, and anything
    // further from all three is called oblique.
    if (std::fabs(d.x) > 0.999)
        dir = std::string(d.x < 0 ? "−" : "") + "X";
    else if (std::fabs(d.y) > 0.999)
        dir = std::string(d.y < 0 ? "−" : "") + "Y";
    else if (std::fabs(d.z) > 0.999)
        dir = std::string(d.z < 0 ? "−" : "") + "Z (vertical)";
    else
        dir = "oblicuo";
    return out + " del plano (" + dir + ")";
}
