/*
 * Brings a freshly read document into the ranges the rest of the program relies on, and reports
 * how many repairs that took. Document::sanitize drives it: layers come first because their number
 * bounds each object's layer index, then the sheets and their objects, views, images and groups,
 * and last the id counters, which are raised from what survived. Objects are immutable and shared,
 * so repairObjects asks needsNoRepair first and copies an object only when the answer is no;
 * repairObject then works on the copy, calling the primitive, mesh, annotation and viewport checks
 * in a fixed order. A Tally travels through those checks and decides both the reported count and
 * whether the copy replaces the shared original. The limits in needsNoRepair and in the repair
 * functions form one rule written twice and have to change together.
 */
#include "model/sanitize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

#include "model/annotation.h"
#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/object.h"
#include "model/spiral.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
// The smallest millimetres per work unit taken from a file, for the
// document's unit and for the divisor a dimension keeps of the unit it was
// made in. Below a nanometre per unit no work unit is meant: such a factor
// turns every sane length into a number hundreds of digits long.
constexpr double kMinWorkUnit = 1e-6;

bool sane(double x) { return std::isfinite(x) && std::fabs(x) < 1e12; }
// An empty list counts as sane, so optional point lists need no separate test.
bool saneAll(const std::vector<Vec3>& pts) { return std::all_of(pts.begin(), pts.end(), isSanePoint); }
// Finite, positive and below limit.
bool positiveBelow(double x, double limit) { return std::isfinite(x) && x > 0 && x < limit; }

// Each repair both counts and marks the object as changed; fixes the format
// leaves uncounted still have to reach the stored object, so the two are
// kept apart.
struct Tally {
    // Added to the document's total by repairObjects, even when the object is removed in the end.
    int32_t count = 0;
    // While this stays false the copy is thrown away and the shared original kept, so a repair
    // that forgets to set it is lost.
    bool changed = false;
    void counted() {
        ++count;
        changed = true;
    }
};

// The type comes from the field alone, because type_identity_t keeps value out of deduction; a
// literal 0 or 1.0 then converts to the field's type. All arguments are evaluated before the call,
// so an edit() passed as the field runs even when bad is false. Callers that reach the field
// through edit() therefore test first and pass true.
template <typename T>
void fix(T& field, bool bad, std::type_identity_t<T> value, Tally& t) {
    if (!bad) return;
    field = value;
    t.counted();
}

void repairPageInfo(PageInfo& info, int32_t& repairs) {
    // A NaN fails positiveBelow like any value out of range. Each field is replaced and counted by
    // itself, and the fallbacks equal the defaults of PageInfo.
    auto check = [&](double& v, double limit, double fallback) {
        if (!positiveBelow(v, limit)) {
            v = fallback;
            ++repairs;
        }
    };
    check(info.paperWidth, 1e5, 420);
    check(info.paperHeight, 1e5, 297);
    check(info.scale, 1e9, 1);
    check(info.textHeight, 1e5, 3.5);
}

void repairViewDefs(std::vector<ViewDef>& defs, int32_t& repairs) {
    for (ViewDef& d : defs) {
        if (d.kind < 0 || d.kind > 5) {
            d.kind = 0;
            ++repairs;
        }
        if (!positiveBelow(d.scale, 1e9)) {
            d.scale = 1;
            ++repairs;
        }
        // Both offsets are reset when either is bad, and count as one repair.
        if (!sane(d.offsetX) || !sane(d.offsetY)) {
            d.offsetX = d.offsetY = 0;
            ++repairs;
        }
        // The three points are replaced as a set, so a repaired view gets a section line of length
        // 1000 along x with z as its up direction, never a mix of read and invented points.
        if (!isSanePoint(d.lineStart) || !isSanePoint(d.lineEnd) || !isSanePoint(d.direction)) {
            d.lineStart = {0, 0, 0};
            d.lineEnd = {1000, 0, 0};
            d.direction = {0, 0, 1};
            ++repairs;
        }
    }
}

