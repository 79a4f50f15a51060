// The docked toolbars drawn and dragged headlessly: a bar dragged one place
// further along the top row, dropped where it already was, pressed without
// moving and cancelled; the buttons and titles the program reports for the
// window checks; a column bar's button starts its tool.

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "app/bars/toolbar.h"
#include "app/input/dispatcher.h"
#include "app/menus/toolbar_menus.h"
#include "app/start/shell_hooks.h"
#include "app/start/frame_loop.h"
#include "bars_fixtures.h"
#include "gfx/input.h"
#include "gfx/pointer_presence.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "view/view_frame.h"

namespace {

// The rectangle of a line "name<TAB>x y w h" of the drawn-items text.
gfx::Rect drawnRect(const std::string& name) {
    const std::string& text = toolbarLayoutText();
    const size_t at = text.find(name + "\t");
    if (at == std::string::npos) return {};
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(text.c_str() + at + name.size() + 1, "%d %d %d %d", &x, &y, &w, &h) != 4) return {};
    return {float(x), float(y), float(w), float(h)};
}

class ToolbarTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        // Three bars on the top row, in this order: "Editar", "Medir", "Ayudas".
        registerTools({testEntry("Mover", 5, kToolInModel), testEntry("Distancia", 7, kToolInModel),
                       testEntry("Rejilla", 8, kToolInModel), testEntry("Línea", 0, kToolInModel)});
        for (int b : {5, 7, 8}) setBarSide(uiPrefs().bars, b, kDockTop);
        renumberBarOrders(uiPrefs().bars);
        relayout();
        draw(0, 0);
    }
    // Lays the pretend 1280 × 760 window out with its bars, as the frame
    // loop does (the program's own layoutWindow sees no window here).
    static void relayout() {
        LayoutInput in = currentLayoutInput();
        in.width = 1280;
        in.height = 760;
        addToolbarsToLayout(in);
        layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
    }
    // One frame of the bars with the pointer at (x, y) and the left button
    // as given: pressed this frame, held, or released this frame.
    void draw(float x, float y, bool pressed = false, bool held = false, bool released = false,
              bool rightPressed = false) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = pressed;
        in.leftDown = pressed || held;
        in.leftReleased = released;
        in.rightPressed = rightPressed;
        dragBars();
    }
    std::vector<int> topBars() const { return barsOnSide(uiPrefs().bars, kDockTop); }
    std::string config() const { return readWhole(dir.file("Fendro.cfg")); }
    // Presses a bar's grip, moves to (x, y) in steps and releases there.
    void dragGripTo(const std::string& bar, float x, float y) {
        const gfx::Rect grip = drawnRect("barra " + bar);
        ASSERT_GT(grip.width, 0) << bar;
        const float gx = grip.x + grip.width / 2, gy = grip.y + grip.height / 2;
        draw(gx, gy, true);
        draw((gx + x) / 2, (gy + y) / 2, false, true);
        draw(x, y, false, true);
        draw(x, y, false, false, true);
    }
};

TEST_F(ToolbarTest, TheTopRowIsDrawnWithGripsAndButtons) {
    EXPECT_EQ(topBars(), (std::vector<int>{5, 7, 8}));
    const DockZone& top = windowLayout().dockZones[kDockTop];
    ASSERT_GT(top.height, 0);
    const gfx::Rect editar = drawnRect("barra Editar"), medir = drawnRect("barra Medir");
    const gfx::Rect mover = drawnRect("herramienta Mover"), distancia = drawnRect("herramienta Distancia");
    // Grip of 10, then the button of 34; 12 between bars.
    EXPECT_FLOAT_EQ(editar.x, top.x + 8);
    EXPECT_FLOAT_EQ(mover.x, editar.x + 10);
    EXPECT_FLOAT_EQ(mover.width, 34);
    EXPECT_FLOAT_EQ(medir.x, mover.x + 34 + 12);
    EXPECT_FLOAT_EQ(distancia.x, medir.x + 10);
    // "Curvas" keeps the left column, the only bar there with a tool.
    const gfx::Rect linea = drawnRect("herramienta Línea");
    EXPECT_FLOAT_EQ(linea.x, 10);
    EXPECT_FLOAT_EQ(windowLayout().leftZoneWidth, 20 + 3 * 34);
    EXPECT_FLOAT_EQ(viewRecords()[0].pane.x, windowLayout().leftZoneWidth);
    // A click on a button starts its tool.
    draw(linea.x + 17, linea.y + 17, true);
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
}

