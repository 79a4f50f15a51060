#include "sheets/view_frame.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "model/object_recompute_work.h"
#include "platform/parallel_work.h"

namespace {

// Triangles a thread should have at least before the grid's lists are
// filled on several.
constexpr size_t kTrianglesPerThread = 20000;

// Share of a cell by which row bands and column spans are widened when a
// triangle is entered, so that a point on (or within the barycentric
// tolerance of) a triangle's edge always finds the triangle in its cell.
constexpr double kCellMargin = 0.01;

// A cell listing more triangles than this is split into sub-cells of about
// kSplitEntriesPerCell entries each, at most kMaxSplitSide a side, holding
// at most kSplitGrowth times the cell's entries in all.
constexpr uint64_t kCrowdedCell = 256;
constexpr double kSplitEntriesPerCell = 6;
constexpr int32_t kMaxSplitSide = 64;
constexpr double kSplitGrowth = 4;

// Cell index of a coordinate already divided by the cell size: truncated
// toward zero and kept within 0 … g − 1 (NaN gives 0).
int32_t clampCell(double v, int32_t g) {
    if (!(v > 0)) return 0;
    if (v >= g - 1) return g - 1;
    return static_cast<int32_t>(v);
}

// The float next to the finite f upwards (direction 1) or downwards (−1).
float nextFloat(float f, int direction) {
    if (f == 0) return direction > 0 ? FLT_TRUE_MIN : -FLT_TRUE_MIN;
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    // Away from zero when the direction and the sign agree, toward it else.
    return std::bit_cast<float>((f > 0) == (direction > 0) ? bits + 1 : bits - 1);
}

// The largest float at or below v (−∞ for NaN, so that it never rules a
// triangle out), and the smallest at or above it (+∞ for NaN).
float floatBelow(double v) {
    if (!(v >= -static_cast<double>(FLT_MAX))) return -INFINITY;
    if (v >= static_cast<double>(FLT_MAX)) return FLT_MAX;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v) f = nextFloat(f, -1);
    return f;
}

// The occluder o of idx in full.
inline ProjectedTriangle fullTriangle(const OcclusionIndex& idx, const Occluder& o) {
    ProjectedTriangle t;
    for (int k = 0; k < 3; ++k) {
        const ViewPoint& p = idx.points[static_cast<size_t>(o.corner[k])];
        t.x[k] = p.x;
        t.y[k] = p.y;
        t.z[k] = p.depth;
    }
    t.minX = std::min({t.x[0], t.x[1], t.x[2]});
    t.maxX = std::max({t.x[0], t.x[1], t.x[2]});
    t.minY = std::min({t.y[0], t.y[1], t.y[2]});
    t.maxY = std::max({t.y[0], t.y[1], t.y[2]});
    return t;
}

float floatAbove(double v) {
    if (!(v <= static_cast<double>(FLT_MAX))) return INFINITY;
    if (v <= -static_cast<double>(FLT_MAX)) return -FLT_MAX;
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) f = nextFloat(f, 1);
    return f;
}


// Calls visit(row, firstColumn, lastColumn) for every row of cells the
// triangle touches, with only the columns its area reaches in that row.
template <class Visit>
void forEachRowSpan(const OcclusionIndex& idx, const ProjectedTriangle& t, Visit&& visit) {
    const int32_t g = idx.g;
    const double cw = idx.cellWidth, ch = idx.cellHeight;
    const int32_t r0 = clampCell((t.minY - idx.originY) / ch, g);
    const int32_t r1 = clampCell((t.maxY - idx.originY) / ch, g);
    const int32_t boxC0 = clampCell((t.minX - idx.originX) / cw, g);
    const int32_t boxC1 = clampCell((t.maxX - idx.originX) / cw, g);
    if (r0 == r1 || boxC0 == boxC1) {
        for (int32_t r = r0; r <= r1; ++r) visit(r, boxC0, boxC1);
        return;
    }
    for (int32_t r = r0; r <= r1; ++r) {
        // The rows at the ends of the range also take everything beyond the
        // grid's edge (the clamping above put it there).
        const double lo = r == r0 ? -1e300 : idx.originY + r * ch - kCellMargin * ch;
        const double hi = r == r1 ? 1e300 : idx.originY + (r + 1) * ch + kCellMargin * ch;
        double xmin = 1e300, xmax = -1e300;
        for (int k = 0; k < 3; ++k) {
            const double xa = t.x[k], ya = t.y[k];
            if (ya >= lo && ya <= hi) {
                xmin = std::min(xmin, xa);
                xmax = std::max(xmax, xa);
            }
            const double xb = t.x[(k + 1) % 3], yb = t.y[(k + 1) % 3];
            for (double yl : {lo, hi}) {
                if ((ya - yl) * (yb - yl) < 0) {
                    const double xc = xa + (xb - xa) * (yl - ya) / (yb - ya);
                    xmin = std::min(xmin, xc);
                    xmax = std::max(xmax, xc);
                }
            }
        }
        if (!(xmin <= xmax)) {
            visit(r, boxC0, boxC1);
            continue;
        }
        xmin = std::max(t.minX, xmin - kCellMargin * cw);
        xmax = std::min(t.maxX, xmax + kCellMargin * cw);
        visit(r, clampCell((xmin - idx.originX) / cw, g), clampCell((xmax - idx.originX) / cw, g));
    }
}

