#include "sheets/key_plans.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_window_data.h"
#include "sheets/window_axis_lines.h"
#include "sheets/window_circle_dims.h"

namespace {

// Paper millimetres of the larger side of the key plan's drawing, and
// between the drawing and the frame on each side.
constexpr double kKeyPlanDrawing = 55;
constexpr double kKeyPlanMargin = 4;

// Sheet units per paper millimetre at a drawing scale.
double unitsPerMm(double drawingScale) {
    return drawingScale > 0 && std::isfinite(1 / drawingScale) ? 1 / drawingScale : 1;
}

bool insideRoom(const Box3& room, Vec3 c, double w, double h, double t) {
    return c.x >= room.min.x - t && c.x + w <= room.max.x + t && c.y >= room.min.y - t && c.y + h <= room.max.y + t;
}

// Whether a w × h box at c and the frame share more than an edge.
bool overlapsFrame(const Box3& frame, Vec3 c, double w, double h) {
    const double t = 1e-9;
    return c.x < frame.max.x - t && c.x + w > frame.min.x + t && c.y < frame.max.y - t && c.y + h > frame.min.y + t;
}

// Clips the segment a → b to the box (parametric clipping); false when
// nothing of it lies inside.
bool clipToBox(Vec3& a, Vec3& b, const Box3& box) {
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double p[2] = {a.x, a.y};
    const double lo[2] = {box.min.x, box.min.y}, hi[2] = {box.max.x, box.max.y};
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(d[k]) < 1e-12) {
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
            continue;
        }
        double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    const Vec3 a0 = a;
    a = a0 + (b - a0) * t0;
    b = a0 + (b - a0) * t1;
    return true;
}

bool near(Vec3 a, Vec3 b) { return vecLength(a - b) <= 1e-9; }

// The window's frame of w × h with its lower-left corner at c.
std::vector<Vec3> frameAt(Vec3 c, double w, double h) {
    return {{c.x, c.y, 0}, {c.x + w, c.y, 0}, {c.x + w, c.y + h, 0}, {c.x, c.y + h, 0}};
}

// The pieces a section's link names, each null when it is missing or is
// not what it was made as.
struct KeyPlanPieces {
    std::shared_ptr<const Object> key, line, letters[2];
};

KeyPlanPieces linkedPieces(const Document& sheets, const Object& section) {
    KeyPlanPieces out;
    const std::vector<int32_t>& link = section.extras->vp->keyPlan;
    if (link.size() != 4) return out;
    const auto key = sheets.find(link[0]);
    if (!key || key->id == section.id || key->annot != AnnotViewport || key->extras->vp->kind != 0 ||
        !key->extras->vp->keyPlan.empty())
        return out;
    out.key = key;
    std::vector<int32_t> taken = {section.id, key->id};
    auto piece = [&](int32_t id, bool text) -> std::shared_ptr<const Object> {
        if (id <= 0 || std::find(taken.begin(), taken.end(), id) != taken.end()) return nullptr;
        const auto p = sheets.find(id);
        if (!p || p->layer != key->layer || p->isMesh) return nullptr;
        const bool fits = text ? p->annot == AnnotText && p->controlPoints.size() == 1
                               : p->annot == AnnotNone && p->prim == PrimNone && p->points.size() == 2;
        if (!fits) return nullptr;
        taken.push_back(id);
        return p;
    };
    out.line = piece(link[1], false);
    out.letters[0] = piece(link[2], true);
    out.letters[1] = piece(link[3], true);
    return out;
}

// Replaces the object by a copy whose points (or, for a text, its anchor)
// are the ones given, when they differ. True when it was replaced.
bool moveTo(Document& sheets, const std::shared_ptr<const Object>& o, const std::vector<Vec3>& at, bool text) {
    if (!o) return false;
    const size_t n = text ? o->controlPoints.size() : o->points.size();
    bool same = n == at.size();
    for (size_t i = 0; same && i < at.size(); ++i) same = near(text ? o->controlPoints[i] : o->points[i], at[i]);
    if (same) return false;
    Object copy = *o;
    if (text) copy.controlPoints = at;
    else copy.points = at;
    sheets.replace(copy.id, std::move(copy));
    return true;
}

}  // namespace

