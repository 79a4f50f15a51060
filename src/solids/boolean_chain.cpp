/*
 * Runs booleans one after another on a single solid. combine writes its result to the caller's
 * solid, commit makes that result current, and apply does both.
 */
#include "solids/boolean_chain.h"

#include <utility>
#include <vector>

BooleanOutcome BooleanChain::apply(const TriMesh& tool, int32_t op) {
    Solid out;
    const BooleanOutcome outcome = combine(tool, op, out);
    if (outcome.done()) commit(std::move(out));
    return outcome;
}

// Needs an earlier combine that accepted the starting mesh, because front() on an empty current_
// is undefined.
void BooleanChain::commit(Solid&& result) { current_.front() = std::move(result); }

BooleanOutcome BooleanChain::combine(const TriMesh& tool, int32_t op, Solid& out) {
    const bool difference = op == BoolDifference;
    if (!started_) {
        std::vector<Solid> first;
        const BooleanOutcome refused =
            checkBooleanPieces({&mesh_}, first, difference ? PieceRole::Minuend : PieceRole::Operand);
        if (!refused.done()) return refused;
        // A refused mesh never gets here and is checked again next time; once accepted, it stays
        // converted even if the tool fails.
        current_ = std::move(first);
        mesh_ = TriMesh{};
        started_ = true;
    }
    std::vector<Solid> tools;
    const BooleanOutcome refused =
        checkBooleanPieces({&tool}, tools, difference ? PieceRole::Subtrahend : PieceRole::Operand);
    if (!refused.done()) return refused;
    if (!combineSolids(current_, tools, op, out)) return {BooleanStatus::Failed};
    if (solidIsEmpty(out)) return {BooleanStatus::EmptyResult};
    if (!out.valid) return {BooleanStatus::Failed};
    return {};
}
