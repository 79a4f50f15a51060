/*
 * Builds the list of scale factors, reads a typed one and picks from a list to suit given sizes.
 * scaleChoices sorts largest first, and fitScaleChoice depends on that order because it stops at
 * the first factor that fits; enlargementChoice scans the whole list and works in any order.
 * parseScaleText reads its numbers through leadingNumber, so signs and trailing text are treated
 * alike in both. The overloads without a list read the defaults record at each call.
 */
#include "sheets/viewport_scales.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "sheets/defaults_file.h"
#include "sheets/viewport_titles.h"

bool leadingNumber(std::string_view text, double& value, size_t& length) {
    // from_chars takes no leading '+'; skip one so "+2" reads as 2.
    size_t skip = !text.empty() && text[0] == '+' ? 1 : 0;
    const char* first = text.data() + skip;
    const char* last = text.data() + text.size();
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end == first) return false;
    value = v;
    // Counted from the start of text, so a skipped '+' is included: "+2.5x" gives 4.
    length = static_cast<size_t>(end - text.data());
    return true;
}

std::vector<double> scaleChoices(const std::vector<double>& customScales) {
    std::vector<double> list(std::begin(kStandardScales), std::end(kStandardScales));
    for (double a : customScales) {
        // A NaN would break the ordering that std::sort needs.
        if (!std::isfinite(a)) continue;
        const double tolerance = std::max(a, 1.0) * 1e-12;
        bool repeat = false;
        for (double p : list)
            if (std::fabs(p - a) < tolerance) repeat = true;
        if (!repeat) list.push_back(a);
    }
    std::sort(list.begin(), list.end(), [](double x, double y) { return x > y; });
    return list;
}

std::vector<double> scaleChoices() { return scaleChoices(defaults().customScales); }

double fitScaleChoice(const std::vector<double>& choices, double dw, double dh, double aw, double ah) {
    if (choices.empty()) return 0.02;
    // With the standard factors, a 5000 × 3000 drawing in a 120 × 80 frame fails at 0.04 (200
    // wide) and fits at 0.02 (100 × 60).
    for (double s : choices)
        if (aw >= s * dw && ah >= s * dh) return s;
    return choices.back();
}

double fitScaleChoice(double dw, double dh, double aw, double ah) { return fitScaleChoice(scaleChoices(), dw, dh, aw, ah); }

double enlargementChoice(const std::vector<double>& choices, double current, double wanted) {
    // Factors within a part in 1e9 of another count as equal, so a wanted
    // 2 worked out as 1.9999999999 still gives 2:1.
    const double above = current * (1 + 1e-9);
    const double within = wanted * (1 + 1e-9);
    double best = 0;
    double nearest = 0;
    // From 0.02 with 0.06 wanted, the standard factors give best = 0.05; with 0.03 wanted none
    // qualifies and nearest, 0.04, is returned.
    for (double s : choices) {
        if (s <= above) continue;
        if (s <= within && s > best) best = s;
        if (nearest == 0 || s < nearest) nearest = s;
    }
    if (best > 0) return best;
    return nearest > 0 ? nearest : wanted;
}

bool parseScaleText(std::string_view text, double& factor) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ') continue;
        clean += c == ',' ? '.' : c;
    }
    auto numberAt = [](std::string_view s) {
        double v = 0;
        size_t used = 0;
        return leadingNumber(s, v, used) ? v : 0.0;
    };
    const size_t colon = clean.find(':');
    double f = 0;
    if (colon == std::string::npos) {
        const double n = numberAt(clean);
        // Written as a negation so that NaN fails too, along with the 0 that numberAt gives for
        // unreadable text.
        if (!(n > 0)) return false;
        f = 1 / n;
    } else {
        const double a = numberAt(std::string_view(clean).substr(0, colon));
        const double b = numberAt(std::string_view(clean).substr(colon + 1));
        if (!(a > 0) || !(b > 0)) return false;
        f = a / b;
    }
    // The range a window's scale bar can be drawn for (viewport_titles.h).
    if (!(f > kMinWindowScale) || !(f < kMaxWindowScale)) return false;
    factor = f;
    return true;
}
