#pragma once

// The one way numbers are written for the user (readouts, prompts, panels,
// sheet fields, dimension values), and the text helpers of annotations.
// Pure functions; the C locale is never consulted.

#include <string>
#include <vector>

struct Object;

// value with `precision` decimals (a negative precision means 6, as printf
// has it; more than 400 count as 400), then trailing zeros after the point
// and a bare point removed, and "-0" written "0". The minus is the ASCII
// hyphen, the decimal mark always '.'. Large values keep all their digits.
// A value that is not a number gives "—", the infinities "∞" and "-∞".
std::string formatNumber(double value, int precision);

// n and the word that agrees with it (one when n is 1, else many), as in
// plural(1, " cara", " caras") = "1 cara".
std::string plural(long long n, const char* one, const char* many);

// formatNumber with the object's own decimals (capped at 8; a negative
// value takes defaultDecimals) and its decimal separator (',' turns every
// '.' into ',').
std::string formatMeasure(const Object& obj, double value, int defaultDecimals);

// The object's dimension text with every "<>" replaced by valueText; the
// value text alone when the object has no dimension text.
std::string dimensionText(const Object& obj, const std::string& valueText);

// The text cut at every line feed (carriage returns stay): always one line
// more than the text has line feeds.
std::vector<std::string> splitLines(const std::string& text);

// Number of UTF-8 characters (bytes that do not continue a sequence).
int utf8Length(const std::string& text);
