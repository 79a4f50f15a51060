#include <gtest/gtest.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "window_test_support.h"

// A sheet's title block in the DXF R12 export of the running program under
// Xvfb: a project whose sheet uses a template with a frame line, a red fill
// and a text of two fields is opened, "Archivo → Exportar DXF de la
// lámina…" with R12 writes the file the stand-in save dialog names, and
// ezdxf reads the line, the fill in red (index 1) and the text with the
// fields filled in on the layer "Plantilla" (the R12 file held no title
// block at all, while the PDF and the SVG drew it; then its fills came out
// pale, as a hatch of no set opacity).

namespace {

// A folder project "eje": a line in the model; one A4 landscape sheet with
// the template "Cajetin" (a line, a red fill and the text
// "{TITULO}  {AUTOR}") and the sheet's title and author.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    Object line;
    line.name = "Línea";
    line.points = {{0, 0, 0}, {80, 0, 0}};
    model.add(line);
    Document sheets;
    sheets.holdsSheets = true;
    sheets.page.paperWidth = 297;
    sheets.page.paperHeight = 210;
    SheetTemplate& t = sheets.page.sheetTemplate;
    t.name = "Cajetin";
    t.width = 297;
    t.height = 210;
    t.lines.push_back({187, 25, 287, 25, 0.25, 0, 0, 0});
    t.rects.push_back({187, 27, 100, 8, 255, 0, 0});
    t.texts.push_back({190, 15, 3.5, false, 0, 0, 0, "{TITULO}  {AUTOR}"});
    sheets.page.fields = {{"TITULO", "Eje escalonado"}, {"AUTOR", "J. Ruiz"}};
    std::filesystem::create_directories(dir.file("eje"));
    writeWhole(dir.file("eje/eje.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("eje/eje.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

// Clicks the middle of the item the layout names; false when it has none.
bool clickNamed(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    return !r.empty() && click(r.centreX(), r.centreY());
}

TEST(TitleBlockDxfWindow, TheR12SheetExportHoldsTheTitleBlockWithItsFieldsFilledIn) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string dxf = dir.file("lamina.dxf"), log = dir.file("Fendro.log");
    const std::string path = standInZenity(dir, "printf '%s\\n' '" + dxf + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("título Archivo") && l.text("espacio") == "láminas"; });
    ASSERT_NE(window, 0u) << readWhole(log);

    const std::string r12 = "diálogo opción Versión: R12 (máxima compatibilidad)";
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar DXF de la lámina…"))
            << readWhole(dir.file("layout.txt"));
        asked = waitForLayout(dir, layout, 10, [&r12](const ProgramLayout& l) {
            return l.has(r12) && l.has("diálogo botón Exportar");
        });
    }
    ASSERT_TRUE(asked) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(clickNamed(layout, r12));
    pause(300);
    ASSERT_TRUE(waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.has("diálogo botón Exportar"); }));
    ASSERT_TRUE(clickNamed(layout, "diálogo botón Exportar"));
    ASSERT_TRUE(waitForText(log, "DXF R12 exportado (mm): lamina.dxf", 30)) << readWhole(log);

    writeWhole(dir.file("plantilla.py"), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print("version=%s errors=%d" % (doc.dxfversion, len(doc.audit().errors)))
for e in doc.modelspace().query('*[layer=="Plantilla"]'):
    if e.dxftype() == "LINE":
        print("L %g %g %g %g" % (e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]))
    elif e.dxftype() == "TEXT":
        print("T %g %g %g %s" % (e.dxf.height, e.dxf.insert[0], e.dxf.insert[1], e.dxf.text))
print("S %s" % " ".join(sorted({str(e.dxf.color) for e in doc.modelspace().query('SOLID[layer=="Plantilla"]')})))
)PY");
    const std::string read = commandOutput("/usr/bin/python3 '" + dir.file("plantilla.py") + "' '" + dxf + "' 2>&1");
    EXPECT_EQ(read,
              "version=AC1009 errors=0\n"
              "L 187 25 287 25\n"
              "T 3.5 190 15 Eje escalonado  J. Ruiz\n"
              "S 1\n")
        << readWhole(log);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
