// The edge analysis of Object::recompute on meshes large enough to be shared
// among threads, checked against counts worked out by hand, and the helpers
// that share the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "model/document.h"
#include "model/mesh_edge_facts.h"
#include "model/object.h"
#include "model/object_recompute_work.h"
#include "model/smooth_edges.h"
#include "platform/parallel_work.h"

namespace {

// The surface of the cube [0, n]³ cut into n × n squares per side, each
// square two triangles, seen counter-clockwise from outside: 12·n² triangles
// and 6·n² + 2 shared vertices.
TriMesh gridCube(int n) {
    TriMesh m;
    std::unordered_map<int64_t, int32_t> index;
    auto vertex = [&](std::array<int, 3> p) {
        const int64_t key = (int64_t(p[0]) * (n + 1) + p[1]) * (n + 1) + p[2];
        auto [it, fresh] = index.emplace(key, static_cast<int32_t>(m.vertices.size()));
        if (fresh) m.vertices.push_back({double(p[0]), double(p[1]), double(p[2])});
        return it->second;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) {
                    auto at = [&](int du, int dv) {
                        std::array<int, 3> p{};
                        p[axis] = side * n;
                        p[u] = a + du;
                        p[v] = b + dv;
                        return vertex(p);
                    };
                    const int32_t p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                    // u × v is the axis itself: the far side turns that way.
                    if (side == 1) m.triangles.insert(m.triangles.end(), {p00, p10, p11, p00, p11, p01});
                    else m.triangles.insert(m.triangles.end(), {p00, p11, p10, p00, p01, p11});
                }
        }
    return m;
}

Object meshObject(TriMesh m) {
    Object o;
    o.isMesh = true;
    o.mesh = std::move(m);
    return o;
}

// Whether the point lies on an edge of the cube [0, n]³ (two coordinates at
// a face).
bool onCubeEdge(const Vec3& p, int n) {
    int atFace = 0;
    for (double c : {p.x, p.y, p.z}) atFace += (c == 0 || c == n) ? 1 : 0;
    return atFace >= 2;
}

constexpr int kSide = 110;  // 145,200 triangles: shared among threads

// The edge analysis written out plainly: every undirected edge with the
// triangle corners that run along it, in a map; an edge is drawn unless
// exactly two triangles of opposite senses share it, fold by less than 25°
// and it is no seam; such an edge is a slight fold when it bends by more
// than half a degree and is not the longest edge of both triangles.
struct PlainEdges {
    std::vector<int32_t> feature, smooth;
    bool closed = false;
};

