#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "gfx/shapes.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"

namespace {

// Length of the last whole UTF-8 character of the text (1 for a stray byte).
std::size_t lastCharLength(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t i = s.size() - 1, n = 1;
    while (i > 0 && n < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i, ++n;
    // Only a lead byte that announces this many bytes makes them one character.
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return want == n ? n : 1;
}

float roundness(gfx::Rect r, float radius) {
    float shorter = std::min(r.width, r.height);
    if (!(shorter > 0)) return 0;
    return std::min(1.0f, 2 * radius / shorter);
}

bool clicked(gfx::Rect r) {
    const FrameInput& in = frameInput();
    return in.leftPressed && !in.clickTaken && uiHover(r);
}

void centredLabel(std::string_view label, gfx::Rect r, gfx::Color color, const gfx::Font& font) {
    float w = uiTextWidth(label, font);
    uiText(label, r.x + (r.width - w) / 2, r.y + (r.height - float(font.baseSize)) / 2, color, font);
}

}  // namespace

int uiPx(float base) { return int(base * uiScale() + 0.5f); }

float uiTextWidth(std::string_view text, const gfx::Font& font) {
    return gfx::measureText(font, text, float(font.baseSize), 0).x;
}

void uiText(std::string_view text, float x, float y, gfx::Color color, const gfx::Font& font) {
    gfx::drawText(font, text, {x, y}, {0, 0}, 0, float(font.baseSize), 0, color);
}

std::string uiFitText(std::string_view text, float width, const gfx::Font& font) {
    if (uiTextWidth(text, font) <= width) return std::string(text);
    std::string cut(text);
    while (!cut.empty()) {
        std::string candidate = cut + "\u2026";
        if (uiTextWidth(candidate, font) <= width) return candidate;
        cut.resize(cut.size() - lastCharLength(cut));
    }
    return "\u2026";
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

bool uiHover(gfx::Rect r) {
    const FrameInput& in = frameInput();
    if (in.layer != in.reactLayer) return false;
    return in.mouseX >= r.x && in.mouseX < r.x + r.width && in.mouseY >= r.y && in.mouseY < r.y + r.height;
}

bool uiButton(gfx::Rect rect, std::string_view label, bool primary) {
    const Theme& t = theme();
    const bool hover = uiHover(rect);
    const float radius = float(uiPx(6));
    gfx::Color labelColor = t.text;
    if (primary) {
        gfx::Color fill = hover ? t.accent : mixColor(t.accent, gfx::kBlack, 0.1f);
        uiRoundRect(rect, radius, fill);
        labelColor = colorLuminance(fill.r, fill.g, fill.b) > 0.45f ? gfx::Color{24, 24, 22, 255} : t.white;
    } else {
        uiRoundRect(rect, radius, hover ? t.hover : t.panel);
        uiRoundRectOutline(rect, radius, t.border);
    }
    centredLabel(label, rect, labelColor, uiFont());
    if (!clicked(rect)) return false;
    frameInput().clickTaken = true;
    return true;
}

bool uiPillButton(gfx::Rect rect, std::string_view label, bool accentStyle) {
    const Theme& t = theme();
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
