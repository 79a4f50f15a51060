// STL writer and reader: the binary layout, what is written, and how binary
// and text files (broken ones too) come back as one welded mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <numbers>
#include <string>
#include <set>

#include "../support/fresh_folder.h"
#include "exchange_fixtures.h"
#include "files/stl/stl_io.h"
#include "files/stl/stl_weld.h"
#include "model/object.h"

namespace {

uint32_t u32At(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

float f32At(const std::string& s, size_t at) {
    float v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

void putF32(std::string& s, float f) { s.append(reinterpret_cast<const char*>(&f), 4); }

// A binary STL of the given triangles (nine floats each), header as given.
std::string binaryStl(const std::vector<std::array<float, 9>>& tris, std::string header = "") {
    header.resize(80, ' ');
    std::string s = header;
    auto n = static_cast<uint32_t>(tris.size());
    s.append(reinterpret_cast<const char*>(&n), 4);
    for (const auto& t : tris) {
        for (int k = 0; k < 3; ++k) putF32(s, 0);
        for (float f : t) putF32(s, f);
        s.append(2, '\0');
    }
    return s;
}

// The weld's rule by brute force: every corner of a triangle whose
// coordinates are all finite and below 1e12 joins the earliest kept vertex
// within 1e-6 or is kept; collapsed triangles go; vertices are numbered by
// first use in a kept triangle.
TriMesh weldByBruteForce(const std::vector<std::array<float, 9>>& tris) {
    std::vector<Vec3> kept;
    std::vector<int32_t> raw;
    for (const auto& tri : tris) {
        if (!std::all_of(tri.begin(), tri.end(), [](float f) { return std::isfinite(f) && std::fabs(f) < 1e12; }))
            continue;
        int32_t id[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 p{tri[size_t(3 * k)], tri[size_t(3 * k + 1)], tri[size_t(3 * k + 2)]};
            id[k] = -1;
            for (size_t w = 0; w < kept.size() && id[k] < 0; ++w) {
                const double dx = kept[w].x - p.x, dy = kept[w].y - p.y, dz = kept[w].z - p.z;
                if (dx * dx + dy * dy + dz * dz <= 1e-12) id[k] = static_cast<int32_t>(w);
            }
            if (id[k] < 0) {
                id[k] = static_cast<int32_t>(kept.size());
                kept.push_back(p);
            }
        }
        if (id[0] != id[1] && id[1] != id[2] && id[0] != id[2]) raw.insert(raw.end(), {id[0], id[1], id[2]});
    }
    TriMesh expected;
    std::vector<int32_t> number(kept.size(), -1);
    for (int32_t& i : raw) {
        if (number[size_t(i)] < 0) {
            number[size_t(i)] = static_cast<int32_t>(expected.vertices.size());
            expected.vertices.push_back(kept[size_t(i)]);
        }
        i = number[size_t(i)];
    }
    expected.triangles = std::move(raw);
    return expected;
}

// Triangles over a pool of 400 points on a grid of 1/1000 that opens up
// along the file, so that points are first used all along it and used
// again far from there; zeros come with either sign. damaged: some
// triangles have a NaN or a 2e12 coordinate or repeat a corner. nearCopies:
// some corners move by 4e-7 (within the tolerance) or by 3e-6 (beyond it).
std::vector<std::array<float, 9>> scatteredTriangles(size_t count, bool nearCopies, bool damaged) {
    uint64_t seed = 20261216;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    };
    std::vector<std::array<float, 3>> pool;
    for (int i = 0; i < 400; ++i)
        pool.push_back({float(next(40)) / 1000, float(next(1000)) / 1000, float(next(1000)) / 1000});
    std::vector<std::array<float, 9>> tris;
    for (size_t t = 0; t < count; ++t) {
        const size_t window = std::min<size_t>(pool.size(), 10 + t / 40);
        std::array<float, 9> tri{};
        for (size_t k = 0; k < 3; ++k) {
            std::array<float, 3> p = pool[next(window)];
            for (float& f : p)
                if (f == 0 && next(2) == 0) f = -0.0f;
            if (nearCopies) {
                const uint64_t kind = next(20);
                if (kind == 0) p[0] += 4e-7f;
                if (kind == 1) p[1] -= 3e-6f;
            }
            std::copy(p.begin(), p.end(), tri.begin() + std::ptrdiff_t(3 * k));
        }
        if (damaged) {
            const uint64_t kind = next(100);
            if (kind == 0) tri[4] = std::nanf("");
            if (kind == 1) tri[8] = -2e12f;
            if (kind == 2) std::copy(tri.begin(), tri.begin() + 3, tri.begin() + 6);
        }
        tris.push_back(tri);
    }
    return tris;
}

}  // namespace

TEST(StlWriter, TenMillimetreCubeIs684Bytes) {
    Document doc;
    doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 10)));
    StlReport r;
    std::string stl = writeStl(doc, false, &r);
    ASSERT_EQ(stl.size(), 684u);
    EXPECT_EQ(stl.substr(0, kStlHeaderText.size()), kStlHeaderText);
    EXPECT_EQ(stl.substr(kStlHeaderText.size(), 80 - kStlHeaderText.size()),
              std::string(80 - kStlHeaderText.size(), ' '));
    EXPECT_EQ(u32At(stl, 80), 12u);
    EXPECT_EQ(r.objects, 1);
    EXPECT_EQ(r.triangles, 12);
    EXPECT_EQ(r.openMeshes, 0);
    // Every normal is a unit axis, and the attribute bytes are zero.
    for (size_t t = 0; t < 12; ++t) {
        size_t at = 84 + 50 * t;
        float nx = f32At(stl, at), ny = f32At(stl, at + 4), nz = f32At(stl, at + 8);
        EXPECT_FLOAT_EQ(std::fabs(nx) + std::fabs(ny) + std::fabs(nz), 1.0f);
        EXPECT_EQ(stl[at + 48], 0);
        EXPECT_EQ(stl[at + 49], 0);
    }
    TriMesh back;
    ASSERT_TRUE(readStl(stl, back));
    EXPECT_EQ(back.vertices.size(), 8u);
    EXPECT_EQ(back.triangles.size(), 36u);
    EXPECT_TRUE(isClosedMesh(back));
    EXPECT_NEAR(meshVolume(back), 1000, 1e-9);
}

