#include "app/commands/viewport_work.h"

#include "app/commands/space_switch.h"
#include "bars_fixtures.h"
#include "sheets/viewport_window_data.h"

namespace {

constexpr const char* kLockedText = "La ventana está bloqueada: su encuadre no cambia (desbloquéala en sus propiedades).";

// A sheet at 1:1 with a window of 100 × 80 at (10, 10) showing the plan at
// 1:50, seen in the sheet view at 2 pixels per sheet unit.
class ViewportWork : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        Document sheets = sheetsDocument();
        VpData vp;
        vp.name = "Planta";
        vp.target = {500, 300, 0};
        Vec3 corner{10, 10, 0};
        window = addViewportWindow(sheets, vp, 100, 80, &corner);
        resetSpaces(sheets);
        switchSpace(true);
        workLayout();
        View& sheet = viewRecords()[kSheetView];
        sheet.target = {60, 50, 0};
        sheet.scale = 2;
    }
    void TearDown() override {
        workingWindowId() = 0;
        BarsTest::TearDown();
    }
    // The layout of a frame, with the work through a window as the frame
    // loop lays it out.
    static void workLayout() {
        LayoutInput in;
        in.width = 1280;
        in.height = 760;
        in.sheetsSpace = activeDocument().holdsSheets;
        in.smallFontSize = float(uiFontSmall().baseSize);
        in.workingInViewport = workingWindowId() != 0;
        in.setupViewportWorkView = setupViewportWorkView;
        layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
    }
    // Where the sheet view shows a sheet point.
    static gfx::Vec2 onScreen(Vec3 p) {
        const View& s = viewRecords()[kSheetView];
        return {float((p.x - s.target.x) * s.scale + s.pane.x + s.pane.width / 2),
                float(s.pane.y + s.pane.height / 2 - (p.y - s.target.y) * s.scale)};
    }
    static const Document& sheetsDoc() { return sheetsActive() ? activeSpace().document : storedSpace().document; }
    const Object& windowObject() const { return *sheetsDoc().find(window); }
    void editWindow(const std::function<void(VpData&)>& edit) {
        Document& doc = sheetsActive() ? activeSpace().document : storedSpace().document;
        Object copy = *doc.find(window);
        edit(copy.extras.edit().vp.edit());
        doc.replace(window, copy);
    }

    int32_t window = 0;
};

TEST_F(ViewportWork, EnteringShowsTheModelExactlyOverTheFrame) {
    const gfx::Vec2 topLeft = onScreen({10, 90, 0}), bottomRight = onScreen({110, 10, 0});
    activeDocument().selection = {window};
    enterViewport(window);
    EXPECT_EQ(statusText(), "Trabajando en el modelo desde la ventana «Planta». Doble clic fuera de ella (o Esc) para "
                            "volver a la lámina.");
    EXPECT_FALSE(sheetsActive());
    EXPECT_TRUE(workingInViewport());
    EXPECT_EQ(viewSelection().activeView, kViewportWorkView);
    EXPECT_TRUE(storedSpace().document.selection.empty());
    // Coming back will not fit the sheet anew: it returns to its place.
    EXPECT_FALSE(fitOnEntry(true));
    workLayout();
    const auto& views = viewRecords();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(views[size_t(i)].pane.width, 0) << i;
    EXPECT_EQ(views[kSheetView].pane.y, windowLayout().modeBar.y + windowLayout().modeBar.height);
    EXPECT_EQ(windowLayout().pageTabsRect.width, 0);
    // The frame did not move on the screen although the sheet's pane did.
    const View& w = views[kViewportWorkView];
    EXPECT_NEAR(w.pane.x, topLeft.x, 0.01);
    EXPECT_NEAR(w.pane.y, topLeft.y, 0.01);
    EXPECT_NEAR(w.pane.x + w.pane.width, bottomRight.x, 0.01);
    EXPECT_NEAR(w.pane.y + w.pane.height, bottomRight.y, 0.01);
    // Plan at 1:50 on a 1:1 sheet shown at 2 pixels a unit: 0.04 pixels a
    // model millimetre, looking at the window's target.
    EXPECT_EQ(w.kind, ViewBasis);
    EXPECT_FALSE(w.axonometric);
    EXPECT_NEAR(w.scale, 0.04, 1e-12);
    EXPECT_EQ(w.target.x, 500);
    EXPECT_EQ(w.displayMode, DisplayWire);
}

