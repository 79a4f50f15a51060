/*
 * Derives every colour of the interface from a few choices: light or dark, the cyanotype flags,
 * the accent and the optional custom backgrounds. These live in one static state beside the
 * finished Theme, which buildTheme recomputes as a whole and theme() hands out by reference.
 * Setting the accent or backgrounds rebuilds at once, whereas setCyanotypeMode only stores its
 * flags and needs a buildTheme call after it. The display functions at the end adapt object
 * colours to the backgrounds of the last build, using the same contrast helpers.
 */
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace {

// The order of entries is fixed by buildTheme: 0 to 7 fill the roles from panel to active, 8 is
// the 3D background and 9 the sheet. fillViewRoles also reads 3 to 5 as label colours, so all
// three palettes must keep the same order.
constexpr std::array<Color3, 10> kLightPalette{{{255, 255, 255}, {250, 250, 249}, {228, 228, 224}, {32, 32, 30},
                                                {110, 110, 106}, {176, 176, 171}, {238, 238, 235}, {224, 224, 220},
                                                {245, 245, 243}, {255, 255, 255}}};
constexpr std::array<Color3, 10> kDarkPalette{{{34, 34, 36}, {42, 42, 45}, {58, 58, 62}, {232, 232, 228},
                                               {165, 165, 160}, {110, 110, 108}, {52, 52, 56}, {66, 66, 70},
                                               {26, 26, 28}, {255, 255, 255}}};
constexpr std::array<Color3, 10> kCyanotypePalette{{{10, 46, 87}, {13, 53, 98}, {31, 90, 153}, {234, 243, 255},
                                                    {159, 195, 232}, {110, 155, 205}, {20, 69, 117}, {27, 85, 144},
                                                    {14, 58, 107}, {15, 65, 119}}};

struct ThemeState {
    bool cyanotype = false;
    bool mono = false;
    bool dark = false;
    Color3 accent{226, 88, 14};
    BackgroundSettings backgrounds;
    Theme theme;
};

ThemeState& state() {
    static ThemeState s;
    return s;
}

double linearChannel(unsigned char byte) {
    double c = byte / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

float linearChannelF(unsigned char byte) {
    float c = byte / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Takes luminances, not colours, so ensureContrast can work out the background's once and reuse it
// in its loop.
float contrastRatioF(float la, float lb) {
    float hi = std::max(la, lb), lo = std::min(la, lb);
    return (hi + 0.05f) / (lo + 0.05f);
}

gfx::Color opaque(Color3 c) { return {c.r, c.g, c.b, 255}; }
Color3 rgb(gfx::Color c) { return {c.r, c.g, c.b}; }

unsigned char clampByte(long v) { return static_cast<unsigned char>(std::clamp<long>(v, 0, 255)); }

// A colour made readable on a background colour of the theme.
gfx::Color readableOn(Color3 base, gfx::Color background, float target) {
    return ensureContrast(opaque(base), background.r, background.g, background.b, target);
}

// The roles of the two kinds of view that follow from their backgrounds: the
// preview (a blue on light backgrounds, a light blue on dark ones, a yellow on
// the blueprint blue, which a blue would not stand out from), the labels
// over the 3D background in the palette that suits its darkness, and the
// outline and grid of the paper.
void fillViewRoles(Theme& t, bool blueprint) {
    const Color3 lightPreview{0, 110, 200}, darkPreview{92, 184, 255}, bluePreview{255, 214, 102};
    t.modelPreview =
        readableOn(t.modelDark ? (blueprint ? bluePreview : darkPreview) : lightPreview, t.modelBackground, 3.0f);
    // Chosen by the darkness of the background, not by the theme: a dark custom 3D colour in the
    // light theme gets the dark palette's labels.
    const auto& labels = themePalette(t.modelDark ? (blueprint ? kThemeCyanotype : kThemeDark) : kThemeLight);
    t.modelLabel = readableOn(labels[3], t.modelBackground, 4.5f);
    t.modelLabelDim = readableOn(labels[4], t.modelBackground, 3.0f);
    t.modelLabelFaint = readableOn(labels[5], t.modelBackground, 1.8f);

    t.paperDark = isDarkColor(rgb(t.paper));
    t.paperPreview = readableOn(t.paperDark ? bluePreview : lightPreview, t.paper, 3.0f);
    t.paperHighlight = t.paperAccent;
    t.paperFrame = mixColor(t.paper, t.paperInk, 0.35f);
    const std::uint8_t line = t.paperDark ? 255 : 0;
    t.paperGridMinor = {line, line, line, std::uint8_t(t.paperDark ? 22 : 12)};
    t.paperGridMajor = {line, line, line, std::uint8_t(t.paperDark ? 50 : 30)};
}

}  // namespace

const Theme& theme() { return state().theme; }

double relativeLuminance(Color3 c) {
    return 0.2126 * linearChannel(c.r) + 0.7152 * linearChannel(c.g) + 0.0722 * linearChannel(c.b);
}

float colorLuminance(unsigned char r, unsigned char g, unsigned char b) {
    return 0.2126f * linearChannelF(r) + 0.7152f * linearChannelF(g) + 0.0722f * linearChannelF(b);
}

double contrastRatio(Color3 a, Color3 b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Near 0.18 black and white contrast about equally with the colour (4.6 and 4.57 to 1), so below
// it light ink reads better.
bool isDarkColor(Color3 c) { return relativeLuminance(c) < 0.18; }

// Moves the colour in steps of 15 % towards black or white, whichever contrasts more with the
// background, and stops at the first step that meets the target. After 24 steps it returns what it
// has, so the target is not guaranteed.
Color3 raiseContrast(Color3 c, Color3 background, double target) {
    const Color3 white{255, 255, 255}, black{0, 0, 0};
    const unsigned char end = contrastRatio(white, background) >= contrastRatio(black, background) ? 255 : 0;
    auto step = [end](unsigned char v) {
        // From 250 towards 255 this gives 251, but from 253 it gives 253 again, and the line below
        // makes it 254.
        long moved = std::lround(v + (end - v) * 0.15);
        // Near the end value 15 % rounds to nothing; one unit keeps it moving.
        if (moved == v && v != end) moved += end > v ? 1 : -1;
        return clampByte(moved);
    };
    for (int i = 0; i < 24; ++i) {
        if (contrastRatio(c, background) >= target) break;
        c = {step(c.r), step(c.g), step(c.b)};
    }
    return c;
}

// The minimum only decides whether the colour is touched; a colour that fails it is raised to 3.0.
// With a minimum of 1.45, white on white becomes grey 133 after four steps, not a barely visible
// tone.
Color3 adjustForContrast(Color3 c, Color3 background, double minimum) {
    if (contrastRatio(c, background) >= minimum) return c;
    return raiseContrast(c, background, 3.0);
}

// Like raiseContrast but in float, with up to 20 steps of 12 %, and heading for black only when
// the background's luminance exceeds 0.4. A colour that already passes keeps its alpha; a changed
// one becomes opaque.
gfx::Color ensureContrast(gfx::Color c, unsigned char bgR, unsigned char bgG, unsigned char bgB, float target) {
    const float lb = colorLuminance(bgR, bgG, bgB);
    const float end = lb > 0.4f ? 0.0f : 255.0f;
    auto step = [end](unsigned char v) { return clampByte(long(v + (end - v) * 0.12f + 0.5f)); };
    for (int i = 0; i < 20; ++i) {
        if (contrastRatioF(colorLuminance(c.r, c.g, c.b), lb) >= target) return c;
        c = {step(c.r), step(c.g), step(c.b), 255};
    }
    return c;
}

gfx::Color mixColor(gfx::Color a, gfx::Color b, float factor) {
    // The added 0.5 turns the cut to long into rounding. Factor 0 gives a and 1 gives b; the
    // result is opaque either way.
    auto mix = [factor](unsigned char x, unsigned char y) { return clampByte(long(x + (y - x) * factor + 0.5f)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

// Drops the hue and keeps only lightness: black becomes (108, 164, 232), white stays white, and
// the square root spreads the dark tones apart.
Color3 cyanotypeTint(Color3 c) {
    double e = std::sqrt(std::clamp(relativeLuminance(c), 0.0, 1.0));
    return {clampByte(std::lround(108 + 147 * e)), clampByte(std::lround(164 + 91 * e)),
            clampByte(std::lround(232 + 23 * e))};
}

const std::array<Color3, 10>& themePalette(int themeNumber) {
    switch (themeNumber) {
    case kThemeDark: return kDarkPalette;
    case kThemeCyanotype:
    case kThemeCyanotypeMono: return kCyanotypePalette;
    default: return kLightPalette;
    }
}

std::string themeName(int themeNumber) {
    switch (themeNumber) {
    case kThemeCyanotypeMono: return "cianotipo-mono";
    case kThemeCyanotype: return "cianotipo";
    case kThemeDark: return "oscuro";
    default: return "claro";
    }
}

int parseThemeName(const std::string& text, bool& recognised) {
    std::string key;
    // Blanks go even between words, so "Cianotipo Mono" is compared as "cianotipomono". The hyphen
    // stays, which is why the form themeName writes is listed separately.
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        key += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
    }
    recognised = true;
    if (key == "claro") return kThemeLight;
    if (key == "oscuro") return kThemeDark;
    if (key == "cianotipo") return kThemeCyanotype;
    if (key == "cianotipomono" || key == "cianotipo-mono" || key == "cianotipomonocromo") return kThemeCyanotypeMono;
    recognised = false;
    return kThemeLight;
}

Color3 background3dColor(const BackgroundSettings& s, int themeNumber) {
    return s.custom3d ? s.color3d : themePalette(themeNumber)[8];
}

Color3 sheetBackgroundColor(const BackgroundSettings& s, int themeNumber) {
    if (s.customSheet) return s.sheetColor;
    bool blueprint = themeNumber == kThemeCyanotype || themeNumber == kThemeCyanotypeMono;
    // The dark theme takes the light palette's sheet too, so its paper stays white unless the user
    // chose a colour.
    return (blueprint ? kCyanotypePalette : kLightPalette)[9];
}

void setCyanotypeMode(bool cyanotype, bool mono) {
    state().cyanotype = cyanotype;
    // Mono is never stored without cyanotype, so code that tests mono alone can rely on the
    // blueprint palette being in use.
    state().mono = cyanotype && mono;
}

bool cyanotypeMode() { return state().cyanotype; }
bool monochromeMode() { return state().mono; }
bool themeIsDark() { return state().dark; }
Color3 accentColor() { return state().accent; }
const BackgroundSettings& backgroundSettings() { return state().backgrounds; }

void buildTheme(bool dark) {
    ThemeState& s = state();
    s.dark = dark;
    // Mono outranks cyanotype, and both outrank dark. The dark argument still sets the accent's
    // contrast target and tint under either of them.
    const int p = s.mono ? kThemeCyanotypeMono : s.cyanotype ? kThemeCyanotype : dark ? kThemeDark : kThemeLight;
    const bool blueprint = s.cyanotype;
    const auto& pal = themePalette(p);
    Theme t;
    // Same order as palette entries 0 to 7. The panel must be filled before the accent below is
    // measured against it.
    gfx::Color* roles[8] = {&t.panel, &t.control, &t.border, &t.text, &t.textDim, &t.textFaint, &t.hover, &t.active};
    for (int i = 0; i < 8; ++i) *roles[i] = opaque(pal[std::size_t(i)]);

    const gfx::Color accent = opaque(s.accent);
    t.accent = ensureContrast(accent, t.panel.r, t.panel.g, t.panel.b, dark ? 4.2f : 3.2f);
    t.accentTint = mixColor(t.panel, t.accent, dark ? 0.24f : 0.15f);

    t.axisX = {214, 64, 64, 200};
    t.axisY = {58, 158, 84, 200};
    t.axisZ = {56, 104, 220, 200};
    t.white = gfx::kWhite;

    // The desk keeps the palette's own background, whatever custom 3D colour
    // the user chose, so the paper always stands out the same way.
    t.desk = mixColor(opaque(pal[8]), {128, 128, 128, 255}, dark ? 0.0f : 0.12f);

    t.modelBackground = opaque(background3dColor(s.backgrounds, p));
    // Measured from the colour itself, since a custom 3D background may be light in the dark theme
    // or the reverse.
    t.modelDark = isDarkColor(rgb(t.modelBackground));
    if (t.modelDark) {
        t.gridMinor = {255, 255, 255, std::uint8_t(blueprint ? 26 : 14)};
        t.gridMajor = {255, 255, 255, std::uint8_t(blueprint ? 56 : 34)};
        t.modelInk = {235, 235, 230, 255};
    } else {
        t.gridMinor = {0, 0, 0, 16};
        t.gridMajor = {0, 0, 0, 38};
        t.modelInk = {30, 30, 28, 255};
    }
    const float viewTarget = blueprint ? 3.0f : 2.6f;
    t.modelAccent = ensureContrast(accent, t.modelBackground.r, t.modelBackground.g, t.modelBackground.b, viewTarget);

    t.paper = opaque(sheetBackgroundColor(s.backgrounds, p));
    // The palette's pale ink suits only dark paper; a light custom sheet in cyanotype mode starts
    // from the near-black ink instead.
    const Color3 inkBase = blueprint && isDarkColor(rgb(t.paper)) ? pal[3] : Color3{30, 30, 28};
    t.paperInk = opaque(raiseContrast(inkBase, rgb(t.paper), 4.5));
    t.paperAccent = ensureContrast(accent, t.paper.r, t.paper.g, t.paper.b, viewTarget);
    fillViewRoles(t, blueprint);
    // Built in a local and copied at the end, so references from theme() stay valid and see the
    // new colours.
    s.theme = t;
}

void setAccentColor(Color3 c) {
    state().accent = c;
    buildTheme(state().dark);
}

void setBackgroundColors(bool custom3d, Color3 color3d, bool customSheet, Color3 sheetColor) {
    // The braces take both flags before both colours, unlike the parameter list.
    state().backgrounds = {custom3d, customSheet, color3d, sheetColor};
    buildTheme(state().dark);
}

// Tinting comes first because it changes the luminance that the contrast check then measures.
gfx::Color modelDisplayColor(Color3 c) {
    if (state().mono) c = cyanotypeTint(c);
    return opaque(adjustForContrast(c, rgb(state().theme.modelBackground), state().cyanotype ? 3.0 : 1.45));
}

gfx::Color sheetDisplayColor(Color3 c) {
    if (state().mono) c = cyanotypeTint(c);
    return opaque(adjustForContrast(c, rgb(state().theme.paper), state().cyanotype ? 3.0 : 1.45));
}

// In cyanotype mode text must reach 4.5 where lines need 3.0; otherwise text and lines are treated
// alike.
gfx::Color sheetTextDisplayColor(Color3 c) {
    if (!state().cyanotype) return sheetDisplayColor(c);
    if (state().mono) c = cyanotypeTint(c);
    const Color3 paper = rgb(state().theme.paper);
    return opaque(contrastRatio(c, paper) >= 4.5 ? c : raiseContrast(c, paper, 4.5));
}
