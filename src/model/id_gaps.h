#pragma once

// Free ids in a sorted list of ids in use (objects, groups, link families).

#include <cstdint>
#include <vector>

// The smallest id at or above first that is not in sorted (ascending). It is
// above every id of the list that it passes, so above INT32_MAX when every
// id from first up is taken: callers compare it with their largest id.
inline int64_t firstFreeId(const std::vector<int32_t>& sorted, int64_t first) {
    int64_t c = first;
    for (int32_t id : sorted) {
        if (id == c)
            ++c;
        else if (id > c)
            break;
    }
    return c;
}
