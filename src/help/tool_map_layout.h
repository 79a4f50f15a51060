#pragma once

// The printed tool map laid out as pages of drawing primitives: a title
// block, one titled section per toolbar, the tools in a grid of cells (icon,
// name, aliases with the tool's space, the list of its variants), headers
// where a section runs on to the next page, and a footer with page numbers.
// Works on fixed pages (A3 and A4 landscape in the program) or on one sheet
// whose height follows the content. The PDF and SVG writers draw the result.
//
// Lengths are millimetres of paper from the page's top-left corner, y down.
// Text widths are estimated, never measured: every byte that is not a UTF-8
// continuation byte is one character, 0.52 × size wide in the regular face
// and 0.56 × size in the bold one.

#include <string>
#include <string_view>
#include <vector>

#include "help/tool_map.h"
#include "model/color.h"

// The colours and the texts of the title and footer; the callers fill it.
struct ToolMapStyle {
    Color3 paper{255, 255, 255};
    // Role 0 (titles, names) and the icons.
    Color3 text{30, 30, 30};
    // Role 1 (section titles and rules, aliases).
    Color3 accent{40, 90, 160};
    // Role 2 (subtitle, variant lines, footer).
    Color3 muted{120, 120, 120};
    // Paint the page in the paper colour and blend the icons against it;
    // when false the page stays white.
    bool paintPaper = false;
    std::string version;
    // Shown in the subtitle and the footer; left out when empty.
    std::string date;
};

// One primitive of a page.
struct MapPrim {
    // 'T' text, 'R' rule, 'I' icon, 'H' height of the single sheet.
    char kind = 'T';
    // The icon number of an 'I'; 0 for the others.
    int icon = 0;
    // 'T': baseline start (its end when right-aligned); 'R': first end;
    // 'I': top-left corner of the icon square; 'H': x 0, y the sheet height.
    double x = 0, y = 0;
    // 'T': font size; 'I': side of the icon square; 0 for the others.
    double size = 0;
    // 'R': second end; 0 for the others.
    double x2 = 0, y2 = 0;
    // 'T' only, UTF-8.
    std::string text;
    // 1 bold face, 0 regular.
    int bold = 0;
    // 0 text, 1 accent, 2 muted; writers draw any other value as text.
    int role = 0;
    // 'T': the text ends at x.
    bool alignRight = false;
};

// The primitives of one page, in drawing order.
using MapPage = std::vector<MapPrim>;

// Lays the map out on pages width × height mm; a height of 0 or less gives
// one sheet as tall as the content, closed by an 'H' primitive. Never empty;
// never fails (a width too small for one column still gives one column).
std::vector<MapPage> layoutToolMap(const ToolMap& map, const ToolMapStyle& style, double width, double height);

// A number as both writers print it: "%.3f" with trailing zeros and then a
// trailing point cut, "-0" as "0" (14, 3.4, 841.89, 0.709). A number that is
// not finite prints "0", so no file ever holds "nan".
std::string formatMapNumber(double value);

// The characters of a text as the layout counts them: its bytes that are not
// UTF-8 continuation bytes.
int mapTextChars(std::string_view text);
