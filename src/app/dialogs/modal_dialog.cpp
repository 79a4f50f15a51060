/*
 * Keeps the question dialogs in one state object: the dialog on screen, those waiting behind it,
 * the body scroll and the pills drawn last. Callers fill it through openModal or replaceModal;
 * drawModal then lays the dialog out anew in each frame, draws it and reads clicks and keys in the
 * same pass. A click on a pill changes the stored rows, while a button or key gives an answer that
 * closes the dialog, runs its callback and lets the next waiting dialog in. Drawing and place
 * queries share layoutModal and buttonRects, so their rectangles agree.
 */
#include "app/dialogs/modal_dialog.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "app/dialogs/keys_editor.h"
#include "app/dialogs/popup_menu.h"
#include "app/input/frame_input.h"
#include "gfx/input.h"
#include "gfx/shapes.h"
#include "gfx/window.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

namespace {

// dialogInputLayer reports this value and drawModal compares reactLayer with it; if the two
// differed, the dialog would be drawn but deaf to the keys.
constexpr std::int32_t kModalLayer = 2;

struct ModalState {
    Modal shown;
    std::deque<Modal> waiting;
    int scroll = 0;
    std::string shownText;  // the body drawn last, to start a new one at the top
    std::vector<ModalButtonPlace> pills;  // the pills drawn last, for the window checks
};

ModalState& state() {
    static ModalState s;
    return s;
}

float px(float base) { return float(uiPx(base)); }

// An empty text gives no lines at all, which lets layoutModal drop the gap under the body. A line
// feed at the end gives one more, empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// The record as openModal leaves it: everything else back to the defaults.
Modal makeDialog(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                 Modal::Answer onAnswer, const std::vector<Modal::Row>& rows) {
    Modal m;
    m.open = true;
    m.title = title;
    m.text = text;
    m.buttons = buttons;
    m.onAnswer = std::move(onAnswer);
    m.rows = rows;
    return m;
}

// The answer chosen by this frame's keys, or -1. Escape wins over Enter;
// modifiers do not matter.
int answerFromKeys(const std::vector<QueuedKey>& keys, std::size_t buttonCount) {
    // The whole queue is read before deciding, so Escape wins even when Enter was pressed first.
    // With three buttons Enter gives 2; with none it gives -1, while Escape still gives 0 and
    // closes the dialog.
    bool enter = false, escape = false;
    for (const QueuedKey& k : keys) {
        if (k.key == gfx::kKeyEscape) escape = true;
        if (k.key == gfx::kKeyEnter || k.key == gfx::kKeyKpEnter) enter = true;
    }
    if (escape) return 0;
    if (enter && buttonCount > 0) return int(buttonCount) - 1;
    return -1;
}

// The buttons' rectangles in the order of the buttons: right-aligned at the
// dialog's foot, the last one rightmost.
std::vector<gfx::Rect> buttonRects(const Modal& m, const ModalLayout& l) {
    std::vector<gfx::Rect> rects(m.buttons.size());
    // At a scale where px(n) is n, a dialog with x 100 and width 400 starts here at 476. A label
    // 40 wide gives max(70, 92) = 92, so the last button spans 384 to 476 and the one before it
    // ends at 376.
    float right = l.x + l.width - px(24);
    // The unsigned index is tested before it is decremented, so the loop ends after index 0
    // without wrapping round and does not run when there are no buttons.
    for (std::size_t b = m.buttons.size(); b-- > 0;) {
        const float w = std::max(px(30) + uiTextWidth(m.buttons[b], uiFont()), px(92));
        rects[b] = {right - w, l.y + l.height - px(52), w, px(32)};
        right -= w + px(8);
    }
    return rects;
}

}  // namespace

const Modal& modal() { return state().shown; }

bool modalOpen() { return state().shown.open; }

std::size_t queuedModalCount() { return state().waiting.size(); }

int modalScroll() { return state().scroll; }

void openModal(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
               Modal::Answer onAnswer, const std::vector<Modal::Row>& rows) {
    ModalState& s = state();
    Modal dialog = makeDialog(title, text, buttons, std::move(onAnswer), rows);
    if (s.shown.open) s.waiting.push_back(std::move(dialog));
    else s.shown = std::move(dialog);
    closePopup();
}

