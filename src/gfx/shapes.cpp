/*
 * Turns rectangles, discs, rings, thick lines and textured quads into vertices for the
 * immediate-mode batch. A drawing call first builds a detail::Note from its arguments, then leaves
 * early if its size checks fail, and only then sets the colour and opens a begin/end run. Filled
 * shapes are cut into triangles that pass through one winding helper, so callers may give corners
 * in either direction. The outline functions work on their arguments alone and feed the matching
 * draw calls, so both describe the same geometry. The current colour stays changed after a call,
 * since nothing here restores it.
 */
#include "gfx/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "gfx/backend.h"
#include "gfx/recorder.h"
#include "gfx/render.h"

namespace gfx {
namespace {

// Puts a triangle in front-facing order for the y-down 2D projection
// (negative signed area in window pixels).
void frontFacing(Vec2 a, Vec2& b, Vec2& c) {
    // Twice the signed area, worked out in double so that large pixel coordinates lose little
    // precision. For (0,0), (10,0), (10,10) it is 100, so b and c trade places and the area
    // becomes negative. A zero area is left as it is.
    double cross = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (cross > 0) std::swap(b, c);
}

// One triangle in front-facing order. Call between begin(Triangles) and
// end().
void tri(Vec2 a, Vec2 b, Vec2 c) {
    // The parameters are copies, so the swap never reaches the caller's points.
    frontFacing(a, b, c);
    vertex2(a.x, a.y);
    vertex2(b.x, b.y);
    vertex2(c.x, c.y);
}

// Splits along the diagonal a-c, so the corners must come in order around a convex outline, in
// either direction. Each half gets its winding fixed on its own.
void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    tri(a, b, c);
    tri(a, c, d);
}

// Fills a convex outline as a fan from its first point.
void fillConvex(const std::vector<Vec2>& pts, Color c) {
    // Fewer than three points enclose nothing; n points give n - 2 triangles. The fan covers the
    // outline correctly only because it is convex.
    if (pts.size() < 3) return;
    color(c);
    begin(Primitive::Triangles);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) tri(pts[0], pts[i], pts[i + 1]);
    end();
}

// Picks one segment per 4 pixels of arc, held to 1..96, but never fewer than one per 30 degrees so
// small circles still look round. Radius 20 over 360 degrees gives ceil(31.4) = 32; radius 2 gives
// 4 by length, raised to 12 by the angle rule. The sign of the sweep does not matter.
int autoSegments(float radius, double sweepDeg) {
    double n = std::ceil(2 * std::numbers::pi * std::max(radius, 0.0f) / 4 * std::fabs(sweepDeg) / 360);
    int full = int(std::clamp(n, 1.0, 96.0));
    return std::max(full, int(std::ceil(std::fabs(sweepDeg) / 30)));
}

// With y downwards, adding the sine makes growing angles turn clockwise on screen: 90 degrees lies
// below the centre.
Vec2 polar(Vec2 c, double r, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(c.x + r * std::cos(a)), float(c.y + r * std::sin(a))};
}

// The four corner centres and the start angles of their arcs (top-left,
// top-right, bottom-right, bottom-left), going clockwise on screen.
struct Corners {
    Vec2 centre[4];
    double start[4] = {180, 270, 0, 90};
};

// The radius must not exceed half the shorter side, or the centres would cross over; cornerRadius
// keeps to that.
Corners corners(Rect r, float radius) {
    Corners k;
    k.centre[0] = {r.x + radius, r.y + radius};
    k.centre[1] = {r.x + r.width - radius, r.y + radius};
    k.centre[2] = {r.x + r.width - radius, r.y + r.height - radius};
    k.centre[3] = {r.x + radius, r.y + r.height - radius};
    return k;
}

// Roundness outside 0..1 is clamped. A 100 x 40 rectangle with roundness 0.5 gets 0.5 * 40 / 2 =
// 10.
float cornerRadius(Rect r, float roundness) {
    float side = std::min(r.width, r.height);
    if (side <= 0) return 0;
    return std::clamp(roundness, 0.0f, 1.0f) * side / 2;
}

}  // namespace

