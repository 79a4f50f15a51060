#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "ui/widgets.h"

namespace {

class PopupMenuTest : public DialogTest {
protected:
    MenuItem entry(const std::string& label) {
        MenuItem item;
        item.label = label;
        item.action = [this, label] {
            ran.push_back(label);
            openDuringAction = popupMenu().open;
        };
        return item;
    }
    // A list at (100, 100): "Abrir", a separator, "Guardar" (disabled),
    // "Cerrar".
    std::vector<MenuItem> list() {
        MenuItem separator;
        separator.separator = true;
        MenuItem disabled = entry("Guardar");
        disabled.enabled = false;
        return {entry("Abrir"), separator, disabled, entry("Cerrar")};
    }
    // One frame with a press at (x, y).
    void pressAt(float x, float y) {
        frame(x, y, true);
        drawPopupMenu(kWindow);
    }
    std::vector<std::string> ran;
    bool openDuringAction = true;
};

// Row tops of the list at y = 100: margin 5, rows of 27, separators of 9.
constexpr float kAbrir = 105 + 13, kSeparator = 132 + 4, kGuardar = 141 + 13, kCerrar = 168 + 13;

TEST_F(PopupMenuTest, APressRunsTheEnabledEntryUnderItAfterClosing) {
    openPopup({100, 100}, list());
    pressAt(120, kCerrar);
    EXPECT_EQ(ran, std::vector<std::string>{"Cerrar"});
    EXPECT_FALSE(openDuringAction);
    EXPECT_FALSE(popupMenu().open);
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_EQ(frameInput().layer, 0);
}

TEST_F(PopupMenuTest, APressOnASeparatorADisabledEntryOrOutsideOnlyCloses) {
    for (gfx::Vec2 at : {gfx::Vec2{120, kSeparator}, gfx::Vec2{120, kGuardar}, gfx::Vec2{700, 500}}) {
        openPopup({100, 100}, list());
        pressAt(at.x, at.y);
        EXPECT_FALSE(popupMenu().open) << at.x << "," << at.y;
    }
    EXPECT_TRUE(ran.empty());
}

TEST_F(PopupMenuTest, AGreyedEntrySaysWhyInItsTooltip) {
    std::vector<MenuItem> items = list();
    items[2].tooltip = "Solo en el espacio 3D.";
    openPopup({100, 100}, items);
    frame(120, kGuardar);
    drawPopupMenu(kWindow);
    EXPECT_EQ(frameInput().tooltip, "Solo en el espacio 3D.");
    EXPECT_TRUE(popupMenu().open);
    // A row without one shows none.
    frame(120, kCerrar);
    drawPopupMenu(kWindow);
    EXPECT_EQ(frameInput().tooltip, "");
}

TEST_F(PopupMenuTest, APressTakenEarlierOrUnderTheDialogLeavesItOpen) {
    openPopup({100, 100}, list());
    frame(120, kAbrir, true).clickTaken = true;
    drawPopupMenu(kWindow);
    EXPECT_TRUE(popupMenu().open);

    frame(120, kAbrir, true).reactLayer = 2;  // the modal dialog reacts
    drawPopupMenu(kWindow);
    EXPECT_TRUE(popupMenu().open);
    EXPECT_TRUE(ran.empty());
}

TEST_F(PopupMenuTest, AnActionMayOpenTheNextPopup) {
    MenuItem more;
    more.label = "Más";
    more.action = [this] { openPopup({300, 300}, {entry("Dentro")}); };
    openPopup({100, 100}, {more});
    pressAt(120, kAbrir);
    EXPECT_TRUE(popupMenu().open);
    EXPECT_EQ(popupMenu().items[0].label, "Dentro");
    EXPECT_EQ(labelMenuView(), -1);
}

TEST_F(PopupMenuTest, AListNearTheRightOrBottomEdgeMovesInside) {
    PopupMenu p;
    p.items = {MenuItem{"Uno"}, MenuItem{"Dos"}};
    p.position = {790, 590};
    gfx::Rect r = popupRect(p, 800, 600);
    EXPECT_EQ(r.x + r.width, 796);
    EXPECT_EQ(r.y + r.height, 596);
    EXPECT_EQ(r.height, 10 + 2 * 27);
    p.position = {-50, -20};  // left of and above the window: left there
    r = popupRect(p, 800, 600);
    EXPECT_EQ(r.x, -50);
    EXPECT_EQ(r.y, -20);

    p.items.clear();
    r = popupRect(p, 800, 600);
    EXPECT_EQ(r.width, 54);
    EXPECT_EQ(r.height, 10);
}

TEST_F(PopupMenuTest, AListTallerThanTheWindowKeepsItsFirstEntriesAndScrolls) {
    // Thirty rows are 10 + 30 × 27 = 820 high in a window 600 high: the box
    // runs from the top edge (4) to the bottom edge (596) and scrolls by
    // 820 − 592 = 228 at most.
    std::vector<MenuItem> items;
    for (int i = 0; i < 30; ++i) items.push_back(entry("E" + std::to_string(i)));
    openPopup({100, 300}, items);
    gfx::Rect r = popupRect(popupMenu(), 800, 600);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.height, 592);
    EXPECT_EQ(popupMaxScroll(popupMenu(), 800, 600), 228);
    const float firstRow = 4 + 5 + 13;
    pressAt(120, firstRow);
    EXPECT_EQ(ran, std::vector<std::string>{"E0"});

