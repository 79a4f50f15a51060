/*
 * Turns a cursor position or a selection rectangle into object ids, or into a place on a curve. A
 * cursor pick runs in stages and stops at the first that yields an id: edges by screen distance,
 * then on a sheet the areas around the paper point, and otherwise mesh faces followed by image
 * quadrilaterals along the ray. A rectangle gathers test points per object and demands all of them
 * inside, or for a crossing looks for one point or edge that touches. No function here keeps state
 * between calls.
 */
#include "view/pick.h"

#include <cmath>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"

namespace {

// Adding 0.5 before the cut rounds to the nearest pixel: 1.5 at scale 1 gives 2, and 6 at scale
// 1.25 gives 8.
int scaledPixels(double base) { return int(base * uiScale() + 0.5); }

// The index counts floats, not points, so a segment starting at i has its second end at i + 3.
Vec3 linePoint(const std::vector<float>& lines, std::size_t i) {
    return {lines[i], lines[i + 1], lines[i + 2]};
}

// A reference image with its four corners.
bool isImageQuad(const Object& o) { return o.annot == AnnotImage && o.controlPoints.size() == 4; }

// The ray parameter at which the ray crosses the image's quadrilateral, or
// a negative value when it misses it.
double rayHitsImage(const Object& o, Vec3 origin, Vec3 dir, double bestT) {
    // Corner 2 is not read: the image is taken as the parallelogram spanned from corner 0 by its
    // two neighbours.
    const Vec3 p0 = o.controlPoints[0], p1 = o.controlPoints[1], p3 = o.controlPoints[3];
    const Vec3 e = p1 - p0, f = p3 - p0;
    const Vec3 n = vecCross(e, f);
    const double nl = vecLength(n), dn = vecDot(dir, n);
    // Rejects a quadrilateral without area and a ray running along its plane. The second limit
    // scales with both lengths, so it depends on the angle alone.
    if (nl < 1e-12 || std::fabs(dn) < 1e-12 * nl * vecLength(dir)) return -1;
    const double t = vecDot(p0 - origin, n) / dn;
    // Written as a negation so that a NaN is refused too.
    if (!(t >= 0 && t < bestT)) return -1;
    const Vec3 q = origin + dir * t - p0;
    const double ee = vecDot(e, e), ff = vecDot(f, f), ef = vecDot(e, f);
    const double h = ff * ee - ef * ef;
    if (std::fabs(h) < 1e-18) return -1;
    // Solves q = s·e + r·f, which also holds for sides that are not perpendicular. With e =
    // (2,0,0), f = (0,2,0) and q = (1,0.5,0), h is 16, s is 0.5 and r is 0.25, so the ray hits.
    const double s = (ff * vecDot(e, q) - vecDot(f, q) * ef) / h;
    const double r = (ee * vecDot(f, q) - vecDot(e, q) * ef) / h;
    return (s >= 0 && s <= 1 && r >= 0 && r <= 1) ? t : -1;
}

std::vector<Vec2> flat(const std::vector<Vec3>& pts) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (const Vec3& p : pts) out.push_back({p.x, p.y});
    return out;
}

// The sheet view: the topmost text or hatch, then the topmost image, under
// the cursor's point on the paper.
int32_t pickOnSheet(const Document& doc, Vec2 at, PickKinds kinds) {
    const auto& objs = doc.objects;
    if (hasKinds(kinds, PickKinds::Annotations)) {
        // Runs backwards because later objects are drawn on top. Images wait for a second pass, so
        // a text or hatch wins even over an image drawn after it.
        for (std::size_t i = objs.size(); i-- > 0;) {
            const Object& o = *objs[i];
            if (!isPickable(doc, o)) continue;
            if (o.annot == AnnotText && o.points.size() == 4 && pointInPolygon(flat(o.points), at)) return o.id;
            if (o.annot == AnnotHatch) {
                int inside = 0;
                for (const auto& loop : o.extras->hatchLoops) inside += pointInPolygon(flat(loop), at) ? 1 : 0;
                // Even-odd rule: a point in the outer loop and also in a hole counts 2 and misses,
                // while an island within the hole counts 3 and hits.
                if (inside % 2 == 1) return o.id;
            }
        }
    }
    if (!hasKinds(kinds, PickKinds::Annotations)) return -1;
    for (std::size_t i = objs.size(); i-- > 0;) {
        const Object& o = *objs[i];
        if (isPickable(doc, o) && isImageQuad(o) && pointInPolygon(flat(o.controlPoints), at)) return o.id;
    }
    return -1;
}