void drawHairline(Vec2 a, Vec2 b, Color c) {
    detail::Note n("drawHairline", {a.x, a.y, b.x, b.y, double(c.r), double(c.g), double(c.b), double(c.a)});
    color(c);
    begin(Primitive::Lines);
    vertex2(a.x, a.y);
    vertex2(b.x, b.y);
    end();
}

void drawThickLine(Vec2 a, Vec2 b, float thick, Color c) {
    detail::Note n("drawThickLine", {a.x, a.y, b.x, b.y, thick, double(c.r), double(c.g), double(c.b), double(c.a)});
    Vec2 k[4];
    // Leaving before color() and begin() means a rejected segment changes no batch state.
    if (!thickLineCorners(a, b, thick, k)) return;
    color(c);
    begin(Primitive::Triangles);
    quad(k[0], k[1], k[2], k[3]);
    end();
}

bool thickLineCorners(Vec2 a, Vec2 b, float thick, Vec2 out[4]) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Guards the division by len below. Writing the thickness test as !(thick > 0) rejects NaN as
    // well as zero and negatives.
    if (len <= 0 || !(thick > 0)) return false;
    // The unit normal scaled to half the thickness. From (0,0) to (10,0) with thickness 4 it is
    // (0,2), giving corners (0,2), (10,2), (10,-2), (0,-2), in order around the outline as quad
    // needs.
    float nx = float(-dy / len * thick / 2), ny = float(dx / len * thick / 2);
    out[0] = {a.x + nx, a.y + ny};
    out[1] = {b.x + nx, b.y + ny};
    out[2] = {b.x - nx, b.y - ny};
    out[3] = {a.x - nx, a.y - ny};
    return true;
}

void fillRect(Rect r, Color c) {
    detail::Note n("fillRect", {r.x, r.y, r.width, r.height, double(c.r), double(c.g), double(c.b), double(c.a)});
    if (r.width <= 0 || r.height <= 0) return;
    color(c);
    begin(Primitive::Triangles);
    quad({r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height});
    end();
}

void fillRects(std::span<const ColoredRect> rects) {
    // Recorded as one call: eight numbers per rectangle.
    std::vector<double> args;
    // The argument list is built only while recording, which spares ordinary frames the
    // allocation.
    if (detail::recordingActive) {
        args.reserve(8 * rects.size());
        for (const ColoredRect& k : rects)
            args.insert(args.end(), {k.rect.x, k.rect.y, k.rect.width, k.rect.height, double(k.color.r),
                                     double(k.color.g), double(k.color.b), double(k.color.a)});
    }
    detail::Note n("fillRects", args);
    // The triangles are made a few hundred rectangles at a time into a
    // small buffer, which goes to the batch in one copy.
    constexpr int kStretch = 256;
    Vertex made[6 * kStretch];
    int filled = 0;
    // Starts from a copy of the current vertex so that fields not set below, such as the texture
    // coordinate, keep their current values; only position and colour are replaced.
    Vertex cur = detail::currentVertex();
    cur.z = 0;
    for (const ColoredRect& k : rects) {
        const Rect r = k.rect;
        if (!(r.width > 0 && r.height > 0)) continue;
        // fillRect's quad: triangles a-b-c and a-c-d, each front-facing.
        const Vec2 a{r.x, r.y}, d{r.x, r.y + r.height};
        // frontFacing swaps its arguments in place, so the second triangle needs its own untouched
        // copy of c. For a rectangle of positive size the first call does swap b and c, and
        // reusing c would then give the wrong corner.
        Vec2 b{r.x + r.width, r.y}, c{r.x + r.width, r.y + r.height}, c2 = c, d2 = d;
        frontFacing(a, b, c);
        frontFacing(a, c2, d2);
        cur.r = k.color.r;
        cur.g = k.color.g;
        cur.b = k.color.b;
        cur.a = k.color.a;
        for (const Vec2 p : {a, b, c, a, c2, d2}) {
            cur.x = p.x;
            cur.y = p.y;
            made[filled++] = cur;
        }
        // The buffer holds a whole number of rectangles and grows by 6 vertices at a time, so it
        // fills exactly and must be emptied before the next write. With 300 drawable rectangles,
        // 256 go out here (1536 vertices) and 44 after the loop (264).
        if (filled == 6 * kStretch) {
            detail::appendTriangles(made, filled);
            filled = 0;
        }
        // As fillRect leaves it: the colour of the last one drawn.
        Vertex& now = detail::currentVertex();
        now.r = k.color.r;
        now.g = k.color.g;
        now.b = k.color.b;
        now.a = k.color.a;
    }
    if (filled > 0) detail::appendTriangles(made, filled);
}

