/*
 * Rounds, bevels or sharpens the corner between two clicked segments. The first click is held and
 * the second starts filletSegments, which prefers a solution in a shared plane, where curves are
 * handled as 2D polylines. Curves that do not fit that way go to solveInSpace, which works on the
 * raw point lists and ends in filletOneCurve or joinTwoCurves. Each path takes its undo step only
 * after its checks have passed, so a refused corner leaves the document as it was. The tool then
 * waits for the next pair until Enter.
 */
#include "tools/editing/fillet_tool.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geom/curve_object.h"
#include "geom/fillet.h"
#include "model/document.h"
#include "model/number_format.h"
#include "model/polyline3d.h"
#include "tools/common/corner_values.h"
#include "tools/common/curve_pick.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

constexpr double kTiny = 1e-9;

const char* const kSameCurveNeighbours =
    "Elige dos tramos contiguos de la misma curva, o dos curvas abiertas distintas.";
const char* const kTooLarge = "El valor es demasiado grande para esos tramos.";

// Consecutive points closer than kTiny merged; on a closed list also the
// last with the first.
std::vector<Vec3> mergeClosePoints(const std::vector<Vec3>& points, bool closed) {
    // Each point is compared with the last one kept, not with its neighbour in the input, so a row
    // of tiny steps still leaves a point whenever the sum reaches kTiny. The closing loop stops at
    // one point and cannot empty the list.
    std::vector<Vec3> out;
    for (const Vec3& p : points)
        if (out.empty() || vecDistance(out.back(), p) >= kTiny) out.push_back(p);
    if (closed)
        while (out.size() > 1 && vecDistance(out.back(), out.front()) < kTiny) out.pop_back();
    return out;
}

// A closed curve has one segment more, from its last point back to the first, which is not stored
// twice.
int segmentCount(const Object& o) {
    const int n = int(o.points.size());
    return o.closed ? n : n - 1;
}

// One picked segment of a curve's point list, turned to point from the
// corner towards its pick.
struct PickedSegment {
    int index = 0;
    Vec3 start{0, 0, 0}, end{0, 0, 0};
    // Zero until solveInSpace sets it, since it depends on the corner; cornerSideRun needs it set.
    Vec3 direction{0, 0, 0};
    double length = 0;
};

// The whole part of param is the segment index, so 2.7 means segment 2. At the very end of an open
// curve with four points param 3 would name a missing segment, and the limit brings it back to 2.
// The curve must have points.
PickedSegment segmentAt(const Object& o, double param) {
    PickedSegment s;
    const int count = segmentCount(o);
    s.index = std::max(0, std::min(int(std::floor(param)), count - 1));
    s.start = o.points[size_t(s.index)];
    // The remainder takes the closing segment of a closed curve back to point 0.
    s.end = o.points[size_t(s.index + 1) % o.points.size()];
    s.length = vecDistance(s.start, s.end);
    return s;
}

// The corner point followed by the curve's points from the far end of the
// segment onward, away from the corner; false when the corner point lies
// beyond that far end.
bool cornerSideRun(const Object& o, const PickedSegment& s, const Vec3& cornerPoint, std::vector<Vec3>& run) {
    // Tells whether the stored point order runs away from the corner or towards it, which decides
    // the end of the curve that is kept.
    const bool endAhead = vecDot(s.end, s.direction) >= vecDot(s.start, s.direction);
    const Vec3 far = endAhead ? s.end : s.start;
    if (vecDot(cornerPoint, s.direction) > vecDot(far, s.direction) + kTiny) return false;
    // With points 0 to 4 and segment 2, the run is the corner, 3, 4 when the order leads away from
    // it, else the corner, 2, 1, 0. The rest of the curve is dropped. There is no wrap past the
    // ends, so this suits open curves only.
    run = {cornerPoint};
    if (endAhead)
        for (size_t i = size_t(s.index) + 1; i < o.points.size(); ++i) run.push_back(o.points[i]);
    else
        for (int i = s.index; i >= 0; --i) run.push_back(o.points[size_t(i)]);
    return true;
}

// A curve edited through its point list is a plain point curve from then
// on: a helix or free curve re-evaluated from its old numbers would lose
// the edit.
void makePlainCurve(Object& o) {
    if (o.prim == PrimNone) return;
    o.prim = PrimNone;
    o.controlPoints.clear();
    o.bulges.clear();
    o.snapPoints.clear();
    o.frame = Plane{};
    o.p0 = o.p1 = o.p2 = 0;
    o.name = "Curva";
}

// Holds at most one pick between clicks; the radius or distance lives outside the tool.
class FilletTool : public Tool {
public:
    explicit FilletTool(bool chamfer) : chamfer_(chamfer) {}

    PickMode pickMode() override { return PickMode::Points; }
    bool noSnap() override { return true; }

    std::string prompt() override {
        if (holding_) return "Clic en el segundo tramo";
        return std::string(chamfer_ ? "Distancia" : "Radio") + " = " + formatNumber(value(), 2) +
               "  ·  clic en el primer tramo  ·  escribe otro valor para cambiarlo (0 = esquina viva)";
    }