// The rule is read through -> and written through edit() only where a value is bad, so a group in
// order is never opened for editing.
void repairGroup(Group& g, int32_t& repairs) {
    static const Vec3 kWorldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        if (g.rule->counts[i] < 1 || g.rule->counts[i] > 1000) {
            g.rule.edit().counts[i] = 1;
            ++repairs;
        }
        if (!sane(g.rule->spacing[i])) {
            g.rule.edit().spacing[i] = 0;
            ++repairs;
        }
        if (!isSanePoint(g.rule->axes[i])) {
            g.rule.edit().axes[i] = kWorldAxes[i];
            ++repairs;
        }
    }
    // This has to precede the polar and path checks: an unknown kind becomes 0, and those checks
    // are then skipped.
    if (g.rule->arrayKind < 0 || g.rule->arrayKind > 2) {
        g.rule.edit().arrayKind = 0;
        ++repairs;
    }
    // However many of these fields are wrong, the block adds a single repair, which is why it
    // collects a flag instead of counting directly.
    if (g.rule->arrayKind != 0) {
        bool bad = false;
        // Written as !(length >= 1e-12) so that a NaN length would count as bad too. Centre and
        // axis are reset together, leaving an axis that is never near zero length.
        if (!isSanePoint(g.rule->centre) || !isSanePoint(g.rule->axis) || !(vecLength(g.rule->axis) >= 1e-12)) {
            g.rule.edit().centre = {0, 0, 0};
            g.rule.edit().axis = {0, 0, 1};
            bad = true;
        }
        if (g.rule->polarCount < 2 || g.rule->polarCount > 720) {
            // Clamps to the nearer end instead of using one default: 1 becomes 2, and 5000 becomes
            // 720. The path count below does the same between 1 and 4000.
            g.rule.edit().polarCount = g.rule->polarCount < 2 ? 2 : 720;
            bad = true;
        }
        if (!std::isfinite(g.rule->totalAngle) || std::fabs(g.rule->totalAngle) >= 1e6) {
            g.rule.edit().totalAngle = 360;
            bad = true;
        }
        if (!std::isfinite(g.rule->rise) || std::fabs(g.rule->rise) >= 1e9) {
            g.rule.edit().rise = 0;
            bad = true;
        }
        if (g.rule->pathMode != 0 && g.rule->pathMode != 1) {
            g.rule.edit().pathMode = 0;
            bad = true;
        }
        if (g.rule->pathCount < 1 || g.rule->pathCount > 4000) {
            g.rule.edit().pathCount = g.rule->pathCount < 1 ? 1 : 4000;
            bad = true;
        }
        if (!positiveBelow(g.rule->pathSpacing, 1e9)) {
            g.rule.edit().pathSpacing = 50;
            bad = true;
        }
        if (bad) ++repairs;
    }
    // A base point has a tighter limit than other points. With x = 5e9 it still passes isSanePoint
    // but is over 1e9, so only the flag is cleared and the coordinates stay; a point that is not
    // sane is zeroed as well.
    if (g.hasBasePoint) {
        if (!isSanePoint(g.basePoint)) {
            g.basePoint = {0, 0, 0};
            g.hasBasePoint = false;
            ++repairs;
        } else if (std::fabs(g.basePoint.x) > 1e9 || std::fabs(g.basePoint.y) > 1e9 ||
                   std::fabs(g.basePoint.z) > 1e9) {
            g.hasBasePoint = false;
            ++repairs;
        }
    }
}

// A value above every id of the list, for raising a counter; kept within i32.
int32_t above(int64_t largest, int32_t counter) {
    // With largest 41, a counter of 10 becomes 42 while a counter of 50 stays. A counter equal to
    // the largest id still moves up by one. The addition is done in 64 bits, so a largest id of
    // kMaxInt gives kMaxInt instead of overflowing.
    if (largest < counter) return counter;
    return static_cast<int32_t>(std::min<int64_t>(largest + 1, kMaxInt));
}

