#include "ui/icon_atlas.h"

#include <algorithm>
#include <cmath>

#include "app/shell_services.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "ui/icon_painter.h"

namespace {

constexpr int kColumns = 16, kRows = 10;
// Icons are drawn at this many times their size, then reduced.
constexpr int kOversample = 4;

std::vector<IconAtlas>& atlases() {
    static std::vector<IconAtlas> list;
    return list;
}

const IconAtlas* findAtlas(int pixelSize) {
    for (const IconAtlas& a : atlases())
        if (a.pixelSize == pixelSize) return &a;
    return nullptr;
}

// The stroke of the icons at the UI scale, in screen pixels.
float iconStrokeWidth() { return std::max(1.45f * uiScale(), 1.0f); }

// All icons at four times the size into the bound render target.
void paintSheet(int pixelSize) {
    const float cell = float(kOversample * pixelSize);
    const float stroke = kOversample * iconStrokeWidth();
    for (int id = 1; id <= kIconCount; ++id) {
        gfx::Rect box{cell * float(id % kColumns), cell * float(id / kColumns), cell, cell};
        // Snap unit 4: every snapped coordinate lands on a centre or an edge
        // of a final pixel, so the reduction keeps strokes crisp.
        paintIcon(id, box, gfx::kWhite, stroke, float(kOversample), nullptr);
    }
}

}  // namespace

const std::vector<IconAtlas>& iconAtlasList() { return atlases(); }

gfx::Image reduceIconSheet(const gfx::Image& sheet) {
    if (sheet.empty() || sheet.width % kOversample != 0 || sheet.height % kOversample != 0) return {};
    gfx::Image src =
        sheet.format == gfx::PixelFormat::Rgba8 ? sheet : gfx::convertImage(sheet, gfx::PixelFormat::Rgba8);
    if (src.data.size() != std::size_t(src.width) * src.height * 4) return {};
    const int w = src.width / kOversample, h = src.height / kOversample;
    gfx::Image out = gfx::makeImage(w, h, {255, 255, 255, 0});
    if (out.empty()) return {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int k = 0; k < kOversample; ++k) {
                const std::size_t first = std::size_t(kOversample * y + k) * src.width + std::size_t(kOversample * x);
                const std::uint8_t* row = src.data.data() + first * 4;
                for (int j = 0; j < kOversample; ++j) sum += row[j * 4 + 3];
            }
            out.data[(std::size_t(y) * w + x) * 4 + 3] = std::uint8_t((sum + 8) / 16);
        }
    return out;
}

void buildIconAtlas(int pixelSize) {
    if (pixelSize < 8 || findAtlas(pixelSize)) return;
    // An atlas wider than the layer allows could not be drawn anyway.
    if (pixelSize > gfx::kMaxImageSide / (kOversample * kColumns)) return;
    gfx::RenderTarget rt = gfx::createRenderTarget(kOversample * kColumns * pixelSize, kOversample * kRows * pixelSize);
    if (rt.id == 0) return;

    gfx::beginRenderTarget(rt);
    gfx::clearTarget({255, 255, 255, 0});
    // Colour blends as usual; alpha accumulates coverage (src · 1 + dst ·
    // (1 − src alpha)), so overlapping strokes never thin the icon out.
    gfx::setBlendFactorsSeparate(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::OneMinusSrcAlpha, gfx::BlendFactor::One,
                                 gfx::BlendFactor::OneMinusSrcAlpha, gfx::BlendEquation::Add, gfx::BlendEquation::Add);
    gfx::setBlendMode(gfx::BlendMode::Custom);
    gfx::setCulling(false);
    paintSheet(pixelSize);
    gfx::setBlendMode(gfx::BlendMode::Alpha);
    gfx::endRenderTarget();

    // The layer reads render targets back the right way up: no flip here.
    gfx::Image sheet = gfx::readTexture(rt.texture);
    gfx::destroyRenderTarget(rt);
    gfx::Image reduced = reduceIconSheet(sheet);
    sheet = gfx::Image{};
    if (reduced.empty()) return;
    gfx::Texture tex = gfx::createTexture(reduced);
    if (tex.id == 0) return;
    gfx::setTextureFilter(tex, gfx::TextureFilter::Nearest);
    atlases().push_back({pixelSize, tex});
}

void drawIcon(int id, gfx::Rect box, gfx::Color tint) {
    // The width is checked before the conversion: a NaN or huge width has no
    // integer size (and no atlas).
    if (id >= 1 && id <= kIconCount && !atlases().empty() && box.width >= 0 && box.width < 65536) {
        const int s = int(box.width + 0.5f);
        if (const IconAtlas* a = findAtlas(s)) {
            const float fs = float(s);
            gfx::Rect src{fs * float(id % kColumns), fs * float(id / kColumns), fs, fs};
            gfx::Rect dst{std::floor(box.x + 0.5f), std::floor(box.y + 0.5f), fs, fs};
            gfx::drawTexture(a->texture, src, dst, {0, 0}, 0, tint);
            return;
        }
    }
    paintIcon(id, box, tint, iconStrokeWidth(), 0, nullptr);
}

void forgetIconAtlases() { atlases().clear(); }