TEST(StlWriter, OnlyPrintableAndChosenMeshesAreWritten) {
    Document doc;
    doc.layers.push_back(Layer{"Oculta", {0, 0, 0}, false});
    Layer construction;
    construction.name = "Construcción";
    construction.construction = true;
    doc.layers.push_back(construction);
    auto shown = doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 10)));
    Object hiddenObj = exchange::meshObject(exchange::boxAt({20, 0, 0}, 10));
    hiddenObj.hidden = true;
    auto hidden = doc.add(hiddenObj);
    auto onHidden = doc.add(exchange::meshObject(exchange::boxAt({40, 0, 0}, 10), 1));
    auto onConstruction = doc.add(exchange::meshObject(exchange::boxAt({60, 0, 0}, 10), 2));
    auto curve = doc.add(exchange::curveObject({{0, 0, 0}, {1, 1, 1}}, false));
    // An open surface of 7 indices: two triangles and a stray index.
    TriMesh open;
    open.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    open.triangles = {0, 1, 2, 0, 2, 3, 1};
    auto surface = doc.add(exchange::meshObject(open));

    StlReport all;
    EXPECT_EQ(writeStl(doc, false, &all).size(), 84u + 50u * 14);
    EXPECT_EQ(all.objects, 2);
    EXPECT_EQ(all.triangles, 14);
    EXPECT_EQ(all.openMeshes, 1);

    doc.selection = {hidden->id, onHidden->id, onConstruction->id, curve->id};
    StlReport sel;
    EXPECT_EQ(writeStl(doc, true, &sel).size(), 84u);
    EXPECT_EQ(sel.objects, 0);

    doc.selection = {surface->id};
    EXPECT_EQ(writeStl(doc, true, &sel).size(), 84u + 100u);
    EXPECT_EQ(sel.objects, 1);
    (void)shown;
}

TEST(StlWriter, DegenerateTriangleGetsAZeroNormal) {
    TriMesh m;
    m.vertices = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1e-200, 0, 0}, {0, 1e-200, 0}};
    m.triangles = {0, 1, 2, 3, 4, 5};
    Document doc;
    doc.add(exchange::meshObject(m));
    std::string stl = writeStl(doc, false, nullptr);
    ASSERT_EQ(stl.size(), 184u);
    EXPECT_EQ(f32At(stl, 84), 0.f);
    EXPECT_EQ(f32At(stl, 92), 0.f);
    // The second cross product underflows in single precision but not in
    // double: it is still normalised.
    EXPECT_EQ(f32At(stl, 134 + 8), 0.f);
}

TEST(StlReader, SharedEdgeWeldsToFourVertices) {
    std::string stl = binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}}, "solid pretending to be text");
    TriMesh m;
    ASSERT_TRUE(readStl(stl, m));
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.triangles.size(), 6u);
}

TEST(StlReader, VerticesCloserThanTheToleranceMerge) {
    std::string stl = binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 5e-7f, 1, 1, 0, 0, 1, 0}});
    TriMesh m;
    ASSERT_TRUE(readStl(stl, m));
    EXPECT_EQ(m.vertices.size(), 4u);
}

