/*
 * Turns a mouse position or a typed number into one value, a distance, an angle or a factor by the
 * handle pressed, and that value into a matrix for the selected objects. Preview, readout and
 * final edit share dragValue and matrixOf, so what is shown during the drag is what gets applied.
 * Values are measured relative to the press, using the axis, centre and press position fixed at
 * construction. The tool ends after the first value it receives.
 */
#include "tools/detailing/gizmo_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "tools/common/transform_objects.h"
#include "tools/detailing/selection_gizmo.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Pixels of mouse travel that add 1 to a dragged scale factor.
constexpr float kScalePixels = 140;

const char* const kAxisLetters[3] = {"X", "Y", "Z"};

class GizmoTool : public Tool {
public:
    GizmoTool(int pressed, int view, GizmoSelection selection, const GizmoGeometry& g, gfx::Vec2 press)
        : handle(pressed), viewIndex(view), objects(std::move(selection.objects)), box(selection.box), centre(g.centre),
          screenCentre(g.screenCentre), pressPoint(press) {
        // Handles 1 to 3 and 4 to 6 both run X, Y, Z: handle 5 gives (5 - 1) % 3 = 1, so Y.
        // Scaling has no axis of its own and takes Z as a filler.
        const int axisIndex = isScale() ? 2 : (handle - 1) % 3;
        axis = Vec3{0, 0, 0};
        (axisIndex == 0 ? axis.x : axisIndex == 1 ? axis.y : axis.z) = 1;
        letter = kAxisLetters[axisIndex];
        name = gizmoHandleName(handle);
        // Has to come after the axis is set, because axisParamAt reads it.
        if (isMove()) pressParam = axisParamAt(pressPoint);
    }

    PickMode pickMode() override { return PickMode::Points; }
    bool noSnap() override { return true; }
    bool takesDragRelease() override { return true; }
    bool numberIsLength() override { return isMove(); }

    std::string prompt() override {
        if (isMove()) return std::string("Mover en ") + letter + ": arrastra o escribe la distancia (Esc cancela)";
        if (isRotate()) return std::string("Girar alrededor de ") + letter + ": arrastra o escribe el ángulo en grados";
        return "Escalar desde el centro: arrastra (derecha/arriba agranda) o escribe el factor (p. ej. 1.5)";
    }

    // The point passed in is ignored; the value comes from the raw mouse position, as in the
    // preview.
    void onPoint(const Vec3&, const Plane&) override { apply(dragValue(mousePosition())); }

    bool onNumber(double value) override {
        apply(value);
        return true;
    }

    bool cursorReadout(const Vec3&, const Plane&, std::string& out) override {
        const double v = dragValue(mousePosition());
        if (isMove())
            out = formatLength(v, 2);
        else
            out = formatNumber(v, 2) + (isRotate() ? "°" : "×");
        return true;
    }

    void drawPreview(const Vec3&, const Plane&, ToolPreview& out) override {
        addMovedPreview(out, objects, matrixOf(dragValue(mousePosition())));
        if (!isMove()) return;
        // The guide line runs at least 1, and otherwise four box diagonals, to each side of the
        // centre; an empty box gives no size to go by.
        const double h = boxIsEmpty(box) ? 100000 : std::max(1.0, 4 * boxDiagonal(box));
        pushPreviewObject(out, {centre - axis * h, centre + axis * h}, PreviewLine::Open);
    }

    // The value under the mouse at m.
    double dragValue(gfx::Vec2 m) const {
        const bool grid = snapSettings().gridSnap;
        if (isMove()) {
            // Taking off the parameter at the press makes the move start at 0 wherever along the
            // handle it was grabbed.
            double v = axisParamAt(m) - pressParam;
            const double step = gridStep(view());
            // Grid snap rounds the distance travelled, not the final position, so objects off the
            // grid keep their offset from it.
            if (grid && step > 0) v = std::round(v / step) * step;
            return v;
        }
        if (isScale()) {
            const double pixels = double(int(kScalePixels * uiScale() + 0.5f));
            // Screen y grows downward, so it is subtracted to make upward travel enlarge. At a UI
            // scale of 1, going 70 pixels right and 70 up gives 140 / 140 + 1 = 2.
            double f = ((double(m.x) - pressPoint.x) - (double(m.y) - pressPoint.y)) / pixels + 1;
            // The floor keeps a long drag left or down from reaching 0 or mirroring the objects.
            if (f <= 0.02) return grid ? 0.05 : 0.02;
            // Steps of 1/20: 1.37 × 20 = 27.4 rounds to 27, giving 1.35.
            if (grid) f = std::max(0.05, std::round(f * 20) / 20);
            return f;
        }
        // The y differences are negated so that angles grow anticlockwise on screen.
        const double a0 = std::atan2(-(double(pressPoint.y) - screenCentre.y), double(pressPoint.x) - screenCentre.x);
        const double a1 = std::atan2(-(double(m.y) - screenCentre.y), double(m.x) - screenCentre.x);
        // Wraps the difference to half a turn either way: from 170° to -170° is -340°, which
        // becomes 20°. A drag therefore cannot add up more than 180°.
        double d = std::remainder(a1 - a0, 2 * std::numbers::pi);
        // An anticlockwise turn on screen is positive about the axis only when the axis points
        // towards the viewer. Seen from behind, the sign flips so that the objects still follow
        // the mouse. In perspective the viewer's direction is taken from the eye to the centre;
        // otherwise it is the same over the whole view.
        const Vec3 viewer = isPerspective(view()) ? vecNormalize(view().eye - centre) : -vecNormalize(view().forward);
        if (vecDot(viewer, axis) < 0) d = -d;
        double degrees = d * 180 / std::numbers::pi;
        if (grid) degrees = std::round(degrees / 5) * 5;
        return degrees;
    }

