// The SVG value parsers on hostile text: path data never makes more points
// than its caps allow, whatever repeats without a letter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/svg/svg_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SvgPointBudget budget;
    budget.remaining = 20000;
    const auto paths = parsePathData(text, &budget);
    int64_t points = 0;
    for (const SvgSubpath& p : paths) points += int64_t(p.points.size());
    if (points > 20000 || budget.remaining < 0 || budget.remaining != 20000 - points) std::abort();
    (void)parseNumberList(text);
    (void)parseSvgLength(text, 1);
    (void)parseSvgTransform(text);
    Color3 c;
    (void)parseSvgColor(text, c);
    return 0;
}
