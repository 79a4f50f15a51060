#pragma once

// The tool map as a small PDF 1.4 document of our own making: the pages of
// layoutToolMap drawn as uncompressed content streams with the two standard
// Helvetica faces (one-byte WinAnsi text), the tool icons drawn from their
// vector primitives, and the objects, cross-reference table and trailer
// assembled here. Shares nothing with the sheets' PDF export.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/tool_map_layout.h"
#include "ui/icon_painter.h"

// How the writers get an icon: fills the list with the primitives of the icon
// number on its 24 × 24 grid (y down) and returns true when the icon exists.
// The program's provider forwards to iconPrimitives. May be empty: then no
// icon is drawn.
using IconProvider = std::function<bool(int icon, std::vector<mapa::IconPrim>& out)>;

// The whole PDF of the map on pages width × height mm (height 0 or less: one
// page as tall as the content). Stores the number of pages in *pages when
// given. Never fails; the caller writes the bytes and reports.
std::string toolMapPdf(const ToolMap& map, const IconProvider& icons, const ToolMapStyle& style, double width,
                       double height, int* pages = nullptr);

// "r g b rg\n" (fill) or "r g b RG\n" (stroke), each component byte / 255.
std::string pdfColorOp(Color3 colour, bool stroke);

// Records the output's current length as the offset of object number, then
// appends "number 0 obj\n", the body and "\nendobj\n". Numbers beyond the
// offsets' size grow it.
void addPdfObject(std::string& out, std::vector<size_t>& offsets, int number, std::string_view body);

// UTF-8 to the bytes of a PDF string in WinAnsi: "(", ")" and "\" escaped,
// controls as blanks, U+00A0 … U+00FF as their own byte, the dashes, the
// ellipsis and the euro sign as their WinAnsi bytes, anything else as "?".
// A sequence cut short at the end of the text becomes a blank; a stray
// continuation byte stands for the code point of its value; a lead byte not
// followed by its continuation bytes becomes "?".
std::string encodeMapPdfText(std::string_view utf8);
