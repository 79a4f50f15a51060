#include <string>
#include <vector>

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
    snappedCursor().point = {-0.001, 2.5, 1000};
    snappedCursor().valid = true;
    frame(0, 0);
    drawStatusBar();
    EXPECT_TRUE(drew("0"));
    EXPECT_TRUE(drew("2.5"));
    EXPECT_TRUE(drew("1000"));
    EXPECT_TRUE(drew("3 seleccionados   ·   Escala 1:50   ·   "));
    EXPECT_TRUE(drew("Unidad: mm"));

    // Without a cursor point every value is a dash.
    rec->clearCalls();
    snappedCursor().valid = false;
    drawStatusBar();
    int dashes = 0;
    for (const std::string& t : drawnTexts()) dashes += t == "—";
    EXPECT_EQ(dashes, 3);
}

// Where the label of a switch was drawn; (-1, -1) when it was not.
gfx::Vec2 drawnAt(const gfx::Recorder& rec, const std::string& label) {
    gfx::Vec2 at{-1, -1};
    for (const gfx::RecordedCall& c : rec.find("drawText"))
        if (c.text == label) at = {float(c.args[0]), float(c.args[1])};
    return at;
}

// Every snapping switch and the flag of snapSettings() it stands for.
struct SwitchCase {
    const char* label;
    bool SnapSettings::*flag;
};
const SwitchCase kSwitches[kSnapToggleCount] = {
    {"Forzado", &SnapSettings::gridSnap},        {"Orto", &SnapSettings::ortho},
    {"Ref. fendros", &SnapSettings::objectSnaps}, {"Fin", &SnapSettings::snapEnd},
    {"Medio", &SnapSettings::snapMid},           {"Centro", &SnapSettings::snapCentre},
    {"Int", &SnapSettings::snapIntersection},    {"Cerca", &SnapSettings::snapNear},
    {"Perp", &SnapSettings::snapPerpendicular},  {"Tan", &SnapSettings::snapTangent},
    {"Guías", &SnapSettings::tracking},
};

