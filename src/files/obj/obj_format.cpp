#include "files/obj/obj_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr long long kIntLimit = 2000000000;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void appendObjFixed(std::string& text, double value, int decimals) {
    char buf[400];
    // to_chars in fixed form gives the exactly rounded digits printf gives,
    // without the locale and many times faster.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc{}) {
        text += "0";
        return;
    }
    text.append(buf, r.ptr);
}

void appendObjNumber(std::string& text, double value) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc{}) {
        text += "0";
        return;
    }
    char* end = r.ptr;
    if (!std::isfinite(value)) {
        text.append(buf, end);
        return;
    }
    while (end - buf > 1 && end[-1] == '0') --end;
    if (end - buf > 1 && end[-1] == '.') --end;
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        text += '0';
        return;
    }
    text.append(buf, end);
}

void appendObjInt(std::string& text, long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    text.append(buf, r.ptr);
}

std::string objSafeName(std::string_view name) {
    if (name.empty()) return "sin_nombre";
    std::string out(name);
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b == 127) c = '_';
    }
    return out;
}

void appendObjQuoted(std::string& text, std::string_view value) {
    text += '"';
    text += objLineText(value);
    text += '"';
}

std::string objLineText(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = ' ';
    }
    return out;
}

namespace {

// The plain decimals nearly every file is made of ("12", "-0.516", six
// decimals from our own writer): at most 19 digits in all, an integer part,
// and no exponent. When the digits as an integer w stay within 2^53 and
// there are at most 22 decimals, w and 10^decimals are exact doubles and
// their quotient is the correctly rounded value, the very double from_chars
// gives. Returns false (nothing read) for anything else; end is where the
// number ends.
bool fastDecimal(const char* p, const char* last, double& value, const char*& end) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t w = 0;
    int digits = 0;
    const char* q = p;
    while (q < last && isDigit(*q)) {
        w = w * 10 + static_cast<uint64_t>(*q - '0');
        ++q;
        ++digits;
        if (digits > 19) return false;
    }
    if (q == p) return false;
    int decimals = 0;
    if (q < last && *q == '.') {
        ++q;
        const char* f = q;
        while (q < last && isDigit(*q)) {
            w = w * 10 + static_cast<uint64_t>(*q - '0');
            ++q;
            if (++digits > 19) return false;
        }
        decimals = static_cast<int>(q - f);
        if (decimals == 0) return false;
    }
    if (q < last && (*q == 'e' || *q == 'E')) return false;
    if (w > (uint64_t(1) << 53) || decimals > 22) return false;
    value = static_cast<double>(w) / kPow10[decimals];
    end = q;
    return true;
}

}  // namespace

bool scanObjNumber(std::string_view& s, double& value) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // from_chars takes no plus sign: parse the unsigned rest and apply the
    // sign here. A minus followed by another sign is not a number.
    if (i >= s.size() || s[i] == '+' || s[i] == '-') return false;
    double v = 0;
    const char* fastEnd = nullptr;
    if (fastDecimal(s.data() + i, s.data() + s.size(), v, fastEnd)) {
        value = negative ? -v : v;
        s.remove_prefix(static_cast<size_t>(fastEnd - s.data()));
        return true;
    }
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: strtod's answer, on a copy
        // that ends where from_chars found the number to end.
        std::string copy(s.data() + i, r.ptr);
        v = std::strtod(copy.c_str(), nullptr);
    }
    value = negative ? -v : v;
    s.remove_prefix(static_cast<size_t>(r.ptr - s.data()));
    return true;
}

size_t scanObjNumbers(std::string_view s, std::vector<double>& out, size_t maxCount) {
    size_t n = 0;
    double v;
    while (n < maxCount && scanObjNumber(s, v)) {
        out.push_back(v);
        ++n;
    }
    return n;
}

bool scanObjInt(std::string_view& s, int32_t& value) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || !isDigit(s[i])) return false;
    long long v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        if (v <= kIntLimit) v = v * 10 + (s[i] - '0');
    if (v > kIntLimit) v = kIntLimit;
    value = static_cast<int32_t>(negative ? -v : v);
    s.remove_prefix(i);
    return true;
}

int32_t objIntOr0(std::string_view s) {
    int32_t v = 0;
    return scanObjInt(s, v) ? v : 0;
}

double objAtof(std::string_view s) {
    double v = 0;
    return scanObjNumber(s, v) ? v : 0;
}

bool splitObjQuoted(std::string_view line, std::string_view& quoted, std::string_view& after) {
    size_t first = line.find('"');
    if (first == std::string_view::npos) return false;
    size_t last = line.rfind('"');
    if (last == first) return false;
    quoted = line.substr(first + 1, last - first - 1);
    after = line.substr(last + 1);
    return true;
}
