#include "view/point_grips.h"

#include <cmath>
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

// Calls visit (object, grip index, screen position) for every grip of the
// selected objects in drawing order that projects in front of the eye.
template <class Visit>
void forEachGrip(const Document& doc, const View& view, Visit visit) {
    std::vector<Vec3> storage;
    for (const auto& obj : doc.objects) {
        if (!obj || !doc.isSelected(obj->id) || !hasPointGrips(doc, *obj)) continue;
        const std::vector<Vec3>& grips = gripPointsOf(*obj, storage);
        for (size_t i = 0; i < grips.size(); ++i) {
            gfx::Vec2 s;
            if (worldToScreen(view, grips[i], s)) visit(*obj, int(i), s);
        }
    }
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
    if (spaceSwitchHooks().designingTemplate && spaceSwitchHooks().designingTemplate()) return false;
    const size_t n = activeDocument().selection.size();
    return n >= 1 && n <= kMaxSelected;
}

bool hitPointGrip(const View& view, gfx::Vec2 cursor, int32_t& objectId, int& pointIndex) {
    if (!pointGripsOpen()) return false;
    const Document& doc = activeDocument();
    double best = double(px(9)) * px(9);  // squared, as the distances
    bool hit = false;
    forEachGrip(doc, view, [&](const Object& obj, int index, gfx::Vec2 s) {
        const double dx = double(s.x - cursor.x), dy = double(s.y - cursor.y), d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            hit = true;
            objectId = obj.id;
            pointIndex = index;
        }
    });
    return hit;
}

void pointGrips(const View& view) {
    if (!pointGripsOpen() || !(view.pane.width >= 4)) return;
    const Document& doc = activeDocument();
    gfx::flush();
    gfx::setScissor(int(view.pane.x), int(view.pane.y), int(view.pane.width), int(view.pane.height));
    // The grip under the pointer, when the pointer is over this view: the
    // rule of hitPointGrip, found in the same walk as the drawing.
    const ViewSelection& sel = viewSelection();
    const FrameInput& in = frameInput();
    const bool pointerHere = sel.hoveredView >= 0 && sel.hoveredView < kViewRecordCount &&
                             &viewRecords()[size_t(sel.hoveredView)] == &view;
    // Squared distances: the nearest grip within 9 px.
    double best = double(px(9)) * px(9);
    bool hoverSeen = false;
    gfx::Vec2 hoverAt{0, 0};
    const Theme& t = theme();
    const float outline = float(px(1.3));
    const float half = float(px(3.5));
    // One square per pixel: grips that land on the pixel of one drawn
    // already would only cover it with the same picture (a polyline of
    // hundreds of points seen from afar), and squares off the pane are not
    // seen at all.
    const int w = int(view.pane.width), h = int(view.pane.height);
    std::vector<bool> taken(size_t(w) * size_t(h), false);
    forEachGrip(doc, view, [&](const Object& obj, int index, gfx::Vec2 s) {
        (void)obj;
        (void)index;
        if (pointerHere) {
            const double dx = double(s.x - in.mouseX), dy = double(s.y - in.mouseY), d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                hoverSeen = true;
                hoverAt = s;
            }
        }
        const int x = int(std::floor(s.x - view.pane.x)), y = int(std::floor(s.y - view.pane.y));
        if (x < -int(half) || y < -int(half) || x >= w + int(half) || y >= h + int(half)) return;
        if (x >= 0 && y >= 0 && x < w && y < h) {
            const size_t cell = size_t(y) * size_t(w) + size_t(x);
            if (taken[cell]) return;
            taken[cell] = true;
        }
        // The outline drawn inside the square: the accent square with the
        // white one inset on it.
        const gfx::Rect r{s.x - half, s.y - half, 2 * half, 2 * half};
        gfx::fillRect(r, t.accent);
        gfx::fillRect(gfx::Rect{r.x + outline, r.y + outline, r.width - 2 * outline, r.height - 2 * outline}, t.white);
    });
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
