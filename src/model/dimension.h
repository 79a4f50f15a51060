#pragma once

// Geometry of dimensions (annotation kind 2): the measured value and its text,
// the linework and the text placement, rebuilt from the control points.
// Linear and angle dimensions end in 45° oblique strokes, radius and
// diameter dimensions in open arrowheads; level and coordinate marks carry
// their value on a small symbol.

#include <cstdint>
#include <string>

#include "model/vecmath.h"

struct Object;

// The kind of a dimension, stored in its p0 as these numbers (project and
// history files keep the number: never renumber).
enum class DimKind : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
    Aligned = 2,
    Radius = 3,
    Angle = 4,
    Diameter = 5,
    Level = 6,  // a level or coordinate mark
};

// The kind stored in p0, rounded half away from zero (not a number reads
// as 0, Horizontal); a number that names no kind reads as Aligned.
DimKind dimensionKind(const Object& dim);
// Stores the kind in p0 as its number.
void setDimensionKind(Object& dim, DimKind kind);
// Horizontal, vertical and aligned dimensions: a distance between two points.
constexpr bool isLinearDimension(DimKind kind) {
    return kind == DimKind::Horizontal || kind == DimKind::Vertical || kind == DimKind::Aligned;
}

// Rebuilds text, segments, textAnchor and textAngle of a dimension from its
// control points, type (p0), divisor (p2) and number format, and empties
// points. Fewer than three control points build nothing (segments are left
// as they are; a level mark still empties points).
void buildDimension(Object& obj);

// Appends the extension line from near x to a little past the foot f:
// from x + e·min(gap, L/2) to f + e·overshoot (L = |f − x|, e its direction);
// nothing when L < 1e-9.
void extensionLine(Object& obj, double gap, double overshoot, Vec3 x, Vec3 f);

// The value of a level or coordinate mark as shown: two decimals and a
// sign ("+", the minus sign U+2212, or "±0.00" for zero), with the decimal
// point the rest of the program writes and reads, or a comma when the mark's
// decimal separator is ','. Beyond 1e12 in magnitude (no model point lies
// there) the value is shown in exponent form, so that a degenerate scale
// cannot produce hundreds of digits; a value that is not a number shows "—".
std::string levelValueText(double value, char decimalSep = '.');
