// Faces and spline sampling of the DXF reader: 3DFACE records and polyface
// faces gather per layer, colour and component into welded mesh objects (one
// per connected piece) in the model, or become outlines on sheets; SPLINE
// records are evaluated as B-spline or NURBS curves (de Boor).

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <map>
#include <cmath>
#include <numeric>

#include "files/dxf/dxf_read_state.h"
#include "mesh/mesh_query.h"
#include "model/object.h"
#include "model/spatial_hash.h"

namespace {

// The faces are welded with this tolerance (millimetres).
constexpr double kFaceWeldTolerance = 1e-7;

// The weld cells of weldVertices: a coordinate's cell is floor(c / tol),
// 0 for NaN, clamped to ±4e18. Computed the same way here, so that what
// the table below finds apart, the weld finds apart.
int64_t weldCellCoord(double c) {
    double f = std::floor(c / kFaceWeldTolerance);
    if (std::isnan(f)) return 0;
    if (f > 4e18) return static_cast<int64_t>(4e18);
    if (f < -4e18) return static_cast<int64_t>(-4e18);
    return static_cast<int64_t>(f);
}

struct WeldCell {
    int64_t x, y, z;
    bool operator==(const WeldCell&) const = default;
};

WeldCell weldCellOf(Vec3 p) { return {weldCellCoord(p.x), weldCellCoord(p.y), weldCellCoord(p.z)}; }

uint64_t cellHash(const WeldCell& c) { return spatialCellHash(c.x, c.y, c.z); }

bool sameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
}

// The point in the table whose cell is c: its index, -1 when the cell is
// free.
int32_t findCell(const DxfFaceMesh& m, const WeldCell& c, uint64_t h) {
    const size_t mask = m.slots.size() - 1;
    const uint64_t tag = h >> 32;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
        const uint64_t s = m.slots[i];
        if (s == 0) return -1;
        if ((s >> 32) == tag) {
            const int32_t idx = int32_t(uint32_t(s) - 1);
            if (weldCellOf(m.points[size_t(idx)]) == c) return idx;
        }
    }
}

void putSlot(std::vector<uint64_t>& slots, uint64_t h, int32_t idx) {
    const size_t mask = slots.size() - 1;
    size_t i = size_t(h) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = ((h >> 32) << 32) | uint64_t(uint32_t(idx) + 1);
}

// Adds a corner: a repeated one (same bits) takes the index of its first
// use. A corner with other bits in a taken cell, or one that is not finite,
// makes the mesh crowded.
void addCorner(DxfFaceMesh& m, Vec3 p) {
    auto fresh = [&] {
        m.corners.push_back(int32_t(m.points.size()));
        m.points.push_back(p);
    };
    if (m.crowded) {
        fresh();
        return;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || m.points.size() >= size_t(INT32_MAX) - 1) {
        m.crowded = true;
        std::vector<uint64_t>().swap(m.slots);
        fresh();
        return;
    }
    // A corner of the last face again: the table would give the same.
    for (int32_t k : m.lastCorners)
        if (k >= 0 && sameBits(m.points[size_t(k)], p)) {
            m.corners.push_back(k);
            return;
        }
    if (m.slots.empty()) m.slots.assign(1024, 0);
    const WeldCell c = weldCellOf(p);
    const uint64_t h = cellHash(c);
    const int32_t idx = findCell(m, c, h);
    if (idx >= 0) {
        if (sameBits(m.points[size_t(idx)], p)) {
            m.corners.push_back(idx);
        } else {
            m.crowded = true;
            std::vector<uint64_t>().swap(m.slots);
            fresh();
        }
        return;
    }
    // At most half full: grown by doubling, every point put again.
    if ((m.used + 1) * 2 > m.slots.size()) {
        std::vector<uint64_t> bigger(m.slots.size() * 2, 0);
        for (uint64_t s : m.slots)
            if (s != 0) {
                const int32_t k = int32_t(uint32_t(s) - 1);
                putSlot(bigger, cellHash(weldCellOf(m.points[size_t(k)])), k);
            }
        m.slots.swap(bigger);
    }
    putSlot(m.slots, h, int32_t(m.points.size()));
    ++m.used;
    fresh();
}

