/*
 * Packs glyph images into one atlas, makes a font of it, and measures or draws text with that
 * font. The glyph records and the atlas rectangles are made together, then the font adds an index
 * from code point to record and uploads the atlas as its texture. Measuring and drawing walk the
 * text with the same advances, fallback glyph and line breaks, so a change to one must be made in
 * the other. Measuring needs only the records; drawing also needs a texture.
 */
#include "gfx/text.h"

#include <algorithm>
#include <numbers>
#include <utility>
#include <cmath>
#include <numeric>
#include <string>

#include "gfx/recorder.h"
#include "gfx/render.h"
#include "platform/utf8.h"

namespace gfx {
namespace {

// A zero advance falls back to the bitmap's width: advance 0 with a rectangle 12 wide moves the
// pen 12 base pixels.
float advanceOf(const Glyph& g) { return g.advance != 0 ? float(g.advance) : g.atlasRect.width; }

}  // namespace

int glyphIndex(const Font& font, int codepoint) {
    // Callers index the glyphs with the result, so they must rule out an empty font first;
    // measureText and drawText do it through valid().
    if (font.glyphs.empty()) return -1;
    auto it = font.index.find(codepoint);
    if (it != font.index.end()) return it->second;
    it = font.index.find('?');
    return it != font.index.end() ? it->second : 0;
}

Image packGlyphAtlas(const std::vector<GlyphImage>& glyphs, int margin, std::vector<Glyph>& out) {
    out.clear();
    if (glyphs.empty()) return {};
    margin = std::clamp(margin, 0, 64);
    // Shelf packing, tallest glyphs first, into a square-ish power-of-two width.
    std::vector<std::size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), 0);
    // An empty image counts as 1 x 1, so a blank still gets a cell and a rectangle.
    auto w = [&](std::size_t i) { return std::max(glyphs[i].image.empty() ? 1 : glyphs[i].image.width, 1); };
    auto h = [&](std::size_t i) { return std::max(glyphs[i].image.empty() ? 1 : glyphs[i].image.height, 1); };
    // Tallest first means the first glyph of a shelf sets its height. The stable sort keeps the
    // input order among equal heights.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return h(a) > h(b); });
    double area = 0;
    int widest = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        area += double(w(i) + 2 * margin) * (h(i) + 2 * margin);
        widest = std::max(widest, w(i) + 2 * margin);
    }
    int width = 64;
    // The extra tenth allows for space lost at shelf ends. For 95 glyphs of 10 x 14 with margin 1,
    // the cells are 12 x 16 and the area 18240, or 20064 with the reserve; 128 x 128 is too small,
    // so the width becomes 256. Five shelves of up to 21 glyphs then take 80 rows, and the height
    // becomes 128.
    while (width < widest || double(width) * width < area * 1.1) {
        if (width >= kMaxImageSide) return {};
        width *= 2;
    }
    std::vector<Rect> rects(glyphs.size());
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        int cw = w(i) + 2 * margin, ch = h(i) + 2 * margin;
        // The width is at least the widest cell, so a glyph that starts a new shelf fits on it.
        if (x + cw > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        rects[i] = {float(x + margin), float(y + margin), float(w(i)), float(h(i))};
        x += cw;
        shelf = std::max(shelf, ch);
    }
    int height = 1;
    while (height < y + shelf) height *= 2;
    // The colour is white even where alpha is 0, so filtering at a glyph's edge blends coverage
    // only and brings in no dark fringe.
    Image atlas = makeImage(width, height, Color{255, 255, 255, 0}, PixelFormat::GreyAlpha);
    if (atlas.empty()) return {};
    out.resize(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphImage& g = glyphs[i];
        // Records keep the input order, not the packing order.
        out[i] = {g.codepoint, g.offsetX, g.offsetY, g.advance, rects[i]};
        if (g.image.empty()) continue;
        for (int gy = 0; gy < g.image.height; ++gy)
            for (int gx = 0; gx < g.image.width; ++gx) {
                // The coverage is the image's grey (or its alpha, when it has one).
                Color p = pixelAt(g.image, gx, gy);
                std::uint8_t cov = g.image.format == PixelFormat::Grey ? p.r : p.a;
                setPixel(atlas, int(rects[i].x) + gx, int(rects[i].y) + gy, Color{255, 255, 255, cov});
            }
    }
    return atlas;
}

Font fontFromGlyphs(const std::vector<GlyphImage>& glyphs, int baseSize, int margin, TextureFilter filter) {
    detail::Note n("fontFromGlyphs", {double(glyphs.size()), double(baseSize), double(margin), double(int(filter))});
    if (baseSize < 1) return Font{};
    std::vector<Glyph> records;
    Image atlas = packGlyphAtlas(glyphs, margin, records);
    return fontFromAtlas(std::move(atlas), std::move(records), baseSize, margin, filter);
}

