// Our exchange files read by real programs: DXF R12 and R2000 by ezdxf (its
// audit finds no error and its recovering reader needs no fix), STL by admesh,
// the parts list by Python's csv module.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../platform/test_support.h"
#include "exchange_fixtures.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"
#include "files/parts_csv.h"
#include "files/stl/stl_io.h"
#include "model/sheet_ops.h"
#include "platform/files.h"

namespace {

// Plain sheet services for checks of the writer's own structure: frames from
// the windows' points, paper scales from their records, no projected
// linework, no titles, the scale texts and fields as they are. (The export
// commands' checks read the files the sheet composition fills.)
DxfSheetServices plainDxfServices() {
    DxfSheetServices s;
    s.frameBox = [](const Object& window) {
        // The box starts inside out, so the first point sets both corners. A window with no points
        // at all would leave it that way.
        Box3 b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
        std::vector<Vec3> pts = window.points;
        // Windows that have not been given outline points are measured by their control points
        // instead.
        if (pts.empty()) pts = window.controlPoints;
        for (const Vec3& p : pts) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
        return b;
    };
    s.paperScale = [](const Object& window, double) {
        // Kind 8 and any scale that is not above zero count as 1:1. Written as !(scale > 0), the
        // test also catches a NaN. Both extras and vp are followed without a check, so the window
        // passed must have its viewport record.
        return window.extras->vp->kind == 8 || !(window.extras->vp->scale > 0) ? 1.0 : window.extras->vp->scale;
    };
    s.projectView = [](const Object&, const Document&, double) { return DxfViewLinework{}; };
    s.titleObjects = [](const Object&, double, double, std::vector<Object>&) {};
    s.refreshScaleText = [](Document&) {};
    s.expandFields = [](const PageInfo&, const std::string& text) { return text; };
    return s;
}

// Reads a DXF with ezdxf, audits it, reads it again with the recovering
// reader, and prints "key=value" lines about it.
const char* kDxfCheck = R"PY(
import sys, ezdxf
from ezdxf import recover
path = sys.argv[1]
doc = ezdxf.readfile(path)
auditor = doc.audit()
print("errors=%d" % len(auditor.errors))
for e in auditor.errors: print("error:", e.message)
doc2, aud2 = recover.readfile(path)
print("recover_errors=%d" % len(aud2.errors))
print("recover_fixes=%d" % len(aud2.fixes))
for f in aud2.fixes: print("fix:", f.message)
for f in auditor.fixes: print("auditfix:", f.message)
print("audit_fixes=%d" % len(auditor.fixes))
msp = doc.modelspace()
counts = {}
for e in msp: counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
for k in sorted(counts): print("msp_%s=%d" % (k, counts[k]))
print("layers=" + "|".join(sorted(l.dxf.name for l in doc.layers)))
if doc.dxfversion != "AC1009":
    names = [l.name for l in sorted(doc.layouts, key=lambda l: l.dxf.taborder)]
    print("layouts=" + "|".join(names))
    print("taborders=" + "|".join(str(l.dxf.taborder) for l in sorted(doc.layouts, key=lambda l: l.dxf.taborder)))
    for l in doc.layouts:
        if l.name == "Model": continue
        c = {}
        for e in l: c[e.dxftype()] = c.get(e.dxftype(), 0) + 1
        print("layout_%s=%s" % (l.name, ",".join("%s:%d" % (k, c[k]) for k in sorted(c))))
    print("blocks=" + "|".join(sorted(b.name for b in doc.blocks)))
)PY";

// Checks the raw R2000 text: every handle is unique, $HANDSEED is the
// highest handle + 1, and every owner (330) and pointer (340, 350, 360)
// names an existing handle or "0".
const char* kHandleCheck = R"PY(
import sys
lines = open(sys.argv[1], encoding="cp1252").read().split("\n")
pairs = [(lines[i].strip(), lines[i+1]) for i in range(0, len(lines) - 1, 2)]
handles = set(); dup = 0; seed = None; prev = None
for code, val in pairs:
    if code in ("5", "105") and not (prev == ("9", "$HANDSEED")):
        if val in handles: dup += 1
        handles.add(val)
    if prev == ("9", "$HANDSEED"): seed = val
    prev = (code, val)
