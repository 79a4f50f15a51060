#include "ui/icon_atlas.h"

#include <algorithm>
#include <cmath>

#include "gfx/render.h"
#include "gfx/shapes.h"
#include "ui/font_prepare.h"
#include "ui/icon_painter.h"
#include "ui/icon_raster.h"
#include "ui/ui_scale.h"

namespace {

constexpr int kColumns = kIconColumns;
constexpr int kOversample = kIconOversample;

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
float iconStrokeWidth() { return iconStrokeAt(uiScale()); }

}  // namespace

const std::vector<IconAtlas>& iconAtlasList() { return atlases(); }

gfx::Image reduceIconSheet(const gfx::Image& sheet) {
    if (sheet.empty()) return {};
    gfx::Image src =
        sheet.format == gfx::PixelFormat::Rgba8 ? sheet : gfx::convertImage(sheet, gfx::PixelFormat::Rgba8);
    if (src.data.size() != std::size_t(src.width) * src.height * 4) return {};
    CoveragePlane plane;
    plane.width = src.width;
    plane.height = src.height;
    plane.alpha.resize(std::size_t(src.width) * src.height);
    for (std::size_t i = 0; i < plane.alpha.size(); ++i) plane.alpha[i] = src.data[i * 4 + 3];
    return reduceCoverage(plane);
}

void buildIconAtlas(int pixelSize) {
    if (pixelSize < 8 || findAtlas(pixelSize)) return;
    // An atlas wider than the layer allows could not be drawn anyway.
    if (pixelSize > gfx::kMaxImageSide / (kOversample * kColumns)) return;
    // Made on the CPU, by the start-up worker when it foresaw this size and
    // stroke, else here.
    const float stroke = iconSheetStroke(uiScale());
    gfx::Image atlas = takePreparedIconAtlas(pixelSize, stroke);
    if (atlas.empty()) atlas = rasterIconAtlas(pixelSize, stroke);
    if (atlas.empty()) return;
    gfx::Texture tex = gfx::createTexture(atlas);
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
