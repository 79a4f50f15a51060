#pragma once

// Numbers as the exchange files write them (PDF, DXF): fixed notation,
// never the locale.

#include <string>

// Appends value with the given count of decimals (0 to 17; fixed notation),
// then cuts trailing zeros after the point and a bare point; "-0" is written
// "0". NaN and the infinities are written "0", so a file never carries a
// word where its reader expects a number. 2.5 at 3 → "2.5", 1e20 at 3 → all
// its digits, -0.0001 at 3 → "0".
void appendNumber(std::string& out, double value, int decimals);