// True when no two distinct corners lie in neighbouring weld cells (the
// cells of a crowded mesh are not looked at: false).
bool cornersApart(const DxfFaceMesh& m) {
    if (m.crowded) return false;
    // Most neighbour cells are free: a filter of 16 bits per corner answers
    // those without a walk in the table.
    size_t bits = 1024;
    while (bits < m.points.size() * 16) bits *= 2;
    std::vector<uint64_t> filter(bits / 64, 0);
    const size_t bitMask = bits - 1;
    std::vector<WeldCell> cells;
    cells.reserve(m.points.size());
    for (const Vec3& p : m.points) {
        cells.push_back(weldCellOf(p));
        const size_t f = size_t(cellHash(cells.back()) >> 20) & bitMask;
        filter[f >> 6] |= uint64_t(1) << (f & 63);
    }
    for (const WeldCell& c : cells) {
        // Half of the 26 neighbours: a pair of neighbours is met from the
        // first of the two.
        for (int dx = 0; dx <= 1; ++dx)
            for (int dy = dx == 0 ? 0 : -1; dy <= 1; ++dy)
                for (int dz = (dx == 0 && dy == 0) ? 1 : -1; dz <= 1; ++dz) {
                    const WeldCell n{c.x + dx, c.y + dy, c.z + dz};
                    const uint64_t h = cellHash(n);
                    const size_t f = size_t(h >> 20) & bitMask;
                    if (!(filter[f >> 6] >> (f & 63) & 1)) continue;
                    if (findCell(m, n, h) >= 0) return false;
                }
    }
    return true;
}

// The welded mesh of the gathered faces: what weldVertices with the face
// tolerance makes of every corner as read. When the distinct corners lie in
// weld cells of their own with no other corner in the cells around, the
// weld finds no corner near another but its own repeats: it merges the
// repeats, drops the triangles with a repeated corner and keeps the corners
// still used, in order of first use. Otherwise the weld is run on the
// corners as read.
TriMesh weldFaces(DxfFaceMesh& m) {
    TriMesh out;
    if (!cornersApart(m)) {
        std::vector<uint64_t>().swap(m.slots);
        out.vertices.reserve(m.corners.size());
        for (int32_t c : m.corners) out.vertices.push_back(m.points[size_t(c)]);
        std::vector<int32_t>().swap(m.corners);
        std::vector<Vec3>().swap(m.points);
        out.triangles = std::move(m.triangles);
        weldVertices(out, kFaceWeldTolerance);
        return out;
    }
    std::vector<uint64_t>().swap(m.slots);
    std::vector<int32_t> newIndex(m.points.size(), -1);
    out.triangles.reserve(m.triangles.size());
    const size_t nt = m.triangles.size() / 3 * 3;
    for (size_t t = 0; t < nt; t += 3) {
        const int32_t a = m.corners[size_t(m.triangles[t])], b = m.corners[size_t(m.triangles[t + 1])],
                      c = m.corners[size_t(m.triangles[t + 2])];
        if (a == b || b == c || a == c) continue;
        out.triangles.insert(out.triangles.end(), {a, b, c});
        newIndex[size_t(a)] = newIndex[size_t(b)] = newIndex[size_t(c)] = 0;
    }
    int32_t n = 0;
    for (int32_t& k : newIndex)
        if (k == 0) k = n++;
    out.vertices.reserve(size_t(n));
    for (size_t v = 0; v < m.points.size(); ++v)
        if (newIndex[v] >= 0) out.vertices.push_back(m.points[v]);
    for (int32_t& i : out.triangles) i = newIndex[size_t(i)];
    m = DxfFaceMesh{};
    return out;
}

}  // namespace

