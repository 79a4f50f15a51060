// Any text typed into a number field or the command line goes through the
// expression evaluator: it must never crash, and its result must keep its
// contract (a finite value within range, or an error and the value left
// alone).
//
// Layout: one byte picks the unit factor, the rest is the text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/document.h"
#include "model/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const double units[] = {1, 10, 1000, 0, -1, 0.001};
    const double unit = units[data[0] % 6];
    const double effective = unit > 0 ? unit : 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    static const Document doc = [] {
        Document d;
        d.measures = {{"a", 10}, {"grosor", 250}, {"ba\u00f1o", 1e11}, {"tiny", 1e-300}};
        return d;
    }();

    const double sentinel = 123.25;
    double value = sentinel;
    std::string error;
    bool used = false;
    if (evalExpression(text, doc, unit, value, &error, &used)) {
        if (!std::isfinite(value) || std::fabs(value * effective) > 1e12) std::abort();
        if (!error.empty()) std::abort();
    } else {
        if (error.empty() || value != sentinel) std::abort();
    }
    return 0;
}
