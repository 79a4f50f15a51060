// Group pairs of a text DXF, the readers of their values, and the decoding
// of DXF texts (code page 1252, %% codes, \U+ escapes, MTEXT formatting).

#include <charconv>
#include <cmath>
#include <limits>

#include "files/dxf/dxf_read_chunks.h"
#include "files/dxf/dxf_reader.h"
#include "platform/utf8.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Takes an optional sign and one to nine digits, with blanks allowed around them. The code is
// written only on success, so after false the caller's variable is as it was: " -5 " gives -5,
// while "+", "1 0" and an empty line are refused.
bool parseDxfCodeLine(std::string_view line, int32_t& code) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    size_t digits = 0;
    int64_t v = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        // Nine digits keep the value at 999999999 or less, so the cast to int32_t below cannot
        // overflow. Leading zeros count towards the nine.
        if (++digits > 9) return false;
        v = v * 10 + (line[i] - '0');
        ++i;
    }
    if (digits == 0) return false;
    while (i < line.size() && isBlank(line[i])) ++i;
    // Only spaces and tabs count as blank, so a carriage return left at the end of the line makes
    // it fail here.
    if (i != line.size()) return false;
    code = int32_t(negative ? -v : v);
    return true;
}

bool isBinaryDxf(std::string_view text) { return text.starts_with("AutoCAD Binary DXF"); }

// More lenient than parseDxfCodeLine: reading stops at the first character that is no digit and
// the rest is ignored, so "12.7" gives 12 and an empty or wordy value gives 0.
int32_t dxfValueInt(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && isBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    int64_t v = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        // Past this bound further digits are consumed but not added, so v stays below 10^11 and
        // cannot overflow however long the number is.
        if (v < 10000000000LL) v = v * 10 + (value[i] - '0');
        ++i;
    }
    // Clamped before the sign is applied, so both signs fit an int32_t: "-9999999999" gives
    // -2000000000.
    if (v > 2000000000) v = 2000000000;
    return int32_t(negative ? -v : v);
}