    Mat4 matrixOf(double v) const {
        Mat4 m;
        if (isMove()) {
            m = translationMatrix(axis * v);
        } else if (isRotate()) {
            m = axisRotationMatrix(centre, axis, v * std::numbers::pi / 180);
        } else {
            // Scaling about the centre is v × p + centre × (1 - v). With centre.x at 10 and a
            // factor of 2 the shift is -10, so x = 12 goes to 14 and x = 10 stays put.
            m[0] = m[5] = m[10] = v;
            m[3] = centre.x * (1 - v);
            m[7] = centre.y * (1 - v);
            m[11] = centre.z * (1 - v);
        }
        return m;
    }

private:
    bool isMove() const { return handle >= 1 && handle <= 3; }
    bool isRotate() const { return handle >= 4 && handle <= 6; }
    bool isScale() const { return handle == kGizmoScale; }

    // Looked up on each call by index, so a camera change during the drag is taken into account.
    const View& view() const { return viewRecords()[size_t(viewIndex)]; }
    static gfx::Vec2 mousePosition() { return {frameInput().mouseX, frameInput().mouseY}; }

    // The parameter along the axis line through the centre of its point
    // nearest the ray under the screen point; 0 for a ray along the axis.
    double axisParamAt(gfx::Vec2 p) const {
        Vec3 origin, dir;
        screenRay(view(), p, origin, dir);
        // The usual closest-points solution for two lines. The denominator tends to 0 as the ray
        // becomes parallel to the axis, where no single nearest point exists.
        const double a = vecDot(axis, axis), b = vecDot(axis, dir), c = vecDot(dir, dir);
        const Vec3 w = centre - origin;
        const double den = a * c - b * b;
        if (std::fabs(den) < 1e-12) return 0;
        return (b * vecDot(dir, w) - c * vecDot(axis, w)) / den;
    }

    void apply(double v) {
        // Dragged factors never fall to 0 or below, but typed ones can. Infinite and NaN values
        // are stopped here too, before any object is touched.
        const bool nothing = isScale() ? (std::fabs(v - 1) < 1e-12 || v <= 0) : std::fabs(v) < 1e-12;
        if (nothing || !std::isfinite(v)) {
            finished = true;
            return;
        }
        transformObjects(objects, matrixOf(v), false);
        // Copies are synchronised only after the whole selection has been transformed.
        for (const auto& obj : objects) syncComponentCopies(obj->id);
        if (isMove())
            setStatus("Movido " + formatLength(v, 2) + ".");
        else if (isRotate())
            setStatus("Girado " + formatNumber(v, 2) + "°.");
        else
            setStatus("Escalado ×" + formatNumber(v, 3) + ".");
        finished = true;
    }

    int handle;
    int viewIndex;
    std::vector<std::shared_ptr<const Object>> objects;
    Box3 box;
    Vec3 centre;
    Vec3 axis;
    const char* letter = "Z";
    gfx::Vec2 screenCentre;
    gfx::Vec2 pressPoint;
    double pressParam = 0;
};

}  // namespace

std::unique_ptr<Tool> gizmoToolAt(int handle, int viewIndex) {
    // The range checks come first because the index is used on the view records right below.
    if (handle < 1 || handle > kGizmoScale || viewIndex < 0 || viewIndex >= kViewRecordCount) return nullptr;
    const Document& doc = activeDocument();
    const GizmoGeometry g = gizmoGeometry(doc, viewRecords()[size_t(viewIndex)]);
    GizmoSelection selection;
    if (!g.valid || !gizmoSelection(doc, selection)) return nullptr;
    return std::make_unique<GizmoTool>(handle, viewIndex, std::move(selection), g,
                                       gfx::Vec2{frameInput().mouseX, frameInput().mouseY});
}

double gizmoDragValue(Tool& tool, gfx::Vec2 mouse) {
    // Any other kind of tool gives 0 here, and a default matrix in gizmoMatrix.
    auto* gizmo = dynamic_cast<GizmoTool*>(&tool);
    return gizmo ? gizmo->dragValue(mouse) : 0;
}

Mat4 gizmoMatrix(Tool& tool, double value) {
    auto* gizmo = dynamic_cast<GizmoTool*>(&tool);
    return gizmo ? gizmo->matrixOf(value) : Mat4{};
}
