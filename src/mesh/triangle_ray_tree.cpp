#include "mesh/triangle_ray_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kLeafSize = 8;

bool triangleCorners(const TriMesh& mesh, int32_t t, Vec3& a, Vec3& b, Vec3& c) {
    if (t < 0 || size_t(t) * 3 + 3 > mesh.triangles.size()) return false;
    const int32_t* v = &mesh.triangles[size_t(t) * 3];
    const size_t n = mesh.vertices.size();
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || size_t(v[0]) >= n || size_t(v[1]) >= n || size_t(v[2]) >= n) return false;
    a = mesh.vertices[size_t(v[0])];
    b = mesh.vertices[size_t(v[1])];
    c = mesh.vertices[size_t(v[2])];
    return true;
}

// The distance at which the ray enters the box (slabs, from 0 on); false
// when it misses the box before `limit` or only behind the origin.
bool rayBox(const Box3& box, Vec3 origin, Vec3 inverse, double limit, double& enter) {
    double lo = 0, hi = limit;
    const double o[3] = {origin.x, origin.y, origin.z}, inv[3] = {inverse.x, inverse.y, inverse.z};
    const double mn[3] = {box.min.x, box.min.y, box.min.z}, mx[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        if (std::isinf(inv[k])) {
            // Parallel to the slab: inside it or never.
            if (o[k] < mn[k] || o[k] > mx[k]) return false;
            continue;
        }
        double t0 = (mn[k] - o[k]) * inv[k], t1 = (mx[k] - o[k]) * inv[k];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    enter = lo;
    return true;
}

}  // namespace

bool rayHitsTriangle(const TriMesh& mesh, int32_t t, Vec3 origin, Vec3 direction, double& distance) {
    Vec3 a, b, c;
    if (!triangleCorners(mesh, t, a, b, c)) return false;
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = vecCross(direction, e2);
    const double det = vecDot(e1, p);
    if (std::fabs(det) < 1e-18) return false;
    const double inv = 1.0 / det;
    const Vec3 s = origin - a;
    const double u = vecDot(s, p) * inv;
    if (u < 0) return false;
    const Vec3 q = vecCross(s, e1);
    const double v = vecDot(direction, q) * inv;
    if (v < 0 || u + v > 1) return false;
    const double d = vecDot(e2, q) * inv;
    if (!(d > 0)) return false;
    distance = d;
    return true;
}

namespace {

// The 10-bit cell of x in lo … lo + size, its bits spread three apart.
uint32_t spreadCell(double x, double lo, double size) {
    double f = size > 0 ? (x - lo) / size : 0;
    uint32_t c = uint32_t(std::clamp(f, 0.0, 1.0) * 1023.0);
    c = (c | (c << 16)) & 0x030000FFu;
    c = (c | (c << 8)) & 0x0300F00Fu;
    c = (c | (c << 4)) & 0x030C30C3u;
    c = (c | (c << 2)) & 0x09249249u;
    return c;
}

// expandBox, inline: the tree's build grows boxes by millions of points.
inline void grow(Box3& box, const Vec3& p) {
    // Comparisons with NaN are false, so a NaN coordinate changes nothing.
    if (p.x < box.min.x) box.min.x = p.x;
    if (p.y < box.min.y) box.min.y = p.y;
    if (p.z < box.min.z) box.min.z = p.z;
    if (p.x > box.max.x) box.max.x = p.x;
    if (p.y > box.max.y) box.max.y = p.y;
    if (p.z > box.max.z) box.max.z = p.z;
}

// The (code, triangle) pairs in ascending order of code and, for equal
// codes, in the order given: a stable sort by 30-bit codes in three passes
// of ten bits, linear where a comparison sort is not.
void sortByCode(std::vector<std::pair<uint32_t, int32_t>>& order) {
    std::vector<std::pair<uint32_t, int32_t>> other(order.size());
    for (int shift = 0; shift < 30; shift += 10) {
        std::vector<uint32_t> start(1025, 0);
        for (const auto& p : order) ++start[((p.first >> shift) & 1023u) + 1];
        for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        for (const auto& p : order) other[start[(p.first >> shift) & 1023u]++] = p;
        order.swap(other);
    }
}

}  // namespace

