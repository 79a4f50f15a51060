/*
 * Draws the panes of one frame. drawPaneViews prepares each record that is wide enough and hands
 * it to drawView, which fills the pane, runs the sheet pass or the 3D pass and then lays flat
 * overlays over it. A CursorOverlay filled through a hook carries the snapped cursor to both the
 * overlays and the sheet pass, while the colours are read once per pane and handed down. Scissor,
 * depth test and culling are shared drawing state, so the order of calls and flushes matters.
 */
#include "view/draw_view.h"

#include <algorithm>
#include <cmath>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "ui/icon_atlas.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/base_point_marks.h"
#include "view/draw_view_parts.h"
#include "view/point_grips.h"
#include "view/scene_frame.h"
#include "view/scene_pass.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

constexpr int kIconHiddenFilter = 43;
constexpr int kIconLabelMenu = 49;
constexpr int kIconResetPlane = 66;
constexpr const char* kResetPlaneText = "Volver al plano original";
constexpr const char* kHiddenTooltip =
    "Filtro de categorías (solo pantalla): Edición → Categorías a la vista, o el panel Fendros";

float px(float base) { return float(uiPx(base)); }

gfx::Color withAlpha(gfx::Color c, std::uint8_t a) {
    c.a = a;
    return c;
}

// The index of the record among the six, -1 for a copy.
int recordIndex(const View& view) {
    // Compares addresses, so the caller has to pass the element itself. A copy gets -1, and
    // drawView then treats its pane as not hovered.
    const auto& records = viewRecords();
    for (int i = 0; i < kViewRecordCount; ++i)
        if (&records[std::size_t(i)] == &view) return i;
    return -1;
}

