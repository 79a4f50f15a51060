// ISO paper formats.
#include "sheets/paper_format.h"

#include <cmath>

namespace {

// One portrait table, indexed by format number, serves the name and size lookups and the reverse
// search from a size.
struct PaperFormat {
    const char* name;
    double width, height;
};

// Width must stay the shorter side, since findPaperFormat compares it with the smaller dimension.
constexpr PaperFormat kFormats[kPaperFormatCount] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"A2", 420, 594}, {"A1", 594, 841}, {"A0", 841, 1189},
};

}  // namespace

std::string paperFormatName(int index) {
    if (index < 0 || index >= kPaperFormatCount) return {};
    return kFormats[index].name;
}

void paperFormatSize(int index, double& width, double& height) {
    if (index < 0 || index >= kPaperFormatCount) index = 0;
    width = kFormats[index].width;
    height = kFormats[index].height;
}

int findPaperFormat(double width, double height) {
    // Sorting the sides drops orientation: 420 × 297 becomes 297 and 420, matching index 1.
    const double s = std::fmin(width, height), l = std::fmax(width, height);
    // Tests the arguments because fmin and fmax ignore a single NaN.
    if (std::isnan(width) || std::isnan(height)) return -1;
    for (int i = 0; i < kPaperFormatCount; ++i)
        if (std::fabs(s - kFormats[i].width) < 0.5 && std::fabs(l - kFormats[i].height) < 0.5) return i;
    return -1;
}
