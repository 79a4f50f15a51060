/*
 * Draws the one shared popup and turns a press on it into an action. The popup has two layouts: a
 * list of text rows with a grid of swatches below, which scrolls when the window cuts it, and a
 * palette of icon cells with text rows below. openPopup fills the record as a list, popupRect
 * measures and places it, and drawPopupMenu draws it in each frame, finds the entry under the
 * pointer, closes on a press and then runs the action. Measuring and drawing walk the entries
 * separately with the same steps, so a size changed in one must be changed in the other.
 */
#include "app/dialogs/popup_menu.h"

#include <algorithm>
#include <cmath>

#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/window.h"
#include "model/layer_palette.h"
#include "ui/icon_atlas.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

namespace {

// dialogInputLayer returns the same number while a popup is open; drawPopupMenu takes presses and
// wheel only when reactLayer equals it.
constexpr std::int32_t kPopupLayer = 1;
constexpr int kCheckMarkIcon = 48;
constexpr int kSwatchColumns = 6;
constexpr int kPaletteMaxColumns = 8;

float px(float base) { return float(uiPx(base)); }

gfx::Color opaque(Color3 c) { return gfx::Color{c.r, c.g, c.b, 255}; }

bool isSwatch(const MenuItem& item) { return item.swatch >= 0; }
bool isIconCell(const MenuItem& item) { return item.icon >= 0; }

// The sizes both layouts share.
struct Metrics {
    // The values are worked out from the UI scale when a Metrics is built, so callers build a new
    // one per call rather than keep it across a change of scale.
    float margin = px(5);
    float rowHeight = px(27);
    float separatorHeight = px(9);
};

// List layout: the size of the box.
gfx::Vec2 listSize(const std::vector<MenuItem>& items, const Metrics& m) {
    float height = 2 * m.margin, labels = 0, shortcuts = 0;
    int swatches = 0;
    for (const MenuItem& item : items) {
        // Swatches are tested before separators, as in drawList; they add no row here and are only
        // counted for the grid.
        if (isSwatch(item)) {
            ++swatches;
            continue;
        }
        if (item.separator) {
            height += m.separatorHeight;
            continue;
        }
        height += m.rowHeight;
        // The 23 makes room for the colour chip, 15 wide, and the gap of 8 before the label,
        // matching the step of labelX in drawList.
        labels = std::max(labels, uiTextWidth(item.label, uiFont()) + (item.hasChip ? px(23) : 0));
        if (!item.shortcut.empty()) shortcuts = std::max(shortcuts, px(24) + uiTextWidth(item.shortcut, uiFontSmall()));
    }
    float width = px(54) + labels + shortcuts;
    if (swatches > 0) {
        width = std::max(width, kSwatchColumns * px(30) + 2 * m.margin);
        // Rounds up to full grid rows: 7 swatches give (7 + 5) / 6 = 2 rows, so 60 pixels at a
        // scale where px(n) is n. The extra 2 is the space drawList leaves above the grid.
        height += float((swatches + kSwatchColumns - 1) / kSwatchColumns) * px(30) + px(2);
    }
    return {width, height};
}

// As many columns as icons, up to eight: 3 icons give 3 columns, 20 give 8. The lower bound of 1
// matters for a palette without icons, because callers divide by the result.
int paletteColumns(const std::vector<MenuItem>& items) {
    int icons = int(std::count_if(items.begin(), items.end(), isIconCell));
    return std::max(1, std::min(icons, kPaletteMaxColumns));
}

// Palette layout: the size of the box.
gfx::Vec2 paletteSize(const std::vector<MenuItem>& items, const Metrics& m) {
    const float cell = px(38);
    const int icons = int(std::count_if(items.begin(), items.end(), isIconCell));
    const int columns = paletteColumns(items);
    // Rounded up, so 20 icons in 8 columns take 3 rows; without icons it is 0 and the text rows
    // start right at the margin.
    const int rows = (icons + columns - 1) / columns;
    float width = float(columns) * cell + 2 * m.margin;
    float height = 2 * m.margin + float(rows) * cell;
    for (const MenuItem& item : items) {
        if (isIconCell(item)) continue;
        if (item.separator) {
            height += m.separatorHeight;
        } else {
            height += m.rowHeight;
            width = std::max(width, px(30) + uiTextWidth(item.label, uiFont()));
        }
    }
    return {width, height};
}

gfx::Rect placeList(const PopupMenu& p, gfx::Vec2 size, int w, int h) {
    const float edge = px(4);
    gfx::Rect r{p.position.x, p.position.y, size.x, size.y};
    // Pulled back from the right and bottom edges only: a list opened left of
    // or above the window stays where its owner put it. A pull-back never
    // goes past the top or left edge, so a list taller than the window keeps
    // its first entries in sight and becomes shorter instead (it scrolls).
    if (r.x + r.width > float(w) - edge) r.x = std::max(std::min(r.x, edge), float(w) - edge - r.width);
    // In a window 600 high with an edge of 4, a list 300 high opened at 500 moves up to 296. One
    // 700 high would need -104, so it stops at 4.
    if (r.y + r.height > float(h) - edge) r.y = std::max(std::min(r.y, edge), float(h) - edge - r.height);
    // The 700 high list placed at 4 is cut to 592 here, and popupMaxScroll turns the missing 108
    // into scroll range. The lower bound keeps the height from going negative in a tiny window.
    if (r.y + r.height > float(h) - edge) r.height = std::max(0.0f, float(h) - edge - r.y);
    return r;
}

gfx::Rect placePalette(const PopupMenu& p, gfx::Vec2 size, int w, int h) {
    const float gap = px(3), edge = px(4);
    const gfx::Rect a = p.anchorRect;
    // Below the anchor unless anchorSide says otherwise: 1 is above, 2 to the right, 3 to the
    // left.
    gfx::Rect r{a.x, a.y + a.height + gap, size.x, size.y};
    if (p.anchorSide == 2) r = {a.x + a.width + gap, a.y, size.x, size.y};
    if (p.anchorSide == 3) r = {a.x - size.x - gap, a.y, size.x, size.y};
    if (p.anchorSide == 1) r = {a.x, a.y - size.y - gap, size.x, size.y};
    r.x = std::min(r.x, float(w) - edge - r.width);
    r.y = std::min(r.y, float(h) - edge - r.height);
    // The top and left limits come last, so a palette larger than the window keeps its first cells
    // in sight. Unlike a list it is neither shortened nor scrolled.
    r.x = std::max(r.x, edge);
    r.y = std::max(r.y, edge);
    return r;
}

void drawSeparator(const gfx::Rect& box, float top, const Metrics& m) {
    // The half pixel puts the line on the centre of a pixel row, so it is not spread over two.
    const float y = std::floor(top + m.separatorHeight / 2) + 0.5f;
    gfx::drawHairline({box.x + px(10), y}, {box.x + box.width - px(10), y}, theme().border);
}

// A text row of either layout; true when it is hovered and enabled. Only
// the part of a row inside `shown` (the popup's box) can be hovered.
bool drawRowBackground(const gfx::Rect& row, const MenuItem& item, const gfx::Rect& shown) {
    // The test against the box is needed because the scissor cuts only the drawing: a row scrolled
    // out of sight still has a rectangle the pointer could hit. As a disabled entry is never hot,
    // it can't be chosen either.
    const bool hot = item.enabled && uiHover(row) && uiHover(shown);
    if (hot) uiRoundRect(row, px(5), theme().hover);
    return hot;
}

gfx::Color labelColor(const MenuItem& item) { return item.enabled ? theme().text : theme().textFaint; }

// Draws the list layout with its content moved up by `scroll` pixels inside
// the box; the chosen entry (hovered under this frame's press) or -1.
int drawList(const gfx::Rect& shown, float scroll, const std::vector<MenuItem>& items, const Metrics& m,
             bool pressed) {
    // Rows are placed as if the list began `scroll` pixels higher. With the box at 4, a scroll of
    // 54 and a margin of 5, the first row starts at -45, while hovering is still tested against
    // the unmoved box.
    const gfx::Rect box{shown.x, shown.y - scroll, shown.width, shown.height + scroll};
    const Theme& t = theme();
    const float u = m.margin, h = m.rowHeight;
    const gfx::Font& font = uiFont();
    const gfx::Font& small = uiFontSmall();
    int chosen = -1;
    float top = box.y + u;
    // The index runs over all entries, also the skipped ones, so that `chosen` can be used
    // directly on the popup's items.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        if (isSwatch(item)) continue;
        if (item.separator) {
            drawSeparator(box, top, m);
            top += m.separatorHeight;
            continue;
        }
        const gfx::Rect row{box.x + u, top, box.width - 2 * u, h};
        if (drawRowBackground(row, item, shown) && pressed) chosen = int(i);
        // A row's explanation (why a greyed entry is greyed) shows for the
        // row under the pointer, enabled or not.
        if (!item.tooltip.empty() && uiHover(row) && uiHover(shown)) {
            FrameInput& in = frameInput();
            in.tooltip = item.tooltip;
            in.tooltipX = row.x;
            in.tooltipY = row.y;
            in.tooltipWidth = row.width;
            in.tooltipHeight = row.height;
            in.tooltipBelow = true;
        }
        if (item.ticked) drawIcon(kCheckMarkIcon, {box.x + u + px(5), top + px(5), px(17), px(17)}, t.accent);
        float labelX = box.x + u + px(28);
        if (item.hasChip) {
            const gfx::Rect chip{labelX, top + px(6), px(15), h - px(12)};
            uiRoundRect(chip, px(3), opaque(item.chipColor));
            uiRoundRectOutline(chip, px(3), t.border);
            labelX += px(23);
        }
        const float textY = top + (h - float(font.baseSize)) / 2;
        uiText(item.label, labelX, textY, labelColor(item), font);
        if (!item.shortcut.empty()) {
            const float w = uiTextWidth(item.shortcut, small);
            uiText(item.shortcut, row.x + row.width - px(8) - w, top + (h - float(small.baseSize)) / 2, t.textFaint,
                   small);
        }
        top += h;
    }
    // Swatches in a grid of six columns below the rows.
    const float cell = px(30);
    const float gridTop = top + px(2);
    // Counts swatches only, whatever lies between them in the entries: the eighth has k = 7 and
    // lands in column 1 of row 1.
    int k = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!isSwatch(items[i])) continue;
        const gfx::Rect c{box.x + u + float(k % kSwatchColumns) * cell, gridTop + float(k / kSwatchColumns) * cell,
                          cell, cell};
        ++k;
        uiRoundRect({c.x + px(5), c.y + px(5), c.width - 2 * px(5), c.height - 2 * px(5)}, px(4),
                    opaque(layerPaletteColor(items[i].swatch)));
        if (uiHover(c) && uiHover(shown)) {
            uiRoundRectOutline({c.x + px(2), c.y + px(2), c.width - 2 * px(2), c.height - 2 * px(2)}, px(6), t.text);
            if (pressed) chosen = int(i);
        }
    }
    return chosen;
}

