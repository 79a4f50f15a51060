/*
 * Runs the help window one frame at a time on the recording back end and checks its geometry,
 * search, scrolling and clicks. A test fills the frame's input with frame(), lets draw() run the
 * window, and then reads either the window's state or the recorded calls; idle() does both steps
 * with the pointer off the box. After opening the window, tests draw a frame before they read its
 * rows, because the column is laid out for the width being drawn. Window state, hooks, text edit
 * and input are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/input.h"
#include "help/help_window.h"
#include "help_fixtures.h"

namespace {

// Wide enough for the box to reach its full 1100 px, but not tall enough to spare it the 15 px
// margins above and below: 760 - 30 = 730.
constexpr gfx::Size kWindow{1280, 760};

class HelpWindowTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        // The base class has already switched to the recording back end; this call is for the
        // recorder it returns, which draw() and drewText() use.
        rec = &gfx::useRecordingBackend();
        frameInput() = FrameInput{};
        uiDropFieldEdits();
    }
    // Undoes SetUp in reverse: the window goes first and the base class last, since that one
    // releases the fonts.
    void TearDown() override {
        closeGlossary();
        helpWindowState() = HelpWindowState{};
        // A test may leave a hook that refers to its own local variables, which are gone by now.
        helpWindowHooks() = HelpWindowHooks{};
        uiDropFieldEdits();
        frameInput() = FrameInput{};
        HelpTest::TearDown();
    }

    // One frame of the window with the pointer at (x, y), as the frame loop
    // runs it while the window is open (input layer 2).
    FrameInput& frame(float x, float y, bool press = false, std::vector<int> keys = {}) {
        // Starts from an empty input so that no press or key of the last frame carries over. The
        // result refers to the global input, so a test can still change a field before draw(), or
        // read it afterwards.
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.reactLayer = 2;
        in.mouseX = x;
        in.mouseY = y;
        in.leftPressed = press;
        // A press is also a held button. For a button held from an earlier frame, the test sets
        // leftDown alone.
        in.leftDown = press;
        in.keys = std::move(keys);
        return in;
    }
    void draw(gfx::Size window = kWindow, float wheel = 0) {
        // Forgets the previous frame's calls, so drewText() answers for the latest frame only.
        rec->clearCalls();
        drawGlossary(window, wheel);
    }
    // One quiet frame with the pointer over nothing.
    void idle(gfx::Size window = kWindow) {
        // Even the smallest box tested starts at (15, 15), so this point is outside it. The button
        // is up, which also ends a drag.
        frame(1, 1);
        draw(window);
    }
    bool drewText(const std::string& text) const {
        // The whole text of one call has to match; part of a longer line does not count.
        for (const gfx::RecordedCall& c : rec->find("drawText"))
            if (c.text == text) return true;
        return false;
    }
    // Clicks the search field and types the text into it.
    void typeSearch(const std::string& text) {
        const gfx::Rect f = helpWindowGeometry(kWindow).searchField;
        // Clicks only when the field is not being edited yet.
        if (textEdit().id != kGlossarySearchField) {
            frame(f.x + 10, f.y + 10, true);
            draw();
        }
        // Replaces the whole text instead of adding to it, so "linea" after "l" does not give
        // "llinea". The draw below carries it into the search.
        textEdit().text = text;
        frame(1, 1);
        draw();
    }
    // Taken from the laid-out rows and not from the drawing, so tools scrolled out of view are
    // included.
    std::vector<std::string> tools() const {
        std::vector<std::string> out;
        for (const HelpItem& item : helpWindowState().items)
            if (item.kind == HelpItemKind::ToolHeading) out.push_back(item.text);
        return out;
    }

    gfx::Recorder* rec = nullptr;
};

TEST_F(HelpWindowTest, GeometryOfA1280By760Window) {
    const HelpWindowGeometry g = helpWindowGeometry(kWindow);
    EXPECT_EQ(g.box, (gfx::Rect{90, 15, 1100, 730}));
    EXPECT_EQ(g.list.y, 15 + 58 + 1);
    // What is left of 730 after the 58 px header, its 1 px line and the 52 px footer.
    EXPECT_EQ(g.list.height, 619);
    EXPECT_EQ(g.contentLeft, 116);
    EXPECT_EQ(g.contentWidth, 1036);
    EXPECT_EQ(g.searchField, (gfx::Rect{90 + 1100 - 26 - 280, 30, 280, 30}));
    EXPECT_EQ(g.closeButton.x + g.closeButton.width, 90 + 1100 - 26);
    EXPECT_EQ(g.closeButton.y, 15 + 730 - 52 + 8);
    // A small screen only makes the box smaller.
    const HelpWindowGeometry small = helpWindowGeometry({400, 300});
    EXPECT_EQ(small.box, (gfx::Rect{15, 15, 370, 270}));
    // The field is 280 px wide until that exceeds 0.4 of the box: 440 for a box of 1100, but 148
    // for one of 370.
    EXPECT_EQ(small.searchField.width, 0.4f * 370);
}

TEST_F(HelpWindowTest, OpensAtTheTopOfTheFullHelpAndClosesKeepingTheColumn) {
    idle();  // closed: nothing drawn
    EXPECT_TRUE(rec->calls.empty());
    bool popupClosed = false;
    helpWindowHooks().closePopup = [&] { popupClosed = true; };
    openGlossary();
    EXPECT_TRUE(isGlossaryOpen());
    EXPECT_TRUE(popupClosed);
    idle();
    const HelpWindowState& s = helpWindowState();
    EXPECT_EQ(s.cachedWidth, 1036);
    EXPECT_EQ(s.cachedScale, 1);
    ASSERT_FALSE(s.items.empty());
    EXPECT_EQ(s.items[0].kind, HelpItemKind::Index);
    // The last position shows the end of the column at the bottom of the 619 px list.
    EXPECT_EQ(s.maxScroll, s.contentHeight - 619);
    EXPECT_TRUE(drewText("Cómo se usa"));
    EXPECT_TRUE(drewText("Cerrar"));
    EXPECT_FALSE(drewText("Ir al índice"));

    helpWindowState().scroll = 800;
    typeSearch("linea");
    closeGlossary();
    EXPECT_FALSE(isGlossaryOpen());
    EXPECT_TRUE(textEdit().id.empty());
    EXPECT_EQ(helpWindowState().search, "linea");  // kept until the next opening
    openGlossary();
    idle();
    EXPECT_EQ(helpWindowState().search, "");
    EXPECT_EQ(helpWindowState().scroll, 0);
    EXPECT_EQ(helpWindowState().items[0].kind, HelpItemKind::Index);
}

TEST_F(HelpWindowTest, EachKeystrokeRebuildsAndKeepsTheTop) {
    openGlossary();
    idle();
    typeSearch("l");
    EXPECT_EQ(helpWindowState().cachedSearch, "l");
    EXPECT_EQ(helpWindowState().scroll, 0);
    // Moved by hand, so that the 0 expected below can only come from the new search.
    helpWindowState().scroll = 300;
    typeSearch("linea");
    EXPECT_EQ(helpWindowState().cachedSearch, "linea");
    EXPECT_EQ(helpWindowState().scroll, 0);
    // Catalogue order, not closeness to the search: "Alinear" comes after the curves because its
    // section does.
    EXPECT_EQ(tools(), (std::vector<std::string>{"Línea", "Línea longitud-ángulo", "Polilínea", "Alinear",
                                                 "Cota alineada", "Cota de línea base", "Línea de eje"}));
    EXPECT_EQ(helpWindowState().items[0].text, "Curvas");
    // Never while searching: the button back to the index.
    typeSearch("a");
    helpWindowState().scroll = 400;
    idle();
    EXPECT_FALSE(drewText("Ir al índice"));
    // Clearing the search brings the full help back at the top.
    typeSearch("");
    EXPECT_EQ(helpWindowState().items[0].kind, HelpItemKind::Index);
    EXPECT_EQ(helpWindowState().scroll, 0);
}

TEST_F(HelpWindowTest, AResizeKeepsTheScrollFraction) {
    openGlossary();
    idle();
    helpWindowState().scroll = helpWindowState().maxScroll / 2;
    // The box becomes 970 px wide, so texts wrap anew and the column's height changes. An
    // unchanged offset in pixels would then show another part of the help.
    idle({1000, 700});
    const HelpWindowState& s = helpWindowState();
    EXPECT_EQ(s.cachedWidth, 1000 - 30 - 64);
    EXPECT_NEAR(s.scroll / s.maxScroll, 0.5, 1e-4);
}

TEST_F(HelpWindowTest, KeysWheelAndTheButtonBackToTheIndex) {
    openGlossary();
    idle();
    HelpWindowState& s = helpWindowState();
    const gfx::Rect box = helpWindowGeometry(kWindow).box;
    frame(1, 1, false, {gfx::kKeyPageDown});
    draw();
    // A page is 0.85 of the list's height, about 526 px, so some rows stay in view.
    EXPECT_FLOAT_EQ(s.scroll, 0.85f * 619);
    // Each key press in a frame counts: two steps of 42 px make 84.
    frame(1, 1, false, {gfx::kKeyUp, gfx::kKeyUp});
    draw();
    EXPECT_FLOAT_EQ(s.scroll, 0.85f * 619 - 84);
    // Home and End in one frame, in either order: End wins.
    frame(1, 1, false, {gfx::kKeyEnd, gfx::kKeyHome});
    draw();
    EXPECT_EQ(s.scroll, s.maxScroll);
    frame(1, 1, false, {gfx::kKeyHome});
    draw();
    EXPECT_EQ(s.scroll, 0);
    // The wheel scrolls only over the box.
    frame(5, 5);
    draw(kWindow, -2);
    EXPECT_EQ(s.scroll, 0);
    frame(box.x + 10, box.y + 10);
    // A negative wheel scrolls down, 64 px a notch: 4 × 64 = 256.
    draw(kWindow, -4);
    EXPECT_EQ(s.scroll, 256);
    EXPECT_TRUE(drewText("Ir al índice"));
    const gfx::Rect back = helpWindowGeometry(kWindow).indexButton;
    frame(back.x + 5, back.y + 5, true);
    draw();
    EXPECT_EQ(s.scroll, 0);
    // With a field focused the keys belong to it.
    typeSearch("");
    // The scroll is 0 beforehand, so End would move it if the focused field did not keep the key.
    frame(1, 1, false, {gfx::kKeyEnd});
    draw();
    EXPECT_EQ(s.scroll, 0);
}

TEST_F(HelpWindowTest, NoMatchHasNoScrollbar) {
    openGlossaryAt("qqq");
    idle();
    const HelpWindowState& s = helpWindowState();
    // The message is far shorter than the list; the limit stays at 0 and does not go negative.
    EXPECT_EQ(s.maxScroll, 0);
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_TRUE(drewText("Nada coincide con «qqq». Prueba con el nombre de la herramienta o con su alias."));
    // A press where the scrollbar would be starts no drag.
    const gfx::Rect box = helpWindowGeometry(kWindow).box;
    frame(box.x + box.width - 12, box.y + 200, true);
    draw();
    EXPECT_FALSE(s.scrollbar.dragging);
}

TEST_F(HelpWindowTest, DraggingTheScrollbar) {
    openGlossary();
    idle();
    HelpWindowState& s = helpWindowState();
    const HelpWindowGeometry g = helpWindowGeometry(kWindow);
    const float trackTop = g.list.y + 4, trackHeight = 619 - 8;
    // The thumb takes the same share of the track as the list does of the column, but at least 30
    // px. A column of 6190 px would give 61.1 px, and one of 61900 px gives 30 instead of 6.1.
    const float thumb = std::max(619 * trackHeight / s.contentHeight, 30.0f);
    // A press low on the track: the thumb's middle jumps to the pointer.
    const float y = trackTop + trackHeight - thumb;
    frame(g.box.x + g.box.width - 12, y, true);
    draw();
    EXPECT_TRUE(s.scrollbar.dragging);
    EXPECT_EQ(s.scrollbar.grab, thumb / 2);
    // The thumb's top can travel trackHeight - thumb, and its share of that travel is the share of
    // maxScroll. With a 30 px thumb that is 566 / 581, about 0.97.
    EXPECT_NEAR(s.scroll, (y - thumb / 2 - trackTop) / (trackHeight - thumb) * s.maxScroll, 1e-2);
    // Dragged beyond the end it stays at the end; released, the drag ends.
    FrameInput& in = frame(g.box.x + g.box.width - 12, 2000);
    // Held without a new press, which continues the drag even with the pointer far below the
    // window.
    in.leftDown = true;
    draw();
    EXPECT_EQ(s.scroll, s.maxScroll);
    idle();
    EXPECT_FALSE(s.scrollbar.dragging);
}

TEST_F(HelpWindowTest, ClicksOutsideTheBoxReachNothing) {
    openGlossary();
    idle();
    FrameInput& in = frame(20, 400, true);
    draw();
    // The window takes the click although it falls left of the box, so nothing underneath can
    // react to it.
    EXPECT_TRUE(in.clickTaken);
    EXPECT_TRUE(isGlossaryOpen());
    EXPECT_EQ(in.layer, 0);
    // "Cerrar" closes.
    const gfx::Rect close = helpWindowGeometry(kWindow).closeButton;
    frame(close.x + 5, close.y + 5, true);
    draw();
    EXPECT_FALSE(isGlossaryOpen());
}

TEST_F(HelpWindowTest, IndexChipsJumpWhileTheyLieInTheList) {
    openGlossary();
    idle();
    HelpWindowState& s = helpWindowState();
    const std::vector<HelpChipPlace> chips = visibleIndexChips(kWindow);
    ASSERT_EQ(chips.size(), 22u);
    // Four leading topics, then the seventh section. This refers to the test's own list of chips,
    // so the rectangle stays usable after the scroll has moved.
    const HelpChipPlace& solids = chips[4 + 6];
    ASSERT_EQ(solids.title, "Sólidos");
    frame(solids.rect.x + 5, solids.rect.y + 5, true);
    draw();
    float anchor = -1;
    for (const HelpAnchor& a : s.anchors)
        if (a.key == "g:solidos") anchor = a.y;
    // The heading comes to rest 4 px below the top of the list.
    EXPECT_EQ(s.scroll, anchor - 4);
    // Scrolled out of the list, a press where the chip was does nothing.
    EXPECT_TRUE(visibleIndexChips(kWindow).empty());
    const float before = s.scroll;
    frame(solids.rect.x + 5, solids.rect.y + 5, true);
    draw();
    EXPECT_EQ(s.scroll, before);
}

TEST_F(HelpWindowTest, OpeningAtAToolSearchesForIt) {
    // An edit of another field is dropped, not committed.
    std::string committed;
    // The callback would fill committed if the edit were committed at any point, in opening or in
    // the frame after it.
    textEdit() = TextFieldEdit{"ke-filtro", "x", false, [&](const std::string& t) { committed = t; }};
    openGlossaryAt("Arco");
    EXPECT_TRUE(textEdit().id.empty());
    idle();
    EXPECT_TRUE(committed.empty());
    const HelpWindowState& s = helpWindowState();
    EXPECT_EQ(s.search, "Arco");
    EXPECT_EQ(s.items[0].text, "Arcos");
    std::vector<std::string> expected;
    for (const GlossaryEntry& e : glossaryEntries())
        if (std::string(e.section) == "arcos") expected.push_back(e.name);
    // Keeps the comparison below from passing on two empty lists.
    EXPECT_EQ(expected.size(), 10u);
    EXPECT_EQ(tools(), expected);
}

}  // namespace
