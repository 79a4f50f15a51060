/*
 * Drives the modal dialog one frame at a time against the recording back end and checks what it
 * answers, lays out and draws. Each test opens dialogs, feeds keys, a mouse press or the wheel to
 * a frame, then reads the answers that the callbacks left in the fixture. The dialog, its queue
 * and the frame input are state shared by the whole program, so the base fixture resets them
 * around each test. A frame has to be started after a dialog opens and before it is drawn, or the
 * dialog ignores its input.
 */
#include <optional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "gfx/input.h"
#include "help/help_window.h"
#include "ui/widgets.h"

namespace {

using Keys = std::vector<QueuedKey>;

// Callbacks opened through open() append the title and the button index to `answers`, so one
// vector shows which dialogs answered, with what and in which order.
class ModalDialog : public DialogTest {
protected:
    // Opens a dialog whose answer is written to `answer` (and its rows to
    // `rows`).
    void open(const std::string& title, const std::vector<std::string>& buttons, const std::string& text = "Texto",
              const std::vector<Modal::Row>& choices = {}) {
        openModal(title, text, buttons,
                  [this, title](int a, const std::vector<Modal::Row>& r) {
                      answers.push_back(title + " " + std::to_string(a));
                      rows = r;
                      // Read inside the callback, because by the time a test can look, a waiting
                      // dialog may already have taken the place of the answered one.
                      openInsideCallback = modalOpen();
                  },
                  choices);
    }
    // One frame of the dialog with the mouse at (x, y).
    void draw(const Keys& keys = {}, float x = 0, float y = 0, bool press = false, float wheel = 0) {
        // The frame comes first: it takes its input layer from the dialogs open at this moment,
        // and drawModal reacts according to it.
        frame(x, y, press);
        drawModal(keys, wheel, kWindow);
    }
    // The centre of button b of the shown dialog.
    gfx::Vec2 buttonCentre(std::size_t b) const {
        const Modal& m = modal();
        ModalLayout l = layoutModal(m, kWindow.width, kWindow.height);
        float right = l.x + l.width - float(uiPx(24));
        // Buttons are placed from the right edge leftwards, the last one outermost, 8 apart. With
        // two buttons of the minimum width 92, the last has its centre 46 left of the edge and the
        // first 92 + 8 + 46 = 146 left of it. An index beyond the buttons gives (0, 0).
        for (std::size_t i = m.buttons.size(); i-- > 0;) {
            float w = std::max(30 + uiTextWidth(m.buttons[i], uiFont()), 92.0f);
            if (i == b) return {right - w / 2, l.y + l.height - 52 + 16};
            right -= w + 8;
        }
        return {};
    }

