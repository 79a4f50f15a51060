#pragma once

// The vector icon set: 149 drawings (ids 1 … 149) on a 24 × 24 grid, drawn by
// code in one colour and one stroke width into any box, or recorded as simple
// primitives for the tool map's SVG and PDF writers.
//
// Grid coordinates run from 0 to 24, x to the right and y downwards; angles
// are in degrees, 0 along +x and 90 along +y, so they grow clockwise on
// screen.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "gfx/types.h"

namespace mapa {

// One recorded primitive, in target coordinates (grid units for the box
// (0, 0, 24, 24) of iconPrimitives). The colour is not kept: a consumer draws
// every record in a colour of its own with alpha / 255 as opacity.
struct IconPrim {
    // 'L' straight stroke, 'D' filled disc, 'T' filled triangle, 'E' filled
    // ellipse.
    char kind = 'L';
    // L: start; D and E: centre; T: first vertex.
    float x0 = 0, y0 = 0;
    // L: end; E: x and y radius; T: second vertex.
    float x1 = 0, y1 = 0;
    // T: third vertex; 0 for the other kinds.
    float x2 = 0, y2 = 0;
    // Stroke width of an L; 1.5 for the other kinds.
    float width = 1.5f;
    // Radius of a D; 0 for the other kinds.
    float radius = 0;
    std::uint8_t alpha = 255;
};

}  // namespace mapa

// The pen of one icon drawing. paintIcon builds one per call; every operation
// takes grid units and maps them into the box. With a recorder the painter
// only appends records to it and draws nothing; without one it draws at once
// through the graphics layer, inside whatever drawing pass the caller opened.
struct IconPainter {
    float boxX = 0, boxY = 0, boxW = 24, boxH = 24;  // target pixels
    gfx::Color color = gfx::kWhite;  // strokes and discs; fills take its RGB only
    float strokeWidth = 1.5f;        // target pixels, never scaled with the box
    // Size of one output pixel in target pixels; 0 or less: no snapping.
    float snapUnit = 0;
    std::vector<mapa::IconPrim>* recorder = nullptr;

    // A stroke of the stroke width with square-cut ends.
    void line(float x0, float y0, float x1, float y1) const;
    // The shaft to the tip (x1, y1) and two head strokes of length h; a shaft
    // shorter than 0.001 gets no head.
    void arrow(float x0, float y0, float x1, float y1, float h) const;
    // Lines between consecutive points (and back to the first when closed and
    // there are at least three), then a join disc of half the stroke width at
    // every point.
    void polyline(std::initializer_list<gfx::Vec2> pts, bool closed) const;
    void polyline(std::span<const gfx::Vec2> pts, bool closed) const;
    // n dashes, each 55 % of its n-th of the segment.
    void dashedLine(float x0, float y0, float x1, float y1, int n) const;
    // n straight strokes along the ellipse arc from a0 to a1 degrees; its
    // points are never snapped.
    void arc(float cx, float cy, float rx, float ry, float a0, float a1, int n) const;
    // A 24-segment circle.
    void circle(float cx, float cy, float r) const;
    // A filled circle in the painter colour (radius scaled by the box width).
    void disc(float cx, float cy, float r) const;
    // A filled ellipse in the painter's RGB with the given alpha.
    void fillEllipse(float cx, float cy, float rx, float ry, std::uint8_t alpha) const;
    // A convex outline filled as a fan from its first point, in the painter's
    // RGB with the given alpha.
    void fillPolygon(std::initializer_list<gfx::Vec2> pts, std::uint8_t alpha) const;
    void fillPolygon(std::span<const gfx::Vec2> pts, std::uint8_t alpha) const;
    // One region of the two circles of radius 6 around (9, 12) and (15, 12):
    // 0 their common lens, 1 the left circle without the right one, 2 the
    // right circle without the left one. 28 triangles; other regions nothing.
    void vennRegion(int region, std::uint8_t alpha) const;

    // The pen for outlines shown only faintly: alpha 90, 0.8 × the width.
    IconPainter faint() const;
};

// Number of drawings; ids run from 1 to kIconCount.
inline constexpr int kIconCount = 149;

// Draws (recorder null) or records the drawing of icon id into box, in colour
// with the given stroke width and snap unit. Ids outside 1 … 149 do nothing.
void paintIcon(int id, gfx::Rect box, gfx::Color color, float strokeWidth, float snapUnit,
               std::vector<mapa::IconPrim>* recorder);

// Empties out, then records icon id in grid units (box 0, 0, 24, 24, opaque
// white, stroke width 1.5, no snapping). False with out empty for an id
// outside 1 … 149; otherwise true when something was recorded.
bool iconPrimitives(int id, std::vector<mapa::IconPrim>& out);
