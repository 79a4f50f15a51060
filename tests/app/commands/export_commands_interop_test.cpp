// The files the export commands write, read by real programs: the PDF by
// qpdf, the DXF files by ezdxf (audit without errors, recovery without
// fixes), the STL by admesh, the SVG by xmllint and the parts list by
// Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "../../platform/test_support.h"
#include "../../support/fresh_folder.h"
#include "export_fixtures.h"
#include "platform/files.h"

namespace {

using namespace exportfx;

const char* kDxfCheck = R"PY(
import sys, ezdxf
from ezdxf import recover
path = sys.argv[1]
doc = ezdxf.readfile(path)
auditor = doc.audit()
print("version=%s" % doc.dxfversion)
print("errors=%d" % len(auditor.errors))
for e in auditor.errors: print("error:", e.message)
doc2, aud2 = recover.readfile(path)
print("recover_errors=%d" % len(aud2.errors))
print("recover_fixes=%d" % len(aud2.fixes))
for f in aud2.fixes: print("fix:", f.message)
print("msp=%d" % len(doc.modelspace()))
if doc.dxfversion != "AC1009":
    print("layouts=" + "|".join(l.name for l in sorted(doc.layouts, key=lambda l: l.dxf.taborder)))
    paper = sum(len(l) for l in doc.layouts if l.name != "Model")
    print("paper=%d" % paper)
)PY";

std::map<std::string, std::string> checkDxf(const FreshFolder& dir, const std::string& file, std::string& raw) {
    spit(dir.file("check.py"), kDxfCheck);
    const int rc = runShell("/usr/bin/python3 '" + dir.file("check.py") + "' '" + file + "'", &raw);
    EXPECT_EQ(rc, 0) << raw;
    std::map<std::string, std::string> kv;
    std::istringstream in(raw);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && line.find(':') > eq) kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(kv["errors"], "0") << raw;
    EXPECT_EQ(kv["recover_errors"], "0") << raw;
    EXPECT_EQ(kv["recover_fixes"], "0") << raw;
    return kv;
}

TEST(ExportInterop, PdfOfTheSheetsPassesQpdf) {
    FreshFolder dir;
    const Document m = model(), one = sheetWithWindows(), three = sheets(3);
    std::string msg, out;
    ASSERT_TRUE(writePdfExport(sources(m, one, one), dir.file("una.pdf"), true, msg));
    EXPECT_EQ(msg, "PDF a tamaño real (420 × 297 mm): una.pdf.");
    EXPECT_EQ(runShell("qpdf --check '" + dir.file("una.pdf") + "'", &out), 0) << out;
    ASSERT_TRUE(writePdfExport(sources(m, three, three), dir.file("tres.pdf"), true, msg));
    EXPECT_EQ(runShell("qpdf --show-npages '" + dir.file("tres.pdf") + "'", &out), 0) << out;
    EXPECT_EQ(out, "3\n");
    ASSERT_TRUE(writePdfExport(sources(m, three, three), dir.file("activa.pdf"), false, msg));
    EXPECT_EQ(runShell("qpdf --show-npages '" + dir.file("activa.pdf") + "'", &out), 0) << out;
    EXPECT_EQ(out, "1\n");
}