// Whether the primitive has what its type needs, with the small repairs the
// check makes on the way. The frame is known to be sane here.
bool primitiveHolds(Object& c, Tally& t) {
    // A false result costs the object only its primitive type: repairObject sets PrimNone and
    // carries on. The parameters p0 to p2 were already made finite there, so plain comparisons are
    // enough.
    const size_t cps = c.controlPoints.size();
    switch (c.prim) {
    case PrimCircle:
    case PrimSphere:
        return c.p0 > 0;
    case PrimArc:
        // Limits p2 to one full turn and keeps its sign: 7 becomes 2π and -7 becomes -2π.
        if (std::fabs(c.p2) > kTwoPi) {
            c.p2 = std::copysign(kTwoPi, c.p2);
            t.counted();
        }
        return c.p0 > 0;
    case PrimEllipse:
    case PrimTorus:
        return c.p0 > 0 && c.p1 > 0;
    case PrimFreeCurve:
        return cps >= 2 && cps <= 100000;
    case PrimBox:
        return cps >= 2;
    case PrimCylinder:
    case PrimCone:
        return c.p0 > 0 && c.p1 != 0;
    case PrimBulgePolyline:
        // There is one bulge per segment: four points need four bulges when closed and three when
        // open. Testing cps >= 2 first keeps cps - 1 from wrapping around at zero.
        return cps >= 2 && c.bulges.size() == (c.closed ? cps : cps - 1);
    case PrimSpiral:
    case PrimHelix: {
        // The magnitude is brought into 0.01 to 500 with the sign kept, so 600 becomes 500 and
        // -0.001 becomes -0.01. An exact zero is not altered here; whether it passes is left to
        // the validity test below. The limits are applied before spiralParams is asked, so it sees
        // the object with p2 already in range.
        const double turns = std::fabs(c.p2);
        if (turns > 500) {
            c.p2 = std::copysign(500.0, c.p2);
            t.counted();
        } else if (turns > 0 && turns < 0.01) {
            c.p2 = std::copysign(0.01, c.p2);
            t.counted();
        }
        SpiralParams sp;
        // The frame is orthonormalized on a local copy, so the object's own frame is untouched if
        // a later condition fails.
        Plane frame = c.frame;
        if (!c.spiralParams(sp) || !sp.isValid() || !orthonormalizeFrame(frame) || c.isMesh) return false;
        // The frame is written back only if it really differs; otherwise every spiral would be
        // marked changed and lose its sharing. The adjustment is not counted as a repair.
        if (!(frame.origin == c.frame->origin && frame.u == c.frame->u && frame.v == c.frame->v &&
              frame.normal == c.frame->normal)) {
            c.frame = frame;
            t.changed = true;
        }
        return true;
    }
    default:
        return true;
    }
}

void repairMesh(Object& c, Tally& t) {
    if (!c.mesh.stored()) return;
    TriMesh& m = c.mesh.edit();
    if (m.triangles.size() % 3 != 0) {
        // Cuts an incomplete last triangle: 10 indices become 9.
        m.triangles.resize(m.triangles.size() / 3 * 3);
        t.counted();
    }
    const auto nv = static_cast<int64_t>(m.vertices.size());
    auto valid = [nv](int32_t i) { return i >= 0 && i < nv; };
    // The filtered list is built only when some index is bad. A triangle goes if any of its
    // corners is out of range, and the whole pass counts as one repair. Vertices are never
    // removed, so the indices that stay keep their meaning.
    if (!std::all_of(m.triangles.begin(), m.triangles.end(), valid)) {
        std::vector<int32_t> kept;
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3)
            if (valid(m.triangles[i]) && valid(m.triangles[i + 1]) && valid(m.triangles[i + 2]))
                kept.insert(kept.end(), m.triangles.begin() + long(i), m.triangles.begin() + long(i) + 3);
        m.triangles = std::move(kept);
        t.counted();
    }
    // Seams are vertex indices too, in even number and only on mesh objects. One violation clears
    // the whole list instead of single entries, and the object itself stays.
    if (!m.seams.empty() && (m.seams.size() % 2 != 0 || m.seams.size() > 200000 || !c.isMesh ||
                             !std::all_of(m.seams.begin(), m.seams.end(), valid))) {
        m.seams.clear();
        t.counted();
    }
}

