#include "geom/array_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>

#include "geom/curve_measure.h"
#include "geom/curve_object.h"
#include "mesh/transformed_copy.h"
#include "model/object_copy.h"
#include "model/sampling.h"

namespace {

// One place along the guide: where an item stands, the direction of travel
// there and the up direction its frame keeps.
struct PathSample {
    Vec3 point{0, 0, 0};
    Vec3 tangent{1, 0, 0};
    Vec3 up{0, 0, 1};
};

// The guide read for an array: the samples at the item distances and the
// sample at the very start of the curve.
struct PathReading {
    std::vector<double> distances;
    std::vector<PathSample> samples;
    PathSample start;
    double length = 0;
};

// Copies are kept where every reader and construction accepts coordinates:
// finite and below 1e12. Beyond that a saved array would lose its copies
// when read back.
const char* const kOutOfRangeMessage =
    "Alguna copia quedaría con coordenadas fuera de rango: revisa los datos de la matriz.";

bool saneAll(const std::vector<Vec3>& pts) { return std::all_of(pts.begin(), pts.end(), isSanePoint); }

bool hasSaneCoordinates(const Object& o) {
    if (!saneAll(o.points) || !saneAll(o.controlPoints) || !saneAll(o.mesh->vertices)) return false;
    for (const auto& loop : o.extras->hatchLoops)
        if (!saneAll(loop)) return false;
    return o.prim == PrimNone || isSanePoint(o.frame->origin);
}

std::string countMessage(bool bySpacing, int32_t maxCount) {
    if (bySpacing)
        return "Separación no válida o demasiadas copias (máximo " + std::to_string(maxCount) + ").";
    return "Número de copias no válido (de 1 a " + std::to_string(maxCount) + ").";
}

// A world axis made perpendicular to the unit direction t: Z unless t is
// nearly vertical, then X.
Vec3 perpendicularWorldAxis(Vec3 t) {
    if (std::fabs(t.z) < 0.9) return Vec3{0, 0, 1} - t * t.z;
    return Vec3{1, 0, 0} - t * t.x;
}

// A direction good enough to carry a frame: finite and not vanishing.
bool usableDirection(Vec3 t) { return isFiniteVec3(t) && vecLength(t) > 1e-12; }

// The polyline without its segments of no length (repeated points). Such a
// segment has no direction of travel, and the one made up for it would turn
// the copies standing there (the sources' own place among them) the wrong
// way. Each kept segment takes the bulge of the last piece that reaches its
// end, the one piece with length.
Polyline2 withoutEmptySegments(const Polyline2& pl) {
    auto bulgeOf = [&](size_t i) { return i < pl.bulges.size() ? pl.bulges[i] : 0.0; };
    auto apart = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) > 1e-9; };
    Polyline2 out;
    out.closed = pl.closed;
    for (size_t i = 0; i < pl.points.size(); ++i) {
        if (!out.points.empty() && !apart(pl.points[i], out.points.back())) continue;
        if (!out.points.empty()) out.bulges.push_back(bulgeOf(i - 1));
        out.points.push_back(pl.points[i]);
    }
    if (out.closed) {
        if (out.points.size() >= 2 && !apart(out.points.back(), out.points.front()))
            out.points.pop_back();  // the segment into it now closes the curve
        else
            out.bulges.push_back(bulgeOf(pl.points.size() - 1));
    }
    return out;
}

// The guide as a plane curve: exact arcs, the plane's normal as the up.
bool readPlanar(const Object& g, bool bySpacing, int32_t count, double spacing, bool toEnd, int32_t maxCount,
                PathReading& r) {
    Plane plane;
    Polyline2 read;
    if (!curveToPolyline2(g, plane, read)) return false;
    const Polyline2 pl = withoutEmptySegments(read);
    if (pl.points.size() < 2) return false;
    auto sampleAt = [&](double d) {
        Vec2 q, t;
        polyline2PointAtLength(pl, d, q, t);
        return PathSample{planePoint(plane, q), plane.u * t.x + plane.v * t.y, plane.normal};
    };
    r.length = polyline2Length(pl);
    r.distances = pathArrayDistances(r.length, pl.closed, bySpacing, count, spacing, toEnd, maxCount);
    for (double d : r.distances) r.samples.push_back(sampleAt(d));
    r.start = sampleAt(0);
    return true;
}

