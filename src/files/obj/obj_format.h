#pragma once

// The pieces of the model OBJ file shared by its writer and its reader: the
// number forms, the safe names of the "o" and "g" lines, the quoted texts of
// the "#@" extension lines, and the scanners that read numbers the way the
// format promises (never through the C locale, so a Spanish locale cannot
// change what "1.5" means).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends a trimmed number: the value with six decimals, trailing zeros and
// a bare point removed, "-0" written "0" (2.5 → "2.5", 3.0 → "3",
// −0.0000004 → "0"). Values that are not finite are written as printf has
// them ("inf", "-inf", "nan"), which the reader takes back as such.
void appendObjNumber(std::string& text, double value);
// The same with the given number of decimals and no trimming (the "%.6f"
// fields of a saved view, the "%.3f" colour fractions).
void appendObjFixed(std::string& text, double value, int decimals);
// Appends a decimal integer.
void appendObjInt(std::string& text, long long value);

// The name as written on an "o" or "g" line: every blank and control byte
// (tab, line feed and carriage return among them) becomes "_", every other
// byte (UTF-8 sequences included) stays; an empty name becomes "sin_nombre".
std::string objSafeName(std::string_view name);

// Appends a quoted text: a double quote, the text, a double quote. The format
// has no escapes, so a control byte (a line feed would end the line and
// corrupt the file) is written as a blank; double quotes stay, since the
// reader takes everything between the first and the last quote.
void appendObjQuoted(std::string& text, std::string_view value);
// The text with every control byte turned into a blank (texts written raw to
// the end of a line, such as a measure binding).
std::string objLineText(std::string_view value);

// --- scanners ---------------------------------------------------------------

// Reads one floating-point number at the start of s as strtod does (leading
// white space skipped, an optional sign, decimals, exponents, "inf", "nan");
// on success stores it, advances s past it and returns true. A value too
// large for a double reads as an infinity, one too small as 0.
bool scanObjNumber(std::string_view& s, double& value);
// Reads numbers one after another until the text no longer starts with one,
// at most maxCount; returns how many were read (appended to out).
size_t scanObjNumbers(std::string_view s, std::vector<double>& out, size_t maxCount = SIZE_MAX);
// Reads integer text at the start of s as strtol (base 10) does, clamped to
// ±2,000,000,000; false (s unchanged) when no digit follows the optional
// white space and sign.
bool scanObjInt(std::string_view& s, int32_t& value);
// Integer text, or 0 when the text does not start with one.
int32_t objIntOr0(std::string_view s);
// atof: the number at the start of the text, or 0.
double objAtof(std::string_view s);

// The text between the first and the last double quote of the line, and the
// rest after the last quote; false when the line holds fewer than two quotes.
bool splitObjQuoted(std::string_view line, std::string_view& quoted, std::string_view& after);
