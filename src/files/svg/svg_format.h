#pragma once

// The number, colour, dash and text forms shared by the writers of the
// sheets SVG file and of sheet templates, and the small encodings both
// sides of the sheets file use for lists held in one attribute. Every text
// these produce is well-formed inside an XML attribute value or element.

#include <string>
#include <vector>

#include "model/color.h"

// Appends value printed "%.4f" with trailing zeros and a trailing point
// removed and "-0" written "0" (2.5 → "2.5", 3.0 → "3", −0.00004 → "0").
// A value that is not finite is written "0": no SVG reader accepts "inf".
void formatSvgNumber(std::string& out, double value);
std::string svgNumber(double value);

// "#rrggbb" with lowercase hexadecimal digits.
std::string svgColor(Color3 color);

// The stroke-dasharray text of a line type at a width (raised to at least
// 0.18): type 1 "8w 5w", 2 "14w 4w 1.5w 4w", 3 "1.2w 4w", each "%.2f";
// empty for type 0 and any other type.
std::string dashPattern(int lineType, double width);

// The text made safe inside an attribute value or element: "&", "<", ">"
// and the double quote become entities; tab, line feed and carriage return
// become character references (so that they survive inside attributes);
// other control bytes, bytes that are no valid UTF-8 and the non-characters
// U+FFFE and U+FFFF become U+FFFD, which XML allows. Every other character,
// the apostrophe included, is written unchanged.
std::string escapeXml(const std::string& text);

// Names joined with "|" for one attribute; "|" and "\" inside a name are
// written "\|" and "\\". splitEscapedList undoes it (a backslash before any
// other character stands for that character; a lone trailing backslash is
// kept). An empty text gives no name.
std::string joinEscapedList(const std::vector<std::string>& names);
std::vector<std::string> splitEscapedList(const std::string& text);
