#pragma once

// Text outlines: one or several lines of text turned into the closed
// outlines of their glyphs, placed on a plane at a point, a height and a
// rotation. The 3D text tool fills and extrudes them; the text-to-curves tool
// makes curve objects of them. Both pass the embedded regular UI font and a
// line spacing of 1.6. Main thread only (FreeType, as ui/font_face.h).

#include <cstddef>
#include <string>
#include <vector>

#include "model/vecmath.h"
#include "ui/font_face.h"

// Appends to `outlines` one closed point list (first point not repeated) per
// glyph contour of `text`. The first line's baseline runs through `insertion`
// along the plane's u axis, left aligned, glyph after glyph by advance width
// (no kerning); line k lies spacing × height × k lower (against v). The
// whole block turns by `rotation` radians about the insertion point (about
// the plane's normal). The text is read as UTF-8, an invalid byte standing
// for itself; a character the font lacks shows the font's missing-glyph box.
// True when the face is open and the height is positive and finite (also
// when no outline results, as for blanks); false with nothing appended
// otherwise. The callers report the failure themselves.
bool textOutlines(const OutlineFace& face, const std::string& text, double height, const Plane& plane,
                  Vec3 insertion, double rotation, double spacing, std::vector<std::vector<Vec3>>& outlines);

// The same from font bytes in memory, opening a face for the call and
// closing it again. False, with nothing appended, also when the bytes are
// no font.
bool textOutlines(const unsigned char* fontData, std::size_t fontSize, const std::string& text, double height,
                  const Plane& plane, Vec3 insertion, double rotation, double spacing,
                  std::vector<std::vector<Vec3>>& outlines);