// The guide as a chain of points in space, its up vector carried along by
// parallel transport so that the copies do not twist about the curve. False
// with msg set when the chain has no length.
bool readSpatial(const Object& g, bool bySpacing, int32_t count, double spacing, bool toEnd, int32_t maxCount,
                 PathReading& r, std::string& msg) {
    std::vector<Vec3> raw;
    bool sampled = false;
    if (g.prim != PrimNone) {
        const double diag = boxIsEmpty(g.bounds) ? 0 : boxDiagonal(g.bounds);
        const double tol = diag > 1 ? 0.001 * diag : 0.001;
        sampled = g.sampleCurve(tol, raw);
    }
    if (!sampled) raw = g.points;
    const std::vector<Vec3> p = dedupePoints(raw, g.closed, 1e-9);
    const size_t m = p.size();
    if ((!g.closed && m < 2) || m == 0) {
        msg = "La curva guía no tiene longitud.";
        return false;
    }
    const size_t segs = g.closed ? m : m - 1;

    std::vector<double> A(segs + 1, 0.0);
    std::vector<Vec3> t(segs), up(segs);
    for (size_t j = 0; j < segs; ++j) {
        const Vec3 d = p[(j + 1) % m] - p[j];
        const double len = vecLength(d);
        A[j + 1] = A[j] + len;
        t[j] = len > 1e-300 ? d / len : Vec3{0, 0, 0};
    }
    up[0] = vecNormalize(perpendicularWorldAxis(t[0]));
    for (size_t j = 0; j + 1 < segs; ++j) {
        const Vec3 w = vecCross(t[j], t[j + 1]);
        const double lw = vecLength(w);
        if (lw > 1e-12) {
            const Mat4 turn = axisRotationMatrix({0, 0, 0}, w, std::atan2(lw, vecDot(t[j], t[j + 1])));
            up[j + 1] = affinePoint(turn, up[j]);
        } else {
            up[j + 1] = up[j];
        }
    }

    r.length = A[segs];
    r.distances = pathArrayDistances(r.length, g.closed, bySpacing, count, spacing, toEnd, maxCount);
    for (double d : r.distances) {
        const auto it = std::upper_bound(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(segs), d + 1e-12);
        const size_t j = it == A.begin() ? 0 : static_cast<size_t>(it - A.begin()) - 1;
        const double segLen = A[j + 1] - A[j];
        const double f = segLen > 0 ? std::min((d - A[j]) / segLen, 1.0) : 0.0;
        const Vec3 a = p[j], b = p[(j + 1) % m];
        r.samples.push_back(PathSample{a + (b - a) * f, t[j], up[j]});
    }
    // The start of the cleaned chain, not the raw stored points: repeated
    // leading points would give the base frame no direction.
    r.start = PathSample{p[0], t[0], up[0]};
    return true;
}

}  // namespace

uint64_t gridMatrixCount(int32_t nx, int32_t ny, int32_t nz) {
    if (nx <= 0 || ny <= 0 || nz <= 0) return 0;
    const uint64_t xy = static_cast<uint64_t>(nx) * static_cast<uint64_t>(ny);  // below 2^62
    const uint64_t z = static_cast<uint64_t>(nz);
    if (xy > std::numeric_limits<uint64_t>::max() / z) return std::numeric_limits<uint64_t>::max();
    return xy * z - 1;
}

std::vector<Mat4> polarArrayMatrices(Vec3 centre, Vec3 axis, int32_t count, double totalAngleDeg, double rise) {
    std::vector<Mat4> out;
    if (count < 2 || count > 720 || !isFiniteVec3(centre) || !isFiniteVec3(axis) || !(vecLength(axis) >= 1e-12) ||
        !std::isfinite(totalAngleDeg) || !std::isfinite(rise) || std::fabs(rise) > 1e12)
        return out;
    // An axis so long that its length overflows normalises to nothing, which
    // would stack every copy on the sources.
    const Vec3 a = vecNormalize(axis);
    if (a == Vec3{0, 0, 0}) return out;
    const bool fullTurn = std::fabs(std::fabs(totalAngleDeg) - 360.0) < 1e-9;
    const double divisor = fullTurn ? count : count - 1;
    const double total = totalAngleDeg * std::numbers::pi / 180.0;
    out.reserve(static_cast<size_t>(count - 1));
    for (int32_t i = 1; i < count; ++i) {
        const Mat4 r = axisRotationMatrix(centre, a, total * i / divisor);
        out.push_back(matMul(translationMatrix(a * (rise * i)), r));
    }
    return out;
}

std::vector<double> pathArrayDistances(double L, bool closed, bool bySpacing, int32_t count, double spacing,
                                       bool toEnd, int32_t maxCount) {
    std::vector<double> out;
    if (!(L > 0) || !std::isfinite(L)) return out;
    if (!bySpacing) {
        if (count < 1 || count > maxCount) return out;
        out.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            if (closed)
                out.push_back(i * L / count);
            else
                out.push_back(count == 1 ? 0.0 : i * L / (count - 1));
        }
        return out;
    }
    if (!(spacing > 0) || !std::isfinite(spacing)) return out;
    double q = L / spacing + 1e-9;
    if (std::fabs(q) < 4503599627370496.0) q = std::trunc(q);  // 2^52
    const double k = closed ? q : q + 1;
    if (!(k <= maxCount) || k < 1) return out;
    const int32_t n = static_cast<int32_t>(k);
    const double offset = (!closed && toEnd) ? L - (n - 1) * spacing : 0.0;
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(closed ? i * spacing : std::min(i * spacing + offset, L));
    return out;
}

