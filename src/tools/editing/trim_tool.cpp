/*
 * Cuts a span out of a clicked curve, with the other shown curves as cutters. A click goes through
 * the pick, the list of cutters and then one of two routes: a curve that converts to a flat
 * polyline is cut in its own frame, any other directly on its points in space. Both routes gather
 * cut parameters from the cutters, ask for the pieces that remain and change the document once a
 * trim is certain.
 */
#include "tools/editing/trim_tool.h"

#include <string>
#include <vector>

#include "geom/curve_join.h"
#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/document.h"
#include "model/polyline3d.h"
#include "tools/common/curve_pick.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// How near a cutter of a curve in space must come to cut it.
constexpr double kSpaceCutTolerance = 1e-5;

const char* const kUnbounded = "Ese tramo no está limitado por otras curvas.";

// Every other shown curve of two points or more cuts, in drawing order; a
// locked layer does not matter.
std::vector<std::shared_ptr<const Object>> cuttersOf(const Document& doc, int32_t clicked) {
    std::vector<std::shared_ptr<const Object>> out;
    for (const auto& o : doc.objects)
        if (o->id != clicked && isCurveObject(o) && isShown(doc, *o))
            out.push_back(o);
    return out;
}

class TrimTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        return "Haz clic en el tramo que sobra  ·  cortan todas las demás curvas  ·  Intro para terminar";
    }
    bool noSnap() override { return true; }
    void onEnter() override { finished = true; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        CurvePick pick;
        if (!pickCurveAtOrSay(point, pick)) return;
        Document& doc = activeDocument();
        const Object& curve = *pick.curve;
        // The list is built anew at each click, so pieces left by an earlier trim cut as well.
        const auto cutters = cuttersOf(doc, curve.id);
        Plane frame;
        Polyline2 polyline;
        if (curveToPolyline2(curve, frame, polyline)) {
            std::vector<double> cuts;
            for (const auto& cutter : cutters) {
                std::vector<double> found = curveCutParams(polyline, frame, *cutter);
                cuts.insert(cuts.end(), found.begin(), found.end());
            }
            // The click is measured again on the flat polyline, because pick.param goes with
            // curve.points. With cuts at 1.2, 3.5 and 6 on an open curve and x at 2, the span from
            // 1.2 to 3.5 goes.
            const double x = polyline2ClosestParam(polyline, planeCoords(frame, pick.point));
            bool changed = false;
            std::vector<Polyline2> pieces = trimPolyline2At(polyline, x, cuts, changed);
            if (!changed) {
                setStatus(kUnbounded);
                return;
            }
            // The checkpoint waits for a successful trim, so a click on an unbounded span leaves
            // no empty undo step.
            pushUndo();
            replaceWithPieces(curve, frame, pieces);
            setStatus("");
            return;
        }
        std::vector<double> cuts;
        for (const auto& cutter : cutters)
            polylineCutParams(curve.points, curve.closed, cutter->points, cutter->closed, kSpaceCutTolerance, cuts);
        bool trimmed = false;
        std::vector<Polyline3> pieces = trimPolylineAt(curve.points, curve.closed, pick.param, cuts, trimmed);
        if (!trimmed) {
            setStatus(kUnbounded);
            return;
        }
        pushUndo();
        replaceWithSpacePieces(curve, pieces);
        setStatus("");
    }
};

}  // namespace

std::unique_ptr<Tool> newTrimTool() { return std::make_unique<TrimTool>(); }
