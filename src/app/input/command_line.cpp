/*
 * Draws the strip from state kept elsewhere: the active tool, the typed text, the angle lock and
 * the status. With a tool, option buttons are laid out from the right end and the name, lock,
 * prompt and typed text from the left, so the prompt gets the room that remains between them.
 * Clicks on options are handled during drawing, so the tool may end halfway through a draw.
 */
#include "app/input/command_line.h"

#include <algorithm>
#include <vector>

#include "app/input/typed_plane.h"
#include "gfx/shapes.h"
#include "ui/theme.h"
#include "ui/tool_aliases.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

const char* const kCommandLineInvitation =
    "Elige una herramienta o escribe su alias (L, PL, C, M…), o selecciona fendros. Clic derecho repite la última.";

namespace {

float px(float base) { return float(uiPx(base)); }

// The right and bottom edges are outside: with x 10 and width 20, 10 is inside and 30 is not, so
// touching boxes never both match.
bool contains(gfx::Rect r, float x, float y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

void requestTooltip(gfx::Rect r, const std::string& text) {
    FrameInput& in = frameInput();
    // A tip is asked for only while the layer being drawn is the one that reacts, so the strip
    // stays silent under a popup or a dialog.
    if (text.empty() || r.width < 1 || !contains(r, in.mouseX, in.mouseY) || in.layer != in.reactLayer) return;
    uiTooltip(r, text);
}

// The typed text in its tinted field with a caret.
void drawTypedField(float x, float y0, float height, float width, const std::string& shown, float textY) {
    const Theme& t = theme();
    uiRoundRect({x, y0 + px(5), width, height - px(10)}, px(5), t.accentTint);
    uiText(shown + "|", x + px(8), textY, t.accent, uiFontBold());
}

// Emptied by each drawCommandLine and filled by drawToolStrip from right to left, so the tool's
// last option comes first here.
std::vector<std::pair<std::string, gfx::Rect>>& optionPlaces() {
    static std::vector<std::pair<std::string, gfx::Rect>> places;
    return places;
}

// Returns false when an option finished the tool (nothing more is drawn).
bool drawToolStrip(Tool& tool, gfx::Rect strip, float margin, float textY) {
    const Theme& t = theme();
    const gfx::Font& regular = uiFont();
    const gfx::Font& bold = uiFontBold();
    const gfx::Font& small = uiFontSmall();
    const float x0 = strip.x, y0 = strip.y, W = strip.width, H = strip.height;

    // Option buttons from the right end, the first option leftmost.
    std::vector<ToolOpt> options;
    tool.options(options);
    float right = x0 + W - px(10);
    // Counts down with an unsigned index: the test compares before the decrement, so the body sees
    // size - 1 down to 0 and an empty list is skipped. At scale 1 in a strip 1000 wide, buttons 50
    // and 60 wide (last and first option) take 940 to 990 and 874 to 934.
    for (size_t i = options.size(); i-- > 0;) {
        float w = uiTextWidth(options[i].label, small) + px(20);
        gfx::Rect button{right - w, y0 + px(6), w, H - px(12)};
        optionPlaces().emplace_back(options[i].label, button);
        if (uiPillButton(button, options[i].label, false) && options[i].action) {
            options[i].action();
            // The action may have finished or removed the tool, so the active tool is asked for
            // again instead of using the reference. After the drop that reference must not be
            // touched, which is why drawing stops here.
            if (!activeTool() || activeTool()->finished) {
                dropFinishedTool();
                return false;
            }
        }
        right -= w + px(6);
    }

    // Tool name.
    uiText(tool.name, margin, textY, t.accent, bold);
    float x = margin + uiTextWidth(tool.name, bold) + px(10);

    // The angle lock.
    const AngleLock& lock = angleLock();
    if (lock.on) {
        std::string label = "Ángulo " + formatTrimmed(lock.angleDegrees, 2) + "°";
        gfx::Rect box{x, y0 + px(6), uiTextWidth(label, small) + px(18), H - px(12)};
        uiRoundRect(box, 5 * uiScale(), t.accent);
        uiText(label, x + px(9), box.y + (box.height - float(small.baseSize)) / 2, gfx::kWhite, small);
        requestTooltip(box, "Dirección bloqueada desde el punto base. Un número suelto es la distancia. Esc lo quita.");
        x += box.width + px(10);
    }

    // Prompt, with the status ahead of it.
    const std::string full = promptWithStatus(tool.prompt(), statusText());
    const std::string shown = shownCommandText(commandText());
    // At scale 1 the 26 are 20 of padding inside the drawn box and 6 of gap after it;
    // drawTypedField below gets the width without that gap.
    const float field = commandText().empty() ? 0 : uiTextWidth(shown, bold) + px(26);
    // Where typed coordinates go: the plane of the view under the pointer
    // (else the active one), named right after them.
    const std::string note = tool.wantsRawText() ? std::string() : typedPlaneNote(commandText());
    const float noteWidth = note.empty() ? 0 : uiTextWidth(note, small) + px(8);
    // What the buttons, typed field and plane note leave for the prompt: with right 900, x 200,
    // field 80 and note 60 it is 550 at scale 1. It turns negative in a narrow strip, so the
    // prompt's rectangle clamps it to 0.
    const float avail = right - x - field - noteWidth - px(10);
    std::string prompt = full;
    // Shortening has two stages: first the key hints go, then uiFitText cuts what is still too
    // wide. If either changed the text, the tooltip gives the full sentence.
    if (uiTextWidth(prompt, regular) > avail) prompt = shortenedPrompt(prompt);
    gfx::Rect promptRect{x, y0, std::max(avail, 0.0f), H};
    uiText(uiFitText(prompt, promptRect.width, regular), x, textY, t.text, regular);
    if (prompt != full || uiFitText(prompt, promptRect.width, regular) != prompt) requestTooltip(promptRect, full);

    if (!commandText().empty()) {
        // The field follows a short prompt directly and stops at the end of the available room for
        // a long one. In that case it starts at right - field - noteWidth, so field and note still
        // end before the option buttons.
        float fx = x + std::min(avail, uiTextWidth(prompt, regular)) + px(10);
        drawTypedField(fx, y0, H, field - px(6), shown, textY);
        const float nx = fx + field + px(2);
        if (!note.empty() && nx < right) uiTextFit(note, {nx, y0, right - nx, H}, t.accent, small);
    }
    return true;
}

}  // namespace

gfx::Rect commandLineRect() {
    const WindowLayout& l = windowLayout();
    // Stacked from the bottom: a window 800 high with a status bar of 24 and a strip of 36 puts
    // the top at 740.
    return {0, float(l.windowHeight) - l.statusBarHeight - l.commandLineHeight, float(l.windowWidth),
            l.commandLineHeight};
}

std::string toolNameHint(const std::string& typed) {
    std::string name = resolveToolName(typed);
    // An alias may resolve to a name that is not registered, so both tests are needed. The cases
    // mirror spaceStep in the dispatcher, where a blank extends a name that can grow longer before
    // it starts a tool; change both together.
    bool found = !name.empty() && findToolIndex(name) >= 0;
    bool longer = startsLongerToolName(typed);
    std::string hint;
    if (found && longer)
        hint = "Intro: " + name + "  ·  Espacio: siguiente palabra";
    else if (found)
        hint = "Intro o Espacio: " + name;
    else if (longer)
        hint = "Espacio: siguiente palabra";
    else
        hint = "No hay ninguna herramienta con ese nombre";
    return hint + "  ·  Esc para borrar";
}

std::string promptWithStatus(const std::string& prompt, const std::string& status) {
    if (status.empty()) return prompt;
    std::string core = status;
    while (!core.empty() && (core.back() == '.' || core.back() == ' ')) core.pop_back();
    // The status "Punto fijado." is compared as "Punto fijado", so a prompt holding those words is
    // not given them twice. A status of nothing but dots and blanks leaves an empty core, which is
    // found in any prompt, and the prompt stays alone.
    if (prompt.find(core) != std::string::npos) return prompt;
    return status + "  ·  " + prompt;
}

std::string shortenedPrompt(std::string prompt) {
    // Each hint must match the tools' prompts byte for byte, separator included; a differently
    // worded hint stays. "Siguiente punto  ·  Intro para terminar" becomes "Siguiente punto".
    for (const char* hint : {"  ·  Intro o clic derecho para continuar", "  ·  Intro o clic derecho para aceptar",
                             "  ·  Intro para terminar", "  ·  Intro para continuar", "  ·  Intro para aceptar"}) {
        size_t at = prompt.find(hint);
        if (at != std::string::npos) prompt.erase(at, std::string(hint).size());
    }
    return prompt;
}

std::string shownCommandText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " / ";
        else
            out += c;
    }
    return out;
}