// Draws the palette layout; the chosen entry or -1.
int drawPalette(const PopupMenu& p, const gfx::Rect& box, const Metrics& m, bool pressed) {
    const Theme& t = theme();
    const float u = m.margin, cell = px(38);
    // Must come from the same function as in paletteSize, or the cells would not fit the measured
    // box.
    const int columns = paletteColumns(p.items);
    int chosen = -1, k = 0;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const MenuItem& item = p.items[i];
        if (!isIconCell(item)) continue;
        const gfx::Rect c{box.x + u + float(k % columns) * cell, box.y + u + float(k / columns) * cell, cell, cell};
        ++k;
        const gfx::Rect inner{c.x + px(2), c.y + px(2), c.width - 2 * px(2), c.height - 2 * px(2)};
        const bool hot = uiHover(c);
        // A ticked cell keeps its tint under the pointer, since hovering is looked at only for the
        // others.
        if (item.ticked) uiRoundRect(inner, px(6), t.accentTint);
        else if (hot) uiRoundRect(inner, px(6), t.hover);
        const float side = px(26);
        drawIcon(item.icon, {c.x + (cell - side) / 2, c.y + (cell - side) / 2, side, side},
                 item.ticked ? t.accent : t.text);
        if (hot) {
            FrameInput& in = frameInput();
            in.tooltip = item.tooltip;
            in.tooltipX = c.x;
            in.tooltipY = c.y;
            in.tooltipWidth = c.width;
            in.tooltipHeight = c.height;
            // A palette standing above its anchor asks for its tooltips on the other side, away
            // from the anchor.
            in.tooltipBelow = p.anchorSide != 1;
            if (pressed) chosen = int(i);
        }
    }
    // k now holds the number of icon cells, so this is the row count paletteSize used, and the
    // text rows start just below the grid.
    const int rows = (k + columns - 1) / columns;
    float top = box.y + u + float(rows) * cell;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const MenuItem& item = p.items[i];
        if (isIconCell(item)) continue;
        if (item.separator) {
            drawSeparator(box, top, m);
            top += m.separatorHeight;
            continue;
        }
        const gfx::Rect row{box.x + u, top, box.width - 2 * u, m.rowHeight};
        if (drawRowBackground(row, item, box) && pressed) chosen = int(i);
        uiText(item.label, box.x + u + px(8), top + (m.rowHeight - float(uiFont().baseSize)) / 2, labelColor(item),
               uiFont());
        top += m.rowHeight;
    }
    return chosen;
}

}  // namespace