    // One notch down moves three rows (81 px): the first row shown is E3.
    ran.clear();
    openPopup({100, 300}, items);
    frame(120, firstRow);
    drawPopupMenu(kWindow, -1);
    EXPECT_EQ(popupMenu().scroll, 81);
    pressAt(120, firstRow);
    EXPECT_EQ(ran, std::vector<std::string>{"E3"});

    // Far down the scroll stops at the end, where the last row is in sight;
    // back up it stops at 0. A row moved out of the box cannot be chosen.
    ran.clear();
    openPopup({100, 300}, items);
    frame(120, firstRow);
    drawPopupMenu(kWindow, -100);
    EXPECT_EQ(popupMenu().scroll, 228);
    frame(120, firstRow);
    drawPopupMenu(kWindow, 100);
    EXPECT_EQ(popupMenu().scroll, 0);
    drawPopupMenu(kWindow, -100);
    pressAt(120, 9 - 228 + 29 * 27 + 13);
    EXPECT_EQ(ran, std::vector<std::string>{"E29"});
    ran.clear();
    openPopup({100, 300}, items);
    frame(120, firstRow);
    drawPopupMenu(kWindow, -1);
    pressAt(120, 2);  // above the box, where E2 would be drawn
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(popupMenu().open);

    // A wide list is kept at the left edge, not pulled out of sight.
    PopupMenu wide;
    wide.items = {MenuItem{std::string(200, 'M')}};
    wide.position = {300, 100};
    EXPECT_EQ(popupRect(wide, 800, 600).x, 4);
}

TEST_F(PopupMenuTest, ShortcutsAndChipsWidenTheList) {
    PopupMenu p;
    MenuItem chip{"Rojo"};
    chip.hasChip = true;
    MenuItem keyed{"Copiar"};
    keyed.shortcut = "Ctrl+C";
    p.items = {chip, keyed};
    const float labels = std::max(uiTextWidth("Rojo", uiFont()) + 23, uiTextWidth("Copiar", uiFont()));
    EXPECT_FLOAT_EQ(popupRect(p, 800, 600).width, 54 + labels + 24 + uiTextWidth("Ctrl+C", uiFontSmall()));
}

TEST_F(PopupMenuTest, SwatchesFormRowsOfSix) {
    std::vector<MenuItem> swatches;
    for (int i = 0; i < 7; ++i) {
        MenuItem s = entry("color " + std::to_string(i));
        s.swatch = i;
        swatches.push_back(s);
    }
    PopupMenu p;
    p.items = swatches;
    p.position = {100, 100};
    gfx::Rect r = popupRect(p, 800, 600);
    EXPECT_EQ(r.width, 6 * 30 + 10);
    EXPECT_EQ(r.height, 10 + 2 * 30 + 2);

    // The seventh swatch starts the second row.
    openPopup({100, 100}, swatches);
    pressAt(105 + 15, 100 + 5 + 2 + 30 + 15);
    EXPECT_EQ(ran, std::vector<std::string>{"color 6"});
}

TEST_F(PopupMenuTest, PalettesHoldUpToEightIconsARowBesideTheirButton) {
    auto palette = [](int icons) {
        PopupMenu p;
        p.paletteMode = true;
        p.anchorRect = {100, 200, 30, 30};
        for (int i = 0; i < icons; ++i) {
            MenuItem m;
            m.icon = 10 + i;
            p.items.push_back(m);
        }
        return p;
    };
    PopupMenu nine = palette(9);
    nine.anchorSide = 2;  // right of the button
    EXPECT_EQ(popupRect(nine, 800, 600), (gfx::Rect{133, 200, 8 * 38 + 10, 2 * 38 + 10}));
    PopupMenu three = palette(3);
    three.anchorSide = 1;  // above it
    EXPECT_EQ(popupRect(three, 800, 600), (gfx::Rect{100, 200 - 48 - 3, 3 * 38 + 10, 48}));
    three.anchorSide = 3;  // left of it: pushed back from the left edge
    EXPECT_EQ(popupRect(three, 800, 600).x, 4);
    three.anchorSide = 0;
    three.anchorRect = {700, 580, 30, 30};  // below it: pulled up from the bottom
    EXPECT_EQ(popupRect(three, 800, 600), (gfx::Rect{800 - 4 - 124, 600 - 4 - 48, 124, 48}));
    EXPECT_EQ(popupRect(palette(0), 800, 600).width, 10 + 38);
}

TEST_F(PopupMenuTest, AHoveredIconCellShowsItsTooltipAndAPressChoosesIt) {
    std::vector<MenuItem> items;
    for (const char* name : {"Círculo", "Arco"}) {
        MenuItem m = entry(name);
        m.icon = 20;
        m.tooltip = name;
        items.push_back(m);
    }
    openPopup({0, 0}, items);
    PopupMenu& p = popupMenu();
    p.paletteMode = true;
    p.anchorRect = {100, 100, 30, 30};
    p.anchorSide = 0;  // cells from (105, 138), 38 square
    frame(105 + 38 + 10, 138 + 10);
    drawPopupMenu(kWindow);
    EXPECT_EQ(frameInput().tooltip, "Arco");
    EXPECT_TRUE(frameInput().tooltipBelow);
    pressAt(105 + 38 + 10, 138 + 10);
    EXPECT_EQ(ran, std::vector<std::string>{"Arco"});
}

}  // namespace