// The checks by annotation kind; false when the object must go.
bool annotationHolds(Object& c, Tally& t) {
    switch (c.annot) {
    case AnnotDimension: {
        // Judged on the rounded value while p0 itself is left as read: 6.4 rounds to 6 and passes,
        // 6.5 rounds to 7 and is replaced by 2.
        const double type = std::round(c.p0);
        fix(c.p0, type < 0 || type > 6 || std::fabs(c.p0) > 2e9, 2.0, t);
        // Only a positive value that is too small is reset; zero and negative values pass
        // unchanged.
        fix(c.p2, c.p2 > 0 && c.p2 < kMinWorkUnit, 0.0, t);
        // Every dimension type is built from at least three control points;
        // one with fewer would stay an invisible, unpickable object.
        if (c.controlPoints.size() < 3) return false;
        if (c.controlPoints.size() > 5) {
            c.controlPoints.resize(5);
            t.counted();
        }
        return true;
    }
    case AnnotText:
        return !c.controlPoints.empty();
    case AnnotImage: {
        if (!isUsableImageObject(c)) return false;
        // The two calls together clamp p0 to 0..1, and at most one of them acts.
        fix(c.p0, c.p0 < 0, 0.0, t);
        fix(c.p0, c.p0 > 1, 1.0, t);
        return true;
    }
    case AnnotLeader: {
        if (c.controlPoints.size() < 2) return false;
        // Dropping the second vertex until five are left keeps the first and
        // the last four; done in one step, as a file may hold a huge list.
        if (const size_t n = c.controlPoints.size(); n > 5) {
            std::vector<Vec3>& control = c.controlPoints.edit();
            // With nine points this erases indices 1 to 4 and keeps 0 and 5 to 8. The count rises
            // by the number of points dropped, n - 5, capped before the cast so that it fits
            // int32_t.
            control.erase(control.begin() + 1, control.end() - 4);
            t.count += static_cast<int32_t>(std::min<size_t>(n - 5, size_t(kMaxInt) / 2));
            t.changed = true;
        }
        // p0 has to be a whole number from 0 to 4. Outside that range it becomes 0, while a
        // fraction inside it is rounded down, so 2.7 becomes 2.
        if (c.p0 < 0 || c.p0 > 4)
            fix(c.p0, true, 0.0, t);
        else
            fix(c.p0, c.p0 != std::floor(c.p0), std::floor(c.p0), t);
        std::string before = c.text;
        if (auto* text = c.text.editIfStored(); text && clampLeaderText(*text)) t.counted();
        else if (c.text != before) t.changed = true;
        return true;
    }
    default:
        return true;
    }
}

void repairViewport(VpData& vp, Tally& t) {
    fix(vp.kind, vp.kind < 0 || vp.kind > 9, 0, t);
    fix(vp.scaleBarStyle, vp.scaleBarStyle < 0 || vp.scaleBarStyle > 2, 0, t);
    fix(vp.placement, vp.placement < 0, 0, t);
    fix(vp.scale, !positiveBelow(vp.scale, 1e9), 0.02, t);
    fix(vp.target, !isSanePoint(vp.target), Vec3{0, 0, 0}, t);
    if (!isSanePoint(vp.sectionStart) || !isSanePoint(vp.sectionEnd)) {
        vp.sectionStart = {0, 0, 0};
        vp.sectionEnd = {1000, 0, 0};
        t.counted();
    }
    fix(vp.sectionUp, !isSanePoint(vp.sectionUp) || !(vecLength(vp.sectionUp) >= 1e-12), Vec3{0, 0, 1}, t);
    // Marked as changed but not counted, so the corrected side is stored without adding to the
    // reported number.
    if (vp.sectionSide != -1 && vp.sectionSide != 1) {
        vp.sectionSide = 1;
        t.changed = true;
    }
    fix(vp.cutHeight, !sane(vp.cutHeight), 1000.0, t);
    // Yaw and pitch are replaced as a pair, with the same fallback angles that sanitize gives a
    // saved view.
    if (!std::isfinite(vp.yaw) || std::fabs(vp.yaw) >= 1e6 || !std::isfinite(vp.pitch) ||
        std::fabs(vp.pitch) >= 1e6) {
        vp.yaw = -0.9;
        vp.pitch = 0.5;
        t.counted();
    }
    fix(vp.distance, !sane(vp.distance) || vp.distance < 0, 0.0, t);
}

