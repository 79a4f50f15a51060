// Files other programs write, as users bring them: binary STL whose triangle
// count disagrees with its size (written with Python's struct), and DXF
// drawings that ezdxf makes (a damaged code line, a cut file, a huge
// reference array, spline edges in a hatch, aligned and fitted texts, R12
// paper limits, phantom line types, polyface meshes). Each is read and
// compared by geometry with what the other program put in.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "../platform/test_support.h"
#include "../support/fresh_folder.h"
#include "dxf_reader_fixtures.h"
#include "python_fixtures.h"
#include "files/stl/stl_io.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

// One run of this script makes the files for all the tests below. It gets the output folder as its
// first argument, and the names it writes there must match the ones the tests pass to f.read. Both
// damaged.dxf and cut.dxf are derived from the text of lines.dxf, so that file has to be saved
// first. hatch_spline.txt is no drawing: it holds ezdxf's own points along the two curves, as the
// truth to compare with.
const char* kMakeFixtures = R"PY(
import sys, struct, ezdxf
from ezdxf.enums import TextEntityAlignment
from ezdxf.math import BSpline
folder = sys.argv[1]

# STL: a tetrahedron as other programs write it, with counts that disagree
# with the size.
tet = [((0, 0, 0), (10, 0, 0), (0, 10, 0)), ((0, 0, 0), (0, 0, 10), (10, 0, 0)),
       ((0, 0, 0), (0, 10, 0), (0, 0, 10)), ((10, 0, 0), (0, 0, 10), (0, 10, 0))]
def stl(header, count, extra=b""):
    out = header.ljust(80, b" ")[:80] + struct.pack("<I", count)
    for t in tet:
        out += struct.pack("<3f", 0, 0, 0)
        for v in t:
            out += struct.pack("<3f", *v)
        out += b"\0\0"
    return out + extra
open(f"{folder}/good.stl", "wb").write(stl(b"binary", 4))
open(f"{folder}/count0.stl", "wb").write(stl(b"solid exported", 0))
open(f"{folder}/stale.stl", "wb").write(stl(b"binary", 7))
open(f"{folder}/trailing.stl", "wb").write(stl(b"binary", 4, b"\n"))

def lines_doc():
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    msp = doc.modelspace()
    for k in range(3):
        msp.add_line((0, 10 * k), (100, 10 * k + 5))
    return doc
# A letter in place of a digit in one group code line (the 11 of the second line).
doc = lines_doc()
doc.saveas(f"{folder}/lines.dxf")
text = open(f"{folder}/lines.dxf").read().split("\n")
ent = text.index("ENTITIES")
lines_seen = 0
for i in range(ent, len(text)):
    if text[i].strip() == "LINE" and text[i - 1].strip() == "0":
        lines_seen += 1
    if lines_seen == 2 and text[i].strip() == "11":
        text[i] = text[i].replace("11", "1l")
        break
open(f"{folder}/damaged.dxf", "w").write("\n".join(text))
# Cut in the middle of the third line, before its points.
text = open(f"{folder}/lines.dxf").read().split("\n")
third = [i for i in range(ent, len(text)) if text[i].strip() == "LINE" and text[i - 1].strip() == "0"][2]
stop = next(i for i in range(third, len(text)) if text[i].strip() == "10")
open(f"{folder}/cut.dxf", "w").write("\n".join(text[:stop]) + "\n")

# An array of 10,000 × 10,000 copies of a block that holds one circle.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
blk = doc.blocks.new("Punto")
blk.add_circle((0, 0), 1)
ref = doc.modelspace().add_blockref("Punto", (0, 0))
ref.dxf.column_count = 10000
ref.dxf.row_count = 10000
ref.dxf.column_spacing = 3
ref.dxf.row_spacing = 4
doc.saveas(f"{folder}/array.dxf")

# A hatch whose edge path starts and ends with a spline edge.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
h = doc.modelspace().add_hatch(color=1)
h.set_pattern_fill("ANSI31", scale=1)
p = h.paths.add_edge_path()
s1 = [(0, 0), (20, -10), (40, 10), (60, 0)]
s2 = [(60, 40), (40, 50), (20, 30), (0, 40)]
p.add_spline(control_points=s1, degree=3)
p.add_line((60, 0), (60, 40))
p.add_spline(control_points=s2, degree=3)
p.add_line((0, 40), (0, 0))
doc.saveas(f"{folder}/hatch_spline.dxf")
with open(f"{folder}/hatch_spline.txt", "w") as out:
    for cps in (s1, s2):
        for v in BSpline(cps, order=4).approximate(2000):
            out.write(f"{v.x} {v.y}\n")