bad = [v for c, v in pairs if c in ("330", "340", "350", "360") and v != "0" and v not in handles]
top = max(int(h, 16) for h in handles)
print("dup=%d" % dup)
print("seed_ok=%d" % (int(seed, 16) == top + 1))
print("dangling=%d" % len(bad))
for b in bad[:5]: print("dangling:", b)
)PY";

// Runs one Python script on a file and returns its "key=value" lines as a map. The whole output
// goes to raw, which replaces what an earlier call left there and is what the checks print when
// they fail. The script is always saved as check.py in the test's folder, so a later call with
// another script overwrites it.
std::map<std::string, std::string> runCheck(const TempDir& dir, const char* script, const std::string& file,
                                            std::string& raw) {
    spit(dir.file("check.py"), script);
    int rc = runShell("/usr/bin/python3 " + dir.file("check.py") + " '" + file + "'", &raw);
    std::map<std::string, std::string> kv;
    // This has to be an EXPECT: the ASSERT macros return without a value and cannot be used in a
    // function that returns a map. After a failed script the map may lack keys.
    EXPECT_EQ(rc, 0) << raw;
    std::istringstream in(raw);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        // Message lines such as "error: a=b" have their colon before the equals sign and are
        // skipped. "layout_Alzado=LINE:1" has it after and is kept, with the key cut at the first
        // "=". A line with no colon passes too, since npos is greater than any position.
        if (eq != std::string::npos && line.find(':') > eq) kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return kv;
}

// Takes the map of kDxfCheck only, as the handle script prints none of these keys. at() throws on
// a missing key, so a script that stopped early cannot pass for one that found no errors.
void expectClean(const std::map<std::string, std::string>& kv, const std::string& raw) {
    EXPECT_EQ(kv.at("errors"), "0") << raw;
    EXPECT_EQ(kv.at("recover_errors"), "0") << raw;
    EXPECT_EQ(kv.at("recover_fixes"), "0") << raw;
    EXPECT_EQ(kv.at("audit_fixes"), "0") << raw;
}

// A model with a solid, a surface, curves of every kind and a text.
Document sampleModel() {
    Document doc;
    // The names are chosen to collide. "Capa 1" turns into "Capa_1" once its space is replaced,
    // which is already the second layer's name, and "0", "VIEWPORTS" and "Plantilla" are names the
    // R2000 writer keeps for itself. The layer numbers below are indices into this list.
    doc.layers = {Layer{"Capa 1"}, Layer{"Capa_1", {214, 48, 49}}, Layer{"VIEWPORTS"}, Layer{"0"}, Layer{"Plantilla"}};
    doc.layers[1].lineType = 1;
    doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 10), 0, "Caja"));
    doc.add(exchange::meshObject(exchange::boxAt({20, 0, 0}, 10), 1));
    doc.add(exchange::curveObject({{0, 0, 250}, {10, 0, 250}, {10, 10, 250}}, false, 2));
    doc.add(exchange::curveObject({{0, 0, 0}, {10, 0, 5}, {10, 10, 9}}, true, 3));
    doc.add(exchange::circleObject({50, 50, 0}, 10));
    // The same radius as the circle before but standing upright, so the file has to carry its
    // normal as well.
    doc.add(exchange::circleObject({50, 50, 20}, 10, {1, 0, 0}));
    // The sweep is negative, so this arc runs clockwise from its start angle.
    doc.add(exchange::arcObject({80, 0, 0}, 5, 0.5, -2));
    Object bulge;
    bulge.prim = PrimBulgePolyline;
    bulge.controlPoints = {{0, 0, 30}, {10, 0, 30}, {10, 10, 30}};
    bulge.frame.edit().origin = {0, 0, 30};
    // The first segment is an arc and the second, with bulge 0, is straight. The frame's origin is
    // put at z 30, the height of the points.
    bulge.bulges = {0.5, 0};
    bulge.tessellate();
    doc.add(bulge);
    Object helix;
    helix.prim = PrimHelix;
    helix.p0 = 10;
    helix.p1 = 40;
    helix.p2 = 3;
    helix.tessellate();
    doc.add(helix);
    // Two lines that mix letters Windows-1252 has (ñ, €, Ø) with one it lacks (Ω). The handle
    // script opens the R2000 file in that code page.
    doc.add(exchange::textObject({0, -20, 0}, "Línea ñ €\nΩ Ø20"));
    doc.add(exchange::curveObject({{0, 0, 60}, {5, 0, 60}}, false, 4));  // on the user's "Plantilla"
    return doc;
}

