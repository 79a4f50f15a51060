#pragma once

// A bounding-volume tree over a list of boxes, for the solid operations
// that must compare many elements with many others (the closest pair of the
// minimum distance, the collision test of push and pull): each question
// visits only the boxes near the one asked about instead of all of them.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

class BoxTree {
public:
    // Keeps a copy of the boxes; item i is boxes[i]. Empty boxes are never
    // reported.
    explicit BoxTree(std::vector<Box3> boxes);

    // Appends to out, in no particular order, the items whose box lies
    // nearer than limit to box (boxGapDistance below limit).
    void nearer(const Box3& box, double limit, std::vector<int32_t>& out) const;

    // Appends to out, in no particular order, the items whose box overlaps
    // or touches box.
    void overlapping(const Box3& box, std::vector<int32_t>& out) const;

private:
    struct Node {
        Box3 box;
        uint32_t first = 0, last = 0;
        int32_t left = -1, right = -1;
    };
    int32_t build(uint32_t first, uint32_t last);
    template <class Keep>
    void collect(const Keep& keep, std::vector<int32_t>& out) const;

    std::vector<Box3> boxes_;
    std::vector<int32_t> items_;
    std::vector<Node> nodes_;
};
