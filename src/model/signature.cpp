/*
 * Computes two fingerprints: a weighted sum over the bounds of a document's visible objects, and a
 * 64-bit key for one object. The key folds the object's values one after another into a running
 * state, so their order counts as well as the values. geometryHash stores the key on the object
 * and then uses it to decide whether the object joins the document.
 */
#include "model/signature.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/document.h"
#include "model/object.h"

namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr uint64_t kHashSeed = 0x14650fb0739d0383ULL;

// Quantised values are clamped well inside int64 so that a huge or infinite
// coordinate still hashes to something definite; a NaN moves the state
// without its (meaningless) payload.
void mixDouble(uint64_t& h, double v) {
    if (std::isnan(v)) {
        h *= kFnvPrime;
        return;
    }
    double c = std::clamp(v, -4e18, 4e18);
    auto n = static_cast<int64_t>(std::llround(c));
    h = (h ^ static_cast<uint64_t>(n)) * kFnvPrime;
}

void mixInt(uint64_t& h, int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * kFnvPrime; }

// Rounding after the scaling gives steps of 1e-4: x = 12.34567 with ox = 10 mixes in 23457. z
// takes no part.
void mixPlanePoint(uint64_t& h, Vec3 p, double ox, double oy) {
    mixDouble(h, (p.x - ox) * 10000);
    mixDouble(h, (p.y - oy) * 10000);
}

}  // namespace

double Document::modelSignature() const {
    // Starting from the count lets even a skipped object matter. One visible object with id 7 and
    // a box from (0,0,0) to (1,1,1) gives 1 + 1.9 + 2.3 + 2.9 + 7 = 15.1.
    double s = static_cast<double>(objects.size());
    for (const auto& o : objects) {
        if (!isVisible(*o) || boxIsEmpty(o->bounds)) continue;
        const Vec3 a = o->bounds.min, b = o->bounds.max;
        // The order of the additions is part of the value that gets stored.
        double t = a.y * 1.3 + a.x * 1.1;
        t = t + a.z * 1.7;
        t = t + b.x * 1.9;
        t = t + 2.3 * b.y;
        t = t + 2.9 * b.z;
        t = t + o->id;
        s = s + t;
    }
    return s;
}

void geometryHash(Object& obj, double ox, double oy, const std::vector<uint64_t>* suppressed,
                  Document& doc) {
    uint64_t h = kHashSeed;
    mixInt(h, obj.prim);
    mixInt(h, obj.annot);
    mixInt(h, obj.layer);
    mixInt(h, obj.closed ? 1 : 0);
    std::vector<Vec3> made;
    for (Vec3 p : std::as_const(obj.points).read(made)) mixPlanePoint(h, p, ox, oy);
    for (Vec3 p : obj.controlPoints) mixPlanePoint(h, p, ox, oy);
    for (double b : obj.bulges) mixDouble(h, b * 10000);
    mixDouble(h, obj.p0 * 10000);
    mixDouble(h, obj.p1 * 10000);
    mixDouble(h, obj.p2 * 10000);
    if (obj.prim == PrimCircle || obj.prim == PrimArc) mixPlanePoint(h, obj.frame->origin, ox, oy);
    for (const auto& loop : obj.extras->hatchLoops)
        for (Vec3 p : loop) mixPlanePoint(h, p, ox, oy);
    // Has to come before the lookup below, which reads the stored key.
    obj.extras.edit().genKey = h == 0 ? 1 : h;
    if (suppressed && std::find(suppressed->begin(), suppressed->end(), obj.extras->genKey) != suppressed->end())
        return;
    doc.add(obj);
}