float length(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Dashes of [6] every [6] + [4] pixels from a over the length l towards b.
void dashedGuide(gfx::Vec2 a, gfx::Vec2 b, float l, gfx::Color color) {
    float total = length(a, b);
    if (!(total > 0) || !(l >= 1)) return;
    float ux = (b.x - a.x) / total, uy = (b.y - a.y) / total;
    float dash = px(6), period = px(6) + px(4), width = 1.2f * uiScale();
    // With a period of 10, a length of 25 gives dashes 0-6, 10-16 and 20-25, the last one cut at
    // l. The cap of 1e6 bounds the loop when an end projects extremely far away.
    for (float s = 0; s < l && s < 1e6f; s += period) {
        float e = std::min(s + dash, l);
        gfx::drawThickLine({a.x + ux * s, a.y + uy * s}, {a.x + ux * e, a.y + uy * e}, width, color);
    }
}

void drawPreviewMarkers(const View& view, const ViewColors& colors) {
    gfx::Color c = view.isSheet ? colors.sheetPreview : colors.preview3d;
    float side = px(5), half = px(2.5f);
    for (const Vec3& p : toolPreview().markers) {
        gfx::Vec2 s;
        if (worldToScreen(view, p, s)) gfx::fillRect({s.x - half, s.y - half, side, side}, c);
    }
}

void drawSnapLabel(const std::string& name, gfx::Vec2 p, const ViewColors& colors) {
    const gfx::Font& font = uiFontSmall();
    gfx::Rect box{p.x + px(10), p.y + px(8), uiTextWidth(name, font) + px(10), px(18)};
    uiRoundRect(box, px(4), colors.accent);
    uiText(name, p.x + px(15), box.y + (px(18) - float(font.baseSize)) / 2, gfx::kWhite, font);
}

// Sits above and to the right of the cursor at first. When the tool's base point projects more
// than [40] away, the box moves to the middle of the line from base to cursor and off to its side,
// so that the line stays visible.
void drawReadout(const View& view, const std::string& text, gfx::Vec2 p, Tool* tool, const ViewColors& colors) {
    const gfx::Font& font = uiFontSmall();
    float tw = uiTextWidth(text, font);
    float bw = tw + px(14), bh = px(20);
    gfx::Vec2 c{p.x + px(14) + bw / 2, p.y - px(26)};
    Vec3 base;
    gfx::Vec2 b;
    if (tool->basePoint(base) && worldToScreen(view, base, b) && length(b, p) > px(40)) {
        float len = length(b, p);
        gfx::Vec2 u{(p.x - b.x) / len, (p.y - b.y) / len};
        gfx::Vec2 n{-u.y, u.x};
        // Screen y grows downwards, so after this flip the normal has a negative y and the box
        // goes above the line: for u = (1, 0) it turns from (0, 1) to (0, -1). Only an exactly
        // vertical line keeps a sideways normal.
        if (u.x > 0) n = {-n.x, -n.y};
        // The box's half extent along the normal plus a gap of [6]. A horizontal line gives 6 + 20
        // / 2 = 16, which leaves the lower edge 6 above it; a vertical one uses half the width
        // instead of the height.
        float off = px(6) + (std::fabs(u.x) * px(20) + std::fabs(u.y) * bw) / 2;
        c = {(b.x + p.x) / 2 + n.x * off, (b.y + p.y) / 2 + n.y * off};
    }
    float x = std::floor(c.x - bw / 2), y = std::floor(c.y - bh / 2);
    const gfx::Rect& pane = view.pane;
    x = std::max(x, pane.x + px(4));
    if (x + bw > pane.x + pane.width - px(4)) x = pane.x + pane.width - px(4) - bw;
    y = std::max(y, pane.y + px(4));
    gfx::Rect box{x, y, bw, bh};
    uiRoundRect(box, px(4), colors.panel);
    uiRoundRectOutline(box, px(4), colors.accent);
    uiText(text, x + px(7), y + (bh - float(font.baseSize)) / 2, colors.text, font);
}

void drawToolOverlays(const View& view, bool hovered, const ViewColors& colors, const CursorOverlay& cur) {
    Tool* tool = activeTool();
    if (!tool || tool->pickMode() != PickMode::Points) return;
    gfx::Color guide = withAlpha(colors.accent, 200);
    if (hovered) {
        if (cur.tracking) {
            float h = px(4), w = 1.5f * uiScale();
            for (const Vec3& t : cur.trackedPoints) {
                gfx::Vec2 s;
                if (!worldToScreen(view, t, s)) continue;
                gfx::drawThickLine({s.x - h, s.y}, {s.x + h, s.y}, w, guide);
                gfx::drawThickLine({s.x, s.y - h}, {s.x, s.y + h}, w, guide);
            }
        }
        if (cur.cursorPointValid) {
            for (const Vec3& g : cur.alignmentGuides) {
                gfx::Vec2 a, b;
                if (!worldToScreen(view, g, a) || !worldToScreen(view, cur.cursorPoint, b)) continue;
                float l = length(a, b);
                if (l > 1) {
                    float ext = px(40);
                    // Runs the guide [40] past the cursor: from 0 through 100 it ends at 140. The
                    // length is then taken again, since dashedGuide draws only as far as l.
                    b = {b.x + (b.x - a.x) / l * ext, b.y + (b.y - a.y) / l * ext};
                    l = length(a, b);
                }
                if (l >= 1) dashedGuide(a, b, l, guide);
            }
        }
        const AngleLock& lock = angleLock();
        Vec3 base;
        if (lock.on && tool->basePoint(base)) {
            Box3 bounds = activeDocument().bounds(false);
            // The same value the formula below gives for a diagonal of 1, so an empty or tiny
            // document still gets a long line; a diagonal of 500 gives 12000.
            double z = 10004;
            if (!(bounds.max.x < bounds.min.x)) {
                Vec3 diag = bounds.max - bounds.min;
                double len = std::sqrt(vecDot(diag, diag));
                if (len > 1) z = 4 * len + 10000;
            }
            gfx::Vec2 a, b;
            if (worldToScreen(view, base, a) && worldToScreen(view, base + lock.direction * z, b) && length(a, b) >= 1)
                dashedGuide(a, b, length(a, b), guide);
        }
    }
    if (!cur.cursorPointValid) return;
    gfx::Vec2 p;
    if (!worldToScreen(view, cur.cursorPoint, p)) return;
    float r = px(5);
    // The cursor point is shown in the other panes too, but there, and where nothing snapped, as a
    // faint plain cross without a name.
    if (cur.snapKind != 0 && hovered) {
        drawSnapMarker(cur.snapKind, p, r, std::max(1.6f * uiScale(), 1.5f), colors.accent);
        const std::string name = snapKindName(cur.snapKind);
        if (!name.empty()) drawSnapLabel(name, p, colors);
    } else {
        gfx::Color c = withAlpha(view.isSheet ? colors.sheetPreview : colors.label3d, 150);
        gfx::drawThickLine({p.x - r, p.y}, {p.x + r, p.y}, 1, c);
        gfx::drawThickLine({p.x, p.y - r}, {p.x, p.y + r}, 1, c);
    }
    std::string readout;
    if (hovered && tool->cursorReadout(cur.cursorPoint, cur.cursorPlane, readout)) drawReadout(view, readout, p, tool, colors);
}

void drawAxisTriad(const View& view, const ViewColors& colors) {
    gfx::Vec2 o{view.pane.x + px(30), view.pane.y + view.pane.height - px(30)};
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const char* labels[3] = {"x", "y", "z"};
    const gfx::Color axisColors[3] = {colors.axisX, colors.axisY, colors.axisZ};
    const gfx::Font& font = uiFontSmall();
    for (int i = 0; i < 3; ++i) {
        // The components of the world axis along the view's right and up give its direction on
        // screen, already foreshortened: an axis at 60 degrees to the screen is drawn at half
        // length.
        float sx = float(vecDot(view.right, axes[i])), sy = float(vecDot(view.up, axes[i]));
        // Under a tenth of full length (0.1 squared is 0.01) the axis points almost at the eye;
        // its letter would land near the origin, so it is left out.
        if (sx * sx + sy * sy < 0.01f) continue;
        gfx::Vec2 e{o.x + sx * px(18), o.y - sy * px(18)};
        gfx::drawThickLine(o, e, std::max(1.5f * uiScale(), 1.5f), axisColors[i]);
        uiText(labels[i], e.x + sx * px(7) - px(3), e.y - sy * px(7) - px(7), axisColors[i], font);
    }
}

void drawResetPlaneButton(const View& view, const ViewColors& colors) {
    gfx::Rect r = resetPlaneButtonRect(view);
    bool hover = uiHover(r);
    uiRoundRect(r, px(6), hover ? colors.accent : colors.accentSoft);
    drawIcon(kIconResetPlane, {r.x + px(6), r.y + px(4), px(16), px(16)}, hover ? gfx::kWhite : colors.accent);
    const gfx::Font& font = uiFont();
    uiText(kResetPlaneText, r.x + px(26), r.y + (px(24) - float(font.baseSize)) / 2, hover ? gfx::kWhite : colors.text,
           font);
}

// The view's label; returns its rectangle.
gfx::Rect drawViewLabel(const View& view, bool isActive, const ViewColors& colors) {
    const gfx::Font& font = isActive ? uiFontBold() : uiFont();
    const char* label = view.label ? view.label : "";
    float w = uiTextWidth(label, font);
    // The [30] beside the text are [8] before it, [2] up to the icon, [16] of icon and [4] after
    // it. The text is measured in the font in use, so the width can change when the view becomes
    // active, and the pill, placed from this rectangle, moves along.
    gfx::Rect r{view.pane.x + px(6), view.pane.y + px(6), w + px(30), px(24)};
    if (uiHover(r)) uiRoundRect(r, px(6), colors.hover);
    gfx::Color text, icon;
    if (view.isSheet) {
        text = isActive ? colors.text : colors.textSecondary;
        icon = isActive ? colors.textSecondary : colors.textMuted;
    } else {
        text = isActive ? colors.label3d : colors.label3dSecondary;
        icon = isActive ? colors.label3dSecondary : colors.label3dMuted;
    }
    uiText(label, r.x + px(8), r.y + (r.height - float(font.baseSize)) / 2, text, font);
    drawIcon(kIconLabelMenu, {r.x + w + px(10), r.y + px(4), px(16), px(16)}, icon);
    return r;
}

void drawHiddenCategoriesPill(const View& view, gfx::Rect label, const ViewColors& colors) {
    std::string names = hiddenCategoryList(view.isSheet);
    if (names.empty()) return;
    std::string text = "Ocultas: " + names;
    const gfx::Font& font = uiFontSmall();
    // Limits the text so that the pill ends [20] before the pane's right edge: in a pane 400 wide
    // with a label of 100, 238 remain and the pill runs from 112 to 380.
    float w = std::min(view.pane.width - px(24) - label.width - px(8) - px(30), uiTextWidth(text, font));
    if (!(w > px(40))) return;
    gfx::Rect pill{label.x + label.width + px(6), label.y + px(2), w + px(30), px(20)};
    uiRoundRect(pill, px(5), colors.accentSoft);
    drawIcon(kIconHiddenFilter, {pill.x + px(5), pill.y + px(2), px(16), px(16)}, colors.accent);
    uiTextFit(text, {pill.x + px(24), pill.y, w + px(4), px(20)}, colors.text, font);
    if (uiHover(pill)) {
        FrameInput& in = frameInput();
        in.tooltip = kHiddenTooltip;
        in.tooltipX = pill.x;
        in.tooltipY = pill.y;
        in.tooltipWidth = pill.width;
        in.tooltipHeight = pill.height;
        in.tooltipBelow = true;
    }
}

gfx::Material& defaultMaterial() {
    static gfx::Material material;
    return material;
}

}  // namespace