// One sheet with a text, dimensions, hatches, a leader and a viewport window.
Document sampleSheet(const std::string& name) {
    Document doc;
    doc.holdsSheets = true;
    doc.page.name = name;
    doc.layers = {Layer{"Capa 01"}, Layer{"Cotas", {0, 0, 255}}};
    doc.add(exchange::textObject({20, 20, 0}, "Planta baja\nescala 1:50"));
    Object dim = exchange::dimensionObject({50, 50, 0}, {150, 50, 0}, {100, 70, 0});
    dim.layer = 1;
    doc.add(dim);
    Object radius = exchange::dimensionObject({200, 100, 0}, {220, 100, 0}, {230, 110, 0});
    // p0 picks the kind of dimension. The fixture leaves it at 0, the horizontal one; here it is 3
    // and below 4, so the sheet holds three different kinds.
    radius.p0 = 3;
    doc.add(radius);
    Object angle = exchange::dimensionObject({300, 100, 0}, {320, 100, 0}, {300, 120, 0});
    angle.p0 = 4;
    // The kind 4 dimension takes a fourth control point, which the fixture does not give.
    angle.controlPoints.push_back({310, 110, 0});
    doc.add(angle);
    doc.add(exchange::hatchObject(exchange::square(10, 100, 50), 0));
    Object crossed = exchange::hatchObject(exchange::square(70, 100, 40), 3);
    // A second loop inside the first: the square from (80, 110) to (90, 120) lies within the one
    // from (70, 100) to (110, 140).
    crossed.extras.edit().hatchLoops.push_back(exchange::square(80, 110, 10));
    doc.add(crossed);
    doc.add(exchange::hatchObject(exchange::square(120, 150, 20), 0, {255, 255, 255}));
    Object leader;
    leader.annot = AnnotLeader;
    leader.controlPoints = {{300, 200, 0}, {320, 220, 0}, {340, 220, 0}};
    leader.text = "Detalle\nuno";
    doc.add(leader);
    doc.add(exchange::circleObject({380, 50, 0}, 8));
    Object window;
    window.annot = AnnotViewport;
    window.points = exchange::square(250, 20, 60);
    window.closed = true;
    // Editing vp here also gives the window the viewport record that the plain paperScale service
    // reads.
    window.extras.edit().vp.edit().showFrame = true;
    doc.add(window);
    return doc;
}

// Three pages whose names need care: the first has a colon, which a layout name cannot hold, and
// the other two are the same. addPage() makes the new page the current one, so each add() must
// follow the addPage() of its own sheet. The first page is made current again at the end.
Document threeSheets() {
    Document doc = sampleSheet("Planta: cotas");
    doc.addPage("Alzado");
    doc.add(exchange::curveObject({{0, 0, 0}, {100, 100, 0}}, false));
    doc.addPage("Alzado");
    doc.add(exchange::dimensionObject({0, 0, 0}, {40, 0, 0}, {20, 10, 0}));
    doc.setActivePage(0);
    return doc;
}

}  // namespace