PlainEdges plainEdges(const TriMesh& m) {
    PlainEdges out;
    const size_t nt = m.triangles.size() / 3;
    const auto nv = static_cast<int32_t>(m.vertices.size());
    struct Corner {
        size_t triangle;
        int corner;
        bool ascending;
    };
    std::map<std::pair<int32_t, int32_t>, std::vector<Corner>> edges;
    std::vector<Vec3> normal(nt);
    std::vector<int> longest(nt);
    bool allValid = true;
    for (size_t t = 0; t < nt; ++t) {
        const int32_t* k = &m.triangles[3 * t];
        if (k[0] < 0 || k[1] < 0 || k[2] < 0 || k[0] >= nv || k[1] >= nv || k[2] >= nv) {
            allValid = false;
            continue;
        }
        const Vec3 p = m.vertices[size_t(k[0])], q = m.vertices[size_t(k[1])], r = m.vertices[size_t(k[2])];
        const Vec3 n = vecCross(q - p, r - p);
        const double len = vecLength(n);
        normal[t] = len > 1e-300 ? n / len : Vec3{0, 0, 0};
        const double pq = vecDistance(p, q), qr = vecDistance(q, r), rp = vecDistance(r, p);
        longest[t] = (pq >= qr && pq >= rp) ? 0 : (qr >= rp ? 1 : 2);
        for (int j = 0; j < 3; ++j) {
            const int32_t a = k[j], b = k[(j + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back({t, j, a < b});
        }
    }
    std::set<std::pair<int32_t, int32_t>> seams;
    for (size_t i = 0; i + 1 < m.seams.size(); i += 2)
        if (m.seams[i] >= 0 && m.seams[i + 1] >= 0)
            seams.insert({std::min(m.seams[i], m.seams[i + 1]), std::max(m.seams[i], m.seams[i + 1])});
    bool manifold = true;
    for (const auto& [key, corners] : edges) {
        bool feature = true, smooth = false;
        if (corners.size() == 2 && corners[0].ascending != corners[1].ascending) {
            const double d = vecDot(normal[corners[0].triangle], normal[corners[1].triangle]);
            if (d >= std::cos(25 * std::numbers::pi / 180) && !seams.count(key)) {
                feature = false;
                const bool longestOfBoth = longest[corners[0].triangle] == corners[0].corner &&
                                           longest[corners[1].triangle] == corners[1].corner;
                smooth = d < std::cos(0.5 * std::numbers::pi / 180) && !longestOfBoth;
            }
        } else {
            manifold = false;
        }
        if (feature) out.feature.insert(out.feature.end(), {key.first, key.second});
        if (smooth) out.smooth.insert(out.smooth.end(), {key.first, key.second});
    }
    out.closed = allValid && manifold && nt > 0;
    return out;
}

void expectSameAsPlain(TriMesh m, const char* what) {
    const PlainEdges want = plainEdges(m);
    Object o = meshObject(std::move(m));
    o.recompute();
    EXPECT_EQ(o.extras->featureEdges, want.feature) << what;
    EXPECT_EQ(meshSmoothEdges(*o.mesh), want.smooth) << what;
    EXPECT_EQ(o.solidClosed, want.closed) << what;
}

// A closed wavy surface of revolution (a profile of `rings` points turned
// in `segments` steps, poles shared), its vertices moved a little at
// random: folds of every size, many near the thresholds.
TriMesh wavyRevolution(int rings, int segments, std::mt19937& rng) {
    TriMesh m;
    std::uniform_real_distribution<double> jitter(-0.02, 0.02);
    m.vertices.push_back({0, 0, -50});
    for (int s = 0; s < segments; ++s)
        for (int r = 1; r < rings - 1; ++r) {
            const double phi = r * std::numbers::pi / (rings - 1), theta = s * 2 * std::numbers::pi / segments;
            const double radius = 50 * std::sin(phi) + 0.3 * std::sin(7 * phi);
            m.vertices.push_back({radius * std::cos(theta) + jitter(rng), radius * std::sin(theta) + jitter(rng),
                                  -50 * std::cos(phi) + jitter(rng)});
        }
    m.vertices.push_back({0, 0, 50});
    const int inner = rings - 2;
    const auto top = static_cast<int32_t>(m.vertices.size() - 1);
    auto at = [&](int s, int r) { return static_cast<int32_t>(1 + (s % segments) * inner + r); };
    for (int s = 0; s < segments; ++s) {
        m.triangles.insert(m.triangles.end(), {0, at(s + 1, 0), at(s, 0)});
        for (int r = 0; r + 1 < inner; ++r)
            m.triangles.insert(m.triangles.end(),
                               {at(s, r), at(s + 1, r), at(s + 1, r + 1), at(s, r), at(s + 1, r + 1), at(s, r + 1)});
        m.triangles.insert(m.triangles.end(), {top, at(s, inner - 1), at(s + 1, inner - 1)});
    }
    return m;
}

}  // namespace

TEST(RecomputeLarge, MatchesThePlainAnalysis) {
    std::mt19937 rng(11);
    // Large enough to be shared among threads, with seams along some edges.
    TriMesh wavy = wavyRevolution(160, 500, rng);
    ASSERT_GT(wavy.triangles.size() / 3, 150000u);
    for (size_t t = 0; t < wavy.triangles.size(); t += 3 * 37) wavy.seams.insert(wavy.seams.end(), {wavy.triangles[t], wavy.triangles[t + 1]});
    expectSameAsPlain(wavy, "superficie ondulada");

    // The grid cube with its vertices renumbered at random and a fin.
    TriMesh cube = gridCube(kSide);
    std::vector<int32_t> order(cube.vertices.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<Vec3> moved(cube.vertices.size());
    for (size_t i = 0; i < order.size(); ++i) moved[size_t(order[i])] = cube.vertices[i];
    cube.vertices = moved;
    for (int32_t& i : cube.triangles) i = order[size_t(i)];
    cube.triangles.insert(cube.triangles.end(), {cube.triangles[0], cube.triangles[1], cube.triangles[5]});
    expectSameAsPlain(cube, "cubo renumerado");

    // Random triangles over few vertices: edges shared by one, two or many
    // triangles in either sense, collapsed triangles and indices out of range.
    for (int vertices : {40, 20000}) {
        TriMesh soup;
        std::uniform_real_distribution<double> c(-1, 1);
        std::uniform_int_distribution<int32_t> pick(0, vertices - 1);
        for (int i = 0; i < vertices; ++i) soup.vertices.push_back({c(rng), c(rng), 0.05 * c(rng)});
        for (int t = 0; t < 4 * vertices + 200; ++t) {
            const int32_t a = pick(rng), b = t % 50 == 0 ? a : pick(rng), d = t % 97 == 0 ? vertices + 3 : pick(rng);
            soup.triangles.insert(soup.triangles.end(), {a, b, d});
            if (t % 3 == 0) soup.triangles.insert(soup.triangles.end(), {b, a, pick(rng)});
        }
        expectSameAsPlain(soup, "triángulos sueltos");
    }
}

TEST(RecomputeEdges, CylinderAndBoxByHand) {
    // A cylinder of 24 sides, its caps fans around a centre vertex: the two
    // rims (24 edges each) fold by 90°, the 24 vertical edges by 15° and
    // are shorter than the diagonals (slight folds); diagonals and spokes
    // lie flat.
    TriMesh cyl;
    constexpr int n = 24;
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < n; ++i) {
            const double a = i * 2 * std::numbers::pi / n;
            cyl.vertices.push_back({std::cos(a), std::sin(a), 2.0 * z});
        }
    cyl.vertices.push_back({0, 0, 0});
    cyl.vertices.push_back({0, 0, 2});
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        cyl.triangles.insert(cyl.triangles.end(), {i, j, n + j, i, n + j, n + i});
        cyl.triangles.insert(cyl.triangles.end(), {2 * n, j, i, 2 * n + 1, n + i, n + j});
    }
    Object o = meshObject(cyl);
    o.recompute();
    EXPECT_TRUE(o.solidClosed);
    EXPECT_EQ(o.extras->featureEdges.size() / 2, size_t(2 * n));
    const std::vector<int32_t> smooth = meshSmoothEdges(*o.mesh);
    ASSERT_EQ(smooth.size() / 2, size_t(n));
    for (size_t i = 0; i < smooth.size(); i += 2) EXPECT_EQ(smooth[i + 1], smooth[i] + n);
    expectSameAsPlain(cyl, "cilindro");

    // A cube of two triangles per side: its 12 edges only.
    TriMesh box = gridCube(1);
    Object b = meshObject(box);
    b.recompute();
    EXPECT_TRUE(b.solidClosed);
    EXPECT_EQ(b.extras->featureEdges.size() / 2, 12u);
    EXPECT_TRUE(meshSmoothEdges(*b.mesh).empty());
}

