/*
 * Draws one row of the help column at the place its caller gives, and reports where to scroll when
 * an index chip is pressed. drawHelpRow picks the drawing by the row's kind and passes the larger
 * kinds to their own functions. Wrapping and heights were settled when the column was built, so
 * the line steps, indents and chip places used here have to agree with the layout, or rows would
 * overlap or leave gaps. Chip places are therefore computed by the layout's own functions from the
 * same texts and width.
 */
#include "help/help_window_rows.h"

#include <algorithm>
#include <cmath>

#include "gfx/shapes.h"
#include "gfx/text.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"

namespace {

float px(float base) { return float(uiPx(base)); }

bool inside(gfx::Rect r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// Text in the large semibold font at a chosen size.
void largeText(const std::string& text, float x, float y, float size, gfx::Color color) {
    gfx::drawText(uiFontLargeBold(), text, {x, y}, {0, 0}, 0, size, 0, color);
}

// The text vertically centred in a box of that top and height.
void centredText(const std::string& text, float x, float top, float height, gfx::Color color, const gfx::Font& font) {
    // A font of base size 14 in a box 24 high starts 5 px below the top.
    uiText(text, x, top + (height - float(font.baseSize)) / 2, color, font);
}

// The step of 21 px is the line height that addWrapped reserves; the third line starts 43 px below
// the row's top at scale 1.
void drawLines(const HelpItem& item, float x, float top, gfx::Color color) {
    for (std::size_t i = 0; i < item.lines.size(); ++i)
        uiText(item.lines[i], x, top + px(21) * float(i) + px(1), color, uiFont());
}

// A chip with fully rounded ends.
void pill(gfx::Rect r, gfx::Color fill) { uiRoundRect(r, r.height / 2, fill); }

void drawToolHeading(const HelpItem& item, const HelpRowFrame& f) {
    const Theme& t = theme();
    const gfx::Font& bold = uiFontBold();
    const gfx::Font& small = uiFontSmall();
    uiText(item.text, f.x + px(2), f.top + (px(26) - float(bold.baseSize)) / 2, t.text, bold);
    const std::vector<ChipPlace> places = aliasChipPlaces(item.text, item.chips, f.width);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const std::string& chip = item.chips[i];
        // The star is the mark aliasTextsOf puts after the user's own aliases. The empty test
        // comes first because back() on an empty string is undefined.
        const bool own = !chip.empty() && chip.back() == '*';
        // Chip rows are 26 px apart and a chip is 20 px high, which leaves 3 px above and below
        // it.
        const gfx::Rect r{f.x + places[i].x, f.top + px(26) * float(places[i].row) + px(3), places[i].width,
                          px(26) - px(6)};
        pill(r, own ? t.accent : t.accentTint);
        centredText(chip, r.x + px(7), r.y, r.height, own ? t.panel : t.accent, small);
    }
    // The badge is as wide as its text plus 7 px on each side and is placed from the right edge,
    // where aliasChipPlaces keeps 70 px free of chips other than the first.
    const float badgeWidth = px(14) + uiTextWidth(item.label, small);
    const gfx::Rect badge{f.x + f.width - badgeWidth, f.top + px(4), badgeWidth, px(18)};
    uiRoundRectOutline(badge, px(18) / 2, t.border);
    centredText(item.label, badge.x + px(7), badge.y, badge.height, t.textFaint, small);
}

float drawIndex(const HelpItem& item, const HelpRowFrame& f) {
    const Theme& t = theme();
    const gfx::Font& small = uiFontSmall();
    FrameInput& in = frameInput();
    // The scissor cuts off what is drawn but not what the pointer hits, so without this test a
    // chip scrolled partly out of the list would react where it cannot be seen.
    const bool pointerInList = inside(f.list, in.mouseX, in.mouseY);
    float target = -1;
    const std::vector<ChipPlace> places = indexChipPlaces(item.chips, f.width);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const gfx::Rect r{f.x + places[i].x, f.top + px(30) * float(places[i].row) + px(2), places[i].width, px(24)};
        const bool hot = uiHover(r) && pointerInList;
        if (hot) {
            pill(r, t.accentTint);
        } else {
            pill(r, t.control);
            uiRoundRectOutline(r, r.height / 2, t.border);
        }
        centredText(item.chips[i], r.x + px(12), r.y, r.height, hot ? t.accent : t.text, small);
        if (hot && in.leftPressed && !in.clickTaken) {
            // Taking the press keeps later chips and widgets that check the flag from reacting to
            // it. The target starts at 0, so a chip whose key has no anchor leads to the top.
            in.clickTaken = true;
            target = 0;
            if (f.anchors)
                for (const HelpAnchor& a : *f.anchors)
                    if (i < item.keys.size() && a.key == item.keys[i]) {
                        // Leaves 4 px of air above the heading: an anchor at 500 gives 496. One at
                        // 2 gives 0, because a negative value would be read as no jump.
                        target = std::max(0.0f, a.y - px(4));
                        break;
                    }
        }
    }
    return target;
}