void strokeRect(Rect r, float thick, Color c) {
    detail::Note n("strokeRect",
                   {r.x, r.y, r.width, r.height, thick, double(c.r), double(c.g), double(c.b), double(c.a)});
    if (r.width <= 0 || r.height <= 0 || !(thick > 0)) return;
    // The bands would meet or overlap, so the outline covers the whole rectangle: a height of 10
    // with thickness 5 is simply filled. This happens before begin(), as fillRect opens its own
    // run.
    if (thick * 2 >= r.width || thick * 2 >= r.height) {
        fillRect(r, c);
        return;
    }
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    color(c);
    begin(Primitive::Triangles);
    quad({x0, y0}, {x1, y0}, {x1, y0 + thick}, {x0, y0 + thick});                          // top
    quad({x0, y1 - thick}, {x1, y1 - thick}, {x1, y1}, {x0, y1});                          // bottom
    // The side bands stop where the top and bottom ones begin, so no pixel area is covered twice;
    // a translucent colour would otherwise look denser at the corners. At height 50 and thickness
    // 5 they run from 5 to 45.
    quad({x0, y0 + thick}, {x0 + thick, y0 + thick}, {x0 + thick, y1 - thick}, {x0, y1 - thick});  // left
    quad({x1 - thick, y0 + thick}, {x1, y0 + thick}, {x1, y1 - thick}, {x1 - thick, y1 - thick});  // right
    end();
}

void fillRoundedRect(Rect r, float roundness, int segments, Color c) {
    detail::Note n("fillRoundedRect", {r.x, r.y, r.width, r.height, roundness, double(segments), double(c.r),
                                       double(c.g), double(c.b), double(c.a)});
    if (r.width <= 0 || r.height <= 0) return;
    float radius = cornerRadius(r, roundness);
    if (radius <= 0) {
        fillRect(r, c);
        return;
    }
    segments = std::max(segments, 1);
    Corners k = corners(r, radius);
    std::vector<Vec2> pts;
    // Each corner contributes both ends of its arc, hence segments + 1 points; the straight edges
    // arise between one arc's last point and the next arc's first. Four segments give 20 points
    // and 18 triangles.
    pts.reserve(4 * (segments + 1));
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s <= segments; ++s) pts.push_back(polar(k.centre[i], radius, k.start[i] + 90.0 * s / segments));
    fillConvex(pts, c);
}

void strokeRoundedRect(Rect r, float roundness, int segments, float thick, Color c) {
    detail::Note n("strokeRoundedRect", {r.x, r.y, r.width, r.height, roundness, double(segments), thick,
                                            double(c.r), double(c.g), double(c.b), double(c.a)});
    if (r.width <= 0 || r.height <= 0 || !(thick > 0)) return;
    // No hole would remain, so the shape is filled with the same roundness and segments, keeping
    // the outer edge unchanged.
    if (thick * 2 >= std::min(r.width, r.height)) {
        fillRoundedRect(r, roundness, segments, c);
        return;
    }
    float radius = cornerRadius(r, roundness);
    // With radius 0 each corner is one point repeated, so a single segment is enough.
    segments = radius > 0 ? std::max(segments, 1) : 1;
    Corners k = corners(r, radius);
    const Vec2 innerCorner[4] = {{r.x + thick, r.y + thick},
                                 {r.x + r.width - thick, r.y + thick},
                                 {r.x + r.width - thick, r.y + r.height - thick},
                                 {r.x + thick, r.y + r.height - thick}};
    std::vector<Vec2> outer, inner;
    for (int i = 0; i < 4; ++i)
        for (int s = 0; s <= segments; ++s) {
            double a = k.start[i] + 90.0 * s / segments;
            outer.push_back(polar(k.centre[i], radius, a));
            // The inner arc shares the outer arc's centre while the radius exceeds the thickness:
            // radius 10 and thickness 4 leave 6. Otherwise the inner edge has a square corner,
            // repeated for each step so that outer and inner keep equal lengths and can be paired
            // by index.
            inner.push_back(radius > thick ? polar(k.centre[i], radius - thick, a) : innerCorner[i]);
        }
    color(c);
    begin(Primitive::Triangles);
    std::size_t m = outer.size();
    for (std::size_t i = 0; i < m; ++i) {
        // Wraps round to join the last pair of points to the first and close the band.
        std::size_t j = (i + 1) % m;
        // Skips steps where neither edge moves. A square-cornered outline has 8 pairs, of which 4
        // steps are skipped and 4 mitred sides remain.
        if (outer[i] == outer[j] && inner[i] == inner[j]) continue;
        quad(outer[i], outer[j], inner[j], inner[i]);
    }
    end();
}

