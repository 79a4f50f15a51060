#pragma once

// Finding the edges of solids that the edge rounding and chamfering tool
// works on: the feature edge of a mesh object nearest the cursor on screen,
// and whether a straight edge is already among those chosen. A straight edge
// may be made of several mesh segments; all of them stand for the same
// edge, known by the two ends edgeInfo (solids/edge_prisms.h) measures. The
// view must have been set up this frame. Main thread only; nothing here
// reports a message.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gfx/types.h"
#include "model/object.h"
#include "solids/edge_prisms.h"

struct Document;
struct View;

// A mesh segment of a feature edge: the two vertex indices in the object's
// mesh, in the order the object lists them.
using EdgePair = std::pair<int32_t, int32_t>;

struct PickedEdge {
    std::shared_ptr<const Object> object;
    EdgePair pair{-1, -1};
};

// The feature edge of a pickable mesh object of the document nearest the
// cursor within int(9 × UI scale + 0.5) pixels; of the object onlyId alone
// when onlyId is at least 0. Between segments about as near on screen (half
// a pixel either way) the one nearer the eye wins. False when none is near
// enough (out untouched).
bool pickFeatureEdge(const Document& doc, const View& view, gfx::Vec2 cursor, int32_t onlyId, PickedEdge& out);

// Whether two edge measures name the same straight edge: the same two ends,
// in either order, each within 1e-9.
bool sameStraightEdge(const EdgeInfo& a, const EdgeInfo& b);

// The index in `edges` of the first pair whose straight edge on the mesh is
// the one `info` measures, or -1; pairs edgeInfo refuses are passed over.
int findChosenEdge(const TriMesh& mesh, const std::vector<EdgePair>& edges, const EdgeInfo& info);