// Edge records kept from one mesh serve a mesh with the same triangles and
// other vertices exactly as the plain recompute would: a cube of 2 × 2
// squares a side whose corners are then moved every way (flattened onto
// planes: its folds come and go), and records refused for other triangles,
// seams or vertex counts.
TEST(RecomputeEdges, KeptRecordsGiveThePlainAnswer) {
    const TriMesh cube = gridCube(2);
    Object first = meshObject(cube);
    std::shared_ptr<const MeshEdgeRecords> kept;
    first.recompute(nullptr, &kept);
    ASSERT_TRUE(kept);
    Object plainFirst = meshObject(cube);
    plainFirst.recompute();
    EXPECT_EQ(first.extras->featureEdges, plainFirst.extras->featureEdges);

    auto expectPlain = [&](const TriMesh& m, const char* what) {
        Object plain = meshObject(m), reused = meshObject(m);
        plain.recompute();
        std::shared_ptr<const MeshEdgeRecords> slot = kept;
        reused.recompute(kept.get(), &slot);
        EXPECT_EQ(reused.extras->featureEdges, plain.extras->featureEdges) << what;
        EXPECT_EQ(reused.solidClosed, plain.solidClosed) << what;
        EXPECT_EQ(reused.bounds.min, plain.bounds.min) << what;
        EXPECT_EQ(reused.bounds.max, plain.bounds.max) << what;
        return slot;
    };
    const Vec3 normals[] = {{0, 0, 1}, {1, 1, 1}, {0.3, -0.7, 0.2}, {1, 0, 0}};
    for (const Vec3& n : normals) {
        TriMesh flat = cube;
        const Vec3 u = n / vecLength(n);
        for (Vec3& v : flat.vertices) v = v - u * vecDot(v - Vec3{1, 1, 1}, u);
        // The same records serve (the slot keeps them).
        EXPECT_EQ(expectPlain(flat, "aplanado"), kept);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> shift(-0.4, 0.4);
    TriMesh bumpy = cube;
    for (Vec3& v : bumpy.vertices) v += Vec3{shift(random), shift(random), shift(random)};
    EXPECT_EQ(expectPlain(bumpy, "movido"), kept);

    // Other triangles, seams or vertex counts: the plain answer and new
    // records in the slot.
    TriMesh turned = cube;
    std::swap(turned.triangles[1], turned.triangles[2]);
    TriMesh seamed = cube;
    seamed.seams = {cube.triangles[0], cube.triangles[1]};
    TriMesh more = cube;
    more.vertices.push_back({9, 9, 9});
    for (const TriMesh* m : {&turned, &seamed, &more}) {
        const std::shared_ptr<const MeshEdgeRecords> slot = expectPlain(*m, "otro");
        EXPECT_TRUE(slot);
        EXPECT_NE(slot, kept);
    }
    // A triangle out of range gives no records.
    TriMesh broken = cube;
    broken.triangles[0] = 999;
    Object b = meshObject(broken);
    std::shared_ptr<const MeshEdgeRecords> none = kept;
    b.recompute(nullptr, &none);
    EXPECT_FALSE(none);
}

// Small meshes of every kind the edge analysis tells apart, named.
std::vector<std::pair<const char*, TriMesh>> edgeFixtures() {
    std::vector<std::pair<const char*, TriMesh>> out;
    const TriMesh cube = gridCube(1);
    out.emplace_back("cerrada", cube);
    TriMesh open = cube;
    open.triangles.resize(open.triangles.size() - 6);  // one side gone
    out.emplace_back("abierta", open);
    TriMesh fin = cube;
    fin.vertices.push_back({-1, -1, -1});
    fin.triangles.insert(fin.triangles.end(), {cube.triangles[0], cube.triangles[1], 8});
    out.emplace_back("arista de tres caras", fin);
    TriMesh twice = cube;
    twice.triangles.insert(twice.triangles.end(), cube.triangles.begin(), cube.triangles.begin() + 3);
    out.emplace_back("triángulo repetido", twice);
    TriMesh flat = cube;
    // A sliver of no area (three points on a line) and a triangle with a
    // repeated corner.
    auto vertexAt = [&](Vec3 p) {
        return static_cast<int32_t>(std::find(cube.vertices.begin(), cube.vertices.end(), p) - cube.vertices.begin());
    };
    flat.vertices.push_back({0.5, 0, 0});
    flat.triangles.insert(flat.triangles.end(), {vertexAt({0, 0, 0}), vertexAt({1, 0, 0}), 8});
    flat.triangles.insert(flat.triangles.end(), {0, 0, 1});
    out.emplace_back("triángulos degenerados", flat);
    TriMesh seamed = cube;
    seamed.seams = {cube.triangles[0], cube.triangles[2]};
    out.emplace_back("con costura", seamed);
    TriMesh broken = cube;
    broken.triangles.insert(broken.triangles.end(), {0, 1, 99});
    out.emplace_back("índice fuera", broken);
    std::mt19937 rng(11);
    out.emplace_back("grande", wavyRevolution(60, 300, rng));
    return out;
}

TEST(RecomputeEdges, HandedFactsAreThePlainAnalysisAndServeOnlyTheirMesh) {
    for (auto& [what, mesh] : edgeFixtures()) {
        const PlainEdges want = plainEdges(mesh);
        // On one thread and on several (one for every few triangles).
        for (size_t perThread : {size_t(1) << 30, size_t(1000)}) {
            const MeshEdgeFacts facts = analyseMeshEdges(mesh, perThread);
            EXPECT_TRUE(facts.analysed) << what;
            EXPECT_EQ(facts.featureEdges, want.feature) << what;
            EXPECT_EQ(facts.closed, want.closed) << what;
        }
        // Handed to a document with the mesh they describe: the object is the
        // one a plain add makes.
        Document plainDoc, handedDoc;
        const Object& plain = *plainDoc.add(meshObject(mesh));
        Object o = meshObject(mesh);
        const MeshEdgeFacts facts = analyseMeshEdges(*o.mesh, 1000);
        const HandedMeshEdgeFacts hand(facts);
        const Object& handed = *handedDoc.add(std::move(o));
        EXPECT_EQ(handed.extras->featureEdges, plain.extras->featureEdges) << what;
        EXPECT_EQ(handed.extras->featureEdges, want.feature) << what;
        EXPECT_EQ(handed.solidClosed, want.closed) << what;
        EXPECT_EQ(handed.bounds.min, plain.bounds.min) << what;
        EXPECT_EQ(handed.bounds.max, plain.bounds.max) << what;
    }
    // Facts of another mesh, or of this one before it changed, are not taken.
    const TriMesh cube = gridCube(1);
    Object open = meshObject(cube);
    open.mesh.edit().triangles.resize(cube.triangles.size() - 6);
    const MeshEdgeFacts closedFacts = analyseMeshEdges(cube, 1000);
    ASSERT_TRUE(closedFacts.closed);
    Document d;
    {
        const HandedMeshEdgeFacts hand(closedFacts);
        EXPECT_FALSE(d.add(open)->solidClosed);
    }
    Object grown = meshObject(cube);
    const MeshEdgeFacts before = analyseMeshEdges(*grown.mesh, 1000);
    grown.mesh.edit().vertices.push_back({5, 5, 5});
    grown.mesh.edit().triangles.insert(grown.mesh.edit().triangles.end(), {0, 1, 8});
    const HandedMeshEdgeFacts hand(before);
    const Object& added = *d.add(std::move(grown));
    EXPECT_FALSE(added.solidClosed);
    EXPECT_EQ(added.extras->featureEdges, plainEdges(*added.mesh).feature);
    // Records kept for a series of meshes are never taken from handed facts.
    Object kept = meshObject(cube);
    const MeshEdgeFacts keptFacts = analyseMeshEdges(*kept.mesh, 1000);
    const HandedMeshEdgeFacts handKept(keptFacts);
    std::shared_ptr<const MeshEdgeRecords> slot;
    kept.recompute(nullptr, &slot);
    EXPECT_TRUE(slot);
    EXPECT_TRUE(kept.solidClosed);
}

// The orientation done by hand: the triangles turned when the volume summed
// about the origin is negative and every directed edge occurs once with its
// reverse (a corner repeated within a triangle makes an edge that is its own
// reverse).
TriMesh plainOriented(TriMesh m) {
    double volume = 0;
    std::map<std::pair<int32_t, int32_t>, int> directed;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const int32_t k[3] = {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]};
        bool inRange = true;
        for (int32_t i : k) inRange = inRange && i >= 0 && size_t(i) < m.vertices.size();
        if (inRange) volume += vecDot(m.vertices[k[0]], vecCross(m.vertices[k[1]], m.vertices[k[2]]));
        for (int j = 0; j < 3; ++j) ++directed[{k[j], k[(j + 1) % 3]}];
    }
    bool closed = !directed.empty();
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        closed = closed && count == 1 && back != directed.end() && back->second == 1;
    }
    if (volume < 0 && closed)
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    return m;
}

