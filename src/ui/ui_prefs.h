#pragma once

// The user's interface preferences that the menus own: aliases, shortcuts,
// the arrangement of the nine toolbars and the two background colours, with
// the reader and the writer of their lines of "Fendro.cfg" and the helpers
// of the toolbar arrangement. Pure data and text; main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/color.h"
#include "ui/key_chords.h"

// An alias the user gave a tool; the alias is folded and validated.
struct UserAlias {
    std::string alias;
    std::string toolName;
};

// Where a toolbar docks.
enum DockSide : int { kDockLeft = 0, kDockRight = 1, kDockTop = 2, kDockBottom = 3 };

struct BarState {
    std::string name;  // one of barNames()
    bool visible = true;
    int side = kDockLeft;
    int order = 0;  // position among the bars of its side
    int size = 1;   // 0 compact, 1 normal, 2 large
    bool hasColor = false;
    Color3 color;
};

// A background colour the user chose, or the theme's (3D) and white (sheets).
struct BackgroundPrefs {
    bool custom3d = false;
    bool customSheets = false;
    Color3 color3d;
    Color3 colorSheets;
};

struct UiPrefs {
    std::vector<UserAlias> userAliases;
    std::vector<std::string> removedAliases;  // folded official aliases
    std::vector<ShortcutOverride> shortcutOverrides;
    std::vector<BarState> bars;  // the nine toolbars in table order
    BackgroundPrefs backgrounds;
};

// The one record of the run; its bars start as defaultBars(barNames()).
UiPrefs& uiPrefs();

// "Curvas", "Editar curvas", "Superficies", "Sólidos", "Transformar",
// "Editar", "Anotar", "Medir", "Ayudas": the index is the toolbar's and the
// registry group whose tools it shows.
const std::vector<std::string>& barNames();
// Bar i visible, on the left, order i, normal size, no colour.
std::vector<BarState> defaultBars(const std::vector<std::string>& names);
// The indices of the bars on the side, by order (equal orders keep table
// order).
std::vector<int> barsOnSide(const std::vector<BarState>& bars, int side);
// The bars of every side get the orders 0, 1, 2 … in barsOnSide order.
void renumberBarOrders(std::vector<BarState>& bars);
// Moves the bar last onto another side. Ignored for an invalid bar or side,
// or its own side.
void setBarSide(std::vector<BarState>& bars, int bar, int side);
// Swaps the bar with its neighbour delta places away on its side, when that
// place exists.
void moveBarInZone(std::vector<BarState>& bars, int bar, int delta);
// Docks the bar on the side just before beforeBar (or last when beforeBar
// is not a bar of that side). Returns whether the arrangement changed; false
// for an invalid bar or side, or beforeBar equal to the bar.
bool placeBar(std::vector<BarState>& bars, int bar, int side, int beforeBar);
// "izquierda", "derecha", "arriba", "abajo"; any other side "izquierda".
const char* dockSideName(int side);

// Removes trailing blanks, tabs, CR and LF, then leading blanks and tabs.
std::string_view trimBlanks(std::string_view text);
// The pieces between occurrences of c, empty ones included.
std::vector<std::string_view> splitFields(std::string_view text, char c);

// Reads up to `count` integers separated by commas, as "%d,%d,%d" would:
// each may carry one sign and blanks or tabs before it, each comma must
// follow its number directly. Returns how many were read; `rest` tells
// whether text follows the last one read. A number beyond the int range
// stops the reading.
int readCommaInts(std::string_view text, int count, int* out, bool& rest);

// Refills the record from the text of the preferences file: the "alias",
// "alias_quitado", "atajo", "barra", "fondo3d" and "fondo2d" lines, checked
// against aliasTable() and the actions. At most 100000 lines are examined;
// longer than 4096 bytes or without "=" are skipped. Invalid data are
// skipped one by one; returns their number, and sets altCount to the number
// of refused shortcuts that use Alt. Never fails.
int readUiPrefs(std::string_view text, UiPrefs& prefs, const std::vector<ActionDef>& actions,
                const std::vector<std::string>& names, int& altCount);

// The record's lines, in the order the file keeps them; the toolbar lines
// only when the arrangement differs from the default.
std::string writeUiPrefs(const UiPrefs& prefs, const std::vector<std::string>& names);

// Caps of the reader.
inline constexpr size_t kMaxPreferenceLines = 100000;
inline constexpr size_t kMaxPreferenceLineBytes = 4096;
