// The crossing test of a mesh's triangles: the candidate pairs come from a
// grid of cells about the size of an average triangle, each pair judged in
// the one cell holding the low corner of where the two boxes overlap, and
// the pairs judged exactly on several threads. A grid keeps the work
// proportional to the mesh where a sweep over sorted boxes degrades: the
// thousands of triangles of one column of a finely ringed cylinder share the
// same extent on two axes.

#include "mesh/cgal_config.h"

// GCC 12 reports maybe-uninitialized values inside CGAL's kernel functors
// (a false positive of its inliner, not in our code).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <CGAL/Mpzf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include "mesh/triangle_crossings.h"

namespace {

struct Box {
    std::array<double, 3> lo, hi;
};

// Exact signs of orientations. The kernel's own predicates decide the
// doubtful cases (points exactly in one plane, as the triangles of a flat
// or cylindrical region are) by throwing out of their interval stage,
// which is slow and holds a lock of the unwinder across threads; these
// take the double result when its error bound allows, else sum the exact
// products as a floating-point expansion, and only for coordinates whose
// differences are not exact doubles turn to exact numbers.
constexpr double kEps = 1.1102230246251565e-16;  // 2^-53
constexpr double kOrient3dBound = (7 + 56 * kEps) * kEps;
constexpr double kOrient2dBound = (3 + 16 * kEps) * kEps;

// Within these magnitudes no product of three values over- or underflows.
bool tame(double x) {
    const double m = std::fabs(x);
    return m == 0 || (m > 1e-60 && m < 1e60);
}

// a - b, and whether it is exact.
bool exactDifference(double a, double b, double& d) {
    d = a - b;
    const double bv = a - d, av = d + bv;
    return (bv - b) + (a - av) == 0 && tame(d);
}

// An exact sum of doubles kept as non-overlapping parts of increasing
// magnitude; its sign is that of its largest part.
struct Expansion {
    double part[64];
    int size = 0;
    void add(double b) {
        if (b == 0) return;
        int out = 0;
        double q = b;
        for (int i = 0; i < size; ++i) {
            const double sum = q + part[i];
            const double bv = sum - q, av = sum - bv;
            const double low = (q - av) + (part[i] - bv);
            q = sum;
            if (low != 0) part[out++] = low;
        }
        if (q != 0) part[out++] = q;
        size = out;
    }
    // Adds a * b * c exactly (fused multiply-adds give each rounding error).
    void addProduct(double a, double b, double c) {
        const double p = a * b, e = std::fma(a, b, -p);
        const double p1 = p * c, e1 = std::fma(p, c, -p1);
        const double p2 = e * c, e2 = std::fma(e, c, -p2);
        add(p1);
        add(e1);
        add(p2);
        add(e2);
    }
    int sign() const { return size == 0 ? 0 : part[size - 1] > 0 ? 1 : -1; }
};

// The sign of the volume of (p, q, r, s): 1, -1 or 0 (all in one plane).
int orient3d(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s) {
    const double adx = p.x - s.x, ady = p.y - s.y, adz = p.z - s.z;
    const double bdx = q.x - s.x, bdy = q.y - s.y, bdz = q.z - s.z;
    const double cdx = r.x - s.x, cdy = r.y - s.y, cdz = r.z - s.z;
    const double bc = bdy * cdz - bdz * cdy, ca = cdy * adz - cdz * ady, ab = ady * bdz - adz * bdy;
    const double det = adx * bc + bdx * ca + cdx * ab;
    const double permanent = (std::fabs(bdy * cdz) + std::fabs(bdz * cdy)) * std::fabs(adx) +
                             (std::fabs(cdy * adz) + std::fabs(cdz * ady)) * std::fabs(bdx) +
                             (std::fabs(ady * bdz) + std::fabs(adz * bdy)) * std::fabs(cdx);
    // With tame differences nothing under- or overflows: the bound is sound,
    // and products that all came out zero had a zero factor each.
    if (tame(adx) && tame(ady) && tame(adz) && tame(bdx) && tame(bdy) && tame(bdz) && tame(cdx) && tame(cdy) &&
        tame(cdz)) {
        if (permanent == 0) return 0;
        const double bound = kOrient3dBound * permanent;
        if (det > bound) return 1;
        if (-det > bound) return -1;
    }
    double d[9];
    const double from[9] = {p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z};
    const double to[3] = {s.x, s.y, s.z};
    bool exact = true;
    for (int i = 0; i < 9 && exact; ++i) exact = exactDifference(from[i], to[i % 3], d[i]);
    if (exact) {
        Expansion sum;
        const double ax = d[0], ay = d[1], az = d[2], bx = d[3], by = d[4], bz = d[5], cx = d[6], cy = d[7], cz = d[8];
        sum.addProduct(ax, by, cz);
        sum.addProduct(-ax, bz, cy);
        sum.addProduct(bx, cy, az);
        sum.addProduct(-bx, cz, ay);
        sum.addProduct(cx, ay, bz);
        sum.addProduct(-cx, az, by);
        return sum.sign();
    }
    using CGAL::Mpzf;
    const Mpzf ex = Mpzf(p.x) - Mpzf(s.x), ey = Mpzf(p.y) - Mpzf(s.y), ez = Mpzf(p.z) - Mpzf(s.z);
    const Mpzf fx = Mpzf(q.x) - Mpzf(s.x), fy = Mpzf(q.y) - Mpzf(s.y), fz = Mpzf(q.z) - Mpzf(s.z);
    const Mpzf gx = Mpzf(r.x) - Mpzf(s.x), gy = Mpzf(r.y) - Mpzf(s.y), gz = Mpzf(r.z) - Mpzf(s.z);
    const Mpzf value = ex * (fy * gz - fz * gy) + fx * (gy * ez - gz * ey) + gx * (ey * fz - ez * fy);
    return static_cast<int>(value.sign());
}

// Points projected onto a coordinate plane: the axis dropped.
struct Flat {
    double u, v;
};

Flat flatten(const Vec3& p, int dropped) {
    if (dropped == 0) return {p.y, p.z};
    if (dropped == 1) return {p.z, p.x};
    return {p.x, p.y};
}

// The sign of the area of (a, b, c).
int orient2d(Flat a, Flat b, Flat c) {
    const double acu = a.u - c.u, bcv = b.v - c.v, acv = a.v - c.v, bcu = b.u - c.u;
    const double left = acu * bcv, right = acv * bcu;
    const double det = left - right;
    const double sum = std::fabs(left) + std::fabs(right);
    if (tame(acu) && tame(bcv) && tame(acv) && tame(bcu)) {
        if (sum == 0) return 0;
        const double bound = kOrient2dBound * sum;
        if (det > bound) return 1;
        if (-det > bound) return -1;
    }
    double au, bv, av, bu;
    if (exactDifference(a.u, c.u, au) && exactDifference(b.v, c.v, bv) && exactDifference(a.v, c.v, av) &&
        exactDifference(b.u, c.u, bu)) {
        // Products without rounding compare as they are.
        const double p = au * bv, q = av * bu;
        if (std::fma(au, bv, -p) == 0 && std::fma(av, bu, -q) == 0) return p > q ? 1 : p < q ? -1 : 0;
        Expansion e;
        e.addProduct(au, bv, 1);
        e.addProduct(-av, bu, 1);
        return e.sign();
    }
    using CGAL::Mpzf;
    const Mpzf value = (Mpzf(a.u) - Mpzf(c.u)) * (Mpzf(b.v) - Mpzf(c.v)) - (Mpzf(a.v) - Mpzf(c.v)) * (Mpzf(b.u) - Mpzf(c.u));
    return static_cast<int>(value.sign());
}

// A coordinate plane onto which the triangle (a, b, c), corners not on one
// line, projects with area: the one its normal points at most, else another.
int projectionFor(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = vecCross(b - a, c - a);
    const double m[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int i, int j) { return m[i] > m[j]; });
    for (int axis : order)
        if (orient2d(flatten(a, axis), flatten(b, axis), flatten(c, axis)) != 0) return axis;
    return order[0];
}

