#include "sheets/hidden_under_visible.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

bool finiteSegment(const ViewSegment& s) {
    return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

// A visible segment as listed in one cell: the signed distance of its line
// from the cell's corner (along its direction, turned to point upwards or
// right, turned a quarter turn left), so that lines far from a hidden
// segment's are passed over by reading the list alone.
struct Entry {
    float offset;
    uint32_t index;  // into the visible list
};

// The unit direction of a segment turned to point upwards (or right).
void upwardDirection(double dx, double dy, double& ux, double& uy) {
    const double len = std::sqrt(dx * dx + dy * dy);
    ux = dx / len;
    uy = dy / len;
    if (uy < 0 || (uy == 0 && ux < 0)) {
        ux = -ux;
        uy = -uy;
    }
}

// A uniform grid over the view: every visible segment is listed in each cell
// its stretch, widened by the tolerance, meets (rows of cells stored one
// after another), so a hidden segment meets only the visible ones near it.
struct SegmentGrid {
    double x0 = 0, y0 = 0, cell = 1, t = 0;
    int nx = 1, ny = 1;
    std::vector<uint32_t> start;  // nx·ny + 1 offsets into items
    std::vector<Entry> items;

    int column(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / cell)), 0, nx - 1); }
    int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / cell)), 0, ny - 1); }

    bool onBorder(size_t c) const {
        const size_t w = static_cast<size_t>(nx);
        return c < w || c >= (static_cast<size_t>(ny) - 1) * w || c % w == 0 || c % w == w - 1;
    }

    // Calls f(cell index, its corner x, y) with each cell the segment widened
    // by t (a square of half side t swept along it) meets: row by row, the
    // columns between the ends of the part of the segment within reach of
    // the row. The border cells reach on without end: what lies beyond the
    // grid is listed in the border cells nearest to it.
    template <class F>
    void forCells(const ViewSegment& s, F&& f) const {
        const double ymin = std::min(s.y1, s.y2), ymax = std::max(s.y1, s.y2);
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const int r1 = row(ymax + t);
        for (int r = row(ymin - t); r <= r1; ++r) {
            double xa = s.x1, xb = s.x2;
            if (dy != 0) {
                const double a = r == 0 ? ymin : std::max(ymin, y0 + r * cell - t);
                const double b = r == ny - 1 ? ymax : std::min(ymax, y0 + (r + 1) * cell + t);
                const double ta = std::clamp((a - s.y1) / dy, 0.0, 1.0), tb = std::clamp((b - s.y1) / dy, 0.0, 1.0);
                xa = s.x1 + dx * ta;
                xb = s.x1 + dx * tb;
            }
            const int c1 = column(std::max(xa, xb) + t);
            for (int c = column(std::min(xa, xb) - t); c <= c1; ++c)
                f(static_cast<size_t>(r) * nx + c, x0 + c * cell, y0 + r * cell);
        }
    }
};

struct Interval {
    double a, b;  // parameters along a hidden segment, 0 … 1
};

// Whether the segment reaches the box widened by t: its bounding box meets
// the widened box and the box's corners do not all lie on one side of its
// line beyond t.
bool reaches(const ViewSegment& s, const ViewBox2& b, double t) {
    if (std::max(s.x1, s.x2) < b.minX - t || std::min(s.x1, s.x2) > b.maxX + t ||
        std::max(s.y1, s.y2) < b.minY - t || std::min(s.y1, s.y2) > b.maxY + t)
        return false;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
    if (!(len > 0)) return true;
    double lo = 1e300, hi = -1e300;
    for (const double x : {b.minX, b.maxX})
        for (const double y : {b.minY, b.maxY}) {
            const double side = (dx * (y - s.y1) - dy * (x - s.x1)) / len;
            lo = std::min(lo, side);
            hi = std::max(hi, side);
        }
    return lo <= t && hi >= -t;
}

}  // namespace