// Repairs one object in c; false when it must be removed. needsNoRepair
// below vouches for the objects this leaves as they are: a check added here
// must be added there too.
bool repairObject(Object& c, int32_t layerCount, Tally& t) {
    // Single values are put in range first, since the switches and comparisons further down depend
    // on them. A false result can come after some repairs; those stay in the tally, and the caller
    // adds one more for the removal.
    fix(c.layer, c.layer < 0 || c.layer >= layerCount, 0, t);
    fix(c.annot, c.annot < 0 || c.annot > 6, 0, t);
    fix(c.prim, c.prim < 0 || c.prim > 12, 0, t);
    // The test stands outside fix so that edit() is called only for an object that needs it; the
    // same pattern is used for the other fields of extras.
    if (c.extras->hatchPattern < 0 || c.extras->hatchPattern > 3) fix(c.extras.edit().hatchPattern, true, 0, t);
    // Objects accept -1 besides the 0 to 3 a layer may have, and -1 is also the fallback.
    fix(c.lineType, c.lineType < -1 || c.lineType > 3, -1, t);
    fix(c.lineWeight, !std::isfinite(c.lineWeight) || std::fabs(c.lineWeight) >= 1000 || c.lineWeight < -1,
        -1.0, t);
    fix(c.textHeight, !positiveBelow(c.textHeight, 1e6), 3.5, t);
    if (!positiveBelow(c.extras->annotScale, 1e9)) fix(c.extras.edit().annotScale, true, 1.0, t);
    if (!widthFactorHolds(c.extras->widthFactor)) fix(c.extras.edit().widthFactor, true, 1.0, t);
    if (!sane(c.extras->textAngle)) {
        c.extras.edit().textAngle = 0;
        t.changed = true;
    }
    if (c.text.size() > 100000) {
        truncateUtf8(c.text.edit(), 100000);
        t.counted();
    }
    if (c.extras->dimText.size() > 256) {
        truncateUtf8(c.extras.edit().dimText.edit(), 256);
        t.counted();
    }
    if (c.extras->decimals < -1 || c.extras->decimals > 8) fix(c.extras.edit().decimals, true, -1, t);
    if (c.extras->decimalSep != 0 && c.extras->decimalSep != ',') fix(c.extras.edit().decimalSep, true, char(0), t);
    // Runs after the truncation above, so it walks the shortened text. Without the cast to
    // unsigned char, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would be turned into spaces. Each replaced character counts.
    if (c.extras->dimText.stored())
        for (char& ch : c.extras.edit().dimText.edit()) fix(ch, static_cast<unsigned char>(ch) <= 31, ' ', t);
    if (c.groupId < 0 || c.extras->viewId < 0) {
        c.groupId = std::max(c.groupId, 0);
        c.extras.edit().viewId = std::max(c.extras->viewId, 0);
        t.changed = true;
    }
    // Has to come before the primitive and annotation checks. A circle whose p0 was NaN gets 0
    // here, then fails p0 > 0 and loses its primitive type, which makes two repairs.
    fix(c.p0, !sane(c.p0), 0.0, t);
    fix(c.p1, !sane(c.p1), 0.0, t);
    fix(c.p2, !sane(c.p2), 0.0, t);

    std::vector<Vec3> made;  // a circle's points, made for the check only
    // A bad coordinate in these lists, or in a hatch loop, removes the object, whereas a bad snap
    // point or bulge below is merely reset.
    if (!saneAll(std::as_const(c.points).read(made)) || !saneAll(c.controlPoints) || !saneAll(c.mesh->vertices))
        return false;
    for (const auto& loop : c.extras->hatchLoops)
        if (!saneAll(loop)) return false;

    if (auto* snaps = c.snapPoints.editIfStored())
        for (SnapPoint& s : *snaps)
            if (!isSanePoint(s.pos)) {
                s.pos = {0, 0, 0};
                t.changed = true;
            }
    if (auto* bulges = c.bulges.editIfStored())
        for (double& b : *bulges) fix(b, !std::isfinite(b) || std::fabs(b) >= 1e6, 0.0, t);

    const Plane& f = c.frame;
    // primitiveHolds relies on this test of the frame. When it fails, the frame goes back to the
    // default Plane without being counted, and a primitive type, if there was one, is dropped as
    // one counted repair because it has no usable frame.
    if (isSanePoint(f.origin) && isSanePoint(f.u) && isSanePoint(f.v) && isSanePoint(f.normal) &&
        vecLength(f.normal) >= 1e-12) {
        if (!primitiveHolds(c, t)) fix(c.prim, true, int32_t(PrimNone), t);
    } else {
        c.frame = Plane{};
        t.changed = true;
        fix(c.prim, c.prim != PrimNone, int32_t(PrimNone), t);
    }

    // The order matters: the primitive check may have set PrimNone and repairMesh may have dropped
    // every triangle. Only after both can the next line tell that a mesh object has nothing left
    // to show.
    repairMesh(c, t);
    if (c.isMesh && c.mesh->triangles.empty() && c.prim == PrimNone) return false;
    if (!annotationHolds(c, t)) return false;

    // Compared after annotationHolds, which may shorten the control points. A dimension read with
    // 7 points and 21 anchors is cut to 5 points, and 21 no longer matches 15, so the anchors are
    // cleared.
    const size_t anchors = c.extras->dimAnchors.size();
    if (anchors != 0 && anchors != 3 * c.controlPoints.size() && anchors != 3) {
        if (ObjectExtras* x = c.extras.editIfStored()) x->dimAnchors.clear();
        t.counted();
    }
    // One bad entry resets the whole transform, as the remaining entries mean nothing without it.
    if (const Mat4 link = c.linkTransform; !std::all_of(link.m.begin(), link.m.end(), sane)) {
        c.linkTransform.reset();
        t.counted();
    }
    // The default record needs no repair.
    if (c.extras->vp.stored()) repairViewport(c.extras.edit().vp.edit(), t);
    return !(c.annot == AnnotViewport && c.points.size() < 3);
}