// Where the sub-cells of the split of the grid's cell (row, column) into
// side × side lie (origin, then sub-cell size), computed alike when the
// split is filled and when it is asked.
struct SplitFrame {
    double originX, originY, cellWidth, cellHeight;
};

SplitFrame splitFrame(const OcclusionIndex& idx, int32_t row, int32_t column, int32_t side) {
    return {idx.originX + column * idx.cellWidth, idx.originY + row * idx.cellHeight, idx.cellWidth / side,
            idx.cellHeight / side};
}

// Cells of the triangle's box: at least as many as it enters.
size_t boxCellCount(const OcclusionIndex& idx, const ProjectedTriangle& t) {
    const int32_t g = idx.g;
    const size_t rows = static_cast<size_t>(clampCell((t.maxY - idx.originY) / idx.cellHeight, g) -
                                            clampCell((t.minY - idx.originY) / idx.cellHeight, g) + 1);
    const size_t cols = static_cast<size_t>(clampCell((t.maxX - idx.originX) / idx.cellWidth, g) -
                                            clampCell((t.minX - idx.originX) / idx.cellWidth, g) + 1);
    return rows * cols;
}

size_t cellCount(const OcclusionIndex& idx, const ProjectedTriangle& t) {
    size_t n = 0;
    forEachRowSpan(idx, t, [&](int32_t, int32_t c0, int32_t c1) { n += static_cast<size_t>(c1 - c0 + 1); });
    return n;
}

// Whether triangle t hides the point (x, y) at depth z.
bool triangleHides(const OcclusionIndex& idx, const ProjectedTriangle& t, double x, double y, double z,
                   double tol) {
    if (x < t.minX || x > t.maxX || y < t.minY || y > t.maxY) return false;
    // Depth first: with every barycentric weight at least −1e-7, the depth
    // found below lies under the triangle's nearest corner by at most 2e-7 of
    // its depth range plus rounding (far below 1e-14 of its largest depth),
    // so by less than 1e-6 of the sum of its corners' magnitudes. A triangle
    // wholly behind the point by more than that cannot hide it, and is left
    // before the divisions. NaN depths fail the comparison and go on to the
    // full test.
    const double zMin = std::min({t.z[0], t.z[1], t.z[2]});
    const double margin = 1e-6 * (std::fabs(t.z[0]) + std::fabs(t.z[1]) + std::fabs(t.z[2]));
    if (zMin - margin >= z - tol) return false;
    const double den = (t.y[1] - t.y[2]) * (t.x[0] - t.x[2]) + (t.x[2] - t.x[1]) * (t.y[0] - t.y[2]);
    if (std::fabs(den) < 1e-18) return false;
    const double l0 = ((t.y[1] - t.y[2]) * (x - t.x[2]) + (t.x[2] - t.x[1]) * (y - t.y[2])) / den;
    const double l1 = ((t.y[2] - t.y[0]) * (x - t.x[2]) + (t.x[0] - t.x[2]) * (y - t.y[2])) / den;
    const double l2 = 1 - l0 - l1;
    if (l0 < -1e-7 || l1 < -1e-7 || l2 < -1e-7) return false;
    const double d = l0 * t.z[0] + l1 * t.z[1] + l2 * t.z[2];
    if (!(d < z - tol)) return false;
    return !idx.cutActive || d >= idx.cutDepth - tol;
}

// The same answer for occluder o, passing it by on its compact record when
// its rounded box misses the point. (The caller tests its skip depth:
// at or above zLimit = the point's depth less the tolerance, so does the
// bound tested first above, and the triangle hides nothing.)
inline bool occluderHides(const OcclusionIndex& idx, const Occluder& o, double x, double y, double z, double tol) {
    if (x < o.minX || x > o.maxX || y < o.minY || y > o.maxY) return false;
    return triangleHides(idx, fullTriangle(idx, o), x, y, z, tol);
}

