// The DXF reader converts the model records while it walks the pairs, once
// the header, tables and blocks are known. Files in an unusual order, with a
// polyline broken across sections, with paper-space records among model
// ones, with an MTEXT before the leader that names it, or cut in the middle
// of a record must read as the records say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf_reader_fixtures.h"
#include "model/object.h"

using namespace dxfin;

namespace {

std::string section(const std::string& name, const std::string& body) {
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

void expectPoints(const Object& o, const std::vector<Vec3>& expected) {
    ASSERT_EQ(o.points.size(), expected.size()) << o.name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(o.points[i].x, expected[i].x, 1e-9) << o.name << " point " << i;
        EXPECT_NEAR(o.points[i].y, expected[i].y, 1e-9) << o.name << " point " << i;
        EXPECT_NEAR(o.points[i].z, expected[i].z, 1e-9) << o.name << " point " << i;
    }
}

}  // namespace

TEST(DxfStream, SectionsInAnyOrderReadAlike) {
    // Centimetres; a LINE on the red layer "Muros" and a reference to a block
    // holding a LINE on layer 0.
    const std::string header = section("HEADER", text({{9, "$INSUNITS"}, {70, "5"}}));
    const std::string tables = section(
        "TABLES", text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Muros"}, {62, "1"}, {0, "ENDTAB"}}));
    const std::string blocks =
        section("BLOCKS", text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) + line(0, 0, 0, 1) +
                              text({{0, "ENDBLK"}}));
    const std::string entities =
        section("ENTITIES", line(0, 0, 1, 0, "Muros") + text({{0, "INSERT"}, {2, "B"}, {10, "2"}, {20, "0"}}));
    const std::string eof = "0\nEOF\n";
    const struct {
        const char* name;
        std::string dxf;
    } cases[] = {
        {"usual order", header + tables + blocks + entities + eof},
        {"blocks after the entities", header + tables + entities + blocks + eof},
        {"tables after the entities", header + blocks + entities + tables + eof},
        {"header after the entities", tables + blocks + entities + header + eof},
        {"entities first", entities + header + tables + blocks + eof},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool onSheets : {false, true}) {
            Document d = onSheets ? sheets() : Document{};
            Read r = read(c.dxf, d);
            ASSERT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.report.unreadList, "");
            EXPECT_EQ(r.report.blocksAsComponents, 1);
            ASSERT_EQ(d.objects.size(), 2u);
            const Object& wall = *d.objects[0];
            expectPoints(wall, {{0, 0, 0}, {10, 0, 0}});
            EXPECT_EQ(d.layers[size_t(wall.layer)].name, "Muros");
            EXPECT_EQ(d.layers[size_t(wall.layer)].color, (Color3{255, 0, 0}));
            EXPECT_FALSE(wall.hasColor);
            const Object& inBlock = *d.objects[1];
            expectPoints(inBlock, {{20, 0, 0}, {20, 10, 0}});
            const Group* g = d.findGroup(inBlock.groupId);
            ASSERT_NE(g, nullptr);
            EXPECT_TRUE(g->isComponent);
            EXPECT_EQ(g->name, "B");
        }
    }
}