// Whether two convex figures of one plane (a triangle, and a triangle or a
// segment), projected onto a coordinate plane where the first has area,
// meet (touching counts): they do unless a line through an edge of either
// leaves the other strictly on its far side.
bool flatFiguresMeet(const Flat* a, int na, const Flat* b, int nb) {
    auto separates = [](const Flat* f, int nf, const Flat* g, int ng) {
        // The side of a triangle's remaining corner, the same for each of its
        // edges (a segment has none: the other figure must lie wholly on
        // either side of its line).
        const int own = nf == 3 ? orient2d(f[0], f[1], f[2]) : 0;
        for (int i = 0; i < nf; ++i) {
            const Flat p = f[i], q = f[(i + 1) % nf];
            bool apart = true;
            int side = 0;
            for (int k = 0; k < ng && apart; ++k) {
                const int o = orient2d(p, q, g[k]);
                if (o == 0) apart = false;
                else if (own != 0) apart = o == -own;
                else if (side == 0) side = o;
                else apart = o == side;
            }
            if (apart) return true;
            if (nf == 2) break;  // a segment has one line
        }
        return false;
    };
    return !separates(a, na, b, nb) && !separates(b, nb, a, na);
}

// Whether the point p of the plane of the triangle (a, b, c) lies in it
// (on its border counts).
bool pointInFlatTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p, int axis) {
    const Flat fa = flatten(a, axis), fb = flatten(b, axis), fc = flatten(c, axis), fp = flatten(p, axis);
    const int own = orient2d(fa, fb, fc);
    return orient2d(fa, fb, fp) != -own && orient2d(fb, fc, fp) != -own && orient2d(fc, fa, fp) != -own;
}