void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
    detail::Note n("fillTriangle",
                   {a.x, a.y, b.x, b.y, c.x, c.y, double(col.r), double(col.g), double(col.b), double(col.a)});
    color(col);
    begin(Primitive::Triangles);
    tri(a, b, c);
    end();
}

void fillDisc(Vec2 centre, float radius, Color c, int segments) {
    detail::Note n("fillDisc",
                   {centre.x, centre.y, radius, double(c.r), double(c.g), double(c.b), double(c.a), double(segments)});
    const std::vector<Vec2> rim = discRim(centre, radius, segments);
    if (rim.empty()) return;
    color(c);
    begin(Primitive::Triangles);
    // A fan around the centre; the modulo closes it from the last rim point back to the first.
    for (std::size_t i = 0; i < rim.size(); ++i) tri(centre, rim[i], rim[(i + 1) % rim.size()]);
    end();
}

std::vector<Vec2> discRim(Vec2 centre, float radius, int segments) {
    std::vector<Vec2> rim;
    if (!(radius > 0)) return rim;
    // Zero or a negative count means automatic. An explicit 1 or 2 is raised to 3 below, the
    // fewest points that enclose an area.
    if (segments <= 0) segments = std::max(autoSegments(radius, 360), 12);
    segments = std::max(segments, 3);
    rim.reserve(std::size_t(segments));
    // Starts at +x and does not repeat the first point at the end: 12 segments stop at 330
    // degrees.
    for (int i = 0; i < segments; ++i) rim.push_back(polar(centre, radius, 360.0 * i / segments));
    return rim;
}

void fillRing(Vec2 centre, float innerRadius, float outerRadius, float startDeg, float endDeg, int segments,
              Color c) {
    detail::Note n("fillRing", {centre.x, centre.y, innerRadius, outerRadius, startDeg, endDeg, double(segments),
                                double(c.r), double(c.g), double(c.b), double(c.a)});
    // Puts the radii in order before the negative inner one is clamped, so callers may pass them
    // either way round.
    if (innerRadius > outerRadius) std::swap(innerRadius, outerRadius);
    innerRadius = std::max(innerRadius, 0.0f);
    if (!(outerRadius > 0) || startDeg == endDeg) return;
    if (segments <= 0) segments = autoSegments(outerRadius, double(endDeg) - startDeg);
    color(c);
    begin(Primitive::Triangles);
    for (int i = 0; i < segments; ++i) {
        // Each angle is computed from the start rather than accumulated, and one slice's a1 uses
        // the same formula as the next one's a0, so neighbours share identical edge points. A
        // sweep from 90 to 0 just steps backwards, and tri corrects the winding.
        double a0 = startDeg + (double(endDeg) - startDeg) * i / segments;
        double a1 = startDeg + (double(endDeg) - startDeg) * (i + 1) / segments;
        Vec2 o0 = polar(centre, outerRadius, a0), o1 = polar(centre, outerRadius, a1);
        // Without a hole the inner edge shrinks to the centre, so one triangle per slice is
        // enough.
        if (innerRadius <= 0) {
            tri(centre, o0, o1);
        } else {
            quad(o0, o1, polar(centre, innerRadius, a1), polar(centre, innerRadius, a0));
        }
    }
    end();
}

