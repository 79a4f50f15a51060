/*
 * Turns the objects of a sheet into pixel-space lines and filled triangles. drawSheetObject is the
 * way in: annotations draw their stored segments, fills and texts, meshes their feature edges, and
 * the remaining objects run as curves through sampling, dashing and drawing of the runs. Sampled
 * and dashed points stay in sheet coordinates and pass through sheetToScreen at the last moment,
 * so panning reuses them. A render record keeps both stages: sheetLevel guards sheetPoints,
 * sheetKey guards sheetLines and sheetRuns. Neither guard reflects the object's own geometry, so a
 * record must be reset or replaced once the object changes.
 */
#include "view/sheet_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "model/annotation.h"
#include "model/number_format.h"
#include "model/object.h"
#include "sheets/template_objects.h"
#include "ui/ui_fonts.h"
#include "view/render_cache.h"
#include "view/view_camera.h"

namespace {

// Widths up to this many pixels are drawn with the thin primitives.
constexpr float kThinWidth = 1.4f;
// A length of the pattern is used up when this much or less of it remains.
constexpr double kDashEps = 1e-12;

// The z difference counts too, although the dashes are written as x and y, so a sloping segment
// uses up the pattern by its true length.
double length3(Vec3 a, Vec3 b) {
    double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void pushPoint(std::vector<float>& out, double x, double y) {
    out.push_back(float(x));
    out.push_back(float(y));
}

// One run of every point, back to the first for a closed polyline.
int continuousRun(const std::vector<Vec3>& p, bool closed, std::vector<float>& points, std::vector<int32_t>& runs) {
    // The runs come out as [0, count], the same layout the dashed path produces, so
    // drawPolylineRuns needs no special case. Two points marked closed are not closed here, since
    // the way back would retrace the same segment.
    runs.push_back(0);
    for (const Vec3& q : p) pushPoint(points, q.x, q.y);
    if (closed && p.size() >= 3) pushPoint(points, p[0].x, p[0].y);
    int count = int(points.size() / 2);
    runs.push_back(count);
    return count;
}

}  // namespace

// Even entries are dashes and odd ones gaps. A pattern that is not empty must have an even number
// of entries, because dashPolyline tells a dash by the parity of the index and wraps from the last
// entry to the first.
std::vector<double> dashPattern(int32_t lineType) {
    switch (lineType) {
        case 0: return {};
        case 1: return {8, 5};
        case 2: return {14, 4, 1.5, 4};
        default: return {1.2, 4};
    }
}

// Screen y grows downwards, hence the subtraction for y. With scale 2, target (10, 10) and an 800
// × 600 pane at (0, 0), the point (15, 20) lands at x = 5 · 2 + 400 = 410 and y = 300 − 10 · 2 =
// 280.
gfx::Vec2 sheetToScreen(const View& view, double x, double y) {
    double sx = (x - view.target.x) * view.scale + double(view.pane.x) + double(view.pane.width) / 2;
    double sy = double(view.pane.y) + double(view.pane.height) / 2 - (y - view.target.y) * view.scale;
    return {float(sx), float(sy)};
}

float annotationWidth(const View& view, double d) { return float(std::max(0.13 * d * view.scale, 1.0)); }

// A weight of 0 still gives a line one pixel wide, so hiding line weights does not hide the lines.
float objectWidth(const View& view, double d, double weight) {
    return float(std::max(view.scale * d * weight, 1.0));
}

// The floor of 0.18 keeps the pattern from collapsing at weight 0: with d = 1, line type 1 then
// has dashes of 8 · 0.18 = 1.44 and gaps of 0.9.
double dashScaleFor(double d, double weight) { return d * std::max(weight, 0.18); }

// Walks the segments with two pieces of state, the pattern entry and what remains of it, and
// neither is reset at a corner. A straight line of length 20 with type 1 at scale 1 gives a dash
// 0–8, a gap 8–13 and a cut-off dash 13–20: four points and runs = [0, 2, 4].
int dashPolyline(const std::vector<Vec3>& p, bool closed, int32_t lineType, double dashScale,
                 std::vector<float>& points, std::vector<int32_t>& runs) {
    // Both vectors may be the ones kept in a render record, so the old dashes have to go first;
    // clearing keeps their capacity.
    points.clear();
    runs.clear();
    std::size_t n = p.size();
    if (n < 2) {
        runs.push_back(0);
        return 0;
    }
    std::vector<double> pattern = dashPattern(lineType);
    // Written as a negation so that a dash scale that is not a number also ends up continuous.
    if (pattern.empty() || !(dashScale > 0)) return continuousRun(p, closed, points, runs);

    // The segments to walk: a closed polyline also returns to its start.
    std::size_t segCount = closed ? n : n - 1;
    // The modulo leads the last segment of a closed polyline back to point 0; for an open one, i +
    // 1 stays below n.
    auto segEnd = [&](std::size_t i) { return p[(i + 1) % n]; };
    double total = 0, period = 0;
    for (std::size_t i = 0; i < segCount; ++i) total += length3(p[i], segEnd(i));
    for (double len : pattern) period += len * dashScale;
    // Bounded work: a pattern far too fine for the line's length is drawn
    // continuous instead of as millions of invisible dashes.
    double pieces = total / period * double(pattern.size());
    // The finiteness tests are needed beside the limit, because a comparison with NaN is false and
    // would let the walk start. For scale: a length of 10000 with type 3 at scale 0.18 has a
    // period of 0.936 and makes about 21400 pieces, still dashed.
    if (!std::isfinite(total) || !std::isfinite(pieces) || pieces > kMaxDashPieces)
        return continuousRun(p, closed, points, runs);

    std::size_t entry = 0;
    double remain = pattern[0] * dashScale;
    bool dashOpen = false;  // the current dash has pushed its run start
    for (std::size_t i = 0; i < segCount; ++i) {
        Vec3 a = p[i], b = segEnd(i);
        double len = length3(a, b);
        // A segment without length would divide by zero in pos / len below. The pattern state
        // passes over it unchanged.
        if (!(len > 0)) continue;
        double pos = 0;
        // A rest shorter than the tolerance counts as walked, so rounding leaves no sliver to turn
        // into an extra dash.
        while (pos < len - kDashEps) {
            bool inDash = entry % 2 == 0;
            // A dash carried over a corner is still open here and gets no new start: its last
            // point is already the corner, and the bend stays inside one run.
            if (inDash && !dashOpen) {
                runs.push_back(int32_t(points.size() / 2));
                double t = pos / len;
                pushPoint(points, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                dashOpen = true;
            }
            // Stops at whichever comes first, the end of the pattern entry or the end of the
            // segment, so each pass finishes at least one of them.
            double step = std::min(remain, len - pos);
            pos += step;
            remain -= step;
            if (inDash) {
                // The accumulated pos may exceed len by a rounding error; the clamp keeps the dash
                // end on the segment.
                double t = std::min(pos / len, 1.0);
                pushPoint(points, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
            }
            // Closing the dash here makes the next dash entry push its own run start, whether on
            // this segment or a later one.
            if (remain <= kDashEps) {
                entry = (entry + 1) % pattern.size();
                remain = pattern[entry] * dashScale;
                dashOpen = false;
            }
        }
    }
    int count = int(points.size() / 2);
    // The closing index lets run r be read as runs[r] up to, but not including, runs[r + 1].
    runs.push_back(count);
    return count;
}

void drawPolylineRuns(const View& view, const std::vector<float>& points, const std::vector<int32_t>& runs,
                      float width, gfx::Color color) {
    int total = int(points.size() / 2);
    std::vector<gfx::Vec2> screen;
    // The last entry is an end, not a start, so runs = [0] draws nothing.
    for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
        // Clamped to the points that exist, so indices that do not match the point list cannot
        // read outside it.
        int start = std::max(runs[r], 0), end = std::min(runs[r + 1], total);
        if (end - start < 2) continue;
        screen.clear();
        for (int i = start; i < end; ++i) screen.push_back(sheetToScreen(view, points[2 * i], points[2 * i + 1]));
        if (width <= kThinWidth) {
            gfx::color(color);
            gfx::begin(gfx::Primitive::Lines);
            // hairlineVertices adds bare vertices, so its calls must stay between begin and end.
            for (std::size_t i = 0; i + 1 < screen.size(); ++i) hairlineVertices(screen[i], screen[i + 1]);
            gfx::end();
        } else {
            drawThickPolyline(screen.data(), int(screen.size()), width, color);
        }
    }
}

void hairlineVertices(gfx::Vec2 a, gfx::Vec2 b) {
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    alignSegmentToPixelCentres(ax, ay, bx, by);
    gfx::vertex2(float(ax), float(ay));
    gfx::vertex2(float(bx), float(by));
}

// The triangle count follows the size: radius 10 gives 20 triangles, radius 1 is raised from 2 to
// 8, and from radius 16 on it stays at 32.
void drawDisc(gfx::Vec2 centre, float radius, gfx::Color color) {
    int segments = std::clamp(int(2 * radius), 8, 32);
    auto at = [&](int i) {
        double a = 2 * std::numbers::pi * i / segments;
        return gfx::Vec2{float(centre.x + radius * std::cos(a)), float(centre.y + radius * std::sin(a))};
    };
    for (int i = 0; i < segments; ++i) gfx::fillTriangle(centre, at(i), at(i + 1), color);
}

// Draws a separate quad for each segment and fills the notch between neighbours. The disc at the
// first drawn segment doubles as the start cap, since drawnAny is still false there.
void drawThickPolyline(const gfx::Vec2* pts, int count, float width, gfx::Color color) {
    if (!pts || count < 2) return;
    float h = width / 2;
    bool drawnAny = false;
    gfx::Vec2 prevN{0, 0};
    for (int i = 0; i + 1 < count; ++i) {
        gfx::Vec2 p = pts[i], e = pts[i + 1];
        float dx = e.x - p.x, dy = e.y - p.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Skipped before prevN is touched, so the next join is judged against the last segment
        // really drawn. The negated test also drops lengths that are not numbers.
        if (!(len >= 1e-4f)) continue;
        // The normal has length h, not 1, so it serves directly as the offset to the edge, and the
        // dot product must be divided by h² to give a cosine.
        gfx::Vec2 n{-dy / len * h, dx / len * h};
        float cosTurn = drawnAny ? (n.x * prevN.x + n.y * prevN.y) / (h * h) : -1;
        // 0.94 is the cosine of about 20 degrees. Sharper turns get a disc, since a flat wedge
        // would visibly cut the round corner.
        if (!drawnAny || cosTurn < 0.94f) {
            drawDisc(p, h, color);
        } else {
            // One wedge on each side spares finding out which way the line turns: one closes the
            // outer gap, the other falls within the overlapping quads.
            gfx::fillTriangle(p, {p.x + prevN.x, p.y + prevN.y}, {p.x + n.x, p.y + n.y}, color);
            gfx::fillTriangle(p, {p.x - prevN.x, p.y - prevN.y}, {p.x - n.x, p.y - n.y}, color);
        }
        gfx::fillTriangle({p.x + n.x, p.y + n.y}, {p.x - n.x, p.y - n.y}, {e.x - n.x, e.y - n.y}, color);
        gfx::fillTriangle({p.x + n.x, p.y + n.y}, {e.x - n.x, e.y - n.y}, {e.x + n.x, e.y + n.y}, color);
        prevN = n;
        drawnAny = true;
    }
    if (drawnAny) drawDisc(pts[count - 1], h, color);
}

void drawSheetLine(const View& view, Vec3 a, Vec3 b, float width, gfx::Color color) {
    gfx::Vec2 sa = sheetToScreen(view, a.x, a.y), sb = sheetToScreen(view, b.x, b.y);
    if (width <= kThinWidth) {
        // The equality test is on screen points, so two distinct sheet points that fall on the
        // same float pixel position draw nothing either.
        if (!(width > 0) || (sa.x == sb.x && sa.y == sb.y)) return;
        gfx::drawThickLine(sa, sb, width, color);
        return;
    }
    gfx::Vec2 pts[2] = {sa, sb};
    drawThickPolyline(pts, 2, width, color);
}

void drawSheetText(const View& view, std::string_view text, double x, double y, double angle, double height,
                   gfx::Color color, bool bold, double widthFactor) {
    float g = float(height * view.scale);
    gfx::Vec2 at = sheetToScreen(view, x, y);
    if (!(g >= 3)) {
        // Too small to read: a faint line where the text runs.
        double len = 0.55 * double(g) * double(text.size()) * widthFactor;
        // The sine is subtracted because screen y points down while the angle runs anticlockwise;
        // the text call below negates its angle for the same reason.
        gfx::Vec2 end{float(at.x + len * std::cos(angle)), float(at.y - len * std::sin(angle))};
        gfx::Color faint = color;
        faint.a = 120;
        if (len != 0 && std::isfinite(len)) gfx::drawThickLine(at, end, 1, faint);
        return;
    }
    gfx::drawText(bold ? uiFontLargeBold() : uiFontLarge(), text, at, {0, 0.8f * g},
                  float(-angle * 180 / std::numbers::pi), g, 0, color, float(widthFactor));
}

namespace {

// Separate segments (0–1, 2–3, …) as annotation lines.
void drawSegments(const View& view, const std::vector<Vec3>& segs, float width, gfx::Color color) {
    // The points are taken in pairs, and an unpaired last one is ignored.
    for (std::size_t i = 0; i + 1 < segs.size(); i += 2) drawSheetLine(view, segs[i], segs[i + 1], width, color);
}

void drawHatch(const View& view, const Object& obj, gfx::Color color, float w0) {
    if (obj.extras->hatchPattern == 0) {
        double q = obj.p1;
        gfx::Color fill = color;
        // A p1 of 0 or less means alpha 63, not an invisible fill; between 0 and 1 it is the
        // opacity itself, so 0.5 gives int(127.5) = 127.
        fill.a = q <= 0 ? 63 : q >= 1 ? 255 : std::uint8_t(int(q * 255));
        const auto& verts = obj.mesh->vertices;
        const auto& tris = obj.mesh->triangles;
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            std::size_t i0 = std::size_t(tris[t]), i1 = std::size_t(tris[t + 1]), i2 = std::size_t(tris[t + 2]);
            // Negative indices became huge in the unsigned cast, so this one comparison rejects
            // them together with those past the end.
            if (i0 >= verts.size() || i1 >= verts.size() || i2 >= verts.size()) continue;
            gfx::fillTriangle(sheetToScreen(view, verts[i0].x, verts[i0].y), sheetToScreen(view, verts[i1].x, verts[i1].y),
                              sheetToScreen(view, verts[i2].x, verts[i2].y), fill);
        }
    }
    drawSegments(view, obj.extras->segments, w0, color);
}

// The curve's points for the sheet: sampled at a quarter of a pixel (cached
// per power of two in the record), or the object's own points.
const std::vector<Vec3>& sheetCurvePoints(const View& view, const Object& obj, RenderRecord* record,
                                          std::vector<Vec3>& scratch, bool& resampled) {
    resampled = false;
    if (obj.prim == PrimNone || obj.annot != AnnotNone) return obj.points;
    if (record) {
        // Rounding down picks a power of two at or below a quarter pixel, so the cached curve is
        // never coarser than asked. Scale 3 asks for 0.083 and gets level −4, that is 0.0625; any
        // scale above 2 and up to 4 shares that level and needs no new sampling.
        int32_t level = int32_t(std::floor(std::log2(std::max(1e-12, 0.25 / view.scale))));
        if (record->sheetLevel != level) {
            // Stored before the sampling is tried, so a curve that cannot be sampled is not tried
            // again in each frame; its empty sheetPoints then select the object's own points.
            record->sheetLevel = level;
            if (!obj.sampleCurve(std::ldexp(1.0, level), record->sheetPoints)) record->sheetPoints.clear();
            resampled = true;
        }
        return record->sheetPoints.empty() ? obj.points.read(scratch) : record->sheetPoints;
    }
    // The result may refer to scratch, so the caller's vector must outlive the returned reference.
    if (obj.sampleCurve(0.25 / view.scale, scratch)) return scratch;
    return obj.points.read(scratch);
}

}  // namespace

void drawSheetObject(const View& view, const Object& obj, double weight, int32_t lineType, gfx::Color color, double d,
                     RenderRecord* record) {
    float w0 = annotationWidth(view, d);
    float w = objectWidth(view, d, weight);
    double dashScale = dashScaleFor(d, weight);
    switch (obj.annot) {
        case AnnotHatch: drawHatch(view, obj, color, w0); return;
        case AnnotDimension:
            drawSegments(view, obj.extras->segments, w0, color);
            // Text heights are in paper millimetres, and d brings them to drawing units. The text
            // goes out as a single line here, while leaders and texts are split.
            drawSheetText(view, *obj.text, obj.textAnchor().x, obj.textAnchor().y, obj.textAngle(), obj.textHeight * d, color);
            return;
        case AnnotLeader: {
            drawSegments(view, obj.extras->segments, w0, color);
            for (const std::vector<Vec3>& loop : obj.extras->hatchLoops) {
                if (loop.size() < 3) continue;
                gfx::Vec2 p0 = sheetToScreen(view, loop[0].x, loop[0].y);
                // A triangle fan from the first point, which fills a loop properly when it is
                // convex, as a triangular arrowhead is.
                for (std::size_t i = 2; i < loop.size(); ++i)
                    gfx::fillTriangle(p0, sheetToScreen(view, loop[i - 1].x, loop[i - 1].y),
                                      sheetToScreen(view, loop[i].x, loop[i].y), color);
            }
            std::vector<std::string> lines = splitLines(obj.text);
            double h = obj.textHeight * d;
            for (std::size_t i = 0; i < lines.size(); ++i)
                drawSheetText(view, lines[i], obj.textAnchor().x, obj.textAnchor().y - double(i) * 1.6 * h, 0, h, color);
            return;
        }
        case AnnotText: {
            std::vector<std::string> lines = splitLines(obj.text);
            double h = obj.textHeight * d, th = obj.textAngle();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // The lines step 1.6 text heights at right angles to the writing direction:
                // straight down at angle 0, towards +x at a quarter turn.
                double step = double(i) * 1.6 * h;
                drawSheetText(view, lines[i], obj.textAnchor().x + step * std::sin(th),
                              obj.textAnchor().y - step * std::cos(th), th, h, color, isBoldTemplateText(obj),
                              textWidthFactor(obj));
            }
            return;
        }
        default: break;
    }
    // Feature edges are index pairs into the vertices and are drawn solid; the line type is not
    // consulted for a mesh.
    if (obj.isMesh) {
        const auto& verts = obj.mesh->vertices;
        const auto& edges = obj.extras->featureEdges;
        for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
            std::size_t a = std::size_t(edges[i]), b = std::size_t(edges[i + 1]);
            if (a < verts.size() && b < verts.size()) drawSheetLine(view, verts[a], verts[b], w, color);
        }
        return;
    }
    std::vector<Vec3> scratch;
    bool resampled = false;
    const std::vector<Vec3>& pts = sheetCurvePoints(view, obj, record, scratch, resampled);
    if (record) {
        // Type 2 at dash scale 0.25 gives 2000.25. Width and colour are left out because they take
        // effect at drawing time and leave the dashes valid.
        double key = double(lineType) * 1000 + dashScale;
        // New sample points need new dashes even under an unchanged key, hence the test of
        // resampled.
        if (resampled || key != record->sheetKey) {
            dashPolyline(pts, obj.closed, lineType, dashScale, record->sheetLines, record->sheetRuns);
            record->sheetKey = key;
        }
        drawPolylineRuns(view, record->sheetLines, record->sheetRuns, w, color);
        return;
    }
    std::vector<float> lines;
    std::vector<int32_t> runs;
    dashPolyline(pts, obj.closed, kLineContinuous, dashScale, lines, runs);
    drawPolylineRuns(view, lines, runs, w, color);
}
