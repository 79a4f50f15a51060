#include "sheets/hidden_under_visible.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool finiteSegment(const ViewSegment& s) {
    return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

// A uniform grid over the view: every visible segment is listed in each cell
// its stretch, widened by the tolerance, meets (rows of cells stored one
// after another), so a hidden segment meets only the visible ones near it.
struct SegmentGrid {
    double x0 = 0, y0 = 0, cell = 1, t = 0;
    int nx = 1, ny = 1;
    std::vector<uint32_t> start;  // nx·ny + 1 offsets into items
    std::vector<uint32_t> items;  // indices into the visible list

    int column(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / cell)), 0, nx - 1); }
    int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / cell)), 0, ny - 1); }

    // Calls f with each cell the segment widened by t (a square of half side
    // t swept along it) meets: row by row, the columns between the ends of
    // the part of the segment within reach of the row.
    template <class F>
    void forCells(const ViewSegment& s, F&& f) const {
        const double ymin = std::min(s.y1, s.y2), ymax = std::max(s.y1, s.y2);
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const int r1 = row(ymax + t);
        for (int r = row(ymin - t); r <= r1; ++r) {
            double xa = s.x1, xb = s.x2;
            if (dy != 0) {
                const double a = std::max(ymin, y0 + r * cell - t), b = std::min(ymax, y0 + (r + 1) * cell + t);
                const double ta = std::clamp((a - s.y1) / dy, 0.0, 1.0), tb = std::clamp((b - s.y1) / dy, 0.0, 1.0);
                xa = s.x1 + dx * ta;
                xb = s.x1 + dx * tb;
            }
            const int c1 = column(std::max(xa, xb) + t);
            for (int c = column(std::min(xa, xb) - t); c <= c1; ++c) f(static_cast<size_t>(r) * nx + c);
        }
    }
};

struct Interval {
    double a, b;  // parameters along a hidden segment, 0 … 1
};

}  // namespace

