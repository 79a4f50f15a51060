#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/primitives.h"
#include "solids/mesh_adjacency.h"
#include "solids_edit_fixtures.h"

namespace {

// The adjacency gives the same answers as the mesh kernel's own walks.
TEST(MeshAdjacency, AgreesWithTheKernel) {
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    TriMesh open = box, flipped = box, doubled = box, seamed = solids_fixtures::gridBox({0, 0, 0}, {4, 4, 4}, {2, 2, 2});
    open.triangles.resize(33);
    std::swap(flipped.triangles[1], flipped.triangles[2]);
    doubled.triangles.insert(doubled.triangles.end(), box.triangles.begin(), box.triangles.begin() + 3);
    seamed.seams = {seamed.triangles[0], seamed.triangles[1]};
    const std::vector<const TriMesh*> meshes = {&box, &open, &flipped, &doubled, &seamed};
    for (const TriMesh* m : meshes) {
        MeshAdjacency adj;
        EXPECT_TRUE(buildMeshAdjacency(*m, adj));
        EXPECT_EQ(adjacencyIsClosed(adj), isClosedMesh(*m));
        for (int32_t t = 0; 3 * static_cast<size_t>(t) < m->triangles.size(); ++t)
            EXPECT_EQ(flatFaceRegion(*m, adj, t, meshDiagonal(*m)), faceRegion(*m, t)) << "triangle " << t;
    }
    // The triangle across each edge of each triangle: edgeTriangles's
    // answer when it lists exactly that triangle and one other. The
    // doubled mesh has edges of three triangles; the open one, of one.
    for (const TriMesh* m : meshes) {
        MeshAdjacency adj;
        ASSERT_TRUE(buildMeshAdjacency(*m, adj));
        std::vector<int32_t> uses;
        for (int32_t t = 0; 3 * static_cast<size_t>(t) < m->triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const int32_t a = m->triangles[3 * size_t(t) + size_t(k)], b = m->triangles[3 * size_t(t) + size_t(k + 1) % 3];
                edgeTriangles(adj, a, b, uses);
                const bool pair = uses.size() == 2 && (uses[0] == t || uses[1] == t);
                const int32_t expected = pair ? (uses[0] == t ? uses[1] : uses[0]) : -1;
                EXPECT_EQ(triangleAcross(adj, a, b, t), expected) << "triangle " << t << " corner " << k;
                // Asked from a triangle off the edge: none.
                int32_t off = 0;
                while (std::find(uses.begin(), uses.end(), off) != uses.end()) ++off;
                EXPECT_EQ(triangleAcross(adj, a, b, off), -1) << "triangle " << t << " corner " << k;
            }
    }

    // The facts of each mesh: closed as adjacencyIsClosed says, and for a
    // closed one the triangle across every edge as triangleAcross gives it.
    // The box with a degenerate triangle between two opposite corners (no
    // edge of the box) is closed too: its edge from a corner to itself is
    // its own reverse.
    TriMesh pinched = box;
    int32_t opposite = 0;
    for (int32_t v = 1; v < static_cast<int32_t>(box.vertices.size()); ++v)
        if (vecDistance(box.vertices[0], box.vertices[size_t(v)]) > vecDistance(box.vertices[0], box.vertices[size_t(opposite)]))
            opposite = v;
    ASSERT_NEAR(vecDistance(box.vertices[0], box.vertices[size_t(opposite)]), std::sqrt(300.0), 1e-9);
    pinched.triangles.insert(pinched.triangles.end(), {0, 0, opposite});
    std::vector<const TriMesh*> all = meshes;
    all.push_back(&pinched);
    for (const TriMesh* m : all) {
        MeshAdjacency adj;
        ASSERT_TRUE(buildMeshAdjacency(*m, adj));
        const auto facts = meshFacts(*m);
        ASSERT_EQ(facts->closed, adjacencyIsClosed(adj));
        if (!facts->closed) {
            EXPECT_TRUE(facts->across(*m).empty());
            continue;
        }
        ASSERT_EQ(facts->across(*m).size(), m->triangles.size());
        for (int32_t t = 0; 3 * static_cast<size_t>(t) < m->triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const int32_t a = m->triangles[3 * size_t(t) + size_t(k)], b = m->triangles[3 * size_t(t) + size_t(k + 1) % 3];
                EXPECT_EQ(facts->across(*m)[3 * size_t(t) + size_t(k)], triangleAcross(adj, a, b, t))
                    << "triangle " << t << " corner " << k;
            }
    }
    EXPECT_TRUE(meshFacts(pinched)->closed);

    MeshAdjacency empty;
    EXPECT_TRUE(buildMeshAdjacency(TriMesh{}, empty));
    EXPECT_FALSE(adjacencyIsClosed(empty));

    TriMesh bad = box;
    bad.triangles[4] = 99;
    MeshAdjacency adj;
    EXPECT_FALSE(buildMeshAdjacency(bad, adj));
    std::vector<int32_t> uses;
    edgeTriangles(adj, 0, 99, uses);
    EXPECT_TRUE(uses.empty());
    edgeTriangles(adj, -1, 0, uses);
    EXPECT_TRUE(uses.empty());
}

// A box of 12,288 triangles (kept between calls), its top face split in
// two by a seam along x = 4: every face region has 2048 triangles, each
// half of the top 1024. Seeds taken in order meet the regions kept by the
// seeds before them.
TEST(MeshAdjacency, KeptFactsGiveTheSameFaces) {
    TriMesh m = solids_fixtures::gridBox({0, 0, 0}, {8, 8, 8}, {32, 32, 32});
    ASSERT_EQ(m.triangles.size() / 3, 12288u);
    for (int j = 0; j < 32; ++j)
        for (int32_t v : {solids_fixtures::vertexAt(m, {4, j * 0.25, 8}), solids_fixtures::vertexAt(m, {4, (j + 1) * 0.25, 8})})
            m.seams.push_back(v);
    const auto facts = meshFacts(m);
    EXPECT_TRUE(facts->closed);
    EXPECT_TRUE(facts->allInRange);
    EXPECT_TRUE(facts->finite);
    EXPECT_NEAR(facts->diagonal, 8 * std::sqrt(3.0), 1e-12);
    EXPECT_EQ(meshFacts(m), facts);
    for (int32_t t = 0; t < 12288; t += 5) {
        const std::vector<int32_t> region = flatFaceRegion(m, *facts, t);
        const bool top = vecNormalize(triangleNormal(m, t)).z > 0.5;
        ASSERT_EQ(region.size(), top ? 1024u : 2048u) << "triangle " << t;
        ASSERT_TRUE(std::binary_search(region.begin(), region.end(), t));
    }

    // Corners of the top raised or lowered by up to 1e-6, more than the
    // plane tolerance: which triangles join now depends on the seed, and a
    // kept region is no longer every one of its triangles' region.
    TriMesh bumpy = m;
    uint32_t state = 12345;
    for (Vec3& v : bumpy.vertices)
        if (v.z == 8 && v.x > 0 && v.x < 8 && v.y > 0 && v.y < 8) {
            state = state * 1664525u + 1013904223u;
            v.z += 1e-6 * (static_cast<double>(state >> 8) / (1u << 24) - 0.5) * 2;
        }
    const auto bumpyFacts = meshFacts(bumpy);
    MeshAdjacency adj;
    ASSERT_TRUE(buildMeshAdjacency(bumpy, adj));
    // Every seed of the top, twice (the second time each meets kept
    // regions), and some of the other faces.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t t = 0; t < 12288; t += t >= 10240 ? 1 : 61)
            ASSERT_EQ(flatFaceRegion(bumpy, *bumpyFacts, t), flatFaceRegion(bumpy, adj, t, bumpyFacts->diagonal))
                << "triangle " << t;
    const int32_t topSeed = solids_fixtures::triangleFacing(bumpy, {0, 0, 1});
    EXPECT_EQ(flatFaceRegion(bumpy, *bumpyFacts, topSeed), faceRegion(bumpy, topSeed));

    // The same mesh changed in place: lifting a vertex inside the half x < 4
    // takes its six triangles out of that half's face.
    const auto before = meshFacts(m);
    const int32_t lifted = solids_fixtures::vertexAt(m, {2, 2, 8});
    m.vertices[static_cast<size_t>(lifted)].z = 9;
    const auto after = meshFacts(m);
    EXPECT_NE(after, before);
    const int32_t seed = solids_fixtures::triangleFacing(m, {0, 0, 1});
    ASSERT_LT(m.vertices[static_cast<size_t>(m.triangles[3 * static_cast<size_t>(seed)])].x, 4);
    EXPECT_EQ(flatFaceRegion(m, *after, seed).size(), 1018u);
}

// The facts of large meshes (kept, and built in the memory of the facts
// they push out) agree with the plain computation on every mesh of a run
// of changes: a box with seams, the same split at one triangle's centre
// (a new vertex, new neighbours), opened, made of triangles reaching past
// its vertices, and the split one changed in place. More meshes than are kept at once,
// so later ones take over the memory of earlier ones.
TEST(MeshAdjacency, KeptFactsFollowEachChange) {
    TriMesh seamed = solids_fixtures::gridBox({0, 0, 0}, {8, 8, 8}, {32, 32, 32});
    for (int j = 0; j < 32; ++j)
        for (int32_t v : {solids_fixtures::vertexAt(seamed, {4, j * 0.25, 8}), solids_fixtures::vertexAt(seamed, {4, (j + 1) * 0.25, 8})})
            seamed.seams.push_back(v);
    TriMesh split = seamed;
    split.seams.clear();
    const int32_t top = solids_fixtures::triangleFacing(split, {0, 0, 1});
    const int32_t a = split.triangles[3 * size_t(top)], b = split.triangles[3 * size_t(top) + 1],
                  c = split.triangles[3 * size_t(top) + 2];
    const int32_t centre = static_cast<int32_t>(split.vertices.size());
    split.vertices.push_back((split.vertices[size_t(a)] + split.vertices[size_t(b)] + split.vertices[size_t(c)]) / 3.0);
    split.triangles[3 * size_t(top) + 2] = centre;
    split.triangles.insert(split.triangles.end(), {b, c, centre, c, a, centre});
    TriMesh open = split;
    open.triangles.resize(open.triangles.size() - 3);
    TriMesh reaching = seamed;
    reaching.triangles[7] = static_cast<int32_t>(reaching.vertices.size());

    // The split box comes again changed in place (its centre raised into a
    // peak), when the facts of its former self are still kept.
    // The open box comes again after the mesh with seams that reaches past
    // its vertices has gone: it takes that one's memory.
    std::vector<TriMesh*> run = {&seamed, &split, &open, &reaching, &split, &seamed, &split, &open, &split};
    for (size_t step = 0; step < run.size(); ++step) {
        TriMesh& m = *run[step];
        if (step == 4) m.vertices[size_t(centre)].z += 0.5;
        const auto facts = meshFacts(m);
        ASSERT_TRUE(facts->kept);
        MeshAdjacency adj;
        const bool inRange = buildMeshAdjacency(m, adj);
        ASSERT_EQ(facts->allInRange, inRange) << "step " << step;
        EXPECT_EQ(facts->adj.start, adj.start) << "step " << step;
        EXPECT_TRUE(std::equal(facts->adj.to.begin(), facts->adj.to.end(), adj.to.begin(), adj.to.end())) << "step " << step;
        EXPECT_TRUE(std::equal(facts->adj.tri.begin(), facts->adj.tri.end(), adj.tri.begin(), adj.tri.end())) << "step " << step;
        ASSERT_EQ(facts->closed, isClosedMesh(m)) << "step " << step;
        EXPECT_EQ(facts->closed, run[step] != &open && run[step] != &reaching) << "step " << step;
        EXPECT_NEAR(facts->diagonal, meshDiagonal(m), 1e-12) << "step " << step;
        const auto& across = facts->across(m);
        EXPECT_EQ(across.size(), facts->closed ? m.triangles.size() : 0u) << "step " << step;
        const int32_t nt = static_cast<int32_t>(m.triangles.size() / 3);
        if (facts->closed)
            for (int32_t t = 0; t < nt; ++t)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(across[3 * size_t(t) + size_t(k)],
                              triangleAcross(adj, m.triangles[3 * size_t(t) + size_t(k)],
                                             m.triangles[3 * size_t(t) + size_t(k + 1) % 3], t))
                        << "step " << step << " triangle " << t << " corner " << k;
        if (!inRange) continue;
        for (int32_t t = top % 7; t < nt; t += 97)
            ASSERT_EQ(flatFaceRegion(m, *facts, t), flatFaceRegion(m, adj, t, facts->diagonal))
                << "step " << step << " triangle " << t;
        for (int32_t t : {top, nt - 1})
            ASSERT_EQ(flatFaceRegion(m, *facts, t), faceRegion(m, t)) << "step " << step << " triangle " << t;
    }
}

}  // namespace
