#include "solids/push_pull.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/extrude.h"
#include "mesh/mesh_query.h"
#include "solids/box_tree.h"
#include "solids/mesh_adjacency.h"
#include "solids/push_pull_relay.h"

namespace {

// Above this many triangle pairs whose boxes meet, the collision test is
// not run: only a pathologically dense, overlapping mesh gets there.
constexpr double kMaxCollisionPairs = 4e8;

bool fail(SolidEditOutcome& outcome, SolidEditStatus status) {
    outcome = {status};
    return false;
}

bool indicesInRange(const TriMesh& mesh, size_t t) {
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (int k = 0; k < 3; ++k) {
        const int64_t v = mesh.triangles[3 * t + k];
        if (v < 0 || v >= nv) return false;
    }
    return true;
}

Vec3 corner(const TriMesh& mesh, size_t t, int k) { return mesh.vertices[static_cast<size_t>(mesh.triangles[3 * t + k])]; }

enum class Collision { None, Found, NotRun };

// Whether a moved triangle of the copy crosses a triangle outside the moved
// set that shares no vertex with it. Only pairs whose boxes meet (within e)
// can cross, so the unmoved triangles are put in a box tree and each moved
// triangle is compared with those its box meets.
Collision movedFaceCollides(const TriMesh& copy, const std::vector<int32_t>& moved, const std::vector<char>& inMoved,
                            double e) {
    const size_t triCount = copy.triangles.size() / 3;
    // Only unmoved triangles that meet the box of the whole moved set can
    // cross it: the others are left out of the tree (their boxes stay empty).
    Box3 movedBox;
    for (int32_t m : moved)
        for (int k = 0; k < 3; ++k) expandBox(movedBox, corner(copy, static_cast<size_t>(m), k));
    movedBox.min -= Vec3{e, e, e};
    movedBox.max += Vec3{e, e, e};
    std::vector<Box3> boxes(triCount);
    for (size_t t = 0; t < triCount; ++t) {
        if (inMoved[t] || !indicesInRange(copy, t)) continue;
        Box3 box;
        for (int k = 0; k < 3; ++k) expandBox(box, corner(copy, t, k));
        if (box.min.x <= movedBox.max.x && movedBox.min.x <= box.max.x && box.min.y <= movedBox.max.y &&
            movedBox.min.y <= box.max.y && box.min.z <= movedBox.max.z && movedBox.min.z <= box.max.z)
            boxes[t] = box;
    }
    const BoxTree tree(std::move(boxes));
    std::vector<int32_t> near;
    double pairs = 0;
    for (int32_t m : moved) {
        const size_t mt = static_cast<size_t>(m);
        const int32_t* mi = &copy.triangles[3 * mt];
        const Vec3 mc[3] = {corner(copy, mt, 0), corner(copy, mt, 1), corner(copy, mt, 2)};
        Box3 box;
        for (Vec3 p : mc) expandBox(box, p);
        box.min -= Vec3{e, e, e};
        box.max += Vec3{e, e, e};
        near.clear();
        tree.overlapping(box, near);
        pairs += static_cast<double>(near.size());
        if (pairs > kMaxCollisionPairs) return Collision::NotRun;
        for (int32_t o : near) {
            const size_t ot = static_cast<size_t>(o);
            const int32_t* oi = &copy.triangles[3 * ot];
            bool shared = false;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) shared = shared || mi[a] == oi[b];
            if (shared) continue;
            const Vec3 oc[3] = {corner(copy, ot, 0), corner(copy, ot, 1), corner(copy, ot, 2)};
            for (int k = 0; k < 3; ++k) {
                if (segmentCrossesTriangle(mc[k], mc[(k + 1) % 3], oc[0], oc[1], oc[2], e) ||
                    segmentCrossesTriangle(oc[k], oc[(k + 1) % 3], mc[0], mc[1], mc[2], e))
                    return Collision::Found;
            }
        }
    }
    return Collision::None;
}

// The flat faces of the folded neighbours laid anew over their moved
// outline in copy: their triangles are replaced by new ones at the end of
// the list (the first of them at *firstNew), the others keep their order.
// Anything but Done leaves copy's triangles as they were.
FaceRelay relayFoldedFaces(const TriMesh& mesh, TriMesh& copy, const std::vector<int32_t>& folded, double size,
                           size_t& firstNew) {
    const size_t triCount = mesh.triangles.size() / 3;
    MeshAdjacency adj;
    buildMeshAdjacency(mesh, adj);
    std::vector<char> inFace(triCount, 0);
    std::vector<int32_t> added;
    for (int32_t t : folded) {
        if (inFace[static_cast<size_t>(t)]) continue;
        const std::vector<int32_t> face = flatFaceRegion(mesh, adj, t, size);
        for (int32_t f : face) inFace[static_cast<size_t>(f)] = 1;
        const FaceRelay relay = relayFlatFace(mesh, copy, face, size, added);
        if (relay != FaceRelay::Done) return relay;
    }
    std::vector<int32_t> triangles;
    triangles.reserve(copy.triangles.size() + added.size());
    for (size_t t = 0; t < triCount; ++t)
        if (!inFace[t]) triangles.insert(triangles.end(), copy.triangles.begin() + 3 * t, copy.triangles.begin() + 3 * t + 3);
    firstNew = triangles.size() / 3;
    triangles.insert(triangles.end(), added.begin(), added.end());
    copy.triangles = std::move(triangles);
    return FaceRelay::Done;
}

