// The DXF reader judged by the geometry it builds, not by counts: drawings
// that ezdxf writes (every version, and entities placed by an extrusion
// direction: mirrored arcs and circles, a block inserted upside down, a
// polyline in a tilted plane; blocks nested with base points, uneven and
// mirroring scales) are compared curve by curve with the paths ezdxf itself
// makes of them; and what our R12 and R2000 writers wrote reads
// back object by object as the same curves and solids.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../platform/test_support.h"
#include "../support/fresh_folder.h"
#include "dxf_reader_fixtures.h"
#include "exchange_fixtures.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// Writes the drawings into the folder and, for each, <name>.txt: one line
// per curve, its name, a tab and the points of ezdxf's own path of it in world
// coordinates (a block reference by the entities it places).
const char* kMakeDrawings = R"PY(
import sys, math, ezdxf
from ezdxf import path
folder = sys.argv[1]

def expect(out, name, entity):
    for i, e in enumerate(entity.virtual_entities() if entity.dxftype() == "INSERT" else [entity]):
        pts = list(path.make_path(e).flattening(0.0005))
        out.write(f"{name}/{e.dxftype()}{i}\t" + " ".join(f"{v.x!r} {v.y!r} {v.z!r}" for v in pts) + "\n")

for ver in ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]:
    doc = ezdxf.new(ver)
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    out = open(f"{folder}/{ver}.txt", "w")
    expect(out, "line", msp.add_line((0, 0), (100, 0)))
    expect(out, "circle", msp.add_circle((50, 50), 10))
    expect(out, "arc across 0", msp.add_arc((0, 0), 20, 350, 10))
    expect(out, "closed polyline", msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True))
    expect(out, "3d polyline", msp.add_polyline3d([(0, 0, 0), (5, 0, 3), (5, 5, 6)]))
    blk = doc.blocks.new("Silla")
    blk.add_line((0, 0), (1, 1))
    blk.add_circle((0, 0), 0.5)
    expect(out, "insert", msp.add_blockref("Silla", (200, 0)))
    expect(out, "turned insert", msp.add_blockref("Silla", (220, 10), dxfattribs={"rotation": 90, "xscale": 2, "yscale": 2}))
    if ver != "R12":
        expect(out, "bulges", msp.add_lwpolyline([(0, 0, 0, 0, 1), (10, 0), (10, 10, 0, 0, -0.5), (0, 10)], format="xyseb", close=True))
        expect(out, "half ellipse", msp.add_ellipse((0, 0), major_axis=(10, 0), ratio=0.5, start_param=0, end_param=math.pi))
        expect(out, "turned ellipse", msp.add_ellipse((40, 0), major_axis=(6, 8), ratio=0.4))
        expect(out, "spline", msp.add_open_spline([(0, 0), (10, 10), (20, 0), (30, 10), (40, 0)], degree=3))
    doc.saveas(f"{folder}/{ver}.dxf")

# Entities placed by an extrusion direction (codes 210, 220 and 230).
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
out = open(f"{folder}/extrusion.txt", "w")
down = {"extrusion": (0, 0, -1)}
expect(out, "mirrored circle", msp.add_circle((10, 5, 2), 3, dxfattribs=down))
expect(out, "mirrored arc", msp.add_arc((0, 0), 10, 0, 90, dxfattribs=down))
expect(out, "mirrored arc across 0", msp.add_arc((30, 0), 5, 300, 60, dxfattribs=down))
tilted = (0, -math.sin(0.6), math.cos(0.6))
expect(out, "tilted polyline", msp.add_lwpolyline([(0, 0, 0, 0, 0.4), (20, 0), (20, 10), (0, 10)], format="xyseb",
                                                   close=True, dxfattribs={"extrusion": tilted, "elevation": 4}))
expect(out, "tilted circle", msp.add_circle((5, 5, 1), 2, dxfattribs={"extrusion": (1, 1, 1)}))
blk = doc.blocks.new("Marca")
blk.add_line((0, 0), (4, 0))
blk.add_circle((4, 0), 1)
blk.add_arc((0, 0), 2, 0, 120)
expect(out, "insert upside down", msp.add_blockref("Marca", (30, 40, 2), dxfattribs={"extrusion": (0, 0, -1), "rotation": 30}))
doc.saveas(f"{folder}/extrusion.dxf")