    bool onNumber(double number) override {
        // NaN and infinity are refused, because the value goes straight into the corner
        // calculation; a minus sign is just dropped.
        if (!std::isfinite(number)) return false;
        value() = std::fabs(number);
        return true;
    }

    void onEnter() override { finished = true; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        CurvePick pick;
        // A failed pick leaves holding_ alone, so missing the second segment does not lose the
        // first.
        if (!pickCurveAtOrSay(point, pick)) return;
        if (!holding_) {
            first_ = pick;
            holding_ = true;
            setStatus("");
            return;
        }
        // Whatever comes of it, the next click starts a new corner.
        CurvePick first = first_;
        holding_ = false;
        first_ = {};
        filletSegments(first, pick);
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (holding_) out.markers.push_back(first_.point);
    }

private:
    // A reference to the shared setting, so a typed value also holds for later corners and later
    // uses of the tool. Chamfer distance and fillet radius are separate.
    double& value() const { return chamfer_ ? chamferDistance() : filletRadius(); }

    void filletSegments(const CurvePick& firstPick, const CurvePick& secondPick) {
        Document& doc = activeDocument();
        // Looked up again by id because the pick may be older than the last change to the
        // document; a curve that is gone ends the attempt silently. The shared pointers also keep
        // both objects readable after they are erased further down.
        const std::shared_ptr<const Object> first = doc.find(firstPick.curve->id);
        const std::shared_ptr<const Object> second = doc.find(secondPick.curve->id);
        if (!first || !second) return;
        const bool same = first->id == second->id;

        Plane plane;
        Polyline2 a, b;
        // On success this also sets the plane in which the second curve has to fit.
        if (!curveToPolyline2(*first, plane, a)) {
            solveInSpace(*first, firstPick, *second, secondPick);
            return;
        }
        if (same) {
            b = a;
        } else if (!polyline2InFrame(*second, plane, b)) {
            // Two single straight segments that meet in space are solved in
            // the plane they span.
            const bool twoLines = first->points.size() == 2 && second->points.size() == 2;
            if (!twoLines) {
                setStatus("Las dos curvas tienen que estar en el mismo plano.");
                return;
            }
            const Vec3 d1 = first->points[1] - first->points[0], d2 = second->points[1] - second->points[0];
            const Vec3 n = vecCross(d1, d2);
            // Parallel lines give a cross product near zero, and the negated test catches NaN as
            // well. Those lines, and lines without a common plane, go on to solveInSpace, which
            // judges with its own tolerance.
            if (!(vecLength(n) >= 1e-12) || !commonPlane(*first, *second, vecNormalize(n), plane, a, b)) {
                solveInSpace(*first, firstPick, *second, secondPick);
                return;
            }
        }
        Polyline2 result;
        std::string message;
        // Both picks are given in the coordinates of the same plane as the polylines; without a
        // result the message is shown and nothing is changed.
        if (!filletPolyline2(a, planeCoords(plane, firstPick.point), b, planeCoords(plane, secondPick.point), same,
                             value(), chamfer_, result, message)) {
            setStatus(message);
            return;
        }
        pushUndo();
        if (same) {
            replaceWithPieces(*first, plane, {result});
        } else {
            doc.erase(second->id);
            // The joined curve is built from the first object, which stands as its model; the
            // second gives only its geometry.
            doc.add(objectFromPolyline2(*first, plane, result));
            doc.erase(first->id);
        }
        setStatus("");
    }

    static bool commonPlane(const Object& first, const Object& second, const Vec3& normal, Plane& plane, Polyline2& a,
                            Polyline2& b) {
        plane = planeFrameFromNormal(first.points[0], normal);
        return polyline2InFrame(first, plane, a) && polyline2InFrame(second, plane, b);
    }

    // The corner of two segments of point lists in space.
    void solveInSpace(const Object& first, const CurvePick& firstPick, const Object& second,
                      const CurvePick& secondPick) {
        PickedSegment s1 = segmentAt(first, firstPick.param), s2 = segmentAt(second, secondPick.param);
        Vec3 corner;
        // Grows with the segments, so that large curves are not refused for rounding: lengths 100
        // and 50 allow a gap of about 0.0015.
        const double tolerance = (s1.length + s2.length) * 1e-5 + kTiny;
        if (!closestPointsOfSegments(s1.start, s1.end, s2.start, s2.end, corner, tolerance)) {
            setStatus("Los dos tramos son paralelos o no están en el mismo plano.");
            return;
        }
        s1.direction = vecNormalize(s1.end - s1.start);
        s2.direction = vecNormalize(s2.end - s2.start);
        // Each direction is turned from the corner towards its click, so the clicked side of a
        // crossing is the one that stays.
        if (vecDot(firstPick.point - corner, s1.direction) < 0) s1.direction = -s1.direction;
        if (vecDot(secondPick.point - corner, s2.direction) < 0) s2.direction = -s2.direction;
        // The clamp keeps acos from giving NaN when rounding takes the product past 1. Angles next
        // to 0 or 180° are refused below, as the two directions then form no corner.
        const double angle = std::acos(std::max(-1.0, std::min(1.0, vecDot(s1.direction, s2.direction))));
        std::vector<Vec3> cornerPoints;
        if (angle < 1e-6 || angle > std::numbers::pi - 1e-6 ||
            !cornerFilletPoints(corner, s1.direction, s2.direction, value(), chamfer_, cornerPoints) ||
            cornerPoints.empty()) {
            setStatus("No se puede resolver esa esquina.");
            return;
        }
        if (first.id == second.id)
            filletOneCurve(first, s1, s2, corner, cornerPoints);
        else
            joinTwoCurves(first, s1, second, s2, cornerPoints);
    }