// Sinks the base of a prism extruded from a face's outline by `overlap`
// along n: its base cap moves and a skirt of walls joins it to the ring of
// the outline, which stays where it was. The prism's walls then meet the
// face's plane at the outline's own corners only; walls running straight
// from the sunk base would pierce that plane a hair beside each corner
// (their diagonals slant), leaving sliver edges in the boolean's result
// where the face's neighbours slant. `level` is the plane's offset along n;
// the base's vertices are those nearer to it than to the far end, `length`
// away.
void sinkPrismBase(TriMesh& prism, Vec3 n, double level, double length, double overlap) {
    const size_t nv = prism.vertices.size(), triCount = prism.triangles.size() / 3;
    std::vector<int32_t> sunk(nv, -1);
    auto onBase = [&](int32_t v) {
        return std::fabs(vecDot(prism.vertices[static_cast<size_t>(v)], n) - level) < 0.5 * std::fabs(length);
    };
    auto sunkCopy = [&](int32_t v) {
        int32_t& s = sunk[static_cast<size_t>(v)];
        if (s < 0) {
            s = static_cast<int32_t>(prism.vertices.size());
            prism.vertices.push_back(prism.vertices[static_cast<size_t>(v)] + n * overlap);
        }
        return s;
    };
    std::vector<std::pair<int32_t, int32_t>> capEdges;
    for (size_t t = 0; t < triCount; ++t) {
        int32_t* v = &prism.triangles[3 * t];
        if (!onBase(v[0]) || !onBase(v[1]) || !onBase(v[2])) continue;
        for (int k = 0; k < 3; ++k) capEdges.push_back({v[k], v[(k + 1) % 3]});
        for (int k = 0; k < 3; ++k) v[k] = sunkCopy(v[k]);
    }
    // The cap's boundary: its edges whose reverse is not in the cap.
    std::unordered_map<uint64_t, int32_t> directed;
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    for (const auto& [a, b] : capEdges) ++directed[key(a, b)];
    for (const auto& [a, b] : capEdges) {
        if (directed.count(key(b, a))) continue;
        // The wall above holds b → a; the sunk cap holds a' → b'.
        const int32_t as = sunk[static_cast<size_t>(a)], bs = sunk[static_cast<size_t>(b)];
        prism.triangles.insert(prism.triangles.end(), {a, b, bs, a, bs, as});
    }
}

// The closed solid gets a prism swept from the face's outline: united when
// pulled, cut away when pushed. The prism's base lies a little inside the
// solid (pull) or outside it (push) so that the boolean meets no coincident
// faces.
bool pushPullByPrism(const TriMesh& mesh, const std::vector<int32_t>& region, Vec3 n, double distance, double size,
                     TriMesh& out, SolidEditOutcome& outcome) {
    const std::vector<std::vector<Vec3>> outline = regionBoundaryLoops(mesh, region);
    if (outline.empty()) return fail(outcome, SolidEditStatus::NoFaceOutline);
    // The prism's walls pass through the face's edges, so the engine's
    // result rounded to doubles can come out crossing itself for one overlap
    // and not for another; the overlap only decides how deep the prism's
    // hidden end lies, so a failed boolean is tried again with another
    // overlap and with none.
    BooleanOutcome first;
    // Without an overlap the prism's end is the face itself, exactly: the
    // engine takes coincident faces, at the price of a slower exact path.
    for (double factor : {1.0, 1.618, 0.0}) {
        double overlap = factor * 1e-5 * (1 + size);
        if (distance > 0) overlap = -overlap;
        std::string extrudeMsg;
        TriMesh prism = extrudeCurves(outline, std::vector<bool>(outline.size(), true), n * distance, true, extrudeMsg);
        if (prism.triangles.empty() || !isClosedMesh(prism)) {
            outcome = {SolidEditStatus::NoFacePrism};
            outcome.detail = extrudeMsg;
            return false;
        }
        if (overlap != 0 && !outline[0].empty()) {
            sinkPrismBase(prism, n, vecDot(outline[0][0], n), distance, overlap);
            if (!isClosedMesh(prism)) {
                outcome = {SolidEditStatus::NoFacePrism};
                return false;
            }
        }
        orientOutward(prism);
        TriMesh result;
        const BooleanOutcome boolean =
            booleanSolids({&mesh}, {&prism}, distance > 0 ? BoolUnion : BoolDifference, result);
        if (boolean.done()) {
            out = std::move(result);
            return true;
        }
        if (first.done()) first = boolean;
        // Only the engine's own failure depends on the overlap.
        if (boolean.status != BooleanStatus::Failed) break;
    }
    outcome = {SolidEditStatus::Boolean, first};
    return false;
}