DrawViewHooks& drawViewHooks() {
    static DrawViewHooks hooks;
    return hooks;
}

const Document& sheetsDocumentForDrawing() {
    // Returns a reference into one of the two spaces, and the choice follows the active space; ask
    // again each frame instead of keeping it.
    Document& active = activeSpace().document;
    return active.holdsSheets ? active : storedSpace().document;
}

gfx::Rect resetPlaneButtonRect(const View& view) {
    float w = px(36) + uiTextWidth(kResetPlaneText, uiFont());
    return {view.pane.x + view.pane.width - w - px(8), view.pane.y + px(6), w, px(24)};
}

// The size stays in screen pixels whatever the zoom, since p is already projected. A kind without
// a case of its own gets the square outline.
void drawSnapMarker(char kind, gfx::Vec2 p, float r, float t, gfx::Color c) {
    auto line = [&](float x0, float y0, float x1, float y1) { gfx::drawThickLine({x0, y0}, {x1, y1}, t, c); };
    switch (kind) {
        case 'P':
            line(p.x - r, p.y - r, p.x - r, p.y + r);
            line(p.x - r, p.y + r, p.x + r, p.y + r);
            line(p.x - r, p.y, p.x, p.y);
            line(p.x, p.y, p.x, p.y + r);
            break;
        case 'c':
        case 'q': gfx::fillRing(p, r - t / 2, r + t / 2, 0, 360, 24, c); break;
        case 'g': {
            // 0.7 of r on both axes puts the tips about r from the centre (0.7 times 1.41 is
            // 0.99), so this cross is smaller than the corner-to-corner one below.
            float h = 0.7f * r;
            line(p.x - h, p.y - h, p.x + h, p.y + h);
            line(p.x - h, p.y + h, p.x + h, p.y - h);
            break;
        }
        case 'i':
        case 'n':
            line(p.x - r, p.y - r, p.x + r, p.y + r);
            line(p.x - r, p.y + r, p.x + r, p.y - r);
            break;
        case 'm':
            line(p.x, p.y - r - 1, p.x - r - 1, p.y + r);
            line(p.x - r - 1, p.y + r, p.x + r + 1, p.y + r);
            line(p.x + r + 1, p.y + r, p.x, p.y - r - 1);
            break;
        case 't':
            gfx::fillRing(p, 0.7f * r - t / 2, 0.7f * r + t / 2, 0, 360, 24, c);
            line(p.x - r - 1, p.y - 0.7f * r, p.x + r + 1, p.y - 0.7f * r);
            break;
        default: gfx::strokeRect({p.x - r, p.y - r, 2 * r, 2 * r}, t, c); break;
    }
}