void fillEllipse(Vec2 centre, float radiusX, float radiusY, Color c) {
    detail::Note n("fillEllipse", {centre.x, centre.y, radiusX, radiusY, double(c.r), double(c.g), double(c.b), double(c.a)});
    const std::vector<Vec2> rim = ellipseRim(centre, radiusX, radiusY);
    if (rim.empty()) return;
    color(c);
    begin(Primitive::Triangles);
    for (std::size_t i = 0; i < rim.size(); ++i) tri(centre, rim[i], rim[(i + 1) % rim.size()]);
    end();
}

std::vector<Vec2> ellipseRim(Vec2 centre, float radiusX, float radiusY) {
    std::vector<Vec2> rim;
    if (!(radiusX > 0) || !(radiusY > 0)) return rim;
    // The larger radius sets the count so the longer axis stays smooth: radii 40 and 10 give
    // ceil(62.8) = 63 points.
    const int segments = std::max(autoSegments(std::max(radiusX, radiusY), 360), 12);
    rim.reserve(std::size_t(segments));
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * std::numbers::pi * i / segments;
        rim.push_back({float(centre.x + radiusX * std::cos(a)), float(centre.y + radiusY * std::sin(a))});
    }
    return rim;
}

void drawTexture(const Texture& tex, Rect src, Rect dst, Vec2 origin, float rotationDeg, Color tint) {
    detail::Note n("drawTexture", {double(tex.id), src.x, src.y, src.width, src.height, dst.x, dst.y, dst.width,
                                   dst.height, origin.x, origin.y, rotationDeg, double(tint.r), double(tint.g),
                                   double(tint.b), double(tint.a)});
    // Only a zero destination size is refused; a negative one passes and mirrors the picture.
    if (tex.id == 0 || tex.width <= 0 || tex.height <= 0 || dst.width == 0 || dst.height == 0) return;
    // The source starts at src.x whatever the sign of its width; the sign only swaps the two ends.
    // In a 64-texel-wide texture, x 16 and width -32 give 0.25 and 0.75, then swapped.
    float u0 = src.x / tex.width, u1 = (src.x + std::fabs(src.width)) / tex.width;
    float v0 = src.y / tex.height, v1 = (src.y + std::fabs(src.height)) / tex.height;
    if (src.width < 0) std::swap(u0, u1);
    if (src.height < 0) std::swap(v0, v1);
    double a = rotationDeg * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
    // Moves the origin to zero, rotates, then shifts to (dst.x, dst.y). With origin (10,5), dst at
    // (100,50) and 90 degrees, the top-left corner lands at (105,40).
    auto place = [&](float lx, float ly) {
        double x = lx - origin.x, y = ly - origin.y;
        return Vec2{float(dst.x + x * cs - y * sn), float(dst.y + x * sn + y * cs)};
    };
    Vec2 tl = place(0, 0), tr = place(dst.width, 0), br = place(dst.width, dst.height), bl = place(0, dst.height);
    struct Corner {
        Vec2 p;
        float u, v;
    };
    // Listed counter-clockwise on screen, which is front-facing when both destination sizes have
    // the same sign.
    Corner c[4] = {{tl, u0, v0}, {bl, u0, v1}, {br, u1, v1}, {tr, u1, v0}};
    // Keep the winding front-facing also for a mirrored destination.
    double cross = (double(c[1].p.x) - c[0].p.x) * (double(c[2].p.y) - c[0].p.y) -
                   (double(c[1].p.y) - c[0].p.y) * (double(c[2].p.x) - c[0].p.x);
    // Swapping the two corners next to c[0] reverses the winding and keeps the quad's outline;
    // every corner carries its own texture coordinate, so the picture does not change. It happens
    // when exactly one destination size is negative.
    if (cross > 0) std::swap(c[1], c[3]);
    setTexture(tex);
    color(tint);
    begin(Primitive::Quads);
    for (const Corner& k : c) {
        texCoord(k.u, k.v);
        vertex2(k.p.x, k.p.y);
    }
    end();
    // Texture coordinate and texture persist between calls, so both are reset here to keep later
    // plain shapes from inheriting them.
    texCoord(0, 0);
    clearTexture();
}

}  // namespace gfx
