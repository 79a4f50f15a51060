// The DXF reader on files other programs write: ezdxf makes drawings in every
// version users bring (R12 to R2018), with LF and CR LF line ends, its binary
// form for the refusal and its dimension renderer for dimension blocks; and
// files of our own R12 and R2000 writers read back with the same counts.

#include <gtest/gtest.h>

#include <map>

#include "../platform/test_support.h"
#include "../support/fresh_folder.h"
#include "dxf_reader_fixtures.h"
#include "python_fixtures.h"
#include "exchange_fixtures.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "model/annotation.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// Writes one drawing per version into the folder: <version>.dxf (LF),
// <version>_crlf.dxf, and bin.dxf (binary R2000).
const char* kMakeFixtures = R"PY(
import sys, math, ezdxf
folder = sys.argv[1]
for ver in ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]:
    doc = ezdxf.new(ver, setup=True)
    doc.header["$INSUNITS"] = 4
    doc.layers.add("Muros", color=1)
    doc.layers.add("Cotas", color=3)
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Muros"})
    msp.add_circle((50, 50), 10)
    msp.add_arc((0, 0), 20, 350, 10)
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True)
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    msp.add_solid([(0, 0), (5, 0), (0, 5), (5, 5)])
    msp.add_text("Hola", dxfattribs={"height": 2.5})
    msp.add_point((3, 3))
    blk = doc.blocks.new("Silla")
    blk.add_line((0, 0), (1, 1))
    blk.add_circle((0, 0), 0.5)
    msp.add_blockref("Silla", (200, 0))
    if ver != "R12":
        msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0), (10, 10)], format="xyseb", close=True)
        msp.add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5, start_param=0, end_param=math.pi)
        msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)])
        msp.add_mtext("Uno\\PDos", dxfattribs={"char_height": 2.5})
        h = msp.add_hatch(color=2)
        h.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
        h.set_pattern_fill("ANSI31", scale=1)
        d = msp.add_linear_dim(base=(0, 20), p1=(0, 0), p2=(100, 0), dxfattribs={"layer": "Cotas"})
        d.render()
        lay = doc.layouts.new("Planta")
        lay.add_line((0, 0), (100, 100))
        lay.add_text("Papel")
    doc.saveas(f"{folder}/{ver}.dxf")
    data = open(f"{folder}/{ver}.dxf", "rb").read().replace(b"\r\n", b"\n")
    open(f"{folder}/{ver}.dxf", "wb").write(data)
    open(f"{folder}/{ver}_crlf.dxf", "wb").write(data.replace(b"\n", b"\r\n"))
doc = ezdxf.new("R2000")
doc.modelspace().add_line((0, 0), (1, 1))
doc.saveas(f"{folder}/bin.dxf", fmt="bin")
)PY";

const PythonFixtures& fixtures() {
    static PythonFixtures f(kMakeFixtures);
    return f;
}

std::map<std::string, int> namesOf(const Document& d) {
    std::map<std::string, int> n;
    for (const auto& o : d.objects) ++n[o->name];
    return n;
}

}  // namespace

