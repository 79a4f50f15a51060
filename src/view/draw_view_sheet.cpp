// The sheet pass of drawView: paper, grid, template, reference images,
// objects layer by layer and the tool preview in 2D.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <unordered_set>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "model/categories.h"
#include "model/document.h"
#include "model/polygon_surface.h"
#include "sheets/sheet_fields.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/draw_view.h"
#include "view/draw_view_colors.h"
#include "view/draw_view_parts.h"
#include "view/render_cache.h"
#include "view/sheet_draw.h"
#include "view/texture_cache.h"
#include "view/view_camera.h"
#include "view/viewport_windows.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"

namespace {

constexpr gfx::Color kMissingImage{200, 60, 60, 255};
constexpr gfx::Color kWarnPreview{225, 75, 45, 255};

// A fill rectangle of the current template, in template millimetres, for
// choosing the colour of the texts that lie on it.
struct TemplateFill {
    float x, y, w, h;
    Color3 color;
};

// One list for the whole run: drawTemplate empties and refills it each time, and clear keeps the
// storage, so frames need no new allocation once it has grown.
std::vector<TemplateFill>& templateFills() {
    static std::vector<TemplateFill> fills;
    return fills;
}

gfx::Color opaque(Color3 c) { return {c.r, c.g, c.b, 255}; }

// Near-white template fills on a dark paper take the paper's colour.
Color3 templateFillColor(unsigned char r, unsigned char g, unsigned char b, const ViewColors& colors) {
    // All three channels must be 235 or more: (240, 240, 240) takes the paper's colour, (240, 240,
    // 200) stays. The result is also what drawTemplate records for judging text contrast.
    if (colors.paperIsDark && r > 234 && g > 234 && b > 234) return {colors.paper.r, colors.paper.g, colors.paper.b};
    return {r, g, b};
}

// The screen rectangle of a sheet rectangle (lower-left corner, size).
gfx::Rect sheetRect(const View& view, double x, double y, double w, double h) {
    // Sheet y grows upwards and screen y downwards, so the top-left corner on screen comes from y
    // + h: for corner (10, 20) and size 30 by 5 the two points are (10, 25) and (40, 20).
    gfx::Vec2 tl = sheetToScreen(view, x, y + h), br = sheetToScreen(view, x + w, y);
    return {tl.x, tl.y, br.x - tl.x, br.y - tl.y};
}

void drawGrid(const View& view, double paperW, double paperH, const ViewColors& colors) {
    double s = gridStep(view);
    if (!(s > 0) || !(view.scale > 0)) return;
    // Half of the pane in sheet units: 800 pixels at scale 2 reach 200 to each side of the target.
    // The ranges below are then cut to the paper, so panning away from it leaves no lines to draw.
    double hw = view.pane.width / (2 * view.scale), hh = view.pane.height / (2 * view.scale);
    double x0 = std::max(0.0, view.target.x - hw), x1 = std::min(view.target.x + hw, paperW);
    double y0 = std::max(0.0, view.target.y - hh), y1 = std::min(view.target.y + hh, paperH);
    if (!(x1 > x0 && y1 > y0)) return;
    gfx::begin(gfx::Primitive::Lines);
    for (int pass = 0; pass < 2; ++pass) {
        // Every tenth line is drawn again in the major colour, over the minor one, so the major
        // pass must come second.
        double step = pass == 0 ? s : 10 * s;
        gfx::color(pass == 0 ? colors.sheetGridMinor : colors.sheetGridMajor);
        // gridStep keeps a step at least 9 pixels long, so the counts stay
        // within the pane's size; the cap guards against a broken camera.
        int guard = 0;
        // Starts at the first multiple of the step inside the range (12.3 with step 5 gives 15),
        // which ties the grid to the sheet's origin and not to the pane.
        for (double x = std::ceil(x0 / step) * step; x <= x1 && guard < 100000; x += step, ++guard) {
            hairlineVertices(sheetToScreen(view, x, y0), sheetToScreen(view, x, y1));
        }
        // guard carries on from the loop above, hence the doubled limit.
        for (double y = std::ceil(y0 / step) * step; y <= y1 && guard < 200000; y += step, ++guard) {
            hairlineVertices(sheetToScreen(view, x0, y), sheetToScreen(view, x1, y));
        }
    }
    gfx::end();
}

// A textured quad over four sheet points, texture corners (0,1), (1,1),
// (1,0), (0,0) in that order.
void texturedQuad(const View& view, const gfx::Texture& tex, const gfx::Vec2 corners[4], gfx::Color tint) {
    // v is 1 for the first two corners because they are the lower ones and v grows downwards in
    // the image. A caller's corners must therefore go round from the lower left.
    static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    gfx::setTexture(tex);
    gfx::color(tint);
    gfx::begin(gfx::Primitive::Quads);
    for (int i = 0; i < 4; ++i) {
        gfx::Vec2 s = sheetToScreen(view, corners[i].x, corners[i].y);
        gfx::texCoord(uv[i][0], uv[i][1]);
        gfx::vertex2(s.x, s.y);
    }
    gfx::end();
    gfx::clearTexture();
}

void drawTemplate(const View& view, const Document& doc, double d, const ViewColors& colors) {
    const SheetTemplate& tpl = doc.page.sheetTemplate;
    std::vector<TemplateFill>& fills = templateFills();
    fills.clear();
    for (const TemplateRect& r : tpl.rects) {
        Color3 c = templateFillColor(r.r, r.g, r.b, colors);
        fills.push_back({float(r.x), float(r.y), float(r.width), float(r.height), c});
        gfx::fillRect(sheetRect(view, r.x * d, r.y * d, r.width * d, r.height * d), opaque(c));
    }
    for (const TemplatePolygon& poly : tpl.polygons) {
        if (poly.points.size() <= 2) continue;
        std::vector<Vec3> pts;
        for (const Vec2& p : poly.points) pts.push_back({p.x * d, p.y * d, 0});
        std::vector<int32_t> tris = triangulatePolygon3d(pts);
        gfx::Color c = opaque(templateFillColor(poly.r, poly.g, poly.b, colors));
        // Indices come in threes. An incomplete last group is dropped, and a triangle with an
        // index outside pts is skipped before the index is used.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            std::size_t a = std::size_t(tris[t]), b = std::size_t(tris[t + 1]), e = std::size_t(tris[t + 2]);
            if (a >= pts.size() || b >= pts.size() || e >= pts.size()) continue;
            gfx::fillTriangle(sheetToScreen(view, pts[a].x, pts[a].y), sheetToScreen(view, pts[b].x, pts[b].y),
                              sheetToScreen(view, pts[e].x, pts[e].y), c);
        }
    }
    for (const TemplateImage& img : tpl.images) {
        gfx::Texture tex = memoryImageTexture(img.data);
        gfx::Rect dst = sheetRect(view, img.x * d, img.y * d, img.width * d, img.height * d);
        // A texture id of 0 means there is no image to show; its place is outlined instead,
        // whereas drawSheetImages leaves such an image out.
        if (tex.id == 0) {
            gfx::strokeRect(dst, 1, kMissingImage);
            continue;
        }
        if (img.rotation == 0) {
            gfx::drawTexture(tex, {0, 0, float(tex.width), float(tex.height)}, dst, {0, 0}, 0, gfx::kWhite);
            continue;
        }
        double cx = (img.x + img.width / 2) * d, cy = (img.y + img.height / 2) * d;
        double hx = img.width / 2 * d, hy = img.height / 2 * d;
        double a = img.rotation * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
        gfx::Vec2 corners[4];
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            double ex = signs[i][0] * hx, ey = signs[i][1] * hy;
            // Turns the corner about the image's centre, counter-clockwise in sheet terms: with
            // half sizes 20 and 10 and a rotation of 90, (-20, -10) becomes (10, -20).
            corners[i] = {float(cx + ex * ca - ey * sa), float(cy + ex * sa + ey * ca)};
        }
        texturedQuad(view, tex, corners, gfx::kWhite);
    }
    for (const TemplateLine& l : tpl.lines) {
        // At least one pixel wide, so thin lines do not vanish when zoomed out.
        float w = float(std::max(l.width * d * view.scale, 1.0));
        drawSheetLine(view, {l.x1 * d, l.y1 * d, 0}, {l.x2 * d, l.y2 * d, 0}, w, sheetDisplayColor({l.r, l.g, l.b}));
    }
    for (const TemplateText& t : tpl.texts) {
        std::string text = expandSheetFields(doc.page, t.text);
        float size = float(t.size * d * view.scale);
        if (text.empty() || !(size >= 2.5f)) continue;
        const TemplateFill* under = nullptr;
        // No early exit: a later rectangle lies over an earlier one, so the last match is the
        // uppermost under the text. Polygons are not in the list and do not count.
        for (const TemplateFill& f : fills)
            if (t.x >= f.x && t.x <= f.x + f.w && t.y >= f.y && t.y <= f.y + f.h) under = &f;
        gfx::Color c;
        Color3 own{t.r, t.g, t.b};
        if (under) {
            Color3 adj = adjustForContrast(own, under->color, 1.45);
            c = opaque(adj);
        } else {
            c = sheetDisplayColor(own);
        }
        gfx::Vec2 at = sheetToScreen(view, t.x * d, t.y * d);
        gfx::drawText(t.bold ? uiFontLargeBold() : uiFontLarge(), text, at, {0, 0.8f * size}, 0, size, 0, c);
    }
    gfx::flush();
}

