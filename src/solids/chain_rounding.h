#pragma once

// Fillets and chamfers of edge chains (edge_chains.h): a closed
// cross-section, the material between the edge and the rounding or the
// bevel, is swept along each chain into a tool solid that is cut from the
// solid (sharp chain) or united with it (concave chain). Before the boolean
// the value must fit the faces and the curvature of the chain; after it the
// result must be clean and its volume must change by roughly the expected
// amount. Inputs are never changed; the output is written only on success.

#include <string>
#include <vector>

#include "model/trimesh.h"
#include "solids/edge_chains.h"
#include "solids/solid_edit_status.h"

// Rounds (radius r) or chamfers (setback r on each face) every chain in
// order, each on the result of the ones before (the chains keep the
// geometry they were picked with). True with out = the result. False with
// out untouched and outcome replaced: ValueNotPositive (r not finite and positive),
// NoEdges, RoundingNeedsSolid, or the outcome of the first chain that fails
// (see roundEdgeChain); the chains done before it are discarded.
bool roundEdgeChains(const TriMesh& mesh, const std::vector<EdgeChain>& chains, double r, bool chamfer, TriMesh& out,
                     SolidEditOutcome& outcome);

// One chain, with the same conventions. Its own refusals (`chamfer` set in
// the outcome as given): BadChain (fewer than two points, list sizes that
// differ, coordinates that are not finite), FacesAngle, ChainTooLong (over
// 2,000,000 profile points), ValueOverFace, ValueOverCurvature,
// ToolNotClosed, ToolNotBuilt, ToolNoVolume, RoundingFailed (with the
// boolean's outcome: when the engine failed for every tool tried, the
// first), ResultNotClean and VolumeUnexpected.
bool roundEdgeChain(const TriMesh& mesh, const EdgeChain& chain, double r, bool chamfer, TriMesh& out,
                    SolidEditOutcome& outcome);

// The same two for a caller that only shows the outcome: false with msg
// replaced by statusText of the outcome.
bool roundEdgeChains(const TriMesh& mesh, const std::vector<EdgeChain>& chains, double r, bool chamfer, TriMesh& out,
                     std::string& msg);
bool roundEdgeChain(const TriMesh& mesh, const EdgeChain& chain, double r, bool chamfer, TriMesh& out,
                    std::string& msg);
