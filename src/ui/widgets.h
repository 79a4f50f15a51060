#pragma once

// Immediate-mode widgets: plain functions called every frame with the
// rectangle they occupy. Each draws itself at once in the theme's colours and
// the UI fonts, reads this frame's input from frameInput() and returns what
// happened. The only state kept between frames is the edit of one number
// field and one text field.
//
// A click is this frame's left-button press over the widget, while the layer
// being drawn may react and no earlier widget took the press; a widget that
// uses the press marks it taken. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "gfx/text.h"
#include "gfx/types.h"
#include "ui/input_record.h"
#include "ui/ui_scale.h"

// A base size in pixels at the UI scale: int(base · uiScale() + 0.5).
int uiPx(float base);

// Width of the text at the font's base size, no extra spacing.
float uiTextWidth(std::string_view text, const gfx::Font& font);
// Draws the text with its top-left corner at (x, y) at the font's base size.
void uiText(std::string_view text, float x, float y, gfx::Color color, const gfx::Font& font);
// The text as uiTextFit draws it: unchanged when it fits the width, else cut
// after a whole character and ended with "…" ("…" alone when nothing fits).
std::string uiFitText(std::string_view text, float width, const gfx::Font& font);
// Draws uiFitText of the rectangle's width, vertically centred in it.
void uiTextFit(std::string_view text, gfx::Rect rect, gfx::Color color, const gfx::Font& font);

// Filled rounded rectangle with corners of the radius in pixels (capped by the
// shorter side), and its outline, max(uiScale, 1) pixels wide.
void uiRoundRect(gfx::Rect rect, float radius, gfx::Color color);
void uiRoundRectOutline(gfx::Rect rect, float radius, gfx::Color color);

// True when the drawn layer may react and the mouse lies in the rectangle
// (left and top edges inside, right and bottom edges outside).
bool uiHover(gfx::Rect rect);
// Makes the text this frame's tooltip, anchored on the rectangle and drawn
// below it when `below`, else above it. The caller decides when (usually
// while uiHover holds); an empty text shows nothing.
void uiTooltip(gfx::Rect rect, std::string text, bool below = false);
// While set, uiHover also asks that the pointer be inside this rectangle:
// what a scrolled panel has moved out of sight takes no hover and no click.
void uiSetHoverClip(gfx::Rect rect);
void uiClearHoverClip();

// A text button; primary ones are filled with the accent. True on a click.
bool uiButton(gfx::Rect rect, std::string_view label, bool primary);
// A pill-shaped button in the small font; the accent style is a tinted pill.
// True on a click.
bool uiPillButton(gfx::Rect rect, std::string_view label, bool accentStyle);

// A number field. `id` names the field among all number fields (not empty).
// A click starts editing with the whole text selected (the measure's name
// when the field is bound to one); Enter evaluates the text and hands the
// value to `commit`; a text that cannot be evaluated shows a message in the
// status line and commits nothing. A bound field shows "name  = value" in the
// accent and explains the binding in its tooltip.
void uiNumberField(gfx::Rect rect, const std::string& id, double value, std::function<void(double)> commit,
                   const std::string& boundMeasure);
// A one-line text field; the placeholder shows while the text is empty. A
// click starts editing; Enter, Tab or a press elsewhere commits the text,
// Escape cancels.
void uiTextField(gfx::Rect rect, const std::string& id, const std::string& text, const std::string& placeholder,
                 std::function<void(const std::string&)> commit);

// The field being edited of each kind (id empty when none). `fresh` means the
// whole text is selected and the next character replaces it.
struct NumberFieldEdit {
    std::string id;
    std::string text;
    bool fresh = false;
    std::function<void(double)> commit;
    // The exact value the field showed when editing started (the text holds
    // it rounded): committed as it is while the text is left untouched, so
    // a click and Enter never round the value. Unset for a bound field and
    // for a value that is not finite.
    bool keepsValue = false;
    double value = 0;
};
struct TextFieldEdit {
    std::string id;
    std::string text;
    bool fresh = false;
    std::function<void(const std::string&)> commit;
};
NumberFieldEdit& numberEdit();
TextFieldEdit& textEdit();

// While a number field's commit action runs: the named measure the committed
// text consisted of (empty for a number or an expression). Empty otherwise.
const std::string& pendingMeasureName();

// Evaluates the committed text of a number field. Returns true with the
// value, and measureName true when the text is exactly a named measure's
// name; false with an explanation in message (or an empty message, and the
// field says it did not understand the text).
using NumberFieldEvaluator =
    std::function<bool(const std::string& text, double& value, bool& measureName, std::string& message)>;
// Installs the evaluator (empty: back to the plain number reader below).
void setNumberFieldEvaluator(NumberFieldEvaluator evaluator);
// The plain reader: one decimal number with "." or "," as the decimal mark,
// an optional sign and an exponent, blanks around allowed; finite only.
bool parseFieldNumber(const std::string& text, double& value);

// The keyboard rules of the field being edited (a text field first), for this
// frame's keys and characters. Returns false when no field is being edited;
// true when one took them, after which the keys and characters are removed
// from `input` so they reach nothing else.
bool uiFieldKeys(FrameInput& input);
// Ends any field edit without committing (switching sheet or space).
void uiDropFieldEdits();
