/*
 * Draws one viewport window of the sheet: clipped linework first, then the outline, the lock mark
 * and the titles on top. The context supplies the sheets document, the displayed model, the window
 * being worked through and the line-weight switch; the overload without one builds it for each
 * call. The outline colour is chosen once and reused for the lock. Linework is limited to the
 * visible part of the frame, while the later steps run under the pane's own scissor.
 */
#include "view/viewport_windows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/annotation.h"
#include "model/document.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"
#include "ui/icon_atlas.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/draw_view_colors.h"
#include "view/sheet_draw.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"

namespace {

constexpr gfx::Color kGrey{150, 150, 150, 255};
constexpr int kLockIcon = 44;

// Dashes of L pixels with gaps of L along the four sides: top left to
// right, right downwards, bottom right to left, left upwards.
void dashedOutline(gfx::Rect r, float width, gfx::Color color) {
    // Rounded to whole pixels: a UI scale of 1.5 gives int(8.0) = 8.
    float dash = float(int(5 * uiScale() + 0.5f));
    // With a zero dash the loop below would never advance along the side.
    if (!(dash > 0)) return;
    gfx::Vec2 tl{r.x, r.y}, tr{r.x + r.width, r.y}, br{r.x + r.width, r.y + r.height}, bl{r.x, r.y + r.height};
    const gfx::Vec2 sides[4][2] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    for (const auto& side : sides) {
        float dx = side[1].x - side[0].x, dy = side[1].y - side[0].y;
        float len = std::sqrt(dx * dx + dy * dy);
        // Skips a side shorter than a pixel, which also keeps the division below away from zero.
        if (!(len >= 1)) continue;
        float ux = dx / len, uy = dy / len;
        // At most a few thousand dashes per side: a frame zoomed far beyond
        // the pane keeps its outline bounded.
        float start = 0;
        // Each step covers a dash and its gap: with dash 5 and length 12 the dashes are 0 to 5 and
        // 10 to 12, the last cut at the corner.
        for (int k = 0; start < len && k < 4000; ++k, start += 2 * dash) {
            float end = std::min(start + dash, len);
            gfx::drawThickLine({side[0].x + ux * start, side[0].y + uy * start},
                               {side[0].x + ux * end, side[0].y + uy * end}, width, color);
        }
    }
}

void drawLinework(const View& view, const Object& window, double d, const SheetWindowContext& ctx, double sheetScale,
                  gfx::Rect frame) {
    // The cache owns the drawing; the pointer must not be kept past this call.
    const ViewportDrawing* drawing = projectViewport(window, *ctx.model, sheetScale, true);
    bool nothing = !drawing || drawing->empty || (drawing->lineSets.empty() && drawing->fills.empty());
    if (nothing) {
        const gfx::Font& font = uiFontSmall();
        // Tells a model without objects from one whose objects leave no linework in this window.
        const char* text = ctx.model->objects.empty() ? kEmptyModelText : kNothingToShowText;
        float tw = uiTextWidth(text, font);
        float cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
        uiText(text, cx - tw / 2, cy - float(font.baseSize) / 2, kGrey, font);
        return;
    }
    float w0 = annotationWidth(view, d);
    // Copies: building a hatch below does not touch the cache, but the
    // pointer is only promised until the next projection.
    for (const SectionFill& fill : drawing->fills) {
        // Each section fill becomes a temporary hatch annotation. Pattern and loops have to be set
        // before buildAnnotation, whose segments are then read as pairs of ends; an odd last end
        // is ignored.
        Object hatch;
        hatch.annot = AnnotHatch;
        hatch.extras.edit().hatchPattern = 1;
        hatch.p0 = 1.5;
        hatch.extras.edit().hatchLoops = fill.loops;
        buildAnnotation(hatch);
        gfx::Color c = sheetDisplayColor(fill.color);
        for (std::size_t i = 0; i + 1 < hatch.extras->segments.size(); i += 2)
            drawSheetLine(view, hatch.extras->segments[i], hatch.extras->segments[i + 1], w0, c);
    }
    // Declared outside the loops so that their storage can serve one polyline after another.
    std::vector<float> pts;
    std::vector<int32_t> runs;
    for (const LineSet& set : drawing->lineSets) {
        gfx::Color c = sheetDisplayColor(set.color);
        float width = ctx.showLineWeights ? objectWidth(view, d, set.width) : 1.0f;
        // Dash lengths follow the set's own weight even when line weights are switched off and the
        // stroke is one pixel wide.
        double dashScale = dashScaleFor(d, set.width);
        for (const SheetPolyline& line : set.polylines) {
            dashPolyline(line.points, line.closed, set.lineType, dashScale, pts, runs);
            drawPolylineRuns(view, pts, runs, width, c);
        }
    }
}

}  // namespace