// A loose flat surface becomes a closed slab: a translated copy of it and
// walls along its open edges.
bool thickenSurface(const TriMesh& mesh, Vec3 n, double distance, TriMesh& out, SolidEditOutcome& outcome) {
    TriMesh copy = mesh;
    const size_t nv = mesh.vertices.size(), triCount = mesh.triangles.size() / 3;
    const int32_t shift = static_cast<int32_t>(nv);
    copy.triangles.resize(3 * triCount);
    for (size_t i = 0; i < nv; ++i) copy.vertices.push_back(mesh.vertices[i] + n * distance);
    for (size_t t = 0; t < 3 * triCount; ++t) copy.triangles.push_back(mesh.triangles[t] + shift);
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
               static_cast<uint32_t>(std::max(a, b));
    };
    std::unordered_map<uint64_t, int32_t> uses;
    uses.reserve(3 * triCount);
    for (size_t t = 0; t < triCount; ++t)
        for (int k = 0; k < 3; ++k) ++uses[key(mesh.triangles[3 * t + k], mesh.triangles[3 * t + (k + 1) % 3])];
    for (size_t t = 0; t < triCount; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = mesh.triangles[3 * t + k], b = mesh.triangles[3 * t + (k + 1) % 3];
            if (uses[key(a, b)] != 1) continue;
            copy.triangles.insert(copy.triangles.end(), {b, a, a + shift, b, a + shift, b + shift});
        }
    weldVertices(copy, 1e-7);
    unifyWinding(copy);
    orientOutward(copy);
    if (!isClosedMesh(copy)) return fail(outcome, SolidEditStatus::SurfaceNotClosable);
    out = std::move(copy);
    return true;
}