void readFace(DR& r, const DxfEntity& e) {
    Vec3 c[4] = {r.mm(groupPoint(e, 10)), r.mm(groupPoint(e, 11)), r.mm(groupPoint(e, 12)), r.mm(groupPoint(e, 13))};
    if (r.onSheets()) {
        std::vector<Vec3> pts{c[0], c[1], c[2]};
        if (vecLength(c[3] - c[2]) > 1e-12) pts.push_back(c[3]);
        addDxfCurve(r, pts, true, e, "Cara");
        return;
    }
    if (r.objectBudget <= 0) {
        r.unread("(demasiados elementos: lo que pasa de 1 millón)");
        return;
    }
    if (r.insertActive)
        for (Vec3& p : c) p = affinePoint(r.insertMatrix, p);
    if (!dxfPointsHold(r, c, e)) return;
    int32_t layer = entityLayer(r, e);
    Color3 colour;
    bool own = entityColour(r, e, colour);
    int32_t group = r.insertActive ? r.groupId : 0;
    // Faces come in runs of one layer, colour and component: the mesh of the
    // run is found once.
    DxfFaceRun run{layer, own, own ? colour : Color3{1, 2, 3}, group};
    if (!r.lastFaceMesh || !(run == r.lastFaceRun)) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on a
        // temporary string joined with a literal.
        std::string key = std::to_string(layer);
        key += '/';
        if (own) {
            key += std::to_string(colour.r);
            key += ',';
            key += std::to_string(colour.g);
            key += ',';
            key += std::to_string(colour.b);
        }
        key += '/';
        key += std::to_string(group);
        r.faceGroups[key] = group;
        r.faceProps[key] = DxfFaceProps{layer, run.colour};
        r.lastFaceMesh = &r.faceMeshes[key];
        r.lastFaceRun = run;
    }
    DxfFaceMesh& m = *r.lastFaceMesh;
    ++r.facesAdded;
    int32_t i = int32_t(m.corners.size());
    for (Vec3 p : c) addCorner(m, p);
    if (!m.crowded) std::copy(m.corners.end() - 4, m.corners.end(), m.lastCorners);
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
    if (vecLength(c[3] - c[2]) > 1e-12 && vecLength(c[3] - c[0]) > 1e-12)
        m.triangles.insert(m.triangles.end(), {i, i + 2, i + 3});
}

namespace {
int32_t findRoot(std::vector<int32_t>& parent, int32_t v) {
    int32_t root = v;
    while (parent[size_t(root)] != root) root = parent[size_t(root)];
    while (parent[size_t(v)] != root) {
        int32_t next = parent[size_t(v)];
        parent[size_t(v)] = root;
        v = next;
    }
    return root;
}
}  // namespace