TEST(RecomputeEdges, OrientingWithTheAnalysisIsOrientingThenTheAnalysis) {
    std::vector<std::pair<const char*, TriMesh>> meshes = edgeFixtures();
    // Every fixture turned inside out as well.
    for (size_t i = 0, n = meshes.size(); i < n; ++i) {
        TriMesh turned = meshes[i].second;
        for (size_t t = 0; t + 2 < turned.triangles.size(); t += 3) std::swap(turned.triangles[t + 1], turned.triangles[t + 2]);
        meshes.emplace_back(meshes[i].first, std::move(turned));
    }
    // A cube turned inward with a triangle of a repeated corner of its own
    // apart: closed as the orientation counts it (that corner's edge is its
    // own reverse), not a sound solid for the analysis.
    TriMesh lone = gridCube(1);
    for (size_t t = 0; t < lone.triangles.size(); t += 3) std::swap(lone.triangles[t + 1], lone.triangles[t + 2]);
    lone.vertices.push_back({5, 5, 5});
    lone.vertices.push_back({6, 5, 5});
    const int32_t far = static_cast<int32_t>(lone.vertices.size()) - 2;
    lone.triangles.insert(lone.triangles.end(), {far, far, far + 1});
    meshes.emplace_back("cubo al revés y un triángulo aparte", lone);
    int turnedCount = 0;
    for (const auto& [what, mesh] : meshes) {
        const TriMesh want = plainOriented(mesh);
        const PlainEdges wantEdges = plainEdges(want);
        turnedCount += want.triangles != mesh.triangles;
        for (size_t perThread : {size_t(1) << 30, size_t(1000)}) {
            TriMesh m = mesh;
            const MeshEdgeFacts facts = orientAndAnalyseMeshEdges(m, perThread);
            EXPECT_EQ(m.triangles, want.triangles) << what << " " << perThread;
            EXPECT_EQ(m.vertices, want.vertices) << what;
            EXPECT_TRUE(facts.analysed) << what;
            EXPECT_TRUE(facts.fits(m)) << what;
            EXPECT_EQ(facts.featureEdges, wantEdges.feature) << what << " " << perThread;
            EXPECT_EQ(facts.closed, wantEdges.closed) << what << " " << perThread;
            // In two steps (the analysis of the mesh as it is, then the turn):
            // the same mesh and facts.
            TriMesh twice = mesh;
            double volume = 0;
            const MeshEdgeFacts early = analyseMeshEdgesForOrientation(twice, perThread, volume);
            EXPECT_EQ(twice.triangles, mesh.triangles) << what;
            orientAnalysedMesh(twice, early, volume);
            EXPECT_EQ(twice.triangles, want.triangles) << what << " " << perThread;
            EXPECT_EQ(twice.vertices, want.vertices) << what;
            EXPECT_TRUE(early.fits(twice)) << what;
            EXPECT_EQ(early.featureEdges, wantEdges.feature) << what << " " << perThread;
            EXPECT_EQ(early.closed, wantEdges.closed) << what << " " << perThread;
        }
    }
    // The inward cubes (the closed ones, the seamed one and the one apart
    // among them) were turned.
    EXPECT_GE(turnedCount, 4);
    // Nothing to analyse: the facts never fit, the mesh is left alone.
    TriMesh empty;
    EXPECT_FALSE(orientAndAnalyseMeshEdges(empty, 1000).fits(empty));
    double volume = 1;
    const MeshEdgeFacts none = analyseMeshEdgesForOrientation(empty, 1000, volume);
    EXPECT_FALSE(none.fits(empty));
    EXPECT_EQ(volume, 0);
}