TEST(StlReader, CopiesOnEitherSideOfZeroMergeWithinTheTolerance) {
    // The first corners of two triangles stand on either side of the
    // origin, the offsets given apart: they merge when that is within 1e-6.
    const struct {
        float dx, dy, dz;
        bool merges;
    } cases[] = {
        {0, 0, 6e-7f, true},            // 6e-7 along z
        {0, 0, -6e-7f, true},
        {-6e-7f, 6e-7f, 0, true},       // 8.5e-7 across x and y
        {6e-7f, -6e-7f, -6e-7f, false},  // 1.04e-6 across all three
        {0, -1.2e-6f, 0, false},
    };
    for (const auto& c : cases) {
        const float ax = -c.dx / 2, ay = -c.dy / 2, az = -c.dz / 2;
        const float bx = c.dx / 2, by = c.dy / 2, bz = c.dz / 2;
        std::string stl = binaryStl({{ax, ay, az, 1, 0, 0, 1, 1, 0}, {bx, by, bz, 1, 1, 0, 0, 1, 0}});
        TriMesh m;
        ASSERT_TRUE(readStl(stl, m));
        EXPECT_EQ(m.vertices.size(), c.merges ? 4u : 5u) << c.dx << " " << c.dy << " " << c.dz;
    }
}

TEST(StlReader, PointsFarOutOnSomeAxesStillMerge) {
    // Beyond 16 on x and y, floats stand too far apart to merge there; on z
    // they do not, and a copy moved by 4e-7 along it joins the first vertex.
    // Far out on all three axes, the next float is beyond the tolerance.
    const float z = 0.5f, moved = 0.5f + 4e-7f, far = 40.0f, farNext = std::nextafter(40.0f, 41.0f);
    std::string stl = binaryStl({{100, 200, z, 101, 200, z, 100, 201, z},
                                 {100, 200, moved, 101, 201, z, 100, 201, z},
                                 {far, far, far, 41, far, far, far, 41, far},
                                 {far, far, farNext, 41, 41, far, far, 41, far}});
    TriMesh m;
    ASSERT_TRUE(readStl(stl, m));
    ASSERT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2, 0, 3, 2, 4, 5, 6, 7, 8, 6}));
    EXPECT_EQ(m.vertices[0], (Vec3{100, 200, z}));
    EXPECT_EQ(m.vertices[7], (Vec3{far, far, farNext}));
}

TEST(StlReader, EachCornerWeldsToTheEarliestVertexWithinReach) {
    // Corners drawn from a pool of points, repeated exactly, moved by less
    // than the tolerance (1e-6) or by more, in a fixed pseudo-random order.
    uint64_t seed = 12345;
    auto next = [&seed](uint64_t n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (seed >> 33) % n;
    };
    std::vector<std::array<float, 3>> pool;
    for (int i = 0; i < 800; ++i)
        pool.push_back({float(next(1000)) / 1000, float(next(1000)) / 1000, float(next(1000)) / 1000});
    std::vector<std::array<float, 9>> tris;
    for (int t = 0; t < 3000; ++t) {
        std::array<float, 9> tri{};
        for (int k = 0; k < 3; ++k) {
            std::array<float, 3> p = pool[next(pool.size())];
            const uint64_t kind = next(20);
            if (kind == 0) p[0] += 4e-7f;
            if (kind == 1) p[1] -= 3e-6f;
            for (int c = 0; c < 3; ++c) tri[size_t(3 * k + c)] = p[size_t(c)];
        }
        tris.push_back(tri);
    }
    const TriMesh expected = weldByBruteForce(tris);
    ASSERT_GT(expected.vertices.size(), 800u);  // copies moved by 3e-6 stay apart
    TriMesh m;
    ASSERT_TRUE(readStl(binaryStl(tris), m));
    EXPECT_EQ(m.vertices, expected.vertices);
    EXPECT_EQ(m.triangles, expected.triangles);
}

