#pragma once

// The tool map as one SVG drawing in millimetres (one user unit per mm, y
// down as in the layout): normally a single sheet as tall as the content,
// the icons as groups of lines, circles, triangles and ellipses.

#include <string>
#include <string_view>

#include "help/tool_map_pdf.h"

// The whole SVG text (UTF-8) of the map width mm wide; height 0 or less gives
// one sheet as tall as the content; with a page height only the first page is
// written. Never fails.
std::string toolMapSvg(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style, double width,
                       double height);

// "#rrggbb" in lower-case hexadecimal.
std::string hexColor(Color3 colour);

// The text with "&", "<", ">" and the double quote as entities and every byte
// below 32 as a blank; every other byte is copied unchanged.
std::string escapeMapXml(std::string_view text);