void flushFaces(DR& r) {
    r.lastFaceMesh = nullptr;
    for (auto& [key, source] : r.faceMeshes) {
        TriMesh mesh = weldFaces(source);
        source = DxfFaceMesh{};
        std::vector<int32_t> tris;
        tris.reserve(mesh.triangles.size());
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            Vec3 a = mesh.vertices[size_t(mesh.triangles[t])], b = mesh.vertices[size_t(mesh.triangles[t + 1])],
                 c = mesh.vertices[size_t(mesh.triangles[t + 2])];
            if (vecLength(vecCross(b - a, c - a)) > 1e-18)
                tris.insert(tris.end(), {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]});
        }
        std::vector<int32_t>().swap(mesh.triangles);
        if (tris.empty()) continue;
        std::vector<int32_t> parent(mesh.vertices.size());
        std::iota(parent.begin(), parent.end(), 0);
        for (size_t t = 0; t < tris.size(); t += 3) {
            int32_t ra = findRoot(parent, tris[t]);
            parent[size_t(findRoot(parent, tris[t + 1]))] = ra;
            ra = findRoot(parent, tris[t]);
            parent[size_t(findRoot(parent, tris[t + 2]))] = ra;
        }
        // The pieces in the order of their roots, each with its vertices
        // numbered in order of first use (what welding the piece's own
        // corners again would give: welded vertices lie more than the
        // tolerance apart).
        std::vector<int32_t> pieceOf(mesh.vertices.size(), -1);
        for (size_t t = 0; t < tris.size(); t += 3) pieceOf[size_t(findRoot(parent, tris[t]))] = 0;
        std::vector<TriMesh> pieces;
        for (size_t v = 0; v < pieceOf.size(); ++v)
            if (pieceOf[v] == 0 && parent[v] == int32_t(v)) {
                pieceOf[v] = int32_t(pieces.size());
                pieces.emplace_back();
            }
        // Each triangle's piece, and the room each piece takes, counted
        // first so that no piece grows by doubling.
        std::vector<int32_t> triPiece(tris.size() / 3);
        std::vector<size_t> pieceTriangles(pieces.size(), 0), pieceVertices(pieces.size(), 0);
        std::vector<int32_t> local(mesh.vertices.size(), -1);
        for (size_t t = 0; t < tris.size(); t += 3) {
            const int32_t p = pieceOf[size_t(findRoot(parent, tris[t]))];
            triPiece[t / 3] = p;
            pieceTriangles[size_t(p)] += 3;
            for (int k = 0; k < 3; ++k) {
                int32_t& seen = local[size_t(tris[t + size_t(k)])];
                if (seen < 0) {
                    seen = 0;
                    ++pieceVertices[size_t(p)];
                }
            }
        }
        std::vector<int32_t>().swap(parent);
        std::vector<int32_t>().swap(pieceOf);
        for (size_t p = 0; p < pieces.size(); ++p) {
            pieces[p].vertices.reserve(pieceVertices[p]);
            pieces[p].triangles.reserve(pieceTriangles[p]);
        }
        std::fill(local.begin(), local.end(), -1);
        for (size_t t = 0; t < tris.size(); t += 3) {
            TriMesh& piece = pieces[size_t(triPiece[t / 3])];
            for (int k = 0; k < 3; ++k) {
                size_t v = size_t(tris[t + size_t(k)]);
                if (local[v] < 0) {
                    local[v] = int32_t(piece.vertices.size());
                    piece.vertices.push_back(mesh.vertices[v]);
                }
                piece.triangles.push_back(local[v]);
            }
        }
        mesh = TriMesh{};
        std::vector<int32_t>().swap(tris);
        std::vector<int32_t>().swap(local);
        std::vector<int32_t>().swap(triPiece);
        const DxfFaceProps& props = r.faceProps[key];
        for (TriMesh& piece : pieces) {
            if (r.objectBudget <= 0) {
                r.unread("(demasiados elementos: lo que pasa de 1 millón)");
                break;
            }
            --r.objectBudget;
            unifyWinding(piece);
            // Turned outward when closed (what orientOutward does, with the
            // closedness tested once).
            if (isClosedMesh(piece) && meshVolume(piece) < 0)
                for (size_t t = 0; t + 2 < piece.triangles.size(); t += 3)
                    std::swap(piece.triangles[t + 1], piece.triangles[t + 2]);
            Object o;
            o.isMesh = true;
            o.mesh = std::move(piece);
            o.name = "Malla DXF";
            o.layer = props.layer;
            o.groupId = r.faceGroups[key];
            if (!(props.color == Color3{1, 2, 3})) {
                o.color = props.color;
                o.hasColor = !(props.color == r.doc.layers[size_t(props.layer)].color);
            }
            r.doc.add(std::move(o));
            ++r.report.elements;
        }
    }
}

