/*
 * Builds, hit-tests and draws the handles that move, turn and scale the selection. gizmoSelection
 * gathers the objects and their joint box, gizmoGeometry projects handles around the box's centre
 * into one view, and gizmoHandleAt compares a cursor with those pixels. Drawing and hit-testing
 * both start from gizmoGeometry, so what is seen is what can be pressed. No geometry is stored, so
 * each call gathers the selection again. Axis a (0 to 2) has arrow handle 1 + a and ring handle 4
 * + a throughout.
 */
#include "tools/detailing/selection_gizmo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

// Base sizes in pixels, scaled by the UI scale.
constexpr float kArrowLength = 66, kArrowMinLength = 14, kArrowDeadZone = 12, kArrowReach = 6;
constexpr float kRingRadius = 48, kRingReach = 5, kSquareReach = 7;
constexpr float kHeadLength = 9, kHeadHalfWidth = 5;
constexpr int kRingSegments = 48;

// Rounds to whole pixels after scaling: at scale 1 a base of 1.6 gives int(2.1) = 2, and 1.4 gives
// 1.
double px(float base) { return double(int(base * uiScale() + 0.5f)); }

const Vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

bool insidePane(const View& view, gfx::Vec2 p) {
    const gfx::Rect& r = view.pane;
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

double screenDistance(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Distance from p to the segment a–b, the projection clamped to its ends; a
// segment shorter than 0.001 px counts as its first point.
double segmentDistance(gfx::Vec2 p, gfx::Vec2 a, gfx::Vec2 b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 < 1e-6) return screenDistance(p, a);
    const double t = std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// The unit direction towards the viewer at the point.
Vec3 towardViewer(const View& view, Vec3 at) {
    // In perspective the direction differs from point to point; in a parallel view it is the same
    // everywhere.
    if (isPerspective(view)) return vecNormalize(view.eye - at);
    return -vecNormalize(view.forward);
}

gfx::Vec2 along(gfx::Vec2 from, gfx::Vec2 unit, double length) {
    return {float(from.x + unit.x * length), float(from.y + unit.y * length)};
}

gfx::Vec2 unitBetween(gfx::Vec2 a, gfx::Vec2 b) {
    const double d = screenDistance(a, b);
    // Coincident points have no direction; a fixed one avoids dividing by zero.
    if (d <= 0) return {1, 0};
    return {float((b.x - a.x) / d), float((b.y - a.y) / d)};
}

}  // namespace

const char* gizmoHandleName(int handle) {
    static const char* const names[] = {"",
                                        "Mover en X",
                                        "Mover en Y",
                                        "Mover en Z",
                                        "Girar alrededor de X",
                                        "Girar alrededor de Y",
                                        "Girar alrededor de Z",
                                        "Escalar"};
    return handle >= 0 && handle <= 7 ? names[handle] : "";
}

bool gizmoSelection(const Document& doc, GizmoSelection& out) {
    out = {};
    if (doc.selection.empty()) return false;
    // One pass over the document: each selected id is found by a table,
    // so large selections cost no more than one walk of the objects.
    std::unordered_map<int32_t, size_t> slot;
    slot.reserve(doc.selection.size());
    // try_emplace keeps the first position of a repeated id, so its object is gathered once. A
    // selection of 7, 3, 7 maps 7 to slot 0 and 3 to slot 1, and slot 2 stays empty and is skipped
    // below.
    for (size_t i = 0; i < doc.selection.size(); ++i) slot.try_emplace(doc.selection[i], i);
    std::vector<std::shared_ptr<const Object>> bySlot(doc.selection.size());
    for (const auto& obj : doc.objects) {
        if (!obj) continue;
        auto it = slot.find(obj->id);
        if (it == slot.end() || bySlot[it->second] || !isPickable(doc, *obj)) continue;
        bySlot[it->second] = obj;
    }
    for (auto& obj : bySlot) {
        if (!obj) continue;
        // An object with an empty box is still gathered; it just has no say in where the centre
        // falls.
        if (!boxIsEmpty(obj->bounds)) {
            expandBox(out.box, obj->bounds.min);
            expandBox(out.box, obj->bounds.max);
        }
        out.objects.push_back(std::move(obj));
    }
    return !out.objects.empty() && !boxIsEmpty(out.box);
}

GizmoGeometry gizmoGeometry(const Document& doc, const View& view) {
    GizmoGeometry g;
    GizmoSelection sel;
    if (!gizmoSelection(doc, sel)) return g;
    g.centre = (sel.box.min + sel.box.max) * 0.5;
    if (view.isSheet) g.centre.z = 0;
    // Every return before the end leaves valid false, even when some fields are already filled, so
    // callers must test valid first.
    if (!worldToScreen(view, g.centre, g.screenCentre) || !insidePane(view, g.screenCentre)) return g;
    gfx::Vec2 side;
    if (!worldToScreen(view, g.centre + view.right, side)) return g;
    g.pixelsPerUnit = screenDistance(side, g.screenCentre);
    // Written as a negation so that NaN is refused along with a vanishing scale; the divisions
    // below depend on it.
    if (!(g.pixelsPerUnit >= 1e-12)) return g;

    const int axes = view.isSheet ? 2 : 3;
    for (int a = 0; a < axes; ++a) {
        gfx::Vec2 tip;
        // Dividing pixels by the scale gives a model length that keeps its size on screen: 66 px
        // at 0.1 pixels per unit is 660 units.
        if (!worldToScreen(view, g.centre + kAxes[a] * (px(kArrowLength) / g.pixelsPerUnit), tip)) continue;
        // Foreshortening shortens an arrow as its axis turns towards the viewer. In a parallel
        // view at UI scale 1, an axis 10° off the line of sight projects to about 11 px and is
        // dropped, while one at 15° gives about 17 px and stays.
        if (screenDistance(tip, g.screenCentre) < px(kArrowMinLength)) continue;
        g.arrowTip[size_t(a)] = tip;
        g.arrowShown[size_t(a)] = true;
    }

    g.ringRadius = px(kRingRadius) / g.pixelsPerUnit;
    const Vec3 viewer = towardViewer(view, g.centre);
    for (int a = view.isSheet ? 2 : 0; a < 3; ++a) {
        const Vec3 axis = kAxes[a];
        // The dot product is the sine of the angle between the line of sight and the ring's plane,
        // so rings tilted less than about 14.5° are dropped; they would look almost like a line.
        if (std::fabs(vecDot(viewer, axis)) < 0.25) continue;
        // The helper vector must not be parallel to the axis or the cross product would vanish,
        // hence Y for the X axis and X for the others. e and f are then unit vectors spanning the
        // ring's plane.
        const Vec3 e = vecNormalize(vecCross(axis, std::fabs(axis.x) >= 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        const Vec3 f = vecCross(axis, e);
        std::vector<gfx::Vec2>& ring = g.ringPoints[size_t(a)];
        // The closing point is stored as well, so drawing and hit-testing can walk neighbouring
        // pairs without wrapping round.
        for (int k = 0; k <= kRingSegments; ++k) {
            const double t = k * 2 * std::numbers::pi / kRingSegments;
            gfx::Vec2 p;
            if (!worldToScreen(view, g.centre + (e * std::cos(t) + f * std::sin(t)) * g.ringRadius, p)) {
                // One point that does not project discards the whole ring, which leaves ringShown
                // false rather than keeping a broken arc.
                ring.clear();
                break;
            }
            ring.push_back(p);
        }
        g.ringShown[size_t(a)] = ring.size() > 2;
    }
    // Valid even with no arrow or ring shown: the square alone can still be used.
    g.valid = true;
    return g;
}

int gizmoHandleAt(const GizmoGeometry& g, gfx::Vec2 cursor) {
    if (!g.valid) return 0;
    const double square = px(kSquareReach);
    if (std::fabs(double(cursor.x) - g.screenCentre.x) <= square &&
        std::fabs(double(cursor.y) - g.screenCentre.y) <= square)
        return kGizmoScale;
    for (int a = 0; a < 3; ++a) {
        if (!g.arrowShown[size_t(a)]) continue;
        const gfx::Vec2 tip = g.arrowTip[size_t(a)];
        const gfx::Vec2 start = along(g.screenCentre, unitBetween(g.screenCentre, tip), px(kArrowDeadZone));
        // The first arrow within reach wins, so X goes before Y and Y before Z where they overlap.
        // The rings below are compared by distance instead.
        if (segmentDistance(cursor, start, tip) <= px(kArrowReach)) return 1 + a;
    }
    int best = 0;
    double bestDistance = px(kRingReach);
    for (int a = 0; a < 3; ++a) {
        if (!g.ringShown[size_t(a)]) continue;
        const std::vector<gfx::Vec2>& ring = g.ringPoints[size_t(a)];
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            const double d = segmentDistance(cursor, ring[i], ring[i + 1]);
            // Strictly less, so a ring exactly at the reach is missed and a tie stays with the
            // earlier axis.
            if (d < bestDistance) {
                bestDistance = d;
                best = 4 + a;
            }
        }
    }
    return best;
}

bool gizmoActive() {
    return shellSettings().showGizmo && !activeTool() && !activeDocument().selection.empty();
}

int hitGizmo(const View& view, gfx::Vec2 cursor) {
    if (!gizmoActive()) return 0;
    return gizmoHandleAt(gizmoGeometry(activeDocument(), view), cursor);
}

void selectionGizmo(const View& view) {
    if (!gizmoActive() || !(view.pane.width >= 4)) return;
    const GizmoGeometry g = gizmoGeometry(activeDocument(), view);
    if (!g.valid) return;
    const FrameInput& in = frameInput();
    const gfx::Vec2 mouse{in.mouseX, in.mouseY};
    int index = -1;
    // The view is recognised by its address among the records. One that is not there keeps index
    // -1 and shows no highlight.
    for (int i = 0; i < kViewRecordCount; ++i)
        if (&viewRecords()[size_t(i)] == &view) index = i;
    const bool underMouse = index >= 0 && index == viewSelection().hoveredView;
    const int lit = underMouse ? gizmoHandleAt(g, mouse) : 0;

    const Theme& t = theme();
    const gfx::Color axisColour[3] = {t.axisX, t.axisY, t.axisZ};
    // Flushed before the scissor is set and again before it is reset, so that queued shapes are
    // not drawn under the wrong clip.
    gfx::flush();
    gfx::setScissor(int(view.pane.x), int(view.pane.y), int(view.pane.width), int(view.pane.height));
    // Rings, then arrows, then the square: the reverse of the hit order, so the handle that wins a
    // press is also drawn on top.
    for (int a = 0; a < 3; ++a) {
        if (!g.ringShown[size_t(a)]) continue;
        const bool on = lit == 4 + a;
        gfx::Color c = on ? t.accent : axisColour[a];
        c.a = on ? 255 : 170;
        const float width = float(on ? px(3) : px(1.6f));
        const std::vector<gfx::Vec2>& ring = g.ringPoints[size_t(a)];
        for (size_t i = 0; i + 1 < ring.size(); ++i) gfx::drawThickLine(ring[i], ring[i + 1], width, c);
    }
    for (int a = 0; a < 3; ++a) {
        if (!g.arrowShown[size_t(a)]) continue;
        const bool on = lit == 1 + a;
        const gfx::Color c = on ? t.accent : axisColour[a];
        const gfx::Vec2 tip = g.arrowTip[size_t(a)];
        const gfx::Vec2 u = unitBetween(g.screenCentre, tip);
        const gfx::Vec2 base = along(tip, u, -px(kHeadLength));
        // The shaft stops at the base of the head, so its thick end does not blunt the tip.
        gfx::drawThickLine(along(g.screenCentre, u, px(kArrowDeadZone)), base, float(on ? px(3.5f) : px(2.4f)), c);
        const gfx::Vec2 perp{-u.y, u.x};
        const gfx::Vec2 left = along(base, perp, px(kHeadHalfWidth)), right = along(base, perp, -px(kHeadHalfWidth));
        gfx::fillTriangle(tip, left, right, c);
        // The same triangle with the opposite winding, so that the head does not depend on which
        // side is culled.
        gfx::fillTriangle(tip, right, left, c);
    }
    const bool squareOn = lit == kGizmoScale;
    const float side = float(px(11)), half = side / 2;
    const gfx::Rect square{g.screenCentre.x - half, g.screenCentre.y - half, side, side};
    gfx::fillRect(square, squareOn ? t.accent : t.white);
    gfx::strokeRect(square, float(px(1.4f)), squareOn ? t.accent : t.text);
    gfx::flush();
    gfx::resetScissor();

    if (lit != 0)
        uiTooltip({mouse.x, mouse.y + float(px(10)), 0, 0},
                  std::string(gizmoHandleName(lit)) + "  —  arrastra, o haz clic y escribe el valor", true);
}