// An unsigned key in the order of the (never NaN) float d.
uint32_t depthKey(float d) {
    const uint32_t bits = std::bit_cast<uint32_t>(d);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// The order of the grid's lists: ascending skip depth, then index.
bool deeperLater(const OcclusionIndex& idx, int32_t a, int32_t b) {
    const float da = idx.triangles[static_cast<size_t>(a)].skipDepth;
    const float db = idx.triangles[static_cast<size_t>(b)].skipDepth;
    return da != db ? da < db : a < b;
}

// The indices of the triangles in ascending skip depth, ties by index: a
// stable radix sort of their depth keys, in two passes of 16 bits.
std::vector<int32_t> depthOrder(const OcclusionIndex& idx) {
    const size_t n = idx.triangles.size();
    std::vector<uint32_t> keys(n), sortedKeys(n);
    std::vector<int32_t> order(n), sorted(n);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = depthKey(idx.triangles[i].skipDepth);
        order[i] = static_cast<int32_t>(i);
    }
    std::vector<size_t> starts(65536 + 1);
    for (int shift : {0, 16}) {
        std::fill(starts.begin(), starts.end(), 0);
        for (uint32_t k : keys) ++starts[((k >> shift) & 0xFFFFu) + 1];
        for (size_t d = 1; d <= 65536; ++d) starts[d] += starts[d - 1];
        for (size_t i = 0; i < n; ++i) {
            const size_t at = starts[(keys[i] >> shift) & 0xFFFFu]++;
            sortedKeys[at] = keys[i];
            sorted[at] = order[i];
        }
        keys.swap(sortedKeys);
        order.swap(sorted);
    }
    return order;
}

// The triangles of list[begin, end), in ascending skip depth: the first
// that hides the point, or −1. Those from the first whose skip depth
// reaches zLimit on cannot hide it.
template <class Index>
int32_t firstHider(const OcclusionIndex& idx, const Index* list, size_t begin, size_t end, double x, double y,
                   double z, double tol) {
    const double zLimit = z - tol;
    for (size_t k = begin; k < end; ++k) {
        const int32_t i = static_cast<int32_t>(list[k]);
        const Occluder& o = idx.triangles[static_cast<size_t>(i)];
        if (o.skipDepth >= zLimit) break;
        if (occluderHides(idx, o, x, y, z, tol)) return i;
    }
    return -1;
}

struct GridRange {
    double lo, hi;
};

// The grid's range along x (or y) for occluders spanning lo … hi: the
// whole range, or, where the triangles' centres (of a sample) reach far
// beyond where most lie, a narrower one (the border cells take the rest).
// First as both ends at once: when the middle 98% of the centres lie
// within a quarter of the range, their range (middle). Else, for a
// perspective from above (the nearest triangles reach far below, the far
// ones crowd toward the horizon), each end on its own: where the
// outermost 1% of the centres (else 5%, 10% or 20%) at that end span more
// than three quarters of the distance from the median to it, the range
// stops where they begin (trimmed).
struct AxisRanges {
    GridRange middle, trimmed;
};

// The centres along x (or y) of every stride-th triangle.
std::vector<double> sampledCentres(const OcclusionIndex& idx, size_t n, bool alongX, size_t stride) {
    std::vector<double> centres;
    centres.reserve(n / stride + 1);
    for (size_t i = 0; i < n; i += stride) {
        const Occluder& o = idx.triangles[i];
        centres.push_back(alongX ? (static_cast<double>(o.minX) + o.maxX) / 2
                                 : (static_cast<double>(o.minY) + o.maxY) / 2);
    }
    return centres;
}

// The end of range r at the low (or high) end of the centres, which are
// ordered at least at ranks m/100, m/20, m/10, m/5 and m/2 from each end:
// where the outermost of them reach far, the range stops where they begin.
void trimEnds(const std::vector<double>& centres, GridRange& r) {
    const size_t m = centres.size();
    const double mid = centres[m / 2];
    const GridRange whole = r;
    for (size_t share : {100, 20, 10, 5}) {
        const double q = centres[m / share];
        if (q > whole.lo && 4 * (mid - q) < mid - whole.lo) {
            r.lo = q;
            break;
        }
    }
    for (size_t share : {100, 20, 10, 5}) {
        const double q = centres[m - 1 - m / share];
        if (q < whole.hi && 4 * (q - mid) < whole.hi - mid) {
            r.hi = q;
            break;
        }
    }
    if (!(r.lo < r.hi)) r = whole;
}

// Orders centres at the ranks trimEnds reads (each nth_element works on
// what lies beyond the rank before).
void orderForEnds(std::vector<double>& centres) {
    const size_t m = centres.size();
    const size_t ranks[] = {m / 100, m / 20, m / 10, m / 5, m / 2, m - 1 - m / 5, m - 1 - m / 10, m - 1 - m / 20,
                            m - 1 - m / 100};
    size_t from = 0;
    for (size_t k : ranks) {
        if (k < from) continue;
        std::nth_element(centres.begin() + static_cast<std::ptrdiff_t>(from),
                         centres.begin() + static_cast<std::ptrdiff_t>(k), centres.end());
        from = k + 1;
    }
}