TEST(ExportInterop, DxfFilesPassEzdxf) {
    FreshFolder dir;
    const Document m = model(), s = sheetWithWindows(), three = sheets(3);
    std::string msg, raw;
    ASSERT_TRUE(writeModelDxfExport(sources(m, s, m), dir.file("modelo.dxf"), msg));
    auto kv = checkDxf(dir, dir.file("modelo.dxf"), raw);
    EXPECT_EQ(kv["version"], "AC1009") << raw;
    EXPECT_NE(kv["msp"], "0") << raw;

    ASSERT_TRUE(writeSheetDxfExport(sources(m, s, s), dir.file("r12.dxf"), false, msg));
    kv = checkDxf(dir, dir.file("r12.dxf"), raw);
    EXPECT_EQ(kv["version"], "AC1009") << raw;
    EXPECT_NE(kv["msp"], "0") << raw;

    // R2000: the composed sheet is a layout; the model space stays empty.
    ASSERT_TRUE(writeSheetDxfExport(sources(m, s, s), dir.file("r2000.dxf"), true, msg));
    kv = checkDxf(dir, dir.file("r2000.dxf"), raw);
    EXPECT_EQ(kv["version"], "AC1015") << raw;
    EXPECT_EQ(kv["msp"], "0") << raw;
    EXPECT_NE(kv["paper"], "0") << raw;

    // The project: the model and the windows' views in model space, three
    // layouts in order.
    ASSERT_TRUE(writeProjectDxfExport(sources(m, three, m), dir.file("proyecto.dxf"), msg));
    kv = checkDxf(dir, dir.file("proyecto.dxf"), raw);
    EXPECT_EQ(kv["layouts"], "Model|Lámina 1|Lámina 2|Lámina 3") << raw;
    ASSERT_TRUE(writeProjectDxfExport(sources(m, s, m), dir.file("ventanas.dxf"), msg));
    kv = checkDxf(dir, dir.file("ventanas.dxf"), raw);
    // The cube and the line, plus the projected linework of both windows.
    EXPECT_GT(std::stoi(kv["msp"]), 2) << raw;
}

// The entities of the layer "Plantilla" in an R12 file: "L x1 y1 x2 y2" for a
// line, "T height x y text" for a text, rounded to a hundredth.
const char* kTemplateEntities = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace().query('*[layer=="Plantilla"]'):
    if e.dxftype() == "LINE":
        print("L %.2f %.2f %.2f %.2f" % (e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]))
    elif e.dxftype() == "TEXT":
        print("T %.2f %.2f %.2f %s" % (e.dxf.height, e.dxf.insert[0], e.dxf.insert[1], e.dxf.text))
)PY";

// The sheet's title block reaches the R12 file as the PDF and the SVG draw
// it: its lines and its texts with the fields filled in, in sheet units
// (paper millimetres at drawing scale 1, twice as many at 1:2 of the sheet).
TEST(ExportInterop, TheR12SheetCarriesItsTitleBlock) {
    FreshFolder dir;
    spit(dir.file("plantilla.py"), kTemplateEntities);
    const Document m = model();
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        Document s = oneSheet();
        s.page.scale = scale;
        s.page.sheetTemplate.name = "Cajetin";
        s.page.sheetTemplate.width = 420;
        s.page.sheetTemplate.height = 297;
        s.page.sheetTemplate.lines.push_back({310, 10, 410, 10, 0.25, 0, 0, 0});
        s.page.sheetTemplate.texts.push_back({315, 20, 3.5, false, 0, 0, 0, "{TITULO}  {AUTOR}"});
        s.page.fields = {{"TITULO", "Eje escalonado"}, {"AUTOR", "J. Ruiz"}};
        std::string msg, raw;
        ASSERT_TRUE(writeSheetDxfExport(sources(m, s, s), dir.file("r12.dxf"), false, msg)) << msg;
        checkDxf(dir, dir.file("r12.dxf"), raw);
        std::string out;
        ASSERT_EQ(runShell("/usr/bin/python3 '" + dir.file("plantilla.py") + "' '" + dir.file("r12.dxf") + "'", &out), 0)
            << out;
        const double k = 1 / scale;
        char expected[200];
        std::snprintf(expected, sizeof expected, "L %.2f %.2f %.2f %.2f\nT %.2f %.2f %.2f Eje escalonado  J. Ruiz\n",
                      310 * k, 10 * k, 410 * k, 10 * k, 3.5 * k, 315 * k, 20 * k);
        EXPECT_EQ(out, expected);
    }
}

