#include "sheets/collinear_overlaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Directions closer than this (radians) count as one.
constexpr double kSameDirection = 1e-7;

struct Item {
    double angle;   // direction folded into [−kSameDirection, π − kSameDirection)
    double offset;  // signed distance of the supporting line from the origin
    double lo, hi;  // interval along the direction
    size_t index;   // input segment
};

struct Interval {
    double a, b;
};

}  // namespace

std::vector<TaggedSegment> removeCollinearOverlaps(const std::vector<TaggedSegment>& segments, double t) {
    if (!(t > 0) || !std::isfinite(t)) return segments;
    std::vector<Item> items;
    items.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const TaggedSegment& s = segments[i];
        const double dx = s.p1.x - s.p0.x, dy = s.p1.y - s.p0.y;
        if (!(std::hypot(dx, dy) > 0.001 * t)) continue;
        // Folded into [−kSameDirection, π − kSameDirection): a line that
        // leans a hair below level lands beside the level ones, not at the
        // far end of the order.
        double c = std::atan2(dy, dx);
        if (c < 0) c += std::numbers::pi;
        if (c >= std::numbers::pi - kSameDirection) c -= std::numbers::pi;
        const double cs = std::cos(c), sn = std::sin(c);
        const double u0 = s.p0.x * cs + s.p0.y * sn, u1 = s.p1.x * cs + s.p1.y * sn;
        items.push_back({c, s.p0.y * cs - s.p0.x * sn, std::min(u0, u1), std::max(u0, u1), i});
    }
    std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        return x.angle != y.angle ? x.angle < y.angle : x.offset < y.offset;
    });

    std::vector<TaggedSegment> out;
    out.reserve(segments.size());
    std::vector<Interval> covered;
    auto emitPiece = [&](const Item& it, double u0, double u1) {
        const TaggedSegment& s = segments[it.index];
        const double cs = std::cos(it.angle), sn = std::sin(it.angle);
        const double w = s.p0.x * cs + s.p0.y * sn;
        const double len = s.p1.x * cs + s.p1.y * sn - w;
        const Vec2 d = s.p1 - s.p0;
        TaggedSegment piece = s;
        piece.p0 = s.p0 + d * ((u0 - w) / len);
        piece.p1 = s.p0 + d * ((u1 - w) / len);
        out.push_back(piece);
    };
    auto coverSubgroup = [&](std::vector<Item>::iterator first, std::vector<Item>::iterator last) {
        std::stable_sort(first, last, [&](const Item& x, const Item& y) {
            const TaggedSegment &sx = segments[x.index], &sy = segments[y.index];
            return sx.tag != sy.tag ? sx.tag < sy.tag : sx.lineSet < sy.lineSet;
        });
        covered.clear();
        for (auto it = first; it != last; ++it) {
            double n = it->lo;
            const double o = it->hi;
            for (const Interval& iv : covered) {
                if (iv.b <= n + 0.001 * t) continue;
                if (iv.a >= o) break;
                if (iv.a > n + t) emitPiece(*it, n, iv.a);
                n = std::max(n, iv.b);
                if (n >= o) break;
            }
            if (o > n + t) emitPiece(*it, n, o);
            covered.push_back({it->lo, it->hi});
            std::sort(covered.begin(), covered.end(),
                      [](const Interval& x, const Interval& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
            std::vector<Interval> merged;
            for (const Interval& iv : covered) {
                if (!merged.empty() && iv.a <= merged.back().b + 0.001 * t) merged.back().b = std::max(merged.back().b, iv.b);
                else merged.push_back(iv);
            }
            covered.swap(merged);
        }
    };

    // A run of directions, each within kSameDirection of the one before, is
    // one direction: within it the lines are told apart by offset alone. (Cut
    // at offsets as well, a run would split the lines of one offset wherever
    // a line of another offset leans between them in the order.)
    for (size_t f = 0; f < items.size();) {
        size_t end = f + 1;
        while (end < items.size() && items[end].angle - items[end - 1].angle < kSameDirection) ++end;
        auto first = items.begin() + static_cast<std::ptrdiff_t>(f), last = items.begin() + static_cast<std::ptrdiff_t>(end);
        std::stable_sort(first, last, [](const Item& x, const Item& y) { return x.offset < y.offset; });
        for (auto g = first; g != last;) {
            auto h = g + 1;
            while (h != last && h->offset - g->offset < t) ++h;
            coverSubgroup(g, h);
            g = h;
        }
        f = end;
    }
    return out;
}