# Blocks inside blocks, with base points away from the origin, uneven and
# mirroring scales and turns: the entities are placed through the product
# of the references' matrices (a shear, which no single reference can say,
# so ezdxf's own virtual references are not used), and splines with weights
# or uneven knots.
def expect_placed(out, name, entity, m):
    if entity.dxftype() == "INSERT":
        placed = entity.matrix44() if m is None else entity.matrix44() * m
        for i, e in enumerate(entity.doc.blocks[entity.dxf.name]):
            expect_placed(out, f"{name}/{i}", e, placed)
        return
    p = path.make_path(entity)
    if m is not None:
        p = p.transform(m)
    pts = list(p.flattening(0.0005))
    out.write(f"{name}/{entity.dxftype()}\t" + " ".join(f"{v.x!r} {v.y!r} {v.z!r}" for v in pts) + "\n")

for ver in ["R12", "R2000"]:
    doc = ezdxf.new(ver)
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    out = open(f"{folder}/nested_{ver}.txt", "w")
    a = doc.blocks.new("A", base_point=(5, 3))
    a.add_line((5, 3), (8, 3))
    a.add_arc((5, 3), 2, 10, 200)
    a.add_circle((7, 4), 1)
    b = doc.blocks.new("B", base_point=(-2, 1))
    b.add_blockref("A", (1, 1), dxfattribs={"xscale": 2, "yscale": 0.5, "rotation": 45})
    b.add_blockref("A", (4, 1), dxfattribs={"xscale": -1, "yscale": 1, "rotation": 10})
    expect_placed(out, "turned B", msp.add_blockref("B", (100, 50), dxfattribs={"xscale": 1.5, "yscale": 1.5, "rotation": -30}), None)
    expect_placed(out, "stretched B", msp.add_blockref("B", (200, 50), dxfattribs={"xscale": 1, "yscale": 3}), None)
    if ver != "R12":
        expect_placed(out, "weighted spline", msp.add_rational_spline([(0, 0), (10, 10), (20, 0)], [1, 3, 1], degree=2), None)
        s = msp.add_spline()
        s.control_points = [(30, 0), (35, 10), (40, 0), (45, 10), (50, 0)]
        s.knots = [0, 0, 0, 0.3, 0.6, 1, 1, 1]
        s.dxf.degree = 2
        expect_placed(out, "uneven knots", s, None)
    doc.saveas(f"{folder}/nested_{ver}.dxf")
)PY";

struct Drawings {
    FreshFolder dir;
    bool made = false;
    std::string output;
    Drawings() {
        const std::string script = dir.file("make.py");
        writeFileAtomic(script, kMakeDrawings);
        made = runShell("/usr/bin/python3 " + script + " " + dir.path(), &output) == 0;
    }
    std::string read(const std::string& name) const {
        std::string text;
        readFileText(dir.file(name), text);
        return text;
    }
};

const Drawings& drawings() {
    static Drawings d;
    return d;
}

using Polyline = std::vector<Vec3>;

struct Expected {
    std::string name;
    Polyline points;
};

std::vector<Expected> expectedCurves(const std::string& text) {
    std::vector<Expected> all;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        Expected e;
        e.name = line.substr(0, tab);
        std::istringstream in(line.substr(tab + 1));
        std::vector<double> v;
        double x;
        while (in >> x) v.push_back(x);
        for (size_t i = 0; i + 2 < v.size(); i += 3) e.points.push_back({v[i], v[i + 1], v[i + 2]});
        all.push_back(std::move(e));
    }
    return all;
}

// The curve an object draws, finely sampled, closed by its first point.
Polyline curveOf(const Object& o) {
    Polyline pts;
    if (!o.sampleCurve(0.0005, pts)) pts = o.points;
    if (o.closed && pts.size() > 2 && vecDistance(pts.front(), pts.back()) > 1e-9) pts.push_back(pts.front());
    return pts;
}