TEST(DxfStream, PolylineVerticesFollowAcrossSections) {
    // The vertices of a POLYLINE go on in a second ENTITIES section, after
    // an OBJECTS section; a paper-space TEXT and a paper-space polyline lie
    // among the model records.
    const std::string first =
        text({{0, "POLYLINE"}, {70, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "VERTEX"}, {10, "5"}, {20, "0"}});
    const std::string second =
        text({{0, "VERTEX"}, {10, "5"}, {20, "5"}, {0, "SEQEND"}}) +
        text({{0, "POLYLINE"}, {67, "1"}, {70, "0"}, {0, "VERTEX"}, {10, "1"}, {20, "1"}, {0, "VERTEX"}, {10, "2"},
              {20, "1"}, {0, "SEQEND"}}) +
        line(9, 9, 10, 10) + text({{0, "TEXT"}, {67, "1"}, {10, "3"}, {20, "3"}, {40, "2"}, {1, "Papel"}}) +
        line(20, 0, 21, 0);
    const std::string dxf = section("HEADER", "") + section("ENTITIES", first) +
                            section("OBJECTS", text({{0, "DICTIONARY"}, {5, "C"}})) + section("ENTITIES", second) +
                            "0\nEOF\n";

    Document model;
    Read rm = read(dxf, model);
    ASSERT_TRUE(rm.ok) << rm.message;
    ASSERT_EQ(model.objects.size(), 3u);
    expectPoints(*model.objects[0], {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    expectPoints(*model.objects[1], {{9, 9, 0}, {10, 10, 0}});
    expectPoints(*model.objects[2], {{20, 0, 0}, {21, 0, 0}});
    EXPECT_EQ(rm.report.layoutsNotRead, 1);

    // On sheets the paper records make a sheet of their own after the
    // current one.
    Document s = sheets();
    Read rs = read(dxf, s);
    ASSERT_TRUE(rs.ok) << rs.message;
    EXPECT_EQ(rs.report.layoutsImported, 1);
    ASSERT_EQ(s.objects.size(), 3u);
    expectPoints(*s.objects[0], {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}});
    expectPoints(*s.objects[1], {{9, 9, 0}, {10, 10, 0}});
    expectPoints(*s.objects[2], {{20, 0, 0}, {21, 0, 0}});
    ASSERT_EQ(s.pages.size(), 2u);
    s.setActivePage(1);
    EXPECT_EQ(s.pageName(1), "Presentación");
    ASSERT_EQ(s.objects.size(), 2u);
    expectPoints(*s.objects[0], {{1, 1, 0}, {2, 1, 0}});
    EXPECT_EQ(s.objects[1]->text, "Papel");
}

TEST(DxfStream, MTextBeforeTheLeaderThatNamesIt) {
    const std::string dxf =
        file(line(0, 0, 1, 0) + text({{0, "MTEXT"}, {5, "2F"}, {10, "10"}, {20, "10"}, {40, "3"}, {1, "Nota"}}) +
             text({{0, "LEADER"}, {340, "2F"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "10"}}) + line(0, 5, 1, 5));
    // On sheets the leader carries the text and the MTEXT adds nothing of
    // its own; the records keep their order.
    Document s = sheets();
    Read rs = read(dxf, s);
    ASSERT_TRUE(rs.ok) << rs.message;
    ASSERT_EQ(s.objects.size(), 3u);
    expectPoints(*s.objects[0], {{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(s.objects[1]->annot, AnnotLeader);
    EXPECT_EQ(s.objects[1]->text, "Nota");
    expectPoints(*s.objects[2], {{0, 5, 0}, {1, 5, 0}});
    // In the model the text is counted and the leader is a plain curve.
    Document m;
    Read rm = read(dxf, m);
    ASSERT_TRUE(rm.ok) << rm.message;
    EXPECT_EQ(rm.report.textsIgnored, 1);
    ASSERT_EQ(m.objects.size(), 3u);
    EXPECT_EQ(m.objects[1]->name, "Directriz");
    expectPoints(*m.objects[1], {{0, 0, 0}, {10, 10, 0}});
}

TEST(DxfStream, FileCutInTheMiddleOfARecord) {
    // No SEQEND, ENDSEC or EOF: the text stops after the code line of the
    // third vertex's z, which is dropped without its value.
    const std::string dxf = section("HEADER", "") + "0\nSECTION\n2\nENTITIES\n" + line(0, 0, 4, 0) +
                            text({{0, "POLYLINE"}, {70, "0"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "VERTEX"},
                                  {10, "3"}, {20, "0"}, {0, "VERTEX"}, {10, "3"}, {20, "4"}}) +
                            "30\n";
    for (bool onSheets : {false, true}) {
        Document d = onSheets ? sheets() : Document{};
        Read r = read(dxf, d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), 2u);
        expectPoints(*d.objects[0], {{0, 0, 0}, {4, 0, 0}});
        expectPoints(*d.objects[1], {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    }
}

TEST(DxfStream, FacesWeldWithinTheTolerance) {
    // Two triangles over the unit square share the edge from (1, 0) to
    // (0, 1); the second one's copy of that edge is moved along x. Corners
    // at most 1e-7 mm apart are one vertex: one mesh of 4 vertices; farther
    // apart, two meshes of 3.
    const struct {
        const char* shift;     // added to x of the second copy of (0, 1)
        const char* shiftedB;  // x of the second copy of (1, 0)
        bool welded;
    } cases[] = {
        {"0", "1", true},
        {"-0.0", "1", true},  // -0 is 0
        {"0.00000005", "1.00000005", true},
        {"-0.00000009", "0.99999991", true},
        {"0.00000015", "1.00000015", false},
        {"0.5", "1.5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        const std::string faces =
            text({{0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {12, "0"},
                  {22, "1"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"}}) +
            text({{0, "3DFACE"}, {10, c.shiftedB}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}, {12, c.shift},
                  {22, "1"}, {32, "0"}, {13, c.shift}, {23, "1"}, {33, "0"}});
        Document d;
        Read r = read(file(faces), d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), c.welded ? 1u : 2u);
        for (const auto& o : d.objects) {
            EXPECT_EQ(o->name, "Malla DXF");
            EXPECT_EQ(o->mesh->vertices.size(), c.welded ? 4u : 3u);
            EXPECT_EQ(o->mesh->triangles.size(), c.welded ? 6u : 3u);
        }
    }
}

TEST(DxfStream, DamagedCodeLinesArePassedOverAndTheCutIsSaid) {
    // Lines are read before the walk meets a code line that is no number:
    // that pair is passed over, the rest is read, and the report counts the
    // pair and says that the text stops inside its section.
    const std::string dxf = section("HEADER", "") + "0\nSECTION\n2\nENTITIES\n" + line(0, 0, 1, 0) + line(0, 1, 1, 1) +
                            "0\nLINE\n10\n0\nxx\n1\n" + line(0, 2, 1, 2);
    for (bool onSheets : {false, true}) {
        Document d = onSheets ? sheets() : Document{};
        d.add(Object{});
        Read r = read(dxf, d);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.report.elements, 3);
        EXPECT_EQ(r.report.damagedPairs, 1);
        EXPECT_TRUE(r.report.endsEarly);
        EXPECT_EQ(r.report.unreadList,
                  "(archivo cortado a mitad de una entidad) ×1, (pares de código dañados, pasados por alto) ×1");
        ASSERT_EQ(d.objects.size(), 4u);
        EXPECT_EQ(d.objects[3]->points[1].y, 2);
    }
}