bool frameKeyPlan(VpData& key, const Document& model, double e, double& width, double& height) {
    double ew = 0, eh = 0;
    Vec3 middle{0, 0, 0};
    if (!viewportModelExtent(key, model, ew, eh, middle) || !(ew > 0) || !(eh > 0)) return false;
    const double scale = kKeyPlanDrawing / std::max(ew, eh);
    const double w = (ew * scale + 2 * kKeyPlanMargin) * e, h = (eh * scale + 2 * kKeyPlanMargin) * e;
    if (!std::isfinite(scale) || !(scale > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    key.scale = scale;
    key.target = middle;
    width = w;
    height = h;
    return true;
}

Vec3 keyPlanCorner(const Document& sheets, int32_t sectionId, const Box3& section, double w, double h,
                   const std::vector<int32_t>& ignore, const Vec3* kept) {
    const double e = unitsPerMm(sheets.page.scale);
    const Box3 room = windowPlacingRoom(sheets);
    const double t = 1e-9 * std::max(1.0, e);
    std::vector<int32_t> withoutSection = ignore;
    withoutSection.push_back(sectionId);
    const auto inRoomBesideSection = [&](Vec3 c) {
        return insideRoom(room, c, w, h, t) && !overlapsFrame(section, c, w, h);
    };
    const auto free = [&](Vec3 c, const std::vector<int32_t>& skip) {
        return inRoomBesideSection(c) && windowPlaceIsFree(sheets, c, w, h, 0, skip);
    };
    // The place kept beside the section needs no more than the room: what
    // stood near the key plan before may stay near it.
    if (kept && inRoomBesideSection(*kept)) return *kept;
    // Beside the section its frame and title count as an obstacle; under it
    // the key plan stands 14 mm below the frame, over the title's strip.
    const Vec3 beside{section.max.x + 8 * e, std::min(section.min.y, room.max.y - h), 0};
    if (free(beside, ignore)) return beside;
    const Vec3 below{section.min.x, section.min.y - 14 * e - h, 0};
    if (free(below, withoutSection)) return below;
    const Vec3 place = findWindowPlace(sheets, w, h, 0, ignore);
    if (insideRoom(room, place, w, h, t)) return place;
    const Vec3 held{std::min(beside.x, room.max.x - w), std::max(beside.y, room.min.y), 0};
    if (inRoomBesideSection(held)) return held;
    return place;
}

bool keyPlanMarks(const Object& keyWindow, const VpData& section, const Document& model, double drawingScale,
                  KeyPlanMarks& marks) {
    const Box3 box = model.bounds(false);
    if (boxIsEmpty(box)) return false;
    const double L = boxDiagonal(box);
    const Vec3 run{section.sectionEnd.x - section.sectionStart.x, section.sectionEnd.y - section.sectionStart.y, 0};
    if (!(vecLength(run) > 1e-12) || !std::isfinite(L)) return false;
    const Vec3 u = vecNormalize(run);
    // The point of the section's line nearest the model's middle, so that
    // the line crosses the whole model however the model grew.
    const Vec3 start{section.sectionStart.x, section.sectionStart.y, 0};
    const Vec3 centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, 0};
    const Vec3 m = start + u * vecDot(centre - start, u);
    const double reach = 0.6 * L + 1;
    Vec3 a, b;
    if (!vpModelToPaper(keyWindow, drawingScale, m - u * reach, a) ||
        !vpModelToPaper(keyWindow, drawingScale, m + u * reach, b) || !clipToBox(a, b, keyWindow.bounds))
        return false;
    const int side = section.sectionSide != 0 ? section.sectionSide : 1;
    Vec3 viewSide{0, 1, 0};
    Vec3 dir;
    if (vpModelDirToPaper(keyWindow, Vec3{-u.y, u.x, 0} * double(side), dir) && vecLength(dir) >= 1e-12)
        viewSide = vecNormalize(dir);
    const double e = unitsPerMm(drawingScale);
    marks.start = a;
    marks.end = b;
    marks.startLetter = a + viewSide * (4 * e);
    marks.endLetter = b + viewSide * (4 * e);
    return true;
}

std::vector<std::pair<int32_t, Box3>> keyPlanSectionFrames(const Document& sheets) {
    std::vector<std::pair<int32_t, Box3>> out;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (o && o->annot == AnnotViewport && !o->extras->vp->keyPlan.empty())
            out.emplace_back(o->id, viewportFrameBox(*o));
    return out;
}

int32_t refitKeyPlans(Document& sheets, const Document& model,
                      const std::vector<std::pair<int32_t, Box3>>& sectionsBefore) {
    const double e = unitsPerMm(sheets.page.scale);
    int32_t changed = 0;
    std::vector<int32_t> claimed;
    // The list as it stands: the replacements below keep its order.
    const std::vector<std::shared_ptr<const Object>> objects = sheets.objects;
    for (const std::shared_ptr<const Object>& section : objects) {
        if (!section || section->annot != AnnotViewport) continue;
        const VpData& vp = section->extras->vp;
        if (vp.keyPlan.empty() || (vp.kind != 4 && vp.kind != 5)) continue;
        const std::shared_ptr<const Object> current = sheets.find(section->id);
        if (!current) continue;
        const KeyPlanPieces pieces = linkedPieces(sheets, *current);
        if (!pieces.key || std::find(claimed.begin(), claimed.end(), pieces.key->id) != claimed.end()) continue;
        claimed.push_back(pieces.key->id);
        const Object& key = *pieces.key;
        VpData record = key.extras->vp;
        double w = 0, h = 0;
        const Box3 frame = viewportFrameBox(*current);
        if (record.locked || boxIsEmpty(frame) || !frameKeyPlan(record, model, e, w, h)) continue;

        // Where it stood relative to its section: to the right (its bottom
        // offset kept) or under it (its left offset and its gap kept).
        std::optional<Vec3> kept;
        const Box3 oldKey = viewportFrameBox(key);
        for (const auto& [id, before] : sectionsBefore) {
            if (id != current->id || boxIsEmpty(before) || boxIsEmpty(oldKey)) continue;
            const double t = 1e-9 * std::max(1.0, e);
            if (oldKey.min.x >= before.max.x - t)
                kept = Vec3{frame.max.x + (oldKey.min.x - before.max.x), frame.min.y + (oldKey.min.y - before.min.y), 0};
            else if (oldKey.max.y <= before.min.y + t)
                kept = Vec3{frame.min.x + (oldKey.min.x - before.min.x), frame.min.y - (before.min.y - oldKey.max.y) - h, 0};
        }
        std::vector<int32_t> ignore = {key.id};
        for (const auto& p : {pieces.line, pieces.letters[0], pieces.letters[1]})
            if (p) ignore.push_back(p->id);
        const Vec3 corner = keyPlanCorner(sheets, current->id, frame, w, h, ignore, kept ? &*kept : nullptr);

        const std::vector<Vec3> points = frameAt(corner, w, h);
        bool same = key.points.size() == points.size() && near(key.extras->vp->target, record.target) &&
                    std::fabs(key.extras->vp->scale - record.scale) <= 1e-12 * record.scale;
        for (size_t k = 0; same && k < points.size(); ++k) same = near(key.points[k], points[k]);
        if (!same) {
            Object copy = key;
            copy.points = points;
            copy.closed = true;
            copy.extras.edit().vp.edit().scale = record.scale;
            copy.extras.edit().vp.edit().target = record.target;
            // Dimensions drawn on the key plan's holes keep their places.
            carryWindowCircleDimensions(sheets, key, copy, &model);
            carryWindowAxisLines(sheets, key, copy);
            sheets.replace(copy.id, std::move(copy));
            ++changed;
        }
        const std::shared_ptr<const Object> placed = sheets.find(key.id);
        KeyPlanMarks marks;
        if (!placed || !keyPlanMarks(*placed, current->extras->vp, model, sheets.page.scale, marks)) continue;
        changed += moveTo(sheets, pieces.line, {marks.start, marks.end}, false) ? 1 : 0;
        changed += moveTo(sheets, pieces.letters[0], {marks.startLetter}, true) ? 1 : 0;
        changed += moveTo(sheets, pieces.letters[1], {marks.endLetter}, true) ? 1 : 0;
    }
    return changed;
}