double distanceToPolyline(Vec3 p, const Polyline& line) {
    double best = 1e300;
    if (line.size() == 1) return vecDistance(p, line[0]);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = line[i], d = line[i + 1] - a;
        const double len2 = vecDot(d, d);
        const double t = len2 > 0 ? std::clamp(vecDot(p - a, d) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, vecDistance(p, a + d * t));
    }
    return best;
}

// The larger of the two one-sided distances: how far the curves stray from
// each other anywhere.
double curveDistance(const Polyline& a, const Polyline& b) {
    if (a.empty() || b.empty()) return 1e300;
    double worst = 0;
    for (Vec3 p : a) worst = std::max(worst, distanceToPolyline(p, b));
    for (Vec3 p : b) worst = std::max(worst, distanceToPolyline(p, a));
    return worst;
}

// Every expected curve is drawn by some object of the document, within the
// tolerance (the reader samples ellipses at 64 chords a turn).
void expectEveryCurveRead(const Document& doc, const std::vector<Expected>& expected, double tolerance) {
    std::vector<Polyline> curves;
    for (const auto& o : doc.objects) curves.push_back(curveOf(*o));
    for (const Expected& e : expected) {
        double nearest = 1e300;
        for (const Polyline& c : curves) nearest = std::min(nearest, curveDistance(e.points, c));
        EXPECT_LT(nearest, tolerance) << e.name << ": the nearest curve read strays by " << nearest;
    }
}

}  // namespace

TEST(DxfGeometryInterop, EveryVersionReadsAsTheCurvesEzdxfDraws) {
    const Drawings& d = drawings();
    ASSERT_TRUE(d.made) << d.output;
    for (const char* ver : {"R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"}) {
        SCOPED_TRACE(ver);
        Document model;
        const dxfin::Read r = dxfin::read(d.read(std::string(ver) + ".dxf"), model);
        ASSERT_TRUE(r.ok) << r.message;
        const std::vector<Expected> expected = expectedCurves(d.read(std::string(ver) + ".txt"));
        ASSERT_GE(expected.size(), std::string(ver) == "R12" ? 9u : 13u);
        expectEveryCurveRead(model, expected, 0.02);
    }
}

TEST(DxfGeometryInterop, ExtrusionDirectionsPlaceTheEntities) {
    const Drawings& d = drawings();
    ASSERT_TRUE(d.made) << d.output;
    Document model;
    const dxfin::Read r = dxfin::read(d.read("extrusion.dxf"), model);
    ASSERT_TRUE(r.ok) << r.message;
    expectEveryCurveRead(model, expectedCurves(d.read("extrusion.txt")), 0.02);

    // By hand: under the extrusion (0, 0, −1) the object coordinates (x, y, z)
    // are the world's (−x, y, −z), so the circle of centre (10, 5, 2) lies
    // at (−10, 5, −2), and the quarter arc from 0° to 90° runs from (−10, 0)
    // to (0, 10) through (−7.07, 7.07): clockwise seen from above.
    bool circle = false, arc = false;
    for (const auto& o : model.objects) {
        const Polyline c = curveOf(*o);
        if (c.size() < 8) continue;
        Vec3 sum{0, 0, 0};
        for (size_t i = 0; i + 1 < c.size(); ++i) sum = sum + c[i];
        const Vec3 centre = sum * (1.0 / double(c.size() - 1));
        if (vecDistance(centre, {-10, 5, -2}) < 1e-3) {
            circle = true;
            for (Vec3 p : c) EXPECT_NEAR(vecDistance(p, {-10, 5, -2}), 3, 1e-6);
        }
        if (vecDistance(c.front(), {-10, 0, 0}) < 1e-6 && vecDistance(c.back(), {0, 10, 0}) < 1e-6) {
            arc = true;
            for (Vec3 p : c) {
                EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-6);
                EXPECT_LE(p.x, 1e-9);
                EXPECT_GE(p.y, -1e-9);
            }
        }
    }
    EXPECT_TRUE(circle);
    EXPECT_TRUE(arc);
}