// Reference images placed on the sheet: a textured quad over their four
// corners.
void drawSheetImages(const View& view, const Document& doc) {
    std::string folder;
    // The same choice of space as sheetsDocumentForDrawing, so that the folder belongs to the file
    // the sheets come from. An empty path leaves the folder empty.
    const std::string& path = activeSpace().document.holdsSheets ? activeSpace().filePath : storedSpace().filePath;
    if (!path.empty()) folder = std::filesystem::path(path).parent_path().string();
    for (const auto& obj : doc.objects) {
        if (!obj || obj->annot != AnnotImage || obj->controlPoints.size() != 4 || !isShown(doc, *obj)) continue;
        gfx::Texture tex = imageTexture(obj->text, folder);
        if (tex.id == 0) continue;
        gfx::Vec2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = {float(obj->controlPoints[i].x), float(obj->controlPoints[i].y)};
        texturedQuad(view, tex, corners, gfx::kWhite);
    }
}

void drawSheetObjects(const View& view, const Document& doc, double d, const ViewColors& colors) {
    bool weights = shellSettings().showLineWeights;
    std::unordered_set<int32_t> selected(doc.selection.begin(), doc.selection.end());
    // Objects by layer, in drawing order within each.
    std::vector<std::vector<const std::shared_ptr<const Object>*>> byLayer(doc.layers.size());
    // One pass sorts the objects into layers, keeping their order; those with a layer number
    // outside the list are not drawn. The lists point at the document's own shared pointers, which
    // cachedMesh takes, so doc.objects must not change until the loop below ends.
    for (const auto& obj : doc.objects)
        if (obj && obj->layer >= 0 && std::size_t(obj->layer) < byLayer.size()) byLayer[std::size_t(obj->layer)].push_back(&obj);
    SheetWindowContext windowContext = currentSheetWindowContext();
    windowContext.sheets = &doc;
    for (std::size_t l = 0; l < doc.layers.size(); ++l) {
        const Layer& layer = doc.layers[l];
        if (!layer.visible) continue;
        for (const auto* ptr : byLayer[l]) {
            const Object& obj = **ptr;
            if (!isShown(doc, obj)) continue;
            bool isSelected = selected.count(obj.id) > 0;
            if (obj.annot == AnnotViewport) {
                drawSheetViewWindow(view, obj, d, isSelected, windowContext);
                continue;
            }
            gfx::Color c;
            if (isSelected) {
                c = colors.sheetHighlight;
            } else {
                // Lettering needs more contrast than lines to read as well.
                const bool lettered = obj.annot == AnnotText || obj.annot == AnnotDimension || obj.annot == AnnotLeader;
                c = lettered ? sheetTextDisplayColor(doc.colorOf(obj)) : sheetDisplayColor(doc.colorOf(obj));
                // About 47% opaque (120 of 255); a selected object skips this and keeps the
                // highlight colour as it is.
                if (layer.construction) c.a = 120;
            }
            // Weight 0 is passed while line weights are switched off. Objects for which
            // keepsNoRecord holds get a null mesh instead of a cached one.
            drawSheetObject(view, obj, weights ? doc.weightOf(obj) : 0.0, doc.lineTypeOf(obj), c, d,
                            keepsNoRecord(obj) ? nullptr : &cachedMesh(*ptr));
        }
    }
}