// Whether the segment (p, q) meets the closed triangle (a, b, c), which has
// area once projected along axis.
bool segmentMeetsTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& p, const Vec3& q, int axis) {
    // Apart once projected onto a plane, apart in space (and in one plane
    // the projection decides).
    const Flat t[3] = {flatten(a, axis), flatten(b, axis), flatten(c, axis)};
    const Flat f[2] = {flatten(p, axis), flatten(q, axis)};
    if (!flatFiguresMeet(t, 3, f, 2)) return false;
    const int op = orient3d(a, b, c, p), oq = orient3d(a, b, c, q);
    if (op * oq > 0) return false;
    if (op == 0 && oq == 0) return true;
    // One end on the plane: the segment meets it there only.
    if (op == 0) return pointInFlatTriangle(a, b, c, p, axis);
    if (oq == 0) return pointInFlatTriangle(a, b, c, q, axis);
    // The ends on either side: the line through them must pass through the
    // triangle, the volumes it spans with the triangle's edges not of both
    // signs.
    const int s1 = orient3d(p, q, a, b), s2 = orient3d(p, q, b, c), s3 = orient3d(p, q, c, a);
    const bool positive = s1 > 0 || s2 > 0 || s3 > 0, negative = s1 < 0 || s2 < 0 || s3 < 0;
    return !(positive && negative);
}

