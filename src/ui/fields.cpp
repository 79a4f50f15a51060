#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "gfx/input.h"
#include "model/number_format.h"
#include "platform/utf8.h"
#include "ui/status_line.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"

namespace {

// Longest texts a field keeps appending to (a character is appended while
// the text is at most this long).
constexpr std::size_t kTextFieldLimit = 119;
constexpr std::size_t kNumberFieldLimit = 59;

std::string gPendingMeasure;
NumberFieldEvaluator gEvaluator;

void removeLastChar(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && s.size() - i < 4) --i;
    s.resize(i);
}

bool numberFieldAccepts(std::uint32_t cp) {
    if (cp > 191) return true;  // accented letters of measure names
    if (cp >= 128) return false;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9')) return true;
    return std::string_view(".,-+*/()_: ").find(char(cp)) != std::string_view::npos;
}

template <class Edit>
void typeChar(Edit& e, std::uint32_t cp, std::size_t limit) {
    if (e.fresh) e.text.clear();
    e.fresh = false;
    if (e.text.size() <= limit) {
        std::string add;
        if (cp != 0 && appendUtf8(add, cp)) e.text += add;
    }
}

template <class Edit>
void backspace(Edit& e) {
    if (e.fresh) e.text.clear();
    else removeLastChar(e.text);
    e.fresh = false;
}

void commitText() {
    TextFieldEdit& e = textEdit();
    auto action = std::move(e.commit);
    std::string text = std::move(e.text);
    e = TextFieldEdit{};
    if (action) action(text);
}

void commitNumber() {
    NumberFieldEdit& e = numberEdit();
    auto action = std::move(e.commit);
    std::string text = std::move(e.text);
    const bool fresh = e.fresh, keepsValue = e.keepsValue;
    const double exact = e.value;
    e = NumberFieldEdit{};
    double value = 0;
    bool measureName = false;
    std::string message;
    if (fresh && keepsValue) {
        // Nothing was typed over the shown value: hand back the value itself,
        // not its three-decimal text.
        if (action) action(exact);
        return;
    }
    bool ok = gEvaluator ? gEvaluator(text, value, measureName, message) : parseFieldNumber(text, value);
    if (!ok) {
        setStatus(message.empty() ? "No entiendo \u00ab" + text + "\u00bb." : message);
        return;
    }
    gPendingMeasure = measureName ? text : std::string();
    if (action) action(value);
    gPendingMeasure.clear();
}

bool textFieldKeys(const FrameInput& in) {
    TextFieldEdit& e = textEdit();
    for (std::uint32_t cp : in.chars) typeChar(e, cp, kTextFieldLimit);
    for (int key : in.keys) {
        if (key == gfx::kKeyBackspace) {
            backspace(e);
        } else if (key == gfx::kKeyEnter || key == gfx::kKeyKpEnter || key == gfx::kKeyTab) {
            commitText();
            break;
        } else if (key == gfx::kKeyEscape) {
            e = TextFieldEdit{};
            break;
        }
    }
    return true;
}

bool numberFieldKeys(const FrameInput& in) {
    NumberFieldEdit& e = numberEdit();
    for (std::uint32_t cp : in.chars)
        if (numberFieldAccepts(cp)) typeChar(e, cp, kNumberFieldLimit);
    for (int key : in.keys) {
        if (key == gfx::kKeyBackspace) {
            backspace(e);
        } else if (key == gfx::kKeyEnter || key == gfx::kKeyKpEnter) {
            commitNumber();
            break;
        } else if (key == gfx::kKeyEscape) {
            e = NumberFieldEdit{};
            break;
        }
    }
    return true;
}

// The text being typed as it fits the width: whole when it fits, else "…"
// and the longest run of whole characters from its end, so the caret and the
// last characters typed stay in sight however long the text grows.
std::string tailThatFits(const std::string& text, float width, const gfx::Font& font) {
    if (uiTextWidth(text, font) <= width) return text;
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        nextCodePoint(text, pos);
    }
    starts.push_back(text.size());
    auto candidate = [&](std::size_t first) { return "\u2026" + text.substr(starts[first]); };
    // Widths shrink as the tail starts later: bisect for the earliest start
    // that fits (the last start, "…" alone, is taken even when it does not).
    std::size_t lo = 0, hi = starts.size() - 1;  // lo does not fit; hi fits or is the end
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (uiTextWidth(candidate(mid), font) <= width) hi = mid;
        else lo = mid;
    }
    return candidate(hi);
}

void fieldFrame(gfx::Rect rect, bool editing, bool hover) {
    const Theme& t = theme();
    const float radius = float(uiPx(5));
    uiRoundRect(rect, radius, editing ? t.panel : hover ? t.hover : t.control);
    uiRoundRectOutline(rect, radius, editing ? t.accent : t.border);
}

}  // namespace

NumberFieldEdit& numberEdit() {
    static NumberFieldEdit e;
    return e;
}

TextFieldEdit& textEdit() {
    static TextFieldEdit e;
    return e;
}

const std::string& pendingMeasureName() { return gPendingMeasure; }

void setNumberFieldEvaluator(NumberFieldEvaluator evaluator) { gEvaluator = std::move(evaluator); }