TEST(ExchangeInterop, AdmeshReadsOurCube) {
    TempDir dir;
    Document doc;
    doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 10)));
    const std::string path = dir.file("cubo.stl");
    ASSERT_TRUE(writeFileAtomic(path, writeStl(doc, false, nullptr)));
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes for each triangle: 84 + 12 ×
    // 50 = 684.
    EXPECT_EQ(slurp(path).size(), 684u);
    std::string out;
    ASSERT_EQ(runShell("admesh '" + path + "'", &out), 0) << out;
    // Takes the first word after the colon that follows the key, because admesh goes on with other
    // figures on the same line. A key that is not found gives "missing", which fails the
    // comparisons and makes stod throw.
    auto field = [&](const std::string& key) {
        size_t at = out.find(key);
        if (at == std::string::npos) return std::string("missing");
        size_t colon = out.find(':', at);
        size_t end = out.find('\n', colon);
        std::string v = out.substr(colon + 1, end - colon - 1);
        v.erase(0, v.find_first_not_of(' '));
        return v.substr(0, v.find(' '));
    };
    EXPECT_EQ(field("Number of facets"), "12") << out;
    EXPECT_EQ(field("Number of parts"), "1") << out;
    EXPECT_EQ(field("Backwards edges"), "0") << out;
    // The edges are 10, so the volume is 1000. It is compared with its sign, so a cube turned
    // inside out would fail.
    EXPECT_NEAR(std::stod(field("Volume")), 1000.0, 1e-3) << out;
}

TEST(ExchangeInterop, WeReadWhatAdmeshWritesInBothForms) {
    TempDir dir;
    Document doc;
    doc.add(exchange::meshObject(exchange::boxAt({5, 5, 5}, 20)));
    const std::string path = dir.file("in.stl");
    ASSERT_TRUE(writeFileAtomic(path, writeStl(doc, false, nullptr)));
    std::string out;
    // admesh runs inside the temporary folder, so the bare file names of the command end up there.
    ASSERT_EQ(runShell("cd '" + dir.path() + "' && admesh --write-ascii-stl=ascii.stl --write-binary-stl=bin.stl in.stl", &out), 0)
        << out;
    for (const char* name : {"ascii.stl", "bin.stl"}) {
        TriMesh m;
        ASSERT_TRUE(readStl(slurp(dir.file(name)), m)) << name;
        // STL repeats the corners in every triangle, 12 × 3 = 36 of them, and the reader has to
        // join them into the cube's 8. The triangles list holds three indices for each face and so
        // keeps 36 entries.
        EXPECT_EQ(m.vertices.size(), 8u) << name;
        EXPECT_EQ(m.triangles.size(), 36u) << name;
        EXPECT_NEAR(std::fabs(meshVolume(m)), 8000, 1e-6) << name;
    }
}

TEST(ExchangeInterop, PythonCsvReadsSevenFieldsPerRow) {
    TempDir dir;
    Document doc;
    // Each name tries one hazard of the format: a formula, then the separator with quotes, a line
    // break inside a field, and a formula behind a tab.
    doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 1234.5), 0, "=SUMA(A1)"));
    doc.add(exchange::curveObject({{0, 0, 0}, {1, 0, 0}}, false, 0, "con; punto y coma \"y comillas\""));
    doc.add(exchange::curveObject({{0, 0, 0}, {1, 0, 0}}, false, 0, "dos\nlíneas"));
    doc.add(exchange::curveObject({{0, 0, 0}, {1, 0, 0}}, false, 0, "\t=A1"));
    const std::string path = dir.file("piezas.csv");
    ASSERT_TRUE(writeFileAtomic(path, writeObjectListCsv(doc)));
    spit(dir.file("read.py"), R"PY(
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter=";"))
print(len(rows))
print(set(len(r) for r in rows))
for r in rows: print(repr(r[0]), r[4])
)PY");
    std::string out;
    // The encoding is forced because the script prints names with accents, which Python could
    // otherwise refuse or write differently under another locale.
    ASSERT_EQ(runShell("PYTHONIOENCODING=utf-8 /usr/bin/python3 " + dir.file("read.py") + " " + path, &out), 0) << out;
    // Five rows are the heading and four objects, and {7} means that every row has seven fields.
    // Names starting with "=" or a tab gain an apostrophe so that a spreadsheet takes them as
    // text, and 1234.5 is written with a decimal comma and two places.
    EXPECT_EQ(out,
              "5\n{7}\n'Nombre' Ancho X (mm)\n\"'=SUMA(A1)\" 1234,50\n'con; punto y coma \"y comillas\"' 1,00\n"
              "'dos\\nlíneas' 1,00\n\"'\\t=A1\" 1,00\n");
}