// The points that must fall inside a selection rectangle for an object.
const std::vector<Vec3>* testPoints(const Object& o, PickKinds kinds, std::vector<Vec3>& scratch) {
    // The kind filter for rectangles sits here; windowSelect itself checks only isPickable. The
    // list returned may be scratch, so it must be used before scratch is filled again.
    if (!admitsObject(kinds, o)) return nullptr;
    const std::vector<Vec3>* pts = o.isMesh ? &o.mesh->vertices : &o.points.read(scratch);
    if (o.isMesh || !pts->empty()) return pts;
    // Dimensions and hatches keep their geometry in derived lines and loops.
    scratch.clear();
    if (o.annot == AnnotDimension) scratch = o.extras->segments;
    if (o.annot != AnnotDimension && o.annot != AnnotHatch) return nullptr;
    for (const auto& loop : o.extras->hatchLoops) scratch.insert(scratch.end(), loop.begin(), loop.end());
    return scratch.empty() ? nullptr : &scratch;
}

// Width and height must not be negative: with x = 10 and width = -5 no point could satisfy both
// bounds.
bool inside(gfx::Vec2 p, const SelectRect& r) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// Both ends must project. A segment with one end that does not is left out whole, not clipped.
bool projectedTouches(const View& view, Vec3 a, Vec3 b, const SelectRect& rect) {
    gfx::Vec2 sa, sb;
    return worldToScreen(view, a, sa) && worldToScreen(view, b, sb) && segmentTouchesRect(sa, sb, rect);
}

bool crossingCatches(const Document& doc, const View& view, const std::shared_ptr<const Object>& obj,
                     const std::vector<Vec3>& pts, const SelectRect& rect) {
    const Object& o = *obj;
    for (const Vec3& p : pts) {
        gfx::Vec2 s;
        if (worldToScreen(view, p, s) && inside(s, rect)) return true;
    }
    // Dimension segments are stored as pairs of ends, hence the step of 2; the loops below close
    // from their last point back to the first.
    if (o.annot == AnnotDimension)
        for (std::size_t i = 0; i + 1 < o.extras->segments.size(); i += 2)
            if (projectedTouches(view, o.extras->segments[i], o.extras->segments[i + 1], rect)) return true;
    if (o.annot == AnnotDimension || o.annot == AnnotHatch)
        for (const auto& loop : o.extras->hatchLoops)
            for (std::size_t i = 0; i < loop.size(); ++i)
                if (projectedTouches(view, loop[i], loop[(i + 1) % loop.size()], rect)) return true;
    (void)doc;
    std::vector<float> scratch;
    const std::vector<float>& lines = edgeLinesOf(obj, scratch);
    // Six floats make one segment, and i + 5 keeps an incomplete tail from being read.
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6)
        if (projectedTouches(view, linePoint(lines, i), linePoint(lines, i + 3), rect)) return true;
    return false;
}

}  // namespace

int pickTolerance() { return scaledPixels(6); }
int meshEdgePenalty() { return scaledPixels(1.5); }