TEST_F(ToolbarTest, OnePlaceFurtherOnTopIsSavedAndSaid) {
    const gfx::Rect rejilla = drawnRect("herramienta Rejilla");
    // Past the last bar's button: at the end of the row.
    dragGripTo("Medir", rejilla.x + rejilla.width + 20, rejilla.y + 10);
    EXPECT_EQ(topBars(), (std::vector<int>{5, 8, 7}));
    EXPECT_EQ(statusText(), "Barra «Medir» arriba.");
    EXPECT_NE(config().find("barra="), std::string::npos);
    EXPECT_FALSE(toolbarDragged());

    // Dropped where it already is (the end of the row): nothing said, nothing saved.
    relayout();
    draw(0, 0);
    std::filesystem::remove(dir.file("Fendro.cfg"));
    setStatus("");
    const gfx::Rect distancia = drawnRect("herramienta Distancia");
    dragGripTo("Medir", distancia.x + distancia.width + 20, distancia.y + 10);
    EXPECT_EQ(topBars(), (std::vector<int>{5, 8, 7}));
    EXPECT_EQ(statusText(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.cfg")));
}

TEST_F(ToolbarTest, AShortPressOrACancelMovesNothing) {
    const gfx::Rect grip = drawnRect("barra Medir");
    const float gx = grip.x + grip.width / 2, gy = grip.y + grip.height / 2;
    // Released within 5 pixels of the press: no drag, nothing saved, and the
    // press is the title's alone.
    draw(gx, gy, true);
    EXPECT_TRUE(frameInput().clickTaken);
    draw(gx + 3, gy, false, true);
    EXPECT_FALSE(toolbarDragged());
    draw(gx + 3, gy, false, false, true);
    EXPECT_EQ(topBars(), (std::vector<int>{5, 7, 8}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.cfg")));

    // A right press while dragging cancels.
    draw(gx, gy, true);
    draw(400, 400, false, true);
    EXPECT_TRUE(toolbarDragged());
    draw(400, 400, false, true, false, true);
    EXPECT_FALSE(toolbarDragged());
    EXPECT_EQ(statusText(), "Arrastre de la barra cancelado.");
    draw(400, 400, false, false, true);
    EXPECT_EQ(topBars(), (std::vector<int>{5, 7, 8}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fendro.cfg")));
}

TEST_F(ToolbarTest, EscapeWhileABarIsDraggedLeavesTheCommandLine) {
    // The bar takes the Escape that cancels its drag: with the shell's hooks
    // connected, the dispatcher leaves what was typed on the command line
    // (the fixture empties the hooks again at the end).
    connectShellHooks();
    commandText() = "lin";
    const gfx::Rect grip = drawnRect("barra Medir");
    ASSERT_GT(grip.width, 0);
    draw(grip.x + grip.width / 2, grip.y + grip.height / 2, true);
    draw(400, 400, false, true);
    ASSERT_TRUE(toolbarDragged());
    runCommandKeys({QueuedKey{gfx::kKeyEscape, 0}}, frameInput());
    EXPECT_EQ(commandText(), "lin");
    // With no bar dragged, the same key clears the command line.
    draw(400, 400, false, true, false, true);
    ASSERT_FALSE(toolbarDragged());
    runCommandKeys({QueuedKey{gfx::kKeyEscape, 0}}, frameInput());
    EXPECT_EQ(commandText(), "");
}

TEST_F(ToolbarTest, DroppedInTheViewsItDocksOnTheNearestSide) {
    // Just inside the view area's left edge, far from the top: the left column.
    const gfx::Rect area = viewAreaRect(windowLayout());
    dragGripTo("Medir", area.x + 200, area.y + area.height / 2);
    EXPECT_EQ(uiPrefs().bars[7].side, kDockLeft);
    EXPECT_EQ(statusText(), "Barra «Medir» a la izquierda.");
    // The left column now holds it, below "Curvas".
    relayout();
    draw(0, 0);
    const gfx::Rect title = drawnRect("barra Medir");
    EXPECT_GT(title.y, drawnRect("herramienta Línea").y);
    EXPECT_LT(title.x, windowLayout().leftZoneWidth);
}

TEST_F(ToolbarTest, ARightClickOnAButtonWithVariantsOpensItsPalette) {
    registerTools({testEntry("Línea longitud-ángulo", 9, kToolInModel), testEntry("Círculo", 0, kToolInModel),
                   testEntry("Círculo 2 puntos", 9, kToolInSheets)});
    relayout();
    draw(0, 0);
    auto indexOf = [](const std::string& name) {
        const auto& reg = toolRegistry();
        for (size_t i = 0; i < reg.size(); ++i)
            if (reg[i].name == name) return int(i);
        return -1;
    };
    EXPECT_EQ(toolVariantsOf("Línea"), (std::vector<int>{indexOf("Línea"), indexOf("Línea longitud-ángulo")}));
    // Only the variants of the current space; a tool without a family has none.
    EXPECT_EQ(toolVariantsOf("Círculo"), (std::vector<int>{indexOf("Círculo")}));
    EXPECT_TRUE(toolVariantsOf("Mover").empty());
    EXPECT_TRUE(toolVariantsOf("Línea longitud-ángulo").empty());

    const gfx::Rect linea = drawnRect("herramienta Línea");
    draw(linea.x + 17, linea.y + 17, false, false, false, true);
    const PopupMenu& p = popupMenu();
    ASSERT_TRUE(p.open);
    EXPECT_TRUE(p.paletteMode);
    EXPECT_EQ(p.anchorSide, 2);  // a bar on the left: beside the button, to its right
    ASSERT_EQ(p.items.size(), 4u);
    EXPECT_EQ(p.items[1].label, "Línea longitud-ángulo");
    EXPECT_GE(p.items[1].icon, 0);
    EXPECT_TRUE(p.items[2].separator);
    EXPECT_EQ(p.items[3].label, "Opciones de la barra…");
    p.items[1].action();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea longitud-ángulo");
    // With a variant running, the palette ticks it.
    EXPECT_TRUE(variantPaletteItems(toolVariantsOf("Línea"), 0, linea)[1].ticked);
    // The bar's options open its menu below the button.
    const std::vector<MenuItem> items = p.items;
    items[3].action();
    EXPECT_FALSE(popupMenu().paletteMode);
    EXPECT_FLOAT_EQ(popupMenu().position.x, linea.x);
    EXPECT_FLOAT_EQ(popupMenu().position.y, linea.y + linea.height);
    ASSERT_FALSE(popupMenu().items.empty());
    EXPECT_EQ(popupMenu().items[0].label, "Ocultar la barra «Curvas»");

    // A button without variants opens the bar's menu at the pointer.
    closePopup();
    const gfx::Rect mover = drawnRect("herramienta Mover");
    draw(mover.x + 5, mover.y + 6, false, false, false, true);
    EXPECT_TRUE(popupMenu().open);
    EXPECT_FALSE(popupMenu().paletteMode);
    EXPECT_FLOAT_EQ(popupMenu().position.x, mover.x + 5);
    closePopup();
}

// A button stays lit only while the pointer is over it: once the pointer
// has left the window (its last position inside is all the window knows),
// nothing is hovered.
TEST_F(ToolbarTest, AButtonsHoverEndsWhenThePointerLeavesTheWindow) {
    const gfx::Rect linea = drawnRect("herramienta Línea");
    ASSERT_GT(linea.width, 0);
    gfx::detail::resetInput();
    gfx::detail::onCursor(linea.x + 5, linea.y + 5);
    captureFrameInput();
    EXPECT_TRUE(uiHover(linea));
    gfx::detail::onCursorEnter(false);
    captureFrameInput();
    EXPECT_FALSE(uiHover(linea));
    EXPECT_LT(frameInput().mouseX, -1000);
    // Back in the window, the pointer is where it is.
    gfx::detail::onCursorEnter(true);
    captureFrameInput();
    EXPECT_TRUE(uiHover(linea));
    gfx::detail::resetInput();
}

// A full set of bars on the left of a small window: the column does not fit
// even at eight columns, so it scrolls with the wheel, and every button can
// be reached.
class ToolbarScrollTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        std::vector<ToolEntry> entries;
        for (int i = 0; i < 130; ++i)
            entries.push_back(testEntry("Herramienta " + std::to_string(i), i % 9, kToolInModel));
        registerTools(entries);
        uiPrefs().bars = defaultBars(barNames());
        relayout(1024, 600);
    }
    void TearDown() override {
        gfx::detail::resetInput();
        BarsTest::TearDown();
    }
    static void relayout(int width, int height) {
        LayoutInput in = currentLayoutInput();
        in.width = width;
        in.height = height;
        addToolbarsToLayout(in);
        layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
    }
    // One frame of the bars with the pointer over the left zone and the
    // wheel moved by the notches given; the buttons drawn.
    static std::set<std::string> drawWithWheel(float notches) {
        const DockZone& zone = windowLayout().dockZones[kDockLeft];
        gfx::detail::newInputFrame();
        gfx::detail::onScroll(0, notches);
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = zone.x + zone.width / 2;
        in.mouseY = zone.y + zone.height / 2;
        dragBars();
        std::set<std::string> drawn;
        std::istringstream lines(toolbarLayoutText());
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("herramienta ", 0) == 0) drawn.insert(line.substr(12, line.find('\t') - 12));
        return drawn;
    }
};

TEST_F(ToolbarScrollTest, AColumnTallerThanItsZoneScrollsUntilEveryButtonIsReached) {
    const DockZone& zone = windowLayout().dockZones[kDockLeft];
    EXPECT_EQ(zone.columns, 8);
    std::set<std::string> seen = drawWithWheel(0);
    const size_t atFirst = seen.size();
    EXPECT_LT(atFirst, 130u);  // the case that left buttons out of reach
    // Every button drawn lies inside the zone.
    for (int notch = 0; notch < 40; ++notch) {
        for (const std::string& name : drawWithWheel(-1)) seen.insert(name);
        const gfx::Rect last = drawnRect("herramienta Herramienta 129");
        if (last.width > 0) {
            EXPECT_LE(last.y + last.height, zone.y + zone.height);
        }
    }
    EXPECT_EQ(seen.size(), 130u);
    // Scrolled back up, the first bar shows again; never past either end.
    for (int notch = 0; notch < 40; ++notch) drawWithWheel(1);
    EXPECT_EQ(drawWithWheel(0).size(), atFirst);
    const float content = columnContentHeight({{15, 34}, {15, 34}}, 3, 12, 1);
    EXPECT_FLOAT_EQ(content, 8 + 2 * (12 + 5 + 5 * 34 + 8));
    EXPECT_FLOAT_EQ(scrolledColumn(0, -1, content, 100, 1), 40);
    EXPECT_FLOAT_EQ(scrolledColumn(10, 1, content, 100, 1), 0);
    EXPECT_FLOAT_EQ(scrolledColumn(0, -100, content, 100, 1), content - 100);
    EXPECT_FLOAT_EQ(scrolledColumn(50, -1, 90, 100, 1), 0);  // a column that fits never scrolls
}

// A window that holds every bar draws all its buttons without scrolling.
TEST_F(ToolbarScrollTest, AColumnThatFitsDrawsEveryButton) {
    relayout(1280, 1200);
    EXPECT_EQ(drawWithWheel(0).size(), 130u);
    EXPECT_EQ(drawWithWheel(-3).size(), 130u);
}

}  // namespace