void drawView(const View& view, bool isActive) {
    const gfx::Rect& pane = view.pane;
    if (!(pane.width >= 4) || !(pane.height >= 4)) return;
    // The material the 3D pass draws every mesh with, made by the first call.
    (void)defaultMaterial();
    ViewColors colors = viewColors();
    CursorOverlay cursor;
    DrawViewHooks& hooks = drawViewHooks();
    // Left at its defaults when the hook is unset: without a valid cursor point the alignment
    // guides, the snap marker and the readout are not drawn.
    if (hooks.cursorOverlay) hooks.cursorOverlay(cursor);
    int index = recordIndex(view);
    // Testing the index first keeps a copy's -1 from matching a hoveredView that is negative as
    // well.
    bool hovered = index >= 0 && index == viewSelection().hoveredView;

    // Shapes batched so far belong to what was drawn before and go out under its clipping; the
    // flush before resetScissor does the same for this pane.
    gfx::flush();
    gfx::setScissor(int(pane.x), int(pane.y), int(pane.width), int(pane.height));
    gfx::fillRect(pane, view.isSheet ? colors.sheetSurround : colors.background3d);
    if (view.isSheet) {
        drawSheetPass(view, colors, cursor);
    } else {
        drawScene3D(view);
    }
    // The overlays are flat and drawn in order; with the test on, depth left by the scene could
    // hide them.
    gfx::setDepthTest(false);
    drawPreviewMarkers(view, colors);
    drawToolOverlays(view, hovered, colors, cursor);
    if (!view.isSheet) {
        drawAxisTriad(view, colors);
        if (view.kind == ViewPerspective && view.hasCustomPlane) drawResetPlaneButton(view, colors);
    }
    gfx::Rect label = drawViewLabel(view, isActive, colors);
    drawHiddenCategoriesPill(view, label, colors);
    gfx::flush();
    gfx::resetScissor();
}

void drawPaneViews() {
    DrawViewHooks& hooks = drawViewHooks();
    // The box of the visible scene, computed once per frame by the viewport.
    const Box3 scene = sceneBounds();
    // Taken by reference because recordIndex recognises a view by its address in this array.
    auto& records = viewRecords();
    int active = viewSelection().activeView;
    for (int i = 0; i < kViewRecordCount; ++i) {
        View& v = records[std::size_t(i)];
        if (!(v.pane.width >= 4)) continue;
        // Has to precede the drawing: it readies the record for the scene's box, and the overlays
        // project their points through that record.
        setupView(v, scene);
        drawView(v, i == active);
        // The grips of the selection, then its gizmo over them (a press
        // reaches the gizmo first as well).
        pointGrips(v);
        if (hooks.afterView) hooks.afterView(v);
        drawBasePointMarks(v);
    }
    // The bars and dialogs drawn after the views keep the frame's 2D
    // defaults: both faces of a triangle shown.
    gfx::setCulling(false);
}
