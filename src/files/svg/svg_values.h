#pragma once

// Parsers of SVG attribute values: numbers, lengths, colours, transforms and
// path data. Pure functions of their text: a bad or truncated value never
// fails loudly, each parser returns what it could read before the fault.
//
// Numbers follow SVG's number grammar, never the locale: optional blanks, an
// optional sign, digits with "." as the decimal point, an optional exponent.
// Hexadecimal, "inf" and "nan" spellings are not numbers. A number too large
// for a double reads as an infinity of its sign and one too small as zero:
// the coordinate check of the readers deals with objects built from them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/color.h"
#include "model/vecmath.h"

// An affine map in SVG's convention: x' = a·x + c·y + e, y' = b·x + d·y + f.
struct SvgMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// this × m: m is applied to points first.
SvgMatrix svgMultiply(const SvgMatrix& l, const SvgMatrix& r);
Vec3 svgApply(const SvgMatrix& m, Vec3 p);

// One subpath of a path in user units.
struct SvgSubpath {
    std::vector<Vec3> points;  // z = 0, the start point first
    bool closed = false;       // a Z closed it
    // The subpath is exactly one circular arc after its M: its radius, the
    // start angle (the arc's start parameter plus its x-axis rotation,
    // radians), the signed sweep (positive = increasing angle in user space)
    // and the centre. The four fields mean something only while it is set.
    bool singleArc = false;
    double radius = 0;
    double startAngle = 0;
    double sweep = 0;
    Vec3 centre{0, 0, 0};
};

// Segments one path may hold (what the user drew), and points all the paths
// of one file may make together once sampled (every arc adds up to 64 points
// and every curve 16, repeatable without a letter, so the sampling is capped
// too: a file needs 3 MB of arcs to reach it).
inline constexpr int64_t kSvgMaxPathSegments = 1000000;
inline constexpr int64_t kSvgMaxFilePoints = 8000000;
// The largest SVG text the readers take.
inline constexpr size_t kSvgMaxBytes = size_t(256) << 20;

// The points the paths of one file may still make. A reader passes the same
// budget to every parsePathData of the file and refuses the file (with
// SvgReadStatus::TooLarge) when exceeded is set.
struct SvgPointBudget {
    int64_t remaining = kSvgMaxFilePoints;
    bool exceeded = false;
    // Not a budget, but a tally of the same file: "use" references that
    // could not be read (named nothing, named themselves, passed the cap).
    int64_t unreadUses = 0;
};

// Reads one number at p (blanks first); returns the position after it and
// stores it in value, or returns p itself (value untouched) when no number
// starts there.
const char* scanSvgNumber(const char* p, const char* end, double& value);

// Every number of the text; each character that cannot start one separates
// numbers ("10,20 30" → 10 20 30, "1-2" → 1 −2, "1.5.5" → 1.5 0.5).
std::vector<double> parseNumberList(const std::string& text);

// A length in millimetres: the leading number (0 when none) with the exact
// rest of the text as its unit: "mm", "cm", "in", "pt", "pc"; "%" gives the
// fallback; "em" and "ex" count 16 and 8 CSS pixels (as parseSvgUserLength);
// anything else, "px" and nothing included, counts CSS pixels (25.4 / 96 mm).
double parseSvgLength(const std::string& text, double fallback);

// A length in user units (CSS pixels): the leading number with its unit
// ("px" or none: as it is; "in" 96, "cm" 96 / 2.54, "mm" 96 / 25.4, "pt"
// 4 / 3, "pc" 16 per unit; blanks around the unit allowed). A percentage
// gives that share of percentBase. "em" and "ex" count CSS's initial font
// (kSvgInitialFontSize, 16 px) and half of it. Another unit or none
// readable: the bare number. No number: fallback.
inline constexpr double kSvgInitialFontSize = 16;
double parseSvgUserLength(const std::string& text, double percentBase, double fallback);

// The map that fits a view box (minX, minY, width, height, both sizes
// positive) into a viewport of the given size at the origin, as
// preserveAspectRatio says: "none" stretches each axis on its own; otherwise
// one scale for both, the smaller ("meet", the default) or the larger
// ("slice"), and the box aligned by "xMin"/"xMid"/"xMax" and
// "YMin"/"YMid"/"YMax" (centred by default).
SvgMatrix svgViewBoxFit(const double viewBox[4], double width, double height,
                        const std::string& preserveAspectRatio);

// A colour from "#rgb", "#rrggbb" (longer texts: the first six digits),
// "rgb(r,g,b)" (clamped to 0…255, rounded; percent signs not interpreted) or
// one of 13 names (black, white, red, green, blue, gray, grey, yellow,
// orange, purple, brown, cyan, magenta; case-sensitive). Leading blanks are
// skipped, trailing ones are not. False, out untouched, for "none",
// "currentColor", "inherit" and everything unreadable.
bool parseSvgColor(std::string text, Color3& out);

// The composed matrix of a transform list (matrix, translate, scale, rotate
// with or without a centre, skewX, skewY; unknown functions are ignored); the
// identity for an empty or unreadable text.
SvgMatrix parseSvgTransform(const std::string& text);

// Reads one number at pos after skipping blanks and commas: true and pos
// past it; false with pos after the skipped separators.
bool readPathNumber(const std::string& text, size_t& pos, double& value);

// The subpaths of a d attribute, sampled: curves give 16 points each, arcs up
// to 64. A fault stops the parse and keeps what was built. With a budget, the
// points come out of it; without one, kSvgMaxFilePoints apply. The parse
// also stops when one path passes kSvgMaxPathSegments or the budget runs out:
// the budget's exceeded flag is then set.
std::vector<SvgSubpath> parsePathData(const std::string& text, SvgPointBudget* budget = nullptr);