TEST(StlReader, LargeFilesWeldByTheSameRuleOnAnyNumberOfThreads) {
    // Enough triangles for the weld to cut them into several chunks; points
    // are first used all along the file and used again far from there.
    const struct {
        const char* name;
        bool nearCopies, damaged;
    } cases[] = {
        {"exact repeats only", false, false},
        {"dropped and collapsed triangles", false, true},
        {"copies within and beyond the tolerance", true, true},
    };
    for (const auto& c : cases) {
        const auto tris = scatteredTriangles(17000, c.nearCopies, c.damaged);
        const TriMesh expected = weldByBruteForce(tris);
        ASSERT_GT(expected.vertices.size(), 300u) << c.name;
        if (c.damaged) {
            ASSERT_LT(expected.triangles.size(), 3 * tris.size()) << c.name;
        }
        const std::string stl = binaryStl(tris);
        for (unsigned threads : {1u, 4u}) {
            TriMesh m;
            ASSERT_TRUE(readStl(stl, m, nullptr, threads)) << c.name;
            EXPECT_EQ(m.vertices, expected.vertices) << c.name << ", threads " << threads;
            EXPECT_EQ(m.triangles, expected.triangles) << c.name << ", threads " << threads;
        }
    }
}

TEST(StlImport, MeshVolumeBoundsAndEdgesOfAnImportAreThoseWorkedOutByHand) {
    // The cube [0, 10]³ with its faces wound inwards, first corner at the
    // origin (the point the volume is summed about).
    const float corner[8][3] = {{0, 0, 0},   {10, 0, 0},  {10, 10, 0}, {0, 10, 0},
                                {0, 0, 10},  {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int inward[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 5, 1}, {0, 4, 5},
                               {3, 6, 7}, {3, 2, 6}, {0, 7, 4}, {0, 3, 7}, {1, 6, 2}, {1, 5, 6}};
    std::vector<std::array<float, 9>> cube;
    for (const auto& t : inward) {
        std::array<float, 9> tri{};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) tri[size_t(3 * k + a)] = corner[t[k]][a];
        cube.push_back(tri);
    }
    // The cube's twelve edges; the diagonals of its faces are flat folds.
    using Segment = std::set<std::array<double, 3>>;
    std::set<Segment> cubeEdges;
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) {
            int differ = 0;
            for (int a = 0; a < 3; ++a) differ += corner[i][a] != corner[j][a] ? 1 : 0;
            if (differ == 1)
                cubeEdges.insert({{corner[i][0], corner[i][1], corner[i][2]}, {corner[j][0], corner[j][1], corner[j][2]}});
        }
    ASSERT_EQ(cubeEdges.size(), 12u);

    // The damaged file: the cube, a fin on its edge along x (three triangles
    // on one edge), a triangle with a repeated corner and one with a NaN
    // (both dropped), and a loose triangle apart.
    std::vector<std::array<float, 9>> damaged = cube;
    damaged.push_back({0, 0, 0, 10, 0, 0, 5, -5, 5});
    damaged.push_back({1, 1, 1, 1, 1, 1, 2, 2, 2});
    damaged.push_back({1, 1, 1, std::nanf(""), 1, 1, 2, 2, 2});
    damaged.push_back({20, 20, 20, 21, 20, 20, 20, 21, 20});
    std::set<Segment> damagedEdges = cubeEdges;
    damagedEdges.insert({{0, 0, 0}, {5, -5, 5}});
    damagedEdges.insert({{10, 0, 0}, {5, -5, 5}});
    damagedEdges.insert({{20, 20, 20}, {21, 20, 20}});
    damagedEdges.insert({{21, 20, 20}, {20, 21, 20}});
    damagedEdges.insert({{20, 21, 20}, {20, 20, 20}});

    const struct {
        const char* name;
        std::vector<std::array<float, 9>> tris;
        size_t triangles;
        // The closed cube is turned outwards (+1000); the open file keeps its
        // winding: −6000 for the cube, 0 for the fin (a corner at the
        // origin), det[(20,20,20),(21,20,20),(20,21,20)] = 20 for the loose
        // triangle, all over 6.
        double volume;
        Box3 bounds;
        std::set<Segment> edges;
        bool closed;
    } cases[] = {
        {"cubo cerrado hacia dentro", cube, 12, 1000, Box3{{0, 0, 0}, {10, 10, 10}}, cubeEdges, true},
        {"archivo dañado", damaged, 14, -5980.0 / 6, Box3{{0, -5, 0}, {21, 21, 20}}, damagedEdges, false},
    };
    for (const auto& c : cases) {
        const std::string stl = binaryStl(c.tris);
        TriMesh one;
        ASSERT_TRUE(readStl(stl, one, nullptr, 1)) << c.name;
        // As the import takes it: turned outwards when closed, then added as
        // an object, whose recompute finds its box and edges.
        for (unsigned threads : {1u, 4u}) {
            TriMesh m;
            ASSERT_TRUE(readStl(stl, m, nullptr, threads)) << c.name;
            EXPECT_EQ(m.vertices, one.vertices) << c.name;
            EXPECT_EQ(m.triangles, one.triangles) << c.name;
            orientOutward(m);
            EXPECT_EQ(m.triangles.size(), 3 * c.triangles) << c.name;
            EXPECT_EQ(meshVolume(m), c.volume) << c.name;
            Object o;
            o.isMesh = true;
            o.mesh = m;
            o.recompute();
            EXPECT_EQ(o.bounds.min, c.bounds.min) << c.name;
            EXPECT_EQ(o.bounds.max, c.bounds.max) << c.name;
            EXPECT_EQ(o.solidClosed, c.closed) << c.name;
            const std::vector<int32_t>& pairs = o.extras->featureEdges;
            std::set<Segment> edges;
            for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
                // Each pair lower vertex first, the pairs in ascending order.
                EXPECT_LT(pairs[i], pairs[i + 1]) << c.name;
                if (i >= 2) {
                    EXPECT_LT(std::make_pair(pairs[i - 2], pairs[i - 1]), std::make_pair(pairs[i], pairs[i + 1]))
                        << c.name;
                }
                const Vec3 a = m.vertices[size_t(pairs[i])], b = m.vertices[size_t(pairs[i + 1])];
                edges.insert({{a.x, a.y, a.z}, {b.x, b.y, b.z}});
            }
            EXPECT_EQ(pairs.size(), 2 * c.edges.size()) << c.name;
            EXPECT_EQ(edges, c.edges) << c.name;
        }
    }
}

