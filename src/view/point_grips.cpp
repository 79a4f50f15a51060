#include "view/point_grips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "mesh/sculpt.h"
#include "model/document.h"
#include "model/object.h"
#include "ui/theme.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

namespace {

constexpr size_t kMaxSelected = 30;
constexpr size_t kMaxGrips = 400;

int px(double base) { return int(base * uiScale() + 0.5); }

// The editable points of an object without copying the lists it holds:
// the object's own list, or one built into storage (meshes and images).
const std::vector<Vec3>& gripPointsOf(const Object& obj, std::vector<Vec3>& storage) {
    if (obj.annot == AnnotImage || obj.isMesh) {
        storage = editablePoints(obj);
        return storage;
    }
    if (obj.prim == PrimFreeCurve || obj.prim == PrimBulgePolyline || obj.annot == AnnotDimension)
        return obj.controlPoints.get();
    return obj.points.read(storage);
}

// One grip as a view shows it: where it lands on the screen and whose it is.
struct ShownGrip {
    gfx::Vec2 at;
    int32_t objectId;
    int index;
};

// The grips of one view, worked out for one selection and one camera and
// kept while neither changes: moving the pointer over a still view only
// looks for the grip under it. Objects are never changed in place, so the
// same objects (held here, so that their addresses stay theirs) have the
// same points.
struct ViewGrips {
    const View* view = nullptr;
    Mat4 viewProjection;
    gfx::Rect pane;
    std::vector<std::shared_ptr<const Object>> objects;
    // Every grip that projects in front of the eye, in drawing order.
    std::vector<ShownGrip> grips;
    // The squares drawn, for a square's half side: one per pixel of the pane
    // and none wholly off it, in drawing order.
    int squaresHalf = -1;
    std::vector<gfx::Vec2> squares;
};

constexpr size_t kCachedViews = 8;

std::array<ViewGrips, kCachedViews>& gripCache() {
    static std::array<ViewGrips, kCachedViews> cache;
    return cache;
}

bool sameCamera(const ViewGrips& c, const View& view) {
    return c.view == &view && c.pane == view.pane && c.viewProjection.m == view.viewProjection.m;
}

// The grips of the selection in the view, worked out anew only when the
// objects that show grips or the camera changed since the last call.
ViewGrips& viewGrips(const Document& doc, const View& view) {
    // The objects with grips now, in drawing order.
    static std::vector<const Object*> current;
    current.clear();
    for (const auto& obj : doc.objects)
        if (obj && doc.isSelected(obj->id) && hasPointGrips(doc, *obj)) current.push_back(obj.get());
    std::array<ViewGrips, kCachedViews>& cache = gripCache();
    ViewGrips* slot = nullptr;
    for (ViewGrips& c : cache)
        if (c.view == &view) slot = &c;
    if (slot && sameCamera(*slot, view) && slot->objects.size() == current.size() &&
        std::equal(current.begin(), current.end(), slot->objects.begin(),
                   [](const Object* a, const std::shared_ptr<const Object>& b) { return a == b.get(); }))
        return *slot;
    if (!slot) {
        // A view not seen before takes the place of one no longer met.
        static size_t nextSlot = 0;
        slot = &cache[nextSlot];
        nextSlot = (nextSlot + 1) % kCachedViews;
    }
    slot->view = &view;
    slot->viewProjection = view.viewProjection;
    slot->pane = view.pane;
    slot->objects.clear();
    slot->grips.clear();
    slot->squares.clear();
    slot->squaresHalf = -1;
    std::vector<Vec3> storage;
    for (const auto& obj : doc.objects) {
        if (!obj || !doc.isSelected(obj->id) || !hasPointGrips(doc, *obj)) continue;
        slot->objects.push_back(obj);
        const std::vector<Vec3>& points = gripPointsOf(*obj, storage);
        for (size_t i = 0; i < points.size(); ++i) {
            gfx::Vec2 s;
            if (worldToScreen(view, points[i], s)) slot->grips.push_back(ShownGrip{s, obj->id, int(i)});
        }
    }
    return *slot;
}

// The squares of the grips for a half side of half pixels: one per pixel,
// since grips that land on the pixel of one drawn already would only cover
// it with the same picture (a polyline of hundreds of points seen from
// afar), and none off the pane, which would not be seen.
const std::vector<gfx::Vec2>& gripSquares(ViewGrips& c, int half) {
    if (c.squaresHalf == half) return c.squares;
    c.squaresHalf = half;
    c.squares.clear();
    const int w = int(c.pane.width), h = int(c.pane.height);
    std::vector<bool> taken(size_t(w) * size_t(h), false);
    for (const ShownGrip& g : c.grips) {
        const gfx::Vec2 s = g.at;
        const int x = int(std::floor(s.x - c.pane.x)), y = int(std::floor(s.y - c.pane.y));
        if (x < -half || y < -half || x >= w + half || y >= h + half) continue;
        if (x >= 0 && y >= 0 && x < w && y < h) {
            const size_t cell = size_t(y) * size_t(w) + size_t(x);
            if (taken[cell]) continue;
            taken[cell] = true;
        }
        c.squares.push_back(s);
    }
    return c.squares;
}

}  // namespace

