#pragma once

// A solid carried through a run of booleans with one tool after another
// (each rounded edge, each filleted chain): the solid is checked by the
// boolean engine once, at the first boolean, and every result is handed to
// the next boolean as it is, so only each new tool is converted and
// checked. The sentences are those of booleanSolids (mesh/boolean.h).

#include <cstdint>
#include <string>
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
    // (BoolUnion or BoolDifference). True with the result now current. False
    // with the current solid unchanged and msg replaced by booleanSolids'
    // sentence: the current solid refused (at the first boolean only,
    // labelled "El sólido del que se resta" for a difference, "Uno de los
    // sólidos" for a union), the tool refused ("El sólido que se resta" /
    // "Uno de los sólidos"), "La operación booleana ha fallado." or "El
    // resultado está vacío.".
    bool apply(const TriMesh& tool, int32_t op, std::string& msg);

    // The same boolean without making its result current: true with result
    // filled (a valid, non-empty solid), false as apply. The caller may look
    // at the result and then hand it to commit.
    bool combine(const TriMesh& tool, int32_t op, Solid& result, std::string& msg);
    void commit(Solid&& result);

    // Moves the current mesh out; the chain is not to be used afterwards.
    TriMesh take() { return started_ ? std::move(current_.front().mesh) : std::move(mesh_); }

private:
    TriMesh mesh_;
    std::vector<Solid> current_;  // one solid once started
    bool started_ = false;
};
