// STL writer and reader: the binary layout, what is written, and how binary
// and text files (broken ones too) come back as one welded mesh.
#include <gtest/gtest.h>

#include <cstring>

#include "exchange_fixtures.h"
#include "files/stl_io.h"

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
    // The rule by brute force: every corner joins the earliest kept vertex
    // within 1e-6 or is kept; collapsed triangles go; vertices are numbered
    // by first use in a kept triangle.
    std::vector<Vec3> kept;
    std::vector<int32_t> raw;
    for (const auto& tri : tris) {
        int32_t id[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 p{tri[size_t(3 * k)], tri[size_t(3 * k + 1)], tri[size_t(3 * k + 2)]};
            id[k] = -1;
            for (size_t w = 0; w < kept.size() && id[k] < 0; ++w)
                if (vecDistance(kept[w], p) <= 1e-6) id[k] = static_cast<int32_t>(w);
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
    ASSERT_GT(expected.vertices.size(), 800u);  // copies moved by 3e-6 stay apart
    TriMesh m;
    ASSERT_TRUE(readStl(binaryStl(tris), m));
    EXPECT_EQ(m.vertices, expected.vertices);
    EXPECT_EQ(m.triangles, raw);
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