TEST(DxfReaderInterop, EveryVersionWithBothLineEnds) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    for (const char* ver : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
        SCOPED_TRACE(ver);
        bool old = std::string(ver) == "R12";
        std::string lf = f.read(std::string(ver) + ".dxf"), crlf = f.read(std::string(ver) + "_crlf.dxf");
        ASSERT_FALSE(lf.empty());
        Document model, modelCr;
        dxfin::Read r = dxfin::read(lf, model);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_TRUE(dxfin::read(crlf, modelCr).ok);
        EXPECT_EQ(namesOf(model), namesOf(modelCr));
        std::map<std::string, int> names = namesOf(model);
        EXPECT_EQ(names["Línea"], 2);  // the LINE and the line of the block
        EXPECT_EQ(names["Círculo"], 2);
        EXPECT_EQ(names["Arco"], 1);
        EXPECT_EQ(names["Malla DXF"], 1);
        EXPECT_EQ(names["Contorno"], 1);
        EXPECT_EQ(r.report.blocksAsComponents, 1);
        EXPECT_EQ(r.report.textsIgnored, old ? 1 : 2);
        if (!old) {
            EXPECT_EQ(names["Polilínea"], 2);
            EXPECT_EQ(names["Arco de elipse"], 1);
            EXPECT_EQ(names["Curva"], 1);
            EXPECT_EQ(r.report.dimensionsIgnored, 1);
            EXPECT_EQ(r.report.layoutsNotRead, 1);
        }
        // The LINE sits on its layer at its place, in millimetres.
        bool found = false;
        for (const auto& o : model.objects)
            if (o->name == "Línea" && model.layers[size_t(o->layer)].name == "Muros") {
                found = true;
                EXPECT_NEAR(o->points[1].x, 100, 1e-9);
            }
        EXPECT_TRUE(found);

        // Onto the sheets: texts, hatches and dimensions come in, and the
        // layout becomes a sheet.
        Document sheets = dxfin::sheets();
        dxfin::Read rs = dxfin::read(crlf, sheets);
        ASSERT_TRUE(rs.ok) << rs.message;
        if (!old) {
            EXPECT_EQ(rs.report.hatches, 1);
            EXPECT_EQ(rs.report.editableDimensions, 1);
            EXPECT_EQ(rs.report.layoutsImported, 1);
            ASSERT_EQ(sheets.pages.size(), 2u);
            EXPECT_EQ(sheets.pageName(1), "Planta");
        }
    }
}

TEST(DxfReaderInterop, BinaryDxfIsRefused) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d;
    dxfin::Read r = dxfin::read(f.read("bin.dxf"), d);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "El archivo no es un DXF de texto válido (¿es un DXF binario?).");
}

TEST(DxfReaderInterop, OurWritersReadBackWithTheSameCounts) {
    Document model;
    model.add(exchange::curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}}, false));
    model.add(exchange::circleObject({50, 0, 0}, 5));
    model.add(exchange::arcObject({80, 0, 0}, 5, 0, 1.5));
    model.add(exchange::meshObject(exchange::boxAt({200, 0, 0}, 10)));
    model.add(exchange::meshObject(exchange::boxAt({300, 0, 0}, 10)));

    Document back12;
    dxfin::Read r12 = dxfin::read(writeDxfR12(model), back12);
    ASSERT_TRUE(r12.ok) << r12.message;
    EXPECT_EQ(back12.objects.size(), model.objects.size());
    EXPECT_EQ(r12.report.elements, int32_t(model.objects.size()));

    Document sheets = dxfin::sheets();
    Document back2000;
    dxfin::Read r2000 = dxfin::read(writeProjectDxf(model, sheets), back2000);
    ASSERT_TRUE(r2000.ok) << r2000.message;
    EXPECT_EQ(back2000.objects.size(), model.objects.size());

    // A sheet with a text, a dimension and a hatch comes back onto a sheet.
    Document sheet = dxfin::sheets();
    sheet.add(exchange::textObject({10, 10, 0}, "Rótulo"));
    sheet.add(exchange::dimensionObject({0, 0, 0}, {100, 0, 0}, {50, 10, 0}));
    sheet.add(exchange::hatchObject(exchange::square(0, 0, 20), 1));
    sheet.add(exchange::curveObject({{0, 0, 0}, {30, 30, 0}}, false));
    Document into = dxfin::sheets();
    dxfin::Read rs = dxfin::read(writeSheetDxf(sheet), into);
    ASSERT_TRUE(rs.ok) << rs.message;
    EXPECT_EQ(rs.report.elements + 0, int32_t(sheet.objects.size()));
    EXPECT_EQ(rs.report.editableDimensions, 1);
    EXPECT_EQ(rs.report.hatches, 1);
}

namespace {

// The leaders of a sheet, in file order, drawn from (x, y) with each head
// (x from x0, 40 apart).
Document leaderSheet(const std::vector<LeaderArrow>& heads, double x0 = 0, double y = 0) {
    Document sheet = dxfin::sheets();
    double x = x0;
    for (LeaderArrow head : heads) {
        Object leader;
        leader.annot = AnnotLeader;
        leader.controlPoints = {{x, y, 0}, {x + 10, y + 20, 0}, {x + 25, y + 20, 0}};
        leader.text = "Nota";
        leader.textHeight = 3.5;
        setLeaderArrow(leader, head);
        leader.recompute();
        sheet.add(leader);
        x += 40;
    }
    return sheet;
}

// The heads of the leaders read onto any sheet, by the x of their first
// point.
std::map<int, LeaderArrow> headsRead(const Document& d) {
    std::map<int, LeaderArrow> heads;
    auto take = [&heads](const std::vector<std::shared_ptr<const Object>>& objects) {
        for (const auto& o : objects)
            if (o->annot == AnnotLeader) heads[int(std::lround(o->controlPoints.at(0).x))] = leaderArrow(*o);
    };
    take(d.objects);
    for (const Page& p : d.pages) take(p.objects);
    return heads;
}

}  // namespace