// The colour indexes of the filled triangles (SOLID) on the layer
// "Plantilla" of every layout, each once, in ascending order.
const char* kTemplateFills = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
colours = set()
for layout in doc.layouts:
    for e in layout.query('SOLID[layer=="Plantilla"]'):
        colours.add(e.dxf.color)
print(" ".join(str(c) for c in sorted(colours)))
)PY";

// The title block's fills are opaque on the paper (the PDF and the SVG
// paint them in their own colours): the R12 file fills them with the colour
// index of their colour, as the R2000 file does, not with a paler one as it
// gives a hatch of no set opacity. Red, green, blue and white are the
// indexes 1, 3, 5 and 7.
TEST(ExportInterop, TheTitleBlockFillsKeepTheirColoursInBothDxfVersions) {
    FreshFolder dir;
    spit(dir.file("rellenos.py"), kTemplateFills);
    const Document m = model();
    Document s = oneSheet();
    SheetTemplate& t = s.page.sheetTemplate;
    t.name = "Cajetin";
    t.width = 420;
    t.height = 297;
    t.rects.push_back({310, 10, 100, 20, 255, 0, 0});
    t.rects.push_back({310, 30, 100, 20, 0, 0, 255});
    t.rects.push_back({310, 50, 100, 20, 255, 255, 255});
    t.polygons.push_back({{{10, 10}, {40, 10}, {25, 30}}, 0, 255, 0});
    for (const bool r2000 : {false, true}) {
        SCOPED_TRACE(r2000 ? "R2000" : "R12");
        const std::string path = dir.file(r2000 ? "r2000.dxf" : "r12.dxf");
        std::string msg, raw;
        ASSERT_TRUE(writeSheetDxfExport(sources(m, s, s), path, r2000, msg)) << msg;
        checkDxf(dir, path, raw);
        std::string out;
        ASSERT_EQ(runShell("/usr/bin/python3 '" + dir.file("rellenos.py") + "' '" + path + "'", &out), 0) << out;
        EXPECT_EQ(out, "1 3 5 7\n");
    }
}

// The widest line or polyline of the model space that lies wholly right of
// x = 1000 (where the views go, beside the model), in drawing units.
const char* kWidestPolyline = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
w = 0.0
for e in doc.modelspace().query("LINE LWPOLYLINE"):
    if e.dxftype() == "LINE":
        xs = [e.dxf.start[0], e.dxf.end[0]]
    else:
        xs = [p[0] for p in e.get_points("xy")]
    if min(xs) > 1000:
        w = max(w, max(xs) - min(xs))
print("%.1f" % w)
)PY";

// Dark pixels of a grey PGM on the rows of a band around a paper height
// (mm from the top), counted inside and outside a range of paper x (mm), at
// 72 pixels per inch.
const char* kBandInk = R"PY(
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pix = parts[4]
mm = 72 / 25.4
y0, x0, x1 = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
inside = outside = 0
for row in range(int(y0 * mm) - 3, int(y0 * mm) + 4):
    for col in range(w):
        if pix[row * w + col] >= 128: continue
        x = col / mm
        if x0 + 2 < x < x1 - 2: inside += 1
        elif x < x0 - 2 or x > x1 + 2: outside += 1
print(inside, outside)
)PY";

