#include "tools/utilities/quick_dims_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geom/curve_object.h"
#include "model/document.h"
#include "model/number_format.h"
#include "sheets/viewport_arcs.h"
#include "sheets/viewport_projection.h"
#include "tools/common/curve_pick.h"
#include "tools/common/dimension_object.h"
#include "tools/common/tool_options.h"
#include "tools/utilities/level_tool.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every baseline of the run: the paper millimetres between
// stacked lines and whether the dimensions are vertical.
double baselineSpacing = 8;
bool baselineVertical = false;

// A dimension of the current layer, its anchors computed, ready to add.
Object dimensionOn(std::vector<Vec3> points, DimKind type) {
    Object d = newDimensionObject(points, type);
    d.layer = activeDocument().currentLayer;
    return d;
}

// How far from a line of a view, in paper millimetres, a click still picks it.
constexpr double kWindowLinePick = 1.5;

// The distance from p to the segment a–b on the sheet (x and y).
double distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The straight line of the view that a viewport window shows nearest to p
// (a sheet point inside the window's frame), within kWindowLinePick paper
// millimetres: its ends in a and b, on the sheet. The facets of a circle or
// an arc the view shows (a hole seen end-on) are not straight lines. False
// when there is no window at p or no such line near it.
bool windowLineAt(const Vec3& p, Vec3& a, Vec3& b) {
    const std::shared_ptr<const Object> window = findViewportAt(p);
    if (!window) return false;
    const Document& sheets = activeDocument();
    const std::shared_ptr<const Document> model = visibleDocument(sheets, &modelDocument());
    if (!model) return false;
    const ViewportDrawing* drawing =
        projectViewport(*window, *model, sheets.page.scale > 0 ? sheets.page.scale : 1, true);
    if (!drawing) return false;
    double best = kWindowLinePick * paperToModelFactor();
    bool found = false;
    for (size_t si = 0; si < drawing->lineSets.size(); ++si)
        for (size_t pi = 0; pi < drawing->lineSets[si].polylines.size(); ++pi) {
            const SheetPolyline& line = drawing->lineSets[si].polylines[pi];
            const size_t n = line.points.size();
            if (n < 2) continue;
            for (size_t i = 0; i < (line.closed ? n : n - 1); ++i) {
                const Vec3 q0 = line.points[i], q1 = line.points[(i + 1) % n];
                const double d = distanceToSegment(p, q0, q1);
                if (d >= best) continue;
                const bool facet = std::any_of(drawing->arcs.begin(), drawing->arcs.end(), [&](const SheetArc& arc) {
                    return size_t(arc.lineSet) == si && size_t(arc.polyline) == pi && onSheetArc(arc, q0) &&
                           onSheetArc(arc, q1);
                });
                if (facet) continue;
                best = d;
                a = q0;
                b = q1;
                found = true;
            }
        }
    return found;
}

class BaselineDimTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (!hasOrigin_) return "Origen de la línea base";
        return "Siguiente punto (cota acumulada desde el origen)  ·  separación " + formatNumber(baselineSpacing, 2) +
               " mm  ·  Intro para terminar";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        const Vec3 p{point.x, point.y, 0};
        if (!hasOrigin_) {
            origin_ = p;
            hasOrigin_ = true;
            return;
        }
        if (vecLength(p - origin_) < 1e-9) return;
        pushUndo();
        Document& doc = activeDocument();
        if (group_ == 0) group_ = doc.addGroup("Cotas en línea base", false);
        Object d = dimensionTo(p);
        d.groupId = group_;
        anchorNewDimension(d);
        doc.add(std::move(d));
        ++count_;
    }

    bool onNumber(double value) override {
        if (!std::isfinite(value) || value <= 0 || value > 200) return false;
        baselineSpacing = value;
        return true;
    }

    bool numberIsLength() override { return false; }
    void onEnter() override { finished = true; }

    bool basePoint(Vec3& out) override {
        if (!hasOrigin_) return false;
        out = origin_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!hasOrigin_) return;
        Object d = dimensionTo({cursor.x, cursor.y, 0});
        d.recompute();
        const std::vector<Vec3>& s = d.extras->segments.get();
        for (size_t i = 0; i + 1 < s.size(); i += 2) pushPreviewObject(out, {s[i], s[i + 1]}, PreviewLine::Open);
    }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, choiceLabel("Horizontales", !baselineVertical), [] { baselineVertical = false; });
        addToolOpt(out, choiceLabel("Verticales", baselineVertical), [] { baselineVertical = true; });
    }

private:
    // The next dimension of the stack, from the origin to p: its line lies
    // one more spacing beyond the higher (or right-most) of the two points.
    Object dimensionTo(Vec3 p) const {
        const double beyond = double(count_ + 1) * baselineSpacing * paperToModelFactor();
        if (baselineVertical) return dimensionOn({origin_, p, {std::max(p.x, origin_.x) + beyond, p.y, 0}}, DimKind::Vertical);
        return dimensionOn({origin_, p, {p.x, std::max(p.y, origin_.y) + beyond, 0}}, DimKind::Horizontal);
    }

    bool hasOrigin_ = false;
    Vec3 origin_{0, 0, 0};
    int count_ = 0;
    int32_t group_ = 0;
};

class QuickDimTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Clic en un tramo recto: se acota su longitud  ·  Intro para terminar"; }
    void onEnter() override { finished = true; }
    bool noSnap() override { return true; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        CurvePick pick;
        Vec3 a, b;
        if (!pickCurveAt(point, pick)) {
            // A line of a view that a window shows: its dimension reads the
            // model's length through the window's anchors.
            if (!windowLineAt({point.x, point.y, 0}, a, b)) {
                setStatus("Haz clic sobre un tramo recto de una curva.");
                return;
            }
        } else if (const Object& c = *pick.curve; c.prim == PrimBulgePolyline) {
            BulgeSegment3d seg;
            const int i = nearestBulgeSegment(c, pick.point);
            if (i < 0 || !bulgeSegment3d(c, i, seg)) return;
            if (seg.isArc) {
                setStatus("Ese tramo es un arco: usa la cota de radio o de diámetro.");
                return;
            }
            a = seg.start;
            b = seg.end;
        } else {
            const size_t n = c.points.size();
            const double whole = std::floor(pick.param);
            const size_t i = whole > 0 ? std::min(n - 1, size_t(whole)) : 0;
            a = c.points[i];
            b = c.points[(i + 1) % n];
        }
        a.z = b.z = 0;
        const double len = vecLength(b - a);
        if (len < 1e-9) return;
        // The dimension line goes 8 paper millimetres off the segment, on
        // the side of the click (the left one for a click on the line).
        Vec3 normal{-(b.y - a.y) / len, (b.x - a.x) / len, 0};
        const Vec3 at{point.x, point.y, 0};
        if (vecDot(at - a, normal) < 0) normal = normal * -1.0;
        Object d = dimensionOn({a, b, (a + b) * 0.5 + normal * (8 * paperToModelFactor())}, DimKind::Aligned);
        pushUndo();
        anchorNewDimension(d);
        activeDocument().add(std::move(d));
    }
};

}  // namespace

std::unique_ptr<Tool> newBaselineDimTool() { return std::make_unique<BaselineDimTool>(); }
std::unique_ptr<Tool> newQuickDimTool() { return std::make_unique<QuickDimTool>(); }