// Built on the first call and shared from then on; callers get the live record and may change it
// between frames.
PopupMenu& popupMenu() {
    static PopupMenu popup;
    return popup;
}

// openPopup sets this back to -1, so a value meant for a new popup has to be stored after that
// call.
int& labelMenuView() {
    static int view = -1;
    return view;
}

void openPopup(gfx::Vec2 position, const std::vector<MenuItem>& items, int ownerMenu) {
    PopupMenu& p = popupMenu();
    p.items = items;
    p.position = position;
    p.ownerMenu = ownerMenu;
    // A new popup begins as a list. The anchor fields aren't touched, so whoever wants a palette
    // sets the mode and the anchor after openPopup.
    p.paletteMode = false;
    p.scroll = 0;
    p.open = true;
    labelMenuView() = -1;
}

// Only the flag changes; the entries stay in the record until the next openPopup replaces them, so
// readers must check open first.
void closePopup() { popupMenu().open = false; }

// The single source of the box for drawing, paletteEntryPlaces and popupMaxScroll, which keeps
// what is drawn and what is reported in the same place.
gfx::Rect popupRect(const PopupMenu& popup, int windowWidth, int windowHeight) {
    const Metrics m;
    if (popup.paletteMode) return placePalette(popup, paletteSize(popup.items, m), windowWidth, windowHeight);
    return placeList(popup, listSize(popup.items, m), windowWidth, windowHeight);
}