// A line of 2 m seen in plan through a window 100 mm wide at 1:1: the
// project DXF's model space holds the whole projected line (the paper
// VIEWPORT frames it), while the sheets' SVG and PDF show only what lies
// inside the window's frame.
TEST(ExportInterop, AViewportThatCutsTheModelIsWholeInDxfAndCutOnPaper) {
    FreshFolder dir;
    Document m;
    m.add(line({-1000, 0, 0}, {1000, 0, 0}));
    Document s;
    s.holdsSheets = true;
    s.layers[0].color = Color3{0, 0, 0};
    Object w = window(0, 1);
    w.extras.edit().vp.edit().target = {0, 0, 0};
    s.add(w);
    std::string msg, out;
    ASSERT_TRUE(writeProjectDxfExport(sources(m, s, m), dir.file("p.dxf"), msg)) << msg;
    spit(dir.file("widest.py"), kWidestPolyline);
    ASSERT_EQ(runShell("/usr/bin/python3 '" + dir.file("widest.py") + "' '" + dir.file("p.dxf") + "'", &out), 0)
        << out;
    EXPECT_NEAR(std::stod(out), 2000, 1) << out;

    // The paper: the frame spans x 50 … 150 mm; the line crosses its middle,
    // 100 mm from the top or the bottom of the 297 mm sheet.
    ASSERT_TRUE(writePdfExport(sources(m, s, s), dir.file("l.pdf"), true, msg)) << msg;
    ASSERT_TRUE(writeSheetsSvgExport(sources(m, s, s), dir.file("l.svg"), msg)) << msg;
    ASSERT_EQ(runShell("rsvg-convert -f pdf -o '" + dir.file("svg.pdf") + "' '" + dir.file("l.svg") + "'", &out), 0)
        << out;
    spit(dir.file("band.py"), kBandInk);
    for (const char* pdf : {"l.pdf", "svg.pdf"}) {
        const std::string base = dir.file(std::string(pdf) + "-page");
        ASSERT_EQ(runShell("pdftoppm -r 72 -gray -singlefile '" + dir.file(pdf) + "' '" + base + "'", &out), 0)
            << out;
        int inkInside = 0, inkOutside = 0;
        for (const char* y : {"100", "197"}) {
            ASSERT_EQ(runShell("/usr/bin/python3 '" + dir.file("band.py") + "' '" + base + ".pgm' " + y + " 50 150",
                               &out),
                      0)
                << out;
            int a = 0, b = 0;
            ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &a, &b), 2) << out;
            inkInside += a;
            inkOutside += b;
        }
        EXPECT_GT(inkInside, 20) << pdf;
        EXPECT_EQ(inkOutside, 0) << pdf;
    }
}

TEST(ExportInterop, StlPassesAdmesh) {
    FreshFolder dir;
    const Document m = model(), s = oneSheet();
    std::string bytes, msg, out;
    StlReport report;
    ASSERT_TRUE(buildStlExport(sources(m, s, m), false, bytes, report, msg));
    ASSERT_TRUE(writeStlExport(sources(m, s, m), dir.file("cubo.stl"), bytes, report, msg));
    EXPECT_EQ(runShell("admesh '" + dir.file("cubo.stl") + "'", &out), 0) << out;
    EXPECT_NE(out.find("Number of facets                 :    12"), std::string::npos) << out;
    EXPECT_NE(out.find("Number of parts       :     1"), std::string::npos) << out;
    EXPECT_NE(out.find("Backwards edges       :     0"), std::string::npos) << out;
}

TEST(ExportInterop, SvgAndCsvAreReadBack) {
    FreshFolder dir;
    const Document m = model(), s = sheetWithWindows();
    std::string msg, out;
    ASSERT_TRUE(writeSheetsSvgExport(sources(m, s, s), dir.file("laminas.svg"), msg));
    EXPECT_EQ(runShell("xmllint --noout '" + dir.file("laminas.svg") + "'", &out), 0) << out;

    ASSERT_TRUE(writePartsCsvExport(sources(m, s, s), dir.file("piezas.csv"), msg));
    spit(dir.file("read_rows.py"),
         "import csv, sys\n"
         "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), delimiter=';'))\n"
         "print(len(rows), sorted(set(len(r) for r in rows)))\n");
    EXPECT_EQ(runShell("/usr/bin/python3 '" + dir.file("read_rows.py") + "' '" + dir.file("piezas.csv") + "'", &out), 0)
        << out;
    EXPECT_EQ(out, "3 [7]\n");
}

}  // namespace
