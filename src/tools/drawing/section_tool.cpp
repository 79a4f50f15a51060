/*
 * Gathers the ends of a line, and for a cut a side as well, with a step counter that goes up on
 * each accepted click. The last click marks the tool finished and passes the geometry to whatever
 * export the hook holds. The preview and the final click both take the side from sectionSide, so
 * the ticks show the side that a click at the cursor would give.
 */
#include "tools/drawing/section_tool.h"

#include <string>
#include <utility>

#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

// Points closer than this are one point.
constexpr double kTiny = 1e-9;
// The ticks of a cut are this share of the line's length.
constexpr double kTickShare = 0.12;

// The unit vector normal × (end − start), or false when it has no length.
bool sideAxis(const Vec3& start, const Vec3& end, const Vec3& normal, Vec3& axis) {
    Vec3 d = end - start;
    double length = vecLength(d);
    if (length < kTiny) return false;
    // The line is brought to unit length first, so the test on cl below depends on its angle to
    // the normal and not on how long it was drawn. A line parallel to the normal gives a zero
    // cross product and so has no side.
    Vec3 c = vecCross(normal, d * (1.0 / length));
    double cl = vecLength(c);
    if (cl < kTiny) return false;
    axis = c * (1.0 / cl);
    return true;
}

class SectionTool : public Tool {
public:
    explicit SectionTool(bool cut) : cut_(cut) { name = cut ? "Corte" : "Sección"; }

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (step_ == 0) return "Inicio de la línea de corte  ·  en planta para cortes verticales; en alzado para horizontales";
        if (step_ == 1) return "Final de la línea de corte";
        return "Haz clic en el lado hacia el que se mira";
    }

    // Typed numbers are left to the shell; Enter does nothing.
    bool onNumber(double value) override {
        (void)value;
        return false;
    }

    bool basePoint(Vec3& out) override {
        // Only step 1 has a start point that is still waiting for its end.
        if (step_ != 1) return false;
        out = start_;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (finished) return;
        if (step_ == 0) {
            start_ = point;
            // The normal comes from the plane of the first click; the planes passed with later
            // clicks are not read.
            normal_ = plane.normal;
            step_ = 1;
            return;
        }
        if (step_ == 1) {
            // A second click on the start is ignored and the step stays at 1, so the line handed
            // on has a length.
            if (vecDistance(point, start_) < kTiny) return;
            end_ = point;
            if (cut_) {
                step_ = 2;
                return;
            }
            finishWith(0);
            return;
        }
        // Only a cut gets here, in step 2. Its side is +1 or −1, which keeps 0 free to mean a
        // section.
        finishWith(sectionSide(start_, end_, normal_, point));
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (step_ == 1) {
            pushPreviewObject(out, {start_, cursor}, PreviewLine::Open);
            return;
        }
        if (step_ != 2) return;
        pushPreviewObject(out, {start_, end_}, PreviewLine::Open);
        Vec3 axis;
        if (!sideAxis(start_, end_, normal_, axis)) return;
        Vec3 tick = axis * (kTickShare * vecDistance(start_, end_) * sectionSide(start_, end_, normal_, cursor));
        pushPreviewObject(out, {start_, start_ + tick}, PreviewLine::Open);
        pushPreviewObject(out, {end_, end_ + tick}, PreviewLine::Open);
    }

private:
    // The tool is finished before the export runs, so its dialog opens with
    // no active tool.
    void finishWith(int side) {
        finished = true;
        const SectionExport& exportHook = sectionExportHook();
        if (!exportHook) {
            setStatus("La exportación de secciones no está disponible.");
            return;
        }
        // The call runs on a copy, so the function stays alive even if the hook is reassigned
        // during the export.
        SectionExport call = exportHook;
        call(start_, end_, normal_, side);
    }

    bool cut_;
    int step_ = 0;
    Vec3 start_{0, 0, 0};
    Vec3 end_{0, 0, 0};
    Vec3 normal_{0, 0, 0};
};

}  // namespace

SectionExport& sectionExportHook() {
    // Built on the first call and returned by reference, so an assignment through
    // sectionExportHook() is what finishWith later reads.
    static SectionExport hook;
    return hook;
}

int sectionSide(const Vec3& start, const Vec3& end, const Vec3& normal, const Vec3& point) {
    Vec3 axis;
    if (!sideAxis(start, end, normal, axis)) return 1;
    // With start (0,0,0), end (4,0,0) and normal (0,0,1) the axis is (0,1,0): the point (1,2,0)
    // gives 2 and so +1, the point (1,−2,0) gives −2 and so −1.
    return vecDot(axis, point - start) >= 0 ? 1 : -1;
}

std::unique_ptr<Tool> newSectionTool(bool cut) { return std::make_unique<SectionTool>(cut); }