TEST(ExchangeInterop, EzdxfAcceptsR12OfTheModelAndOfASheet) {
    TempDir dir;
    const struct {
        const char* name;
        Document doc;
    } cases[] = {{"modelo.dxf", sampleModel()}, {"lamina.dxf", sampleSheet("Planta")}, {"vacio.dxf", Document{}}};
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(writeFileAtomic(path, writeDxfR12(c.doc)));
        std::string raw;
        auto kv = runCheck(dir, kDxfCheck, path, raw);
        expectClean(kv, raw);
        if (std::string(c.name) == "modelo.dxf") {
            // Two boxes of 12 triangles each, one 3DFACE for each triangle.
            EXPECT_EQ(kv["msp_3DFACE"], "24") << raw;
            // The user's "0" is the same layer as the one R12 files start with, so it appears
            // once. "Capa_1" became "Capa_1_2" because "Capa 1" had already taken its name.
            EXPECT_EQ(kv["layers"], "0|Capa_1|Capa_1_2|Defpoints|Plantilla|VIEWPORTS") << raw;
            EXPECT_EQ(kv["msp_CIRCLE"], "2") << raw;
            EXPECT_EQ(kv["msp_ARC"], "1") << raw;
        }
        if (std::string(c.name) == "lamina.dxf") {
            EXPECT_EQ(kv["msp_DIMENSION"], "3") << raw;
            // Reading a missing key from the map gives "", so this says that there is no MTEXT at
            // all; R12 does not have that entity.
            EXPECT_EQ(kv["msp_MTEXT"], "") << raw;
        }
    }
}

TEST(ExchangeInterop, EzdxfAcceptsR2000OfOneSheet) {
    TempDir dir;
    const std::string path = dir.file("lamina.dxf");
    ASSERT_TRUE(writeFileAtomic(path, writeSheetDxf(sampleSheet("Planta: cotas"), plainDxfServices())));
    std::string raw;
    auto kv = runCheck(dir, kDxfCheck, path, raw);
    expectClean(kv, raw);
    // The colon of the page name is replaced by "_", and the keys below use the name as it is in
    // the file.
    EXPECT_EQ(kv["layouts"], "Model|Planta_ cotas") << raw;
    EXPECT_EQ(kv["msp_3DFACE"], "") << raw;
    EXPECT_NE(kv["layout_Planta_ cotas"].find("DIMENSION:3"), std::string::npos) << raw;
    EXPECT_NE(kv["layout_Planta_ cotas"].find("HATCH:3"), std::string::npos) << raw;
    EXPECT_NE(kv["layout_Planta_ cotas"].find("LEADER:1"), std::string::npos) << raw;
    // One is the sample's window; the other is the viewport each layout has for the sheet itself,
    // which is also there on sheets without windows.
    EXPECT_NE(kv["layout_Planta_ cotas"].find("VIEWPORT:2"), std::string::npos) << raw;
    EXPECT_NE(kv["blocks"].find("*D3"), std::string::npos) << raw;
    // The same file goes through the second script, and raw now holds that script's output.
    auto handles = runCheck(dir, kHandleCheck, path, raw);
    EXPECT_EQ(handles["dup"], "0") << raw;
    EXPECT_EQ(handles["seed_ok"], "1") << raw;
    EXPECT_EQ(handles["dangling"], "0") << raw;
}