SheetWindowContext currentSheetWindowContext() {
    SheetWindowContext ctx;
    Document& active = activeSpace().document;
    Document& stored = storedSpace().document;
    // Whichever space is active, the sheets side is found: the stored document is taken when the
    // active one holds no sheets.
    ctx.sheets = active.holdsSheets ? &active : &stored;
    // The shared pointer keeps a filtered copy of the model alive as long as the context.
    ctx.model = visibleDocument(active, &stored);
    // The window the user works through, if any.
    ctx.workingWindowId = workingWindowId();
    ctx.showLineWeights = shellSettings().showLineWeights;
    return ctx;
}

void drawSheetViewWindow(const View& view, const Object& window, double d, bool selected) {
    drawSheetViewWindow(view, window, d, selected, currentSheetWindowContext());
}

void drawSheetViewWindow(const View& view, const Object& window, double d, bool selected,
                         const SheetWindowContext& ctx) {
    if (!ctx.sheets || !ctx.model) return;
    Box3 box = viewportFrameBox(window);
    // An empty box has its maximum below its minimum; a box of zero width passes on.
    if (box.max.x < box.min.x) return;
    const Document& sheets = *ctx.sheets;
    double sheetScale = sheets.page.scale > 0 ? sheets.page.scale : 1.0;
    // Sheet y runs upwards and screen y downwards, so the box's maximum y gives the top edge.
    gfx::Vec2 tl = sheetToScreen(view, box.min.x, box.max.y);
    gfx::Vec2 br = sheetToScreen(view, box.max.x, box.min.y);
    gfx::Rect frame{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    const gfx::Rect& pane = view.pane;
    float x0 = std::max(pane.x, frame.x), x1 = std::min(pane.x + pane.width, frame.x + frame.width);
    float y0 = std::max(pane.y, frame.y), y1 = std::min(pane.y + pane.height, frame.y + frame.height);
    // Strict comparisons: a frame that merely touches the pane's edge counts as outside it.
    bool visible = x0 < x1 && y0 < y1;
    bool workingHere = ctx.workingWindowId != 0 && ctx.workingWindowId == window.id;

    // The window being worked through gets no linework here, though its outline, lock and titles
    // are still drawn.
    if (visible && !workingHere) {
        // Batched drawing takes the scissor in force when it is flushed, so what is pending goes
        // out before the change, and the linework goes out before the pane's scissor returns.
        gfx::flush();
        // The extra pixel makes up for truncation: x0 = 10.6 and x1 = 20.4 give start 10 and width
        // 10, where the bare difference would give 9.
        gfx::setScissor(int(x0), int(y0), int(x1 - x0 + 1), int(y1 - y0 + 1));
        drawLinework(view, window, d, ctx, sheetScale, frame);
        gfx::flush();
        gfx::resetScissor();
        gfx::setScissor(int(pane.x), int(pane.y), int(pane.width), int(pane.height));
    }

    // The outline tells the window's state.
    ViewColors colors = viewColors();
    float dashWidth = std::max(1.6f * uiScale(), 1.5f);
    gfx::Color outline;
    // The order sets the priority: selection hides the working state, and both override the
    // window's own frame setting.
    if (selected) {
        outline = colors.sheetHighlight;
        dashedOutline(frame, dashWidth, outline);
    } else if (workingHere) {
        outline = colors.accent;
        dashedOutline(frame, dashWidth, outline);
    } else if (window.extras->vp->showFrame) {
        outline = sheetDisplayColor(sheets.colorOf(window));
        float w = ctx.showLineWeights ? objectWidth(view, d, sheets.weightOf(window)) : 1.0f;
        gfx::strokeRect(frame, w, outline);
    } else {
        outline = kGrey;
        dashedOutline(frame, std::max(uiScale(), 1.0f), outline);
    }

    // The lock mark, while the frame is wide enough to hold it.
    if (window.extras->vp->locked && frame.width > float(int(30 * uiScale() + 0.5f))) {
        float size = float(int(16 * uiScale() + 0.5f));
        // At UI scale 1 the 16-pixel icon starts 20 pixels left of the right edge and 4 below the
        // top, leaving a margin of 4 on both sides; the frame must be wider than 30.
        drawIcon(kLockIcon,
                 {frame.x + frame.width - float(int(20 * uiScale() + 0.5f)), frame.y + float(int(4 * uiScale() + 0.5f)),
                  size, size},
                 outline);
    }

    // The title labels under the frame.
    std::vector<Object> titles;
    viewportTitleObjects(window, sheetScale, ctx.model->north, window.layer, titles);
    // Titles follow the selection but not the other outline states, so they stay in paper ink
    // while the window is worked through.
    gfx::Color titleColor = selected ? colors.sheetHighlight : colors.paperInk;
    for (Object& t : titles) {
        // The titles are fresh objects made for this drawing alone, so their derived geometry is
        // computed here before it is drawn.
        t.recompute();
        drawSheetObject(view, t, ctx.showLineWeights ? 0.18 : 0.0, kLineContinuous, titleColor, d, nullptr);
    }
}