TEST(StlReader, ASoupKeepsEveryCornerInFileOrder) {
    // 30,000 distinct corners: far more points than a closed mesh of as many
    // triangles has, so every table of the weld must grow.
    std::vector<std::array<float, 9>> tris;
    for (int t = 0; t < 10000; ++t) {
        const float x = float(t) * 0.5f, y = float(t % 7);
        tris.push_back({x, y, 0, x, y + 1, 0, x, y, 1});
    }
    const std::string stl = binaryStl(tris);
    for (unsigned threads : {1u, 4u}) {
        TriMesh m;
        ASSERT_TRUE(readStl(stl, m, nullptr, threads));
        ASSERT_EQ(m.vertices.size(), 30000u);
        ASSERT_EQ(m.triangles.size(), 30000u);
        for (size_t c = 0; c < 30000; ++c) {
            ASSERT_EQ(m.triangles[c], static_cast<int32_t>(c));
            const auto& t = tris[c / 3];
            ASSERT_EQ(m.vertices[c], (Vec3{t[3 * (c % 3)], t[3 * (c % 3) + 1], t[3 * (c % 3) + 2]}));
        }
    }
}

TEST(StlReader, ACollapsedTriangleIsDroppedWhereTheChunkTableGrows) {
    // A file of 4096 triangles: one chunk of the weld, whose table has 8192
    // slots. 1365 triangles of distinct corners (4095 points) fill it to one
    // point below half; the next triangle's first corner is the point that
    // makes it grow, and the triangle repeats one of its two points, so the
    // repeat is looked up in the grown table. The triangle collapses and
    // goes with its two points; every other corner is a vertex of its own,
    // numbered in file order.
    const struct {
        const char* name;
        int corner[3];  // 0 for the triangle's first point, 1 for its second
    } cases[] = {
        {"P P Q", {0, 0, 1}},
        {"P Q P", {0, 1, 0}},
        {"Q P P", {1, 0, 0}},
    };
    auto point = [](size_t i) { return std::array<float, 3>{float(i % 97), float(i / 97), float(i % 5) * 0.5f}; };
    for (const auto& c : cases) {
        std::vector<std::array<float, 9>> tris;
        size_t used = 0;
        auto soup = [&](size_t count) {
            for (size_t t = 0; t < count; ++t) {
                std::array<float, 9> tri{};
                for (size_t k = 0; k < 3; ++k) {
                    const auto p = point(used++);
                    std::copy(p.begin(), p.end(), tri.begin() + std::ptrdiff_t(3 * k));
                }
                tris.push_back(tri);
            }
        };
        soup(1365);
        const std::array<float, 3> two[2] = {point(used), point(used + 1)};
        used += 2;
        std::array<float, 9> collapsed{};
        for (size_t k = 0; k < 3; ++k) {
            const auto& p = two[c.corner[k]];
            std::copy(p.begin(), p.end(), collapsed.begin() + std::ptrdiff_t(3 * k));
        }
        tris.push_back(collapsed);
        soup(4096 - tris.size());
        TriMesh m;
        ASSERT_TRUE(readStl(binaryStl(tris), m, nullptr, 1)) << c.name;
        ASSERT_EQ(m.triangles.size(), 3u * 4095) << c.name;
        ASSERT_EQ(m.vertices.size(), 3u * 4095) << c.name;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            ASSERT_EQ(m.triangles[i], static_cast<int32_t>(i)) << c.name;
            const auto p = point(i < 4095 ? i : i + 2);
            ASSERT_EQ(m.vertices[i], (Vec3{p[0], p[1], p[2]})) << c.name << " " << i;
        }
    }
}

