#pragma once

// The tool map's files as the export writes them: the two colour presets,
// the date shown on the map, the file names and the writing of the three
// forms (A3 PDF, A4 PDF, one SVG sheet) into a folder. No dialog and no
// shell state here; the export dialog and the batch mode build on it.

#include <ctime>
#include <string>

#include "help/tool_map_svg.h"

struct Theme;

// Page sizes in millimetres.
inline constexpr double kMapA3Width = 420, kMapA3Height = 297;
inline constexpr double kMapA4Width = 297, kMapA4Height = 210;

// "Claros, para imprimir": dark text on a white page that is left unpainted.
ToolMapStyle lightMapStyle(const std::string& version, const std::string& date);
// "Los del tema activo": the theme's panel, text, accent and secondary text
// colours; the page is painted unless the theme is the light one
// ("claro").
ToolMapStyle themeMapStyle(const Theme& theme, bool lightTheme, const std::string& version, const std::string& date);

// "7 dic 2025": the day without a leading zero, the month's Spanish
// abbreviation and the year. A date out of range gives "".
std::string mapDateText(const std::tm& local);
// Today's local date in that form; "" when the local time cannot be had.
std::string mapDateText();

// The icons of the program (iconPrimitives).
IconProvider programIconProvider();

// The path every file name starts with: the folder, a "/" unless the folder
// is empty or already ends with "/" or "\", "mapa-de-herramientas-" and the
// version.
std::string toolMapFileBase(const std::string& folder, const std::string& version);

// Writes base + "-A3.pdf", base + "-A4.pdf" and base + ".svg", each through
// writeFileAtomic, in that order; a failed write does not stop the others.
// Returns how many were written (0 … 3).
int writeToolMapFiles(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style,
                      const std::string& base);
