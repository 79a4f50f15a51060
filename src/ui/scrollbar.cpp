/*
 * Draws a vertical scrollbar and turns mouse and key input into a scroll offset that the caller
 * owns. The geometry is worked out afresh on each call, so only the caller's ScrollbarDrag carries
 * over between frames. Input moves the offset first, then it is clamped, then the thumb is drawn
 * from the result. uiScrollByKeys leaves the offset unclamped, so it has to run before uiScrollbar
 * to be bounded in the same frame.
 */
#include "ui/scrollbar.h"

#include <algorithm>

#include "gfx/input.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace {

float px(float base) { return float(uiPx(base)); }

// The track and thumb of the bar for the list and its content.
struct Track {
    float x = 0, top = 0, height = 0, thumbHeight = 0;
    gfx::Rect hit;
};

Track trackOf(gfx::Rect box, gfx::Rect list, float contentHeight) {
    Track b;
    b.x = box.x + box.width - px(16);
    b.top = list.y + px(4);
    b.height = list.height - px(8);
    // A 400-pixel track beside a 408-pixel list with 816 pixels of content gives a 200-pixel
    // thumb; the floor of 1 avoids dividing by zero.
    b.thumbHeight = std::max(list.height * b.height / std::max(contentHeight, 1.0f), px(30));
    b.hit = {b.x - px(6), b.top, px(8) + px(12), b.height};
    return b;
}

float thumbTop(const Track& b, float scroll, float maxScroll) {
    return b.top + (maxScroll > 0 ? scroll / maxScroll : 0) * (b.height - b.thumbHeight);
}

// Takes a press on the track, follows the drag; returns whether the thumb
// is drawn in the stronger colour.
bool dragThumb(const Track& b, float maxScroll, float& scroll, ScrollbarDrag& drag, FrameInput& in) {
    const float top = thumbTop(b, scroll, maxScroll);
    if (in.leftPressed && !in.clickTaken && uiHover(b.hit)) {
        in.clickTaken = true;
        drag.dragging = true;
        const bool onThumb = in.mouseY >= top && in.mouseY < top + b.thumbHeight;
        drag.grab = onThumb ? in.mouseY - top : b.thumbHeight / 2;
    }
    // The pointer may leave the track here: once begun, a drag needs only the button held.
    if (drag.dragging && in.leftDown) {
        const float travel = b.height - b.thumbHeight;
        const float offset = in.mouseY - drag.grab - b.top;
        // Inverse of thumbTop: with 200 pixels of travel and a maxScroll of 408, an offset of 100
        // gives 204. Overshoot is left to the clamp in uiScrollbar.
        scroll = travel > 1 ? offset / travel * maxScroll : offset * maxScroll;
        return true;
    }
    drag.dragging = false;
    return uiHover(b.hit);
}

}  // namespace

void uiScrollbar(gfx::Rect box, gfx::Rect list, float contentHeight, float maxScroll, float& scroll,
                 ScrollbarDrag& drag, FrameInput& in) {
    bool strongThumb = false;
    const Track bar = trackOf(box, list, contentHeight);
    if (maxScroll > 0) strongThumb = dragThumb(bar, maxScroll, scroll, drag, in);
    else drag.dragging = false;
    scroll = std::max(0.0f, std::min(scroll, maxScroll));  // NaN gives 0
    if (maxScroll > 0) {
        const Theme& t = theme();
        uiRoundRect({bar.x, thumbTop(bar, scroll, maxScroll), px(8), bar.thumbHeight}, px(4),
                    strongThumb ? t.textDim : t.textFaint);
    }
}

void uiScrollByKeys(float& scroll, float maxScroll, float listHeight, const FrameInput& in) {
    if (!textEdit().id.empty() || !numberEdit().id.empty()) return;
    struct KeyStep {
        int key;
        float delta;
    } const steps[] = {{gfx::kKeyPageDown, 0.85f * listHeight},
                       {gfx::kKeyPageUp, -0.85f * listHeight},
                       {gfx::kKeyDown, px(42)},
                       {gfx::kKeyUp, -px(42)}};
    for (const KeyStep& step : steps)
        for (int key : in.keys)
            if (key == step.key) scroll += step.delta;
    // Home and End overwrite the summed steps, and End wins over Home.
    for (int key : in.keys)
        if (key == gfx::kKeyHome) scroll = 0;
    for (int key : in.keys)
        if (key == gfx::kKeyEnd) scroll = maxScroll;
}