// A sheet's leaders exported to DXF and imported again keep every head: the
// head travels in the leader's DIMLDRBLK override (none in its flag).
TEST(DxfReaderInterop, EveryLeaderHeadOfOurExportReadsBack) {
    const std::vector<LeaderArrow> heads = {LeaderArrow::Filled, LeaderArrow::Open, LeaderArrow::Oblique,
                                            LeaderArrow::None, LeaderArrow::Dot, LeaderArrow::Open};
    Document into = dxfin::sheets();
    dxfin::Read r = dxfin::read(writeSheetDxf(leaderSheet(heads)), into);
    ASSERT_TRUE(r.ok) << r.message;
    std::map<int, LeaderArrow> expected;
    for (size_t i = 0; i < heads.size(); ++i) expected[int(40 * i)] = heads[i];
    EXPECT_EQ(headsRead(into), expected);
}

namespace {

// Every object read onto any sheet.
std::vector<std::shared_ptr<const Object>> everyObject(const Document& d) {
    std::vector<std::shared_ptr<const Object>> all(d.objects.begin(), d.objects.end());
    for (const Page& p : d.pages) all.insert(all.end(), p.objects.begin(), p.objects.end());
    return all;
}

// The objects other than leaders with a point within 6 mm of one of the tips.
int piecesNear(const Document& d, const std::vector<Vec3>& tips) {
    int n = 0;
    for (const auto& o : everyObject(d)) {
        if (o->annot == AnnotLeader) continue;
        std::vector<Vec3> made;
        bool near = false;
        for (const Vec3& p : o->points.read(made))
            for (const Vec3& t : tips) near = near || vecLength(Vec3{p.x - t.x, p.y - t.y, 0}) < 6;
        n += near;
    }
    return n;
}

int leadersIn(const Document& d) {
    int n = 0;
    for (const auto& o : everyObject(d)) n += o->annot == AnnotLeader;
    return n;
}

}  // namespace

// A sheet's leaders exported to DXF R2000 and imported again come back as
// exactly one leader each, drawing its own head: the lines and fills the
// export draws for each head (for programs that draw no leader heads) are
// not read as loose objects beside it. Through the text and through the
// file read in small pieces.
TEST(DxfReaderInterop, OurExportedLeadersReadBackWithoutLooseHeadPieces) {
    const std::vector<std::vector<LeaderArrow>> cases = {
        {LeaderArrow::Filled}, {LeaderArrow::Open}, {LeaderArrow::Oblique}, {LeaderArrow::None}, {LeaderArrow::Dot},
        {LeaderArrow::Filled, LeaderArrow::Open, LeaderArrow::Oblique, LeaderArrow::None, LeaderArrow::Dot,
         LeaderArrow::Open}};
    for (const auto& heads : cases) {
        SCOPED_TRACE("leaders: " + std::to_string(heads.size()) + ", first head " + std::to_string(int(heads[0])));
        std::vector<Vec3> tips;
        for (size_t i = 0; i < heads.size(); ++i) tips.push_back({40 + 40.0 * double(i), 100, 0});
        const std::string dxf = writeSheetDxf(leaderSheet(heads, 40, 100));
        Document into = dxfin::sheets();
        dxfin::Read r = dxfin::read(dxf, into);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(leadersIn(into), int(heads.size()));
        EXPECT_EQ(piecesNear(into, tips), 0);
        EXPECT_EQ(r.report.elements, int(heads.size()));

        FreshFolder dir;
        ASSERT_TRUE(writeFileAtomic(dir.file("notas.dxf"), dxf));
        Document fromFile = dxfin::sheets();
        DxfImportReport report;
        ASSERT_TRUE(readDxfFile(dir.file("notas.dxf"), fromFile, report, 256).done());
        EXPECT_EQ(leadersIn(fromFile), int(heads.size()));
        EXPECT_EQ(piecesNear(fromFile, tips), 0);

        // The project's export writes the sheet's leaders the same way.
        Document fromProject = dxfin::sheets();
        dxfin::Read rp = dxfin::read(writeProjectDxf(Document{}, leaderSheet(heads, 40, 100)), fromProject);
        ASSERT_TRUE(rp.ok) << rp.message;
        EXPECT_EQ(leadersIn(fromProject), int(heads.size()));
        EXPECT_EQ(piecesNear(fromProject, tips), 0);
    }
}