int32_t pickObject(const Document& doc, const View& view, gfx::Vec2 cursor, PickKinds kinds) {
    // Edges: the nearest one strictly within the tolerance.
    double best = pickTolerance();
    const double penalty = meshEdgePenalty();
    int32_t result = -1;
    std::vector<float> scratch;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (!isPickable(doc, o) || !admitsObject(kinds, o)) continue;
        const std::vector<float>& lines = edgeLinesOf(obj, scratch);
        const double extra = o.isMesh ? penalty : 0;
        for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
            gfx::Vec2 a, b;
            if (!worldToScreen(view, linePoint(lines, i), a) || !worldToScreen(view, linePoint(lines, i + 3), b))
                continue;
            // At scale 1 the penalty is 2, so a mesh edge 1 pixel away scores 3 and loses to a
            // curve at 2.5; it must also lie closer than 4 pixels to be picked at all.
            const double d = screenSegmentDistance(cursor, a, b) + extra;
            if (d < best) {
                best = d;
                result = o.id;
            }
        }
    }
    // An edge wins over any face, since no depth is compared in this stage.
    if (result >= 0) return result;

    Vec3 origin, dir;
    screenRay(view, cursor, origin, dir);
    // On a sheet the ray's origin already gives the paper point in x and y.
    if (view.isSheet) return pickOnSheet(doc, {origin.x, origin.y}, kinds);

    // Faces: the mesh the ray meets first (in perspective, in front of the eye).
    const bool perspective = isPerspective(view);
    double bestT = 1e300;
    int32_t hit = -1;
    if (hasKinds(kinds, PickKinds::Meshes)) {
        for (const auto& obj : doc.objects) {
            const Object& o = *obj;
            if (!o.isMesh || !isPickable(doc, o)) continue;
            double t = 0;
            if (!rayHitsObject(o, origin, dir, t)) continue;
            // Without perspective a negative t is accepted, so a mesh behind the ray's origin can
            // still be hit.
            if (t < bestT && (!perspective || t > 0)) {
                bestT = t;
                hit = o.id;
            }
        }
    }
    if (hit >= 0) return hit;

    // Reference images: the nearest crossing in front of the ray's start.
    if (!hasKinds(kinds, PickKinds::Annotations)) return -1;
    bestT = 1e300;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (!isImageQuad(o) || !isPickable(doc, o)) continue;
        // Passing bestT as the limit means a result of 0 or more is already nearer than the
        // previous hit.
        const double t = rayHitsImage(o, origin, dir, bestT);
        if (t >= 0) {
            bestT = t;
            hit = o.id;
        }
    }
    return hit;
}

int32_t pickObject(const View& view, gfx::Vec2 cursor, PickKinds kinds) {
    return pickObject(activeDocument(), view, cursor, kinds);
}

void windowSelect(const Document& doc, const View& view, const SelectRect& rect, bool crossing, PickKinds kinds,
                  std::vector<int32_t>& out) {
    std::vector<Vec3> scratch;
    for (const auto& obj : doc.objects) {
        const Object& o = *obj;
        if (!isPickable(doc, o)) continue;
        const std::vector<Vec3>* pts = testPoints(o, kinds, scratch);
        if (!pts) continue;
        bool caught;
        if (!crossing) {
            // One point outside, or one that does not project, settles it. Points are enough for
            // straight edges, because a rectangle is convex.
            caught = true;
            for (const Vec3& p : *pts) {
                gfx::Vec2 s;
                if (!worldToScreen(view, p, s) || !inside(s, rect)) {
                    caught = false;
                    break;
                }
            }
        } else {
            caught = crossingCatches(doc, view, obj, *pts, rect);
        }
        if (caught) out.push_back(o.id);
    }
}

void windowSelect(const View& view, const SelectRect& rect, bool crossing, PickKinds kinds,
                  std::vector<int32_t>& out) {
    windowSelect(activeDocument(), view, rect, crossing, kinds, out);
}