// Whether two closed triangles without a common corner meet (each has area
// once projected along its axis).
bool trianglesMeet(const Vec3* a, const Vec3* b, int axisA, int axisB) {
    const int axis = axisA;
    const Flat fa[3] = {flatten(a[0], axis), flatten(a[1], axis), flatten(a[2], axis)};
    const Flat fb[3] = {flatten(b[0], axis), flatten(b[1], axis), flatten(b[2], axis)};
    if (!flatFiguresMeet(fa, 3, fb, 3)) return false;
    int ob[3], oa[3];
    for (int k = 0; k < 3; ++k) ob[k] = orient3d(a[0], a[1], a[2], b[k]);
    if ((ob[0] > 0 && ob[1] > 0 && ob[2] > 0) || (ob[0] < 0 && ob[1] < 0 && ob[2] < 0)) return false;
    if (ob[0] == 0 && ob[1] == 0 && ob[2] == 0) return true;
    for (int k = 0; k < 3; ++k) oa[k] = orient3d(b[0], b[1], b[2], a[k]);
    if ((oa[0] > 0 && oa[1] > 0 && oa[2] > 0) || (oa[0] < 0 && oa[1] < 0 && oa[2] < 0)) return false;
    // Triangles in different planes that meet do so along a segment whose
    // ends lie on edges: an edge of one meets the other.
    for (int k = 0; k < 3; ++k)
        if (segmentMeetsTriangle(a[0], a[1], a[2], b[k], b[(k + 1) % 3], axisA) ||
            segmentMeetsTriangle(b[0], b[1], b[2], a[k], a[(k + 1) % 3], axisB))
            return true;
    return false;
}

// Whether triangles a and b (each with three corners not on one line, and
// area once projected along axisA and axisB) meet where they should not.
bool pairCrosses(const TriMesh& mesh, uint32_t a, uint32_t b, int axisA, int axisB) {
    const int32_t* ta = &mesh.triangles[3 * static_cast<size_t>(a)];
    const int32_t* tb = &mesh.triangles[3 * static_cast<size_t>(b)];
    int sa[3], sb[3], shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (ta[i] == tb[j] && shared < 3) {
                sa[shared] = i;
                sb[shared] = j;
                ++shared;
            }
    const Vec3 pa[3] = {mesh.vertices[ta[0]], mesh.vertices[ta[1]], mesh.vertices[ta[2]]};
    const Vec3 pb[3] = {mesh.vertices[tb[0]], mesh.vertices[tb[1]], mesh.vertices[tb[2]]};
    if (shared >= 2) {
        // The faces on either side of an edge cross only when they lie in
        // one plane on the same side of it.
        const Vec3 &e0 = pa[sa[0]], &e1 = pa[sa[1]];
        // Seen from a plane where the first has area, a fold shows both
        // on one side; on opposite sides they cannot fold.
        const Vec3 &oa = pa[3 - sa[0] - sa[1]], &ob = pb[3 - sb[0] - sb[1]];
        const int axis = axisA;
        const Flat f0 = flatten(e0, axis), f1 = flatten(e1, axis);
        const int sideA = orient2d(f0, f1, flatten(oa, axis)), sideB = orient2d(f0, f1, flatten(ob, axis));
        return sideA != 0 && sideA == sideB && orient3d(e0, e1, oa, ob) == 0;
    }
    if (shared == 1) {
        // Around a common corner: the far edge of one must miss the other.
        const int i = sa[0], j = sb[0];
        return segmentMeetsTriangle(pa[0], pa[1], pa[2], pb[(j + 1) % 3], pb[(j + 2) % 3], axisA) ||
               segmentMeetsTriangle(pb[0], pb[1], pb[2], pa[(i + 1) % 3], pa[(i + 2) % 3], axisB);
    }
    return trianglesMeet(pa, pb, axisA, axisB);
}

// A grid over the boxes' extent: cells of about an average box a side, as
// many as a few per triangle at most.
struct Grid {
    std::array<double, 3> lo{}, extent{}, scale{};
    std::array<int64_t, 3> n{1, 1, 1};

