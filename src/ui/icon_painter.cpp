/*
 * Turns pen operations given on a 24-unit grid into strokes, discs, triangles and ellipses in a
 * target box. Points are mapped and, when snapUnit is above 0, snapped by place; arc skips the
 * snapping. The result is then either appended to the recorder or sent to the graphics layer, so
 * both outputs share one geometry. paintIcon fills in one painter and offers it to the catalogue
 * functions in turn until one takes the id, and iconPrimitives runs the same path with a recorder.
 */
#include "ui/icon_painter.h"

#include <cmath>
#include <numbers>

#include "gfx/shapes.h"
#include "ui/icon_catalogue.h"

namespace {

struct Pt {
    float x, y;
};

bool snapping(const IconPainter& p) { return p.snapUnit > 0; }

// Grid units to target pixels.
Pt mapPoint(const IconPainter& p, float gx, float gy) {
    return {p.boxX + gx / 24.0f * p.boxW, p.boxY + gy / 24.0f * p.boxH};
}

// Puts one coordinate on the centre of an output pixel when the stroke covers
// an odd number of output pixels, on a pixel edge when it covers an even
// number, so reduced strokes come out sharp instead of smeared over two
// pixels.
float snapCoord(const IconPainter& p, float v, float origin) {
    // Works in output pixels counted from the box origin, which therefore acts as a pixel edge.
    // With s = 4 and width 5, k = 1 is odd, so v = 13 at origin 0 gives u = 3.25, then 3.5, and
    // lands on 14. With width 6, lround(1.5) = 2 is even and 13 lands on 12.
    float s = p.snapUnit;
    long k = std::lround(p.strokeWidth / s);
    double u = (double(v) - origin) / s;
    u = (k % 2 != 0) ? std::floor(u) + 0.5 : std::round(u);
    return float(origin + u * s);
}

// Mapped and, when snapping is on, snapped.
Pt place(const IconPainter& p, float gx, float gy) {
    Pt t = mapPoint(p, gx, gy);
    if (snapping(p)) {
        t.x = snapCoord(p, t.x, p.boxX);
        t.y = snapCoord(p, t.y, p.boxY);
    }
    return t;
}

gfx::Color withAlpha(gfx::Color c, std::uint8_t a) {
    c.a = a;
    return c;
}

// A stroke between two target points, recorded or drawn.
void emitLine(const IconPainter& p, Pt a, Pt b) {
    if (p.recorder) {
        mapa::IconPrim r;
        r.kind = 'L';
        r.x0 = a.x;
        r.y0 = a.y;
        r.x1 = b.x;
        r.y1 = b.y;
        r.width = p.strokeWidth;
        r.alpha = p.color.a;
        p.recorder->push_back(r);
        return;
    }
    gfx::drawThickLine({a.x, a.y}, {b.x, b.y}, p.strokeWidth, p.color);
}

void emitDisc(const IconPainter& p, Pt c, float radius) {
    if (p.recorder) {
        mapa::IconPrim r;
        r.kind = 'D';
        r.x0 = c.x;
        r.y0 = c.y;
        r.radius = radius;
        r.alpha = p.color.a;
        p.recorder->push_back(r);
        return;
    }
    gfx::fillDisc({c.x, c.y}, radius, p.color);
}

void emitTriangle(const IconPainter& p, Pt a, Pt b, Pt c, std::uint8_t alpha) {
    if (p.recorder) {
        mapa::IconPrim r;
        r.kind = 'T';
        r.x0 = a.x;
        r.y0 = a.y;
        r.x1 = b.x;
        r.y1 = b.y;
        r.x2 = c.x;
        r.y2 = c.y;
        r.alpha = alpha;
        p.recorder->push_back(r);
        return;
    }
    gfx::fillTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y}, withAlpha(p.color, alpha));
}

gfx::Vec2 onCircle(float cx, float cy, float r, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(cx + r * std::cos(a)), float(cy + r * std::sin(a))};
}

}  // namespace

void IconPainter::line(float x0, float y0, float x1, float y1) const {
    Pt a = place(*this, x0, y0), b = place(*this, x1, y1);
    if (snapping(*this)) {
        // Square-cut ends of a snapped axis-parallel stroke would stop at the
        // snapped point and leave corners notched; carry them on by half the
        // width so they meet the neighbouring strokes.
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        double len = std::sqrt(dx * dx + dy * dy);
        // The length test keeps a stroke that snapping has collapsed to a point from being divided
        // by zero. A horizontal stroke from 8 to 16 with width 4 becomes 6 to 18; slanted strokes
        // keep their ends.
        if ((std::fabs(dx) < 0.001 || std::fabs(dy) < 0.001) && len > 0.001) {
            double ex = dx / len * strokeWidth / 2, ey = dy / len * strokeWidth / 2;
            a = {float(a.x - ex), float(a.y - ey)};
            b = {float(b.x + ex), float(b.y + ey)};
        }
    }
    emitLine(*this, a, b);
}