// Whether repairObject would leave the object as it is (neither change nor
// remove it), decided without a copy: the objects readers make (meshes and
// curves, primitives among them) are checked in full; annotations, spirals
// and helices, and anything out of the ordinary, answer false and go
// through the repair on a copy. Never true where the repair would act.
bool needsNoRepair(const Object& c, int32_t layerCount) {
    // The two answers do not weigh the same. A false costs a copy and a run of repairObject, which
    // may still find nothing to do; a true keeps the object without any further check. When in
    // doubt, a new condition here should answer false.
    if (c.layer < 0 || c.layer >= layerCount || c.annot != AnnotNone) return false;
    if (c.prim < 0 || c.prim > 12 || c.extras->hatchPattern < 0 || c.extras->hatchPattern > 3) return false;
    if (c.lineType < -1 || c.lineType > 3) return false;
    if (!std::isfinite(c.lineWeight) || std::fabs(c.lineWeight) >= 1000 || c.lineWeight < -1) return false;
    if (!positiveBelow(c.textHeight, 1e6) || !positiveBelow(c.extras->annotScale, 1e9) || !sane(c.extras->textAngle) ||
        !widthFactorHolds(c.extras->widthFactor))
        return false;
    if (c.text.size() > 100000 || c.extras->dimText.size() > 256) return false;
    if (c.extras->decimals < -1 || c.extras->decimals > 8 || (c.extras->decimalSep != 0 && c.extras->decimalSep != ',')) return false;
    for (char ch : c.extras->dimText)
        if (static_cast<unsigned char>(ch) <= 31) return false;
    if (c.groupId < 0 || c.extras->viewId < 0 || !sane(c.p0) || !sane(c.p1) || !sane(c.p2)) return false;
    std::vector<Vec3> made;  // a circle's points, made for the check only
    if (!saneAll(std::as_const(c.points).read(made)) || !saneAll(c.controlPoints) || !saneAll(c.mesh->vertices))
        return false;
    for (const auto& loop : c.extras->hatchLoops)
        if (!saneAll(loop)) return false;
    for (const SnapPoint& sp : c.snapPoints)
        if (!isSanePoint(sp.pos)) return false;
    for (double b : c.bulges)
        if (!std::isfinite(b) || std::fabs(b) >= 1e6) return false;
    const Plane& f = c.frame;
    if (!isSanePoint(f.origin) || !isSanePoint(f.u) || !isSanePoint(f.v) || !isSanePoint(f.normal) ||
        !(vecLength(f.normal) >= 1e-12))
        return false;
    // primitiveHolds, for the types whose check changes nothing.
    const size_t cps = c.controlPoints.size();
    bool holds = true;
    switch (c.prim) {
    case PrimNone:
        break;
    case PrimCircle:
    case PrimSphere:
        holds = c.p0 > 0;
        break;
    case PrimArc:
        // The repair would shorten a larger sweep, so such an arc has to answer false here even
        // though its primitive would survive.
        holds = c.p0 > 0 && !(std::fabs(c.p2) > kTwoPi);
        break;
    case PrimEllipse:
    case PrimTorus:
        holds = c.p0 > 0 && c.p1 > 0;
        break;
    case PrimFreeCurve:
        holds = cps >= 2 && cps <= 100000;
        break;
    case PrimBox:
        holds = cps >= 2;
        break;
    case PrimCylinder:
    case PrimCone:
        holds = c.p0 > 0 && c.p1 != 0;
        break;
    case PrimBulgePolyline:
        holds = cps >= 2 && c.bulges.size() == (c.closed ? cps : cps - 1);
        break;
    // Catches spirals and helices, whose check may alter p2 or the frame, and any type without a
    // case above.
    default:
        return false;
    }
    if (!holds) return false;
    // repairMesh.
    const TriMesh& m = c.mesh;
    const auto nv = static_cast<int64_t>(m.vertices.size());
    auto valid = [nv](int32_t i) { return i >= 0 && i < nv; };
    if (m.triangles.size() % 3 != 0 || !std::all_of(m.triangles.begin(), m.triangles.end(), valid)) return false;
    if (!m.seams.empty() && (m.seams.size() % 2 != 0 || m.seams.size() > 200000 || !c.isMesh ||
                             !std::all_of(m.seams.begin(), m.seams.end(), valid)))
        return false;
    if (c.isMesh && m.triangles.empty() && c.prim == PrimNone) return false;
    const size_t anchors = c.extras->dimAnchors.size();
    if (anchors != 0 && anchors != 3 * c.controlPoints.size() && anchors != 3) return false;
    if (const Mat4 link = c.linkTransform; !std::all_of(link.m.begin(), link.m.end(), sane)) return false;
    // repairViewport.
    const VpData& vp = c.extras->vp;
    // Checked although the object is no viewport: repairObject mends a stored record whatever the
    // annotation kind. A default record has to pass these limits as well, or objects without one
    // would all be copied.
    if (vp.kind < 0 || vp.kind > 9 || vp.scaleBarStyle < 0 || vp.scaleBarStyle > 2 || vp.placement < 0 ||
        !positiveBelow(vp.scale, 1e9))
        return false;
    if (!isSanePoint(vp.target) || !isSanePoint(vp.sectionStart) || !isSanePoint(vp.sectionEnd)) return false;
    if (!isSanePoint(vp.sectionUp) || !(vecLength(vp.sectionUp) >= 1e-12)) return false;
    // A wrong side is not counted as a repair, but it is still a change, so it has to answer
    // false.
    if ((vp.sectionSide != -1 && vp.sectionSide != 1) || !sane(vp.cutHeight)) return false;
    if (!std::isfinite(vp.yaw) || std::fabs(vp.yaw) >= 1e6 || !std::isfinite(vp.pitch) || std::fabs(vp.pitch) >= 1e6)
        return false;
    return sane(vp.distance) && vp.distance >= 0;
}

}  // namespace