    int64_t cell(int axis, double v) const {
        const double f = (v - lo[axis]) * scale[axis];
        if (!(f > 0)) return 0;
        return std::min<int64_t>(n[axis] - 1, static_cast<int64_t>(f));
    }
    size_t cells() const { return static_cast<size_t>(n[0] * n[1] * n[2]); }
    size_t index(int64_t x, int64_t y, int64_t z) const { return static_cast<size_t>((z * n[1] + y) * n[0] + x); }
    // The number of cells the box covers.
    size_t covered(const Box& b) const {
        size_t count = 1;
        for (int a = 0; a < 3; ++a) count *= static_cast<size_t>(cell(a, b.hi[a]) - cell(a, b.lo[a]) + 1);
        return count;
    }
    // Halves the number of cells along every axis that has more than one.
    void coarsen() {
        for (int a = 0; a < 3; ++a) {
            n[a] = (n[a] + 1) / 2;
            scale[a] = extent[a] > 0 ? static_cast<double>(n[a]) / extent[a] : 0;
        }
    }
};

Grid gridFor(const std::vector<Box>& boxes) {
    Grid g;
    std::array<double, 3> hi{}, mean{};
    for (int a = 0; a < 3; ++a) {
        g.lo[a] = boxes.front().lo[a];
        hi[a] = boxes.front().hi[a];
    }
    for (const Box& b : boxes)
        for (int a = 0; a < 3; ++a) {
            g.lo[a] = std::min(g.lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
            mean[a] += b.hi[a] - b.lo[a];
        }
    const double count = static_cast<double>(boxes.size());
    const double limit = 8 * count + 4096;
    for (int a = 0; a < 3; ++a) {
        g.extent[a] = hi[a] - g.lo[a];
        const double side = 2 * mean[a] / count;
        const double dims = g.extent[a] > 0 && side > 0 ? std::clamp(std::floor(g.extent[a] / side), 1.0, limit) : 1.0;
        g.n[a] = static_cast<int64_t>(dims);
        g.scale[a] = g.extent[a] > 0 ? dims / g.extent[a] : 0;
    }
    // Fewer, larger cells when the boxes are far smaller than the space
    // between them (a thin shell).
    while (static_cast<double>(g.n[0]) * static_cast<double>(g.n[1]) * static_cast<double>(g.n[2]) > limit) g.coarsen();
    return g;
}

bool crossOrThrow(const TriMesh& mesh, const std::vector<uint32_t>* only) {
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    std::vector<uint32_t> items;
    if (only) {
        items = *only;
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        if (!items.empty() && items.back() >= nt) return true;
    } else {
        items.resize(nt);
        for (size_t t = 0; t < nt; ++t) items[t] = static_cast<uint32_t>(t);
    }
    if (items.empty()) return false;
    std::vector<Box> boxes(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t* t = &mesh.triangles[3 * static_cast<size_t>(items[i])];
        for (int k = 0; k < 3; ++k)
            if (t[k] < 0 || static_cast<size_t>(t[k]) >= nv) return true;
        const Vec3 &p = mesh.vertices[t[0]], &q = mesh.vertices[t[1]], &r = mesh.vertices[t[2]];
        boxes[i].lo = {std::min({p.x, q.x, r.x}), std::min({p.y, q.y, r.y}), std::min({p.z, q.z, r.z})};
        boxes[i].hi = {std::max({p.x, q.x, r.x}), std::max({p.y, q.y, r.y}), std::max({p.z, q.z, r.z})};
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(boxes[i].lo[a]) || !std::isfinite(boxes[i].hi[a])) return true;
    }

    // Each box entered in every cell it covers; when very large triangles
    // would fill too many cells, the cells grow.
    Grid grid = gridFor(boxes);
    size_t entries = 0;
    for (;;) {
        entries = 0;
        for (const Box& b : boxes) entries += grid.covered(b);
        if (entries <= 16 * boxes.size() + 4096 || grid.cells() == 1) break;
        grid.coarsen();
    }
    std::vector<uint32_t> start(grid.cells() + 1, 0);
    auto eachCell = [&](const Box& b, auto&& visit) {
        const int64_t x0 = grid.cell(0, b.lo[0]), x1 = grid.cell(0, b.hi[0]);
        const int64_t y0 = grid.cell(1, b.lo[1]), y1 = grid.cell(1, b.hi[1]);
        const int64_t z0 = grid.cell(2, b.lo[2]), z1 = grid.cell(2, b.hi[2]);
        for (int64_t z = z0; z <= z1; ++z)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) visit(grid.index(x, y, z));
    };
    for (const Box& b : boxes) eachCell(b, [&](size_t c) { ++start[c + 1]; });
    for (size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    std::vector<uint32_t> members(entries);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < boxes.size(); ++i)
            eachCell(boxes[i], [&](size_t c) { members[fill[c]++] = static_cast<uint32_t>(i); });
    }

    std::atomic<bool> found{false};
    std::atomic<size_t> nextItem{0}, nextCell{0};
    constexpr size_t kItemChunk = 4096, kCellChunk = 1024;
    // Each triangle's plane of projection, where it has area; a triangle
    // without area crosses whatever it lies on.
    std::vector<signed char> axisOf(items.size());
    auto axes = [&] {
        try {
            for (size_t first; !found && (first = nextItem.fetch_add(kItemChunk)) < items.size();)
                for (size_t i = first; i < std::min(items.size(), first + kItemChunk); ++i) {
                    const int32_t* t = &mesh.triangles[3 * static_cast<size_t>(items[i])];
                    const Vec3 &p = mesh.vertices[t[0]], &q = mesh.vertices[t[1]], &r = mesh.vertices[t[2]];
                    const int axis = projectionFor(p, q, r);
                    axisOf[i] = static_cast<signed char>(axis);
                    if (orient2d(flatten(p, axis), flatten(q, axis), flatten(r, axis)) == 0) found = true;
                }
        } catch (...) {
            found = true;
        }
    };
    auto pairs = [&] {
        try {
            const size_t cells = grid.cells();
            for (size_t first; !found && (first = nextCell.fetch_add(kCellChunk)) < cells;)
                for (size_t c = first; c < std::min(cells, first + kCellChunk) && !found; ++c) {
                    const uint32_t begin = start[c], end = start[c + 1];
                    if (end - begin < 2) continue;
                    const int64_t cx = static_cast<int64_t>(c % grid.n[0]);
                    const int64_t cy = static_cast<int64_t>(c / grid.n[0] % grid.n[1]);
                    const int64_t cz = static_cast<int64_t>(c / grid.n[0] / grid.n[1]);
                    for (uint32_t i = begin; i < end; ++i) {
                        const Box& bi = boxes[members[i]];
                        for (uint32_t j = i + 1; j < end; ++j) {
                            const Box& bj = boxes[members[j]];
                            bool meet = true;
                            for (int a = 0; a < 3 && meet; ++a) meet = bi.lo[a] <= bj.hi[a] && bj.lo[a] <= bi.hi[a];
                            if (!meet) continue;
                            // The pair is judged in one cell only: the one
                            // holding the low corner of the boxes' overlap.
                            if (grid.cell(0, std::max(bi.lo[0], bj.lo[0])) != cx ||
                                grid.cell(1, std::max(bi.lo[1], bj.lo[1])) != cy ||
                                grid.cell(2, std::max(bi.lo[2], bj.lo[2])) != cz)
                                continue;

                            if (pairCrosses(mesh, items[members[i]], items[members[j]], axisOf[members[i]],
                                            axisOf[members[j]])) {
                                found = true;
                                break;
                            }
                        }
                        if (found) break;
                    }
                }
        } catch (...) {
            found = true;
        }
    };
    const size_t workers =
        std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, 1 + items.size() / 16384});
    auto run = [&](auto& work) {
        std::vector<std::thread> threads;
        try {
            for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
        } catch (...) {
            // Without more threads the work is simply done here.
        }
        work();
        for (std::thread& t : threads) t.join();
    };
    run(axes);
    if (!found) run(pairs);
    return found;
}

}  // namespace

bool trianglesCross(const TriMesh& mesh, const std::vector<uint32_t>* only) {
    try {
        return crossOrThrow(mesh, only);
    } catch (...) {
        return true;
    }
}
