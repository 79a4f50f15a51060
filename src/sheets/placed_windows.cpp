#include "sheets/placed_windows.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_window_data.h"
#include "sheets/window_axis_lines.h"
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
    Box3 frame;  // where the update puts it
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

// A window's frame before and after the update.
struct Span {
    Box3 old, now;
};

Box3 shifted(const Box3& b, Vec3 d) { return {b.min + d, b.max + d}; }

// Whether two frames share some area (frames that only touch do not).
bool framesOverlap(const Box3& a, const Box3& b, double t) {
    return a.min.x < b.max.x - t && b.min.x < a.max.x - t && a.min.y < b.max.y - t && b.min.y < a.max.y - t;
}

double along(Vec3 p, int axis) { return axis == 0 ? p.x : p.y; }

// The placing's windows (old and new frames, the new ones moved by d) against
// the windows that stay put: whether one of them now covers one it did not
// cover before. A pair that overlapped before the update is the user's.
bool placingHits(const std::vector<Refit>& placing, Vec3 d, const std::vector<Span>& others, double t) {
    for (const Refit& r : placing)
        for (const Span& o : others)
            if (!framesOverlap(r.old, o.old, t) && framesOverlap(shifted(r.frame, d), o.now, t)) return true;
    return false;
}

// How far the placing moves along one axis (0 x, 1 y) in one direction (+1
// or -1) to come clear of the windows it now covers: past each, keeping the
// gap it had on that side before the update, or `apart` when it stood
// elsewhere. Pushed further as long as it lands on another one. False when
// no move along that direction clears them.
bool clearingMove(const std::vector<Refit>& placing, const std::vector<Span>& others, int axis, int sign,
                  double apart, double t, double& move) {
    move = 0;
    const size_t rounds = (others.size() + 1) * (placing.size() + 1);
    for (size_t round = 0; round < rounds; ++round) {
        bool pushed = false;
        for (const Refit& r : placing) {
            const Vec3 d = axis == 0 ? Vec3{move, 0, 0} : Vec3{0, move, 0};
            const Box3 at = shifted(r.frame, d);
            for (const Span& o : others) {
                if (framesOverlap(r.old, o.old, t) || !framesOverlap(at, o.now, t)) continue;
                const double oldGap = sign > 0 ? along(r.old.min, axis) - along(o.old.max, axis)
                                               : along(o.old.min, axis) - along(r.old.max, axis);
                const double gap = oldGap >= -t ? std::max(0.0, oldGap) : apart;
                const double need = sign > 0 ? along(o.now.max, axis) + gap - along(r.frame.min, axis)
                                             : along(o.now.min, axis) - gap - along(r.frame.max, axis);
                if (sign * need > sign * move + t) {
                    move = need;
                    pushed = true;
                }
            }
        }
        if (!pushed) break;
    }
    const Vec3 d = axis == 0 ? Vec3{move, 0, 0} : Vec3{0, move, 0};
    return std::isfinite(move) && !placingHits(placing, d, others, t);
}