std::vector<Vec3> editablePoints(const Object& obj) {
    if (obj.annot == AnnotImage) {
        if (obj.controlPoints.size() != 4) return {};
        const std::vector<Vec3>& c = obj.controlPoints.get();
        const Vec3 centre = (c[0] + c[2]) * 0.5;
        const Vec3 handle = (c[2] + c[3]) * 0.5 + (c[3] - c[0]) * 0.18;
        return {c[0], c[1], c[2], c[3], centre, handle};
    }
    if (obj.isMesh) return gripPositions(obj.mesh.get(), 1e-9);
    if (obj.prim == PrimFreeCurve || obj.prim == PrimBulgePolyline || obj.annot == AnnotDimension)
        return obj.controlPoints.get();
    std::vector<Vec3> out;
    obj.points.copyTo(out);
    return out;
}

bool hasPointGrips(const Document& doc, const Object& obj) {
    if (!isPickable(doc, obj)) return false;
    if (obj.isMesh) return obj.annot == AnnotNone && obj.mesh->vertices.size() <= kMaxGrips;
    if (obj.annot == AnnotDimension) return obj.controlPoints.size() >= 3 && obj.controlPoints.size() <= kMaxGrips;
    if (obj.annot == AnnotImage) return obj.controlPoints.size() == 4;
    if (obj.annot != AnnotNone || obj.points.size() < 2) return false;
    if (obj.prim == PrimFreeCurve || obj.prim == PrimBulgePolyline) return obj.controlPoints.size() <= kMaxGrips;
    return obj.prim == PrimNone && obj.points.size() <= kMaxGrips;
}

bool pointGripsOpen() {
    if (!shellSettings().showGrips || activeTool()) return false;
    if (templateDesignState().active) return false;
    const size_t n = activeDocument().selection.size();
    return n >= 1 && n <= kMaxSelected;
}

bool hitPointGrip(const View& view, gfx::Vec2 cursor, int32_t& objectId, int& pointIndex) {
    if (!pointGripsOpen()) return false;
    double best = double(px(9)) * px(9);  // squared, as the distances
    const ShownGrip* hit = nullptr;
    for (const ShownGrip& g : viewGrips(activeDocument(), view).grips) {
        const double dx = double(g.at.x - cursor.x), dy = double(g.at.y - cursor.y), d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            hit = &g;
        }
    }
    if (!hit) return false;
    objectId = hit->objectId;
    pointIndex = hit->index;
    return true;
}

void pointGrips(const View& view) {
    if (!pointGripsOpen()) {
        // No grips show: the objects kept for them are let go.
        for (ViewGrips& c : gripCache())
            if (c.view) c = ViewGrips{};
        return;
    }
    if (!(view.pane.width >= 4)) return;
    ViewGrips& grips = viewGrips(activeDocument(), view);
    gfx::flush();
    gfx::setScissor(int(view.pane.x), int(view.pane.y), int(view.pane.width), int(view.pane.height));
    // The grip under the pointer, when the pointer is over this view: the
    // rule of hitPointGrip.
    const ViewSelection& sel = viewSelection();
    const FrameInput& in = frameInput();
    const bool pointerHere = sel.hoveredView >= 0 && sel.hoveredView < kViewRecordCount &&
                             &viewRecords()[size_t(sel.hoveredView)] == &view;
    // Squared distances: the nearest grip within 9 px.
    double best = double(px(9)) * px(9);
    bool hoverSeen = false;
    gfx::Vec2 hoverAt{0, 0};
    if (pointerHere)
        for (const ShownGrip& g : grips.grips) {
            const double dx = double(g.at.x - in.mouseX), dy = double(g.at.y - in.mouseY), d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                hoverSeen = true;
                hoverAt = g.at;
            }
        }
    const Theme& t = theme();
    const float outline = float(px(1.3));
    const float half = float(px(3.5));
    // Every square in one batched call, in drawing order (the list is kept
    // for the next frame).
    static std::vector<gfx::ColoredRect> rects;
    rects.clear();
    for (const gfx::Vec2 s : gripSquares(grips, int(half))) {
        // The outline drawn inside the square: the accent square with the
        // white one inset on it.
        const gfx::Rect r{s.x - half, s.y - half, 2 * half, 2 * half};
        rects.push_back({r, t.accent});
        const gfx::Rect inset{r.x + outline, r.y + outline, r.width - 2 * outline, r.height - 2 * outline};
        rects.push_back({inset, t.white});
    }
    gfx::fillRects(rects);
    // The hovered grip, larger and filled with the accent, on top of the
    // others.
    if (hoverSeen) {
        const float hh = float(px(4.5));
        const gfx::Rect hoverRect{hoverAt.x - hh, hoverAt.y - hh, 2 * hh, 2 * hh};
        gfx::fillRect(hoverRect, t.accent);
        FrameInput& fi = frameInput();
        fi.tooltip = "Arrastra para mover el punto  ·  clic y escribe para dar la nueva posición";
        fi.tooltipX = hoverRect.x;
        fi.tooltipY = hoverRect.y;
        fi.tooltipWidth = hoverRect.width;
        fi.tooltipHeight = hoverRect.height;
    }
    gfx::flush();
    gfx::resetScissor();
}