TEST(RecomputeEdges, FoldsJustEitherSideOfTheThresholds) {
    // Two triangles on the edge (0,0,0)–(1,0,0), their normals +z and
    // (0, sin θ, cos θ): the shared edge is drawn from 25° on, a slight fold
    // from half a degree on (it is no triangle's longest edge). Folds a
    // hundred-millionth off each threshold.
    struct Case {
        double cosine;
        size_t feature, smooth;
    };
    const double cos25 = std::cos(25 * std::numbers::pi / 180), cosHalf = std::cos(0.5 * std::numbers::pi / 180);
    for (const Case& c : {Case{cos25 - 1e-8, 5, 0}, Case{cos25 + 1e-8, 4, 1}, Case{cosHalf - 1e-8, 4, 1},
                          Case{cosHalf + 1e-8, 4, 0}}) {
        TriMesh m;
        const double s = std::sqrt(1 - c.cosine * c.cosine);
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -c.cosine, s}};
        m.triangles = {0, 1, 2, 1, 0, 3};
        Object o = meshObject(m);
        o.recompute();
        EXPECT_EQ(o.extras->featureEdges.size() / 2, c.feature) << c.cosine;
        EXPECT_EQ(meshSmoothEdges(*o.mesh).size() / 2, c.smooth) << c.cosine;
        EXPECT_FALSE(o.solidClosed);
    }
}

