#pragma once

// Removal of collinear overlaps in the linework of a viewport window: the
// classified lines often draw one stretch more than once (a hidden edge
// behind a visible one in the same direction, a visible outline on a
// section outline, two objects sharing an edge). Every part of a segment
// that a segment of higher priority already covers is removed, so each
// stretch is drawn once, in the class that wins: section over visible over
// hidden, then the lower line-set index. Pure computation.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"

// Priority tags of tagged segments.
enum SegmentTag : int32_t {
    TagSection = 0,
    TagVisible = 1,
    TagHidden = 2,
};

// A flat segment in view units, with the line set it belongs to and its tag.
struct TaggedSegment {
    Vec2 p0, p1;
    int32_t lineSet = 0;
    int32_t tag = TagVisible;
};

// The segments without their covered parts, for a tolerance t > 0 in view
// units: lines closer than t count as one, gaps and remainders of at most t
// are not given back, and segments of length at most 0.001·t vanish.
// Directions within 1e-7 rad of each other count as one, even across the
// fold at π. Output pieces keep their segment's line set and tag and run
// along the direction folded into [−1e-7, π − 1e-7); they come grouped by
// direction, then offset, then priority.
// A tolerance that is not positive and finite returns the input unchanged.
std::vector<TaggedSegment> removeCollinearOverlaps(const std::vector<TaggedSegment>& segments, double t);