TriangleRayTree::TriangleRayTree(const TriMesh& mesh) {
    const size_t count = mesh.triangles.size() / 3;
    Box3 all;
    for (const Vec3& v : mesh.vertices) grow(all, v);
    if (count == 0 || boxIsEmpty(all)) return;
    // A little room on every box, so rounding never loses a hit on an edge.
    pad_ = 1e-9 * (boxDiagonal(all) + 1);
    // Triangles ordered along a space-filling curve through their centres:
    // neighbours in the list are neighbours in space, so halving the list
    // again and again gives tight boxes. (Few and small arrays: on a big
    // mesh, fresh memory costs more than the arithmetic.)
    const Vec3 size = all.max - all.min;
    std::vector<std::pair<uint32_t, int32_t>> order;
    order.reserve(count);
    for (size_t t = 0; t < count; ++t) {
        Vec3 a, b, c;
        if (!triangleCorners(mesh, int32_t(t), a, b, c)) continue;
        const Vec3 m = (a + b + c) / 3.0;
        const uint32_t code = spreadCell(m.x, all.min.x, size.x) | (spreadCell(m.y, all.min.y, size.y) << 1) |
                              (spreadCell(m.z, all.min.z, size.z) << 2);
        order.push_back({code, int32_t(t)});
    }
    if (order.empty()) return;
    // The triangles were listed in ascending order: a stable sort by code
    // orders them as a sort of the pairs would.
    sortByCode(order);
    items_.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) items_[i] = order[i].second;
    order = {};
    nodes_.reserve(2 * items_.size() / kLeafSize + 2);
    build(mesh, 0, uint32_t(items_.size()));
}

int32_t TriangleRayTree::build(const TriMesh& mesh, uint32_t first, uint32_t count) {
    const int32_t index = int32_t(nodes_.size());
    nodes_.push_back(Node{});
    if (count <= kLeafSize) {
        Box3 box;
        for (uint32_t i = first; i < first + count; ++i) {
            Vec3 a, b, c;
            triangleCorners(mesh, items_[i], a, b, c);
            grow(box, a);
            grow(box, b);
            grow(box, c);
        }
        box.min = box.min - Vec3{pad_, pad_, pad_};
        box.max = box.max + Vec3{pad_, pad_, pad_};
        Node& leaf = nodes_[size_t(index)];
        leaf.box = box;
        leaf.first = first;
        leaf.count = count;
        return index;
    }
    const uint32_t half = count / 2;
    const int32_t left = build(mesh, first, half);
    const int32_t right = build(mesh, first + half, count - half);
    Node& node = nodes_[size_t(index)];
    node.left = left;
    node.right = right;
    for (int32_t child : {left, right}) {
        grow(node.box, nodes_[size_t(child)].box.min);
        grow(node.box, nodes_[size_t(child)].box.max);
    }
    return index;
}

bool TriangleRayTree::nearest(const TriMesh& mesh, Vec3 origin, Vec3 direction, RayTriangleHit& hit) const {
    if (nodes_.empty()) return false;
    const Vec3 inverse{1.0 / direction.x, 1.0 / direction.y, 1.0 / direction.z};
    double best = std::numeric_limits<double>::infinity();
    int32_t bestTriangle = -1;
    // Nodes to visit with the distance where the ray enters them.
    std::vector<std::pair<double, int32_t>> stack;
    stack.reserve(64);
    double enter = 0;
    if (rayBox(nodes_[0].box, origin, inverse, best, enter)) stack.push_back({enter, 0});
    while (!stack.empty()) {
        const auto [at, index] = stack.back();
        stack.pop_back();
        if (at > best) continue;
        const Node& node = nodes_[size_t(index)];
        if (node.left < 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const int32_t t = items_[i];
                double d = 0;
                if (!rayHitsTriangle(mesh, t, origin, direction, d)) continue;
                if (d < best || (d == best && t < bestTriangle)) {
                    best = d;
                    bestTriangle = t;
                }
            }
            continue;
        }
        double el = 0, er = 0;
        const bool l = rayBox(nodes_[size_t(node.left)].box, origin, inverse, best, el);
        const bool r = rayBox(nodes_[size_t(node.right)].box, origin, inverse, best, er);
        // The nearer child is visited first: pushed last.
        if (l && r) {
            if (el <= er) {
                stack.push_back({er, node.right});
                stack.push_back({el, node.left});
            } else {
                stack.push_back({el, node.left});
                stack.push_back({er, node.right});
            }
        } else if (l) {
            stack.push_back({el, node.left});
        } else if (r) {
            stack.push_back({er, node.right});
        }
    }
    if (bestTriangle < 0) return false;
    hit.distance = best;
    hit.triangle = bestTriangle;
    return true;
}