TEST(RecomputeLarge, GridCubeHasTheCubeEdgesOnlyInOrder) {
    Object o = meshObject(gridCube(kSide));
    ASSERT_EQ(o.mesh->triangles.size() / 3, size_t(12) * kSide * kSide);
    ASSERT_EQ(o.mesh->vertices.size(), size_t(6) * kSide * kSide + 2);
    o.recompute();
    EXPECT_TRUE(o.solidClosed);
    EXPECT_TRUE(meshSmoothEdges(*o.mesh).empty());
    // Every side of the cube is flat; its twelve edges, n pieces each, fold by
    // a right angle.
    ASSERT_EQ(o.extras->featureEdges.size(), size_t(2) * 12 * kSide);
    for (size_t i = 0; i < o.extras->featureEdges.size(); i += 2) {
        const int32_t a = o.extras->featureEdges[i], b = o.extras->featureEdges[i + 1];
        ASSERT_LT(a, b);
        if (i > 0) {
            const std::pair<int32_t, int32_t> prev{o.extras->featureEdges[i - 2], o.extras->featureEdges[i - 1]};
            ASSERT_LT(prev, std::make_pair(a, b));
        }
        ASSERT_TRUE(onCubeEdge(o.mesh->vertices[size_t(a)], kSide));
        ASSERT_TRUE(onCubeEdge(o.mesh->vertices[size_t(b)], kSide));
        ASSERT_EQ(vecDistance(o.mesh->vertices[size_t(a)], o.mesh->vertices[size_t(b)]), 1.0);
    }
}