bool pickSegment(const View& view, gfx::Vec2 cursor, const Object& curve, double& param, Vec3& point) {
    const std::size_t n = curve.points.size();
    if (curve.isMesh || n < 2) return false;
    Vec3 origin, dir;
    screenRay(view, cursor, origin, dir);
    const std::size_t segments = curve.closed ? n : n - 1;
    double best = 1e300;
    for (std::size_t i = 0; i < segments; ++i) {
        // The modulo joins the last point to the first on a closed curve; on an open one the loop
        // ends before it matters.
        const Vec3 p = curve.points[i], q = curve.points[(i + 1) % n];
        gfx::Vec2 a, b;
        if (!worldToScreen(view, p, a) || !worldToScreen(view, q, b)) continue;
        const double d = screenSegmentDistance(cursor, a, b);
        if (d < best) {
            best = d;
            point = segmentPointNearestRay(p, q, origin, dir);
            const double len = vecDistance(p, q);
            // A nearest point 1 unit along segment 2 of length 4 gives 2.25. A segment of no
            // length gives its bare index.
            param = double(i) + (len > 0 ? vecDistance(p, point) / len : 0);
        }
    }
    // best is still 1e300 when no segment projected, and then param and point are left as the
    // caller had them.
    return best < 1e299;
}

bool segmentInSelectRect(gfx::Vec2 a, gfx::Vec2 b, const SelectRect& rect, bool window) {
    return window ? inside(a, rect) && inside(b, rect) : segmentTouchesRect(a, b, rect);
}

double screenSegmentDistance(gfx::Vec2 p, gfx::Vec2 a, gfx::Vec2 b) {
    const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
    const double apx = double(p.x) - a.x, apy = double(p.y) - a.y;
    const double len2 = abx * abx + aby * aby;
    double t = len2 > 0 ? (apx * abx + apy * aby) / len2 : 0;
    // Clamping measures to the nearer end beyond the segment: from (13,4) to (0,0)–(10,0), t falls
    // from 1.3 to 1 and the distance is 5.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(apx - t * abx, apy - t * aby);
}

Vec3 segmentPointNearestRay(Vec3 a, Vec3 b, Vec3 rayOrigin, Vec3 rayDirection) {
    const Vec3 g = b - a, u = rayDirection, w = a - rayOrigin;
    const double gg = vecDot(g, g), uu = vecDot(u, u), gu = vecDot(g, u);
    const double o = gg * uu - gu * gu;
    double r = 0;
    // o is the squared length of g × u, near zero when segment and ray are parallel or either has
    // no length; r then stays 0 and a is returned.
    if (o > 1e-18) {
        r = (vecDot(u, w) * gu - vecDot(g, w) * uu) / o;
        // Only the segment side is clamped; the ray counts as an endless line in both directions.
        r = r < 0 ? 0 : (r > 1 ? 1 : r);
    }
    return a + g * r;
}

namespace {

// Proper crossing of two segments (ends included); parallel ones never cross.
bool segmentsCross(gfx::Vec2 p1, gfx::Vec2 p2, gfx::Vec2 p3, gfx::Vec2 p4) {
    const double d1x = double(p2.x) - p1.x, d1y = double(p2.y) - p1.y;
    const double d2x = double(p4.x) - p3.x, d2y = double(p4.y) - p3.y;
    const double div = d1x * d2y - d1y * d2x;
    // A segment lying along one side of a rectangle and past its corners is dropped for that side,
    // but still meets the two perpendicular sides.
    if (std::fabs(div) < 1e-12) return false;
    const double ex = double(p3.x) - p1.x, ey = double(p3.y) - p1.y;
    const double t = (ex * d2y - ey * d2x) / div;
    const double u = (ex * d1y - ey * d1x) / div;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

}  // namespace

bool segmentTouchesRect(gfx::Vec2 a, gfx::Vec2 b, const SelectRect& r) {
    // Needed for a segment wholly inside, which crosses no side.
    if (inside(a, r) || inside(b, r)) return true;
    const gfx::Vec2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (int i = 0; i < 4; ++i)
        if (segmentsCross(a, b, c[i], c[(i + 1) % 4])) return true;
    return false;
}
