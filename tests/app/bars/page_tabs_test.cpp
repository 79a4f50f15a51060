/*
 * Drives the bar of sheet tabs one frame at a time with a simulated mouse, then checks both the
 * text it drew and what the click did to the document. Every test starts with the sheets document
 * active and a single sheet in it. Click positions come from laying the tabs out again with the
 * same measured widths, so they must be recomputed once sheets are added.
 */
#include "app/bars/page_tabs.h"

#include "app/commands/page_commands.h"
#include "app/dialogs/popup_menu.h"
#include "bars_fixtures.h"
#include "ui/widgets.h"

namespace {

class PageTabs : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        // The popup outlives a single test, so one left open earlier would spoil the checks on it.
        closePopup();
        resetSpaces(sheetsDocument());
        // Makes the sheets document the active one; layout comes after it so that the window
        // rectangles match that space.
        exchangeSpaces();
        layout();
    }
    void TearDown() override {
        closePopup();
        BarsTest::TearDown();
    }
    // One frame of the bar with the mouse where given.
    void drawAt(float x, float y, bool press = false) {
        frame(x, y, press);
        // Drops what was recorded so far, so drew and drawnTexts see only this drawing of the bar.
        rec->clearCalls();
        drawPageTabs();
    }
    static PageTabsLayout tabsNow() {
        std::vector<float> widths;
        const Document& doc = activeDocument();
        for (int i = 0; i < pageCount(doc); ++i) widths.push_back(uiTextWidth(doc.pageName(i), uiFont()));
        return layoutPageTabs(windowLayout().pageTabsRect, widths, 1);
    }
    // Looks for the wording without its number, so a count of any size is found.
    static bool countShown(const std::vector<std::string>& texts) {
        for (const std::string& t : texts)
            if (t.find("láminas · el PDF las lleva todas") != std::string::npos) return true;
        return false;
    }
};

TEST_F(PageTabs, OneUnnamedSheetThenTheNewSheetButton) {
    const gfx::Rect bar = windowLayout().pageTabsRect;
    ASSERT_GE(bar.width, 4);
    EXPECT_EQ(bar.height, 30);
    drawAt(0, 0);
    EXPECT_TRUE(drew("Lámina 1"));
    EXPECT_FALSE(countShown(drawnTexts()));
    const PageTabsLayout tabs = tabsNow();
    ASSERT_EQ(tabs.tabs.size(), 1u);
    EXPECT_EQ(tabs.tabs[0].x, bar.x + 8);
    // 3 above, 24 of tab and 3 below fill the bar's height of 30.
    EXPECT_EQ(tabs.tabs[0].y, bar.y + 3);
    EXPECT_EQ(tabs.tabs[0].height, 24);
    // Hovering the tab explains it.
    drawAt(tabs.tabs[0].x + 5, tabs.tabs[0].y + 5);
    EXPECT_EQ(frameInput().tooltip, "Lámina 1  —  clic: abrir · doble clic: renombrar · clic derecho: más");

    // The button after the last tab adds a current sheet.
    const gfx::Rect button = tabs.newSheetButton;
    EXPECT_EQ(button.x, tabs.tabs[0].x + tabs.tabs[0].width + 4);
    drawAt(button.x + 5, button.y + 5, true);
    EXPECT_EQ(pageCount(activeDocument()), 2);
    // activePage counts from 0, so 1 is the second sheet, which the layout text below reports as
    // 2.
    EXPECT_EQ(activeDocument().activePage, 1);
    // Drawn again so the checks read a frame that began with two sheets.
    drawAt(0, 0);
    EXPECT_TRUE(drew("Lámina 2"));
    EXPECT_TRUE(drew("2 láminas · el PDF las lleva todas"));
    EXPECT_NE(pageTabsLayoutText().find("pestaña 2\t"), std::string::npos);
    EXPECT_NE(pageTabsLayoutText().find("lámina actual\t2\n"), std::string::npos);
}

TEST_F(PageTabs, ClickOpensDoubleClickRenamesRightClickShowsTheMenu) {
    activeDocument().addPage("Alzados");
    // Back to the first sheet, so that activePage turning 1 can only come from the click.
    activeDocument().setActivePage(0);
    const gfx::Rect second = tabsNow().tabs[1];
    drawAt(second.x + 5, second.y + 5, true);
    EXPECT_EQ(activeDocument().activePage, 1);
    EXPECT_TRUE(frameInput().clickTaken);
    frame(second.x + 5, second.y + 5, true);
    // Set by hand between frame and the drawing, because drawAt does both at once and leaves no
    // room for it.
    frameInput().doubleClick = true;
    drawPageTabs();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->prompt(), "Nombre de la lámina «Alzados» y pulsa Intro");
    // Renaming runs as the active tool; it is ended here so the right click starts without one.
    cancelTool();
    frame(second.x + 5, second.y + 5);
    frameInput().rightPressed = true;
    drawPageTabs();
    ASSERT_TRUE(popupMenu().open);
    EXPECT_EQ(popupMenu().items.front().label, "Renombrar…");
}

TEST_F(PageTabs, TabsThatDoNotFitAreLeftOutButCounted) {
    const gfx::Rect bar{0, 700, 600, 30};
    // 170 at most per tab: 8 + 3 × 174 = 530 fits, a fourth would end beyond 560.
    const std::vector<float> widths(6, 400);
    const PageTabsLayout tabs = layoutPageTabs(bar, widths, 1);
    ASSERT_EQ(tabs.tabs.size(), 3u);
    EXPECT_EQ(tabs.tabs[2].width, 170);
    // The button takes the place where the fourth tab would have begun, at 530.
    EXPECT_EQ(tabs.newSheetButton.x, 8 + 3 * 174);
    for (int i = 0; i < 20; ++i) activeDocument().addPage("Una lámina de nombre largo");
    drawAt(0, 0);
    // Twenty sheets added to the fixture's one make 21: the count covers the whole document, not
    // just the tabs that fit.
    EXPECT_TRUE(drew("21 láminas · el PDF las lleva todas"));
}

}  // namespace