const std::vector<std::pair<std::string, gfx::Rect>>& drawnToolOptions() { return optionPlaces(); }

void drawCommandLine() {
    // Cleared before the early returns below, so a frame that draws no tool leaves no stale button
    // places behind.
    optionPlaces().clear();
    if (!uiFontsLoaded()) return;
    const Theme& t = theme();
    const gfx::Rect strip = commandLineRect();
    if (strip.width <= 0 || strip.height <= 0) return;
    gfx::fillRect(strip, t.panel);
    gfx::fillRect({strip.x, strip.y, strip.width, 1}, t.border);
    const gfx::Font& regular = uiFont();
    const float margin = strip.x + px(12);
    const float textY = strip.y + (strip.height - float(regular.baseSize)) / 2;

    if (Tool* tool = activeTool()) {
        drawToolStrip(*tool, strip, margin, textY);
        return;
    }
    const std::string& typed = commandText();
    if (!typed.empty()) {
        const gfx::Font& bold = uiFontBold();
        uiText("Herramienta:", margin, textY, t.textDim, regular);
        float x = margin + uiTextWidth("Herramienta:", regular) + px(10);
        float width = uiTextWidth(typed, bold) + px(26) - px(6);
        drawTypedField(x, strip.y, strip.height, width, typed, textY);
        float hx = x + width + px(12);
        uiTextFit(toolNameHint(typed), {hx, strip.y, std::max(strip.x + strip.width - hx - px(12), 0.0f), strip.height},
                  t.textFaint, regular);
        return;
    }
    gfx::Rect rect{margin, strip.y, std::max(strip.width - px(24), 0.0f), strip.height};
    const std::string& status = statusText();
    if (!status.empty()) {
        uiTextFit(status, rect, t.textDim, regular);
        if (uiFitText(status, rect.width, regular) != status) requestTooltip(rect, status);
    } else {
        uiTextFit(kCommandLineInvitation, rect, t.textFaint, regular);
    }
}