void IconPainter::arrow(float x0, float y0, float x1, float y1, float h) const {
    line(x0, y0, x1, y1);
    double dx = double(x1) - x0, dy = double(y1) - y0, len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.001) return;
    double ux = dx / len, uy = dy / len;
    // Both head strokes end h behind the tip and 0.7 h to one side: for a shaft from (0, 0) to
    // (10, 0) and h = 3 they end at (7, 2.1) and (7, -2.1).
    line(x1, y1, float(x1 - h * ux - 0.7 * h * uy), float(y1 - h * uy + 0.7 * h * ux));
    line(x1, y1, float(x1 - h * ux + 0.7 * h * uy), float(y1 - h * uy - 0.7 * h * ux));
}

void IconPainter::polyline(std::initializer_list<gfx::Vec2> pts, bool closed) const {
    polyline(std::span<const gfx::Vec2>(pts.begin(), pts.size()), closed);
}

void IconPainter::polyline(std::span<const gfx::Vec2> pts, bool closed) const {
    if (pts.empty()) return;
    std::size_t n = pts.size();
    // A single point gives no line but still gets its disc below, so it shows as a dot.
    for (std::size_t i = 0; i + 1 < n; ++i) line(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    if (closed && n >= 3) line(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
    // The discs go through place like the line ends, so they stay centred on the snapped joins and
    // fill the wedge that square-cut strokes leave at a corner.
    for (const gfx::Vec2& q : pts) emitDisc(*this, place(*this, q.x, q.y), strokeWidth / 2);
}

void IconPainter::dashedLine(float x0, float y0, float x1, float y1, int n) const {
    if (n < 1) return;
    float dx = x1 - x0, dy = y1 - y0;
    for (int i = 0; i < n; ++i) {
        // With n = 2 on a segment of length 10 the dashes cover 0 to 2.75 and 5 to 7.75, so the
        // end point stays bare. With snapping on, line lengthens axis-parallel dashes at both
        // ends, which narrows the gaps.
        float t0 = float(i) / n, t1 = (i + 0.55f) / n;
        line(x0 + dx * t0, y0 + dy * t0, x0 + dx * t1, y0 + dy * t1);
    }
}

void IconPainter::arc(float cx, float cy, float rx, float ry, float a0, float a1, int n) const {
    if (n < 1) return;
    // Angles are computed from i instead of being summed, so rounding does not build up. Using
    // mapPoint and emitLine directly matters: place would pull the points off the curve, and line
    // would lengthen its axis-parallel pieces.
    auto at = [&](int i) {
        double a = (a0 + double(a1 - a0) * i / n) * std::numbers::pi / 180;
        return mapPoint(*this, float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a)));
    };
    Pt prev = at(0);
    for (int i = 1; i <= n; ++i) {
        Pt cur = at(i);
        emitLine(*this, prev, cur);
        prev = cur;
    }
}

void IconPainter::circle(float cx, float cy, float r) const { arc(cx, cy, r, r, 0, 360, 24); }

void IconPainter::disc(float cx, float cy, float r) const { emitDisc(*this, place(*this, cx, cy), r * boxW / 24); }

void IconPainter::fillEllipse(float cx, float cy, float rx, float ry, std::uint8_t alpha) const {
    Pt c = place(*this, cx, cy);
    float sx = rx * boxW / 24, sy = ry * boxH / 24;
    // The record keeps the untruncated centre; fillIconPrimitives truncates it while filling, just
    // as the direct call below does.
    if (recorder) {
        mapa::IconPrim r;
        r.kind = 'E';
        r.x0 = c.x;
        r.y0 = c.y;
        r.x1 = sx;
        r.y1 = sy;
        r.alpha = alpha;
        recorder->push_back(r);
        return;
    }
    gfx::fillEllipse({std::trunc(c.x), std::trunc(c.y)}, sx, sy, withAlpha(color, alpha));
}

void IconPainter::fillPolygon(std::initializer_list<gfx::Vec2> pts, std::uint8_t alpha) const {
    fillPolygon(std::span<const gfx::Vec2>(pts.begin(), pts.size()), alpha);
}