Mat4 planeFrame(Vec3 origin, Vec3 x, Vec3 up) {
    const Vec3 xh = vecNormalize(x);
    Vec3 z = up - xh * vecDot(up, xh);
    if (vecLength(z) < 1e-12) z = perpendicularWorldAxis(xh);
    const Vec3 zh = vecNormalize(z);
    const Vec3 yh = vecCross(zh, xh);
    Mat4 f;
    f.m = {xh.x, yh.x, zh.x, origin.x, xh.y, yh.y, zh.y, origin.y, xh.z, yh.z, zh.z, origin.z, 0, 0, 0, 1};
    return f;
}

bool pathArrayMatrices(const Object& guide, bool bySpacing, int32_t count, double spacing, bool toEnd, bool tangent,
                       std::vector<Mat4>& out, std::string& msg, int32_t maxCount) {
    out.clear();
    if (guide.isMesh || guide.annot != AnnotNone) {
        msg = "La guía tiene que ser una curva.";
        return false;
    }
    PathReading r;
    if (!readPlanar(guide, bySpacing, count, spacing, toEnd, maxCount, r)) {
        r = PathReading{};
        if (!readSpatial(guide, bySpacing, count, spacing, toEnd, maxCount, r, msg)) return false;
    }
    if (r.distances.empty()) {
        msg = countMessage(bySpacing, maxCount);
        return false;
    }
    const PathSample base = r.distances.front() == 0 ? r.samples.front() : r.start;
    const double skipBelow = std::max(1.0, r.length) * 1e-12;
    Mat4 baseInverse;
    if (tangent) {
        // A frame without direction is singular and would be inverted to the
        // identity, placing every copy wrongly: refuse instead.
        bool usable = usableDirection(base.tangent);
        for (size_t k = 0; k < r.samples.size() && usable; ++k)
            usable = r.distances[k] <= skipBelow || usableDirection(r.samples[k].tangent);
        if (!usable) {
            msg = "La curva guía no tiene dirección donde va alguna copia: no se pueden orientar las copias.";
            return false;
        }
        baseInverse = inverseAffine(planeFrame(base.point, base.tangent, base.up));
    }
    out.reserve(r.samples.size());
    for (size_t k = 0; k < r.samples.size(); ++k) {
        if (!(r.distances[k] > skipBelow)) continue;
        const PathSample& s = r.samples[k];
        if (tangent)
            out.push_back(matMul(planeFrame(s.point, s.tangent, s.up), baseInverse));
        else
            out.push_back(translationMatrix(s.point - base.point));
    }
    return true;
}

bool arrayMatrices(const Group& g, const Object* guide, std::vector<Mat4>& out, std::string& msg,
                   int32_t maxMatrices) {
    out.clear();
    if (g.rule->arrayKind == 1) {
        out = polarArrayMatrices(g.rule->centre, g.rule->axis, g.rule->polarCount, g.rule->totalAngle, g.rule->rise);
        if (out.empty()) {
            msg = "Los datos de la matriz polar no valen.";
            return false;
        }
        return true;
    }
    if (g.rule->arrayKind == 2) {
        if (!guide) {
            msg = "La curva guía de la matriz ya no existe.";
            return false;
        }
        const ArrayRule& r = *g.rule;
        return pathArrayMatrices(*guide, r.pathMode != 0, r.pathCount, r.pathSpacing, r.toEnd, r.tangent, out, msg,
                                 kMaxArrayCopies);
    }
    // A file may ask for a thousand items per axis: count before building.
    const uint64_t n = gridMatrixCount(g.rule->counts[0], g.rule->counts[1], g.rule->counts[2]);
    const int32_t cap = std::max<int32_t>(maxMatrices, 0);
    if (n > static_cast<uint64_t>(cap)) {
        msg = "Demasiadas copias (máximo " + std::to_string(cap) + ").";
        return false;
    }
    // A zero count leaves nothing to build, however large the others are.
    if (n == 0) return true;
    out.reserve(static_cast<size_t>(n));
    for (int32_t k = 0; k < g.rule->counts[2]; ++k)
        for (int32_t j = 0; j < g.rule->counts[1]; ++j)
            for (int32_t i = 0; i < g.rule->counts[0]; ++i) {
                if (i == 0 && j == 0 && k == 0) continue;
                const Vec3 d = g.rule->axes[0] * (i * g.rule->spacing[0]) + g.rule->axes[1] * (j * g.rule->spacing[1]) +
                               g.rule->axes[2] * (k * g.rule->spacing[2]);
                if (!isFiniteVec3(d)) {
                    out.clear();
                    msg = kOutOfRangeMessage;
                    return false;
                }
                out.push_back(translationMatrix(d));
            }
    return true;
}

