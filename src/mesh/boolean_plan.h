#pragma once

// The order in which the engines combine lists of solids, shared by the
// corefinement and the Nef engine (private to src/mesh). Lists are reduced
// pairwise as a balanced tree: operands of each step stay of similar size,
// which keeps the exact arithmetic of late steps small.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/trimesh.h"

enum class PlanStep { Union, Difference, Intersection };

// Reduces items into items[0] with step; combine(S& into, S& other, PlanStep)
// returns false to abandon. items must not be empty.
template <class S, class Combine>
bool reduceBalanced(std::vector<S>& items, PlanStep step, Combine& combine) {
    while (items.size() > 1) {
        std::vector<S> next;
        next.reserve((items.size() + 1) / 2);
        for (size_t i = 0; i < items.size(); i += 2) {
            if (i + 1 < items.size() && !combine(items[i], items[i + 1], step)) return false;
            next.push_back(std::move(items[i]));
        }
        items = std::move(next);
    }
    return true;
}

// op 0: union of a and b; 1: union of a minus union of b; otherwise the
// intersection of all. build(const TriMesh&) makes an operand. On true,
// result holds the outcome, or isEmpty is set when there was no operand to
// start from. False when combine abandoned.
template <class S, class Build, class Combine>
bool runBooleanPlan(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                    Build& build, Combine& combine, S& result, bool& isEmpty) {
    isEmpty = false;
    auto operands = [&](const std::vector<const TriMesh*>& list) {
        std::vector<S> items;
        items.reserve(list.size());
        for (const TriMesh* m : list) items.push_back(build(*m));
        return items;
    };
    if (op == 1) {
        if (a.empty()) {
            isEmpty = true;
            return true;
        }
        std::vector<S> left = operands(a);
        if (!reduceBalanced(left, PlanStep::Union, combine)) return false;
        if (!b.empty()) {
            std::vector<S> right = operands(b);
            if (!reduceBalanced(right, PlanStep::Union, combine)) return false;
            if (!combine(left[0], right[0], PlanStep::Difference)) return false;
        }
        result = std::move(left[0]);
        return true;
    }
    std::vector<const TriMesh*> all = a;
    all.insert(all.end(), b.begin(), b.end());
    if (all.empty()) {
        isEmpty = true;
        return true;
    }
    std::vector<S> items = operands(all);
    if (!reduceBalanced(items, op == 0 ? PlanStep::Union : PlanStep::Intersection, combine)) return false;
    result = std::move(items[0]);
    return true;
}
