#include "workspace/work_units.h"

#include <cmath>
#include <numbers>

#include "model/document.h"
#include "model/number_format.h"
#include "workspace/shell_services.h"

namespace {

struct UnitChoice {
    double divisor;
    const char* name;
};

// A factor other than 1, 10 or 1000 can only come from a project file; its
// lengths are still divided by it, so that what is shown matches what typed
// numbers mean, and the name stays "mm" because no other name fits.
UnitChoice unitChoice() {
    double a = activeDocument().unit;
    if (!(a > 0)) return {1.0, "mm"};
    if (a == 10) return {10.0, "cm"};
    if (a == 1000) return {1000.0, "m"};
    return {a, "mm"};
}

}  // namespace

double unitFactor() {
    double a = activeDocument().unit;
    return a > 0 ? a : 1.0;
}

std::string workUnitName() { return unitChoice().name; }

std::string formatTrimmed(double x, int decimals) {
    std::string s = formatNumber(x, decimals);
    // The callers' values are far below this; the cap only keeps a huge value
    // from flooding a readout. A cut can leave zeros after the point again
    // (a tiny value with many decimals), so they go as well.
    if (s.size() > 47) {
        s.resize(47);
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
        if (s == "-0") s = "0";
    }
    return s;
}

std::string formatLength(double millimetres, int decimals) {
    UnitChoice u = unitChoice();
    return formatNumber(millimetres / u.divisor, decimals) + " " + u.name;
}

std::string formatAngle(double radians) {
    double d = radians * 180.0 / std::numbers::pi;
    int decimals = std::fabs(d - std::round(d)) < 0.05 ? 0 : 1;
    return formatNumber(d, decimals) + "°";
}

double paperToModelFactor() {
    double s = activeDocument().page.scale;
    // A scale so small that its inverse overflows would turn every paper
    // size into infinity.
    double f = s > 0 ? 1.0 / s : 1.0;
    return std::isfinite(f) && f > 0 ? f : 1.0;
}
