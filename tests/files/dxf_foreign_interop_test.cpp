// DXF drawings other programs write, with what they put in that the reader
// used to misread: texts fitted between two points, widened, narrowed and
// mirrored by their extrusion; data other applications attach to an entity;
// custom and complex line types; the non-finite numbers old writers print;
// block references nested deep, in cycles or to blocks that do not exist.
// ezdxf makes the drawings (the old numbers are put in by plain Python);
// each is read and compared by geometry with what was put in. Texts with a
// width factor written by our writers are read by ezdxf and by our own
// readers.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "../platform/test_support.h"
#include "../support/fresh_folder.h"
#include "dxf_reader_fixtures.h"
#include "python_fixtures.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/annotation.h"
#include "model/object.h"
#include "platform/files.h"

namespace {

const char* kMakeFixtures = R"PY(
import sys, ezdxf
from ezdxf.enums import TextEntityAlignment
folder = sys.argv[1]

# Texts: "Prueba" (6 characters, 13.2 mm at height 4 and width 1) fitted
# between two points 80 mm apart, narrowed, widened, centred and narrowed,
# and under the extrusion (0, 0, -1), each on its own layer.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
msp.add_text("Prueba", dxfattribs={"height": 4, "layer": "AJUSTADO"}).set_placement(
    (10, 10), (90, 10), align=TextEntityAlignment.FIT)
msp.add_text("Prueba", dxfattribs={"height": 4, "width": 0.7, "layer": "ESTRECHO"}).set_placement((10, 30))
msp.add_text("Prueba", dxfattribs={"height": 4, "width": 1.5, "layer": "ANCHO"}).set_placement((10, 50))
msp.add_text("Prueba", dxfattribs={"height": 4, "width": 0.5, "layer": "CENTRADO"}).set_placement(
    (100, 70), align=TextEntityAlignment.CENTER)
msp.add_text("Prueba", dxfattribs={"height": 4, "layer": "ESPEJO", "extrusion": (0, 0, -1)}).set_placement((10, 90))
doc.saveas(f"{folder}/texts.dxf")

# A circle whose application data holds a centre and a radius of its own.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
c = doc.modelspace().add_circle((5, 6), 2)
c.set_app_data("ACME", [(10, (777, 777, 0)), (40, 99)])
doc.saveas(f"{folder}/appdata.dxf")

# Layers of custom line types whose names say nothing; one complex.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
lt = doc.linetypes
lt.add("MURO_PARTIDO", pattern=[0.75, 0.5, -0.25])
lt.add("EJE_OBRA", pattern=[2.0, 1.25, -0.25, 0.25, -0.25])
lt.add("PUNTOS_RAROS", pattern=[0.2, 0.0, -0.2])
lt.add("LLENO_RARO", pattern=[1.0, 1.0])
lt.add("TUBERIA_GAS", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25', length=1)
msp = doc.modelspace()
for k, (layer, ltype) in enumerate([("L_MURO", "MURO_PARTIDO"), ("L_EJE", "EJE_OBRA"), ("L_PUNTOS", "PUNTOS_RAROS"),
                                    ("L_LLENO", "LLENO_RARO"), ("L_GAS", "TUBERIA_GAS")]):
    doc.layers.add(layer, linetype=ltype)
    msp.add_line((0, k), (10, k), dxfattribs={"layer": layer})
doc.saveas(f"{folder}/linetypes.dxf")

# Fourteen lines in R12; six get a coordinate as old writers print the
# numbers that are not finite.
doc = ezdxf.new("R12")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
for k in range(14):
    x = 1000 + k + 0.25 if k in (1, 3, 5, 7, 9, 11) else 0
    msp.add_line((x, k), (10, k))
doc.saveas(f"{folder}/nonfinite.dxf")
text = open(f"{folder}/nonfinite.dxf").read()
for k, bad in zip((1, 3, 5, 7, 9, 11), ("1.#INF", "-1.#IND", "1.#QNAN", "-1.#INF", "1.#SNAN", "1.#INF00")):
    written = f"{1000 + k + 0.25}"
    assert written in text, written
    text = text.replace(written, bad)
open(f"{folder}/nonfinite.dxf", "w").write(text)

# Block references nested 20 and 40 deep: block N<i> draws a line at
# height i and places N<i+1> one unit up.
for depth in (20, 40):
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    for i in range(depth):
        b = doc.blocks.new(f"N{i}")
        b.add_line((0, 0), (1, 0))
        if i + 1 < depth:
            b.add_blockref(f"N{i + 1}", (0, 1))
    doc.modelspace().add_blockref("N0", (0, 0))
    doc.saveas(f"{folder}/nested{depth}.dxf")

# A block that places itself, and a reference to a block nobody defined.
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
b = doc.blocks.new("CICLO")
b.add_line((0, 0), (1, 1))
b.add_blockref("CICLO", (2, 0))
doc.modelspace().add_blockref("CICLO", (0, 0))
doc.saveas(f"{folder}/cycle.dxf")
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
doc.modelspace().add_line((0, 0), (1, 0))
doc.modelspace().add_blockref("NO_EXISTE", (0, 0))
doc.saveas(f"{folder}/missing.dxf")
)PY";

const PythonFixtures& fixtures() {
    static PythonFixtures f(kMakeFixtures);
    return f;
}

// The objects on the layer of that name.
std::vector<const Object*> onLayer(const Document& d, const std::string& layer) {
    std::vector<const Object*> out;
    for (const auto& o : d.objects)
        if (o->layer >= 0 && size_t(o->layer) < d.layers.size() && d.layers[size_t(o->layer)].name == layer)
            out.push_back(o.get());
    return out;
}

const Object* onlyText(const Document& d, const std::string& layer) {
    const std::vector<const Object*> found = onLayer(d, layer);
    return found.size() == 1 && found[0]->annot == AnnotText ? found[0] : nullptr;
}

// Where the outline of a text starts and ends along its baseline.
struct Baseline {
    Vec3 start, end;
};
Baseline baseline(const Object& t) {
    const std::vector<Vec3> box = textOutline(t);
    return box.size() == 4 ? Baseline{box[0], box[1]} : Baseline{};
}

}  // namespace