void IconPainter::fillPolygon(std::span<const gfx::Vec2> pts, std::uint8_t alpha) const {
    if (pts.size() < 3) return;
    // Four points give the triangles (0, 1, 2) and (0, 2, 3). The vertices snap as those of
    // polyline do for the same pen, so a fill keeps to its outline.
    Pt first = place(*this, pts[0].x, pts[0].y), prev = place(*this, pts[1].x, pts[1].y);
    for (std::size_t i = 2; i < pts.size(); ++i) {
        Pt cur = place(*this, pts[i].x, pts[i].y);
        emitTriangle(*this, first, prev, cur, alpha);
        prev = cur;
    }
}

void IconPainter::vennRegion(int region, std::uint8_t alpha) const {
    constexpr int kSteps = 14;
    constexpr float kLeft = 9, kRight = 15, kY = 12, kR = 6;
    auto tri = [&](gfx::Vec2 a, gfx::Vec2 b, gfx::Vec2 c) {
        emitTriangle(*this, place(*this, a.x, a.y), place(*this, b.x, b.y), place(*this, c.x, c.y), alpha);
    };
    auto step = [](double from, double to, int i) { return from + (to - from) * i / kSteps; };
    if (region == 0) {
        // The circles cross at x = 12, y = 12 ± 5.2, so 60 degrees on the left circle and 120 on
        // the right one are the same lower tip. The lens is fanned from its middle to both arcs,
        // 14 triangles to each.
        const gfx::Vec2 centre{12, 12};
        for (int i = 0; i < kSteps; ++i)
            tri(centre, onCircle(kLeft, kY, kR, step(-60, 60, i)), onCircle(kLeft, kY, kR, step(-60, 60, i + 1)));
        for (int i = 0; i < kSteps; ++i)
            tri(centre, onCircle(kRight, kY, kR, step(120, 240, i)),
                onCircle(kRight, kY, kR, step(120, 240, i + 1)));
        return;
    }
    if (region != 1 && region != 2) return;
    // The outer arc of one circle and the inner arc of the other start at the
    // same tip and end at the other tip; the band between them is the region.
    float outerX = region == 1 ? kLeft : kRight, innerX = region == 1 ? kRight : kLeft;
    // For region 1 both arcs run from the lower tip to the upper one, the outer by the far left of
    // its circle. The steps pair points of the two arcs, so reversing just one of them would twist
    // the band.
    double o0 = region == 1 ? 60 : -120, o1 = region == 1 ? 300 : 120;
    double i0 = region == 1 ? 120 : -60, i1 = region == 1 ? 240 : 60;
    for (int i = 0; i < kSteps; ++i) {
        gfx::Vec2 oa = onCircle(outerX, kY, kR, step(o0, o1, i)), ob = onCircle(outerX, kY, kR, step(o0, o1, i + 1));
        gfx::Vec2 ia = onCircle(innerX, kY, kR, step(i0, i1, i)), ib = onCircle(innerX, kY, kR, step(i0, i1, i + 1));
        // The four-sided slice is split along oa to ib. At the tips two of its corners coincide,
        // and one of the triangles has no area.
        tri(oa, ob, ib);
        tri(oa, ib, ia);
    }
}

IconPainter IconPainter::faint() const {
    IconPainter f = *this;
    // This alpha reaches strokes and discs only; fills still use the alpha passed to them. The
    // thinner stroke can also snap differently: at snap unit 4, width 6 counts as two output
    // pixels but 4.8 as one.
    f.color.a = 90;
    f.strokeWidth = strokeWidth * 0.8f;
    return f;
}

void paintIcon(int id, gfx::Rect box, gfx::Color color, float strokeWidth, float snapUnit,
               std::vector<mapa::IconPrim>* recorder) {
    if (id < 1 || id > kIconCount) return;
    IconPainter p;
    p.boxX = box.x;
    p.boxY = box.y;
    p.boxW = box.width;
    p.boxH = box.height;
    p.color = color;
    p.strokeWidth = strokeWidth;
    p.snapUnit = snapUnit;
    // Records are appended, so a caller that reuses its vector has to empty it between icons.
    p.recorder = recorder;
    if (paintCommandIcon(id, p)) return;
    if (paintCurveIcon(id, p)) return;
    if (paintSolidIcon(id, p)) return;
    if (paintEditIcon(id, p)) return;
    paintAnnotationIcon(id, p);
}

bool iconPrimitives(int id, std::vector<mapa::IconPrim>& out) {
    // Cleared before the id test so that a refused id leaves no records of an earlier icon behind.
    out.clear();
    if (id < 1 || id > kIconCount) return false;
    paintIcon(id, {0, 0, 24, 24}, gfx::kWhite, 1.5f, 0, &out);
    return !out.empty();
}
