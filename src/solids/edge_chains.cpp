#include "solids/edge_chains.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

#include "mesh/mesh_query.h"
#include "solids/mesh_adjacency.h"
#include "solids/solid_edit_status.h"

namespace {

constexpr double kCos25 = 0.9063077870366499;
constexpr double kCos03 = 0.9999862922474267;
constexpr double kCos30 = 0.8660254037844387;
constexpr double kMinAngle = 0.3490658503988659;  // 20°
constexpr double kMaxAngle = 2.792526803190927;   // 160°
constexpr size_t kMaxGrowSteps = 200000;
constexpr size_t kMaxChainPoints = 100000;

// What the chain search asks of the mesh: positions, unit normals and the
// triangles of an edge, over the adjacency of the directed edges.
struct ChainMesh {
    const TriMesh& mesh;
    const MeshAdjacency& adj;
    mutable std::vector<int32_t> scratch;

    Vec3 pos(int32_t v) const { return mesh.vertices[static_cast<size_t>(v)]; }
    Vec3 normal(int32_t t) const { return vecNormalize(triangleNormal(mesh, t)); }
    const int32_t* corners(int32_t t) const { return &mesh.triangles[3 * static_cast<size_t>(t)]; }

    // The triangles of edge (u, v) in ascending order (in scratch).
    const std::vector<int32_t>& uses(int32_t u, int32_t v) const {
        edgeTriangles(adj, u, v, scratch);
        return scratch;
    }
    // The dot product of the unit normals of the edge's two triangles; NaN
    // when the edge is not used by exactly two.
    double bend(int32_t u, int32_t v) const {
        const auto& t = uses(u, v);
        if (t.size() != 2) return std::nan("");
        return vecDot(normal(t[0]), normal(t[1]));
    }
    bool feature(int32_t u, int32_t v) const { return bend(u, v) < kCos25; }
    bool smooth(int32_t u, int32_t v) const {
        const double d = bend(u, v);
        return d >= kCos25 && d < kCos03;
    }
    // The vertices joined to c by feature edges. In a closed mesh every
    // edge at c leaves c in exactly one triangle.
    std::vector<int32_t> featureNeighbours(int32_t c) const {
        std::vector<int32_t> out;
        for (uint32_t x = adj.start[static_cast<size_t>(c)]; x < adj.start[static_cast<size_t>(c) + 1]; ++x)
            if (feature(c, adj.to[x])) out.push_back(adj.to[x]);
        return out;
    }
    // Whether triangle t runs through the directed edge u -> v.
    bool runs(int32_t t, int32_t u, int32_t v) const {
        const int32_t* c = corners(t);
        for (int k = 0; k < 3; ++k)
            if (c[k] == u && c[(k + 1) % 3] == v) return true;
        return false;
    }
};

struct Growth {
    std::deque<int32_t> chain;
    std::vector<char> inChain;
    bool closed = false;
};

// Extends the chain at its back (forward) or front end, one vertex per
// step, through vertices where exactly one other feature edge continues it
// and the turn stays within 30°; closes it when it comes back to its other end.
void growEdgeChain(const ChainMesh& cm, Growth& g, bool forward) {
    for (size_t step = 0; step < kMaxGrowSteps; ++step) {
        const size_t n = g.chain.size();
        const int32_t c = forward ? g.chain[n - 1] : g.chain[0];
        const int32_t p = forward ? g.chain[n - 2] : g.chain[1];
        const std::vector<int32_t> next = cm.featureNeighbours(c);
        if (next.empty()) return;
        int32_t q = -1, count = 0;
        for (int32_t x : next)
            if (x != p) {
                q = x;
                ++count;
            }
        if (count != 1) return;
        const int32_t otherEnd = forward ? g.chain[0] : g.chain[n - 1];
        if (q == otherEnd && n > 2) {
            g.closed = true;
            return;
        }
        if (g.inChain[static_cast<size_t>(q)]) return;
        const Vec3 u = vecNormalize(cm.pos(q) - cm.pos(c)), w = vecNormalize(cm.pos(c) - cm.pos(p));
        if (vecDot(u, w) < kCos30) return;
        if (forward) g.chain.push_back(q);
        else g.chain.push_front(q);
        g.inChain[static_cast<size_t>(q)] = 1;
    }
}

// The unit direction in which the surface of the listed triangles leaves
// the chain at point j: the mean of the directions to their corners off the
// chain, taken across the chain and within the surface.
Vec3 chainFaceDirection(const ChainMesh& cm, const std::vector<int32_t>& tris, int32_t vertex,
                        const std::vector<int32_t>& skip, Vec3 tangent, double size, Vec3 normal) {
    Vec3 sum{0, 0, 0};
    const Vec3 at = cm.pos(vertex);
    for (int32_t t : tris) {
        const int32_t* c = cm.corners(t);
        for (int k = 0; k < 3; ++k) {
            const int32_t u = c[k];
            if (u == vertex || std::find(skip.begin(), skip.end(), u) != skip.end()) continue;
            Vec3 w = cm.pos(u) - at;
            w -= tangent * vecDot(w, tangent);
            w -= normal * vecDot(w, normal);
            if (vecLength(w) > 1e-12 * size) sum += vecNormalize(w);
        }
    }
    if (vecLength(sum) > 1e-300) return vecNormalize(sum);
    // Every corner lay on the chain (a cap triangulated into ears along its
    // rim): the triangles' centroids tell the way the surface goes instead.
    for (int32_t t : tris) {
        const int32_t* c = cm.corners(t);
        Vec3 w = (cm.pos(c[0]) + cm.pos(c[1]) + cm.pos(c[2])) / 3.0 - at;
        w -= tangent * vecDot(w, tangent);
        w -= normal * vecDot(w, normal);
        if (vecLength(w) > 1e-12 * size) sum += vecNormalize(w);
    }
    return vecNormalize(sum);
}

int32_t fail(std::string& msg, const char* text) {
    msg = text;
    return -1;
}

}  // namespace