    std::vector<std::string> answers;
    std::vector<Modal::Row> rows;
    // Starts true, so that false can only come from a callback that ran and found no dialog open.
    bool openInsideCallback = true;
};

// The second value of a queued key holds its modifiers, 0 for none.
const QueuedKey kEnter{257, 0}, kPadEnter{335, 0}, kEscape{256, 0}, kTab{258, 0}, kRight{262, 0};

TEST_F(ModalDialog, EnterTakesTheLastButtonAndEscapeTheFirst) {
    struct Case {
        Keys keys;
        const char* answer;  // nullptr: the dialog stays open
    };
    // Escape beats Enter in whichever order the two were queued, so a frame holding both cancels.
    const Case cases[] = {
        {{kEnter}, "Exportar 1"},
        {{kPadEnter}, "Exportar 1"},
        {{QueuedKey{257, 2}}, "Exportar 1"},  // modifiers do not matter
        {{kEscape}, "Exportar 0"},
        {{kEnter, kEscape}, "Exportar 0"},
        {{kEscape, kEnter}, "Exportar 0"},
        {{kTab, kRight}, nullptr},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        // The cases without an answer leave their dialog open; without the reset the next one
        // would wait behind it instead of being shown.
        resetModal();
        answers.clear();
        open("Exportar", {"Cancelar", "Exportar"});
        draw(c.keys);
        if (c.answer) {
            EXPECT_EQ(answers, std::vector<std::string>{c.answer});
            EXPECT_FALSE(modalOpen());
            EXPECT_FALSE(openInsideCallback);  // the callback runs with the dialog closed
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(modalOpen());
        }
    }
}

TEST_F(ModalDialog, ADialogWithoutButtonsClosesOnlyWithEscape) {
    open("Aviso", {});
    draw({kEnter});
    EXPECT_TRUE(modalOpen());
    draw({kEscape});
    EXPECT_EQ(answers, std::vector<std::string>{"Aviso 0"});
}

TEST_F(ModalDialog, ClicksChooseButtonsAndPillsButKeysWin) {
    open("Exportar", {"Cancelar", "Exportar"}, "Texto", {{"Formato", {"PDF", "SVG", "DXF"}, 0}});
    draw({}, 5, 5, true);  // outside the dialog: nothing
    EXPECT_TRUE(modalOpen());

    // The pill "DXF" of the only row: label column, then pills of [20] + text.
    ModalLayout l = layoutModal(modal(), kWindow.width, kWindow.height);
    // Each pill is its text plus 20 wide with a gap of 6, so adding the first two gives the left
    // edge of "DXF", and 5 more lands inside it. In the row's top below, 21 is the single line of
    // "Texto".
    float pillX = l.x + 24 + l.labelColumn + 20;
    for (const char* c : {"PDF", "SVG"}) pillX += 20 + uiTextWidth(c, uiFontSmall()) + 6;
    const float rowTop = l.y + 22 + 30 + 21 + 10;
    draw({}, pillX + 5, rowTop + 14, true);
    EXPECT_EQ(modal().rows[0].selected, 2);

    gfx::Vec2 cancel = buttonCentre(0);
    // The press on "Cancelar" alone would answer 0; Enter in the same frame makes it 1.
    draw({kEnter}, cancel.x, cancel.y, true);
    EXPECT_EQ(answers, std::vector<std::string>{"Exportar 1"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].selected, 2);

    open("Borrar", {"Cancelar", "Borrar"});
    gfx::Vec2 primary = buttonCentre(1);
    draw({}, primary.x, primary.y, true);
    EXPECT_EQ(answers.back(), "Borrar 1");
}

TEST_F(ModalDialog, NothingAnswersInTheFrameThatOpenedTheDialog) {
    // The Enter that asked for the dialog (handled earlier in the frame, on
    // the base layer) must not answer it as well.
    frame();
    open("Cambios sin guardar", {"Cancelar", "No guardar", "Guardar"});
    // Calls drawModal directly, since draw() would start a new frame. The frame above took its
    // layer while nothing was open, so it is still 0 and the Enter is ignored.
    drawModal({kEnter}, 0, kWindow);
    EXPECT_TRUE(modalOpen());
    draw({kEnter});
    EXPECT_EQ(answers, std::vector<std::string>{"Cambios sin guardar 2"});
}

TEST_F(ModalDialog, ASecondDialogWaitsForTheFirstInsteadOfDroppingIt) {
    open("Primero", {"Cancelar", "Aceptar"});
    open("Segundo", {"Cerrar"});
    EXPECT_EQ(modal().title, "Primero");
    // Counts only the waiting dialogs, not the one shown.
    EXPECT_EQ(queuedModalCount(), 1u);

    // One Enter answers one dialog: "Segundo" comes up in the same frame but is still open
    // afterwards.
    draw({kEnter});
    EXPECT_EQ(answers, std::vector<std::string>{"Primero 1"});
    EXPECT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Segundo");
    draw({kEscape});
    EXPECT_EQ(answers, (std::vector<std::string>{"Primero 1", "Segundo 0"}));
    EXPECT_FALSE(modalOpen());
    EXPECT_EQ(queuedModalCount(), 0u);
}

TEST_F(ModalDialog, AReplacedDialogIsNeverAnsweredAndTheQueueStays) {
    open("Comprobando", {"Cerrar"});
    open("Después", {"Cerrar"});
    // Takes the place of the shown dialog only: the callback of "Comprobando" is dropped, while
    // "Después" keeps its turn.
    replaceModal("Resultado", "Hecho", {"Cerrar", "Ver"},
                 [this](int a, const std::vector<Modal::Row>&) { answers.push_back("Resultado " + std::to_string(a)); });
    EXPECT_EQ(modal().title, "Resultado");
    EXPECT_EQ(modal().text, "Hecho");
    EXPECT_EQ(queuedModalCount(), 1u);
    draw({kEnter});
    EXPECT_EQ(modal().title, "Después");
    draw({kEnter});
    EXPECT_EQ(answers, (std::vector<std::string>{"Resultado 1", "Después 0"}));
    // With nothing shown it opens like openModal.
    replaceModal("Solo", "", {"Cerrar"}, {});
    EXPECT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Solo");
}

TEST_F(ModalDialog, AFollowUpOpenedByTheAnswerComesBeforeTheWaitingOnes) {
    openModal("Salir", "", {"Cancelar", "Salir"}, [this](int, const std::vector<Modal::Row>&) {
        answers.push_back("Salir");
        // The answered dialog is already closed here, so this one is shown at once; "Aviso" moves
        // up only after it has been answered.
        open("Guardar", {"No", "Sí"});
    });
    open("Aviso", {"Cerrar"});
    draw({kEnter});
    EXPECT_EQ(modal().title, "Guardar");
    draw({kEnter});
    EXPECT_EQ(modal().title, "Aviso");
    draw({kEnter});
    EXPECT_EQ(answers, (std::vector<std::string>{"Salir", "Guardar 1", "Aviso 0"}));
}

TEST_F(ModalDialog, OpeningClosesThePopupAndTakesTheInputLayer) {
    EXPECT_EQ(dialogInputLayer(), 0);
    // The layers rank 0 for the base, 1 for a popup and 2 for a dialog.
    openPopup({10, 10}, {MenuItem{"Uno"}});
    EXPECT_EQ(dialogInputLayer(), 1);
    open("Aviso", {"Cerrar"});
    EXPECT_FALSE(popupMenu().open);
    EXPECT_EQ(dialogInputLayer(), 2);
    draw({kEscape});
    EXPECT_EQ(dialogInputLayer(), 0);
}

TEST_F(ModalDialog, TheHelpWindowTakesTheInputLayerWhileOpen) {
    openGlossary();
    EXPECT_EQ(dialogInputLayer(), 2);
    closeGlossary();
    EXPECT_EQ(dialogInputLayer(), 0);
}

TEST_F(ModalDialog, LayoutFollowsTheBodyAndTheWindow) {
    Modal m;
    m.text = "uno\ndos\n";
    ModalLayout l = layoutModal(m, 800, 600);
    // The final newline counts as a third, empty line. That makes the height 124 + 63 = 187, and
    // the top 413 / 2 = 206.5, rounded down to 206.
    EXPECT_EQ(l.lines, (std::vector<std::string>{"uno", "dos", ""}));
    EXPECT_EQ(l.visibleLines, 3);
    EXPECT_EQ(l.width, 400);
    // Fixed part 30 + 24 + 10 + 60 and three lines of 21.
    EXPECT_EQ(l.height, 124 + 3 * 21);
    EXPECT_EQ(l.x, 200);
    EXPECT_EQ(l.y, std::floor((600 - l.height) / 2));

    // An empty text has no lines at all, not one empty line.
    m.text = "";
    EXPECT_TRUE(layoutModal(m, 800, 600).lines.empty());

    m.text = std::string(400, 'W');  // far wider than the window; not wrapped
    EXPECT_EQ(layoutModal(m, 800, 600).width, 760);

    // 100 lines in a window 300 high: (300 − 30 − 124) / 21 = 6 lines show.
    m.text.clear();
    for (int i = 0; i < 100; ++i) m.text += "línea\n";
    EXPECT_EQ(layoutModal(m, 800, 300).visibleLines, 6);
    // Here the space left for text is negative, 100 − 30 − 124, and the minimum of three lines
    // applies.
    EXPECT_EQ(layoutModal(m, 800, 100).visibleLines, 3);
}

TEST_F(ModalDialog, TheWheelScrollsALongBodyThreeLinesANotch) {
    std::string body;
    for (int i = 0; i < 60; ++i) body += "línea " + std::to_string(i) + "\n";  // 61 lines
    open("Largo", {"Cerrar"}, body);
    const int visible = layoutModal(modal(), kWindow.width, kWindow.height).visibleLines;
    ASSERT_LT(visible, 61);

    draw({}, 0, 0, false, -1);
    EXPECT_EQ(modalScroll(), 3);
    draw({}, 0, 0, false, 2);
    EXPECT_EQ(modalScroll(), 0);  // stops at the first line
    draw({}, 0, 0, false, -100);
    EXPECT_EQ(modalScroll(), 61 - visible);  // and at the last
    // The end of the body shows, its start does not.
    rec->clearCalls();
    draw();
    bool endShown = false, startShown = false;
    // Whole texts are compared, so "línea 10" does not pass for "línea 0".
    for (const auto& c : rec->find("drawText")) {
        endShown |= c.text == "línea 59";
        startShown |= c.text == "línea 0";
    }
    EXPECT_TRUE(endShown);
    EXPECT_FALSE(startShown);

    // Reopening with the same text keeps the position; another text starts
    // at the top.
    draw({kEscape});
    open("Largo", {"Cerrar"}, body);
    draw();
    EXPECT_EQ(modalScroll(), 61 - visible);
    draw({kEscape});
    open("Otro", {"Cerrar"}, body + "más");
    draw();
    EXPECT_EQ(modalScroll(), 0);
}

TEST_F(ModalDialog, DrawsTheVeilTheBoxTheTitleAndThePrimaryButton) {
    open("Exportar", {"Cancelar", "Exportar"}, "Elige el formato");
    rec->clearCalls();
    draw();
    auto rects = rec->find("fillRect");
    ASSERT_FALSE(rects.empty());
    // The veil comes first, so that the box lies over it: the whole window, then its colour and
    // opacity.
    EXPECT_EQ(rects[0].args, (std::vector<double>{0, 0, 800, 600, 20, 20, 18, 70}));
    std::vector<std::string> texts;
    for (const auto& c : rec->find("drawText")) texts.push_back(c.text);
    // The second "Exportar" is the primary button: buttons are drawn from right to left, after the
    // title and the body.
    EXPECT_EQ(texts, (std::vector<std::string>{"Exportar", "Elige el formato", "Exportar", "Cancelar"}));
    EXPECT_EQ(frameInput().layer, 0);
}

}  // namespace