std::vector<Vec3> sampleDxfSpline(int32_t degree, const std::vector<Vec3>& cps, std::vector<double> knots,
                                  std::vector<double> weights) {
    std::vector<Vec3> points;
    int n = int(cps.size());
    if (n < 2) return points;
    int p = std::max(1, std::min({degree, 25, n - 1}));
    // A knot vector must run from low to high: one that goes back (or holds
    // a number that is not finite) is as damaged as a miscounted one.
    const bool knotsUsable = int(knots.size()) == n + p + 1 && std::is_sorted(knots.begin(), knots.end()) &&
                             std::all_of(knots.begin(), knots.end(), [](double v) { return std::isfinite(v); });
    if (!knotsUsable) {
        knots.clear();
        for (int i = 0; i <= p; ++i) knots.push_back(0);
        for (int i = 1; i <= n - p - 1; ++i) knots.push_back(i);
        for (int i = 0; i <= p; ++i) knots.push_back(n - p);
    }
    if (int(weights.size()) != n) weights.assign(size_t(n), 1.0);
    int segments = std::max(16, 12 * n);
    double t0 = knots[size_t(p)], t1 = knots[size_t(n)];
    std::vector<std::array<double, 4>> d(size_t(p) + 1);
    points.reserve(size_t(segments) + 1);
    // The knot span of each sample: the parameter only grows, so the search
    // goes on from the previous sample's span instead of from the first
    // (which made a spline of 20,000 control points take seconds); it starts
    // again should the parameter ever step back.
    int k = p;
    double previous = t0;
    for (int s = 0; s <= segments; ++s) {
        double t = t0 + (t1 - t0) * s / segments;
        if (s == segments) t = t1;
        if (t < previous) k = p;
        previous = t;
        while (k < n - 1 && t >= knots[size_t(k) + 1]) ++k;
        for (int j = 0; j <= p; ++j) {
            int idx = std::clamp(k - p + j, 0, n - 1);
            double w = weights[size_t(idx)];
            d[size_t(j)] = {cps[size_t(idx)].x * w, cps[size_t(idx)].y * w, cps[size_t(idx)].z * w, w};
        }
        for (int rr = 1; rr <= p; ++rr) {
            for (int j = p; j >= rr; --j) {
                int i = k - p + j;
                double lo = knots[size_t(std::clamp(i, 0, int(knots.size()) - 1))];
                double hi = knots[size_t(std::clamp(i + p - rr + 1, 0, int(knots.size()) - 1))];
                double den = hi - lo;
                double a = den > 1e-300 ? (t - lo) / den : 0;
                for (int c = 0; c < 4; ++c) d[size_t(j)][size_t(c)] = (1 - a) * d[size_t(j) - 1][size_t(c)] + a * d[size_t(j)][size_t(c)];
            }
        }
        const auto& h = d[size_t(p)];
        points.push_back(h[3] != 0 ? Vec3{h[0] / h[3], h[1] / h[3], h[2] / h[3]} : Vec3{h[0], h[1], h[2]});
    }
    return points;
}

bool sampleSplineEntity(DR& r, const DxfEntity& e, std::vector<Vec3>& points, bool& closed, std::vector<Vec3>& fit) {
    points.clear();
    fit.clear();
    int32_t degree = groupInt(e, 71, 3);
    int32_t flags = groupInt(e, 70, 0);
    closed = (flags & 1) != 0 || (flags & 2) != 0;
    std::vector<Vec3> cps;
    std::vector<double> knots, weights;
    bool tooMany = false;
    for (const DxfPair& p : e.pairs) {
        switch (p.code) {
            case 10:
                if (cps.size() >= size_t(kDxfMaxSplinePoints)) {
                    tooMany = true;
                    break;
                }
                cps.push_back(Vec3{dxfValueReal(p.value()), 0, 0});
                break;
            case 20: if (!cps.empty() && !tooMany) cps.back().y = dxfValueReal(p.value()); break;
            case 30: if (!cps.empty() && !tooMany) cps.back().z = dxfValueReal(p.value()); break;
            case 11:
                if (fit.size() < size_t(kDxfMaxSplinePoints)) fit.push_back(Vec3{dxfValueReal(p.value()), 0, 0});
                break;
            case 21: if (!fit.empty()) fit.back().y = dxfValueReal(p.value()); break;
            case 31: if (!fit.empty()) fit.back().z = dxfValueReal(p.value()); break;
            case 40: if (knots.size() < size_t(kDxfMaxSplinePoints) * 2 + 64) knots.push_back(dxfValueReal(p.value())); break;
            case 41: if (weights.size() <= size_t(kDxfMaxSplinePoints)) weights.push_back(dxfValueReal(p.value())); break;
            default: break;
        }
    }
    if (tooMany) {
        // Past the cap the curve is not built (12 samples per control point
        // would be unbounded).
        r.unread("SPLINE (más de 20000 puntos de control)");
        fit.clear();
        return false;
    }
    if (cps.size() < 2) return false;
    points = sampleDxfSpline(degree, cps, knots, weights);
    for (Vec3& pt : points) pt = r.mm(pt);
    return true;
}
