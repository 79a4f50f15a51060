#include "mesh/polyline_join.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool meets(Vec3 p, Vec3 q, double tol) { return vecDistance(p, q) < tol; }

// Grows chain at both ends with untaken pieces until a whole sweep of the
// work list adds nothing. A piece that fits neither end now may fit one that
// a later piece of the same sweep creates, hence the repeated sweeps.
void growChain(std::vector<Vec3>& chain, const std::vector<const Polyline3*>& work, std::vector<char>& taken,
               double tol) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t j = 0; j < work.size(); ++j) {
            if (taken[j]) continue;
            const std::vector<Vec3>& pts = work[j]->points;
            const Vec3 s = chain.front(), e = chain.back();
            const bool reversed = meets(e, pts.back(), tol) || meets(s, pts.front(), tol);
            const Vec3 f = reversed ? pts.back() : pts.front();
            const Vec3 l = reversed ? pts.front() : pts.back();
            if (meets(e, f, tol)) {
                // The piece's first point stands on the chain's end already.
                if (reversed)
                    chain.insert(chain.end(), pts.rbegin() + 1, pts.rend());
                else
                    chain.insert(chain.end(), pts.begin() + 1, pts.end());
            } else if (meets(s, l, tol)) {
                if (reversed)
                    chain.insert(chain.begin(), pts.rbegin(), pts.rend() - 1);
                else
                    chain.insert(chain.begin(), pts.begin(), pts.end() - 1);
            } else {
                continue;
            }
            taken[j] = 1;
            joined = true;
        }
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
    for (size_t i = 0; i < work.size(); ++i) {
        if (taken[i]) continue;
        taken[i] = 1;
        Polyline3 chain;
        chain.points = work[i]->points;
        growChain(chain.points, work, taken, tolerance);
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
