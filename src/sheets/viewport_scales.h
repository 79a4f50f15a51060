#pragma once

// The scales of viewport windows: the one list every scale chooser shows
// (fourteen standard factors and the user's own, largest first), the reading
// of a typed scale such as "1:75", "3:1" or "75", and the choice of the
// largest listed scale at which a drawing fits a frame. A scale is a factor:
// millimetres of paper per model millimetre (0.02 is 1:50). Pure functions.

#include <string_view>
#include <vector>

// The standard factors, 10:1 to 1:1000, largest first.
inline constexpr double kStandardScales[14] = {10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.04, 0.02, 0.01, 0.005, 0.002, 0.001};

// The standard factors plus each own scale that no factor already in the
// list lies within max(a, 1)·1e-12 of, sorted largest first.
std::vector<double> scaleChoices(const std::vector<double>& customScales);
// The same with the own scales of the defaults record (defaults_file.h).
std::vector<double> scaleChoices();

// The first factor s of choices with availableWidth ≥ s·drawingWidth and
// availableHeight ≥ s·drawingHeight; the last (smallest) factor when none
// fits, and 0.02 for an empty list. Drawing sizes in model mm, available
// sizes in paper mm.
double fitScaleChoice(const std::vector<double>& choices, double drawingWidth, double drawingHeight,
                      double availableWidth, double availableHeight);
// fitScaleChoice over scaleChoices().
double fitScaleChoice(double drawingWidth, double drawingHeight, double availableWidth, double availableHeight);

// The enlargement a detail of a window at scale `current` is offered: the
// largest factor of choices above `current` and not above `wanted`; the
// smallest factor above `current` when every one lies beyond `wanted`;
// `wanted` itself when no factor lies above `current`.
double enlargementChoice(const std::vector<double>& choices, double current, double wanted);

// Reads a typed scale: blanks removed and "," read as "."; "a:b" gives a/b,
// a lone number N gives 1/N (75 means 1:75); text after a number is
// ignored. False (factor untouched) when a or the divisor is not a positive
// number, or the factor does not lie strictly between 1e-6 and 1000.
bool parseScaleText(std::string_view text, double& factor);

// The number at the start of text (an optional sign, digits, a point, an
// exponent; the locale is never consulted). True with the value and the
// number of characters it took; false when the text does not start with a
// number or it overflows. "inf" and "nan" are read as such: callers that
// need a finite number test it.
bool leadingNumber(std::string_view text, double& value, size_t& length);