double dxfValueReal(std::string_view value) {
    size_t i = 0;
    while (i < value.size() && isBlank(value[i])) ++i;
    // std::from_chars accepts a leading minus but no plus.
    if (i < value.size() && value[i] == '+') ++i;
    double v = 0;
    const char* first = value.data() + i;
    const char* last = value.data() + value.size();
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: keep the sign and the magnitude's side.
        bool neg = first < last && *first == '-';
        std::string_view digits(first, size_t(res.ptr - first));
        // The exponent's sign tells which side was left: "1e-400" gives 0 and "-1e400" gives minus
        // infinity.
        bool tiny = digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos;
        if (tiny) return 0;
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // Text that starts with no number, the empty one included, reads as 0.
    if (res.ec != std::errc()) return 0;
    // Old writers print the numbers that are not finite as the C library of
    // their day did: 1.#INF, -1.#INF, 1.#IND, -1.#IND, 1.#QNAN, 1.#SNAN
    // (digits after the point and before the "#" vary). The number read
    // before the "#" is no value of the file: the marker says what it was.
    if (res.ptr < last && *res.ptr == '#') {
        const std::string_view mark(res.ptr + 1, size_t(last - res.ptr - 1));
        // The sign comes from the number before the mark: "-1.#INF" parses as -1 and stops at the
        // "#". signbit also sees the minus of a negative zero.
        if (mark.starts_with("INF") || mark.starts_with("inf"))
            return std::signbit(v) ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
        return std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}

namespace {
// The first pair with the code wins. Codes that repeat, such as the vertices of a LEADER, need a
// loop of their own over the pairs.
const DxfPair* findPair(const DxfEntity& e, int code) {
    for (const DxfPair& p : e.pairs)
        if (p.code == code) return &p;
    return nullptr;
}
}  // namespace

// The default stands in for a missing group only; one that is present but unreadable gives 0.
int32_t groupInt(const DxfEntity& e, int code, int32_t def) {
    const DxfPair* p = findPair(e, code);
    return p ? dxfValueInt(p->value()) : def;
}

// Can return an infinity or NaN when the file holds one, so callers have to check before they
// compute with it.
double groupReal(const DxfEntity& e, int code, double def) {
    const DxfPair* p = findPair(e, code);
    return p ? dxfValueReal(p->value()) : def;
}

// A missing group and an empty one look the same here; hasGroup tells them apart.
std::string_view groupText(const DxfEntity& e, int code) {
    const DxfPair* p = findPair(e, code);
    return p ? p->value() : std::string_view();
}

bool hasGroup(const DxfEntity& e, int code) { return findPair(e, code) != nullptr; }

// Code 11 reads x, y and z from groups 11, 21 and 31; a missing coordinate is 0.
Vec3 groupPoint(const DxfEntity& e, int code) {
    return {groupReal(e, code, 0), groupReal(e, code + 10, 0), groupReal(e, code + 20, 0)};
}

Vec3 groupExtrusion(const DxfEntity& e) { return {groupReal(e, 210, 0), groupReal(e, 220, 0), groupReal(e, 230, 1)}; }

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five the code page leaves
// undefined.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Converts to UTF-8 first and then replaces the escapes. That order lets the second pass go byte
// by byte, since "%" and the backslash never occur inside a multibyte character. MTEXT formatting
// is left in place for mtextLines.
std::string decodeDxfText(bool utf8Text, std::string_view text) {
    std::string s;
    if (utf8Text) {
        s.assign(text);
    } else {
        s.reserve(text.size());
        // The bytes must be unsigned: with a signed char the comparisons with 0x80 would never
        // hold.
        for (unsigned char b : text) {
            if (b >= 0x80 && b <= 0x9F) {
                uint16_t cp = kCp1252High[b - 0x80];
                if (cp == 0)
                    s += '?';
                else
                    appendUtf8(s, cp);
            } else {
                appendUtf8(s, b);
            }
        }
    }
    if (s.find('%') == std::string::npos && s.find('\\') == std::string::npos) return s;
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
            char c = s[i + 2];
            if (c == 'd' || c == 'D') { out += "°"; i += 3; continue; }
            if (c == 'c' || c == 'C') { out += "Ø"; i += 3; continue; }
            if (c == 'p' || c == 'P') { out += "±"; i += 3; continue; }
            // "%%%" gives one percent sign, and the scan goes on after all three characters.
            if (c == '%') { out += '%'; i += 3; continue; }
            // The underline and overline switches are dropped. Any other code after "%%" falls
            // through and stays as written.
            if (c == 'u' || c == 'U' || c == 'o' || c == 'O') { i += 3; continue; }
        }
        // The escape takes seven characters: backslash, U, plus and four digits. A shorter one at
        // the end of the text is copied as it stands.
        if (s[i] == '\\' && i + 7 <= s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
            uint32_t cp = 0;
            for (size_t k = 3; k < 7; ++k) {
                int h = hexValue(s[i + k]);
                if (h < 0) break;
                cp = cp * 16 + uint32_t(h);
            }
            // A surrogate half is no character of its own: it would make
            // invalid UTF-8.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                out += '?';
            else
                appendUtf8(out, cp);
            i += 7;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// Expects text that decodeDxfText has already been through. The result has at least one line:
// empty text gives one empty line, and "a\P" gives "a" and an empty one.
std::vector<std::string> mtextLines(std::string_view t) {
    std::vector<std::string> lines;
    std::string cur;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c == '{' || c == '}') { ++i; continue; }
        if (c == '\\' && i + 1 < t.size()) {
            char k = t[i + 1];
            if (k == 'P') { lines.push_back(std::move(cur)); cur.clear(); i += 2; continue; }
            // Escaped braces and backslashes are literal characters, so they are taken before the
            // search for a semicolon, which would swallow them with the text after them.
            if (k == '\\' || k == '{' || k == '}') { cur += k; i += 2; continue; }
            if (k == '~') { cur += ' '; i += 2; continue; }
            // These switches have no argument and no closing semicolon; treated as the codes
            // below, they would remove the text up to the next semicolon.
            if (std::string_view("LlOoKkNn").find(k) != std::string_view::npos) { i += 2; continue; }
            if (k == 'S') {
                size_t semi = t.find(';', i + 2);
                size_t stop = semi == std::string_view::npos ? t.size() : semi;
                // A stacked fraction is flattened to one line: "\S1^2;" and "\S1#2;" both become
                // "1/2".
                for (size_t j = i + 2; j < stop; ++j) cur += (t[j] == '^' || t[j] == '#') ? '/' : t[j];
                i = semi == std::string_view::npos ? t.size() : semi + 1;
                continue;
            }
            size_t semi = t.find(';', i + 2);
            // Without a closing semicolon this is no formatting code: the backslash is kept and
            // the next character is read as ordinary text.
            if (semi == std::string_view::npos) { cur += '\\'; ++i; continue; }
            i = semi + 1;
            continue;
        }
        cur += c;
        ++i;
    }
    lines.push_back(std::move(cur));
    return lines;
}