// Repeats the steps of drawPalette without drawing, so the two must change together. Icon cells
// come first and text rows after them, which need not be the order of the entries; each place
// therefore carries its entry's index. Disabled rows are listed, separators only take up height.
std::vector<PopupEntryPlace> paletteEntryPlaces(const PopupMenu& p, int windowWidth, int windowHeight) {
    std::vector<PopupEntryPlace> out;
    if (!p.paletteMode) return out;
    const Metrics m;
    const gfx::Rect box = popupRect(p, windowWidth, windowHeight);
    const float u = m.margin, cell = px(38);
    const int columns = paletteColumns(p.items);
    int k = 0;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        if (!isIconCell(p.items[i])) continue;
        out.push_back({i, {box.x + u + float(k % columns) * cell, box.y + u + float(k / columns) * cell, cell, cell}});
        ++k;
    }
    float top = box.y + u + float((k + columns - 1) / columns) * cell;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const MenuItem& item = p.items[i];
        if (isIconCell(item)) continue;
        if (item.separator) {
            top += m.separatorHeight;
            continue;
        }
        out.push_back({i, {box.x + u, top, box.width - 2 * u, m.rowHeight}});
        top += m.rowHeight;
    }
    return out;
}

float popupMaxScroll(const PopupMenu& popup, int windowWidth, int windowHeight) {
    if (popup.paletteMode) return 0;
    const float full = listSize(popup.items, Metrics{}).y;
    // The full height minus what placeList left of it: 700 - 592 = 108. A list that fits gives 0,
    // which drawPopupMenu takes as no scissor and no thumb.
    return std::max(0.0f, full - popupRect(popup, windowWidth, windowHeight).height);
}

void drawPopupMenu() { drawPopupMenu(gfx::windowSize(), gfx::mouseWheel()); }

