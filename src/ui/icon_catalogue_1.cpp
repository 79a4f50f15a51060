// File, view and theme commands of the top bar, the buttons and marks of the
// panels, and the few drawings that no panel asks for.

#include <cmath>
#include <numbers>

#include "ui/icon_catalogue.h"

namespace {

// The page of the new-document and export icons, with its folded corner.
void page(const IconPainter& p, float x0, float y0, float x1, float y1) {
    p.polyline({{x0, y0}, {14, y0}, {x1, 8}, {x1, y1}, {x0, y1}}, true);
    p.polyline({{14, y0}, {14, 8}, {x1, 8}}, false);
}

// Undo (mirror false) and redo (mirror true): a stroke that leaves to the
// right, turns back over a half circle and comes home as an arrow.
void turnBack(const IconPainter& p, bool mirror) {
    auto x = [mirror](float v) { return mirror ? 24 - v : v; };
    p.line(x(9), 19, x(13), 19);
    if (mirror)
        p.arc(x(13), 13, 6, 6, 270, 90, 12);
    else
        p.arc(13, 13, 6, 6, -90, 90, 12);
    p.arrow(x(13), 7, x(4.5f), 7, 3);
}

// The outline of an eye: two arcs of a circle meeting at the corners (3, 12)
// and (21, 12), 6 units from the middle line.
void eye(const IconPainter& p) {
    constexpr float kR = 9.75f, kHalf = 67.38f;
    p.arc(12, 6 + kR, kR, kR, -90 - kHalf, -90 + kHalf, 12);
    p.arc(12, 18 - kR, kR, kR, 90 - kHalf, 90 + kHalf, 12);
    p.circle(12, 12, 3);
    p.disc(12, 12, 1.3f);
}

void padlockBody(const IconPainter& p, float top, bool filled) {
    if (filled) iconFillRect(p, 5.5f, top, 18.5f, 20.5f, 255);
    iconRect(p, 5.5f, top, 18.5f, 20.5f);
}

}  // namespace