AxisRanges gridRanges(const OcclusionIndex& idx, size_t n, bool alongX, double lo, double hi) {
    const GridRange whole{lo, hi};
    if (n < 100) return {whole, whole};
    // A sample of at most about 4,000 centres tells the range well enough:
    // any range gives the same answers, only the lists' lengths differ.
    std::vector<double> centres = sampledCentres(idx, n, alongX, std::max<size_t>(1, n / 4096));
    const size_t m = centres.size();
    AxisRanges out{whole, whole};
    const size_t a = m / 100, b = m - 1 - m / 100;
    std::nth_element(centres.begin(), centres.begin() + a, centres.end());
    const double qa = std::max(lo, centres[a]);
    std::nth_element(centres.begin() + a, centres.begin() + b, centres.end());
    const double qb = std::min(hi, centres[b]);
    if (qa < qb && 4 * (qb - qa) < hi - lo) {
        out.middle = {qa, qb};
        return out;
    }
    orderForEnds(centres);
    GridRange r = whole;
    trimEnds(centres, r);
    if (r.lo == lo && r.hi == hi) return out;
    // Trimmed: its ends taken again on a sample of about 16,000 centres (a
    // smaller one puts the quantiles of a perspective's steep tail far off).
    if (std::max<size_t>(1, n / 16384) < std::max<size_t>(1, n / 4096)) {
        centres = sampledCentres(idx, n, alongX, std::max<size_t>(1, n / 16384));
        orderForEnds(centres);
        r = whole;
        trimEnds(centres, r);
    }
    out.trimmed = r;
    return out;
}

// What a query is expected to test on a grid spanning rx × ry: the mean,
// over the triangles' centres (of a sample), of the number of triangles
// whose boxes reach the cell there, plus the triangles that would go to the
// list every query tests (those of the largest boxes, over the entry
// budget). Boxes overstate what a triangle enters, but alike for every
// range compared.
double gridCost(const OcclusionIndex& idx, size_t n, int32_t g, GridRange rx, GridRange ry) {
    const double cw = std::max((rx.hi - rx.lo) / g, 1e-12), ch = std::max((ry.hi - ry.lo) / g, 1e-12);
    const size_t side = static_cast<size_t>(g) + 1;
    std::vector<int32_t> counts(side * side, 0);  // box corners, summed into cells below
    std::vector<size_t> boxSizes(side * side, 0);  // triangles by the cells of their box
    size_t entries = 0;
    for (size_t i = 0; i < n; ++i) {
        const Occluder& o = idx.triangles[i];
        const size_t c0 = static_cast<size_t>(clampCell((o.minX - rx.lo) / cw, g));
        const size_t c1 = static_cast<size_t>(clampCell((o.maxX - rx.lo) / cw, g)) + 1;
        const size_t r0 = static_cast<size_t>(clampCell((o.minY - ry.lo) / ch, g));
        const size_t r1 = static_cast<size_t>(clampCell((o.maxY - ry.lo) / ch, g)) + 1;
        ++counts[r0 * side + c0];
        --counts[r0 * side + c1];
        --counts[r1 * side + c0];
        ++counts[r1 * side + c1];
        const size_t cells = (r1 - r0) * (c1 - c0);
        entries += cells;
        ++boxSizes[std::min(cells, side * side - 1)];
    }
    size_t large = 0;
    const size_t budget = occlusionEntryBudget(n, g);
    for (size_t cells = side * side - 1; cells > 0 && entries > budget; --cells) {
        const size_t take = std::min(boxSizes[cells], (entries - budget + cells - 1) / cells);
        large += take;
        entries -= take * cells;
    }
    for (size_t r = 0; r < side; ++r)
        for (size_t c = 1; c < side; ++c) counts[r * side + c] += counts[r * side + c - 1];
    for (size_t r = 1; r < side; ++r)
        for (size_t c = 0; c < side; ++c) counts[r * side + c] += counts[(r - 1) * side + c];
    const size_t stride = std::max<size_t>(1, n / 16384);
    double sum = 0;
    size_t samples = 0;
    for (size_t i = 0; i < n; i += stride, ++samples) {
        const Occluder& o = idx.triangles[i];
        const size_t c = static_cast<size_t>(clampCell(((static_cast<double>(o.minX) + o.maxX) / 2 - rx.lo) / cw, g));
        const size_t r = static_cast<size_t>(clampCell(((static_cast<double>(o.minY) + o.maxY) / 2 - ry.lo) / ch, g));
        sum += counts[r * side + c];
    }
    return sum / static_cast<double>(samples) + static_cast<double>(large);
}

