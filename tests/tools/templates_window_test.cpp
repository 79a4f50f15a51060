#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "files/sheet_template.h"

// A sheet template applied in the running program under Xvfb by clicks
// only: a template file waits in the folder "plantillas" next to the
// program; on the sheets the top bar's template button opens the menu, the
// template's entry applies it (the saved sheets carry it and its A4 paper),
// and Ctrl+Z takes it back off.

namespace {

// The sheets file of the project saved in the folder (the first SVG found
// outside the templates folder), "" when there is none.
std::string savedSheets(const ScratchDir& dir) {
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path(), ec)) {
        const std::string p = e.path().string();
        if (e.path().extension() == ".svg" && p.find("/plantillas/") == std::string::npos) return readWhole(p);
    }
    return {};
}

TEST(TemplatesWindow, ATemplateFromTheFolderIsAppliedFromTheTopBarAndUndone) {
    ScratchDir dir;
    SheetTemplate tpl;
    tpl.name = "Marco";
    tpl.width = 210;
    tpl.height = 297;
    tpl.rects.push_back({10, 10, 190, 30, 230, 230, 230});
    tpl.lines.push_back({10, 10, 200, 10, 0.5, 0, 0, 0});
    std::filesystem::create_directories(dir.file("plantillas"));
    writeWhole(dir.file("plantillas/marco.svg"), writeTemplateFile(tpl));
    const std::string path = standInZenity(
        dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\necho '" + dir.file("proyecto.obj") + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("botón 2D"); });
    ASSERT_NE(window, 0u);
    const std::string log = dir.file("Fendro.log"), layoutFile = dir.file("layout.txt");

    const WindowRect sheets = layout.rect("botón 2D");
    ASSERT_TRUE(clickUntilText(sheets.centreX(), sheets.centreY(), layoutFile, "espacio\tláminas"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("botón Plantillas de lámina"); }));
    const WindowRect button = layout.rect("botón Plantillas de lámina");
    const std::string entry = "entrada Marco   (A4 vertical)";
    ASSERT_TRUE(clickUntilText(button.centreX(), button.centreY(), layoutFile, entry)) << readWhole(layoutFile);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [&](const ProgramLayout& l) { return l.has(entry); }));
    EXPECT_TRUE(layout.has("entrada Sin plantilla"));
    const WindowRect choice = layout.rect(entry);
    ASSERT_TRUE(clickUntilText(choice.screenX(40), choice.centreY(), log,
                               "Plantilla \u00abMarco\u00bb aplicada. Rellena los datos del cajet\u00edn a la derecha."))
        << readWhole(log);

    // Saved: the sheet carries the template and its paper.
    run("key ctrl+s");
    std::string svg;
    for (int i = 0; i < 200 && svg.find("data-plantilla") == std::string::npos; ++i) {
        pause(100);
        svg = savedSheets(dir);
    }
    EXPECT_NE(svg.find("data-plantilla=\"Marco\""), std::string::npos) << svg.substr(0, 2000);
    EXPECT_NE(svg.find("viewBox=\"0 0 210 297\""), std::string::npos) << svg.substr(0, 2000);

    // Ctrl+Z: no template, the A3 paper again.
    run("key ctrl+z");
    ASSERT_TRUE(waitForText(log, "Deshecho.", 30)) << readWhole(log);
    bool back = false;
    for (int attempt = 0; attempt < 10 && !back; ++attempt) {
        run("key ctrl+s");
        pause(1500);
        svg = savedSheets(dir);
        back = svg.find("data-plantilla=\"Marco\"") == std::string::npos && svg.find("viewBox=\"0 0 420 297\"") != std::string::npos;
    }
    EXPECT_TRUE(back) << svg.substr(0, 2000);
    (void)window;
}

}  // namespace
