// Surfaces and solids: planes, sweeps, primitive solids, booleans and the
// solid editing tools.

#include <cmath>
#include <numbers>

#include "ui/icon_catalogue.h"

namespace {

gfx::Vec2 onEllipse(float cx, float cy, float rx, float ry, double deg) {
    double a = deg * std::numbers::pi / 180;
    return {float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a))};
}

// The revolution icon: a profile beside its dashed axis and an elliptic
// arrow sweeping around the axis below it. The sweep runs from behind the
// axis on the right, round the front, to 130° on the left, where it is still
// well inside the grid.
void revolution(const IconPainter& p) {
    constexpr float kCx = 9, kCy = 17, kRx = 8, kRy = 3;
    p.dashedLine(kCx, 3.5f, kCx, 20.5f, 5);
    p.polyline({{kCx, 4.5f}, {13.5f, 5.5f}, {15.5f, 9}, {13.5f, 12.5f}, {kCx, 13.5f}}, false);
    p.arc(kCx, kCy, kRx, kRy, -60, 118, 16);
    gfx::Vec2 from = onEllipse(kCx, kCy, kRx, kRy, 118), tip = onEllipse(kCx, kCy, kRx, kRy, 132);
    p.arrow(from.x, from.y, tip.x, tip.y, 2.6f);
}

// The loft: three elliptic sections joined by bulging sides.
void loft(const IconPainter& p) {
    iconEllipse(p, 12, 5.5f, 5, 1.8f, 16);
    iconEllipse(p, 12, 12, 8, 2.6f);
    p.arc(12, 18.5f, 5, 1.8f, 0, 180, 10);
    p.arc(12, 18.5f, 5, 1.8f, 180, 360, 10);
    p.polyline({{7, 5.5f}, {4, 12}, {7, 18.5f}}, false);
    p.polyline({{17, 5.5f}, {20, 12}, {17, 18.5f}}, false);
}

// The sweep: a small square profile at the start of a curved path that ends
// in an arrow.
void sweep(const IconPainter& p) {
    iconFillRect(p, 3.5f, 14.5f, 8.5f, 19.5f, 60);
    iconRect(p, 3.5f, 14.5f, 8.5f, 19.5f);
    const gfx::Vec2 a{8.5f, 17}, b{15, 17}, c{18.5f, 13}, d{19, 5};
    iconCurve(p, a, b, c, iconCurvePoint(a, b, c, d, 0.85f), 10);
    gfx::Vec2 from = iconCurvePoint(a, b, c, d, 0.85f);
    p.arrow(from.x, from.y, d.x, d.y, 2.6f);
}

// The pipe: a tube bent through a quarter turn, with the ellipse of its
// open end.
void pipe(const IconPainter& p) {
    p.arc(4.5f, 19.5f, 14, 14, -90, 0, 14);
    p.arc(4.5f, 19.5f, 8, 8, -90, 0, 10);
    iconEllipse(p, 4.5f, 8.5f, 1.8f, 3, 16);
    p.line(12.5f, 19.5f, 18.5f, 19.5f);
}

// Rounded (fillet) or chamfered front-top edge of an oblique box; the face
// of the edge is shaded. The sharp edge would run from (3.5, 10) to
// (14.5, 10); the edge face spans from the front face's top (y 13.5) to the
// top face's front (3 units deeper).
void edgeBox(const IconPainter& p, bool rounded) {
    constexpr int kSteps = 6;
    constexpr float kLength = 11;
    auto profile = [&](float t) -> gfx::Vec2 {
        if (!rounded) return {3.5f + 3 * t, 13.5f - 6.5f * t};
        float s = 1 - t;  // quadratic Bézier with the sharp corner as control
        return {s * s * 3.5f + 2 * s * t * 3.5f + t * t * 6.5f, s * s * 13.5f + 2 * s * t * 10 + t * t * 7};
    };
    for (int i = 0; i < kSteps; ++i) {
        gfx::Vec2 a = profile(float(i) / kSteps), b = profile(float(i + 1) / kSteps);
        p.fillPolygon({a, b, {b.x + kLength, b.y}, {a.x + kLength, a.y}}, 30);
    }
    for (float dx : {0.0f, kLength}) {
        gfx::Vec2 prev = profile(0);
        for (int i = 1; i <= kSteps; ++i) {
            gfx::Vec2 cur = profile(float(i) / kSteps);
            p.line(prev.x + dx, prev.y, cur.x + dx, cur.y);
            prev = cur;
        }
    }
    iconRect(p, 3.5f, 13.5f, 14.5f, 20.5f);
    p.polyline({{6.5f, 7}, {9.5f, 4}, {20.5f, 4}, {20.5f, 14.5f}, {14.5f, 20.5f}}, false);
    p.line(6.5f, 7, 17.5f, 7);
    p.line(17.5f, 7, 20.5f, 4);
}