// Splits every cell of the grid listing more than kCrowdedCell triangles
// (those near a perspective's horizon list thousands) into side × side
// sub-cells, side ≈ √(entries / kSplitEntriesPerCell) up to kMaxSplitSide,
// halved while the split would hold more than kSplitGrowth times the cell's
// entries (triangles covering the whole cell enter every sub-cell). Each
// sub-cell lists the cell's triangles whose box reaches it (a point a
// triangle hides lies in its box), in the cell's order; the border
// sub-cells, clamped alike, hold what lies beyond. The splits are made on
// up to threads threads; the result is the same on any number.
void splitCrowdedCells(OcclusionIndex& idx, unsigned threads) {
    idx.cellSplit.clear();
    idx.splits.clear();
    idx.splitStart.clear();
    idx.splitEntries.clear();
    const int32_t g = idx.g;
    const size_t cells = static_cast<size_t>(g) * static_cast<size_t>(g);
    std::vector<size_t> crowded;
    for (size_t c = 0; c < cells; ++c)
        if (idx.cellStart[c + 1] - idx.cellStart[c] > kCrowdedCell) crowded.push_back(c);
    if (crowded.empty()) return;
    // Each crowded cell's split on its own (side, sub-cell starts from 0,
    // entries), then joined in the cells' order.
    struct Split {
        int32_t side = 0;
        std::vector<uint64_t> starts;
        std::vector<int32_t> entries;
    };
    std::vector<Split> made(crowded.size());
    size_t work = 0;
    for (size_t c : crowded) work += idx.cellStart[c + 1] - idx.cellStart[c];
    if (threads == 0) threads = workThreads(work, kTrianglesPerThread);
    runJobs(crowded.size(), threads, [&](size_t k, unsigned) {
        const size_t cell = crowded[k];
        const uint64_t begin = idx.cellStart[cell], end = idx.cellStart[cell + 1];
        const int32_t row = static_cast<int32_t>(cell / static_cast<size_t>(g));
        const int32_t column = static_cast<int32_t>(cell % static_cast<size_t>(g));
        const double count = static_cast<double>(end - begin);
        Split& out = made[k];
        // The sub-cells of a triangle's box, found on its compact record.
        auto boxSpan = [&](const SplitFrame& f, int32_t side, int32_t i, int32_t (&span)[4]) {
            const Occluder& o = idx.triangles[static_cast<size_t>(i)];
            span[0] = clampCell((o.minX - f.originX) / f.cellWidth, side);
            span[1] = clampCell((o.maxX - f.originX) / f.cellWidth, side);
            span[2] = clampCell((o.minY - f.originY) / f.cellHeight, side);
            span[3] = clampCell((o.maxY - f.originY) / f.cellHeight, side);
        };
        int32_t side = static_cast<int32_t>(
            std::clamp(std::ceil(std::sqrt(count / kSplitEntriesPerCell)), 2.0, double(kMaxSplitSide)));
        for (; side > 2; side /= 2) {
            const SplitFrame f = splitFrame(idx, row, column, side);
            double total = 0;
            for (uint64_t e = begin; e < end; ++e) {
                int32_t span[4];
                boxSpan(f, side, idx.cellEntries[e], span);
                total += double(span[1] - span[0] + 1) * double(span[3] - span[2] + 1);
            }
            if (total <= kSplitGrowth * count) break;
        }
        const SplitFrame f = splitFrame(idx, row, column, side);
        out.side = side;
        out.starts.assign(static_cast<size_t>(side) * static_cast<size_t>(side) + 1, 0);
        auto eachSubCell = [&](int32_t i, auto&& visit) {
            int32_t span[4];
            boxSpan(f, side, i, span);
            for (int32_t r = span[2]; r <= span[3]; ++r)
                for (int32_t c = span[0]; c <= span[1]; ++c)
                    visit(static_cast<size_t>(r) * static_cast<size_t>(side) + static_cast<size_t>(c));
        };
        for (uint64_t e = begin; e < end; ++e)
            eachSubCell(idx.cellEntries[e], [&](size_t sub) { ++out.starts[sub + 1]; });
        for (size_t s = 1; s < out.starts.size(); ++s) out.starts[s] += out.starts[s - 1];
        out.entries.resize(out.starts.back());
        std::vector<uint64_t> next(out.starts.begin(), out.starts.end() - 1);
        for (uint64_t e = begin; e < end; ++e) {
            const int32_t i = idx.cellEntries[e];
            eachSubCell(i, [&](size_t sub) { out.entries[next[sub]++] = i; });
        }
    });
    idx.cellSplit.assign(cells, -1);
    size_t startCount = 0, entryCount = 0;
    for (const Split& m : made) startCount += m.starts.size(), entryCount += m.entries.size();
    idx.splitStart.reserve(startCount);
    idx.splitEntries.reserve(entryCount);
    for (size_t k = 0; k < crowded.size(); ++k) {
        const Split& m = made[k];
        idx.cellSplit[crowded[k]] = static_cast<int32_t>(idx.splits.size());
        idx.splits.push_back({m.side, static_cast<uint64_t>(idx.splitStart.size())});
        const uint64_t base = idx.splitEntries.size();
        for (uint64_t s : m.starts) idx.splitStart.push_back(base + s);
        idx.splitEntries.insert(idx.splitEntries.end(), m.entries.begin(), m.entries.end());
    }
}

}  // namespace