TEST(DxfGeometryInterop, NestedReferencesWithUnevenScalesAndBasePoints) {
    const Drawings& d = drawings();
    ASSERT_TRUE(d.made) << d.output;
    for (const char* ver : {"R12", "R2000"}) {
        const std::vector<Expected> expected = expectedCurves(d.read(std::string("nested_") + ver + ".txt"));
        ASSERT_EQ(expected.size(), std::string(ver) == "R12" ? 12u : 14u) << ver;
        for (bool onSheets : {false, true}) {
            SCOPED_TRACE(std::string(ver) + (onSheets ? " on a sheet" : " in the model"));
            Document doc = onSheets ? dxfin::sheets() : Document{};
            const dxfin::Read r = dxfin::read(d.read(std::string("nested_") + ver + ".dxf"), doc);
            ASSERT_TRUE(r.ok) << r.message;
            expectEveryCurveRead(doc, expected, 0.02);
        }
    }
}

// On a sheet every entity is seen from above: the polyline with arcs in the
// tilted plane draws the curve ezdxf makes of it with every z dropped (its
// arcs seen slanted, as pieces of ellipses), not straight segments or arcs
// of the wrong size.
TEST(DxfGeometryInterop, TiltedPolylineOnASheetIsSeenFromAbove) {
    const Drawings& d = drawings();
    ASSERT_TRUE(d.made) << d.output;
    Document sheet = dxfin::sheets();
    const dxfin::Read r = dxfin::read(d.read("extrusion.dxf"), sheet);
    ASSERT_TRUE(r.ok) << r.message;
    std::vector<Expected> tilted;
    for (Expected e : expectedCurves(d.read("extrusion.txt")))
        if (e.name.starts_with("tilted polyline")) {
            for (Vec3& p : e.points) p.z = 0;
            tilted.push_back(std::move(e));
        }
    ASSERT_EQ(tilted.size(), 1u);
    expectEveryCurveRead(sheet, tilted, 0.02);
}

// What our writers put in a DXF file reads back as the same objects, in the
// order written: curves along the same path, solids with the same signed
// volume and bounds.
TEST(DxfGeometryInterop, OurWritersReadBackObjectByObject) {
    Document model;
    model.add(exchange::curveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 5}}, false));
    model.add(exchange::curveObject({{20, 0, 0}, {30, 0, 0}, {25, 8, 0}}, true));
    model.add(exchange::circleObject({50, 0, 0}, 5));
    model.add(exchange::circleObject({50, 30, 4}, 3, {0, 1, 0}));
    model.add(exchange::arcObject({80, 0, 0}, 5, 0, 1.5));
    model.add(exchange::arcObject({80, 20, 0}, 4, 5.5, 1.2));  // across 0°
    model.add(exchange::meshObject(exchange::boxAt({200, 0, 0}, 10)));
    model.add(exchange::meshObject(exchange::boxAt({300, 0, 0}, 10)));
    Document noSheets = dxfin::sheets();
    const struct {
        const char* name;
        std::string dxf;
    } files[] = {{"R12", writeDxfR12(model)}, {"R2000", writeProjectDxf(model, noSheets)}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        Document back;
        const dxfin::Read r = dxfin::read(f.dxf, back);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(back.objects.size(), model.objects.size());
        for (size_t i = 0; i < model.objects.size(); ++i) {
            const Object& a = *model.objects[i];
            const Object& b = *back.objects[i];
            SCOPED_TRACE(i);
            ASSERT_EQ(b.isMesh, a.isMesh);
            if (a.isMesh) {
                EXPECT_NEAR(meshVolume(b.mesh), meshVolume(a.mesh), 1e-6);
                EXPECT_NEAR(vecDistance(b.bounds.min, a.bounds.min), 0, 1e-9);
                EXPECT_NEAR(vecDistance(b.bounds.max, a.bounds.max), 0, 1e-9);
            } else {
                EXPECT_LT(curveDistance(curveOf(a), curveOf(b)), 1e-3);
            }
        }
    }
}
