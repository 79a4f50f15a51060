/*
 * Writes numbers as user text through std::to_chars, which ignores the locale, and adds small text
 * helpers. formatMeasure applies an object's own decimals and separator to formatNumber's result.
 * dimensionText can then set such a text into the object's pattern.
 */
#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/object.h"

std::string formatNumber(double value, int precision) {
    // The C library's "nan" and "inf" would read as English words.
    if (std::isnan(value)) return "—";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    if (precision < 0) precision = 6;
    precision = std::min(precision, 400);
    // Up to 309 digits before the point, the sign, the point and the decimals.
    std::string out(static_cast<std::size_t>(precision) + 320, '\0');
    auto res = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, precision);
    // Cuts the buffer to what was written; an error gives an empty text.
    out.resize(res.ec == std::errc() ? static_cast<std::size_t>(res.ptr - out.data()) : 0);
    // Without a point the zeros are digits of the number: 100 at precision 0 must stay "100",
    // while "2.500" becomes "2.5".
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    // Small negatives end up here: -0.001 with 2 decimals is "-0.00", then "-0".
    if (out == "-0") out = "0";
    return out;
}

std::string formatMeasure(const Object& obj, double value, int defaultDecimals) {
    int precision = obj.extras->decimals >= 0 ? std::min(obj.extras->decimals, 8) : defaultDecimals;
    std::string text = formatNumber(value, precision);
    if (obj.extras->decimalSep == ',') std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string dimensionText(const Object& obj, const std::string& valueText) {
    const std::string& pattern = obj.extras->dimText;
    if (pattern.empty()) return valueText;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        // Inserted text is not searched again, so a "<>" inside valueText stays.
        if (pattern.compare(i, 2, "<>") == 0) {
            out += valueText;
            i += 2;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

int utf8Length(const std::string& text) {
    int n = 0;
    // Continuation bytes have 10 as their top bits, so the two bytes of "ñ" count once.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string plural(long long n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }
