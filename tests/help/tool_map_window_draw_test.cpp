// The tool map window headless, on the recording back end: the map it
// builds, its sizes, icon steps, scrolling, search and clicks.
#include <fstream>

#include "tool_map_window_fixtures.h"
#include "gfx/input.h"
#include "ui/icon_atlas.h"

namespace {

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const ToolMapTool* findTool(const ToolMap& map, const std::string& name) {
    for (const ToolMapSection& s : map.sections)
        for (const ToolMapTool& t : s.tools)
            if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

TEST_F(ToolMapWindowTest, BuildsTheMapFromTheRegistryAndTheAliases) {
    const ToolMap map = buildToolMap();
    ASSERT_EQ(map.sections.size(), 4u);
    EXPECT_EQ(map.sections[0].title, "Curvas");
    EXPECT_EQ(map.sections[1].title, "Transformar");
    EXPECT_EQ(map.sections[2].title, "Editar");
    EXPECT_EQ(map.sections[3].title, "Anotar");
    const ToolMapTool* line = findTool(map, "Línea");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->aliases, "L, LI*");
    ASSERT_EQ(line->variants.size(), 1u);
    EXPECT_EQ(line->variants[0].aliases, "LLA");
    EXPECT_EQ(findTool(map, "Arco")->variants.size(), 2u);
    EXPECT_EQ(findTool(map, "Mover")->spaces, 1);
    EXPECT_EQ(findTool(map, "Mover")->description, "Descripción de Mover");
    // Línea, Polilínea, Arco and its two variants, Línea's variant, Mover,
    // Texto and the forty others.
    EXPECT_EQ(map.count, 48);
    EXPECT_EQ(map.problems,
              (std::vector<std::string>{"la variante «Caja centro» no tiene su herramienta base «Caja»",
                                        "«Suelta» no tiene sección ni es variante de otra"}));
}

TEST_F(ToolMapWindowTest, EachOpeningStartsAfreshAndLogsTheProblemsAgain) {
    bool popupClosed = false;
    toolMapWindowHooks().closePopup = [&] { popupClosed = true; };
    idle();  // closed: nothing drawn
    EXPECT_TRUE(rec->calls.empty());
    openMapa();
    EXPECT_TRUE(isMapaOpen());
    EXPECT_TRUE(popupClosed);
    idle();
    const ToolMapWindowState& s = toolMapWindowState();
    EXPECT_EQ(s.mapIconStep, 1);
    EXPECT_EQ(s.cachedWidth, 1116);
    EXPECT_EQ(s.rows[0].header, true);
    EXPECT_EQ(s.rows[1].cells.size(), 3u);  // the three tools of "Curvas", four to a row
    EXPECT_EQ(s.rows[1].cells[1].x, 279);
    EXPECT_TRUE(drewText("Mapa de herramientas"));
    EXPECT_TRUE(drewText("Exportar…"));
    bool atlas = false;
    for (const IconAtlas& a : iconAtlasList()) atlas |= a.pixelSize == 30;
    EXPECT_TRUE(atlas);

    typeSearch("arco");
    toolMapWindowState().mapIconStep = 3;
    closeMapa();
    EXPECT_FALSE(isMapaOpen());
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_EQ(toolMapWindowState().search, "arco");  // kept until the next opening
    openMapa();
    EXPECT_EQ(toolMapWindowState().search, "");
    EXPECT_EQ(toolMapWindowState().mapIconStep, 1);
    const std::string text = log();
    EXPECT_EQ(countOf(text, "Mapa de herramientas: la variante «Caja centro» no tiene su herramienta base «Caja»"), 2);
    EXPECT_EQ(countOf(text, "Mapa de herramientas: «Suelta» no tiene sección ni es variante de otra"), 2);
}

TEST_F(ToolMapWindowTest, IconStepsStopAtTheEndsAndKeepTheRelativeScroll) {
    openMapa();
    idle();
    ToolMapWindowState& s = toolMapWindowState();
    ASSERT_GT(s.maxScroll, 0);
    s.scroll = s.maxScroll / 2;
    idle();
    for (int i = 0; i < 3; ++i) idle(1, true);
    EXPECT_EQ(s.mapIconStep, 3);
    EXPECT_EQ(s.cachedStep, 3);
    EXPECT_NEAR(s.scroll / s.maxScroll, 0.5, 1e-4);
    EXPECT_EQ(s.rows[1].cells.size(), 2u);
    EXPECT_FLOAT_EQ(s.rows[1].height, 112.2f);
    const ToolMapGeometry g = toolMapWindowGeometry(kWindow);
    click(g.plus);
    EXPECT_EQ(s.mapIconStep, 3);
    for (int i = 0; i < 4; ++i) click(g.minus);
    EXPECT_EQ(s.mapIconStep, 0);
    idle(-1, true);
    EXPECT_EQ(s.mapIconStep, 0);
    EXPECT_EQ(s.rows[1].cells.size(), 3u);  // six columns, three tools
    EXPECT_NEAR(s.scroll / s.maxScroll, 0.5, 1e-4);
    EXPECT_EQ(s.search, "");
    // Hovering a size button names what it does.
    frame(g.plus.x + 5, g.plus.y + 5);
    draw();
    EXPECT_EQ(frameInput().tooltip, "Tamaño de los iconos (Ctrl + rueda también)");
    EXPECT_TRUE(frameInput().tooltipBelow);
}

TEST_F(ToolMapWindowTest, WheelKeysAndSearchMoveTheList) {
    openMapa();
    idle();
    ToolMapWindowState& s = toolMapWindowState();
    idle(-2);
    EXPECT_EQ(s.scroll, 128);
    frame(600, 400, false, {gfx::kKeyEnd});
    draw();
    EXPECT_EQ(s.scroll, s.maxScroll);
    frame(600, 400, false, {gfx::kKeyHome, gfx::kKeyDown});
    draw();
    EXPECT_EQ(s.scroll, 0);  // Home comes after the arrows
    idle(-2);
    // The wheel outside the box does nothing.
    frame(10, 5);
    draw(-3);
    EXPECT_EQ(s.scroll, 128);
    typeSearch("ARCO");
    EXPECT_EQ(s.scroll, 0);
    EXPECT_EQ(shownTools(), std::vector<std::string>{"Arco"});
    typeSearch("lla");  // a variant's alias
    EXPECT_EQ(shownTools(), std::vector<std::string>{"Línea"});
    // While the field is edited the keys go to it, not to the list.
    frame(600, 400, false, {gfx::kKeyEnd});
    draw();
    EXPECT_EQ(s.scroll, 0);
    typeSearch("nada de esto");
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.maxScroll, 0);
    EXPECT_TRUE(drewText("Nada coincide con «nada de esto». Prueba con el nombre de la herramienta o con su alias."));
}

TEST_F(ToolMapWindowTest, TheSearchFoldsAccentsAndCaseAsTheHelpDoes) {
    openMapa();
    idle();
    // Typed without its accent, or in capitals with it, a name still meets
    // the tool: "linea" is inside both "Línea" and "Polilínea".
    typeSearch("LINEA");
    EXPECT_EQ(shownTools(), (std::vector<std::string>{"Línea", "Polilínea"}));
    typeSearch("POLILÍNEA");
    EXPECT_EQ(shownTools(), std::vector<std::string>{"Polilínea"});
}

TEST_F(ToolMapWindowTest, AClickOnACellOpensTheHelpAtThatTool) {
    openMapa();
    idle();
    // A click outside the box is taken and changes nothing.
    FrameInput& in = frame(10, 5, true);
    draw();
    EXPECT_TRUE(in.clickTaken);
    EXPECT_TRUE(isMapaOpen());
    EXPECT_FALSE(isGlossaryOpen());
    const std::vector<MapCellPlace> cells = visibleMapCells(kWindow);
    const auto mover = std::find_if(cells.begin(), cells.end(), [](const MapCellPlace& c) { return c.name == "Mover"; });
    ASSERT_NE(mover, cells.end());
    // Hovering shows the tooltip; the click closes the map for the help.
    frame(mover->rect.x + 20, mover->rect.y + 20);
    draw();
    EXPECT_EQ(frameInput().tooltip, "Mover  —  Descripción de Mover  ·  clic: ver cómo se usa");
    click(mover->rect);
    EXPECT_FALSE(isMapaOpen());
    // The help opens searched to that tool and shows its entry.
    ASSERT_TRUE(isGlossaryOpen());
    EXPECT_EQ(helpWindowState().search, "Mover");
    frame(600, 400);
    drawGlossary(kWindow, 0);
    std::vector<std::string> toolHeadings;
    for (const HelpItem& item : helpWindowState().items)
        if (item.kind == HelpItemKind::ToolHeading) toolHeadings.push_back(item.text);
    EXPECT_EQ(toolHeadings, std::vector<std::string>{"Mover"});
}

TEST_F(ToolMapWindowTest, ACellScrolledUnderTheRuleTakesNoClick) {
    openMapa();
    idle();
    ToolMapWindowState& s = toolMapWindowState();
    // The first row of cells starts at 34 px (below its header) + 10 px:
    // scrolled by 60 px its top lies 16 px above the list area.
    s.scroll = 60;
    idle();
    const ToolMapGeometry g = toolMapWindowGeometry(kWindow);
    frame(g.contentLeft + 40, g.list.y - 4, true);
    draw();
    EXPECT_TRUE(isMapaOpen());
    EXPECT_FALSE(isGlossaryOpen());
}

TEST_F(ToolMapWindowTest, CloseAndExportButtons) {
    std::string title;
    std::vector<MapDialogRow> rows;
    toolMapExportHooks().openDialog = [&](const std::string& t, const std::string&, const std::vector<std::string>&,
                                          const std::vector<MapDialogRow>& r, auto) {
        title = t;
        rows = r;
    };
    openMapa();
    idle();
    click(toolMapWindowGeometry(kWindow).close);
    EXPECT_FALSE(isMapaOpen());
    EXPECT_TRUE(title.empty());
    openMapa();
    idle();
    click(toolMapWindowGeometry(kWindow).exportButton);
    EXPECT_FALSE(isMapaOpen());
    EXPECT_EQ(title, "Exportar mapa de herramientas");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].selected, 0);
}