bool paintCommandIcon(int id, const IconPainter& p) {
    switch (id) {
    case 1:  // new document
        page(p, 6.5f, 4, 18, 20);
        return true;
    case 2:  // open folder: the back with its tab, and the front flap tilted open
        p.polyline({{3.5f, 18.5f}, {3.5f, 5.5f}, {9, 5.5f}, {11, 7.5f}, {18, 7.5f}, {18, 10.5f}}, false);
        p.polyline({{3.5f, 18.5f}, {6.5f, 10.5f}, {20.5f, 10.5f}, {17.5f, 18.5f}}, true);
        return true;
    case 3:  // floppy disk: body with a cut corner, shutter and label
        p.polyline({{4, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}}, true);
        p.polyline({{8, 4}, {8, 9}, {15.5f, 9}, {15.5f, 4}}, false);
        p.polyline({{7.5f, 20}, {7.5f, 13.5f}, {16.5f, 13.5f}, {16.5f, 20}}, false);
        return true;
    case 4:
    case 5:
        turnBack(p, id == 5);
        return true;
    case 6:  // zoom extents: magnifier in one corner, brackets in the others
        p.circle(11.5f, 11.5f, 4.5f);
        p.line(14.7f, 14.7f, 19.5f, 19.5f);
        p.polyline({{3.5f, 8}, {3.5f, 3.5f}, {8, 3.5f}}, false);
        p.polyline({{16, 3.5f}, {20.5f, 3.5f}, {20.5f, 8}}, false);
        p.polyline({{3.5f, 16}, {3.5f, 20.5f}, {8, 20.5f}}, false);
        return true;
    case 7:  // wireframe: the box with its three hidden edges dashed
        p.dashedLine(9, 15, 4.5f, 19.5f, 2);
        p.dashedLine(9, 15, 19.5f, 15, 3);
        p.dashedLine(9, 15, 9, 4.5f, 3);
        iconBox(p, 4.5f, 9, 14.5f, 19.5f, 4.5f, -4.5f);
        return true;
    case 8:  // shaded box
        p.fillPolygon({{4.5f, 9}, {14.5f, 9}, {14.5f, 19.5f}, {4.5f, 19.5f}}, 40);
        p.fillPolygon({{14.5f, 9}, {19.5f, 4.5f}, {19.5f, 15}, {14.5f, 19.5f}}, 110);
        p.fillPolygon({{4.5f, 9}, {9, 4.5f}, {19.5f, 4.5f}, {14.5f, 9}}, 12);
        iconBox(p, 4.5f, 9, 14.5f, 19.5f, 4.5f, -4.5f);
        return true;
    case 9:  // four panes
        iconRect(p, 4, 4, 20, 20);
        p.line(12, 4, 12, 20);
        p.line(4, 12, 20, 12);
        return true;
    case 42:
        eye(p);
        return true;
    case 43:
        eye(p);
        p.line(5, 19, 19, 5);
        return true;
    case 44:  // closed padlock
        p.arc(12, 10, 4.5f, 4.5f, 180, 360, 12);
        p.line(7.5f, 10, 7.5f, 11);
        p.line(16.5f, 10, 16.5f, 11);
        padlockBody(p, 11, true);
        return true;
    case 45:  // open padlock: the shackle lifted free on the right
        p.arc(12, 8, 4.5f, 4.5f, 180, 360, 12);
        p.line(7.5f, 8, 7.5f, 12);
        p.line(16.5f, 8, 16.5f, 9.5f);
        padlockBody(p, 12, false);
        return true;
    case 46:
        p.line(12, 6, 12, 18);
        p.line(6, 12, 18, 12);
        return true;
    case 47:
        p.line(6, 12, 18, 12);
        return true;
    case 48:
        p.polyline({{6, 12.5f}, {10.5f, 17}, {18.5f, 7.5f}}, false);
        return true;
    case 49:
        p.polyline({{8, 10}, {12, 14}, {16, 10}}, false);
        return true;
    case 50:  // model cut: the kept half shaded, the cut dashed
        iconFillRect(p, 4, 6, 12, 18, 60);
        iconRect(p, 4, 6, 20, 18);
        p.dashedLine(12, 3.5f, 12, 20.5f, 5);
        return true;
    case 51:
        p.disc(12, 12, 3);
        return true;
    case 74:  // ghost: a see-through front face and the hidden edges
        p.fillPolygon({{4.5f, 9}, {14.5f, 9}, {14.5f, 19.5f}, {4.5f, 19.5f}}, 30);
        p.dashedLine(9, 15, 4.5f, 19.5f, 2);
        p.dashedLine(9, 15, 19.5f, 15, 3);
        p.dashedLine(9, 15, 9, 4.5f, 3);
        iconBox(p, 4.5f, 9, 14.5f, 19.5f, 4.5f, -4.5f);
        return true;
    case 75: {  // theme: a circle with its left half filled
        p.circle(12, 12, 7.5f);
        gfx::Vec2 half[9];
        for (int i = 0; i < 9; ++i) {
            double a = (270 - 22.5 * i) * std::numbers::pi / 180;
            half[i] = {float(12 + 7.5 * std::cos(a)), float(12 + 7.5 * std::sin(a))};
        }
        p.fillPolygon(half, 255);
        return true;
    }
    case 76:  // font: capital A beside a small a
        p.polyline({{3.5f, 19}, {8.5f, 5}, {13.5f, 19}}, false);
        p.line(5.3f, 14, 11.7f, 14);
        p.circle(17.3f, 16, 3.2f);
        p.line(20.5f, 12.5f, 20.5f, 19.5f);
        return true;
    case 83:  // export PDF: the page with a downward arrow
        page(p, 6.5f, 3.5f, 18.5f, 20.5f);
        p.line(12.5f, 10, 12.5f, 17);
        p.polyline({{9.5f, 14}, {12.5f, 17}, {15.5f, 14}}, false);
        return true;
    case 84:  // sheet templates: border, inner frame and title block
        iconRect(p, 3, 4.5f, 21, 19.5f);
        iconRect(p, 5, 6.5f, 19, 17.5f);
        p.polyline({{12, 17.5f}, {12, 14.5f}, {19, 14.5f}}, false);
        return true;
    case 91:  // axes with an angle between two of them
        p.arrow(7, 17, 7, 3.5f, 2.6f);
        p.arrow(7, 17, 20.5f, 17, 2.6f);
        p.arrow(7, 17, 3.5f, 20.5f, 2.2f);
        p.arc(7, 17, 6, 6, -90, 0, 8);
        return true;
    case 92:  // two nested frame corners
        p.polyline({{4, 20}, {4, 4}, {20, 4}}, false);
        p.polyline({{8.5f, 20}, {8.5f, 8.5f}, {20, 8.5f}}, false);
        return true;
    case 94:  // line weights
        p.line(4, 6, 20, 6);
        iconFillRect(p, 4, 10.8f, 20, 13.2f, 255);
        iconFillRect(p, 4, 16.5f, 20, 20.5f, 255);
        return true;
    case 95:  // leaving: an arrow out of a door frame
        p.polyline({{11, 4}, {20, 4}, {20, 20}, {11, 20}}, false);
        p.arrow(16, 12, 4, 12, 3);
        return true;
    default:
        return false;
    }
}