// Lines ezdxf writes beside a leader are all kept, but for the one marked
// with our application's data as a piece of that leader's head: unmarked
// lines over the tip, a line marked by another application, and a line
// marked as a piece of a leader the file does not hold stay.
TEST(DxfReaderInterop, OnlyOurMarkedHeadPiecesOfReadLeadersAreLeftOut) {
    static const PythonFixtures f(R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.header["$INSUNITS"] = 4
doc.appids.new("FENDRO")
doc.appids.new("OTRA")
msp = doc.modelspace()
leader = msp.add_leader([(100, 100), (110, 120), (125, 120)])
msp.add_line((95, 100), (105, 100))
msp.add_line((100, 95), (100, 105))
other = msp.add_line((97, 97), (103, 103))
other.set_xdata("OTRA", [(1005, leader.dxf.handle)])
lost = msp.add_line((97, 103), (103, 97))
lost.set_xdata("FENDRO", [(1005, "FFFFF")])
piece = msp.add_line((100, 100), (96, 101))
piece.set_xdata("FENDRO", [(1005, leader.dxf.handle)])
doc.saveas(sys.argv[1] + "/marks.dxf")
)PY");
    ASSERT_TRUE(f.made) << f.output;
    Document into = dxfin::sheets();
    dxfin::Read r = dxfin::read(f.read("marks.dxf"), into);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(leadersIn(into), 1);
    EXPECT_EQ(piecesNear(into, {{100, 100, 0}}), 4);
    EXPECT_EQ(r.report.elements, 5);
}

// Leaders ezdxf draws with its arrow overrides (and one whose dimension
// style names the open arrow) come in with the head they name.
TEST(DxfReaderInterop, LeadersOfEzdxfComeInWithTheirHeads) {
    static const PythonFixtures f(R"PY(
import sys, ezdxf
from ezdxf import ARROWS
doc = ezdxf.new("R2000", setup=True)
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
x = 0
for name in [None, ARROWS.open, ARROWS.dot, ARROWS.oblique, ARROWS.architectural_tick, ARROWS.none,
             ARROWS.closed_filled, ARROWS.closed]:
    msp.add_leader([(x, 0), (x + 10, 20), (x + 25, 20)], override=None if name is None else {"dimldrblk": name})
    x += 40
style = doc.dimstyles.new("FLECHA")
style.set_arrows(ldrblk=ARROWS.open)
msp.add_leader([(x, 0), (x + 10, 20), (x + 25, 20)], dimstyle="FLECHA")
doc.saveas(sys.argv[1] + "/leaders.dxf")
)PY");
    ASSERT_TRUE(f.made) << f.output;
    Document into = dxfin::sheets();
    dxfin::Read r = dxfin::read(f.read("leaders.dxf"), into);
    ASSERT_TRUE(r.ok) << r.message;
    const std::map<int, LeaderArrow> expected = {
        {0, LeaderArrow::Filled},    {40, LeaderArrow::Open},    {80, LeaderArrow::Dot},
        {120, LeaderArrow::Oblique}, {160, LeaderArrow::Oblique}, {200, LeaderArrow::None},
        {240, LeaderArrow::Filled},  {280, LeaderArrow::Filled}, {320, LeaderArrow::Open}};
    EXPECT_EQ(headsRead(into), expected);
    // The same through the file reader, in small pieces.
    Document fromFile = dxfin::sheets();
    DxfImportReport report;
    ASSERT_TRUE(readDxfFile(f.dir.file("leaders.dxf"), fromFile, report, 4096).done());
    EXPECT_EQ(headsRead(fromFile), expected);
}
