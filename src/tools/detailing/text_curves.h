#pragma once

// What the two text tools share: the embedded regular UI font held open for
// glyph outlines, and the letter outlines added to the active document as
// closed curves gathered in one new group. Main thread only (FreeType).

#include <cstdint>
#include <string>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

// The line spacing of both tools, in letter heights.
inline constexpr double kTextCurveSpacing = 1.6;

// The outlines of text in the embedded regular font (see ui/text_outline.h
// for the placement): one closed point list per glyph contour. Empty when
// the font cannot be opened, the height is not positive or finite, or the
// text has no glyph with an outline (blanks).
std::vector<std::vector<Vec3>> textCurveOutlines(const std::string& text, double height, const Plane& plane,
                                                 Vec3 insertion, double rotation);

// The name of the group of a text's curves: "Texto «text»", the text cut to
// its first 24 bytes (never inside a character) followed by "…" when it is
// longer.
std::string textGroupName(const std::string& text);

// Adds one closed curve "Letra" per loop, in order, to the active document,
// all in one new plain group named by textGroupName(text). Each curve takes
// the template's layer and own colour (flag and colour); line weight and
// line type stay as new curves have them. Returns the new ids in order;
// no undo step is taken here.
std::vector<int32_t> addTextCurves(const std::vector<std::vector<Vec3>>& loops, const Object& templ,
                                   const std::string& text);