# Texts aligned and fitted between two points, with a width factor.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
msp.add_text("ABCD", dxfattribs={"height": 2.5, "width": 0.8}).set_placement(
    (10, 10), (50, 40), align=TextEntityAlignment.ALIGNED)
msp.add_text("AB", dxfattribs={"height": 5}).set_placement((0, 0), (100, 0), align=TextEntityAlignment.FIT)
doc.saveas(f"{folder}/texts.dxf")

# An R12 drawing whose paper space has its limits set.
doc = ezdxf.new("R12")
doc.header["$INSUNITS"] = 4
doc.header["$PLIMMIN"] = (0, 0)
doc.header["$PLIMMAX"] = (420, 297)
doc.modelspace().add_line((0, 0), (1, 1))
doc.layout().add_line((10, 10), (100, 60))
doc.saveas(f"{folder}/r12_paper.dxf")

# A layer drawn with the phantom line type, and two polyface meshes.
doc = ezdxf.new("R2000", setup=True)
doc.header["$INSUNITS"] = 4
doc.layers.add("Ejes", linetype="PHANTOM")
doc.layers.add("Ocultas", linetype="HIDDEN")
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Ejes"})
for dx in (0, 100):
    pf = msp.add_polyface()
    c = [(dx, 0, 0), (dx + 10, 0, 0), (dx + 10, 10, 0), (dx, 10, 0),
         (dx, 0, 10), (dx + 10, 0, 10), (dx + 10, 10, 10), (dx, 10, 10)]
    for f in [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]:
        pf.append_face([c[i] for i in f])
    pf.optimize()
doc.saveas(f"{folder}/layers_faces.dxf")
)PY";

// The static is built on the first call and kept until the program ends, so the tests share one
// set of files. A failed run is kept as well, which is why each test asserts f.made before it
// reads anything.
const PythonFixtures& fixtures() {
    static PythonFixtures f(kMakeFixtures);
    return f;
}

// Collects objects by exact name, in document order; the line tests rely on that order when they
// index the result. The pointers are borrowed from d and must not outlive its objects.
std::vector<const Object*> named(const Document& d, const std::string& name) {
    std::vector<const Object*> out;
    for (const auto& o : d.objects)
        if (o->name == name) out.push_back(o.get());
    return out;
}

// Distance from p to the polyline through the points.
double toPolyline(const Vec3& p, const std::vector<Vec3>& line) {
    // With fewer than two points the loop never runs and this huge value comes back, so an empty
    // curve counts as far from everything.
    double best = 1e300;
    // Written as i + 1 < size, because size() - 1 would wrap round on an empty vector.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = line[i], d = line[i + 1] - a;
        const double len2 = vecDot(d, d);
        // The projection of p onto the segment, held between its ends. For (0, 0) to (10, 0) and p
        // = (12, 3), 120 / 100 = 1.2 becomes 1, so the distance is taken from (10, 0). A segment
        // of no length would divide by zero, so it uses its start point.
        const double t = len2 > 0 ? std::clamp(vecDot(p - a, d) / len2, 0.0, 1.0) : 0;
        best = std::min(best, vecDistance(p, a + d * t));
    }
    return best;
}

}  // namespace

TEST(ForeignFiles, StlWhoseCountDisagreesWithItsSize) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    const std::vector<Vec3> corners = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // The count is what the header claims; each file really holds four 50-byte records after 84
    // bytes, 284 in all. In trailing.stl the count is right and one extra byte makes the mismatch.
    // The header of count0.stl also begins with "solid", as a text STL does.
    const struct {
        const char* file;
        bool mismatch;
        uint32_t count;
    } cases[] = {{"good.stl", false, 4}, {"count0.stl", true, 0}, {"stale.stl", true, 7}, {"trailing.stl", true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TriMesh m;
        StlReadNotes notes;
        ASSERT_TRUE(readStl(f.read(c.file), m, &notes));
        // The tetrahedron: four corners, four triangles, each corner where
        // the writer put it.
        EXPECT_EQ(m.triangles.size(), 12u);
        // The file stores 12 separate corners, so four vertices means that equal ones were merged.
        // Together with the search below, this leaves room for no vertex but the expected four.
        ASSERT_EQ(m.vertices.size(), 4u);
        // Exact comparison works here because 0 and 10 survive the trip through 32-bit floats
        // unchanged.
        for (const Vec3& v : corners) EXPECT_NE(std::find(m.vertices.begin(), m.vertices.end(), v), m.vertices.end());
        EXPECT_EQ(notes.countMismatch, c.mismatch);
        if (c.mismatch) {
            // The header's number is reported as it stood, even when it was not followed:
            // stale.stl gives 7 here and 4 records read.
            EXPECT_EQ(notes.countField, c.count);
            EXPECT_EQ(notes.recordsRead, 4u);
        }
    }
}