void replaceModal(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                  Modal::Answer onAnswer, const std::vector<Modal::Row>& rows) {
    // The scroll is left alone here; drawModal goes back to the top once it sees a different body.
    state().shown = makeDialog(title, text, buttons, std::move(onAnswer), rows);
    closePopup();
}

void resetModal() {
    ModalState& s = state();
    s.shown = Modal{};
    s.waiting.clear();
    s.scroll = 0;
    s.shownText.clear();
}

std::vector<ModalButtonPlace> modalButtonPlaces(gfx::Size window) {
    std::vector<ModalButtonPlace> places;
    const Modal& m = state().shown;
    if (!m.open) return places;
    const std::vector<gfx::Rect> rects = buttonRects(m, layoutModal(m, window.width, window.height));
    for (std::size_t b = 0; b < rects.size(); ++b) places.push_back({m.buttons[b], rects[b]});
    return places;
}

const std::vector<ModalButtonPlace>& modalPillPlaces() {
    // A reference has to be returned even with no dialog. The stored pills outlast an answered
    // dialog until the next drawModal, hence the test on open.
    static const std::vector<ModalButtonPlace> none;
    return state().shown.open ? state().pills : none;
}

std::int32_t dialogInputLayer() {
    // The keys editor, the help window and the tool map take layer 2 as well.
    if (modalOpen() || isKeysEditorOpen() || isGlossaryOpen() || isMapaOpen()) return kModalLayer;
    if (popupMenu().open) return 1;
    return 0;
}

ModalLayout layoutModal(const Modal& dialog, int windowWidth, int windowHeight) {
    ModalLayout l;
    const gfx::Font& regular = uiFont();
    const gfx::Font& small = uiFontSmall();
    l.lines = splitLines(dialog.text);
    const int n = int(l.lines.size());
    const int r = int(dialog.rows.size());

    float width = px(400);
    for (const std::string& line : l.lines) width = std::max(width, px(48) + uiTextWidth(line, regular));
    // The widest label must be known before a row is measured, because drawModal starts the pills
    // of every row at the same x.
    for (const Modal::Row& row : dialog.rows) l.labelColumn = std::max(l.labelColumn, uiTextWidth(row.label, regular));
    for (const Modal::Row& row : dialog.rows) {
        float w = px(20) + l.labelColumn;
        // The 26 is the 20 of padding inside a pill plus the gap of 6 after it, as drawModal draws
        // them; change them together.
        for (const std::string& choice : row.choices) w += px(26) + uiTextWidth(choice, small);
        width = std::max(width, px(48) + w);
    }
    width = std::min(width, float(windowWidth) - px(40));

    const float lineStep = px(21);
    // The height of everything but the body lines. With px(n) equal to n, 40 lines, no rows and a
    // window 600 high, it is 124; 840 + 124 exceeds 570, so 446 / 21 leaves 21 visible lines and a
    // box 565 high.
    const float fixed = px(38) * float(r) + px(30) + px(24) + (n > 0 ? px(10) : 0) + px(60);
    int visible = n;
    if (float(n) * lineStep + fixed > float(windowHeight) - px(30)) {
        int fit = int(std::trunc((float(windowHeight) - px(30) - fixed) / lineStep));
        // At least three lines stay visible even when the fit is smaller or negative, but never
        // more than the body has.
        visible = std::min(n, std::max(3, fit));
    }
    l.visibleLines = visible;
    l.width = width;
    l.height = fixed + float(visible) * lineStep;
    l.x = std::floor((float(windowWidth) - l.width) / 2);
    l.y = std::floor((float(windowHeight) - l.height) / 2);
    return l;
}

void drawModal() { drawModal(keyQueue(), gfx::mouseWheel(), gfx::windowSize()); }