// Every leader head but none is written with the LEADER's arrowhead flag
// (a stored number that names no head is drawn, and so written, closed), and
// a head other than the closed filled one with its arrow block in the
// leader's DIMLDRBLK override; ezdxf reads each leader back with its
// vertices, that flag and that arrow ("" for the closed filled default).
TEST(ExchangeInterop, EzdxfReadsTheArrowheadFlagOfEveryLeaderHead) {
    // 9 and -1 name no head. Head 1 comes twice, so two leaders in one file also refer to the same
    // arrow block.
    const struct {
        double p0;
        int flag;
        const char* arrow;
    } cases[] = {{0, 1, ""},  {1, 1, "OPEN"}, {2, 1, "OBLIQUE"}, {3, 0, ""},
                 {4, 1, "DOT"}, {9, 1, ""},     {-1, 1, ""},       {1, 1, "OPEN"}};
    Document doc;
    doc.holdsSheets = true;
    doc.page.name = "Notas";
    double x = 0;
    for (const auto& c : cases) {
        Object leader;
        leader.annot = AnnotLeader;
        leader.controlPoints = {{x, 0, 0}, {x + 10, 20, 0}, {x + 25, 20, 0}};
        leader.text = "Nota";
        leader.p0 = c.p0;
        doc.add(leader);
        // Each leader is 25 wide and the step is 40, so the leaders stay apart and the x of the
        // first vertex tells which one a line of output is about.
        x += 40;
    }
    TempDir dir;
    const std::string path = dir.file("notas.dxf");
    ASSERT_TRUE(writeFileAtomic(path, writeSheetDxf(doc, plainDxfServices())));
    std::string raw;
    // raw is passed by reference to both calls, so expectClean sees the text runCheck has just put
    // there.
    expectClean(runCheck(dir, kDxfCheck, path, raw), raw);
    spit(dir.file("leaders.py"), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.layout("Notas").query("LEADER"):
    v = e.vertices
    arrow = e.get_acad_dstyle(e.get_dim_style()).get("dimldrblk", e.get_dim_style().dxf.get("dimldrblk", ""))
    print("%g %g %g %g %d %s" % (v[0][0], v[0][1], v[-1][0], v[-1][1], e.dxf.has_arrowhead, arrow))
)PY");
    ASSERT_EQ(runShell("/usr/bin/python3 " + dir.file("leaders.py") + " '" + path + "'", &raw), 0) << raw;
    std::string expected;
    x = 0;
    for (const auto& c : cases) {
        // The tip, the last vertex, the flag and the arrow, as the script prints them. The second
        // leader gives "40 0 65 20 1 OPEN". The lines are compared in the order in which the
        // leaders were added.
        expected += std::to_string(int(x)) + " 0 " + std::to_string(int(x) + 25) + " 20 " + std::to_string(c.flag) + " " +
                    c.arrow + "\n";
        x += 40;
    }
    EXPECT_EQ(raw, expected);
}