void drawShortcutGrid(const HelpItem& item, const HelpRowFrame& f) {
    const Theme& t = theme();
    const gfx::Font& small = uiFontSmall();
    // For this kind of row the indent holds the column count; at least 1 keeps the divisions below
    // valid.
    const int columns = std::max(1, int(item.indent));
    const float columnWidth = f.width / float(columns);
    // Rounded up: 10 pairs in 3 columns need 4 rows. With no pairs this is 0, but then the loop
    // that divides by it does not run.
    const int rows = (int(item.pairs.size()) + columns - 1) / columns;
    for (std::size_t i = 0; i < item.pairs.size(); ++i) {
        // The table fills downwards first: with 4 rows, pair 5 goes to column 1, row 1.
        const int column = int(i) / rows, row = int(i) % rows;
        const float cellX = f.x + float(column) * columnWidth, cellTop = f.top + px(26) * float(row);
        const std::string& keys = item.pairs[i].first;
        const gfx::Rect chip{cellX, cellTop + px(3), px(14) + uiTextWidth(keys, small), px(20)};
        uiRoundRect(chip, px(5), t.control);
        uiRoundRectOutline(chip, px(5), t.border);
        centredText(keys, chip.x + px(7), chip.y, chip.height, t.text, small);
        // The action gets what the chip leaves of the column, less a gap of 10 px before it and 8
        // px after it: a column of 250 with a chip of 60 leaves 172.
        uiTextFit(item.pairs[i].second,
                  {chip.x + chip.width + px(10), cellTop, columnWidth - chip.width - px(18), px(26)}, t.textDim,
                  uiFont());
    }
}

}  // namespace

float drawHelpRow(const HelpItem& item, const HelpRowFrame& f) {
    const Theme& t = theme();
    switch (item.kind) {
    case HelpItemKind::Heading:
        largeText(item.text, f.x, f.top, px(19), t.accent);
        // The line's thickness of 2 px is not scaled, unlike its position.
        gfx::fillRect({f.x, f.top + px(27), f.width, 2}, t.accentTint);
        break;
    case HelpItemKind::Subheading:
        largeText(item.text, f.x, f.top, px(15), t.text);
        break;
    case HelpItemKind::Paragraph:
        drawLines(item, f.x + item.indent, f.top, t.text);
        break;
    case HelpItemKind::Bullet:
        // The centre is cut to whole pixels, so the dot does not sit between pixels as the scroll
        // changes.
        gfx::fillDisc({std::trunc(f.x + item.indent + px(6)), std::trunc(f.top + px(10.5f))}, px(2.2f), t.accent);
        // The same 16 px that addWrapped takes off a bullet's width; a larger shift here would
        // push full lines past the right edge.
        drawLines(item, f.x + item.indent + px(16), f.top, t.text);
        break;
    case HelpItemKind::Rule:
        gfx::fillRect({f.x, f.top, f.width, 1}, t.border);
        break;
    case HelpItemKind::ToolHeading:
        drawToolHeading(item, f);
        break;
    case HelpItemKind::Step:
        // The number hangs 18 px left of the indent and the text starts 4 px right of it, so
        // wrapped lines align under the first and not under the number.
        uiText(item.label, f.x + item.indent - px(18), f.top + px(1), t.accent, uiFontBold());
        for (std::size_t i = 0; i < item.lines.size(); ++i)
            uiText(item.lines[i], f.x + item.indent + px(4), f.top + px(21) * float(i) + px(1), t.textDim, uiFont());
        break;
    case HelpItemKind::Tip:
        uiText("Truco", f.x + item.indent - px(22) + px(2), f.top + px(3), t.accent, uiFontSmall());
        for (std::size_t i = 0; i < item.lines.size(); ++i)
            uiText(item.lines[i], f.x + item.indent + px(42), f.top + px(21) * float(i) + px(1), t.textDim, uiFont());
        break;
    case HelpItemKind::Index:
        // An index row returns its own result; the other kinds leave the switch and report no jump
        // with -1.
        return drawIndex(item, f);
    case HelpItemKind::ShortcutGrid:
        drawShortcutGrid(item, f);
        break;
    case HelpItemKind::NoMatch:
        uiText(item.text, f.x + px(2), f.top + px(2), t.textDim, uiFont());
        break;
    case HelpItemKind::Caption:
        uiText(item.text, f.x + px(2), f.top + px(2), t.textFaint, uiFontSmall());
        break;
    }
    return -1;
}