TEST(StlReader, FilesReadAsTheirBytes) {
    FreshFolder dir;
    ASSERT_FALSE(dir.path().empty());
    auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
        return dir.file(name);
    };
    // Binary, read in chunks as the weld goes.
    const auto tris = scatteredTriangles(17000, true, true);
    const TriMesh expected = weldByBruteForce(tris);
    for (unsigned threads : {1u, 4u}) {
        TriMesh m;
        StlReadNotes notes;
        ASSERT_TRUE(readStlFile(put("big.stl", binaryStl(tris)), m, &notes, threads));
        EXPECT_EQ(m.vertices, expected.vertices);
        EXPECT_EQ(m.triangles, expected.triangles);
        EXPECT_FALSE(notes.countMismatch);
    }
    // A count that disagrees with the size, and text: read whole.
    TriMesh m;
    StlReadNotes notes;
    ASSERT_TRUE(readStlFile(put("long.stl", binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}}) + "x"), m, &notes));
    EXPECT_EQ(m.triangles.size(), 3u);
    EXPECT_TRUE(notes.countMismatch);
    EXPECT_EQ(notes.recordsRead, 1u);
    ASSERT_TRUE(readStlFile(put("text.stl", "vertex 0 0 0\nvertex 2 0 0\nvertex 0 2 0\n"), m, &notes));
    EXPECT_EQ(m.vertices, (std::vector<Vec3>{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}));
    EXPECT_FALSE(notes.countMismatch);
    // No file, a folder, no triangle: false with an empty mesh.
    for (const std::string& path : {dir.file("none.stl"), dir.path(), put("empty.stl", binaryStl({}))}) {
        EXPECT_FALSE(readStlFile(path, m)) << path;
        EXPECT_TRUE(m.vertices.empty() && m.triangles.empty()) << path;
    }
}