void drawModal(const std::vector<QueuedKey>& keys, float wheel, gfx::Size win) {
    ModalState& s = state();
    Modal& m = s.shown;
    // Cleared before the early return, so a closed dialog leaves no old pills behind.
    s.pills.clear();
    if (!m.open) return;
    FrameInput& in = frameInput();
    in.layer = kModalLayer;
    const bool reacts = in.reactLayer == kModalLayer;
    const Theme& t = theme();
    gfx::fillRect({0, 0, float(win.width), float(win.height)}, gfx::Color{20, 20, 18, 70});

    const ModalLayout l = layoutModal(m, win.width, win.height);
    const int n = int(l.lines.size());
    const int v = l.visibleLines;

    // A new body starts at the top; the wheel scrolls a long one wherever the
    // pointer is.
    if (m.text != s.shownText) {
        s.shownText = m.text;
        s.scroll = 0;
    }
    if (v < n) {
        // Wheel up is positive and lowers the first line. The product is cut to whole lines, so a
        // movement of 0.2 scrolls nothing.
        if (wheel != 0) s.scroll -= int(std::trunc(wheel * 3));
        s.scroll = std::clamp(s.scroll, 0, n - v);
    } else {
        s.scroll = 0;
    }

    const float radius = px(12);
    uiRoundRect({l.x, l.y + px(6), l.width, l.height}, radius, gfx::Color{0, 0, 0, 30});
    uiRoundRect({l.x, l.y, l.width, l.height}, radius, t.panel);
    uiText(m.title, l.x + px(24), l.y + px(22), t.text, uiFontBold());

    const float lineStep = px(21);
    const float bodyTop = l.y + px(22) + px(30);
    int drawn = 0;
    for (int i = s.scroll; i < s.scroll + v && i < n; ++i, ++drawn)
        uiText(l.lines[size_t(i)], l.x + px(24), bodyTop + float(drawn) * lineStep, t.textDim, uiFont());
    if (v < n) {
        const float d = float(v) * lineStep;
        // The thumb takes the visible share of the track: 10 of 40 lines give a quarter. Its
        // travel is the rest of the track, so it touches the bottom when scroll reaches n - v,
        // which is above zero here.
        const float thumb = d * float(v) / float(n);
        uiRoundRect({l.x + l.width - px(12), bodyTop + (d - thumb) * float(s.scroll) / float(n - v), px(4), thumb},
                    px(2), t.textFaint);
    }

    // Rows of pills; a click on a pill chooses it.
    float rowTop = bodyTop + lineStep * float(drawn) + (drawn > 0 ? px(10) : 0);
    const gfx::Font& small = uiFontSmall();
    // Taken by reference, so that a click is written into the stored dialog and is still there in
    // the next frame and in the answer.
    for (Modal::Row& row : m.rows) {
        uiText(row.label, l.x + px(24), rowTop + (px(28) - float(uiFont().baseSize)) / 2, t.text, uiFont());
        float pillX = l.x + px(24) + l.labelColumn + px(20);
        for (std::size_t c = 0; c < row.choices.size(); ++c) {
            const float w = px(20) + uiTextWidth(row.choices[c], small);
            s.pills.push_back({row.label + ": " + row.choices[c], {pillX, rowTop, w, px(28)}});
            if (uiPillButton({pillX, rowTop, w, px(28)}, row.choices[c], int(c) == row.selected)) row.selected = int(c);
            pillX += w + px(6);
        }
        rowTop += px(38);
    }

    // Buttons, right-aligned, the last one primary.
    int answer = -1;
    const std::vector<gfx::Rect> buttons = buttonRects(m, l);
    // Drawn from the rightmost (primary) button leftwards, as they are laid out.
    for (std::size_t b = buttons.size(); b-- > 0;)
        if (uiButton(buttons[b], m.buttons[b], b + 1 == m.buttons.size())) answer = int(b);
    // The keys override a click of the same frame.
    if (reacts) {
        const int fromKeys = answerFromKeys(keys, m.buttons.size());
        if (fromKeys >= 0) answer = fromKeys;
    }
    // Reset before either way out, so that neither the callback nor what is drawn later runs on
    // the dialog's layer.
    in.layer = 0;

    if (answer < 0) return;
    // The callback runs with the dialog closed, so it may open a follow-up,
    // which comes before the dialogs that were waiting.
    Modal answered = m;
    // The copy above is needed because m refers to the shown record, which an openModal inside the
    // callback overwrites; the running callback and its rows must outlive that. Clearing open
    // first makes such a call show its dialog instead of queueing it.
    m.open = false;
    if (answered.onAnswer) answered.onAnswer(answer, answered.rows);
    // If A is answered while B waits and A's callback opens C, C is shown now and B follows C's
    // answer.
    if (!s.shown.open && !s.waiting.empty()) {
        s.shown = std::move(s.waiting.front());
        s.waiting.pop_front();
    }
}