void removeHiddenUnderVisible(ProjectedView& view) {
    // The visible segments worth indexing (a point covers nothing) and the
    // extent of the view.
    std::vector<ViewSegment> visible;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    auto grow = [&](const ViewSegment& s) {
        minX = std::min({minX, s.x1, s.x2});
        maxX = std::max({maxX, s.x1, s.x2});
        minY = std::min({minY, s.y1, s.y2});
        maxY = std::max({maxY, s.y1, s.y2});
    };
    bool anyHidden = false;
    for (const auto& list : view.hidden)
        for (const ViewSegment& s : list)
            if (finiteSegment(s)) {
                grow(s);
                anyHidden = true;
            }
    if (!anyHidden) return;
    for (const auto& list : view.visible)
        for (const ViewSegment& s : list)
            if (finiteSegment(s) && (s.x1 != s.x2 || s.y1 != s.y2)) {
                grow(s);
                visible.push_back(s);
            }
    if (visible.empty()) return;
    const double gridW = maxX - minX, gridH = maxY - minY;
    if (view.minX <= view.maxX && view.minY <= view.maxY) {
        minX = std::min(minX, view.minX);
        maxX = std::max(maxX, view.maxX);
        minY = std::min(minY, view.minY);
        maxY = std::max(maxY, view.maxY);
    }
    const double diagonal = std::hypot(maxX - minX, maxY - minY);
    if (!std::isfinite(diagonal)) return;
    const double t = 1e-9 + 1e-6 * diagonal;

    // About one cell per visible segment, at most 4096 along a side.
    SegmentGrid grid;
    grid.t = t;
    const double w = gridW + 2 * t, h = gridH + 2 * t;
    grid.x0 = minX - t;
    grid.y0 = minY - t;
    grid.cell = std::max({std::sqrt(w * h / static_cast<double>(visible.size())), std::max(w, h) / 4096, t});
    grid.nx = std::clamp(static_cast<int>(w / grid.cell) + 1, 1, 4097);
    grid.ny = std::clamp(static_cast<int>(h / grid.cell) + 1, 1, 4097);
    grid.start.assign(static_cast<size_t>(grid.nx) * grid.ny + 1, 0);
    for (const ViewSegment& s : visible) grid.forCells(s, [&](size_t c) { ++grid.start[c + 1]; });
    for (size_t c = 1; c < grid.start.size(); ++c) grid.start[c] += grid.start[c - 1];
    grid.items.resize(grid.start.back());
    {
        std::vector<uint32_t> fill(grid.start.begin(), grid.start.end() - 1);
        for (uint32_t k = 0; k < visible.size(); ++k)
            grid.forCells(visible[k], [&](size_t c) { grid.items[fill[c]++] = k; });
    }

    // Each hidden segment against the visible ones in its cells: a visible
    // segment covers the stretch of the hidden one it overlaps when both
    // ends of the hidden one lie within t of its line.
    std::vector<uint32_t> seen(visible.size(), UINT32_MAX);
    uint32_t stamp = 0;
    std::vector<Interval> covered;
    for (auto& list : view.hidden) {
        std::vector<ViewSegment> kept;
        bool changed = false;
        for (const ViewSegment& s : list) {
            if (!finiteSegment(s)) {
                kept.push_back(s);
                continue;
            }
            const double hx = s.x2 - s.x1, hy = s.y2 - s.y1;
            const double len2 = hx * hx + hy * hy, len = std::sqrt(len2);
            covered.clear();
            ++stamp;
            grid.forCells(s, [&](size_t c) {
                for (uint32_t i = grid.start[c]; i < grid.start[c + 1]; ++i) {
                    const uint32_t k = grid.items[i];
                    if (seen[k] == stamp) continue;
                    seen[k] = stamp;
                    const ViewSegment& v = visible[k];
                    const double vx = v.x2 - v.x1, vy = v.y2 - v.y1, vlen = std::hypot(vx, vy);
                    const double d1 = std::fabs(vx * (s.y1 - v.y1) - vy * (s.x1 - v.x1)) / vlen;
                    const double d2 = std::fabs(vx * (s.y2 - v.y1) - vy * (s.x2 - v.x1)) / vlen;
                    if (!(d1 <= t && d2 <= t)) continue;
                    if (len <= t) {
                        // A hidden dot: gone when it lies on the visible stretch.
                        const double u = (vx * (0.5 * (s.x1 + s.x2) - v.x1) + vy * (0.5 * (s.y1 + s.y2) - v.y1)) / vlen;
                        if (u >= -t && u <= vlen + t) covered.push_back({0, 1});
                        continue;
                    }
                    const double a = (hx * (v.x1 - s.x1) + hy * (v.y1 - s.y1)) / len2;
                    const double b = (hx * (v.x2 - s.x1) + hy * (v.y2 - s.y1)) / len2;
                    const double lo = std::max(std::min(a, b), 0.0), hi = std::min(std::max(a, b), 1.0);
                    if (hi > lo) covered.push_back({lo, hi});
                }
            });
            if (covered.empty()) {
                kept.push_back(s);
                continue;
            }
            changed = true;
            if (len <= t) continue;
            // The stretches between the covered ones, longer than t.
            std::sort(covered.begin(), covered.end(), [](const Interval& x, const Interval& y) { return x.a < y.a; });
            const double gap = t / len;
            auto emit = [&](double a, double b) {
                kept.push_back({a == 0 ? s.x1 : s.x1 + hx * a, a == 0 ? s.y1 : s.y1 + hy * a,
                                b == 1 ? s.x2 : s.x1 + hx * b, b == 1 ? s.y2 : s.y1 + hy * b});
            };
            double at = 0;
            for (const Interval& iv : covered) {
                if (iv.a > at + gap) emit(at, iv.a);
                at = std::max(at, iv.b);
            }
            if (1 > at + gap) emit(at, 1);
        }
        if (changed) list.swap(kept);
    }
}