void ViewBox2::grow(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

ViewFrame viewAxes(int32_t kind) {
    ViewFrame f;
    switch (kind) {
    case 0: f.xAxis = {1, 0, 0}; f.yAxis = {0, 1, 0}; f.depthAxis = {0, 0, -1}; break;
    case 1: f.xAxis = {1, 0, 0}; f.yAxis = {0, 0, 1}; f.depthAxis = {0, 1, 0}; break;
    case 2: f.xAxis = {0, 1, 0}; f.yAxis = {0, 0, 1}; f.depthAxis = {-1, 0, 0}; break;
    default: f.xAxis = {0, -1, 0}; f.yAxis = {0, 0, 1}; f.depthAxis = {1, 0, 0}; break;
    }
    return f;
}

ViewPoint projectPoint(const ViewFrame& f, double nearDistance, Vec3 p) {
    if (!f.perspective) return {vecDot(p, f.xAxis), vecDot(p, f.yAxis), vecDot(p, f.depthAxis)};
    const Vec3 r = p - f.eye;
    const double a = std::max(nearDistance, vecDot(r, f.depthAxis));
    return {vecDot(r, f.xAxis) * f.focal / a, vecDot(r, f.yAxis) * f.focal / a, -1.0 / a};
}

int32_t occlusionGridSize(size_t n) {
    const double root = std::sqrt(static_cast<double>(n));
    const double g = std::floor(1.5 * root);
    if (g < 9) return 8;
    if (g <= 150) return static_cast<int32_t>(g);
    // Past 150 cells a side the grid follows ⌊0.5·√n⌋ (about four triangles
    // per cell): with the compact records and the lists ordered by depth, a
    // query tests a few more triangles than on a finer grid but the grid
    // costs far less to build and to hold (a triangle of a model of boxes
    // entered some ten cells of a √n grid).
    return static_cast<int32_t>(std::clamp(std::floor(0.5 * root), 150.0, 2000.0));
}

size_t occlusionEntryBudget(size_t n, int32_t g) {
    return 32 * n + static_cast<size_t>(g) * static_cast<size_t>(g);
}

double occluderAreaLimit(const ViewFrame& frame, double m) { return frame.perspective ? 1e-18 : 1e-14 * m * m; }

bool addOccluderTriangle(OcclusionIndex& idx, double areaLimit, int32_t a, int32_t b, int32_t c, ViewBox2& box) {
    const size_t np = idx.points.size();
    for (int32_t k : {a, b, c})
        if (k < 0 || static_cast<size_t>(k) >= np) return false;
    const ViewPoint& pa = idx.points[static_cast<size_t>(a)];
    const ViewPoint& pb = idx.points[static_cast<size_t>(b)];
    const ViewPoint& pc = idx.points[static_cast<size_t>(c)];
    const double area2 = std::fabs((pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y));
    // NaN corners fail this test too, so they never enter the grid.
    if (!(area2 >= areaLimit) || !std::isfinite(area2)) return false;
    const double minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
    const double minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
    box.grow(minX, minY);
    box.grow(maxX, maxY);
    // The bound below which the full test's first depth check lets the
    // triangle go, computed as that check computes it.
    const double zMin = std::min({pa.depth, pb.depth, pc.depth});
    const double margin = 1e-6 * (std::fabs(pa.depth) + std::fabs(pb.depth) + std::fabs(pc.depth));
    Occluder o;
    o.corner[0] = a;
    o.corner[1] = b;
    o.corner[2] = c;
    o.minX = floatBelow(minX);
    o.maxX = floatAbove(maxX);
    o.minY = floatBelow(minY);
    o.maxY = floatAbove(maxY);
    o.skipDepth = floatBelow(zMin - margin);
    idx.triangles.push_back(o);
    return true;
}

bool addOccluderTriangle(const ViewFrame& frame, double nearDistance, double m, Vec3 p, Vec3 q, Vec3 r,
                         ViewBox2& box, OcclusionIndex& idx) {
    const size_t first = idx.points.size();
    idx.points.push_back(projectPoint(frame, nearDistance, p));
    idx.points.push_back(projectPoint(frame, nearDistance, q));
    idx.points.push_back(projectPoint(frame, nearDistance, r));
    const int32_t a = static_cast<int32_t>(first);
    if (first + 2 <= static_cast<size_t>(INT32_MAX) &&
        addOccluderTriangle(idx, occluderAreaLimit(frame, m), a, a + 1, a + 2, box))
        return true;
    idx.points.resize(first);
    return false;
}

ProjectedTriangle projectedTriangle(const OcclusionIndex& idx, size_t i) { return fullTriangle(idx, idx.triangles[i]); }

void buildOcclusionIndex(OcclusionIndex& idx, unsigned threads) {
    idx.cellStart.clear();
    idx.cellEntries.clear();
    idx.largeTriangles.clear();
    idx.cellSplit.clear();
    idx.splits.clear();
    idx.splitStart.clear();
    idx.splitEntries.clear();
    const size_t n = idx.triangles.size();
    if (n == 0) return;
    ViewBox2 box;
    for (size_t i = 0; i < n; ++i) {
        const ProjectedTriangle t = fullTriangle(idx, idx.triangles[i]);
        box.grow(t.minX, t.minY);
        box.grow(t.maxX, t.maxY);
    }
    const int32_t g = occlusionGridSize(n);
    idx.g = g;
    idx.boxMinX = box.minX;
    idx.boxMinY = box.minY;
    idx.farX = box.maxX;
    idx.farY = box.maxY;
    // The grid spans the occluders' box, or, at an end where a few
    // triangles reach far beyond where most lie (those near the eye of a
    // perspective), stops where most of their centres end: the others
    // enter the border cells, where queries beyond the grid look. Spanning
    // it all would put nearly every triangle in one cell.
    // The middle ranges where they narrow the grid; else the trimmed ones,
    // only where they make the lists a query is expected to test far
    // shorter (the triangles near the eye are wide, and a narrower grid
    // puts them in more cells).
    const GridRange fullX{box.minX, box.maxX}, fullY{box.minY, box.maxY};
    const AxisRanges ax = gridRanges(idx, n, true, box.minX, box.maxX);
    const AxisRanges ay = gridRanges(idx, n, false, box.minY, box.maxY);
    GridRange rx = ax.middle, ry = ay.middle;
    auto same = [](GridRange a, GridRange b) { return a.lo == b.lo && a.hi == b.hi; };
    if (same(rx, fullX) && same(ry, fullY) && !(same(ax.trimmed, fullX) && same(ay.trimmed, fullY))) {
        const double full = gridCost(idx, n, g, fullX, fullY);
        double best = full;
        for (int k = 1; k < 4; ++k) {
            const GridRange cx = k & 1 ? ax.trimmed : fullX, cy = k & 2 ? ay.trimmed : fullY;
            if (((k & 1) && same(cx, fullX)) || ((k & 2) && same(cy, fullY))) continue;
            const double cost = gridCost(idx, n, g, cx, cy);
            if (4 * cost < full && cost < best) best = cost, rx = cx, ry = cy;
        }
    }
    idx.originX = rx.lo;
    idx.originY = ry.lo;
    idx.cellWidth = std::max((rx.hi - rx.lo) / g, 1e-12);
    idx.cellHeight = std::max((ry.hi - ry.lo) / g, 1e-12);

    // Over budget, the triangles that would fill the most cells are tested
    // directly by every query instead. A triangle fills at most the cells of
    // its box, so the exact counts are only needed when the boxes alone go
    // over the budget.
    const size_t budget = occlusionEntryBudget(n, g);
    size_t boxTotal = 0;
    for (size_t i = 0; i < n; ++i) boxTotal += boxCellCount(idx, fullTriangle(idx, idx.triangles[i]));
    std::vector<char> large;
    if (boxTotal > budget) {
        std::vector<size_t> counts(n);
        size_t total = 0;
        for (size_t i = 0; i < n; ++i) total += counts[i] = cellCount(idx, fullTriangle(idx, idx.triangles[i]));
        large.assign(n, 0);
        if (total > budget) {
            std::vector<int32_t> order(n);
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
                return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
            });
            for (int32_t i : order) {
                if (total <= budget) break;
                large[i] = 1;
                total -= counts[i];
            }
            for (size_t i = 0; i < n; ++i)
                if (large[i]) idx.largeTriangles.push_back(static_cast<int32_t>(i));
            std::sort(idx.largeTriangles.begin(), idx.largeTriangles.end(),
                      [&](int32_t a, int32_t b) { return deeperLater(idx, a, b); });
        }
    }
    auto isLarge = [&](size_t i) { return !large.empty() && large[i]; };

    // The triangles in the order the cells list them: ascending skip depth,
    // ties by index.
    const std::vector<int32_t> order = depthOrder(idx);
    // A counting sort over that order, cut into parts done on threads of
    // their own: each part counts its entries per cell, the counts of the
    // cells and, within a cell, of the parts before give each part where
    // its entries go, and each part fills them in its own order. Every
    // cell thus lists its triangles in the order above, however many parts,
    // and a query stops at the first that lies too far behind.
    const size_t cells = static_cast<size_t>(g) * static_cast<size_t>(g);
    if (threads == 0) threads = workThreads(n, kTrianglesPerThread);
    // Each part keeps a count per cell: no more parts than keep those
    // counts within four per triangle.
    const unsigned parts = static_cast<unsigned>(std::clamp<size_t>(4 * n / cells, 1, std::max(1u, threads)));
    // Part p's count of entries in cell c, then its next slot there, at
    // p·cells + c.
    std::vector<uint64_t> next(static_cast<size_t>(parts) * cells, 0);
    // The row spans each part's triangles enter, in its order, found once
    // while counting and read back while filling: the first cell of the
    // span (high half) and its number of cells (low half), the last span of
    // a triangle marked by kLastSpan (a triangle enters at least one).
    constexpr uint64_t kLastSpan = uint64_t(1) << 63;
    std::vector<std::vector<uint64_t>> spans(parts);
    runInParts(n, parts, [&](unsigned p, size_t from, size_t to) {
        uint64_t* counts = next.data() + static_cast<size_t>(p) * cells;
        std::vector<uint64_t>& own = spans[p];
        // About two rows a triangle in most views.
        reserveLarge(own, 2 * (to - from));
        for (size_t k = from; k < to; ++k) {
            const int32_t i = order[k];
            if (isLarge(static_cast<size_t>(i))) continue;
            forEachRowSpan(idx, fullTriangle(idx, idx.triangles[static_cast<size_t>(i)]),
                           [&](int32_t r, int32_t c0, int32_t c1) {
                               const size_t first = static_cast<size_t>(r) * static_cast<size_t>(g) +
                                                    static_cast<size_t>(c0);
                               for (int32_t c = c0; c <= c1; ++c) ++counts[first + static_cast<size_t>(c - c0)];
                               own.push_back((uint64_t(first) << 32) | static_cast<uint64_t>(c1 - c0 + 1));
                           });
            own.back() |= kLastSpan;
        }
    });
    idx.cellStart.assign(cells + 1, 0);
    uint64_t total = 0;
    for (size_t c = 0; c < cells; ++c) {
        idx.cellStart[c] = total;
        for (unsigned p = 0; p < parts; ++p) {
            uint64_t& slot = next[static_cast<size_t>(p) * cells + c];
            const uint64_t count = slot;
            slot = total;
            total += count;
        }
    }
    idx.cellStart[cells] = total;
    reserveLarge(idx.cellEntries, total);
    idx.cellEntries.resize(total);
    runInParts(n, parts, [&](unsigned p, size_t from, size_t to) {
        uint64_t* slots = next.data() + static_cast<size_t>(p) * cells;
        const std::vector<uint64_t>& own = spans[p];
        size_t at = 0;
        for (size_t k = from; k < to; ++k) {
            const int32_t i = order[k];
            if (isLarge(static_cast<size_t>(i))) continue;
            for (bool last = false; !last; ++at) {
                const uint64_t span = own[at];
                last = (span & kLastSpan) != 0;
                const size_t first = static_cast<size_t>((span & ~kLastSpan) >> 32);
                const size_t count = static_cast<size_t>(span & 0xFFFFFFFFu);
                for (size_t c = first; c < first + count; ++c) idx.cellEntries[slots[c]++] = i;
            }
        }
        std::vector<uint64_t>().swap(spans[p]);
    });
    splitCrowdedCells(idx, threads);
}

