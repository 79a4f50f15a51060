/*
 * Spaces the selected objects evenly along one axis, either inside the span they already cover or
 * between two clicked points. The tool gathers the axis, the mode and up to two points. Both the
 * preview and the final move then take their translations from distributionMatrices, so with the
 * same input they agree. The matrices are matched to the selection by index, so the selection must
 * keep its order between computing and applying them.
 */
#include "tools/utilities/distribute_tool.h"

#include <algorithm>
#include <string>

#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "tools/common/box_extent.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "tools/common/transform_objects.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// The axis (0 X, 1 Y, 2 Z) and the mode, shared by every use of the tool
// while the program runs.
int distributeAxis = 0;
bool distributeByGaps = false;

// The preview moves at most this many objects; distributing moves all.
constexpr size_t kPreviewObjects = 200;

// Each handler that takes input, offers options or draws returns early while selecting is set.
// After that hasFirst_ is the only step marker: false while the first range point or Enter is
// awaited, true while the second point is.
class DistributeTool : public SelTool {
public:
    DistributeTool() {
        kindFilter = PickKinds::Any;
        minCount = 3;
        selectionPrompt = "Selecciona tres o más fendros que distribuir";
    }

    // The plane is read once here, so the axes do not turn if the pointer later enters another
    // view. Without a view a default Plane stands in.
    void apply() override {
        const View* v = pointerView();
        plane_ = v ? viewPlane(*v) : Plane{};
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        return hasFirst_ ? "Segundo punto del rango"
                         : "Intro: dentro del rango de la selección  ·  o clic en el primer punto del rango";
    }

    // The first click only stores one end of the range, the second distributes and ends the tool.
    // The clicks may come in either order along the axis.
    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (!hasFirst_) {
            first_ = point;
            hasFirst_ = true;
            return;
        }
        second_ = point;
        distribute(true);
    }

    // Enter also works after the first click; that point is then ignored, because the span comes
    // from the selection.
    void onEnterAfter() override { distribute(false); }

    bool basePoint(Vec3& out) override {
        if (selecting || !hasFirst_) return false;
        out = first_;
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        const char* letters[] = {"X", "Y", "Z"};
        const int axes = sheetsActive() ? 2 : 3;
        for (int a = 0; a < axes; ++a)
            addToolOpt(out, choiceLabel(std::string("Eje ") + letters[a], distributeAxis == a),
                       [a] { distributeAxis = a; });
        addToolOpt(out, choiceLabel("Por centros", !distributeByGaps), [] { distributeByGaps = false; });
        addToolOpt(out, choiceLabel("Por huecos", distributeByGaps), [] { distributeByGaps = true; });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        // Before the first click this shows what Enter would do; afterwards the cursor plays the
        // second point. Matrices are computed for the whole selection even above the preview
        // limit, since every spacing depends on all the objects.
        const std::vector<Mat4> m = distributionMatrices(selected, axis(), distributeByGaps, hasFirst_, first_, cursor);
        for (size_t i = 0; i < selected.size() && i < kPreviewObjects; ++i) addMovedPreview(out, {selected[i]}, m[i]);
    }

private:
    // The sheets know only their X and Y (a Z chosen in the model counts as
    // X there); the model follows the work plane taken with the selection.
    Vec3 axis() const {
        if (sheetsActive()) return distributeAxis == 1 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        return distributeAxis == 0 ? plane_.u : distributeAxis == 1 ? plane_.v : plane_.normal;
    }

    void distribute(bool withRange) {
        const std::vector<Mat4> m = distributionMatrices(selected, axis(), distributeByGaps, withRange, first_, second_);
        // Has to come before the first replace, so that one undo step covers all the moved
        // objects.
        pushUndo();
        Document& doc = activeDocument();
        int stuck = 0, shapeless = 0;
        for (size_t i = 0; i < selected.size(); ++i) {
            // Tested before the lookup, so an object without a box is counted once, as shapeless,
            // and never as stuck.
            if (boxIsEmpty(selected[i]->bounds)) {
                ++shapeless;
                continue;
            }
            const std::shared_ptr<const Object> now = doc.find(selected[i]->id);
            if (!now || !doc.isEditable(*now)) {
                ++stuck;
                continue;
            }
            doc.replace(now->id, transformedObject(*now, m[i]));
        }
        // With 10 selected, 2 stuck and 1 shapeless, the message reports 7.
        std::string status = std::to_string(int(selected.size()) - stuck - shapeless) + " fendros distribuidos" +
                             (distributeByGaps ? " con huecos iguales." : " con los centros a igual distancia.");
        if (stuck > 0) status += " " + std::to_string(stuck) + " en capas bloqueadas: sin mover.";
        if (shapeless > 0) status += " " + std::to_string(shapeless) + " sin tamaño: sin mover.";
        setStatus(status);
        finished = true;
    }

    bool hasFirst_ = false;
    Vec3 first_{0, 0, 0}, second_{0, 0, 0};
    Plane plane_;
};

}  // namespace

std::vector<Mat4> distributionMatrices(const std::vector<std::shared_ptr<const Object>>& objects, Vec3 axis,
                                       bool byGaps, bool withRange, Vec3 rangeA, Vec3 rangeB) {
    // Everything here is indexed like the input; only order is sorted. An object left out of order
    // keeps its initial matrix.
    std::vector<Mat4> out(objects.size());
    std::vector<double> lo(objects.size()), hi(objects.size());
    // Only objects with a box have a place along the axis; the others stay
    // and take no part in the layout (their empty box would span ±1e300).
    std::vector<size_t> order;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] && boxExtentAlong(objects[i]->bounds, axis, lo[i], hi[i])) order.push_back(i);
    const size_t n = order.size();
    if (n < 2) return out;
    // The sum lo + hi is twice the centre, so this orders by centre without halving. Being stable,
    // it keeps objects with equal centres in their selection order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo[a] + hi[a] < lo[b] + hi[b]; });
    // The axis must have unit length, otherwise these projections are not distances.
    const double ra = vecDot(rangeA, axis), rb = vecDot(rangeB, axis);
    const size_t front = order.front(), back = order.back();
    if (!byGaps) {
        const double a = withRange ? std::min(ra, rb) : (lo[front] + hi[front]) / 2;
        const double b = withRange ? std::max(ra, rb) : (lo[back] + hi[back]) / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = order[k];
            // Centres at 0, 2 and 10 give a = 0, b = 10 and targets 0, 5 and 10, so the middle
            // object moves by 3. The divisor is at least 1 because n is at least 2.
            const double target = a + double(k) * (b - a) / double(n - 1);
            out[i] = translationMatrix(axis * (target - (lo[i] + hi[i]) / 2));
        }
        return out;
    }
    const double a = withRange ? std::min(ra, rb) : lo[front];
    const double b = withRange ? std::max(ra, rb) : hi[back];
    double total = 0;
    for (size_t i : order) total += hi[i] - lo[i];
    // Sizes 2, 4 and 6 in a span of 20 leave a gap of (20 - 12) / 2 = 4, with low ends at 0, 6 and
    // 14. If the span is shorter than the total the gap turns negative and the objects overlap
    // evenly: a span of 10 gives -1 and low ends at 0, 1 and 4.
    const double gap = (b - a - total) / double(n - 1);
    double at = a;
    for (size_t i : order) {
        out[i] = translationMatrix(axis * (at - lo[i]));
        at += hi[i] - lo[i] + gap;
    }
    return out;
}

std::unique_ptr<Tool> newDistributeTool() { return std::make_unique<DistributeTool>(); }
