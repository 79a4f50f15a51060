// Number, colour, dash and text forms of the SVG writers.
#include "files/svg/svg_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Turns numbers, colours, dash patterns and names into the text of SVG attributes, and splits
// joined names again. Numbers are printed into a fixed buffer and then shortened; text is escaped
// one UTF-8 sequence at a time, with validSequence deciding what may pass. joinEscapedList guards
// just its own separator, while escapeXml deals with markup characters. No changing state is
// shared, so calls may come in any order.
void formatSvgNumber(std::string& out, double value) {
    if (!std::isfinite(value)) value = 0;
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%.4f", value);
    if (n < 0) n = 0;
    // snprintf returns the length it wanted, not what it wrote: 1e50 asks for 56 characters. n is
    // held to the 39 that buf can contain.
    if (n >= int(sizeof buf)) n = int(sizeof buf) - 1;
    // Zeros are dropped just when there is a point; without one they would be digits of the whole
    // part.
    if (std::memchr(buf, '.', size_t(n))) {
        while (n > 1 && buf[n - 1] == '0') --n;
        if (n > 1 && buf[n - 1] == '.') --n;
    }
    // -0.00004 prints as "-0.0000" and is trimmed to "-0", so this test has to follow the
    // trimming.
    if (n == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, size_t(n));
}

std::string svgNumber(double value) {
    std::string s;
    formatSvgNumber(s, value);
    return s;
}

std::string svgColor(Color3 c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string dashPattern(int lineType, double width) {
    // Written as a negation so that NaN is raised to 0.18 as well. At that width type 1 gives
    // "1.44 0.90".
    if (!(width >= 0.18)) width = 0.18;
    static const std::vector<double> kPatterns[] = {{}, {8, 5}, {14, 4, 1.5, 4}, {1.2, 4}};
    if (lineType < 1 || lineType > 3) return {};
    std::string out;
    char buf[64];
    for (double f : kPatterns[lineType]) {
        if (!out.empty()) out += ' ';
        std::snprintf(buf, sizeof buf, "%.2f", f * width);
        out += buf;
    }
    return out;
}

namespace {

// Length of the valid UTF-8 sequence at text[i] that XML allows, or 0.
size_t validSequence(const std::string& t, size_t i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // The bounds test makes a sequence cut off by the end of the text count as invalid.
    auto cont = [&](size_t k) { return i + k < t.size() && (static_cast<unsigned char>(t[i + k]) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    // Starts at C2 because C0 and C1 could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const unsigned char c1 = static_cast<unsigned char>(t[i + 1]);
        if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
        if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
        if (c == 0xEF && c1 == 0xBF && static_cast<unsigned char>(t[i + 2]) >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const unsigned char c1 = static_cast<unsigned char>(t[i + 1]);
        if (c == 0xF0 && c1 < 0x90) return 0;
        // Would lie above U+10FFFF, the last code point.
        if (c == 0xF4 && c1 >= 0x90) return 0;
        return 4;
    }
    return 0;
}

}  // namespace

std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; ++i; continue;
        case '<': out += "&lt;"; ++i; continue;
        case '>': out += "&gt;"; ++i; continue;
        case '"': out += "&quot;"; ++i; continue;
        case '\t': out += "&#9;"; ++i; continue;
        case '\n': out += "&#10;"; ++i; continue;
        case '\r': out += "&#13;"; ++i; continue;
        default: break;
        }
        size_t n = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? 0 : validSequence(text, i);
        if (c == 0x7F) n = 1;  // DEL is allowed in XML 1.0
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Advances one byte only, so the bytes behind a bad lead are judged anew: a text
            // ending in E2 82 gives two replacement characters.
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string joinEscapedList(const std::vector<std::string>& names) {
    std::string out;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k) out += '|';
        for (char c : names[k]) {
            // The names "a|b" and "c" become "a\|b|c".
            if (c == '|' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

std::vector<std::string> splitEscapedList(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            cur += text[++i];
        } else if (c == '|') {
            out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last name has no separator behind it, so it is added here; "a|" therefore gives "a" and
    // an empty name.
    out.push_back(std::move(cur));
    return out;
}
