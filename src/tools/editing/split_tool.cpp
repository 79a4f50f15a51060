/*
 * Cuts the clicked curve at one point and puts the pieces in its place. A curve that
 * curveToPolyline2 can express as a planar polyline is cut in that form; any other is cut along
 * its stored points. Both ways look at the pieces before taking the undo checkpoint, so a refused
 * cut changes nothing.
 */
#include "tools/editing/split_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/curve_join.h"
#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/document.h"
#include "model/polyline3d.h"
#include "tools/common/curve_pick.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

const char* const kAtAnEnd = "No se puede partir por un extremo.";

class SplitTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return "Haz clic en el punto de la curva donde partirla  ·  Intro para terminar"; }
    void onEnter() override { finished = true; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        CurvePick pick;
        if (!pickCurveAtOrSay(point, pick)) return;
        const Object& curve = *pick.curve;
        // Scales with the curve: a bounding diagonal of 999 gives 0.001, empty bounds give 1e-6.
        const double tolerance = boxIsEmpty(curve.bounds) ? 1e-6 : (boxDiagonal(curve.bounds) + 1) * 1e-6;
        Plane frame;
        Polyline2 polyline;
        if (curveToPolyline2(curve, frame, polyline)) {
            double offCurve = 0;
            double x = polyline2ClosestParam(polyline, planeCoords(frame, point), &offCurve);
            // The plane coordinates lose the height above the plane, so a point straight over the
            // curve would pass as lying on it without this second distance.
            const double offPlane = std::fabs(vecDot(point - frame.origin, frame.normal));
            // A snapped point a little off the curve cuts where it shows on it.
            if (!(offCurve < tolerance && offPlane < tolerance))
                x = polyline2ClosestParam(polyline, planeCoords(frame, pick.point));
            const std::vector<Polyline2> pieces = splitPolyline2At(polyline, {x});
            // A closed curve cut once is opened into a single piece, which is fine; an open one
            // must give two, otherwise the cut fell on an end.
            if (pieces.empty() || (!polyline.closed && pieces.size() < 2)) {
                setStatus(kAtAnEnd);
                return;
            }
            pushUndo();
            Document& doc = activeDocument();
            for (const Polyline2& piece : pieces) doc.add(objectFromPolyline2(curve, frame, piece));
            doc.erase(curve.id);
            setStatus("Curva partida.");
            return;
        }
        double offCurve = 0;
        double t = closestPointOnPolyline(curve.points, curve.closed, point, &offCurve);
        // Negated so that a distance that is not a number also falls back to the parameter found
        // by the pick.
        if (!(offCurve < tolerance)) t = pick.param;
        const std::vector<Polyline3> pieces = splitPolylineAt(curve.points, curve.closed, {t});
        if (pieces.empty() || (!curve.closed && pieces.size() < 2)) {
            setStatus(kAtAnEnd);
            return;
        }
        pushUndo();
        replaceWithSpacePieces(curve, pieces);
        setStatus("Curva partida.");
    }
};

}  // namespace

std::unique_ptr<Tool> newSplitTool() { return std::make_unique<SplitTool>(); }
