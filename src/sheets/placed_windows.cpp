#include "sheets/placed_windows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_window_data.h"
#include "sheets/window_circle_dims.h"

namespace {

bool isPlacedWindow(const Object& o) { return o.annot == AnnotViewport && o.extras->vp->placement > 0; }

bool holdsPlacedWindow(const std::vector<std::shared_ptr<const Object>>& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const std::shared_ptr<const Object>& o) { return o && isPlacedWindow(*o); });
}

// One placed window and the frame it takes.
struct Refit {
    std::shared_ptr<const Object> window;
    Box3 old;
    double width = 0, height = 0;
    Vec3 middle{0, 0, 0};
};

// The windows of one placing with their new sizes; empty when one of them
// is locked or cannot frame the model.
std::vector<Refit> placingRefits(const Document& sheets, const Document& model, int32_t placement, double e) {
    std::vector<Refit> out;
    for (const std::shared_ptr<const Object>& o : sheets.objects) {
        if (!o || !isPlacedWindow(*o) || o->extras->vp->placement != placement) continue;
        const VpData& vp = o->extras->vp;
        Refit r;
        r.window = o;
        r.old = viewportFrameBox(*o);
        double w = 0, h = 0;
        if (vp.locked || boxIsEmpty(r.old) || !viewportModelExtent(vp, model, w, h, r.middle)) return {};
        r.width = (vp.scale * w + 2 * kPlacedFrameMargin) * e;
        r.height = (vp.scale * h + 2 * kPlacedFrameMargin) * e;
        if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height)) return {};
        out.push_back(r);
    }
    return out;
}

// Where a window of the placing goes (its new left and top edges), keeping
// its gaps to the first window's edges: beside it, its near edge keeps its
// distance from that window's far edge; overlapping it along an axis, its
// left (top) edge keeps its offset from that window's left (top) edge.
void followFirst(const Refit& r, const Box3& firstOld, const Box3& firstNew, double& left, double& top) {
    const double t = 1e-9;
    if (r.old.min.x >= firstOld.max.x - t) left = firstNew.max.x + (r.old.min.x - firstOld.max.x);
    else if (r.old.max.x <= firstOld.min.x + t) left = firstNew.min.x - (firstOld.min.x - r.old.max.x) - r.width;
    else left = firstNew.min.x + (r.old.min.x - firstOld.min.x);
    if (r.old.max.y <= firstOld.min.y + t) top = firstNew.min.y - (firstOld.min.y - r.old.max.y);
    else if (r.old.min.y >= firstOld.max.y - t) top = firstNew.max.y + (r.old.min.y - firstOld.max.y) + r.height;
    else top = firstNew.max.y + (r.old.max.y - firstOld.max.y);
}

bool insideBox(const Box3& room, const Box3& b, double t) {
    return b.min.x >= room.min.x - t && b.max.x <= room.max.x + t && b.min.y >= room.min.y - t &&
           b.max.y <= room.max.y + t;
}

// How far a placing whose windows filled `was` and now fill `now` moves to
// stay in the room: nothing when it stood outside the room before (the user
// put it there) or stays inside; else just enough to come back in, keeping
// its left and top edges in the room when it has grown wider or taller
// than the room.
Vec3 intoRoom(const Box3& room, const Box3& was, const Box3& now) {
    const double t = 1e-9 * std::max(1.0, room.max.x - room.min.x);
    if (boxIsEmpty(room) || !insideBox(room, was, t) || insideBox(room, now, t)) return {0, 0, 0};
    double dx = 0, dy = 0;
    if (now.max.x > room.max.x) dx = room.max.x - now.max.x;
    if (now.min.x + dx < room.min.x) dx = room.min.x - now.min.x;
    if (now.min.y < room.min.y) dy = room.min.y - now.min.y;
    if (now.max.y + dy > room.max.y) dy = room.max.y - now.max.y;
    return {dx, dy, 0};
}

}  // namespace

int32_t nextPlacement(const Document& sheets) {
    int32_t most = 0;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (o && o->annot == AnnotViewport) most = std::max(most, o->extras->vp->placement);
    return most < INT32_MAX ? most + 1 : most;
}

bool hasPlacedWindows(const Document& sheets) { return holdsPlacedWindow(sheets.objects); }

bool sheetsHaveLinkedViews(const Document& sheets) {
    if (!sheets.viewDefs.empty() || holdsPlacedWindow(sheets.objects)) return true;
    // The current sheet's entry in the list is a placeholder.
    for (size_t i = 0; i < sheets.pages.size(); ++i)
        if (int32_t(i) != sheets.activePage &&
            (!sheets.pages[i].viewDefs.empty() || holdsPlacedWindow(sheets.pages[i].objects)))
            return true;
    return false;
}

int32_t refitPlacedWindows(Document& sheets, const Document& model) {
    const double ds = sheets.page.scale;
    const double e = ds > 0 && std::isfinite(1 / ds) ? 1 / ds : 1;
    std::vector<int32_t> placements;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (o && isPlacedWindow(*o) &&
            std::find(placements.begin(), placements.end(), o->extras->vp->placement) == placements.end())
            placements.push_back(o->extras->vp->placement);

    int32_t changed = 0;
    for (int32_t placement : placements) {
        const std::vector<Refit> refits = placingRefits(sheets, model, placement, e);
        if (refits.empty()) continue;
        const Box3 firstOld = refits[0].old;
        Box3 firstNew;
        firstNew.min = {firstOld.min.x, firstOld.max.y - refits[0].height, 0};
        firstNew.max = {firstOld.min.x + refits[0].width, firstOld.max.y, 0};
        std::vector<Vec3> corners;  // each window's new top left corner
        Box3 was, now;
        for (size_t i = 0; i < refits.size(); ++i) {
            double left = firstNew.min.x, top = firstNew.max.y;
            if (i > 0) followFirst(refits[i], firstOld, firstNew, left, top);
            corners.push_back({left, top, 0});
            expandBox(was, refits[i].old.min);
            expandBox(was, refits[i].old.max);
            expandBox(now, Vec3{left, top - refits[i].height, 0});
            expandBox(now, Vec3{left + refits[i].width, top, 0});
        }
        const Vec3 shift = intoRoom(windowPlacingRoom(sheets), was, now);
        for (size_t i = 0; i < refits.size(); ++i) {
            const Refit& r = refits[i];
            const double left = corners[i].x + shift.x, top = corners[i].y + shift.y;
            const std::vector<Vec3> frame = {
                {left, top - r.height, 0}, {left + r.width, top - r.height, 0}, {left + r.width, top, 0}, {left, top, 0}};
            const Object& was = *r.window;
            bool same = was.points.size() == frame.size() && vecLength(was.extras->vp->target - r.middle) <= 1e-9;
            for (size_t k = 0; same && k < frame.size(); ++k) same = vecLength(was.points[k] - frame[k]) <= 1e-9;
            if (same) continue;
            Object copy = was;
            copy.points = frame;
            copy.closed = true;
            copy.extras.edit().vp.edit().target = r.middle;
            // The hole and arc dimensions drawn through the window keep
            // their places on the model as its frame moves.
            carryWindowCircleDimensions(sheets, was, copy, &model);
            sheets.replace(copy.id, std::move(copy));
            ++changed;
        }
    }
    return changed;
}