TEST(DxfForeignInterop, TextsKeepWidthFactorsFitTheirRunAndMirror) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d = dxfin::sheets();
    const dxfin::Read r = dxfin::read(f.read("texts.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;

    // Fitted: from (10, 10) to (90, 10) at its height of 4, so 6 characters
    // of 0.55 · 4 widen by 80 / 13.2.
    const Object* fit = onlyText(d, "AJUSTADO");
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->textHeight, 4, 1e-9);
    EXPECT_NEAR(textWidthFactor(*fit), 80 / 13.2, 1e-9);
    const Baseline fitRun = baseline(*fit);
    EXPECT_NEAR(vecDistance(fitRun.start, {10, 10, 0}), 0, 1e-9);
    EXPECT_NEAR(vecDistance(fitRun.end, {90, 10, 0}), 0, 1e-9);

    // Narrowed and widened texts run 13.2 · 0.7 and 13.2 · 1.5 from their
    // start.
    for (const auto& [layer, factor, y] : {std::tuple{"ESTRECHO", 0.7, 30.0}, std::tuple{"ANCHO", 1.5, 50.0}}) {
        SCOPED_TRACE(layer);
        const Object* t = onlyText(d, layer);
        ASSERT_TRUE(t);
        EXPECT_NEAR(textWidthFactor(*t), factor, 1e-12);
        const Baseline run = baseline(*t);
        EXPECT_NEAR(vecDistance(run.start, {10, y, 0}), 0, 1e-9);
        EXPECT_NEAR(vecDistance(run.end, {10 + 13.2 * factor, y, 0}), 0, 1e-9);
    }

    // Centred on (100, 70) at width 0.5: 6.6 long, from 96.7 to 103.3.
    const Object* centred = onlyText(d, "CENTRADO");
    ASSERT_TRUE(centred);
    const Baseline mid = baseline(*centred);
    EXPECT_NEAR(vecDistance(mid.start, {96.7, 70, 0}), 0, 1e-9);
    EXPECT_NEAR(vecDistance(mid.end, {103.3, 70, 0}), 0, 1e-9);

    // Under the extrusion (0, 0, −1) the object x axis is the world's −x:
    // the text starts at (−10, 90) and runs left, upright (its top above
    // its baseline), mirrored.
    const Object* mirrored = onlyText(d, "ESPEJO");
    ASSERT_TRUE(mirrored);
    EXPECT_LT(textWidthFactor(*mirrored), 0);
    const std::vector<Vec3> box = textOutline(*mirrored);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_NEAR(vecDistance(box[0], {-10, 90, 0}), 0, 1e-9);
    EXPECT_NEAR(vecDistance(box[1], {-23.2, 90, 0}), 0, 1e-9);
    EXPECT_NEAR(box[3].y, 94, 1e-9);
}

