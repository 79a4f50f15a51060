#include "ui/ui_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gfx/render.h"
#include "platform/files.h"
#include "ui/font_face.h"
#include "ui/font_prepare.h"
#include "ui/icon_atlas.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "ui/ui_scale.h"

namespace {

struct FontState {
    gfx::Font regular, bold, small, large, largeBold;
    gfx::Font fallback;
    bool loaded = false;
    bool systemAllowed = true;
    // The two large fonts are made when first asked for (the first frame of
    // an empty document draws no sheet text), or right after the first frame.
    bool largePending = false;
    // Icon atlas sizes left for after the first frame.
    std::vector<int> atlasesPending;
};

FontState& fonts() {
    static FontState s;
    return s;
}

int px(int base) { return uiFontPixels(base, uiScale()); }

// Copies of the fallback share its texture, so only real fonts free theirs.
void releaseFont(gfx::Font& f) {
    if (!f.builtIn) gfx::destroyFont(f);
    f = gfx::Font{};
}

bool usable(const gfx::Font& f) { return f.valid() && f.texture.id != 0 && !f.builtIn; }

// An atlas prepared away from the main thread, uploaded.
gfx::Font uploadPrepared(PreparedFont&& prepared) {
    return gfx::fontFromAtlas(std::move(prepared.atlas), std::move(prepared.glyphs), prepared.pixelSize,
                              prepared.margin, gfx::TextureFilter::Bilinear);
}

gfx::Font loadEmbedded(bool semibold, int pixelSize, bool systemAllowed) {
    // The start-up worker's FreeType glyphs are what loadUiFont makes here
    // too (this platform has no system rasteriser): only the upload is left.
    PreparedFont prepared = takePreparedFont(semibold, pixelSize);
    if (prepared.ok) {
        gfx::Font f = uploadPrepared(std::move(prepared));
        if (f.valid()) return f;
        gfx::destroyFont(f);
    }
    std::size_t size = 0;
    const unsigned char* bytes = semibold ? embeddedSemiboldFont(size) : embeddedRegularFont(size);
    return loadUiFont(bytes, size, pixelSize, systemAllowed);
}

gfx::Font loadLarge(bool semibold) {
    gfx::Font f = loadEmbedded(semibold, 72, false);
    // Mipmaps keep the 72-pixel letters smooth when the sheet zoom shrinks them.
    if (!f.builtIn && f.texture.id != 0) gfx::setTextureFilter(f.texture, gfx::TextureFilter::Trilinear);
    return f;
}

// The bytes of a user's font file, or false when it cannot serve as one.
bool readFontFile(const std::string& path, std::string& bytes) {
    if (path.empty() || !readFileText(path, bytes) || bytes.size() < 64) return false;
    return canOutlineFont(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

gfx::Font loadFromText(const std::string& bytes, int pixelSize) {
    return loadUiFont(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pixelSize, true);
}

void install(gfx::Font regular, gfx::Font bold, gfx::Font small) {
    FontState& s = fonts();
    if (s.loaded) {
        releaseFont(s.regular);
        releaseFont(s.bold);
        releaseFont(s.small);
    }
    s.regular = std::move(regular);
    s.bold = std::move(bold);
    s.small = std::move(small);
    s.loaded = true;
}

}  // namespace

const std::vector<std::uint32_t>& uiCodepoints() {
    static const std::vector<std::uint32_t> list = [] {
        std::vector<std::uint32_t> v;
        for (std::uint32_t c = 32; c <= 126; ++c) v.push_back(c);
        for (std::uint32_t c = 160; c <= 255; ++c) v.push_back(c);
        for (std::uint32_t c : {0x2013u, 0x2014u, 0x2026u, 0x2022u, 0x2192u, 0x2190u, 0x2191u, 0x2193u, 0x2713u,
                                0x2248u, 0x2212u, 0x2717u})
            v.push_back(c);
        return v;
    }();
    return list;
}

const gfx::Font& uiFont() { return fonts().regular; }
const gfx::Font& uiFontBold() { return fonts().bold; }
const gfx::Font& uiFontSmall() { return fonts().small; }
namespace {

void buildLargeFontsNow() {
    FontState& s = fonts();
    if (!s.largePending) return;
    s.largePending = false;
    s.large = loadLarge(false);
    s.largeBold = loadLarge(true);
}

}  // namespace

const gfx::Font& uiFontLarge() {
    buildLargeFontsNow();
    return fonts().large;
}
const gfx::Font& uiFontLargeBold() {
    buildLargeFontsNow();
    return fonts().largeBold;
}

void buildPendingUiAssets() {
    FontState& s = fonts();
    for (int size : s.atlasesPending) buildIconAtlas(size);
    s.atlasesPending.clear();
    // The large fonts once the start-up worker has them, so that no frame
    // waits for it; at once when no worker makes them.
    if (!s.largePending || preparedFontState(false, 72) == PreparedState::Working ||
        preparedFontState(true, 72) == PreparedState::Working)
        return;
    buildLargeFontsNow();
}

void buildPendingIconAtlas(int baseSize) {
    FontState& s = fonts();
    const int size = uiPx(float(baseSize));
    auto it = std::find(s.atlasesPending.begin(), s.atlasesPending.end(), size);
    if (it == s.atlasesPending.end()) return;
    s.atlasesPending.erase(it);
    buildIconAtlas(size);
}
bool uiFontsLoaded() { return fonts().loaded; }

void setSystemGlyphsAllowed(bool allowed) { fonts().systemAllowed = allowed; }
bool systemGlyphsAllowed() { return fonts().systemAllowed; }

const gfx::Font& uiDefaultFont() {
    FontState& s = fonts();
    if (!s.fallback.valid()) {
        std::size_t size = 0;
        const unsigned char* bytes = embeddedRegularFont(size);
        std::vector<GlyphBitmap> glyphs;
        const auto& cps = uiCodepoints();
        if (rasterizeGlyphsFt(bytes, size, 12, cps.data(), int(cps.size()), glyphs))
            s.fallback = fontFromGlyphs(glyphs, 12, false);
        if (!s.fallback.valid()) {
            gfx::destroyFont(s.fallback);
            s.fallback = gfx::buildDefaultFont();
        }
        s.fallback.builtIn = true;
    }
    return s.fallback;
}

gfx::Font fontFromGlyphs(const std::vector<GlyphBitmap>& glyphs, int pixelSize, bool systemRasterised) {
    PreparedFont packed = packUiGlyphs(glyphs, pixelSize, systemRasterised);
    if (!packed.ok) return gfx::Font{};
    return gfx::fontFromAtlas(std::move(packed.atlas), std::move(packed.glyphs), pixelSize, packed.margin,
                              systemRasterised ? gfx::TextureFilter::Nearest : gfx::TextureFilter::Bilinear);
}

gfx::Font loadUiFont(const unsigned char* bytes, std::size_t size, int pixelSize, bool systemAllowed) {
    const auto& cps = uiCodepoints();
    std::vector<GlyphBitmap> glyphs;
    // The system path refuses on this platform; the call stays so the rule of
    // who may rasterise is kept in one place.
    if (systemAllowed && systemGlyphsAllowed() && !std::getenv("FENDRO_STB_FONTS") &&
        rasterizeGlyphsSystem(bytes, size, pixelSize, cps.data(), int(cps.size()), glyphs) &&
        glyphs.size() == cps.size()) {
        gfx::Font f = fontFromGlyphs(glyphs, pixelSize, true);
        if (f.valid()) return f;
        gfx::destroyFont(f);
    }
    if (rasterizeGlyphsFt(bytes, size, pixelSize, cps.data(), int(cps.size()), glyphs) &&
        glyphs.size() == cps.size()) {
        gfx::Font f = fontFromGlyphs(glyphs, pixelSize, false);
        if (f.valid()) return f;
        gfx::destroyFont(f);
    }
    return uiDefaultFont();
}

void loadDefaultFonts(bool leaveUnusedForLater) {
    buildTheme(false);
    FontState& s = fonts();
    install(loadEmbedded(false, px(14), true), loadEmbedded(true, px(14), true), loadEmbedded(false, px(12), true));
    releaseFont(s.large);
    releaseFont(s.largeBold);
    s.atlasesPending.clear();
    // The icon sizes of drop-down marks, menu checks, lists, buttons and
    // large toolbars.
    const int sizes[] = {16, 17, 18, 22, 28};
    if (!leaveUnusedForLater) {
        // All at once, the atlases between the two large fonts.
        s.largePending = false;
        s.large = loadLarge(false);
        for (int base : sizes) buildIconAtlas(uiPx(float(base)));
        s.largeBold = loadLarge(true);
        return;
    }
    // At start-up the large fonts wait (an empty document has no sheet
    // text), and so do the atlases of menu checks, only drawn in open menus,
    // and of large toolbars, only drawn when chosen.
    s.largePending = true;
    for (int base : sizes) {
        if (std::find(std::begin(kFirstFrameIconSizes), std::end(kFirstFrameIconSizes), base) ==
            std::end(kFirstFrameIconSizes))
            s.atlasesPending.push_back(uiPx(float(base)));
        else
            buildIconAtlas(uiPx(float(base)));
    }
}

int loadUserFonts(const std::string& regularPath, const std::string& semiboldPath) {
    if (regularPath.empty()) {
        install(loadEmbedded(false, px(14), true), loadEmbedded(true, px(14), true),
                loadEmbedded(false, px(12), true));
        return 1;
    }
    std::string regularBytes;
    if (!readFontFile(regularPath, regularBytes)) return 0;
    gfx::Font regular = loadFromText(regularBytes, px(14));
    if (!usable(regular)) {
        releaseFont(regular);
        return 0;
    }
    gfx::Font small = loadFromText(regularBytes, px(12));
    if (!usable(small)) {
        releaseFont(small);
        releaseFont(regular);
        return 0;
    }
    std::string boldBytes;
    gfx::Font bold = readFontFile(semiboldPath, boldBytes) ? loadFromText(boldBytes, px(14))
                                                           : loadFromText(regularBytes, px(14));
    if (!usable(bold)) {
        releaseFont(bold);
        bold = loadFromText(regularBytes, px(14));
    }
    install(std::move(regular), std::move(bold), std::move(small));
    return 1;
}

void releaseUiFonts() {
    finishFontPreparation();
    FontState& s = fonts();
    for (gfx::Font* f : {&s.regular, &s.bold, &s.small, &s.large, &s.largeBold}) releaseFont(*f);
    s.loaded = false;
    s.largePending = false;
    s.atlasesPending.clear();
    gfx::destroyFont(s.fallback);
    s.fallback = gfx::Font{};
}