bool pushPullOrThrow(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, SolidEditOutcome& outcome,
                     int32_t* kind) {
    const size_t triCount = mesh.triangles.size() / 3;
    if (triangle < 0 || static_cast<size_t>(triangle) >= triCount) return fail(outcome, SolidEditStatus::NoFaceThere);
    const double size = meshDiagonal(mesh);
    if (!std::isfinite(distance)) return fail(outcome, SolidEditStatus::BadDistance);
    if (1e-9 * (1 + size) > std::fabs(distance)) return fail(outcome, SolidEditStatus::ZeroDistance);
    // The same region as faceRegion, found without sorting every edge of
    // the mesh.
    MeshAdjacency adj;
    buildMeshAdjacency(mesh, adj);
    const std::vector<int32_t> region = flatFaceRegion(mesh, adj, triangle, size);
    adj = MeshAdjacency{};
    Vec3 n = triangleNormal(mesh, triangle);
    if (!(vecLength(n) > 1e-300) || !(vecLength(vecNormalize(n)) >= 0.5))
        return fail(outcome, SolidEditStatus::DegenerateFace);
    n = vecNormalize(n);
    std::vector<char> inRegion(triCount, 0);
    for (int32_t t : region) inRegion[static_cast<size_t>(t)] = 1;
    const bool closed = isClosedMesh(mesh);

    if (!closed && region.size() == triCount) {
        if (!thickenSurface(mesh, n, distance, out, outcome)) return false;
        if (kind) *kind = PushPullSlab;
        return true;
    }

    auto byPrism = [&] {
        if (!pushPullByPrism(mesh, region, n, distance, size, out, outcome)) return false;
        if (kind) *kind = PushPullBoolean;
        return true;
    };

    // The face's vertices, and the triangles around the face that use them.
    std::vector<char> moving(mesh.vertices.size(), 0);
    for (int32_t t : region)
        for (int k = 0; k < 3; ++k) moving[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])] = 1;
    std::vector<int32_t> neighbours;
    for (size_t t = 0; t < triCount; ++t) {
        if (inRegion[t] || !indicesInRange(mesh, t)) continue;
        const int32_t* v = &mesh.triangles[3 * t];
        if (!moving[static_cast<size_t>(v[0])] && !moving[static_cast<size_t>(v[1])] && !moving[static_cast<size_t>(v[2])])
            continue;
        const Vec3 m = triangleNormal(mesh, static_cast<int32_t>(t));
        if (vecLength(m) < 1e-300) continue;
        neighbours.push_back(static_cast<int32_t>(t));
        if (std::fabs(vecDot(vecNormalize(m), n)) > 1e-6) {
            if (closed) return byPrism();
            return fail(outcome, SolidEditStatus::FaceNotMovable);
        }
    }

    TriMesh copy = mesh;
    for (size_t i = 0; i < copy.vertices.size(); ++i)
        if (moving[i]) copy.vertices[i] += n * distance;
    // A neighbour that turns over or vanishes: its flat face is laid anew
    // over the moved outline when that outline is still a proper polygon
    // (a fan to a hole's rim folds long before the face's outline does).
    std::vector<int32_t> folded;
    for (int32_t t : neighbours) {
        const Vec3 before = triangleNormal(mesh, t), after = triangleNormal(copy, t);
        if (vecLength(after) < (size * size + 1) * 1e-12 || vecDot(after, before) <= 0) folded.push_back(t);
    }
    const SolidEditStatus throughSolid =
        distance < 0 ? SolidEditStatus::FaceThroughSolid : SolidEditStatus::FaceCrossesSolid;
    size_t firstNew = triCount;
    if (!folded.empty()) {
        const FaceRelay relay = relayFoldedFaces(mesh, copy, folded, size, firstNew);
        // An outline whose loops cross: the face would pass across a hole
        // or another part of that face, which the prism's boolean cuts or
        // joins properly.
        if (relay == FaceRelay::Crossing && closed) return byPrism();
        if (relay != FaceRelay::Done) return fail(outcome, throughSolid);
    }

    // The moved set: the face, the triangles around it and any laid anew.
    const size_t copyCount = copy.triangles.size() / 3;
    std::vector<int32_t> moved;
    std::vector<char> inMoved(copyCount, 0);
    if (folded.empty()) {
        moved = region;
        moved.insert(moved.end(), neighbours.begin(), neighbours.end());
    } else {
        for (size_t t = 0; t < copyCount; ++t) {
            if (!indicesInRange(copy, t)) continue;
            const int32_t* v = &copy.triangles[3 * t];
            if (t >= firstNew || moving[static_cast<size_t>(v[0])] || moving[static_cast<size_t>(v[1])] ||
                moving[static_cast<size_t>(v[2])])
                moved.push_back(static_cast<int32_t>(t));
        }
    }
    for (int32_t t : moved) inMoved[static_cast<size_t>(t)] = 1;
    Collision collision = Collision::NotRun;
    try {
        collision = movedFaceCollides(copy, moved, inMoved, 1e-9 * (1 + size));
    } catch (const std::bad_alloc&) {
        collision = Collision::NotRun;
    }
    if (collision != Collision::None) {
        if (closed) return byPrism();
        return fail(outcome, collision == Collision::Found ? SolidEditStatus::FaceCrossesSurface
                                                           : SolidEditStatus::SurfaceTooDense);
    }
    out = std::move(copy);
    if (kind) *kind = PushPullMoved;
    return true;
}

}  // namespace

bool segmentCrossesTriangle(Vec3 p, Vec3 q, Vec3 t1, Vec3 t2, Vec3 t3, double e) {
    Vec3 n = vecCross(t2 - t1, t3 - t1);
    if (vecLength(n) < 1e-300) return false;
    n = vecNormalize(n);
    const double dp = vecDot(p - t1, n), dq = vecDot(q - t1, n);
    if ((dp > -e && dq > -e) || (dp < e && dq < e)) return false;
    const Vec3 x = p + (q - p) * (dp / (dp - dq));
    const Vec3 c[3] = {t1, t2, t3};
    for (int k = 0; k < 3; ++k) {
        const Vec3 e0 = c[k], e1 = c[(k + 1) % 3];
        if (!(vecDot(vecCross(e1 - e0, x - e0), n) > vecLength(e1 - e0) * e)) return false;
    }
    return true;
}

bool pushPullFace(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, SolidEditOutcome& outcome,
                  int32_t* kind) {
    try {
        return pushPullOrThrow(mesh, triangle, distance, out, outcome, kind);
    } catch (const std::bad_alloc&) {
        return fail(outcome, SolidEditStatus::NoMemoryForFace);
    }
}

bool pushPullFace(const TriMesh& mesh, int32_t triangle, double distance, TriMesh& out, std::string& msg,
                  int32_t* kind) {
    SolidEditOutcome outcome;
    const bool done = pushPullFace(mesh, triangle, distance, out, outcome, kind);
    if (!done) msg = statusText(outcome);
    return done;
}