TEST(DxfForeignInterop, ApplicationDataIsNotTheEntitysOwn) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    for (bool sheets : {false, true}) {
        SCOPED_TRACE(sheets ? "sheets" : "model");
        Document d = sheets ? dxfin::sheets() : Document{};
        const dxfin::Read r = dxfin::read(f.read("appdata.dxf"), d);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(d.objects.size(), 1u);
        const Object& c = *d.objects[0];
        EXPECT_EQ(c.prim, PrimCircle);
        EXPECT_NEAR(vecDistance(c.frame->origin, {5, 6, 0}), 0, 1e-12);
        EXPECT_NEAR(c.p0, 2, 1e-12);
    }
}

TEST(DxfForeignInterop, CustomLineTypesReadByTheirPattern) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d;
    const dxfin::Read r = dxfin::read(f.read("linetypes.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    // 0 continuous, 1 dashed, 2 dash and dot, 3 dotted.
    const std::map<std::string, int> want{{"L_MURO", 1}, {"L_EJE", 2}, {"L_PUNTOS", 3}, {"L_LLENO", 0}, {"L_GAS", 1}};
    for (const auto& [name, type] : want) {
        const Layer* found = nullptr;
        for (const Layer& l : d.layers)
            if (l.name == name) found = &l;
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->lineType, type) << name;
    }
}

TEST(DxfForeignInterop, NonFiniteNumbersOfOldWritersRefuseTheirLines) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    Document d;
    const dxfin::Read r = dxfin::read(f.read("nonfinite.dxf"), d);
    ASSERT_TRUE(r.ok) << r.message;
    // The eight good lines, each from (0, k) to (10, k); the six others are
    // named, not counted.
    ASSERT_EQ(d.objects.size(), 8u);
    EXPECT_EQ(r.report.elements, 8);
    EXPECT_EQ(r.report.unreadList, "LINE (coordenadas no válidas) ×6");
    for (const auto& o : d.objects) {
        ASSERT_EQ(o->points.size(), 2u);
        EXPECT_EQ(o->points[0].x, 0);
        EXPECT_EQ(o->points[1].x, 10);
        EXPECT_EQ(o->points[0].y, o->points[1].y);
        const int k = int(o->points[0].y);
        EXPECT_TRUE(k % 2 == 0 || k > 11) << k;
    }
}

TEST(DxfForeignInterop, NestedReferencesReadDeepAndSayWhyTheyStop) {
    const PythonFixtures& f = fixtures();
    ASSERT_TRUE(f.made) << f.output;
    // Block N<i> draws its line at height i: every level read is a line of
    // its own height.
    const auto heights = [](const Document& d) {
        std::set<double> ys;
        for (const auto& o : d.objects) {
            EXPECT_NEAR(o->points[1].x - o->points[0].x, 1, 1e-12);
            ys.insert(o->points[0].y);
        }
        return ys;
    };
    Document twenty;
    const dxfin::Read r20 = dxfin::read(f.read("nested20.dxf"), twenty);
    ASSERT_TRUE(r20.ok) << r20.message;
    EXPECT_EQ(twenty.objects.size(), 20u);
    EXPECT_EQ(heights(twenty).size(), 20u);
    EXPECT_EQ(*heights(twenty).rbegin(), 19);
    EXPECT_EQ(r20.report.unreadList, "");

    Document forty;
    const dxfin::Read r40 = dxfin::read(f.read("nested40.dxf"), forty);
    ASSERT_TRUE(r40.ok) << r40.message;
    EXPECT_EQ(forty.objects.size(), 32u);
    EXPECT_EQ(*heights(forty).rbegin(), 31);
    EXPECT_EQ(r40.report.unreadList, "bloque anidado a más de 32 niveles ×1");

    Document cycle;
    const dxfin::Read rc = dxfin::read(f.read("cycle.dxf"), cycle);
    ASSERT_TRUE(rc.ok) << rc.message;
    EXPECT_EQ(cycle.objects.size(), 1u);
    EXPECT_EQ(rc.report.unreadList, "bloque que se contiene a sí mismo ×1");

    Document missing;
    const dxfin::Read rm = dxfin::read(f.read("missing.dxf"), missing);
    ASSERT_TRUE(rm.ok) << rm.message;
    EXPECT_EQ(missing.objects.size(), 1u);
    EXPECT_EQ(rm.report.unreadList, "bloque sin definición ×1");
}

