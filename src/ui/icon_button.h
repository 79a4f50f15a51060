#pragma once

// The square icon button of the bars and panels: a rounded background when
// active, hovered or held, the icon centred in the theme's colours, and a
// tooltip. An immediate-mode widget like those of widgets.h: called every
// frame, it keeps no state. Main thread only.

#include <string_view>

#include "gfx/types.h"

// Draws the button in `box` and returns true when it was clicked this frame
// (hovered, enabled, the left button pressed this frame and no earlier widget
// took that press); a click also marks the press taken. `active` shows the
// accent tint and an accent icon; `dimmed` or a disabled button shows a faint
// icon, and a disabled one neither highlights nor clicks. While hovered, a
// non-empty `tooltip` becomes the frame's tooltip, anchored to the box,
// below it when `tooltipBelow` (also for a disabled button). `iconSize` is
// the icon's side in pixels; 0 or less means 22 at the UI scale.
bool iconButton(gfx::Rect box, int iconId, bool active, std::string_view tooltip = {}, bool enabled = true,
                bool tooltipBelow = false, bool dimmed = false, float iconSize = 0);