bool isOccluded(const OcclusionIndex& idx, double x, double y, double z, double tol) {
    int32_t hint = -1;
    return isOccluded(idx, x, y, z, tol, hint);
}

bool isOccluded(const OcclusionIndex& idx, double x, double y, double z, double tol, int32_t& hint) {
    if (idx.cutActive && z > idx.cutDepth + tol) {
        for (const SectionRegion& reg : idx.regions) {
            if (x < reg.minX || x > reg.maxX || y < reg.minY || y > reg.maxY) continue;
            int inside = 0;
            for (const auto& loop : reg.loops)
                if (pointInPolygon(loop, {x, y})) ++inside;
            if (inside % 2 == 1) return true;
        }
    }
    if (idx.triangles.empty() || idx.cellStart.empty()) return false;
    if (const int32_t i = idx.largeTriangles.empty() ? -1
                                                     : firstHider(idx, idx.largeTriangles.data(), 0,
                                                                  idx.largeTriangles.size(), x, y, z, tol);
        i >= 0) {
        hint = i;
        return true;
    }
    // Outside the occluders' box nothing in the grid hides (no triangle
    // reaches past it), so the hint is not tried there. The box is tested on
    // the coordinates themselves: a point on its far border, whose column
    // or row may round to g, belongs to the last one.
    if (!(x >= idx.boxMinX && x <= idx.farX && y >= idx.boxMinY && y <= idx.farY)) return false;
    // Inside, any triangle that hides the point is in its cell, so trying
    // the last hider first changes no answer.
    if (hint >= 0 && static_cast<size_t>(hint) < idx.triangles.size()) {
        const Occluder& o = idx.triangles[static_cast<size_t>(hint)];
        if (o.skipDepth < z - tol && occluderHides(idx, o, x, y, z, tol)) return true;
    }
    // Clamped: beyond a grid narrower than the occluders' box, the border
    // cells hold what lies there.
    const int32_t c = clampCell((x - idx.originX) / idx.cellWidth, idx.g);
    const int32_t r = clampCell((y - idx.originY) / idx.cellHeight, idx.g);
    const size_t cell = static_cast<size_t>(r) * idx.g + c;
    int32_t i = -1;
    if (const int32_t split = idx.cellSplit.empty() ? -1 : idx.cellSplit[cell]; split >= 0) {
        // A crowded cell: the list of the sub-cell (clamped alike).
        const OcclusionIndex::CellSplit& sp = idx.splits[static_cast<size_t>(split)];
        const SplitFrame f = splitFrame(idx, r, c, sp.side);
        const size_t sub = sp.firstStart + static_cast<size_t>(clampCell((y - f.originY) / f.cellHeight, sp.side)) *
                                               static_cast<size_t>(sp.side) +
                           static_cast<size_t>(clampCell((x - f.originX) / f.cellWidth, sp.side));
        i = firstHider(idx, idx.splitEntries.data(), idx.splitStart[sub], idx.splitStart[sub + 1], x, y, z, tol);
    } else {
        i = firstHider(idx, idx.cellEntries.data(), idx.cellStart[cell], idx.cellStart[cell + 1], x, y, z, tol);
    }
    if (i < 0) return false;
    hint = i;
    return true;
}
