#pragma once

// A solid carried through a run of booleans with one tool after another
// (each rounded edge, each filleted chain): the solid is checked by the
// boolean engine once, at the first boolean, and every result is handed to
// the next boolean as it is, so only each new tool is converted and
// checked. The outcomes are those of booleanSolids (mesh/boolean.h).

#include <cstdint>
#include <utility>
#include <vector>

#include "mesh/boolean.h"
#include "model/trimesh.h"

class BooleanChain {
public:
    // The chain starts from a copy of mesh, not yet checked.
    explicit BooleanChain(const TriMesh& mesh) : mesh_(mesh) {}

    // The current mesh: the starting mesh until a boolean succeeded, then
    // the last result (seamless, ready for a further boolean).
    const TriMesh& mesh() const { return started_ ? current_.front().mesh : mesh_; }

    // Combines the current solid (first operand) with tool (second) by op
    // (BoolUnion or BoolDifference). Done with the result now current.
    // Otherwise the current solid is unchanged and the outcome says why, as
    // booleanSolids': the current solid refused (at the first boolean only,
    // role Minuend for a difference, Operand for a union), the tool refused
    // (Subtrahend / Operand), Failed or EmptyResult.
    BooleanOutcome apply(const TriMesh& tool, int32_t op);

    // The same boolean without making its result current: Done with result
    // filled (a valid, non-empty solid), otherwise as apply. The caller may
    // look at the result and then hand it to commit.
    BooleanOutcome combine(const TriMesh& tool, int32_t op, Solid& result);
    void commit(Solid&& result);

    // Moves the current mesh out; the chain is not to be used afterwards.
    TriMesh take() { return started_ ? std::move(current_.front().mesh) : std::move(mesh_); }

private:
    TriMesh mesh_;
    std::vector<Solid> current_;  // one solid once started
    bool started_ = false;
};
