#pragma once

// The part of "Fendro.cfg" that start-up reads itself: theme, interface
// switches, view layout, glyph rasterising, highlight colour and the UI font.
// The rest (aliases, shortcuts, toolbars, backgrounds) belongs to the menus.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/color.h"
#include "workspace/shell_settings.h"

// The value of the first line that begins exactly with key + "=". Lines end
// at "\n"; trailing blanks and carriage returns of the value are dropped
// (tabs and leading blanks stay). "" when no line matches. Case counts, and
// a line that begins with a blank never matches.
std::string configValue(std::string_view text, std::string_view key);

// "n,x,y,k0,k1,k2": 1 ≤ n ≤ 4, 150 ≤ x, y ≤ 850 (thousandths), kinds among
// 0, 1, 2, 5, 6, and nothing after the sixth number. False (out untouched)
// otherwise.
bool parseViewLayout(std::string_view value, ViewLayout& out);

// "r,g,b": three integers, each taken modulo 256. False (out untouched) when
// fewer than three integers can be read.
bool parseAccentValue(std::string_view value, Color3& out);

// Applies the first pass over the preferences text to the settings, the
// theme and the UI fonts; logs an unknown theme and an invalid view layout.
// Ends with the theme built for the chosen palette.
void applyStartupPreferences(const std::string& text, ShellSettings& settings);

// The preferences file next to the program, unless setPreferencesPath chose
// another; "" when no folder is available.
std::string preferencesPath();
// Reads and writes the preferences in another file; tests use it ("" goes
// back to the file next to the program).
void setPreferencesPath(const std::string& path);

// Any preferences file the program writes is a few kilobytes.
inline constexpr size_t kMaxPreferencesBytes = size_t(4) << 20;

// Reads the preferences file into `text`. False, with `text` empty, when it
// cannot be read, or when it is larger than kMaxPreferencesBytes (logged), so
// that a stray huge file neither fills the memory nor slows every start.
bool readPreferencesText(const std::string& path, std::string& text);
