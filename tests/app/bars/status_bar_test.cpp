#include <array>

#include "bars_fixtures.h"
#include "ui/widgets.h"

namespace {

TEST(StatusBarTexts, SelectionAndScale) {
    struct Case {
        int selected;
        bool sheets;
        double scale;
        const char* text;
    };
    const Case cases[] = {
        {1, false, 1, "1 seleccionado   ·   "},
        {3, true, 0.02, "3 seleccionados   ·   Escala 1:50   ·   "},
        {0, true, 2, "Escala 2:1   ·   "},
        {0, true, 1, ""},
        {2, true, 1, "2 seleccionados   ·   "},
        {0, false, 0.02, ""},           // the model space shows no scale
        {0, true, 0, ""},               // a scale that is not positive shows none
        {0, true, 1 / 7.5, "Escala 1:7.5   ·   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusRightText(c.selected, c.sheets, c.scale), c.text) << c.selected << " " << c.scale;
}

TEST(StatusBarTexts, Coordinates) {
    EXPECT_EQ(statusCoordinateText(-0.001, 1), "0");
    EXPECT_EQ(statusCoordinateText(125, 10), "12.5");
    EXPECT_EQ(statusCoordinateText(1234.5678, 1), "1234.57");
    EXPECT_EQ(statusCoordinateText(50, 0), "50");  // a factor that is not positive counts as mm
}

// One unit of width per byte, so a multi-byte character is wider than one
// and a cut inside it would show.
float byteWidth(std::string_view s) { return float(s.size()); }

TEST(StatusBarTexts, LongNoticeIsShortenedAtWholeCharacters) {
    EXPECT_EQ(fitWithEllipsis("corto", 10, byteWidth), "corto");
    // "año ñandú" is 12 bytes; the ellipsis 3.
    const std::string text = "año ñandú";
    for (float w = 0; w < 12; w += 1) {  // 12 bytes would fit whole
        std::string out = fitWithEllipsis(text, w, byteWidth);
        ASSERT_GE(out.size(), 3u);
        ASSERT_EQ(out.substr(out.size() - 3), "…") << w;
        std::string kept = out.substr(0, out.size() - 3);
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
        // Never a lone lead or continuation byte at the cut.
        if (!kept.empty()) {
            unsigned char last = static_cast<unsigned char>(kept.back());
            EXPECT_TRUE(last < 0x80 || (kept.size() < text.size() &&
                                        (static_cast<unsigned char>(text[kept.size()]) & 0xC0) != 0x80))
                << w << " " << kept;
        }
        if (w >= 3 + 1) {
            EXPECT_LE(out.size(), size_t(w)) << w;
        }
    }
    // At width 5 only "a" + "…" fits (4 bytes); "añ" would be 6.
    EXPECT_EQ(fitWithEllipsis(text, 5, byteWidth), "a…");
    // Nothing fits: one character is kept.
    EXPECT_EQ(fitWithEllipsis("ñandú", 1, byteWidth), "ñ…");
}

using StatusBar = BarsTest;

TEST_F(StatusBar, ChoosingTheUnitInForceChangesNothing) {
    setWorkUnit(1);
    EXPECT_TRUE(activeSpace().undoStack.empty());
    EXPECT_FALSE(activeSpace().modified);
    EXPECT_EQ(statusText(), "");
    activeDocument().unit = 0;  // counts as mm
    setWorkUnit(1);
    EXPECT_TRUE(activeSpace().undoStack.empty());
    setWorkUnit(-5);  // refused
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(StatusBar, SwitchingUnitsRescalesDimensionDivisors) {
    Object dim;
    dim.annot = AnnotDimension;
    dim.points = {{0, 0, 0}, {100, 0, 0}, {50, 10, 0}};
    dim.p2 = 0;  // not positive: counts as 1
    const int32_t id = activeDocument().add(dim)->id;
    const int32_t curve = activeDocument().add(testCurve())->id;

    setWorkUnit(10);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_EQ(activeDocument().unit, 10);
    EXPECT_DOUBLE_EQ(activeDocument().find(id)->p2, 10);
    EXPECT_DOUBLE_EQ(activeDocument().find(curve)->p2, 0);
    EXPECT_EQ(statusText(), "Unidad de trabajo: cm. Las medidas se escriben y se leen en esta unidad.");

    setWorkUnit(1);
    EXPECT_DOUBLE_EQ(activeDocument().find(id)->p2, 1);
    EXPECT_EQ(statusText(), "Unidad de trabajo: mm. Las medidas se escriben y se leen en esta unidad.");
    setWorkUnit(1000);
    EXPECT_DOUBLE_EQ(activeDocument().find(id)->p2, 1000);
    EXPECT_EQ(activeSpace().undoStack.size(), 3u);
    undo();
    EXPECT_EQ(activeDocument().unit, 1);
}

TEST_F(StatusBar, DrawsCoordinatesSelectionAndScale) {
    resetSpaces(sheetsDocument());
    exchangeSpaces();  // the sheets are shown
    Document& sheets = activeDocument();
    sheets.page.scale = 0.02;
    for (int i = 0; i < 3; ++i) sheets.selection.push_back(sheets.add(testCurve())->id);
    layout();
    statusBarHooks().cursorPoint = [](Vec3& p) {
        p = {-0.001, 2.5, 1000};
        return true;
    };
    frame(0, 0);
    drawStatusBar();
    EXPECT_TRUE(drew("0"));
    EXPECT_TRUE(drew("2.5"));
    EXPECT_TRUE(drew("1000"));
    EXPECT_TRUE(drew("3 seleccionados   ·   Escala 1:50   ·   "));
    EXPECT_TRUE(drew("Unidad: mm"));

    // Without a cursor point every value is a dash.
    rec->clearCalls();
    statusBarHooks().cursorPoint = [](Vec3&) { return false; };
    drawStatusBar();
    int dashes = 0;
    for (const std::string& t : drawnTexts()) dashes += t == "—";
    EXPECT_EQ(dashes, 3);
}

// The snapping switches as the snapping code would keep them.
struct Switches {
    std::array<bool, kSnapToggleCount> flags{};
};

TEST_F(StatusBar, TogglesFlipTheirSwitchAndKindsShowOnlyWithObjectSnaps) {
    Switches s;
    statusBarHooks().snapSwitch = [&](int i) { return &s.flags[size_t(i)]; };
    frame(0, 0);
    drawStatusBar();
    EXPECT_TRUE(drew("Forzado"));
    EXPECT_TRUE(drew("Ref. fendros"));
    EXPECT_TRUE(drew("Guías"));
    EXPECT_FALSE(drew("Fin"));
    EXPECT_FALSE(drew("Cerca"));

    // Find the "Ref. fendros" pill by its text and click it.
    float textX = -1, textY = -1;
    for (const gfx::RecordedCall& c : rec->find("drawText"))
        if (c.text == "Ref. fendros") {
            textX = float(c.args[0]);
            textY = float(c.args[1]);
        }
    ASSERT_GE(textX, 0);
    rec->clearCalls();
    frame(textX + 2, textY + 2, true);
    drawStatusBar();
    EXPECT_TRUE(s.flags[2]);
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_FALSE(s.flags[0]);

    rec->clearCalls();
    frame(0, 0);
    drawStatusBar();
    std::vector<std::string> order;
    for (const std::string& t : drawnTexts())
        for (const char* label : kSnapToggleLabels)
            if (t == label) order.push_back(t);
    const std::vector<std::string> expected{"Forzado", "Orto", "Ref. fendros", "Fin", "Medio", "Centro",
                                            "Int",     "Cerca", "Perp",        "Tan", "Guías"};
    EXPECT_EQ(order, expected);
}

// At 1280 wide, with every snapping kind shown and a long selection and
// scale text: the switches end before the unit pill, and that text ends
// left of the pill and starts right of the last switch (cut short when it
// must be).
TEST_F(StatusBar, TheRightTextNeverReachesOverTheSwitches) {
    resetSpaces(sheetsDocument());
    exchangeSpaces();
    Document& sheets = activeDocument();
    sheets.page.scale = 1.0 / 12.5;
    for (int i = 0; i < 123; ++i) sheets.selection.push_back(sheets.add(testCurve())->id);
    layout();
    // The left column of toolbars the program shows at that width.
    windowLayout().leftZoneWidth = 20 + 3 * 34;
    Switches s;
    s.flags.fill(true);
    statusBarHooks().snapSwitch = [&](int i) { return &s.flags[size_t(i)]; };
    frame(0, 0);
    drawStatusBar();
    float switchesEnd = 0, rightStart = -1, unitText = 0;
    const gfx::Font& font = uiFontSmall();
    for (const gfx::RecordedCall& c : rec->find("drawText")) {
        if (c.text == "Gu\u00edas") switchesEnd = float(c.args[0]) + uiTextWidth(c.text, font);
        if (c.text == "Unidad: mm") unitText = float(c.args[0]);
        if (c.text.find("seleccionados") != std::string::npos || c.text.find("Escala") != std::string::npos ||
            c.text.rfind("12", 0) == 0)
            rightStart = float(c.args[0]);
    }
    ASSERT_GT(switchesEnd, 0);
    // The last switch's pill (9 px beyond its text) ends before the unit
    // pill begins (9 px before its text).
    EXPECT_LT(switchesEnd + 9, unitText - 9);
    // The whole text would not fit between the switches and the pill.
    const float pillW = uiTextWidth("Unidad: mm", font) + 18;
    const float end = 1280 - 14 - pillW - 12;
    EXPECT_GT(uiTextWidth(statusRightText(123, true, 1.0 / 12.5), font), end - switchesEnd);
    if (rightStart >= 0) {
        EXPECT_GT(rightStart, switchesEnd);
    }
}

TEST_F(StatusBar, UnitMenuOffersTheThreeUnits) {
    std::vector<BarMenuEntry> opened;
    statusBarHooks().openPopup = [&](std::vector<BarMenuEntry> entries, float, float) { opened = std::move(entries); };
    frame(0, 0);
    drawStatusBar();
    float x = -1, y = -1;
    for (const gfx::RecordedCall& c : rec->find("drawText"))
        if (c.text == "Unidad: mm") {
            x = float(c.args[0]);
            y = float(c.args[1]);
        }
    ASSERT_GE(x, 0);
    frame(x + 2, y + 2, true);
    drawStatusBar();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].label, "Milímetros (mm)");
    EXPECT_TRUE(opened[0].ticked);
    EXPECT_EQ(opened[2].label, "Metros (m)");
    EXPECT_FALSE(opened[2].ticked);
    opened[1].action();
    EXPECT_EQ(activeDocument().unit, 10);
}

TEST_F(StatusBar, UnconnectedPillsDoNotClick) {
    frame(0, 0);
    drawStatusBar();
    float x = -1, y = -1;
    for (const gfx::RecordedCall& c : rec->find("drawText"))
        if (c.text == "Forzado") {
            x = float(c.args[0]);
            y = float(c.args[1]);
        }
    ASSERT_GE(x, 0);
    frame(x + 2, y + 2, true);
    drawStatusBar();
    EXPECT_FALSE(frameInput().clickTaken);
}

}  // namespace