TEST(ForeignFiles, DxfWithADamagedCodeLineOrCutShort) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d;
    dxfin::Read r = dxfin::read(f.read("damaged.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    // The bad code line and the value under it count as one damaged pair; reading goes on in step
    // after them.
    EXPECT_EQ(r.report.damagedPairs, 1);
    EXPECT_FALSE(r.report.endsEarly);
    // The first and third lines whole; the second lost only its end's x.
    const auto lines = named(d, "Línea");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->points[1], (Vec3{100, 5, 0}));
    EXPECT_EQ(lines[1]->points[0], (Vec3{0, 10, 0}));
    // The end was written as (100, 15). Its x was under the damaged code and stays 0, while the y
    // that follows is still read.
    EXPECT_EQ(lines[1]->points[1], (Vec3{0, 15, 0}));
    EXPECT_EQ(lines[2]->points[1], (Vec3{100, 25, 0}));

    Document c;
    dxfin::Read rc = dxfin::read(f.read("cut.dxf"), c);
    ASSERT_TRUE(rc.ok) << rc.message;
    // The file stops before the third line's first coordinate, so it has neither the rest of that
    // entity nor an end marker.
    EXPECT_TRUE(rc.report.endsEarly);
    // The list is matched by its Spanish text, so rewording that message in the reader means
    // changing it here too.
    EXPECT_NE(rc.report.unreadList.find("(archivo cortado a mitad de una entidad) ×1"), std::string::npos);
    const auto before = named(c, "Línea");
    // The unfinished third line is left out altogether, not kept as a line without points.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1]->points[1], (Vec3{100, 15, 0}));
}

TEST(ForeignFiles, DxfReferenceArrayIsCutBeforeItsCopiesAreMade) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d;
    dxfin::Read r = dxfin::read(f.read("array.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    // The first 5,000 copies: half the first row, 3 apart.
    const auto circles = named(d, "Círculo");
    ASSERT_EQ(circles.size(), 5000u);
    // 10,000 × 10,000 is 100,000,000 copies, of which 99,995,000 are not made.
    EXPECT_EQ(r.report.arrayCopiesCut, 100000000 - 5000);
    // The whole list is compared, so this also shows that nothing else in the drawing went unread.
    EXPECT_EQ(r.report.unreadList,
              "INSERT (copias de matriz más allá del límite de 5000 copias o 500000 puntos) ×99995000");
    // The extremes start inside out, so the first circle replaces each of them.
    double minX = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Object* o : circles) {
        minX = std::min(minX, o->bounds.min.x);
        maxX = std::max(maxX, o->bounds.max.x);
        maxY = std::max(maxY, o->bounds.max.y);
    }
    EXPECT_NEAR(minX, -1, 1e-9);
    // The last copy kept is number 4999 counting from 0, centred at x = 14997; its radius of 1
    // takes it to 14998.
    EXPECT_NEAR(maxX, 3 * 4999 + 1, 1e-9);
    // A circle of the second row would be centred at y = 4 and reach 5, so a top of 1 proves that
    // all the copies are in the first row.
    EXPECT_NEAR(maxY, 1, 1e-9);
}

