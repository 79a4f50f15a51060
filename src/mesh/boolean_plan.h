#pragma once

// The order in which the engines combine lists of solids, shared by the
// corefinement and the Nef engine (private to src/mesh). Lists are reduced
// pairwise as a balanced tree: operands of each step stay of similar size,
// which keeps the exact arithmetic of late steps small.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/trimesh.h"
#include "platform/parallel_work.h"

enum class PlanStep { Union, Difference, Intersection };

// Reduces items into items[0] with step; combine(S& into, S& other, PlanStep)
// returns false to abandon. items must not be empty. The pairs of one round
// are independent: with workers > 1 they are combined side by side on that
// many threads (combine must then be safe to call concurrently on distinct
// operands). An exception of combine is rethrown here once every thread has
// stopped.
template <class S, class Combine>
bool reduceBalanced(std::vector<S>& items, PlanStep step, Combine& combine, size_t workers = 1) {
    while (items.size() > 1) {
        const size_t pairs = items.size() / 2;
        std::atomic<bool> abandoned{false};
        runJobs(pairs, static_cast<unsigned>(std::min<size_t>(workers, pairs)), [&](size_t k, unsigned) {
            if (abandoned) return;
            try {
                if (!combine(items[2 * k], items[2 * k + 1], step)) abandoned = true;
            } catch (...) {
                abandoned = true;
                throw;
            }
        });
        if (abandoned) return false;
        std::vector<S> kept;
        kept.reserve((items.size() + 1) / 2);
        for (size_t i = 0; i < items.size(); i += 2) kept.push_back(std::move(items[i]));
        items = std::move(kept);
    }
    return true;
}

// op 0: union of a and b; 1: union of a minus union of b; otherwise the
// intersection of all. build(const TriMesh&) makes an operand. On true,
// result holds the outcome, or isEmpty is set when there was no operand to
// start from. False when combine abandoned. workers as for reduceBalanced.
template <class S, class Build, class Combine>
bool runBooleanPlan(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                    Build& build, Combine& combine, S& result, bool& isEmpty, size_t workers = 1) {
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
        if (!reduceBalanced(left, PlanStep::Union, combine, workers)) return false;
        if (!b.empty()) {
            std::vector<S> right = operands(b);
            if (!reduceBalanced(right, PlanStep::Union, combine, workers)) return false;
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
    if (!reduceBalanced(items, op == 0 ? PlanStep::Union : PlanStep::Intersection, combine, workers)) return false;
    result = std::move(items[0]);
    return true;
}