void removeHiddenUnderVisible(ProjectedView& view, const ViewBox2* picture) {
    // A picture box that holds nothing finite counts as none.
    if (picture && !(picture->minX <= picture->maxX && picture->minY <= picture->maxY &&
                     std::isfinite(picture->maxX - picture->minX) && std::isfinite(picture->maxY - picture->minY)))
        picture = nullptr;
    const double pictureT =
        picture ? 1e-9 + 1e-6 * std::hypot(picture->maxX - picture->minX, picture->maxY - picture->minY) : 0;
    // Whether a segment is worked: finite, and reaching the picture if any.
    auto worked = [&](const ViewSegment& s) { return finiteSegment(s) && (!picture || reaches(s, *picture, pictureT)); };

    // The visible segments worth indexing (a point covers nothing) and the
    // extent of the view.
    std::vector<const ViewSegment*> visible;  // in the view's own lists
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
            if (worked(s)) {
                grow(s);
                anyHidden = true;
            }
    if (!anyHidden) return;
    size_t visibleCount = 0;
    for (const auto& list : view.visible) visibleCount += list.size();
    visible.reserve(visibleCount);
    for (const auto& list : view.visible)
        for (const ViewSegment& s : list)
            if (worked(s) && (s.x1 != s.x2 || s.y1 != s.y2)) {
                grow(s);
                visible.push_back(&s);
            }
    if (visible.empty()) return;
    if (picture) {
        // The grid spans the picture; what reaches beyond goes to its border.
        minX = picture->minX;
        maxX = picture->maxX;
        minY = picture->minY;
        maxY = picture->maxY;
    }
    const double gridW = maxX - minX, gridH = maxY - minY;
    if (!picture && view.minX <= view.maxX && view.minY <= view.maxY) {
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
    for (const ViewSegment* v : visible) grid.forCells(*v, [&](size_t c, double, double) { ++grid.start[c + 1]; });
    for (size_t c = 1; c < grid.start.size(); ++c) grid.start[c] += grid.start[c - 1];
    grid.items.resize(grid.start.back());
    {
        std::vector<uint32_t> fill(grid.start.begin(), grid.start.end() - 1);
        for (uint32_t k = 0; k < visible.size(); ++k) {
            const ViewSegment& v = *visible[k];
            double ux, uy;
            upwardDirection(v.x2 - v.x1, v.y2 - v.y1, ux, uy);
            grid.forCells(v, [&](size_t c, double ox, double oy) {
                grid.items[fill[c]++] = {static_cast<float>(ux * (v.y1 - oy) - uy * (v.x1 - ox)), k};
            });
        }
    }

    // Each hidden segment against the visible ones in its cells: a visible
    // segment covers the stretch of the hidden one it overlaps when both
    // ends of the hidden one lie within t of its line. Such a line makes an
    // angle whose sine is at most 2t / length with the hidden segment, and
    // at a point of the hidden segment in the cell (within the cell's
    // diagonal of its corner) lies within t of it: the entries whose lines
    // lie further from the corner (allowing for the rounding to float) are
    // passed over; a nearly level hidden segment may meet lines turned the
    // other way, whose distance counts the other way. The border cells of a
    // picture's grid reach beyond the cell's diagonal: there every entry is
    // measured. A visible segment may come up in several cells; its stretch
    // then counts more than once, harmlessly.
    const double reach = std::sqrt(2.0) * (grid.cell + 2 * t);
    std::vector<Interval> covered;
    std::vector<ViewSegment> kept;
    for (auto& list : view.hidden) {
        // The list is copied into kept from its first changed segment on.
        bool changed = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const ViewSegment s = list[i];
            if (!worked(s)) {
                if (changed) kept.push_back(s);
                continue;
            }
            const double hx = s.x2 - s.x1, hy = s.y2 - s.y1;
            const double len2 = hx * hx + hy * hy, len = std::sqrt(len2);
            covered.clear();
            const bool useKey = len > 0;
            double ux = 0, uy = 0;
            if (useKey) upwardDirection(hx, hy, ux, uy);
            const double sine = std::min(1.0, 2 * t / len);
            const bool level = uy <= sine + 1e-6;
            const double offsetTol = t + std::numbers::pi / 2 * sine * reach + 1e-6 * reach;
            grid.forCells(s, [&](size_t c, double ox, double oy) {
                const double offsetH = ux * (s.y1 - oy) - uy * (s.x1 - ox);
                const bool keyed = useKey && !(picture && grid.onBorder(c));
                for (uint32_t j = grid.start[c]; j < grid.start[c + 1]; ++j) {
                    const Entry& e = grid.items[j];
                    if (keyed && std::fabs(offsetH - e.offset) > offsetTol &&
                        !(level && std::fabs(offsetH + e.offset) <= offsetTol))
                        continue;
                    const ViewSegment& v = *visible[e.index];
                    const double vx = v.x2 - v.x1, vy = v.y2 - v.y1, inv = 1 / std::sqrt(vx * vx + vy * vy);
                    const double d1 = std::fabs(vx * (s.y1 - v.y1) - vy * (s.x1 - v.x1)) * inv;
                    const double d2 = std::fabs(vx * (s.y2 - v.y1) - vy * (s.x2 - v.x1)) * inv;
                    if (!(d1 <= t && d2 <= t)) continue;
                    if (len <= t) {
                        // A hidden dot: gone when it lies on the visible stretch.
                        const double u = (vx * (0.5 * (s.x1 + s.x2) - v.x1) + vy * (0.5 * (s.y1 + s.y2) - v.y1)) * inv;
                        if (u >= -t && u <= 1 / inv + t) covered.push_back({0, 1});
                        continue;
                    }
                    const double a = (hx * (v.x1 - s.x1) + hy * (v.y1 - s.y1)) / len2;
                    const double b = (hx * (v.x2 - s.x1) + hy * (v.y2 - s.y1)) / len2;
                    const double lo = std::max(std::min(a, b), 0.0), hi = std::min(std::max(a, b), 1.0);
                    if (hi > lo) covered.push_back({lo, hi});
                }
            });
            if (covered.empty()) {
                if (changed) kept.push_back(s);
                continue;
            }
            if (!changed) {
                changed = true;
                kept.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
            }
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
        kept.clear();
    }
}