void drawPopupMenu(gfx::Size win) { drawPopupMenu(win, 0); }

void drawPopupMenu(gfx::Size win, float wheel) {
    PopupMenu& p = popupMenu();
    if (!p.open) return;
    FrameInput& in = frameInput();
    in.layer = kPopupLayer;
    const Metrics m;
    const gfx::Rect box = popupRect(p, win.width, win.height);
    const Theme& t = theme();
    uiRoundRect({box.x + px(1), box.y + px(3), box.width, box.height}, px(8), gfx::Color{0, 0, 0, 26});
    uiRoundRect(box, px(8), t.panel);
    uiRoundRectOutline(box, px(8), t.border);

    // Only a press that this layer may take counts: one taken by an earlier
    // widget, or one while the modal dialog reacts, leaves the popup alone.
    const bool pressed = in.leftPressed && !in.clickTaken && in.reactLayer == kPopupLayer;
    int chosen = -1;
    if (p.paletteMode) {
        chosen = drawPalette(p, box, m, pressed);
    } else {
        // A list cut by the window scrolls: three rows a notch of the wheel
        // (wheel up shows the entries above), kept within its length.
        const float maxScroll = popupMaxScroll(p, win.width, win.height);
        // Wheel up is positive and so lowers the offset: one notch moves 81 pixels when a row is
        // 27 high. A wheel value that isn't finite is ignored, as it would spoil the stored
        // offset.
        if (wheel != 0 && in.reactLayer == kPopupLayer && std::isfinite(wheel)) p.scroll -= wheel * 3 * m.rowHeight;
        // Clamping does not remove a NaN, because comparisons with it are false, so it is replaced
        // first.
        if (!std::isfinite(p.scroll)) p.scroll = 0;
        // Done in every frame of a list, not only after a wheel turn, because a window made larger
        // shrinks the range under an offset already stored.
        p.scroll = std::clamp(p.scroll, 0.0f, maxScroll);
        if (maxScroll > 0) gfx::setScissor(int(box.x), int(box.y), int(std::ceil(box.width)), int(box.height));
        chosen = drawList(box, p.scroll, p.items, m, pressed);
        if (maxScroll > 0) {
            gfx::resetScissor();
            // A thumb at the right edge shows which part of the list is in sight.
            const float area = box.height - 2 * m.margin;
            const float full = area + maxScroll;
            // The thumb's share of the track equals the visible share of the content: an area of
            // 582 with 108 to scroll gives 582 * 582 / 690, about 491. The minimum of 16 keeps it
            // visible in a very long list.
            const float thumb = std::max(px(16), area * area / full);
            const float top = box.y + m.margin + (area - thumb) * (p.scroll / maxScroll);
            uiRoundRect({box.x + box.width - px(6), top, px(3), thumb}, px(1.5f), t.textFaint);
        }
    }
    in.layer = 0;
    // Without a press the popup stays open and the frame only showed hovering and scrolling.
    if (!pressed) return;
    // Any press closes the popup; the chosen action runs after that, so it
    // may open another popup or a dialog.
    in.clickTaken = true;
    // The action is copied out of the entry because it may call openPopup, which replaces the
    // items and would destroy the function while it runs.
    std::function<void()> action;
    // A press outside the entries, on a separator or on a disabled row leaves -1, so the popup
    // closes and nothing runs.
    if (chosen >= 0) action = p.items[size_t(chosen)].action;
    // Closed before the action runs; done afterwards, it would close a popup the action has just
    // opened.
    p.open = false;
    // An entry may have no action, and calling an empty std::function throws.
    if (action) action();
}

// Fills only the fields of a text row; chip, tooltip, swatch and icon keep the defaults of
// MenuItem, and a caller that wants them sets them on the result.
MenuItem menuEntry(const std::string& label, std::function<void()> action, bool enabled, bool ticked,
                   const std::string& shortcut) {
    MenuItem m;
    m.label = label;
    m.action = std::move(action);
    m.enabled = enabled;
    m.ticked = ticked;
    m.shortcut = shortcut;
    return m;
}

// The layouts test swatch or icon before separator, so this entry works as a separator only while
// both keep a negative default.
MenuItem menuSeparator() {
    MenuItem m;
    m.separator = true;
    return m;
}