// Work given to run beside the weld's last check sees the mesh that comes
// out, and says so, exactly when the weld changes nothing after the check:
// a clean file, on one thread and on several. Where triangles drop, or two
// points lie within the tolerance, the mesh changes after the check and the
// work does not hold (the mesh is the plain weld's all the same).
TEST(StlReader, WorkBesideTheLastCheckSeesTheMeshThatComesOut) {
    FreshFolder dir;
    ASSERT_FALSE(dir.path().empty());
    // The cube [0, 1]³ as twelve triangles: eight points, all distinct.
    const float v[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    std::vector<std::array<float, 9>> cube;
    for (const auto& f : faces) {
        std::array<float, 9> t{};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) t[size_t(3 * k + a)] = v[f[k]][a];
        cube.push_back(t);
    }
    // A torus (radii 30 and 10) of 100 × 85 quads: 17,000 triangles over
    // 8,500 points, all far apart, in enough chunks for several threads.
    std::vector<std::array<float, 9>> torus;
    {
        const int nu = 100, nv = 85;
        auto at = [&](int i, int j) {
            const double u = 2 * std::numbers::pi * (i % nu) / nu, w = 2 * std::numbers::pi * (j % nv) / nv;
            return std::array<float, 3>{float((30 + 10 * std::cos(w)) * std::cos(u)),
                                        float((30 + 10 * std::cos(w)) * std::sin(u)), float(10 * std::sin(w))};
        };
        auto put = [&](std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
            torus.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
        };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                put(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                put(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    // The torus with a corner of its last triangle on the plane z = 0 moved
    // off it by less than the tolerance: merged after the check.
    std::vector<std::array<float, 9>> nudged = torus;
    for (int k = 0; k < 3; ++k)
        if (nudged.back()[size_t(3 * k + 2)] == 0) {
            nudged.back()[size_t(3 * k + 2)] = 4e-7f;
            break;
        }
    ASSERT_NE(nudged, torus);
    const struct {
        const char* name;
        std::vector<std::array<float, 9>> tris;
        bool holds;
    } cases[] = {
        {"cubo", cube, true},
        {"toro", torus, true},
        {"toro con una copia cercana", nudged, false},
        {"triángulos caídos", scatteredTriangles(17000, false, true), false},
        {"copias dentro de la tolerancia", scatteredTriangles(17000, true, false), false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("pieza.stl");
        std::ofstream(path, std::ios::binary) << binaryStl(c.tris);
        const TriMesh expected = weldByBruteForce(c.tris);
        if (c.tris == torus) {
            EXPECT_EQ(expected.vertices.size(), 8500u);
            EXPECT_EQ(expected.triangles.size(), 3 * 17000u);
        }
        for (unsigned threads : {1u, 4u}) {
            const std::string at = std::string(c.name) + ", threads " + std::to_string(threads);
            TriMesh seen;
            const Vec3* seenVertices = nullptr;
            const int32_t* seenTriangles = nullptr;
            int calls = 0;
            StlBesideCheck beside{[&](const TriMesh& welded) {
                ++calls;
                seen = welded;
                seenVertices = welded.vertices.data();
                seenTriangles = welded.triangles.data();
            }};
            TriMesh m;
            ASSERT_TRUE(readStlFile(path, m, nullptr, threads, &beside)) << at;
            EXPECT_EQ(m.vertices, expected.vertices) << at;
            EXPECT_EQ(m.triangles, expected.triangles) << at;
            EXPECT_EQ(beside.ran, c.holds) << at;
            EXPECT_LE(calls, 1) << at;
            if (beside.ran) {
                EXPECT_EQ(seen.vertices, m.vertices) << at;
                EXPECT_EQ(seen.triangles, m.triangles) << at;
                EXPECT_EQ(seenVertices, m.vertices.data()) << at;
                EXPECT_EQ(seenTriangles, m.triangles.data()) << at;
            }
            // Work that fails does not hold; the read does not fail for it.
            StlBesideCheck failing{[](const TriMesh&) { throw std::bad_alloc(); }};
            TriMesh f;
            ASSERT_TRUE(readStlFile(path, f, nullptr, threads, &failing)) << at;
            EXPECT_FALSE(failing.ran) << at;
            EXPECT_EQ(f.vertices, expected.vertices) << at;
            EXPECT_EQ(f.triangles, expected.triangles) << at;
        }
    }
    // Text, and a binary file read whole: the work is not run.
    for (const std::string& bytes : {std::string("vertex 0 0 0\nvertex 2 0 0\nvertex 0 2 0\n"),
                                     binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}}) + "x"}) {
        const std::string path = dir.file("otro.stl");
        std::ofstream(path, std::ios::binary) << bytes;
        bool called = false;
        StlBesideCheck beside{[&](const TriMesh&) { called = true; }, true};
        TriMesh m;
        ASSERT_TRUE(readStlFile(path, m, nullptr, 1, &beside));
        EXPECT_FALSE(called);
        EXPECT_FALSE(beside.ran);
    }
}

// Records brought in chunk by chunk: each record is asked for exactly once,
// into room for the records asked, and the weld is that of the whole file;
// a fill that fails makes the weld fail.
TEST(StlReader, RecordsBroughtInAsTheWeldGoes) {
    const auto tris = scatteredTriangles(17000, true, true);
    const std::string stl = binaryStl(tris);
    const TriMesh expected = weldByBruteForce(tris);
    for (unsigned threads : {1u, 4u}) {
        std::vector<std::atomic<int>> asked(tris.size());
        const StlRecordFill fill = [&](size_t first, size_t count, unsigned char* into) {
            for (size_t r = first; r < first + count; ++r) asked[r].fetch_add(1);
            std::memcpy(into, stl.data() + 84 + 50 * first, 50 * count);
            return true;
        };
        TriMesh m;
        ASSERT_TRUE(weldStlRecordsFilled(tris.size(), fill, m, threads));
        EXPECT_EQ(m.vertices, expected.vertices);
        EXPECT_EQ(m.triangles, expected.triangles);
        EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const std::atomic<int>& a) { return a == 1; }));

        const StlRecordFill failing = [&](size_t first, size_t count, unsigned char* into) {
            if (first <= 9000 && 9000 < first + count) return false;
            std::memcpy(into, stl.data() + 84 + 50 * first, 50 * count);
            return true;
        };
        EXPECT_FALSE(weldStlRecordsFilled(tris.size(), failing, m, threads));
    }
}

// Records brought in for a soup, whose chunks' tables outgrow the room the
// weld gives them first (beside the records of the same thread): the weld
// is that of the records held whole.
TEST(StlReader, RecordsBroughtInForASoup) {
    std::vector<std::array<float, 9>> tris;
    for (int t = 0; t < 20000; ++t) {
        const float x = float(t) * 0.25f, y = float(t % 11);
        tris.push_back({x, y, 0, x, y + 1, 0, x, y, 1});
    }
    const std::string stl = binaryStl(tris);
    TriMesh whole;
    ASSERT_TRUE(readStl(stl, whole, nullptr, 1));
    ASSERT_EQ(whole.vertices.size(), 60000u);
    for (unsigned threads : {1u, 3u}) {
        const StlRecordFill fill = [&](size_t first, size_t count, unsigned char* into) {
            std::memcpy(into, stl.data() + 84 + 50 * first, 50 * count);
            return true;
        };
        TriMesh m;
        ASSERT_TRUE(weldStlRecordsFilled(tris.size(), fill, m, threads));
        EXPECT_EQ(m.vertices, whole.vertices) << threads;
        EXPECT_EQ(m.triangles, whole.triangles) << threads;
    }
}

