#include "mesh/polyline_join.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <optional>
#include <unordered_map>

namespace {

bool meets(Vec3 p, Vec3 q, double tol) { return vecDistance(p, q) < tol; }

enum class Fit { None, Append, AppendReversed, Prepend, PrependReversed };

// How a piece continues the chain from s to e: a piece whose last point meets
// the chain's end, or whose first point meets its start, is turned round
// first; then it goes after the end or before the start.
Fit fitPiece(const std::vector<Vec3>& pts, Vec3 s, Vec3 e, double tol) {
    const bool reversed = meets(e, pts.back(), tol) || meets(s, pts.front(), tol);
    const Vec3 f = reversed ? pts.back() : pts.front();
    const Vec3 l = reversed ? pts.front() : pts.back();
    if (meets(e, f, tol)) return reversed ? Fit::AppendReversed : Fit::Append;
    if (meets(s, l, tol)) return reversed ? Fit::PrependReversed : Fit::Prepend;
    return Fit::None;
}

// Grid of the pieces' end points, so that finding the pieces that meet an end
// of the chain does not test every piece (joining the thousands of segments
// of an imported drawing would otherwise take quadratic time).
class EndGrid {
public:
    EndGrid(const std::vector<const Polyline3*>& work, double tol) {
        double largest = 0;
        for (const Polyline3* pl : work)
            for (Vec3 p : {pl->points.front(), pl->points.back()})
                for (double c : {p.x, p.y, p.z})
                    if (std::isfinite(c)) largest = std::max(largest, std::fabs(c));
        // Cells of twice the tolerance keep every point that meets p in p's
        // cell or a neighbouring one; the floor on the cell keeps the
        // quotients exact enough for that far from the origin.
        cell_ = std::max(2 * tol, 1e-14 * largest);
        for (size_t j = 0; j < work.size(); ++j) {
            cells_[key(work[j]->points.front())].push_back(j);
            cells_[key(work[j]->points.back())].push_back(j);
        }
    }

    // Calls f(j) for every piece with an end in the cells around p; a piece
    // may come more than once.
    template <class F>
    void around(Vec3 p, F&& f) const {
        const Key k = key(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == cells_.end()) continue;
                    for (size_t j : it->second) f(j);
                }
    }

private:
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h);
        }
    };

    int64_t component(double c) const {
        constexpr double kLimit = 4e18;
        double q = std::floor(c / cell_);
        if (std::isnan(q)) return 0;
        return static_cast<int64_t>(std::clamp(q, -kLimit, kLimit));
    }
    Key key(Vec3 p) const { return {component(p.x), component(p.y), component(p.z)}; }

    double cell_ = 1;
    std::unordered_map<Key, std::vector<size_t>, KeyHash> cells_;
};

// Grows chain at both ends with untaken pieces, sweeping the work list in
// order, until a whole sweep adds nothing: a piece that fits neither end now
// may fit one that a later piece creates. Within a sweep the next piece to
// join is the first after the last one joined that fits the current ends;
// the grid only narrows the search for it.
void growChain(std::deque<Vec3>& chain, const std::vector<const Polyline3*>& work, std::vector<char>& taken,
               const EndGrid& grid, double tol) {
    size_t from = 0;
    bool joined = false;
    for (;;) {
        const Vec3 s = chain.front(), e = chain.back();
        size_t best = work.size();
        Fit bestFit = Fit::None;
        auto consider = [&](size_t j) {
            if (taken[j] || j < from || j >= best) return;
            Fit fit = fitPiece(work[j]->points, s, e, tol);
            if (fit == Fit::None) return;
            best = j;
            bestFit = fit;
        };
        grid.around(s, consider);
        grid.around(e, consider);
        if (best == work.size()) {
            if (!joined) return;
            joined = false;  // start the next sweep
            from = 0;
            continue;
        }
        const std::vector<Vec3>& pts = work[best]->points;
        // The first point of the (turned) piece stands on the chain's end
        // already; its last point on the chain's start.
        switch (bestFit) {
            case Fit::Append: chain.insert(chain.end(), pts.begin() + 1, pts.end()); break;
            case Fit::AppendReversed: chain.insert(chain.end(), pts.rbegin() + 1, pts.rend()); break;
            case Fit::Prepend: chain.insert(chain.begin(), pts.begin(), pts.end() - 1); break;
            case Fit::PrependReversed: chain.insert(chain.begin(), pts.rbegin(), pts.rend() - 1); break;
            case Fit::None: break;
        }
        taken[best] = 1;
        joined = true;
        from = best + 1;
    }
}

}  // namespace