bool rebuildArray(Document& doc, int32_t groupId, std::string& msg, int32_t maxCopies) {
    const Group* found = doc.findGroup(groupId);
    if (!found || !found->isArray) {
        msg = "No es una matriz.";
        return false;
    }
    const Group g = *found;
    std::vector<std::shared_ptr<const Object>> sources;
    std::vector<int32_t> oldCopies;
    for (const auto& o : doc.objects) {
        if (!o || o->groupId != groupId) continue;
        if (o->extras->isCopy)
            oldCopies.push_back(o->id);
        else
            sources.push_back(o);
    }
    const std::shared_ptr<const Object> guide = g.rule->arrayKind == 2 ? doc.find(g.rule->guideId) : nullptr;
    // A guide that is one of the array's own copies would be erased with
    // them, and the array could never be rebuilt again.
    if (guide && guide->groupId == groupId && guide->extras->isCopy) {
        msg = "La curva guía no puede ser una copia de la propia matriz.";
        return false;
    }
    const int32_t cap = std::max<int32_t>(maxCopies, 0);
    std::vector<Mat4> matrices;
    if (!arrayMatrices(g, guide.get(), matrices, msg, cap)) return false;
    if (static_cast<uint64_t>(sources.size()) * matrices.size() > static_cast<uint64_t>(cap)) {
        msg = "Demasiadas copias (máximo " + std::to_string(cap) + ").";
        return false;
    }

    // Every copy is made and checked before the old ones go, so that a
    // refusal leaves the array as it was.
    std::vector<Object> copies;
    copies.reserve(sources.size() * matrices.size());
    for (const Mat4& m : matrices)
        for (const auto& s : sources) {
            Object copy = transformedObject(*s, m);
            if (!hasSaneCoordinates(copy)) {
                msg = kOutOfRangeMessage;
                return false;
            }
            copy.id = 0;
            detachFromGeneratedView(copy);
            copy.groupId = groupId;
            copy.extras.edit().isCopy = true;
            copies.push_back(std::move(copy));
        }

    for (int32_t id : oldCopies) doc.erase(id);
    std::vector<int32_t> selection;
    selection.reserve(sources.size() + copies.size());
    for (const auto& s : sources) selection.push_back(s->id);
    // Copies go in position by position: a section copied at one position
    // goes with the copy of its key plan at that position, or with none.
    std::map<int32_t, int32_t> copied;
    for (size_t i = 0; i < copies.size(); ++i) {
        const int32_t id = doc.add(std::move(copies[i]))->id;
        selection.push_back(id);
        copied[sources[i % sources.size()]->id] = id;
        if ((i + 1) % sources.size() == 0) {
            relinkCopiedWindows(doc, copied);
            copied.clear();
        }
    }
    doc.selection = std::move(selection);
    return true;
}

bool componentBasePoint(const Document& doc, int32_t groupId, Vec3& out) {
    // Objects outside every group carry the id 0: they are no component.
    if (groupId == 0) return false;
    const Group* g = doc.findGroup(groupId);
    if (g && g->hasBasePoint && isFiniteVec3(g->basePoint)) {
        out = g->basePoint;
        return true;
    }
    Box3 box;
    bool any = false;
    for (const auto& o : doc.objects) {
        if (!o || o->groupId != groupId || boxIsEmpty(o->bounds)) continue;
        expandBox(box, o->bounds.min);
        expandBox(box, o->bounds.max);
        any = true;
    }
    if (!any) return false;
    out = {(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z};
    return true;
}

void moveGroupBasePoints(Document& doc, const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& m) {
    // Distinct ids, so that an object listed twice does not stand for a
    // member that is left behind.
    std::map<int32_t, std::set<int32_t>> moved;
    for (const auto& o : objects)
        if (o && o->groupId != 0) moved[o->groupId].insert(o->id);
    for (const auto& [gid, ids] : moved) {
        Group* g = doc.findGroup(gid);
        if (!g || !g->hasBasePoint) continue;
        size_t members = 0;
        for (const auto& o : doc.objects)
            if (o && o->groupId == gid) ++members;
        if (members != ids.size()) continue;
        g->basePoint = affinePoint(m, g->basePoint);
    }
}
