// The UI scale chosen at start-up, apart from the start-up itself so that the
// FENDRO_SCALE parsing can be tested and fuzzed without a window.
#include "app/start/startup_scale.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

// The power of ten of the first significant digit of a decimal number text
// (digits, point, exponent) whose value is not zero; saturated far beyond
// any double.
long long decimalOrder(std::string_view t) {
    constexpr long long kFar = LLONG_MAX / 4;
    size_t e = t.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view x = t.substr(e + 1);
        bool negative = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '+' || x[0] == '-')) x.remove_prefix(1);
        auto [stop, ec] = std::from_chars(x.data(), x.data() + x.size(), exponent);
        if (ec == std::errc::result_out_of_range || exponent > kFar) exponent = kFar;
        if (negative) exponent = -exponent;
    }
    std::string_view mantissa = t.substr(0, e);
    size_t dot = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, dot);
    size_t first = whole.find_first_not_of('0');
    if (first != std::string_view::npos) return (long long)(whole.size() - first) - 1 + exponent;
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return -kFar;
    return -(long long)first - 1 + exponent;
}

// The longest leading decimal number of the text, as atof reads it but
// without the locale; 0 when there is none.
double leadingNumber(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // from_chars would take a second sign itself ("--2" reading as 2).
    if (*text == '+' || *text == '-') return 0;
    double v = 0;
    const char* end = text;
    while (*end) ++end;
    auto [stop, ec] = std::from_chars(text, end, v);
    if (stop == text) return 0;
    // A number out of range is still a number: too small reads as 0, too
    // large as infinity. Which one it is shows in its order of magnitude, not
    // in the sign of its exponent ("0.000…01" has none).
    if (ec == std::errc::result_out_of_range)
        v = decimalOrder(std::string_view(text, size_t(stop - text))) > 0 ? HUGE_VAL : 0;
    return negative ? -v : v;
}

}  // namespace

float startupScale(float monitorScale, const char* scaleVariable) {
    double s = scaleVariable ? leadingNumber(scaleVariable) : monitorScale;
    if (std::isnan(s) || s < 1) return 1.0f;
    if (s > 3) return 3.0f;
    return float(s);
}
