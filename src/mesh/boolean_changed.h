#pragma once

// The tidying and the check of a boolean's result limited to what the
// operation changed (private to src/mesh). When one operand was itself a
// result of the bridge, lean and checked, most of its triangles come through
// the next operation untouched: only the others need their flat regions
// redone and their crossings looked for.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/trimesh.h"

// retriangulateFlatRegions (boolean_tidy.h) only where a boolean changed
// the mesh: a triangle marked in unchanged (one entry per triangle; it came
// through the operation as it was) is kept as it is, and the changed
// triangles of each flat region are redone patch by patch over the outlines
// of their patches. When a patch cannot be redone on its own, the whole mesh
// is redone as by retriangulateFlatRegions (which a mask of the wrong size
// also asks for). Returns the number of regions or patches redone.
size_t retriangulateChangedFlatRegions(TriMesh& mesh, const std::vector<char>& unchanged);

// retriangulateFlatRegions for a mesh whose triangles from number first on
// (counted in triangles) are a patch that replaced part of a lean solid:
// only the flat regions of the patch are redone, over their outlines within
// the patch; the triangles before it and every vertex they use stay as they
// are, and no vertex is renumbered (those the patch no longer uses stay in
// the list). False, with the mesh unchanged, when a region of the patch
// could not be redone (its outline touches itself or crosses once
// flattened) or first lies beyond the mesh.
bool retriangulateFlatRegionsFrom(TriMesh& mesh, size_t first);

// Whether retriangulateFlatRegionsFrom(mesh, first), given cut = the
// triangles from first on before it (as index triples), laid them over the
// same ground: every triangle it took away or added lies in a plane square
// to an axis or along one (two of its corners differ only along that axis),
// told by exact doubles; in each such plane the areas taken and added agree;
// and every corner stays in use.
bool redoneOverTheSameGround(const TriMesh& mesh, const std::vector<int32_t>& cut, size_t first);

// engineAcceptsSolid (boolean_engine.h) for a result of which the triangles
// marked in unchanged (one entry per triangle) came through as they were
// from one solid the engine had accepted: only the other triangles are
// tested for crossings, against each other and against their neighbours. A
// mask of the wrong size asks for the whole check.
bool engineAcceptsChangedSolid(const TriMesh& mesh, const std::vector<char>& unchanged);

// engineAcceptsSolid for a mesh whose triangles from number first on are a
// patch that replaced part of an accepted solid (the triangles before it
// came through as they were, over the same vertices), border the vertices
// where the patch meets them: closed and 2-manifold is checked only around
// the patch and its border, crossings only between the patch's triangles
// and those whose boxes meet the patch's box. False also when first is not
// a triangle of the mesh, an index is out of range or a vertex is used by
// no triangle. With crossingsKnown, the patch is known to cross nothing
// (see engineLocalCorefine's exact) and its crossings are not tested.
bool engineAcceptsPatchedSolid(const TriMesh& mesh, size_t first, const std::vector<int32_t>& border,
                               bool crossingsKnown = false);

// Drops the vertices no triangle uses, keeping the order of the others.
// Returns each old vertex's new number (-1 for one that went); a triangle
// naming a vertex outside the list is not allowed.
std::vector<int32_t> dropUnusedVertices(TriMesh& mesh);
