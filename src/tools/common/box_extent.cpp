/*
 * Projects a box's corners on d, so lo and hi scale with d's length.
 */
#include "tools/common/box_extent.h"

#include <algorithm>

bool boxExtentAlong(const Box3& b, Vec3 d, double& lo, double& hi) {
    if (boxIsEmpty(b)) return false;
    lo = 1e300;
    hi = -1e300;
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the corner: i = 5 gives max x, min y, max z.
        const Vec3 c{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        const double t = vecDot(c, d);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return true;
}