void drawSheetPreview(const View& view, double d, const ViewColors& colors, const CursorOverlay& cursor) {
    const ToolPreview& preview = toolPreview();
    float scale = uiScale();
    for (std::size_t i = 0; i < preview.polylines.size(); ++i) {
        const std::vector<Vec3>& line = preview.polylines[i];
        // The flag lists may be shorter than the list of polylines; a missing flag counts as
        // false.
        bool warn = i < preview.warnFlags.size() && preview.warnFlags[i];
        bool closed = i < preview.closedFlags.size() && preview.closedFlags[i] && line.size() > 2;
        float w = warn ? std::max(2 * scale, 1.0f) : std::max(1.3f * scale, 1.0f);
        gfx::Color c = warn ? kWarnPreview : colors.sheetPreview;
        std::size_t n = line.size();
        // Four points give three segments, or four when closed, the last one led back to point 0
        // by the modulo. Writing k + 1 < n keeps an empty line from wrapping below zero.
        for (std::size_t k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
            const Vec3& a = line[k];
            const Vec3& b = line[(k + 1) % n];
            gfx::drawThickLine(sheetToScreen(view, a.x, a.y), sheetToScreen(view, b.x, b.y), w, c);
        }
    }
    for (const Object& ghost : preview.ghostObjects)
        drawSheetObject(view, ghost, 0.25, kLineContinuous, colors.sheetPreview, d, nullptr);
    Tool* tool = activeTool();
    Vec3 base;
    if (tool && cursor.cursorPointValid && tool->basePoint(base)) {
        gfx::Color c = colors.accent;
        c.a = 200;
        gfx::drawThickLine(sheetToScreen(view, base.x, base.y),
                           sheetToScreen(view, cursor.cursorPoint.x, cursor.cursorPoint.y), 1, c);
    }
}

}  // namespace