TEST(RecomputeLarge, NonManifoldAndBrokenTrianglesOpenTheSolid) {
    // A fin on one flat inner edge of the bottom side: that edge now has three
    // triangles, and the fin's two free edges have one each.
    TriMesh fin = gridCube(kSide);
    const int32_t a = fin.triangles[0], b = fin.triangles[1];
    ASSERT_NEAR(vecDistance(fin.vertices[size_t(a)], fin.vertices[size_t(b)]), std::sqrt(2.0), 1e-12);  // a diagonal
    fin.vertices.push_back({-5, -5, -5});
    fin.triangles.insert(fin.triangles.end(), {a, b, static_cast<int32_t>(fin.vertices.size() - 1)});
    Object o = meshObject(fin);
    o.recompute();
    EXPECT_FALSE(o.solidClosed);
    EXPECT_EQ(o.extras->featureEdges.size() / 2, size_t(12) * kSide + 3);

    // A triangle naming a vertex that does not exist takes no part.
    TriMesh broken = gridCube(kSide);
    broken.triangles.insert(broken.triangles.end(), {0, 1, static_cast<int32_t>(broken.vertices.size())});
    Object p = meshObject(broken);
    p.recompute();
    EXPECT_FALSE(p.solidClosed);
    EXPECT_EQ(p.extras->featureEdges.size() / 2, size_t(12) * kSide);
}

TEST(RecomputeLarge, MeshWithoutTrianglesHasNoEdges) {
    for (size_t indices : {0u, 2u}) {
        TriMesh m = gridCube(2);
        m.triangles.resize(indices);
        Object o = meshObject(m);
        o.extras.edit().featureEdges = {0, 1};
        o.solidClosed = true;
        o.recompute();
        EXPECT_TRUE(o.extras->featureEdges.empty());
        EXPECT_TRUE(meshSmoothEdges(*o.mesh).empty());
        EXPECT_FALSE(o.solidClosed);
        EXPECT_EQ(o.bounds.max.x, 2.0);  // the vertices still make the bounds
    }
}

TEST(RecomputeWork, PartsCoverTheRangeOnceAndPassOnTheFirstError) {
    for (unsigned parts : {1u, 3u, 8u, 20u}) {
        std::vector<std::atomic<int>> seen(17);
        runInParts(seen.size(), parts, [&](unsigned, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) ++seen[i];
        });
        for (const auto& s : seen) EXPECT_EQ(s.load(), 1);
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(runInParts(100, 4,
                            [&](unsigned part, size_t, size_t) {
                                ++ran;
                                if (part >= 2) throw std::runtime_error(part == 2 ? "dos" : "tres");
                            }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
    try {
        runInParts(100, 4, [](unsigned part, size_t, size_t) {
            if (part >= 2) throw std::runtime_error(part == 2 ? "dos" : "tres");
        });
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "dos");
    }
}

TEST(RecomputeWork, LargeBuffersKeepTheirContents) {
    std::vector<int32_t> v{1, 2, 3};
    reserveLarge(v, 3'000'000);  // 12 MB: taken with the advice
    EXPECT_GE(v.capacity(), 3'000'000u);
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3}));
    growLarge(v, 5);
    EXPECT_EQ(v.size(), 3u);
    assignLarge(v, 4'000'000, int32_t(7));
    ASSERT_EQ(v.size(), 4'000'000u);
    EXPECT_EQ(v.front(), 7);
    EXPECT_EQ(v.back(), 7);
    std::vector<Vec3> small{{1, 2, 3}};
    reserveLarge(small, 10);
    EXPECT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].z, 3.0);
    EXPECT_GE(largeCapacity<Vec3>(1'000'000), 1'000'000u);
    EXPECT_EQ(largeCapacity<Vec3>(10), 10u);
}