// Moves a placing that the update made cover other windows (those of the
// sheet that stay put and the placings settled before it) clear of them, as
// a whole so that its windows keep their arrangement. Of the four
// directions, the one it stood apart in from the first window it covers is
// taken (the placing is pushed along, keeping its gap), when it keeps the
// placing in the room; else the shortest move that keeps it in the room;
// else that first direction's move, off the room rather than over another
// window. A placing that stood outside the room before has no room to keep.
void keepClear(std::vector<Refit>& placing, const std::vector<Span>& others, const Box3& room, double apart) {
    const double t = 1e-9 * std::max(1.0, room.max.x - room.min.x);
    if (!placingHits(placing, {0, 0, 0}, others, t)) return;
    Box3 was, now;
    for (const Refit& r : placing) {
        expandBox(was, r.old.min);
        expandBox(was, r.old.max);
        expandBox(now, r.frame.min);
        expandBox(now, r.frame.max);
    }
    const bool roomKept = !boxIsEmpty(room) && insideBox(room, was, t);
    // The direction the placing stood apart in from the first window it covers.
    int firstAxis = -1, firstSign = 0;
    for (const Refit& r : placing)
        for (const Span& o : others) {
            if (firstAxis >= 0 || framesOverlap(r.old, o.old, t) || !framesOverlap(r.frame, o.now, t)) continue;
            if (r.old.min.x >= o.old.max.x - t) firstAxis = 0, firstSign = 1;
            else if (r.old.max.x <= o.old.min.x + t) firstAxis = 0, firstSign = -1;
            else if (r.old.max.y <= o.old.min.y + t) firstAxis = 1, firstSign = -1;
            else firstAxis = 1, firstSign = 1;
        }
    struct Way {
        Vec3 d;
        bool first, inRoom;
    };
    std::vector<Way> ways;
    for (int axis = 0; axis < 2; ++axis)
        for (int sign : {1, -1}) {
            double move = 0;
            if (!clearingMove(placing, others, axis, sign, apart, t, move)) continue;
            const Vec3 d = axis == 0 ? Vec3{move, 0, 0} : Vec3{0, move, 0};
            ways.push_back({d, axis == firstAxis && sign == firstSign, !roomKept || insideBox(room, shifted(now, d), t)});
        }
    const Way* best = nullptr;
    auto better = [&](const Way& w) {
        if (!best) return true;
        if (w.inRoom != best->inRoom) return w.inRoom;
        if (w.first != best->first) return w.first;
        return vecLength(w.d) < vecLength(best->d);
    };
    for (const Way& w : ways)
        if (better(w)) best = &w;
    if (!best) return;
    for (Refit& r : placing) r.frame = shifted(r.frame, best->d);
}

// The placings, in order, kept clear of the windows that stay put and of
// the placings settled before them (keepClear). The key plans of sections
// are left out: the update places them again beside their sections
// afterwards, clear of everything else.
void keepPlacingsApart(const Document& sheets, std::vector<std::vector<Refit>>& placings, double apart) {
    std::vector<int32_t> moving;
    for (const std::vector<Refit>& placing : placings)
        for (const Refit& r : placing) moving.push_back(r.window->id);
    for (const std::shared_ptr<const Object>& o : sheets.objects) {
        if (!o || o->annot != AnnotViewport || o->extras->vp->keyPlan.empty()) continue;
        const int32_t key = o->extras->vp->keyPlan[0];
        const std::shared_ptr<const Object> keyWindow = key > 0 ? sheets.find(key) : nullptr;
        if (keyWindow && keyWindow->annot == AnnotViewport && !keyWindow->extras->vp->locked) moving.push_back(key);
    }
    std::vector<Span> others;
    for (const std::shared_ptr<const Object>& o : sheets.objects) {
        if (!o || o->annot != AnnotViewport || std::find(moving.begin(), moving.end(), o->id) != moving.end()) continue;
        const Box3 frame = viewportFrameBox(*o);
        if (!boxIsEmpty(frame)) others.push_back({frame, frame});
    }
    const Box3 room = windowPlacingRoom(sheets);
    for (std::vector<Refit>& placing : placings) {
        keepClear(placing, others, room, apart);
        for (const Refit& r : placing) others.push_back({r.old, r.frame});
    }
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

    // Each placing framed again where its arrangement and the room put it.
    std::vector<std::vector<Refit>> placings;
    for (int32_t placement : placements) {
        std::vector<Refit> refits = placingRefits(sheets, model, placement, e);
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
            Refit& r = refits[i];
            const double left = corners[i].x + shift.x, top = corners[i].y + shift.y;
            r.frame.min = {left, top - r.height, 0};
            r.frame.max = {left + r.width, top, 0};
        }
        placings.push_back(std::move(refits));
    }
    keepPlacingsApart(sheets, placings, 14 * e);

    int32_t changed = 0;
    for (const std::vector<Refit>& refits : placings)
        for (const Refit& r : refits) {
            const double left = r.frame.min.x, top = r.frame.max.y;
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
            carryWindowAxisLines(sheets, was, copy);
            sheets.replace(copy.id, std::move(copy));
            ++changed;
        }
    return changed;
}