// A sheet with a widened text and a mirrored one, written by both DXF
// writers and as our sheets SVG: ezdxf reads the width factors and the
// backwards flag, and our readers read the texts back as they were.
TEST(DxfForeignInterop, WidthFactorsAreWrittenAndReadBack) {
    Document sheets = dxfin::sheets();
    const auto text = [&](Vec3 at, double factor) {
        Object t;
        t.annot = AnnotText;
        t.name = "Texto";
        t.text = "Prueba";
        t.textHeight = 4;
        t.controlPoints = {at};
        t.extras.edit().widthFactor = factor;
        sheets.add(std::move(t));
    };
    text({10, 30, 0}, 0.7);
    text({50, 60, 0}, -1.5);

    FreshFolder dir;
    writeFileAtomic(dir.file("r12.dxf"), writeDxfR12(sheets));
    writeFileAtomic(dir.file("r2000.dxf"), writeSheetDxf(sheets));
    const std::string script = dir.file("read.py");
    writeFileAtomic(script, R"PY(
import sys, ezdxf
for name in ("r12", "r2000"):
    doc = ezdxf.readfile(f"{sys.argv[1]}/{name}.dxf")
    for t in doc.modelspace().query("TEXT") if name == "r12" else doc.layouts.get(doc.layout_names_in_taborder()[1]).query("TEXT"):
        print(name, t.dxf.text, round(t.dxf.insert.x, 6), round(t.dxf.insert.y, 6), t.dxf.get("width", 1.0),
              t.dxf.get("text_generation_flag", 0))
)PY");
    std::string out;
    ASSERT_EQ(runShell("/usr/bin/python3 " + script + " " + dir.path(), &out), 0) << out;
    for (const char* name : {"r12", "r2000"}) {
        EXPECT_NE(out.find(std::string(name) + " Prueba 10.0 30.0 0.7 0"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string(name) + " Prueba 50.0 60.0 1.5 2"), std::string::npos) << out;
    }

    // Our DXF reader and our sheets SVG reader give the same texts back.
    const auto factors = [](const Document& d) {
        std::multiset<double> f;
        for (const auto& o : d.objects)
            if (o->annot == AnnotText) f.insert(std::round(textWidthFactor(*o) * 1e9) / 1e9);
        return f;
    };
    const std::multiset<double> want{-1.5, 0.7};
    for (const char* name : {"r12.dxf", "r2000.dxf"}) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(readFileText(dir.file(name), bytes));
        Document back = dxfin::sheets();
        const dxfin::Read r = dxfin::read(bytes, back);
        ASSERT_TRUE(r.ok) << r.message;
        // The R2000 sheet is a layout: it comes in as a sheet of its own.
        if (back.pages.size() > 1) back.setActivePage(int32_t(back.pages.size()) - 1);
        EXPECT_EQ(factors(back), want);
        for (const auto& o : back.objects) {
            const Baseline run = baseline(*o);
            if (textWidthFactor(*o) < 0) {
                EXPECT_NEAR(vecDistance(run.start, {50, 60, 0}), 0, 1e-6);
                EXPECT_NEAR(vecDistance(run.end, {50 - 13.2 * 1.5, 60, 0}), 0, 1e-6);
            }
        }
    }
    Document svg;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(writeDocumentSvg(sheets), svg, message)) << message;
    EXPECT_EQ(factors(svg), want);
}