// Splits at line feeds, shortens, and joins again. A trailing line feed yields an empty last line
// and so survives the round trip; an empty text gives one empty line and comes back empty with
// false.
bool clampLeaderText(std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    bool shortened = false;
    if (lines.size() > 10) {
        lines.resize(10);
        shortened = true;
    }
    for (std::string& line : lines) {
        size_t chars = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
            // two-byte letter counts once. The cut therefore falls on the first byte of character
            // 201 and never inside a character.
            if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
            if (++chars > 200) {
                line.resize(i);
                shortened = true;
                break;
            }
        }
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    text = std::move(joined);
    return shortened;
}

// Survivors are moved out of the list as the loop goes, leaving empty slots behind until the new
// list takes its place at the end.
int32_t repairObjects(std::vector<std::shared_ptr<const Object>>& list, int32_t layerCount) {
    int32_t repairs = 0;
    std::vector<std::shared_ptr<const Object>> kept;
    kept.reserve(list.size());
    for (auto& source : list) {
        if (!source) {  // nothing to keep from an empty slot
            ++repairs;
            continue;
        }
        // Most objects need nothing: they stay shared, without the copy (a
        // read mesh of millions of triangles would be copied whole).
        if (needsNoRepair(*source, layerCount)) {
            kept.push_back(std::move(source));
            continue;
        }
        Object c = *source;
        Tally t;
        const bool keep = repairObject(c, layerCount, t);
        // Added before the removal test: an object with a bad layer and a NaN point counts two,
        // one for the layer and one for being dropped.
        repairs += t.count;
        if (!keep) {
            ++repairs;
            continue;
        }
        // Reached by objects that needsNoRepair turned down without cause, such as a text
        // annotation in good order. The copy is discarded and the original stays shared.
        if (!t.changed) {
            kept.push_back(std::move(source));
            continue;
        }
        // Has to run while c can still be modified; the next line freezes it as a const object.
        c.recompute();
        kept.push_back(std::make_shared<const Object>(std::move(c)));
    }
    list = std::move(kept);
    return repairs;
}

void dropInvalidImages(std::vector<SheetImage>& list, int32_t& repairs) {
    const size_t before = list.size();
    std::erase_if(list, [](const SheetImage& s) {
        return !isSanePoint(s.frame.origin) || !isSanePoint(s.frame.u) || !isSanePoint(s.frame.v) ||
               !sane(s.width) || !(s.width > 0) || !sane(s.height) || !(s.height > 0) ||
               isUnsafeReference(s.reference);
    });
    repairs += static_cast<int32_t>(before - list.size());
}

