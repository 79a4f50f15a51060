#include <gtest/gtest.h>

#include <string>

#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/annotation.h"
#include "model/document.h"
#include "window_test_support.h"

// Leaders exported in the running program under Xvfb: a project whose sheet
// holds a leader of each head is opened, "Archivo → Exportar DXF del
// proyecto (modelo + láminas)…" writes the file the stand-in save dialog
// names, and ezdxf reads every leader back with the arrowhead flag of its
// head (set for every head but none) and the arrow block its dimension style
// override names (none for the closed filled default).

namespace {

// A folder project "proyecto": a line in the model, and on the sheet
// "Notas" one leader of each head, 40 mm apart from left to right.
std::string writeProject(const ScratchDir& dir) {
    Document model;
    Object line;
    line.name = "Línea";
    line.points = {{0, 0, 0}, {1000, 0, 0}};
    model.add(line);
    Document sheets;
    sheets.holdsSheets = true;
    sheets.page.name = "Notas";
    double x = 40;
    // The heads by their stored numbers, 0 closed to 4 dot (X11's headers
    // name a macro None).
    for (int32_t head = 0; head <= 4; ++head) {
        Object leader;
        leader.annot = AnnotLeader;
        leader.controlPoints = {{x, 100, 0}, {x + 10, 120, 0}, {x + 25, 120, 0}};
        leader.text = "Nota";
        setLeaderArrow(leader, LeaderArrow(head));
        sheets.add(leader);
        x += 40;
    }
    std::filesystem::create_directories(dir.file("proyecto"));
    writeWhole(dir.file("proyecto/proyecto.obj"), writeObj(model, ObjWriteOptions{}));
    const std::string svg = dir.file("proyecto/proyecto.svg");
    writeWhole(svg, writeDocumentSvg(sheets, &model));
    return svg;
}

TEST(LeaderExportWindow, EveryDrawnHeadIsExportedWithItsArrowheadFlag) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string dxf = dir.file("notas.dxf"), log = dir.file("Fendro.log");
    const std::string path = standInZenity(dir, "printf '%s\\n' '" + dxf + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("título Archivo"); });
    ASSERT_NE(window, 0u) << readWhole(log);

    bool written = false;
    for (int attempt = 0; attempt < 3 && !written; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar DXF del proyecto (modelo + láminas)…"))
            << readWhole(dir.file("layout.txt"));
        written = waitForText(log, "notas.dxf", 30);
    }
    ASSERT_TRUE(written) << readWhole(log);

    // Each leader from left to right: its tip, its last vertex and its flag.
    writeWhole(dir.file("leaders.py"), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
leaders = sorted(doc.layout("Notas").query("LEADER"), key=lambda e: e.vertices[0][0])
for e in leaders:
    v = e.vertices
    arrow = e.get_acad_dstyle(e.get_dim_style()).get("dimldrblk", "")
    print("%g %g %g %g %d %s" % (v[0][0], v[0][1], v[-1][0], v[-1][1], e.dxf.has_arrowhead, arrow))
)PY");
    const std::string read = commandOutput("/usr/bin/python3 '" + dir.file("leaders.py") + "' '" + dxf + "' 2>&1");
    EXPECT_EQ(read,
              "40 100 65 120 1 \n"
              "80 100 105 120 1 OPEN\n"
              "120 100 145 120 1 OBLIQUE\n"
              "160 100 185 120 0 \n"
              "200 100 225 120 1 DOT\n")
        << readWhole(log);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

// Clicks the item the layout names, the pointer resting on it a moment
// first; false when the layout has no such item.
bool clickItem(const ProgramLayout& layout, const std::string& name) {
    const WindowRect r = layout.rect(name);
    if (r.empty()) return false;
    if (!xdotool("mousemove " + std::to_string(r.centreX()) + " " + std::to_string(r.centreY()))) return false;
    pause(400);
    return xdotool("click 1");
}

// A sheet exported to DXF R2000 and imported again: "Exportar DXF de la
// lámina…" (R2000) writes the sheet, "Importar DXF…" reads the file back
// into a new sheet, and the project saved with Ctrl+S holds on that sheet
// the five leaders and nothing else: no head drawn a second time by the
// lines and fills the export adds for other programs.
TEST(LeaderExportWindow, ASheetExportedAndImportedAgainKeepsOneLeaderEachAndNoLooseHeads) {
    ScratchDir dir;
    const std::string svg = writeProject(dir);
    const std::string dxf = dir.file("notas.dxf"), log = dir.file("Fendro.log");
    const std::string path = standInZenity(dir, "printf '%s\\n' '" + dxf + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}), {svg});
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(
        dir, layout, [](const ProgramLayout& l) { return l.has("título Archivo") && l.text("espacio") == "láminas"; });
    ASSERT_NE(window, 0u) << readWhole(log);

    // "Archivo → Exportar DXF de la lámina…", R2000, "Exportar".
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar DXF de la lámina…"))
            << readWhole(dir.file("layout.txt"));
        asked = waitForLayout(dir, layout, 10, [](const ProgramLayout& l) {
            return l.has("diálogo opción Versión: R2000 (grosores y presentaciones)") && l.has("diálogo botón Exportar");
        });
    }
    ASSERT_TRUE(asked) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(clickItem(layout, "diálogo opción Versión: R2000 (grosores y presentaciones)"));
    pause(300);
    ASSERT_TRUE(waitForLayout(dir, layout, 10, [](const ProgramLayout& l) { return l.has("diálogo botón Exportar"); }));
    ASSERT_TRUE(clickItem(layout, "diálogo botón Exportar"));
    ASSERT_TRUE(waitForText(log, "DXF R2000 exportado: notas.dxf", 30)) << readWhole(log);

    // "Archivo → Importar DXF…" with the same file: its layout comes in as
    // a new sheet of five elements, the leaders.
    bool imported = false;
    for (int attempt = 0; attempt < 3 && !imported; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Importar DXF…")) << readWhole(dir.file("layout.txt"));
        imported = waitForText(log, "DXF importado: notas.dxf", 30);
    }
    ASSERT_TRUE(imported) << readWhole(log);
    EXPECT_TRUE(waitForText(log, "DXF importado: notas.dxf (5 elementos)", 5)) << readWhole(log);

    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    Document saved;
    saved.holdsSheets = true;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(readWhole(svg), saved, message)) << message;
    // Each sheet's leaders and other objects: the first as written, the
    // second as imported.
    std::vector<std::pair<int, int>> sheets;
    for (int32_t i = 0; i < std::max<int32_t>(1, int32_t(saved.pages.size())); ++i) {
        saved.setActivePage(i);
        int leaders = 0, others = 0;
        for (const auto& o : saved.objects) (o->annot == AnnotLeader ? leaders : others) += 1;
        sheets.emplace_back(leaders, others);
    }
    EXPECT_EQ(sheets, (std::vector<std::pair<int, int>>{{5, 0}, {5, 0}})) << readWhole(log);

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