// The lines and fills the export draws for each leader's head stay plain
// entities other programs draw, at the leader's tip, each marked with our
// registered application's data naming its leader: ezdxf reads the file
// audit clean and finds, by the mark, two lines for the open head, one for
// the oblique, one fill for the closed filled one, none for none and fills
// for the dot.
TEST(ExchangeInterop, EzdxfSeesTheMarkedHeadPiecesOfEveryLeader) {
    Document doc;
    doc.holdsSheets = true;
    doc.page.name = "Notas";
    double x = 40;
    for (int head = 0; head <= 4; ++head) {
        Object leader;
        leader.annot = AnnotLeader;
        leader.controlPoints = {{x, 100, 0}, {x + 10, 120, 0}, {x + 25, 120, 0}};
        leader.text = "Nota";
        leader.p0 = head;
        leader.recompute();
        doc.add(leader);
        // Tips 40 apart with a limit of 5 mm: a piece drawn at a neighbour's tip would be reported
        // as not near.
        x += 40;
    }
    TempDir dir;
    const std::string path = dir.file("notas.dxf");
    ASSERT_TRUE(writeFileAtomic(path, writeSheetDxf(doc, plainDxfServices())));
    std::string raw;
    expectClean(runCheck(dir, kDxfCheck, path, raw), raw);
    // The marks name their leaders by handle, so besides the audit the handles themselves must be
    // unique and the owners and pointers must resolve.
    auto handles = runCheck(dir, kHandleCheck, path, raw);
    EXPECT_EQ(handles["dup"], "0") << raw;
    EXPECT_EQ(handles["dangling"], "0") << raw;
    // For each leader from left to right: its marked lines and fills, and
    // whether every one of their points lies within 5 mm of its tip.
    spit(dir.file("pieces.py"), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
assert "FENDRO" in doc.appids
lay = doc.layout("Notas")
for e in sorted(lay.query("LEADER"), key=lambda e: e.vertices[0][0]):
    tip = e.vertices[0]
    lines = fills = 0
    near = True
    for p in lay.query("LINE SOLID"):
        if not p.has_xdata("FENDRO") or p.get_xdata("FENDRO")[0] != (1005, e.dxf.handle): continue
        if p.dxftype() == "LINE":
            lines += 1
            pts = [p.dxf.start, p.dxf.end]
        else:
            fills += 1
            pts = [p.dxf.vtx0, p.dxf.vtx1, p.dxf.vtx2, p.dxf.vtx3]
        near = near and all(abs(q[0] - tip[0]) < 5 and abs(q[1] - tip[1]) < 5 for q in pts)
    print("%g %d %s %d" % (tip[0], lines, "fills" if fills else "0", near))
)PY");
    ASSERT_EQ(runShell("/usr/bin/python3 " + dir.file("pieces.py") + " '" + path + "'", &raw), 0) << raw;
    // Filled heads print the word "fills" and not a number, so this does not depend on how many
    // SOLIDs a head is cut into. The leader without a head has nothing to measure and keeps its 1.
    EXPECT_EQ(raw,
              "40 0 fills 1\n"
              "80 2 0 1\n"
              "120 1 0 1\n"
              "160 0 0 1\n"
              "200 0 fills 1\n");
}

TEST(ExchangeInterop, EzdxfAcceptsR2000OfAProject) {
    TempDir dir;
    const std::string path = dir.file("proyecto.dxf");
    // The model and the three pages go into one file, so their layers meet in one table and the
    // page names in one list of layouts.
    ASSERT_TRUE(writeFileAtomic(path, writeProjectDxf(sampleModel(), threeSheets(), plainDxfServices())));
    std::string raw;
    auto kv = runCheck(dir, kDxfCheck, path, raw);
    expectClean(kv, raw);
    // The second "Alzado" gets a number, as two layouts cannot share a name. The pages follow the
    // model in document order, and the tab orders count up from the model's 0.
    EXPECT_EQ(kv["layouts"], "Model|Planta_ cotas|Alzado|Alzado (2)") << raw;
    EXPECT_EQ(kv["taborders"], "0|1|2|3") << raw;
    // The solids stay faces in model space: two boxes of 12 triangles.
    EXPECT_EQ(kv["msp_3DFACE"], "24") << raw;
    // Each layout holds only the objects of its own page, plus the sheet's viewport.
    EXPECT_EQ(kv["layout_Alzado"], "LINE:1,VIEWPORT:1") << raw;
    EXPECT_EQ(kv["layout_Alzado (2)"], "DIMENSION:1,VIEWPORT:1") << raw;
    // No two layers of the documents share a DXF layer, nor take a system one
    // (ezdxf adds "Defpoints" itself).
    EXPECT_EQ(kv["layers"],
              "0|0_2|Capa_01|Capa_1|Capa_1_2|Cotas|Defpoints|Marcos_de_las_ventanas|Plantilla_2|VIEWPORTS|VIEWPORTS_2") << raw;
    auto handles = runCheck(dir, kHandleCheck, path, raw);
    EXPECT_EQ(handles["dup"], "0") << raw;
    EXPECT_EQ(handles["seed_ok"], "1") << raw;
    EXPECT_EQ(handles["dangling"], "0") << raw;
}