bool parseFieldNumber(const std::string& text, double& value) {
    std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    std::string s = text.substr(b, e - b + 1);
    if (s.find('.') == std::string::npos) std::replace(s.begin(), s.end(), ',', '.');
    std::size_t start = s[0] == '+' ? 1 : 0;
    // from_chars takes a minus itself: "+-5" must not read as -5.
    if (start < s.size() && (s[start] == '+' || (start == 1 && s[start] == '-'))) return false;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void uiNumberField(gfx::Rect rect, const std::string& id, double value, std::function<void(double)> commit,
                   const std::string& boundMeasure) {
    const Theme& t = theme();
    const gfx::Font& font = uiFont();
    NumberFieldEdit& edit = numberEdit();
    const bool editing = !id.empty() && edit.id == id;
    const bool hover = uiHover(rect);
    fieldFrame(rect, editing, hover);
    const std::string valueText = formatNumber(value, 3);
    const float textY = rect.y + (rect.height - float(font.baseSize)) / 2;
    if (editing) {
        if (edit.fresh)
            uiRoundRect({rect.x + uiPx(6), rect.y + uiPx(4), uiTextWidth(edit.text, font) + uiPx(4),
                         rect.height - uiPx(8)},
                        0, t.accentTint);
        if (edit.fresh)
            uiText(edit.text, rect.x + uiPx(8), textY, t.text, font);
        else
            uiText(tailThatFits(edit.text + "|", rect.width - uiPx(12), font), rect.x + uiPx(8), textY, t.text, font);
        // A press inside the field being edited is the field's own: it keeps
        // the edit and must not reach what a later widget or the view would
        // do with it.
        FrameInput& in = frameInput();
        if (hover && in.leftPressed) in.clickTaken = true;
        return;
    }
    const bool bound = !boundMeasure.empty();
    if (bound)
        uiTextFit(boundMeasure + "  = " + valueText, {rect.x + uiPx(8), rect.y, rect.width - uiPx(12), rect.height},
                  t.accent, font);
    else
        uiText(valueText, rect.x + uiPx(8), textY, t.text, font);
    if (!hover) return;
    FrameInput& in = frameInput();
    if (bound)
        uiTooltip(rect, "Atado a la medida con nombre \u00ab" + boundMeasure +
                            "\u00bb: cambia al cambiarla (pesta\u00f1a Medidas). Escribe un n\u00famero para soltarlo.");
    if (id.empty() || !in.leftPressed || in.clickTaken) return;
    in.clickTaken = true;
    // Copied first: the commit below may change what the caller's strings
    // refer to.
    NumberFieldEdit started{id, bound ? boundMeasure : valueText, true, std::move(commit),
                            !bound && std::isfinite(value), value};
    // The keys go to one field at a time: a text field being edited is
    // committed as a press outside it would, even when it is drawn after
    // this field (and so never sees the press) or not drawn at all.
    if (!textEdit().id.empty()) commitText();
    // An edit left pending elsewhere is dropped, not committed.
    numberEdit() = std::move(started);
}

void uiTextField(gfx::Rect rect, const std::string& id, const std::string& text, const std::string& placeholder,
                 std::function<void(const std::string&)> commit) {
    const Theme& t = theme();
    const gfx::Font& font = uiFont();
    TextFieldEdit& edit = textEdit();
    const bool editing = !id.empty() && edit.id == id;
    const bool hover = uiHover(rect);
    fieldFrame(rect, editing, hover);
    const gfx::Rect inner{rect.x + uiPx(8), rect.y, rect.width - uiPx(14), rect.height};
    if (editing) {
        if (edit.fresh && !edit.text.empty())
            uiRoundRect({inner.x - uiPx(2), rect.y + uiPx(4), std::min(inner.width, uiTextWidth(edit.text, font)) + uiPx(4),
                         rect.height - uiPx(8)},
                        0, t.accentTint);
        if (edit.fresh)
            uiTextFit(edit.text, inner, t.text, font);
        else
            uiText(tailThatFits(edit.text + "|", inner.width, font), inner.x,
                   inner.y + (inner.height - float(font.baseSize)) / 2, t.text, font);
    } else if (text.empty()) {
        uiTextFit(placeholder, inner, t.textFaint, font);
    } else {
        uiTextFit(text, inner, t.text, font);
    }
    FrameInput& in = frameInput();
    if (id.empty() || !in.leftPressed || in.clickTaken) return;
    if (hover && !editing) {
        // Copied first: committing the other field may change what the
        // caller's strings refer to.
        TextFieldEdit started{id, text, true, std::move(commit)};
        if (!edit.id.empty()) commitText();
        // A number field being edited loses the keys; like a number edit
        // replaced by another, it is dropped without committing.
        numberEdit() = NumberFieldEdit{};
        in.clickTaken = true;
        textEdit() = std::move(started);
    } else if (editing && !hover) {
        // The press still belongs to whatever lies under the mouse.
        commitText();
    } else if (editing) {
        // A press inside the field being edited is the field's own.
        in.clickTaken = true;
    }
}

bool uiFieldKeys(FrameInput& input) {
    bool took = false;
    if (!textEdit().id.empty()) took = textFieldKeys(input);
    else if (!numberEdit().id.empty()) took = numberFieldKeys(input);
    if (took) {
        input.keys.clear();
        input.chars.clear();
    }
    return took;
}

void uiDropFieldEdits() {
    numberEdit() = NumberFieldEdit{};
    textEdit() = TextFieldEdit{};
}