TEST_F(ViewportWork, PanningMovesTheTargetNotTheScaleWithoutAnUndoStep) {
    enterViewport(window);
    workLayout();
    // A still frame changes nothing.
    storeViewportFraming();
    EXPECT_FALSE(storedSpace().modified);
    viewRecords()[kViewportWorkView].target = {650, 320, 0};
    storeViewportFraming();
    EXPECT_EQ(windowObject().extras->vp->target.x, 650);
    EXPECT_EQ(windowObject().extras->vp->target.y, 320);
    EXPECT_EQ(windowObject().extras->vp->scale, 0.02);
    EXPECT_TRUE(storedSpace().modified);
    EXPECT_TRUE(storedSpace().undoStack.empty());
    EXPECT_TRUE(activeSpace().undoStack.empty());
    // The next frame sets the work view up from the window again.
    workLayout();
    EXPECT_EQ(viewRecords()[kViewportWorkView].target.x, 650);

    // The "2D" way back: the sheets, no work, the message.
    leaveViewport();
    EXPECT_TRUE(sheetsActive());
    EXPECT_FALSE(workingInViewport());
    EXPECT_EQ(statusText(), "De vuelta en la lámina.");
    EXPECT_EQ(windowObject().extras->vp->target.x, 650);
}

TEST_F(ViewportWork, ALockedWindowKeepsItsFraming) {
    editWindow([](VpData& vp) { vp.locked = true; });
    enterViewport(window);
    workLayout();
    EXPECT_TRUE(workViewportLocked());
    viewRecords()[kViewportWorkView].target = {0, 0, 0};
    storeViewportFraming();
    EXPECT_EQ(statusText(), kLockedText);
    EXPECT_EQ(windowObject().extras->vp->target.x, 500);
    EXPECT_FALSE(storedSpace().modified);
    workLayout();
    EXPECT_EQ(viewRecords()[kViewportWorkView].target.x, 500);
    // The bar says so, with the scale.
    rec->clearCalls();
    drawViewportBar(windowLayout().modeBar);
    EXPECT_TRUE(drew("Modelo a través de la ventana «Planta»  ·  1:50  ·  bloqueada"));
    EXPECT_TRUE(drew("Volver a la lámina"));
}

TEST_F(ViewportWork, AnAxonometricWindowTakesBackYawAndAClampedPitch) {
    editWindow([](VpData& vp) {
        vp.kind = 7;
        vp.name.clear();
    });
    enterViewport(window);
    EXPECT_NE(statusText().find("«Axonometría»"), std::string::npos) << statusText();
    workLayout();
    View& w = viewRecords()[kViewportWorkView];
    EXPECT_TRUE(w.axonometric);
    w.yaw = 0.3;
    w.pitch = 1.7;
    storeViewportFraming();
    EXPECT_EQ(windowObject().extras->vp->yaw, 0.3);
    EXPECT_EQ(windowObject().extras->vp->pitch, 1.55);
}

TEST_F(ViewportWork, APerspectiveWindowShowsNoScaleAndKeepsItsDistance) {
    editWindow([](VpData& vp) {
        vp.kind = 8;
        vp.distance = 2000;
    });
    enterViewport(window);
    workLayout();
    View& w = viewRecords()[kViewportWorkView];
    EXPECT_EQ(w.kind, ViewPerspective);
    w.distance = 2500;
    storeViewportFraming();
    EXPECT_EQ(windowObject().extras->vp->distance, 2500);
    rec->clearCalls();
    drawViewportBar(windowLayout().modeBar);
    EXPECT_TRUE(drew("Modelo a través de la ventana «Planta»"));
}

TEST_F(ViewportWork, RefusalsAndAWindowThatGoes) {
    // Not a window, and a perspective without a distance.
    enterViewport(window + 100);
    EXPECT_TRUE(sheetsActive());
    editWindow([](VpData& vp) {
        vp.kind = 8;
        vp.distance = 0;
    });
    enterViewport(window);
    EXPECT_EQ(statusText(), "Esta ventana no tiene una vista válida.");
    EXPECT_TRUE(sheetsActive());
    editWindow([](VpData& vp) { vp.kind = 0; });

    enterViewport(window);
    ASSERT_TRUE(workingInViewport());
    storedSpace().document.erase(window);
    workLayout();
    EXPECT_TRUE(sheetsActive());
    EXPECT_FALSE(workingInViewport());
}

}  // namespace