TEST_F(StatusBar, TogglesFlipTheirSwitchAndKindsShowOnlyWithObjectSnaps) {
    snapSettings().objectSnaps = false;
    frame(0, 0);
    drawStatusBar();
    EXPECT_TRUE(drew("Forzado"));
    EXPECT_TRUE(drew("Ref. fendros"));
    EXPECT_TRUE(drew("Guías"));
    EXPECT_FALSE(drew("Fin"));
    EXPECT_FALSE(drew("Cerca"));

    // Find the "Ref. fendros" pill by its text and click it.
    const gfx::Vec2 at = drawnAt(*rec, "Ref. fendros");
    ASSERT_GE(at.x, 0);
    rec->clearCalls();
    frame(at.x + 2, at.y + 2, true);
    drawStatusBar();
    EXPECT_TRUE(snapSettings().objectSnaps);
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_TRUE(snapSettings().gridSnap);  // the other switches keep their state
    EXPECT_FALSE(snapSettings().ortho);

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

// A click on each pill flips its own flag of snapSettings() and no other;
// a second click flips it back.
TEST_F(StatusBar, EachSwitchFlipsItsOwnSnapFlag) {
    for (const SwitchCase& c : kSwitches) {
        snapSettings().objectSnaps = true;  // the kinds are shown
        const SnapSettings before = snapSettings();
        rec->clearCalls();
        frame(0, 0);
        drawStatusBar();
        const gfx::Vec2 at = drawnAt(*rec, c.label);
        ASSERT_GE(at.x, 0) << c.label;
        frame(at.x + 2, at.y + 2, true);
        drawStatusBar();
        EXPECT_TRUE(frameInput().clickTaken) << c.label;
        for (const SwitchCase& other : kSwitches) {
            const bool expected = other.flag == c.flag ? !(before.*other.flag) : before.*other.flag;
            EXPECT_EQ(snapSettings().*other.flag, expected) << c.label << " / " << other.label;
        }
        snapSettings() = before;
    }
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
    for (const SwitchCase& c : kSwitches) snapSettings().*c.flag = true;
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
    frame(0, 0);
    drawStatusBar();
    const gfx::Vec2 at = drawnAt(*rec, "Unidad: mm");
    ASSERT_GE(at.x, 0);
    frame(at.x + 2, at.y + 2, true);
    drawStatusBar();
    const PopupMenu& popup = popupMenu();
    ASSERT_TRUE(popup.open);
    EXPECT_LT(popup.position.y, at.y);  // the list opens above the bar
    ASSERT_EQ(popup.items.size(), 3u);
    EXPECT_EQ(popup.items[0].label, "Milímetros (mm)");
    EXPECT_TRUE(popup.items[0].ticked);
    EXPECT_EQ(popup.items[1].label, "Centímetros (cm)");
    EXPECT_FALSE(popup.items[1].ticked);
    EXPECT_EQ(popup.items[2].label, "Metros (m)");
    EXPECT_FALSE(popup.items[2].ticked);
    const auto choose = popup.items[1].action;
    closePopup();
    choose();
    EXPECT_EQ(activeDocument().unit, 10);

    // Opened again, the unit in force is the ticked one.
    rec->clearCalls();
    layout();
    frame(0, 0);
    drawStatusBar();
    const gfx::Vec2 again = drawnAt(*rec, "Unidad: cm");
    ASSERT_GE(again.x, 0);
    frame(again.x + 2, again.y + 2, true);
    drawStatusBar();
    ASSERT_EQ(popupMenu().items.size(), 3u);
    EXPECT_FALSE(popupMenu().items[0].ticked);
    EXPECT_TRUE(popupMenu().items[1].ticked);
}

// A click on the bar beside the pills (on the coordinates) flips no switch,
// opens nothing and leaves the click to others.
TEST_F(StatusBar, AClickBesideThePillsDoesNothing) {
    frame(0, 0);
    drawStatusBar();
    const gfx::Vec2 at = drawnAt(*rec, "X");
    ASSERT_GE(at.x, 0);
    const SnapSettings before = snapSettings();
    frame(at.x + 2, at.y + 2, true);
    drawStatusBar();
    EXPECT_FALSE(frameInput().clickTaken);
    EXPECT_FALSE(popupMenu().open);
    for (const SwitchCase& c : kSwitches) EXPECT_EQ(snapSettings().*c.flag, before.*c.flag) << c.label;
}

updapp::UpdateResult offerOf(const std::string& version, const std::string& summary, const std::string& url) {
    updapp::UpdateResult r;
    r.info.code = 2;
    r.info.version = version;
    r.info.resumen = summary;
    r.info.url = url;
    return r;
}

// A newer version found by a check shows the strip above the bar; its
// "Ver novedades" opens the offer's page, its "Cerrar" dismisses that
// version (saved in the preferences) and the strip says nothing more.
TEST_F(StatusBar, TheNoticeStripShowsTheOfferUntilItIsDismissed) {
    frame(0, 0);
    drawStatusBar();
    EXPECT_FALSE(drew("Ver novedades"));  // nothing offered

    showUpdateResult(offerOf("0.9", "Cotas", "https://fendro.es/notas/0.9"));
    layout();
    ASSERT_GT(windowLayout().updateStripHeight, 0);
    rec->clearCalls();
    frame(0, 0);
    drawStatusBar();
    EXPECT_TRUE(drew("Fendro 0.9 disponible — Cotas"));
    const gfx::Vec2 news = drawnAt(*rec, "Ver novedades");
    const gfx::Vec2 close = drawnAt(*rec, "Cerrar");
    ASSERT_GE(news.x, 0);
    ASSERT_GE(close.x, 0);

    std::vector<std::string> opened;
    setNewsPageOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    frame(news.x + 2, news.y + 2, true);
    drawStatusBar();
    EXPECT_EQ(opened, std::vector<std::string>{"https://fendro.es/notas/0.9"});
    EXPECT_TRUE(updateNoticeShown());

    frame(close.x + 2, close.y + 2, true);
    drawStatusBar();
    EXPECT_EQ(updateSettings().dismissedVersion, "0.9");
    EXPECT_NE(readWhole(dir.file("Fendro.cfg")).find("actualizacion_descartada=0.9\n"), std::string::npos);
    EXPECT_FALSE(updateNoticeShown());
    // Even in a strip the layout still gives, the dismissed offer is gone.
    rec->clearCalls();
    frame(0, 0);
    drawStatusBar();
    EXPECT_FALSE(drew("Fendro 0.9 disponible — Cotas"));
    EXPECT_FALSE(drew("Ver novedades"));
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
