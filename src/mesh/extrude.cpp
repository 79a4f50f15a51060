#include "mesh/extrude.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "model/planar_fill.h"
#include "model/sampling.h"

namespace {

bool finitePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Coordinates this far out only make volumes and normals overflow.
bool saneCurve(const std::vector<Vec3>& c) {
    for (const Vec3& p : c)
        if (!isSanePoint(p)) return false;
    return true;
}

// The loop without repeated points: the triangulator merges coincident
// points, so a repeated one would leave its walls without an end face.
std::vector<Vec3> cleanLoop(const std::vector<Vec3>& c) {
    Box3 box;
    for (Vec3 p : c) expandBox(box, p);
    return dedupePoints(c, true, boxDiagonal(box) * 1e-9 + 1e-12);
}

// One planar region as a prism: the triangulated loops at the bottom, the
// same points moved by vec at the top, walls between. False (and nothing
// appended) when the region does not triangulate; closed is set when the
// prism came out closed.
bool appendPrism(const PlanarRegion& region, const std::vector<std::vector<Vec3>>& loops, Vec3 vec,
                 TriMesh& result, bool& closed) {
    std::vector<LoopVertexRef> refs;
    std::vector<int> starts, tris;
    if (!triangulatePlanarRegion(region, loops, refs, starts, tris)) return false;

    const int32_t c = static_cast<int32_t>(refs.size());
    TriMesh piece;
    piece.vertices.reserve(2 * refs.size());
    for (const LoopVertexRef& r : refs)
        piece.vertices.push_back(loops[static_cast<size_t>(r.first)][static_cast<size_t>(r.second)]);
    for (int32_t i = 0; i < c; ++i) piece.vertices.push_back(piece.vertices[static_cast<size_t>(i)] + vec);

    auto& t = piece.triangles;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const int32_t s = starts[k], n = starts[k + 1] - starts[k];
        for (int32_t i = 0; i < n; ++i) {
            const int32_t a = s + i, b = s + (i + 1) % n;
            t.insert(t.end(), {a, b, b + c, a, b + c, a + c});
        }
    }
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int32_t t0 = tris[i], t1 = tris[i + 1], t2 = tris[i + 2];
        t.insert(t.end(), {t0, t2, t1, t0 + c, t1 + c, t2 + c});
    }
    // The caps face along and against the region's normal; which of them is
    // outside depends on the side vec points to and on the loops' winding.
    // The loops run counter-clockwise about the normal, so a piece that did
    // not close still faces outward when vec leaves the plane on its front.
    closed = isClosedMesh(piece);
    if (closed ? meshVolume(piece) < 0 : vecDot(vec, region.plane.normal) < 0)
        for (size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    appendMesh(result, piece);
    return true;
}

void appendBand(const std::vector<Vec3>& curve, bool closed, Vec3 vec, TriMesh& result) {
    const int32_t n = static_cast<int32_t>(curve.size());
    const int32_t base = static_cast<int32_t>(result.vertices.size());
    result.vertices.insert(result.vertices.end(), curve.begin(), curve.end());
    for (const Vec3& p : curve) result.vertices.push_back(p + vec);
    const int32_t quads = closed ? n : n - 1;
    auto& t = result.triangles;
    for (int32_t j = 0; j < quads; ++j) {
        const int32_t k = (j + 1) % n;
        t.insert(t.end(), {base + j, base + k, base + n + k, base + j, base + n + k, base + n + j});
    }
}

}  // namespace

TriMesh extrudeCurves(const std::vector<std::vector<Vec3>>& curves, const std::vector<bool>& closed, Vec3 vec,
                      bool solid, std::string& msg) {
    if (!finitePoint(vec)) {
        msg = "La dirección de extrusión no es válida.";
        return {};
    }
    if (!isSanePoint(vec)) {
        msg = "La distancia de extrusión es demasiado grande.";
        return {};
    }
    const double len = vecLength(vec);
    if (len < 1e-12) {
        msg = "La distancia de extrusión es cero.";
        return {};
    }
    auto isClosed = [&](size_t i) { return i < closed.size() && closed[i]; };

    TriMesh result;
    bool uncapped = false;
    std::vector<bool> usable(curves.size()), used(curves.size(), false);
    for (size_t i = 0; i < curves.size(); ++i) usable[i] = saneCurve(curves[i]);

    if (solid) {
        std::vector<std::vector<Vec3>> loops;
        std::vector<size_t> loopCurve;
        for (size_t i = 0; i < curves.size(); ++i) {
            if (!usable[i] || !isClosed(i) || curves[i].size() < 3) continue;
            std::vector<Vec3> loop = cleanLoop(curves[i]);
            if (loop.size() < 3) continue;
            loops.push_back(std::move(loop));
            loopCurve.push_back(i);
        }
        const Vec3 d = vec / len;
        for (const PlanarRegion& region : findPlanarRegions(loops, 1e-6)) {
            if (std::fabs(vecDot(d, region.plane.normal)) < 1e-6) continue;
            bool closedPiece = false;
            if (!appendPrism(region, loops, vec, result, closedPiece)) continue;
            if (!closedPiece) uncapped = true;
            for (uint32_t l : region.loops)
                if (l < loopCurve.size()) used[loopCurve[l]] = true;
        }
    }

    for (size_t i = 0; i < curves.size(); ++i) {
        if (used[i] || !usable[i] || curves[i].size() < 2) continue;
        appendBand(curves[i], isClosed(i), vec, result);
        if (solid && isClosed(i)) uncapped = true;
    }

    if (result.triangles.empty()) {
        msg = "No hay curvas válidas para extruir.";
        return result;
    }
    // The open band is still what the user gets, but a solid was asked for:
    // say so rather than let an open surface pass for a closed one.
    if (uncapped) msg = "Algunas curvas cerradas no se han podido tapar y quedan como superficies abiertas.";
    return result;
}