TEST(ForeignFiles, DxfHatchWithSplineEdges) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    std::vector<Vec3> truth;
    std::istringstream in(f.read("hatch_spline.txt"));
    for (double x, y; in >> x >> y;) truth.push_back({x, y, 0});
    // approximate(2000) gives 2001 points for each curve, and there are two curves. The split
    // below depends on this exact number.
    ASSERT_EQ(truth.size(), 4002u);
    const std::vector<Vec3> first(truth.begin(), truth.begin() + 2001), second(truth.begin() + 2001, truth.end());
    Document d = dxfin::sheets();
    dxfin::Read r = dxfin::read(f.read("hatch_spline.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.report.hatches, 1);
    ASSERT_EQ(d.objects.size(), 1u);
    // The four edges, spline, line, spline, line, have to join into a single loop.
    ASSERT_EQ(d.objects[0]->extras->hatchLoops->size(), 1u);
    const std::vector<Vec3>& loop = d.objects[0]->extras->hatchLoops->at(0);
    // Every point lies on one of the two curves or on the straight sides,
    // and the curves' bulges are there (each spline dips below 0 and above
    // 40 between its ends).
    double minY = 1e300, maxY = -1e300;
    for (const Vec3& p : loop) {
        // The truth is itself made of short chords, so a point on the real curve may be slightly
        // off it; the 1e-3 limit allows for that.
        const double onCurve = std::min(toPolyline(p, first), toPolyline(p, second));
        const bool onSide = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 60) < 1e-9;
        EXPECT_TRUE(onCurve < 1e-3 || onSide) << p.x << " " << p.y;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The two splines have only eight control points between them, so more than 40 points shows
    // that the curves were sampled.
    EXPECT_GT(loop.size(), 40u);
    // The first curve's lowest point is about -2.89 and the second's highest about 42.89. Straight
    // edges between the ends would stay within 0 and 40 and fail both limits.
    EXPECT_LT(minY, -2);
    EXPECT_GT(maxY, 42);
}

TEST(ForeignFiles, DxfAlignedAndFittedTexts) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d = dxfin::sheets();
    dxfin::Read r = dxfin::read(f.read("texts.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    const auto texts = named(d, "Texto");
    ASSERT_EQ(texts.size(), 2u);
    // Told apart by their text, so the test doesn't depend on the order in which they were read.
    const Object* aligned = texts[0]->text == "ABCD" ? texts[0] : texts[1];
    const Object* fitted = texts[0]->text == "ABCD" ? texts[1] : texts[0];
    // From (10, 10) towards (50, 40): 50 long, so 4 characters of width
    // factor 0.8 stand 50 / (4 · 0.55 · 0.8) high.
    EXPECT_EQ(aligned->controlPoints->at(0), (Vec3{10, 10, 0}));
    EXPECT_NEAR(aligned->p0, std::atan2(30, 40), 1e-12);
    // This comes to about 28.41; the height of 2.5 written in the file has no part in it.
    EXPECT_NEAR(aligned->textHeight, 50 / (4 * 0.55 * 0.8), 1e-9);
    // A fitted text keeps its height and runs along its two points.
    EXPECT_EQ(fitted->controlPoints->at(0), (Vec3{0, 0, 0}));
    EXPECT_NEAR(fitted->p0, 0, 1e-12);
    // Sized like the aligned text, these two characters over 100 units would be about 90.9 high
    // instead of 5.
    EXPECT_NEAR(fitted->textHeight, 5, 1e-9);
}

TEST(ForeignFiles, DxfR12PaperLimitsLineTypesAndPolyfaces) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document s = dxfin::sheets();
    dxfin::Read r = dxfin::read(f.read("r12_paper.dxf"), s);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.report.layoutsImported, 1);
    // Asserted before page 1 is made active, since that index needs a second page.
    ASSERT_EQ(s.pages.size(), 2u);
    // s.page is read for the active page, so the imported one has to be chosen before its size is
    // checked.
    s.setActivePage(1);
    // The paper size is the span of the limits in the header, (0, 0) to (420, 297).
    EXPECT_EQ(s.page.paperWidth, 420);
    EXPECT_EQ(s.page.paperHeight, 297);

    Document m;
    dxfin::Read rm = dxfin::read(f.read("layers_faces.dxf"), m);
    ASSERT_TRUE(rm.ok) << rm.message;
    // Both layers are there, each with the line type its pattern names.
    std::map<std::string, int> types;
    for (const Layer& l : m.layers) types[l.name] = l.lineType;
    // Has to come before the lookups below: operator[] on a map adds a missing name with the value
    // 0, which would hide that the layer is absent.
    ASSERT_TRUE(types.count("Ejes") && types.count("Ocultas")) << m.layers.size() << " capas";
    EXPECT_EQ(types["Ejes"], 2);
    EXPECT_EQ(types["Ocultas"], 1);
    // Two closed cubes of 1000 mm³, each counted once.
    const auto meshes = named(m, "Malla DXF");
    ASSERT_EQ(meshes.size(), 2u);
    // Each cube has sides of 10. The second stands 100 further along x, and its volume must come
    // out the same there.
    for (const Object* o : meshes) EXPECT_NEAR(meshVolume(*o->mesh), 1000, 1e-9);
    // The vertex and face records inside a polyface must not add to the count: each mesh is one
    // element, as the line is.
    EXPECT_EQ(rm.report.elements, int32_t(m.objects.size()));
}