// A block whose top face is offset inwards, shaded.
void faceOffset(const IconPainter& p) {
    p.polyline({{3.5f, 18.5f}, {8, 5.5f}, {20.5f, 5.5f}, {16, 18.5f}}, true);
    p.fillPolygon({{7.4f, 15.5f}, {10.2f, 8.5f}, {16.6f, 8.5f}, {13.8f, 15.5f}}, 70);
    p.polyline({{7.4f, 15.5f}, {10.2f, 8.5f}, {16.6f, 8.5f}, {13.8f, 15.5f}}, true);
}

// The mould: a mound filled over its base line, pushed up by an arrow.
void mould(const IconPainter& p) {
    gfx::Vec2 mound[13];
    for (int i = 0; i <= 12; ++i) mound[i] = onEllipse(12, 19, 7.5f, 6, 180 + 15.0 * i);
    p.fillPolygon(mound, 70);
    p.arc(12, 19, 7.5f, 6, 180, 360, 12);
    p.line(3.5f, 19, 20.5f, 19);
    p.arrow(12, 11, 12, 3.5f, 2.8f);
}

// A drilled plate: a thin slab with an elliptic hole and its axis.
void drill(const IconPainter& p) {
    p.polyline({{3.5f, 16}, {8, 11}, {20.5f, 11}, {20.5f, 13.5f}, {16, 18.5f}, {3.5f, 18.5f}}, true);
    p.polyline({{3.5f, 16}, {16, 16}, {20.5f, 11}}, false);
    p.line(16, 16, 16, 18.5f);
    iconEllipse(p, 12, 13.5f, 3, 1.2f, 16);
    p.dashedLine(12, 3.5f, 12, 20.5f, 5);
}

}  // namespace