int32_t findEdgeChains(const TriMesh& mesh, int32_t a, int32_t b, EdgeChain& chain, std::string& msg) {
    chain = EdgeChain{};
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    if (a < 0 || b < 0 || std::max(a, b) >= nv || a == b) return fail(msg, "Esa arista no es válida.");
    // The validity, size and adjacency of the mesh are kept between calls
    // (a hover asks about the same solid every frame).
    const std::shared_ptr<const MeshFacts> facts = meshFacts(mesh);
    if (!facts->allInRange) return fail(msg, "La malla no es válida.");
    if (!facts->finite) return fail(msg, "La malla tiene vértices no válidos.");
    const Box3 box = facts->box;
    // Every index is in range here, so the adjacency answers isClosedMesh.
    ChainMesh cm{mesh, facts->adj, {}};
    if (!facts->closed) return fail(msg, statusText(SolidEditOutcome{SolidEditStatus::RoundingNeedsSolid}).c_str());
    double size = boxDiagonal(box);
    if (!(size >= 1e-12)) size = 1e-12;

    if (cm.uses(a, b).size() != 2) return fail(msg, "Esa arista no está entre dos caras de un sólido.");
    if (!cm.feature(a, b)) return 0;

    Growth g;
    g.chain = {a, b};
    g.inChain.assign(static_cast<size_t>(nv), 0);
    g.inChain[static_cast<size_t>(a)] = g.inChain[static_cast<size_t>(b)] = 1;
    growEdgeChain(cm, g, true);
    if (!g.closed) growEdgeChain(cm, g, false);
    const std::vector<int32_t> verts(g.chain.begin(), g.chain.end());
    const size_t n = verts.size();
    const bool closed = g.closed;
    const size_t segments = closed ? n : n - 1;

    bool straight = !closed;
    if (straight) {
        const Vec3 origin = cm.pos(verts[0]), dir = vecNormalize(cm.pos(verts[n - 1]) - origin);
        for (int32_t v : verts) {
            const Vec3 w = cm.pos(v) - origin;
            if (vecLength(w - dir * vecDot(w, dir)) > 1e-6 * size) {
                straight = false;
                break;
            }
        }
    }

    // The two triangles of each segment: first the one that runs from its
    // first point to its second.
    std::vector<int32_t> side1(segments), side2(segments);
    for (size_t s = 0; s < segments; ++s) {
        const int32_t u = verts[s], v = verts[(s + 1) % n];
        const std::vector<int32_t> t = cm.uses(u, v);
        if (t.size() != 2) return fail(msg, "La cadena de aristas no es un sólido válido.");
        const bool firstRuns = cm.runs(t[0], u, v), secondRuns = cm.runs(t[1], u, v);
        if (firstRuns == secondRuns) return fail(msg, "La orientación de las caras de esa arista no es coherente.");
        side1[s] = firstRuns ? t[0] : t[1];
        side2[s] = firstRuns ? t[1] : t[0];
    }

    bool curved = false;
    for (size_t s = 0; s < segments && !curved; ++s)
        for (int32_t t : {side1[s], side2[s]}) {
            const int32_t* c = cm.corners(t);
            for (int k = 0; k < 3 && !curved; ++k) curved = cm.smooth(c[k], c[(k + 1) % 3]);
            if (curved) break;
        }
    if (!curved && straight) return 0;
    if (n > kMaxChainPoints) return fail(msg, "La cadena de aristas es demasiado larga.");

    chain.points.resize(n);
    chain.vertexIndices.resize(n);
    chain.normals1.resize(n);
    chain.normals2.resize(n);
    chain.directions1.resize(n);
    chain.directions2.resize(n);
    chain.closed = closed;
    bool anySharp = false, anyConcave = false;
    std::vector<size_t> incident;
    std::vector<int32_t> left, right, ends;
    for (size_t j = 0; j < n; ++j) {
        chain.vertexIndices[j] = verts[j];
        chain.points[j] = cm.pos(verts[j]);
        incident.clear();
        if (closed || j > 0) incident.push_back((j + n - 1) % n);
        if (closed || j < n - 1) incident.push_back(j);
        Vec3 tangent{0, 0, 0};
        left.clear();
        right.clear();
        ends.clear();
        for (size_t s : incident) {
            const int32_t u = verts[s], v = verts[(s + 1) % n];
            tangent += vecNormalize(cm.pos(v) - cm.pos(u));
            if (std::find(left.begin(), left.end(), side1[s]) == left.end()) left.push_back(side1[s]);
            if (std::find(right.begin(), right.end(), side2[s]) == right.end()) right.push_back(side2[s]);
            ends.push_back(u);
            ends.push_back(v);
        }
        if (!(vecLength(tangent) > 1e-9)) return fail(msg, "La cadena de aristas da la vuelta sobre sí misma.");
        tangent = vecNormalize(tangent);
        auto sideNormal = [&](const std::vector<int32_t>& tris) {
            Vec3 sum{0, 0, 0};
            for (int32_t t : tris) sum += cm.normal(t);
            return vecNormalize(sum - tangent * vecDot(sum, tangent));
        };
        const Vec3 n1 = sideNormal(left), n2 = sideNormal(right);
        if (!(vecLength(n1) > 0.5) || !(vecLength(n2) > 0.5))
            return fail(msg, "No se puede calcular la forma de las caras de esa arista.");
        const Vec3 d1 = chainFaceDirection(cm, left, verts[j], ends, tangent, size, n1);
        const Vec3 d2 = chainFaceDirection(cm, right, verts[j], ends, tangent, size, n2);
        if (!(vecLength(d1) > 0.5) || !(vecLength(d2) > 0.5))
            return fail(msg, "No se puede calcular hacia dónde se extienden las caras de esa arista.");
        chain.normals1[j] = n1;
        chain.normals2[j] = n2;
        chain.directions1[j] = d1;
        chain.directions2[j] = d2;
        if (vecDot(n2, d1) < 0) anySharp = true;
        else anyConcave = true;
    }
    if (anySharp && anyConcave)
        return fail(msg, "Esa cadena pasa de arista viva a rincón: elige cada tramo por separado.");
    chain.sharp = anySharp;
    for (size_t j = 0; j < n; ++j) {
        const double theta = std::acos(std::clamp(vecDot(chain.directions1[j], chain.directions2[j]), -1.0, 1.0));
        if (theta < kMinAngle)
            return fail(msg, "Las caras de esa cadena forman un ángulo demasiado cerrado para redondearlo.");
        if (theta > kMaxAngle) return fail(msg, "Las caras de esa cadena son casi paralelas: no hay arista que redondear.");
    }
    return 1;
}