TEST(StlReader, BadCoordinatesDropOnlyTheirTriangle) {
    const float nan = std::nanf("");
    std::string stl = binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}, {nan, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 2e12f, 0, 0, 0, 0, 1}});
    TriMesh m;
    ASSERT_TRUE(readStl(stl, m));
    EXPECT_EQ(m.triangles.size(), 3u);
    EXPECT_EQ(m.vertices.size(), 3u);
}

TEST(StlReader, ACountThatLiesMakesItText) {
    // 84 bytes claiming four billion triangles: not binary, and as text it
    // holds no vertex.
    std::string stl(80, ' ');
    stl += std::string("\xFF\xFF\xFF\xFF", 4);
    TriMesh m;
    EXPECT_FALSE(readStl(stl, m));
    // A binary file with bytes after its last triangle does not read as
    // text (it stops at its first zero byte): its complete records are read
    // and the notes say the count was wrong.
    std::string longer = binaryStl({{0, 0, 0, 1, 0, 0, 1, 1, 0}}) + "x";
    StlReadNotes notes;
    EXPECT_TRUE(readStl(longer, m, &notes));
    EXPECT_EQ(m.triangles.size(), 3u);
    EXPECT_TRUE(notes.countMismatch);
    EXPECT_EQ(notes.countField, 1u);
    EXPECT_EQ(notes.recordsRead, 1u);
    EXPECT_EQ(stlReadNote(notes),
              " El número de triángulos de la cabecera (1) no coincide con el tamaño del archivo: se ha leído el "
              "triángulo completo que contiene.");
    // Text that holds no vertex is never taken for records.
    EXPECT_FALSE(readStl(std::string(80, ' ') + std::string(200, 'a'), m, &notes));
    EXPECT_FALSE(notes.countMismatch);
    EXPECT_FALSE(readStl("", m));
    EXPECT_FALSE(readStl(binaryStl({}), m));
}

TEST(StlReader, TextIsReadWordByWord) {
    const struct {
        const char* name;
        std::string text;
        size_t triangles;
    } cases[] = {
        {"seven vertex lines", "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nvertex 1 0 1\nvertex 0 1 1\nvertex 5 5 5\n", 2},
        {"a solid named like the keyword",
         "solid vertex_test\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid vertex_test\n",
         2},
        {"a solid named vertex", "solid vertex\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n", 1},
        {"a missing number spoils only its triangle",
         "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid s\n",
         1},
        {"a facet of two vertices is dropped whole",
         "solid s\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n"
         "facet\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid s\n",
         1},
        {"a NaN vertex", "vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 vertex nan 0 0 vertex 1 1 0 vertex 0 1 0\n", 1},
        {"exponents, signs, tabs and CR LF", "vertex\t+1e1 0 0\r\nvertex -1.5E+1 0 0\r\nvertex 0 .5e1 0\r\n", 1},
        {"a comma is not a decimal mark", "vertex 0,5 0 0\nvertex 1 0 0\nvertex 0 1 0\n", 0},
        {"the text ends at a zero byte", std::string("vertex 0 0 0\nvertex 1 0 0\n\0vertex 0 1 0\n", 40), 0},
        {"no vertex at all", "solid nada\nendsolid nada\n", 0},
    };
    for (const auto& c : cases) {
        TriMesh m;
        bool ok = readStl(c.text, m);
        EXPECT_EQ(ok, c.triangles > 0) << c.name;
        EXPECT_EQ(m.triangles.size(), 3 * c.triangles) << c.name;
    }
}

TEST(StlReader, TextTrianglesKeepTheirCoordinates) {
    TriMesh m;
    ASSERT_TRUE(readStl("solid a\n facet normal 0 0 1\n  outer loop\n   vertex 1.25 -2 3e2\n   vertex 2 0 0\n"
                        "   vertex 0 2 0\n  endloop\n endfacet\nendsolid a\n",
                        m));
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[0], (Vec3{1.25, -2, 300}));
}

TEST(StlReader, DropInvalidTrianglesKeepsVertices) {
    TriMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {INFINITY, 0, 0}};
    m.triangles = {0, 1, 2, 0, 1, 3, 0, 1, 9, 0};
    dropInvalidTriangles(m);
    EXPECT_EQ(m.triangles, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m.vertices.size(), 4u);
}