bool paintSolidIcon(int id, const IconPainter& p) {
    switch (id) {
    case 18:  // plane
        p.fillPolygon({{3.5f, 17}, {8, 7}, {20.5f, 7}, {16, 17}}, 46);
        p.polyline({{3.5f, 17}, {8, 7}, {20.5f, 7}, {16, 17}}, true);
        return true;
    case 19:  // planar surface with a hole
        p.fillEllipse(12, 12, 9, 6, 46);
        iconEllipse(p, 12, 12, 9, 6);
        iconEllipse(p, 12, 12.5f, 3.5f, 2, 16);
        return true;
    case 20:  // extrude: the profile face, the box and an arrow beside it
        p.fillPolygon({{3.5f, 11}, {12.5f, 11}, {12.5f, 20}, {3.5f, 20}}, 46);
        iconBox(p, 3.5f, 11, 12.5f, 20, 4, -4);
        p.arrow(19.3f, 19.5f, 19.3f, 4.5f, 3.2f);
        return true;
    case 21:
        revolution(p);
        return true;
    case 22:
        loft(p);
        return true;
    case 23:
        sweep(p);
        return true;
    case 24:
        pipe(p);
        return true;
    case 25:  // isometric box
        p.polyline({{12, 3.5f}, {19.5f, 7.5f}, {19.5f, 16.5f}, {12, 20.5f}, {4.5f, 16.5f}, {4.5f, 7.5f}}, true);
        p.polyline({{4.5f, 7.5f}, {12, 11.5f}, {19.5f, 7.5f}}, false);
        p.line(12, 11.5f, 12, 20.5f);
        return true;
    case 26:  // sphere
        p.circle(12, 12, 8.5f);
        p.arc(12, 12, 8.5f, 3, 0, 180, 12);
        return true;
    case 27:  // cylinder
        iconCylinder(p, 12, 6.5f, 17.5f, 7, 2.5f);
        return true;
    case 28:  // cone
        iconEllipse(p, 12, 17.5f, 7.5f, 2.5f);
        p.line(12, 4, 4.5f, 17.5f);
        p.line(12, 4, 19.5f, 17.5f);
        return true;
    case 29:  // torus
        iconEllipse(p, 12, 12, 9, 5.5f);
        // The hole: the near rim's upper edge below, the far rim above it.
        p.arc(12, 10.5f, 5, 2.5f, 10, 170, 12);
        p.arc(12, 12.1f, 3.8f, 1.6f, 180, 360, 10);
        return true;
    case 30:  // union
        p.vennRegion(0, 70);
        p.vennRegion(1, 70);
        p.vennRegion(2, 70);
        p.arc(9, 12, 6, 6, 60, 300, 18);
        p.arc(15, 12, 6, 6, -120, 120, 18);
        return true;
    case 31:  // difference
        p.vennRegion(1, 70);
        p.arc(9, 12, 6, 6, 60, 300, 18);
        p.arc(15, 12, 6, 6, 120, 240, 10);
        p.faint().arc(15, 12, 6, 6, -120, 120, 18);
        return true;
    case 32: {  // intersection
        p.vennRegion(0, 110);
        p.arc(9, 12, 6, 6, -60, 60, 10);
        p.arc(15, 12, 6, 6, 120, 240, 10);
        IconPainter f = p.faint();
        f.arc(9, 12, 6, 6, 60, 300, 18);
        f.arc(15, 12, 6, 6, -120, 120, 18);
        return true;
    }
    case 33:  // cap: the cylinder with its top filled
        p.fillEllipse(12, 6.5f, 7, 2.5f, 80);
        iconCylinder(p, 12, 6.5f, 17.5f, 7, 2.5f);
        return true;
    case 58:  // thicken: a flat slab
        iconBox(p, 3.5f, 12.5f, 16, 17.5f, 4.5f, -4.5f);
        return true;
    case 66:  // work plane with its normal
        p.polyline({{3.5f, 19.5f}, {7.5f, 12.5f}, {20.5f, 12.5f}, {16.5f, 19.5f}}, true);
        p.arrow(12, 16, 12, 3.5f, 2.8f);
        return true;
    case 67:  // clip plane: the kept half shaded, the removed half dashed
        p.fillPolygon({{12, 3.5f}, {12, 20.5f}, {4.5f, 16.5f}, {4.5f, 7.5f}}, 50);
        p.polyline({{12, 3.5f}, {12, 20.5f}, {4.5f, 16.5f}, {4.5f, 7.5f}}, true);
        p.dashedLine(12, 3.5f, 19.5f, 7.5f, 3);
        p.dashedLine(19.5f, 7.5f, 19.5f, 16.5f, 3);
        p.dashedLine(19.5f, 16.5f, 12, 20.5f, 3);
        return true;
    case 77:  // push and pull: the top face pulled up
        p.fillPolygon({{3.5f, 12}, {8.5f, 7}, {18.5f, 7}, {13.5f, 12}}, 70);
        iconBox(p, 3.5f, 12, 13.5f, 20.5f, 5, -5);
        p.arrow(11, 9.5f, 11, 3, 3.2f);
        return true;
    case 80:  // add material: a block standing on the top face
        iconBox(p, 3.5f, 14, 15.5f, 20.5f, 4, -4);
        p.fillPolygon({{7.5f, 6.5f}, {13.5f, 6.5f}, {13.5f, 12}, {7.5f, 12}}, 70);
        p.fillPolygon({{7.5f, 6.5f}, {10, 4}, {16, 4}, {13.5f, 6.5f}}, 70);
        p.fillPolygon({{13.5f, 6.5f}, {16, 4}, {16, 9.5f}, {13.5f, 12}}, 70);
        iconBox(p, 7.5f, 6.5f, 13.5f, 12, 2.5f, -2.5f);
        return true;
    case 81:  // remove material: a recess sunk into the top face
        iconBox(p, 3.5f, 11, 15.5f, 20, 5, -5);
        p.fillPolygon({{7, 9.5f}, {9.5f, 7}, {16, 7}, {13.5f, 9.5f}}, 90);
        p.polyline({{7, 9.5f}, {9.5f, 7}, {16, 7}, {13.5f, 9.5f}}, true);
        p.polyline({{9.5f, 7}, {9.5f, 9.5f}, {7, 12}}, false);
        return true;
    case 82:  // surface by points
        p.fillPolygon({{4.5f, 16.5f}, {8, 5.5f}, {19.5f, 7.5f}, {17, 19}}, 50);
        p.polyline({{4.5f, 16.5f}, {8, 5.5f}, {19.5f, 7.5f}, {17, 19}}, true);
        iconMarker(p, 4.5f, 16.5f);
        iconMarker(p, 8, 5.5f);
        iconMarker(p, 19.5f, 7.5f);
        iconMarker(p, 17, 19);
        return true;
    case 85:
    case 86:
        edgeBox(p, id == 85);
        return true;
    case 87:
        faceOffset(p);
        return true;
    case 88:  // section as curves: the cylinder cut by a shaded ellipse
        iconCylinder(p, 12, 5.5f, 18.5f, 6.5f, 2.2f);
        p.fillEllipse(12, 12, 6.5f, 2.2f, 60);
        iconEllipse(p, 12, 12, 6.5f, 2.2f);
        return true;
    case 96:
        mould(p);
        return true;
    case 108:  // shell: an open box with a thick rim
        iconBox(p, 3.5f, 10.5f, 15.5f, 20.5f, 5, -5);
        p.polyline({{6.4f, 9.4f}, {9.2f, 6.6f}, {17.6f, 6.6f}, {14.8f, 9.4f}}, true);
        p.line(9.2f, 6.6f, 9.2f, 9.4f);
        return true;
    case 109:
        drill(p);
        return true;
    case 110:  // slice: the block cut by a dashed plane
        iconBox(p, 3.5f, 9, 15.5f, 20, 5, -5);
        p.dashedLine(9.5f, 9, 9.5f, 20, 4);
        p.dashedLine(9.5f, 9, 14.5f, 4, 2);
        return true;
    case 111:  // stitch: two blocks and the stitches across their gap
        iconRect(p, 3.5f, 6, 10.5f, 18);
        iconRect(p, 13.5f, 6, 20.5f, 18);
        p.line(8.5f, 8.5f, 15.5f, 8.5f);
        p.line(8.5f, 12, 15.5f, 12);
        p.line(8.5f, 15.5f, 15.5f, 15.5f);
        return true;
    case 115:  // twist: two ellipses joined by crossing strokes
        iconEllipse(p, 12, 5.5f, 7, 2);
        iconEllipse(p, 12, 18.5f, 7, 2);
        p.line(5, 5.5f, 19, 18.5f);
        p.line(19, 5.5f, 5, 18.5f);
        return true;
    case 147:  // project curves: a sphere over a plate and its shadow
        p.circle(12, 7.5f, 4);
        p.polyline({{3.5f, 20.5f}, {7, 15}, {20.5f, 15}, {17, 20.5f}}, true);
        iconEllipse(p, 12, 17.75f, 4, 1.4f, 16);
        p.dashedLine(8, 7.5f, 8, 17.75f, 3);
        p.dashedLine(16, 7.5f, 16, 17.75f, 3);
        return true;
    case 148:  // engrave curves
        iconRect(p, 4, 4, 20, 20);
        p.circle(12, 12, 5);
        p.disc(12, 12, 1.2f);
        return true;
    default:
        return false;
    }
}
