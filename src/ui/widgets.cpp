/*
 * Measures and draws text, rounded shapes and two kinds of button, and tests the mouse against
 * them in the same call. A button draws itself first and then asks clicked, which relies on
 * uiHover for the layer, the hover clip and the rectangle. The shared FrameInput carries the press
 * from widget to widget: the first one to use it sets clickTaken, so call order decides between
 * overlapping buttons. The hover clip is static and lasts until it is cleared, so whoever sets it
 * must also clear it.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/shapes.h"
#include "platform/utf8.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"

namespace {

// Converts a radius in pixels into a fraction of the shorter side: radius 6 on a 100 by 24
// rectangle gives 2 * 6 / 24 = 0.5. A side of zero or less gives 0, which avoids the division.
float roundness(gfx::Rect r, float radius) {
    float shorter = std::min(r.width, r.height);
    if (!(shorter > 0)) return 0;
    return std::min(1.0f, 2 * radius / shorter);
}

// Only tests the press; the caller must set clickTaken once it acts on it.
bool clicked(gfx::Rect r) {
    const FrameInput& in = frameInput();
    return in.leftPressed && !in.clickTaken && uiHover(r);
}

void centredLabel(std::string_view label, gfx::Rect r, gfx::Color color, const gfx::Font& font) {
    float w = uiTextWidth(label, font);
    uiText(label, r.x + (r.width - w) / 2, r.y + (r.height - float(font.baseSize)) / 2, color, font);
}

}  // namespace

// Adding 0.5 before truncating rounds to the nearest pixel for sizes of zero and above: 6 at scale
// 1.25 is 7.5 and becomes 8.
int uiPx(float base) { return int(base * uiScale() + 0.5f); }

float uiTextWidth(std::string_view text, const gfx::Font& font) {
    return gfx::measureText(font, text, float(font.baseSize), 0).x;
}

void uiText(std::string_view text, float x, float y, gfx::Color color, const gfx::Font& font) {
    gfx::drawText(font, text, {x, y}, {0, 0}, 0, float(font.baseSize), 0, color);
}

std::string uiFitText(std::string_view text, float width, const gfx::Font& font) {
    if (uiTextWidth(text, font) <= width) return std::string(text);
    // Widths grow with every character, so the longest prefix that fits with
    // the ellipsis is found by bisection over the character starts: a long
    // label costs a few measurements instead of one per character.
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        nextCodePoint(text, pos);
    }
    auto candidate = [&](std::size_t chars) { return std::string(text.substr(0, starts[chars])) + "\u2026"; };
    std::size_t lo = 0, hi = starts.size();  // lo chars fit (0 is "…" alone); hi do not
    // hi starts at the full text, already known to be too wide, and mid stays below it, so
    // starts[mid] is in range.
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (uiTextWidth(candidate(mid), font) <= width) lo = mid;
        else hi = mid;
    }
    return candidate(lo);
}

void uiTextFit(std::string_view text, gfx::Rect rect, gfx::Color color, const gfx::Font& font) {
    uiText(uiFitText(text, rect.width, font), rect.x, rect.y + (rect.height - float(font.baseSize)) / 2, color, font);
}

void uiRoundRect(gfx::Rect rect, float radius, gfx::Color color) {
    gfx::fillRoundedRect(rect, roundness(rect, radius), 6, color);
}

void uiRoundRectOutline(gfx::Rect rect, float radius, gfx::Color color) {
    gfx::strokeRoundedRect(rect, roundness(rect, radius), 6, std::max(uiScale(), 1.0f), color);
}

namespace {

struct HoverClip {
    bool on = false;
    gfx::Rect rect{};
};
HoverClip& hoverClip() {
    static HoverClip c;
    return c;
}

}  // namespace

void uiSetHoverClip(gfx::Rect r) { hoverClip() = {true, r}; }

void uiClearHoverClip() { hoverClip() = {}; }

bool uiHover(gfx::Rect r) {
    const FrameInput& in = frameInput();
    if (in.layer != in.reactLayer) return false;
    const HoverClip& clip = hoverClip();
    if (clip.on && !(in.mouseX >= clip.rect.x && in.mouseX < clip.rect.x + clip.rect.width &&
                     in.mouseY >= clip.rect.y && in.mouseY < clip.rect.y + clip.rect.height))
        return false;
    return in.mouseX >= r.x && in.mouseX < r.x + r.width && in.mouseY >= r.y && in.mouseY < r.y + r.height;
}

void uiTooltip(gfx::Rect r, std::string text, bool below) {
    FrameInput& in = frameInput();
    // A later call in the same frame replaces the text and anchor of an earlier one.
    in.tooltip = std::move(text);
    in.tooltipX = r.x;
    in.tooltipY = r.y;
    in.tooltipWidth = r.width;
    in.tooltipHeight = r.height;
    in.tooltipBelow = below;
}

bool uiButton(gfx::Rect rect, std::string_view label, bool primary) {
    const Theme& t = theme();
    const bool hover = uiHover(rect);
    const float radius = float(uiPx(6));
    gfx::Color labelColor = t.text;
    if (primary) {
        gfx::Color fill = hover ? t.accent : mixColor(t.accent, gfx::kBlack, 0.1f);
        uiRoundRect(rect, radius, fill);
        // Judged on the fill actually drawn, which differs between hover and rest, so the label
        // contrasts with what is behind it.
        labelColor = colorLuminance(fill.r, fill.g, fill.b) > 0.45f ? gfx::Color{24, 24, 22, 255} : t.white;
    } else {
        uiRoundRect(rect, radius, hover ? t.hover : t.panel);
        uiRoundRectOutline(rect, radius, t.border);
    }
    centredLabel(label, rect, labelColor, uiFont());
    if (!clicked(rect)) return false;
    // Without this, a widget drawn later under the same pointer would react to the same press.
    frameInput().clickTaken = true;
    return true;
}

bool uiPillButton(gfx::Rect rect, std::string_view label, bool accentStyle) {
    const Theme& t = theme();
    // Half the height makes roundness return 1 when the rectangle is at least as wide as it is
    // high, which gives the full pill ends.
    const float radius = rect.height / 2;
    if (accentStyle) {
        uiRoundRect(rect, radius, t.accentTint);
    } else {
        uiRoundRect(rect, radius, uiHover(rect) ? t.hover : t.control);
        uiRoundRectOutline(rect, radius, t.border);
    }
    centredLabel(label, rect, accentStyle ? t.accent : t.textDim, uiFontSmall());
    if (!clicked(rect)) return false;
    frameInput().clickTaken = true;
    return true;
}
