/*
 * Answers box queries through a binary tree whose nodes cover ranges of items_, an index list that
 * build reorders in place. The constructor leaves out empty boxes, build halves each range down to
 * small leaves, and both queries share collect, differing only in the test they pass.
 */
#include "solids/box_tree.h"

#include <algorithm>
#include <cstddef>

#include "solids/min_distance.h"

namespace {

constexpr uint32_t kLeaf = 8;

bool boxesTouch(const Box3& a, const Box3& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace

BoxTree::BoxTree(std::vector<Box3> boxes) : boxes_(std::move(boxes)) {
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (!boxIsEmpty(boxes_[i])) items_.push_back(static_cast<int32_t>(i));
    if (!items_.empty()) {
        nodes_.reserve(2 * items_.size() / kLeaf + 2);
        build(0, static_cast<uint32_t>(items_.size()));
    }
}

int32_t BoxTree::build(uint32_t first, uint32_t last) {
    const int32_t id = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({});
    Box3 box;
    for (uint32_t i = first; i < last; ++i) {
        expandBox(box, boxes_[items_[i]].min);
        expandBox(box, boxes_[items_[i]].max);
    }
    nodes_[id].box = box;
    nodes_[id].first = first;
    nodes_[id].last = last;
    if (last - first <= kLeaf) return id;
    // Split at the median of the box centres along the widest side.
    const Vec3 size = box.max - box.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    auto centre = [&](int32_t r) {
        const Box3& b = boxes_[r];
        // Twice the centre sorts the same as the centre.
        return axis == 0 ? b.min.x + b.max.x : axis == 1 ? b.min.y + b.max.y : b.min.z + b.max.z;
    };
    // Splitting by count leaves both halves non-empty even when all centres coincide, so the
    // recursion ends: 9 items give 4 and 5.
    const uint32_t mid = first + (last - first) / 2;
    std::nth_element(items_.begin() + first, items_.begin() + mid, items_.begin() + last,
                     [&](int32_t x, int32_t y) { return centre(x) < centre(y); });
    const int32_t left = build(first, mid);
    const int32_t right = build(mid, last);
    // The links are written by index after both calls, since a reference into nodes_ could dangle
    // once they push: 18 items make 7 nodes, but only 6 are reserved.
    nodes_[id].left = left;
    nodes_[id].right = right;
    return id;
}

// keep is asked of node boxes and item boxes alike, so it must hold for a box whenever it holds
// for one inside it, or pruning would lose items.
template <class Keep>
void BoxTree::collect(const Keep& keep, std::vector<int32_t>& out) const {
    if (nodes_.empty()) return;
    int32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (!keep(n.box)) continue;
        if (n.left < 0) {
            for (uint32_t i = n.first; i < n.last; ++i)
                if (keep(boxes_[items_[i]])) out.push_back(items_[i]);
        } else {
            // The tree is balanced, so its depth stays far below the stack.
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

void BoxTree::nearer(const Box3& box, double limit, std::vector<int32_t>& out) const {
    collect([&](const Box3& b) { return boxGapDistance(b, box) < limit; }, out);
}

void BoxTree::overlapping(const Box3& box, std::vector<int32_t>& out) const {
    collect([&](const Box3& b) { return boxesTouch(b, box); }, out);
}