std::vector<Polyline3> joinPolylines3d(const std::vector<Polyline3>& lines, double tolerance) {
    std::vector<Polyline3> result;
    std::vector<const Polyline3*> work;
    for (const Polyline3& pl : lines) {
        if (pl.closed || pl.points.size() < 2)
            result.push_back(pl);
        else
            work.push_back(&pl);
    }
    std::vector<char> taken(work.size(), 0);
    const bool canMeet = tolerance > 0;
    std::optional<EndGrid> grid;
    if (canMeet) grid.emplace(work, tolerance);
    for (size_t i = 0; i < work.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = 1;
        std::deque<Vec3> grown(work[i]->points.begin(), work[i]->points.end());
        if (canMeet) growChain(grown, work, taken, *grid, tolerance);
        Polyline3 chain;
        chain.points.assign(grown.begin(), grown.end());
        if (chain.points.size() >= 3 && meets(chain.points.front(), chain.points.back(), tolerance)) {
            chain.closed = true;
            chain.points.pop_back();
        }
        result.push_back(std::move(chain));
    }
    return result;
}

std::vector<std::vector<Vec3>> closeLoopsFromCurves(const std::vector<std::vector<Vec3>>& curves,
                                                    const std::vector<bool>& closed, int* openCount) {
    if (openCount) *openCount = 0;
    std::vector<std::vector<Vec3>> result;
    if (curves.empty()) return result;

    Box3 box;
    for (const auto& c : curves)
        for (const Vec3& p : c) expandBox(box, p);
    double tol = boxDiagonal(box) * 1e-7;
    // A box reaching infinity would make every pair of ends meet.
    if (!(tol >= 0.001) || !std::isfinite(tol)) tol = 0.001;

    std::vector<Polyline3> open;
    for (size_t i = 0; i < curves.size(); ++i) {
        if (curves[i].size() < 2) continue;
        if (i < closed.size() && closed[i])
            result.push_back(curves[i]);
        else
            open.push_back({curves[i], false});
    }
    if (open.empty()) return result;

    bool anyLoop = false;
    for (Polyline3& chain : joinPolylines3d(open, tol)) {
        if (!chain.closed || chain.points.size() < 3) continue;
        result.push_back(std::move(chain.points));
        anyLoop = true;
    }
    if (openCount && anyLoop) *openCount = static_cast<int>(open.size());
    return result;
}

std::vector<int> cornerIndices(const std::vector<Vec3>& pts, bool closed, double angleDegrees) {
    std::vector<int> corners;
    const int n = static_cast<int>(pts.size());
    if (n < (closed ? 2 : 3)) return corners;
    const double cosLimit = std::cos(angleDegrees * std::numbers::pi / 180.0);
    const int first = closed ? 0 : 1, last = closed ? n - 1 : n - 2;
    for (int i = first; i <= last; ++i) {
        Vec3 prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
        Vec3 dIn = vecNormalize(pts[i] - prev), dOut = vecNormalize(next - pts[i]);
        if (vecDot(dIn, dOut) < cosLimit) corners.push_back(i);
    }
    return corners;
}

std::vector<Polyline3> splitAtCorners(const std::vector<Vec3>& pts, bool closed) {
    std::vector<Polyline3> pieces;
    std::vector<int> corners = cornerIndices(pts, closed, 10.0);
    if (corners.empty()) return pieces;
    const int n = static_cast<int>(pts.size());
    if (!closed) {
        corners.push_back(n - 1);
        int from = 0;
        for (int cut : corners) {
            pieces.push_back({std::vector<Vec3>(pts.begin() + from, pts.begin() + cut + 1), false});
            from = cut;
        }
        return pieces;
    }
    const size_t nc = corners.size();
    for (size_t k = 0; k < nc; ++k) {
        const int from = corners[k];
        int to = corners[(k + 1) % nc];
        if (to <= from) to += n;  // wraps past the end (a single corner: once round)
        Polyline3 piece;
        piece.points.reserve(static_cast<size_t>(to - from) + 1);
        for (int i = from; i <= to; ++i) piece.points.push_back(pts[i % n]);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}