int32_t Document::sanitize() {
    int32_t repairs = 0;

    // Guarantees at least one layer, so that index 0, the fallback for objects and for
    // currentLayer, exists.
    if (layers.empty()) {
        Layer first;
        first.color = {0, 0, 0};
        layers.push_back(first);
        ++repairs;
    }
    for (Layer& l : layers) {
        if (l.lineType < 0 || l.lineType > 3) {
            l.lineType = 0;
            ++repairs;
        }
        if (l.opacity < 5 || l.opacity > 100) {
            // Clamped to the nearer end: 0 becomes 5 and 250 becomes 100.
            l.opacity = l.opacity < 5 ? 5 : 100;
            ++repairs;
        }
        if (!std::isfinite(l.lineWeight) || l.lineWeight >= 1000 || l.lineWeight < 0) {
            l.lineWeight = 0.25;
            ++repairs;
        }
    }
    const auto layerCount = static_cast<int32_t>(std::min<size_t>(layers.size(), size_t(kMaxInt)));
    if (currentLayer < 0 || currentLayer >= layerCount) {
        currentLayer = 0;
        ++repairs;
    }
    // Accepts 1e-6 up to but not including 1e7; anything else, NaN included, becomes 1.
    if (!positiveBelow(unit, 1e7) || unit < kMinWorkUnit) {
        unit = 1;
        ++repairs;
    }
    if (!std::isfinite(north) || std::fabs(north) >= 1e6) {
        north = 90;
        ++repairs;
    }
    repairPageInfo(page, repairs);
    // These are the current sheet's objects, held by the document itself; the loop below covers
    // every entry of pages, the placeholder among them.
    repairs += repairObjects(objects, layerCount);
    for (Page& p : pages) {
        repairPageInfo(p.info, repairs);
        repairs += repairObjects(p.objects, layerCount);
    }
    if (pages.empty()) {
        // With no sheet list the index has nothing to point at, so it is reset without counting a
        // repair.
        activePage = 0;
    } else if (activePage < 0 || size_t(activePage) >= pages.size()) {
        activePage = 0;
        ++repairs;
    }
    repairViewDefs(viewDefs, repairs);
    for (Page& p : pages) repairViewDefs(p.viewDefs, repairs);
    for (SavedView& v : savedViews) {
        // One bad value replaces the whole camera, so a read target is never combined with
        // invented angles.
        if (!isSanePoint(v.target) || !std::isfinite(v.yaw) || std::fabs(v.yaw) >= 1e6 ||
            !std::isfinite(v.pitch) || std::fabs(v.pitch) >= 1e6 || !positiveBelow(v.distance, 1e12)) {
            v.target = {0, 0, 0};
            v.yaw = -0.9;
            v.pitch = 0.5;
            v.distance = 900;
            ++repairs;
        }
    }
    dropInvalidImages(sheetImages, repairs);
    for (Page& p : pages) dropInvalidImages(p.images, repairs);
    for (Group& g : groups) repairGroup(g, repairs);
    // The other half of the project is only ever looked for beside it.
    if (!companionFile.empty() && !isSafeCompanionName(companionFile)) {
        companionFile.clear();
        ++repairs;
    }
    for (NamedMeasure& m : measures)
        if (!sane(m.value)) {
            m.value = 0;
            ++repairs;
        }

    // Counters only ever rise: an id handed out must never meet one read from
    // the file. Every sheet counts, the placeholder entry of pages included.
    int64_t maxObject = 0, maxLink = 0, maxGroup = 0, maxView = 0;
    // Must run after repairObjects, which has dropped the empty slots; o is dereferenced here
    // without a test. The maxima start at 0, so negative ids have no effect on the counters.
    auto scan = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list) {
            maxObject = std::max<int64_t>(maxObject, o->id);
            maxLink = std::max<int64_t>(maxLink, o->linkId);
        }
    };
    scan(objects);
    for (const Page& p : pages) scan(p.objects);
    for (const Group& g : groups) maxGroup = std::max<int64_t>(maxGroup, g.id);
    for (const ViewDef& d : viewDefs) maxView = std::max<int64_t>(maxView, d.id);
    for (const Page& p : pages)
        for (const ViewDef& d : p.viewDefs) maxView = std::max<int64_t>(maxView, d.id);
    nextObjectId = above(maxObject, nextObjectId);
    nextLinkId = above(maxLink, nextLinkId);
    nextGroupId = above(maxGroup, nextGroupId);
    nextViewId = above(maxView, nextViewId);
    return repairs;
}
