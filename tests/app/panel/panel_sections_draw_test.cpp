// The right panel's sections for one kind of selection, drawn on the
// recording back end: a viewport window, a reference image, a leader, a
// dimension and a spiral show their own rows, the sheet section shows the
// paper, and a click on a window's switch or button reaches the window.

#include <gtest/gtest.h>

#include "app/commands/viewport_work.h"
#include "app/dialogs/popup_menu.h"
#include "gfx/input.h"
#include "app/panel/panel_image.h"
#include "app/panel/panel_viewport.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "bars_fixtures.h"
#include "model/images.h"
#include "sheets/viewport_window_data.h"
#include "tools/paper/viewport_window_edit.h"

namespace {

class PanelSectionsDraw : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        rightPanelState() = RightPanelState{};
        imagePanelState() = ImagePanelState{};
        closePopup();
    }
    void TearDown() override {
        closePopup();
        BarsTest::TearDown();
    }
    void draw(float x = 0, float y = 0, bool press = false) {
        frame(x, y, press);
        rec->clearCalls();
        drawRightPanel();
    }
    void select(Object o) {
        Document& doc = activeDocument();
        doc.selection = {doc.add(std::move(o))->id};
    }
    // Where a text was drawn (its first two arguments); false when it was not.
    bool textPlace(const std::string& text, float& x, float& y) const {
        for (const gfx::RecordedCall& c : rec->find("drawText"))
            if (c.text == text && c.args.size() >= 2) {
                x = float(c.args[0]);
                y = float(c.args[1]);
                return true;
            }
        return false;
    }
    // Turns the wheel over the panel until the text lies in sight, 30 px
    // above the panel's bottom at least; false when it never does.
    bool scrollToText(const std::string& text, float& x, float& y) {
        const PanelFrame f = currentPanelFrame();
        const float bottom = f.top + f.height;
        draw();
        for (int i = 0; i < 40; ++i) {
            if (!textPlace(text, x, y)) return false;
            if (y < bottom - 30) return true;
            gfx::detail::newInputFrame();
            gfx::detail::onScroll(0, -3);
            draw(f.x0 + 20, f.top + 200);
            gfx::detail::newInputFrame();
            draw();
        }
        return false;
    }
    void expectDrew(std::initializer_list<const char*> texts) const {
        for (const char* t : texts) EXPECT_TRUE(drew(t)) << t;
    }
    // The sheets space, as start-up keeps it, made the active one.
    static void enterSheets() {
        resetSpaces(sheetsDocument());
        exchangeSpaces();
        layout();
    }
};

TEST_F(PanelSectionsDraw, AnImageShowsItsRowsAndAMissingFile) {
    select(makeImageObject("img/no-existe.png", Plane{}, 100, 50, 1, 0));
    draw();
    expectDrew({"Imagen de referencia", "Ancho", "Alto", "Proporci\u00f3n", "Bloqueada (clic: libre)",
                "Posici\u00f3n X", "Giro (\u00b0)", "Transp. (%)", "Archivo", "No se encuentra el archivo"});
    EXPECT_FALSE(drew("Grosor"));
    EXPECT_FALSE(drew("Tama\u00f1o"));
}

TEST_F(PanelSectionsDraw, LeadersDimensionsAndSpiralsShowTheirRows) {
    Object leader;
    leader.annot = AnnotLeader;
    leader.points = {{0, 0, 0}, {10, 10, 0}};
    leader.text = "uno\ndos";
    select(leader);
    draw();
    expectDrew({"Directriz", "Flecha", "Cerrada", "Altura", "uno / dos"});

    Object dim;
    dim.annot = AnnotDimension;
    dim.points = {{0, 0, 0}, {100, 0, 0}, {0, 10, 0}};
    select(dim);
    draw();
    expectDrew({"Cota", "Altura", "Texto", "la medida  (<> la incluye)"});
    EXPECT_FALSE(drew("Flecha"));

    Object s;
    s.name = "H\u00e9lice";
    s.prim = PrimHelix;
    s.p0 = 20;
    s.p1 = 100;
    s.p2 = -4;
    s.tessellate();
    select(s);
    draw();
    expectDrew({"Vueltas", "Sentido", "Horario", "\u00c1ngulo inicial", "Eje", "Z"});
}

