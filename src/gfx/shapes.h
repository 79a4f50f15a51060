#pragma once

// 2D drawing helpers over the immediate-mode batch, in window pixels (y
// downwards). Every filled shape is emitted with front-facing winding, so it
// shows whether back-face culling (of back faces) is on or off; angles are in
// degrees, 0 along +x and growing clockwise on screen.

#include <span>
#include <vector>

#include "gfx/types.h"

namespace gfx {

// A thin line: the GPU's line primitive at the current line width (1 unless
// set otherwise). Coordinates are on pixel edges, so a horizontal line meant
// to cover exactly one row runs through the row's centre (y + 0.5).
void drawHairline(Vec2 a, Vec2 b, Color c);
// A quadrilateral of the given thickness centred on the segment, with
// square-cut ends (no caps). Nothing for a zero-length segment.
void drawThickLine(Vec2 a, Vec2 b, float thick, Color c);

void fillRect(Rect r, Color c);
// Many filled rectangles at once, each in its own colour, later ones over
// earlier ones: the very triangles fillRect would draw for each in turn
// (rectangles without area are skipped), added to the batch in a few
// stretches rather than vertex by vertex. For hundreds of small shapes a
// frame (the point grips).
struct ColoredRect {
    Rect rect;
    Color color;
};
void fillRects(std::span<const ColoredRect> rects);
// Outline lying inside the rectangle, `thick` pixels wide.
void strokeRect(Rect r, float thick, Color c);

// Rounded rectangles: corner radius = roundness (0..1) x half the shorter
// side; `segments` per corner (at least 1). Roundness 0 gives a plain
// rectangle.
void fillRoundedRect(Rect r, float roundness, int segments, Color c);
// Its outline, `thick` pixels wide, lying inside the rectangle (the outer
// edge follows the filled shape exactly).
void strokeRoundedRect(Rect r, float roundness, int segments, float thick, Color c);

// A filled triangle given in either winding.
void fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col);

// A filled circle; segments 0 chooses them from the radius.
void fillDisc(Vec2 centre, float radius, Color c, int segments = 0);
// The band between two radii over an angle range (start to end, either
// order); segments 0 chooses them from the radius and angle.
void fillRing(Vec2 centre, float innerRadius, float outerRadius, float startDeg, float endDeg, int segments, Color c);
void fillEllipse(Vec2 centre, float radiusX, float radiusY, Color c);

// The outlines the calls above fill, for drawing the same shapes on the CPU:
// the four corners of drawThickLine's quadrilateral (false, out untouched,
// for a zero-length segment or no thickness), and the rim points of
// fillDisc and fillEllipse in order (empty for a radius not above 0). Any
// thread.
bool thickLineCorners(Vec2 a, Vec2 b, float thick, Vec2 out[4]);
std::vector<Vec2> discRim(Vec2 centre, float radius, int segments = 0);
std::vector<Vec2> ellipseRim(Vec2 centre, float radiusX, float radiusY);

// Draws the texture's source rectangle (texels; a negative width or height
// mirrors it) into a destination of dst.width x dst.height, tinted by
// multiplying with `tint`. `origin` is a point of the destination relative to
// its top-left corner: it is placed at (dst.x, dst.y) and the destination
// turns about it by `rotationDeg`. With origin (0, 0) and no rotation the
// texture simply fills dst.
void drawTexture(const Texture& tex, Rect src, Rect dst, Vec2 origin, float rotationDeg, Color tint);

}  // namespace gfx
