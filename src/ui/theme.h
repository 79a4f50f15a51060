#pragma once

// The colours of the whole interface and of the two kinds of view, derived
// from a fixed palette per theme, the user's accent colour and the user's
// optional background colours. Contrast follows the WCAG formulas (relative
// luminance, ratio (L1 + 0.05) / (L2 + 0.05)); colours that are hard to read
// are stepped towards black or white, never changed in hue.
//
// Main thread only. Everything here works without a window except
// makeWindowIcon, which installs the icons on the open window.

#include <array>
#include <string>

#include "gfx/image.h"
#include "gfx/types.h"
#include "model/color.h"

// Every colour of the interface and the views; rebuilt whole by buildTheme.
struct Theme {
    // Palette roles of panels and controls.
    gfx::Color panel, control, border, text, textDim, textFaint, hover, active;
    // The accent as it is readable on panels, and a faint tint of it.
    gfx::Color accent, accentTint;
    // 3D views.
    gfx::Color modelBackground, gridMinor, gridMajor;
    gfx::Color axisX, axisY, axisZ;
    gfx::Color modelAccent, modelInk, white;
    bool modelDark = false;
    // The active tool's preview lines and ghost objects in 3D views.
    gfx::Color modelPreview;
    // Texts drawn straight on the 3D background (a pane's label, the snap
    // cross): main, secondary and muted, each readable on the background.
    gfx::Color modelLabel, modelLabelDim, modelLabelFaint;
    // Sheet view: the paper, the ink and accent on it, and the desk around it.
    gfx::Color paper, paperInk, paperAccent, desk;
    // On the paper: the tool's preview, selected objects, the outline of the
    // paper and its grid lines (minor, and every tenth).
    gfx::Color paperPreview, paperHighlight, paperFrame, paperGridMinor, paperGridMajor;
    // The paper is dark (near-white template fills then take its colour).
    bool paperDark = false;
};

// The user's own background colours; a colour counts only with its flag.
struct BackgroundSettings {
    bool custom3d = false;
    bool customSheet = false;
    Color3 color3d;
    Color3 sheetColor;
};

// Theme numbers.
inline constexpr int kThemeLight = 0, kThemeDark = 1, kThemeCyanotype = 2, kThemeCyanotypeMono = 3;

// The theme built last (all black before the first buildTheme).
const Theme& theme();

// WCAG relative luminance, 0 (black) … 1 (white).
double relativeLuminance(Color3 c);
// The same in single precision, as the widgets and ensureContrast use it.
float colorLuminance(unsigned char r, unsigned char g, unsigned char b);
// Contrast ratio of two colours, 1 … 21, whatever their order.
double contrastRatio(Color3 a, Color3 b);
// True when the luminance is below 0.18.
bool isDarkColor(Color3 c);

// Steps the colour 15 % at a time towards white or black (whichever contrasts
// more with the background; white on a tie) until its ratio to the background
// reaches the target; gives up after 24 steps and returns the last step.
Color3 raiseContrast(Color3 c, Color3 background, double target);
// The colour itself when its ratio to the background is at least `minimum`,
// else raiseContrast towards a ratio of 3.0.
Color3 adjustForContrast(Color3 c, Color3 background, double minimum);
// Steps the colour 12 % at a time towards black (background luminance above
// 0.4) or white until the ratio reaches the target, at most 20 steps. A
// colour that needed no step keeps its alpha; a stepped one is opaque.
gfx::Color ensureContrast(gfx::Color c, unsigned char bgR, unsigned char bgG, unsigned char bgB, float target);
// a + (b − a) · factor per channel, rounded; always opaque.
gfx::Color mixColor(gfx::Color a, gfx::Color b, float factor);
// The colour's brightness as a blue of the blueprint scale 108,164,232 …
// 255,255,255.
Color3 cyanotypeTint(Color3 c);

// The ten palette entries of a theme; numbers other than 1, 2, 3 give the
// light palette (both blueprint themes share one).
const std::array<Color3, 10>& themePalette(int themeNumber);
// "claro", "oscuro", "cianotipo" or "cianotipo-mono"; unknown numbers give
// "claro".
std::string themeName(int themeNumber);
// The theme number of a name, ignoring ASCII case and every blank, tab and
// line break. Unknown or empty names give 0 with recognised = false.
int parseThemeName(const std::string& text, bool& recognised);

// The 3D background and paper colour a theme uses with these settings. Paper
// is white in every theme but the blueprint ones.
Color3 background3dColor(const BackgroundSettings& s, int themeNumber);
Color3 sheetBackgroundColor(const BackgroundSettings& s, int themeNumber);

// Chooses the blueprint themes; mono is kept only together with cyanotype.
void setCyanotypeMode(bool cyanotype, bool mono);
bool cyanotypeMode();
bool monochromeMode();
// Rebuilds theme(); dark is true for every theme but "claro".
void buildTheme(bool dark);
// The dark flag of the last buildTheme.
bool themeIsDark();
// Stores the accent and rebuilds the theme with the stored dark flag.
void setAccentColor(Color3 c);
// The accent as the user set it (not its readable form); 226,88,14 at start.
Color3 accentColor();
// Stores the background settings and rebuilds the theme.
void setBackgroundColors(bool custom3d, Color3 color3d, bool customSheet, Color3 sheetColor);
const BackgroundSettings& backgroundSettings();

// The opaque colour in which an object of colour c is drawn on the 3D
// background or on the paper: tinted blue in the monochrome blueprint theme,
// then lifted to a ratio of 3.0 when it reads worse than 3.0 (blueprint
// themes) or 1.45 (the others).
gfx::Color modelDisplayColor(Color3 c);
gfx::Color sheetDisplayColor(Color3 c);
// The same for an annotation that carries text on the paper (a text, a
// dimension, a leader): in the blueprint themes lifted to the ratio of body
// text, 4.5, so thin lettering on the blue paper reads like the window
// labels; elsewhere as sheetDisplayColor.
gfx::Color sheetTextDisplayColor(Color3 c);

// The 256 × 256 program icon (a cube on a dark rounded square, one face in
// the accent colour), RGBA.
gfx::Image windowIconImage();
// Installs copies of 64, 48, 32 and 16 pixels as the window's icons. When
// FENDRO_ICON_DUMP is set, the 64-pixel image is also written to that path,
// in the format its extension names; a failed export is only logged.
void makeWindowIcon();