    void filletOneCurve(const Object& curve, const PickedSegment& s1, const PickedSegment& s2, const Vec3& corner,
                        std::vector<Vec3> cornerPoints) {
        const int count = segmentCount(curve);
        const bool closed = curve.closed;
        // On a closed curve of four segments, 3 is followed by 0 because (3 + 1) % 4 = 0. On an
        // open one the same remainder would join the two ends, so the index order is tested too.
        const bool secondFollows = (s1.index + 1) % count == s2.index && (closed || s1.index < s2.index);
        const bool secondPrecedes = (s2.index + 1) % count == s1.index && (closed || s2.index < s1.index);
        if (s1.index == s2.index || (!secondFollows && !secondPrecedes)) {
            setStatus(kSameCurveNeighbours);
            return;
        }
        // The first corner point lies on the first segment and the last on the second; a cut
        // longer than its segment would run past the neighbouring vertex.
        if (vecDistance(corner, cornerPoints.front()) > s1.length + kTiny ||
            vecDistance(corner, cornerPoints.back()) > s2.length + kTiny) {
            setStatus(kTooLarge);
            return;
        }
        // The vertex the two share is the start of the later segment.
        const int later = secondFollows ? s2.index : s1.index;
        // The corner points run from the first pick to the second. When the second segment comes
        // earlier in the curve they are turned round to follow the point order.
        if (!secondFollows) cornerPoints.assign(cornerPoints.rbegin(), cornerPoints.rend());
        std::vector<Vec3> points;
        // Swaps the shared vertex for the corner points. Segments 1 and 2 share point 2, so points
        // 0, 1, 2, 3 become 0, 1, the corner points, 3.
        for (int i = 0; i < int(curve.points.size()); ++i) {
            if (i == later)
                points.insert(points.end(), cornerPoints.begin(), cornerPoints.end());
            else
                points.push_back(curve.points[size_t(i)]);
        }
        pushUndo();
        Object edited = curve;
        // A cut that uses up a whole segment ends on the next vertex; merging removes the double
        // point.
        edited.points = mergeClosePoints(points, closed);
        makePlainCurve(edited);
        activeDocument().replace(curve.id, std::move(edited));
        // Comes after the replace, so that the copies are brought in line with the edited curve.
        syncComponentCopies(curve.id);
        setStatus("");
    }

    void joinTwoCurves(const Object& first, const PickedSegment& s1, const Object& second, const PickedSegment& s2,
                       const std::vector<Vec3>& cornerPoints) {
        if (first.closed || second.closed) {
            setStatus("Entre dos curvas distintas, las dos tienen que ser abiertas.");
            return;
        }
        std::vector<Vec3> run1, run2;
        // The runs start at the two ends of the corner points, so each already contains its own
        // end of the corner.
        if (!cornerSideRun(first, s1, cornerPoints.front(), run1) ||
            !cornerSideRun(second, s2, cornerPoints.back(), run2)) {
            setStatus(kTooLarge);
            return;
        }
        // Reversed, the first run leads from its far end to the corner, and the second then leads
        // away from it. Only the inner corner points go in between, as both runs bring the outer
        // ones. A sharp corner of one point then stands twice, and the merge below drops one.
        std::vector<Vec3> points(run1.rbegin(), run1.rend());
        if (cornerPoints.size() > 2) points.insert(points.end(), cornerPoints.begin() + 1, cornerPoints.end() - 1);
        points.insert(points.end(), run2.begin(), run2.end());
        pushUndo();
        Document& doc = activeDocument();
        doc.erase(first.id);
        doc.erase(second.id);
        // first is still read after its erase, which relies on the shared pointer held in
        // filletSegments.
        doc.add(plainCurveLike(first, mergeClosePoints(points, false)));
        setStatus("");
    }

    bool chamfer_;
    bool holding_ = false;
    // Has a meaning only while holding_ is set; onPoint clears it before solving, so a failed
    // corner leaves nothing behind.
    CurvePick first_;
};

}  // namespace

std::unique_ptr<Tool> newFilletTool(bool chamfer) { return std::make_unique<FilletTool>(chamfer); }