TEST_F(PanelSectionsDraw, TheSheetSectionShowsThePaper) {
    enterSheets();
    draw();
    expectDrew({"L\u00e1mina", "Formato", "A3", "Posici\u00f3n", "Horizontal", "Texto", "3.5 mm", "Plantilla",
                "Sin plantilla", "Propiedades"});
    EXPECT_FALSE(drew("Escala"));  // 1:1 without generated views
    activeDocument().page.scale = 0.02;
    draw();
    EXPECT_TRUE(drew("1:50"));
}

TEST_F(PanelSectionsDraw, AViewportWindowShowsItsRowsAndTakesClicks) {
    enterSheets();
    const int32_t id = addViewportWindow(newVpData(0), 100, 80, Vec3{20, 202, 0});
    activeDocument().selection = {id};
    draw();
    expectDrew({"Ventana de vista", "Vista", "Planta", "Escala", "1:50", "Ocultas", "Bloqueada", "Marco",
                "T\u00edtulo", "Norte", "E. gr\u00e1fica", "Bloques alternos", "Capas", "Todas (1)",
                "Centrar el modelo", "Trabajar dentro", "Doble clic dentro de la ventana: trabajar en el modelo"});
    EXPECT_FALSE(drew("Grosor"));

    // A click on the "Marco" switch turns the frame on (one undo step).
    float x = 0, y = 0;
    ASSERT_TRUE(textPlace("Marco", x, y));
    draw(x + 2, y + 4, true);
    EXPECT_TRUE(activeDocument().find(id)->extras->vp->showFrame);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    // A perspective shows its distance and angles instead of the scale.
    editViewportData(id, [](VpData& d) {
        d.kind = 8;
        d.distance = 900;
    });
    draw();
    expectDrew({"Perspectiva", "Distancia", "Giro"});
    EXPECT_FALSE(drew("1:50"));
    EXPECT_FALSE(drew("Norte"));

    // "Trabajar dentro" works in the model through the window (scrolled
    // into sight first: at 1280 × 760 it lies below the panel).
    ASSERT_TRUE(scrollToText("Trabajar dentro", x, y));
    draw(x + 2, y + 4, true);
    EXPECT_EQ(workingWindowId(), id);
}

// At 1280 × 760 a viewport window's rows run past the panel's bottom: the
// wheel over the panel brings "Trabajar dentro" into sight, and only then
// can it be clicked.
TEST_F(PanelSectionsDraw, ThePanelScrollsToAWindowsLastButton) {
    enterSheets();
    activeDocument().measures.push_back({"ancho", 40});
    const int32_t id = addViewportWindow(newVpData(0), 100, 80, Vec3{20, 202, 0});
    activeDocument().selection = {id};
    rightPanelState().tab = 1;  // the categories and the object list above the properties
    const PanelFrame f = currentPanelFrame();
    const float bottom = f.top + f.height;
    draw();
    float x = 0, y = 0;
    ASSERT_TRUE(textPlace("Trabajar dentro", x, y));
    ASSERT_GT(y, bottom) << "the button fits without scrolling";
    draw(x + 2, y + 4, true);  // out of sight: no click reaches it
    EXPECT_EQ(workingWindowId(), 0);

    // A few notches of the wheel over the panel.
    ASSERT_TRUE(scrollToText("Trabajar dentro", x, y));
    EXPECT_GT(rightPanelState().panelScroll, 0);
    draw(x + 2, y + 4, true);
    EXPECT_EQ(workingWindowId(), id);
    // The panel's own content is clipped to it.
    bool clipped = false;
    for (const gfx::RecordedCall& c : rec->find("setScissor"))
        if (c.args.size() == 4 && c.args[0] == f.x0 && c.args[1] == f.top) clipped = true;
    EXPECT_TRUE(clipped);
}

}  // namespace
