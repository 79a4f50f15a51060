#pragma once

// The 149 icon drawings, split by family over a few source files. Each
// function draws the icon with the painter and returns true when the id is one
// of its family's, and does nothing and returns false otherwise. paintIcon
// asks them in turn; nothing else should call them.

#include "ui/icon_painter.h"

// File, view and theme commands of the top bar, panel buttons and marks, and
// the drawings that no panel asks for (1 … 9, 42 … 51, 74 … 76, 83, 84, 91,
// 92, 94, 95).
bool paintCommandIcon(int id, const IconPainter& p);
// Curve drawing tools and their variants (10 … 17, 97, 98, 116, 120,
// 125 … 143).
bool paintCurveIcon(int id, const IconPainter& p);
// Surfaces and solids.
bool paintSolidIcon(int id, const IconPainter& p);
// Transform, edit and curve editing tools.
bool paintEditIcon(int id, const IconPainter& p);
// Measuring, annotation and aids.
bool paintAnnotationIcon(int id, const IconPainter& p);

// Constructions shared by several families (grid units).

// Closed outline of the axis-parallel rectangle (x0, y0)–(x1, y1).
void iconRect(const IconPainter& p, float x0, float y0, float x1, float y1);
// The same rectangle filled with the given alpha.
void iconFillRect(const IconPainter& p, float x0, float y0, float x1, float y1, std::uint8_t alpha);
// A whole ellipse of n segments.
void iconEllipse(const IconPainter& p, float cx, float cy, float rx, float ry, int n = 24);
// An oblique box: the front rectangle (x0, y0)–(x1, y1) as a closed outline,
// and its top and right faces seen as the front corners shifted by (sx, sy)
// (sx > 0, sy < 0: up and to the right).
void iconBox(const IconPainter& p, float x0, float y0, float x1, float y1, float sx, float sy);
// An upright cylinder: the whole top ellipse, the two sides and the front
// half of the bottom ellipse.
void iconCylinder(const IconPainter& p, float cx, float yTop, float yBottom, float rx, float ry);
// A cubic Bézier curve from a to d with control points b and c, as n strokes.
void iconCurve(const IconPainter& p, gfx::Vec2 a, gfx::Vec2 b, gfx::Vec2 c, gfx::Vec2 d, int n);
// The point of a cubic Bézier curve at parameter t.
gfx::Vec2 iconCurvePoint(gfx::Vec2 a, gfx::Vec2 b, gfx::Vec2 c, gfx::Vec2 d, float t);
// A point marker of the drawing tools.
void iconMarker(const IconPainter& p, float x, float y);