Font fontFromAtlas(Image atlas, std::vector<Glyph> glyphs, int baseSize, int margin, TextureFilter filter) {
    Font font;
    if (baseSize < 1 || atlas.empty() || glyphs.empty()) return font;
    font.glyphs = std::move(glyphs);
    font.baseSize = baseSize;
    // This must be the margin the atlas was packed with, clamped alike, because drawText widens
    // each rectangle by it.
    font.margin = std::clamp(margin, 0, 64);
    // emplace keeps the first entry, so of glyphs with the same code point the earliest is used.
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) font.index.emplace(font.glyphs[i].codepoint, int(i));
    font.texture = createTexture(atlas);
    if (font.texture.id != 0) setTextureFilter(font.texture, filter);
    return font;
}

void destroyFont(Font& font) {
    destroyTexture(font.texture);
    // The reset makes valid() false, so later measuring gives zero and drawing returns early.
    font = Font{};
}

Vec2 measureText(const Font& font, std::string_view text, float size, float spacing) {
    if (!font.valid() || text.empty()) return {0, 0};
    float scale = size / font.baseSize;
    double best = 0, line = 0;
    int lines = 1, inLine = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t cp = nextCodePoint(text, pos);
        if (cp == '\n') {
            best = std::max(best, line);
            line = 0;
            inLine = 0;
            ++lines;
            continue;
        }
        // Spacing goes before each character but the first of a line. With base size 16, size 32,
        // spacing 1 and advances 10 and 8, the line is 20 + 1 + 16 = 37 wide.
        if (inLine > 0) line += spacing;
        line += advanceOf(font.glyphs[std::size_t(glyphIndex(font, int(cp)))]) * scale;
        ++inLine;
    }
    best = std::max(best, line);
    return {float(best), size * lines};
}

void drawText(const Font& font, std::string_view text, Vec2 position, Vec2 origin, float rotationDeg, float size,
              float spacing, Color tint, float stretch) {
    detail::Note n("drawText", {position.x, position.y, origin.x, origin.y, rotationDeg, size, spacing,
                                double(tint.r), double(tint.g), double(tint.b), double(tint.a), stretch},
                   text);
    // Written as a negation so that a NaN size is turned away too.
    if (!font.valid() || font.texture.id == 0 || text.empty() || !(size > 0)) return;
    float scale = size / font.baseSize;
    double a = rotationDeg * std::numbers::pi / 180, cs = std::cos(a), sn = std::sin(a);
    // Takes a point of the unrotated layout to the screen: shift by the origin, stretch, turn,
    // then move to the position. With origin (10, 0), position (100, 50), 90 degrees and stretch
    // 1, the point (30, 0) lands on (100, 70).
    auto place = [&](double lx, double ly) {
        double x = (lx - origin.x) * stretch, y = ly - origin.y;
        return Vec2{float(position.x + x * cs - y * sn), float(position.y + x * sn + y * cs)};
    };
    float tw = float(font.texture.width), th = float(font.texture.height);
    float m = float(font.margin);
    setTexture(font.texture);
    color(tint);
    begin(Primitive::Quads);
    double penX = 0, penY = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t cp = nextCodePoint(text, pos);
        if (cp == '\n') {
            penX = 0;
            penY += size;
            continue;
        }
        const Glyph& g = font.glyphs[std::size_t(glyphIndex(font, int(cp)))];
        // Spaces and tabs get no quad but still move the pen below; a tab has no stops, just its
        // glyph's advance.
        if (cp != ' ' && cp != '\t' && g.atlasRect.width > 0 && g.atlasRect.height > 0) {
            // The quad takes the margin along so that filtered edges are not cut.
            double x0 = penX + (g.offsetX - m) * scale, y0 = penY + (g.offsetY - m) * scale;
            double x1 = x0 + (g.atlasRect.width + 2 * m) * scale, y1 = y0 + (g.atlasRect.height + 2 * m) * scale;
            // The texture rectangle grows by the same margin as the quad, so the glyph itself
            // keeps its place and scale.
            float u0 = (g.atlasRect.x - m) / tw, v0 = (g.atlasRect.y - m) / th;
            float u1 = (g.atlasRect.x + g.atlasRect.width + m) / tw, v1 = (g.atlasRect.y + g.atlasRect.height + m) / th;
            Vec2 tl = place(x0, y0), bl = place(x0, y1), br = place(x1, y1), tr = place(x1, y0);
            texCoord(u0, v0);
            vertex2(tl.x, tl.y);
            texCoord(u0, v1);
            vertex2(bl.x, bl.y);
            texCoord(u1, v1);
            vertex2(br.x, br.y);
            texCoord(u1, v0);
            vertex2(tr.x, tr.y);
        }
        // The spacing added after the last character draws nothing, so the visible text agrees
        // with measureText.
        penX += advanceOf(g) * scale + spacing;
    }
    end();
    texCoord(0, 0);
    clearTexture();
}

}  // namespace gfx
