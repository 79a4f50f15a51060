/*
 * Draws one button and decides its click in the same call, background first and the icon over it.
 * Buttons share the press through the frame input, so where two overlap, the one called first gets
 * the click.
 */
#include "ui/icon_button.h"

#include <string>

#include "ui/icon_atlas.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/input_record.h"

bool iconButton(gfx::Rect box, int iconId, bool active, std::string_view tooltip, bool enabled, bool tooltipBelow,
                bool dimmed, float iconSize) {
    const Theme& t = theme();
    FrameInput& in = frameInput();
    const bool hovered = uiHover(box);
    const float radius = float(uiPx(6));
    if (active) uiRoundRect(box, radius, t.accentTint);
    else if (hovered && enabled) uiRoundRect(box, radius, in.leftDown ? t.active : t.hover);

    // Centred but not rounded: drawIcon puts atlas cells on whole pixels.
    const float d = iconSize > 0 ? iconSize : float(uiPx(22));
    const gfx::Rect iconBox{box.x + (box.width - d) / 2, box.y + (box.height - d) / 2, d, d};
    // Faint wins over the accent, so a dimmed active button keeps its tinted background under a
    // faint icon.
    const gfx::Color color = (dimmed || !enabled) ? t.textFaint : active ? t.accent : t.text;
    drawIcon(iconId, iconBox, color);

    if (hovered && !tooltip.empty()) uiTooltip(box, std::string(tooltip), tooltipBelow);
    if (!hovered || !enabled || !in.leftPressed || in.clickTaken) return false;
    in.clickTaken = true;
    return true;
}