// Paints from back to front, so a later step covers an earlier one and changing the order changes
// what hides what.
void drawSheetPass(const View& view, const ViewColors& colors, const CursorOverlay& cursor) {
    const Document& doc = sheetsDocumentForDrawing();
    // Sheet units per template millimetre: a page scale of 0.5 gives 2, so paper 420 wide spans
    // 840 units. A scale of 0 or less counts as 1, which avoids dividing by zero.
    double d = doc.page.scale > 0 ? 1.0 / doc.page.scale : 1.0;
    double paperW = doc.page.paperWidth * d, paperH = doc.page.paperHeight * d;
    // Template polygons and rotated images may wind either way.
    gfx::setCulling(false);
    gfx::Rect paper = sheetRect(view, 0, 0, paperW, paperH);
    // The shadow, offset to the right and down; the paper painted next covers all but its two
    // outer edges.
    gfx::fillRect({paper.x + float(uiPx(3)), paper.y + float(uiPx(4)), paper.width, paper.height}, {0, 0, 0, 40});
    gfx::fillRect(paper, colors.paper);
    drawGrid(view, paperW, paperH, colors);
    if (!doc.page.sheetTemplate.name.empty()) drawTemplate(view, doc, d, colors);
    gfx::strokeRect(paper, 1, colors.paperFrame);
    drawSheetImages(view, doc);
    drawSheetObjects(view, doc, d, colors);
    drawSheetPreview(view, d, colors, cursor);
    // The flush must come while culling is still off, or batched triangles wound the other way
    // could be lost.
    gfx::flush();
    gfx::setCulling(true);
}
