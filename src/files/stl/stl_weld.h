#pragma once

// The weld of the STL reader: triangles given as corner positions become one
// indexed mesh. The rule is the same for binary and text files: a triangle
// with a coordinate that is not finite or reaches 1e12 in magnitude is
// dropped; every other corner joins the earliest vertex kept before it that
// lies within kStlWeldTolerance, or is kept itself; a triangle whose corners
// collapse is dropped; vertices are numbered by their first use in a kept
// triangle. Only the STL reader includes this.

#include <cstddef>
#include <functional>
#include <vector>

#include "model/trimesh.h"

inline constexpr double kStlWeldTolerance = 1e-6;

// The triangles of a binary file that make one more thread of the weld
// worth its start (see weldStlRecords).
inline constexpr size_t kWeldTrianglesPerThread = size_t(1) << 18;

// Welds corners given as whole triples (a trailing incomplete triple is
// ignored) into mesh, whose vertices and triangles are replaced. Throws
// std::bad_alloc.
void weldStlCorners(const std::vector<Vec3>& corners, TriMesh& mesh);

// Welds the triangles of n binary STL records (50 bytes each: a normal,
// three corners of three little-endian 32-bit floats, two attribute bytes)
// starting at records into mesh, whose vertices and triangles are replaced.
// Equal corners are found by a flat hash of their exact coordinates on
// several threads; the tolerance is looked at only among the distinct
// points, and the weld falls back to the one-by-one rule only when two of
// them lie within it. threads: 0 picks a count from n alone (one for every
// kWeldTrianglesPerThread triangles, no more than the processors); 1 works
// on the calling thread only (the result is the same either way).
// Memory taken is proportional to n, never more. Throws std::bad_alloc,
// also for more than kStlMaxRecords records.
inline constexpr size_t kStlMaxRecords = 50000000;
void weldStlRecords(const unsigned char* records, size_t n, TriMesh& mesh, unsigned threads = 0);

// Puts the records [first, first + count) at into (room for count records);
// false when they cannot be had (a read failed).
using StlRecordFill = std::function<bool(size_t first, size_t count, unsigned char* into)>;

struct StlBesideCheck;

// weldStlRecords on n records that arrive as the weld goes: each chunk of
// the weld calls fill for its own records (a few thousand) into a buffer of
// the thread that welds it, so that bringing them in overlaps the work on
// others and the records are still in the caches when they are welded; no
// buffer of all the records is ever made. False (mesh in no defined state)
// when a fill failed; throws what weldStlRecords throws. beside (when not
// null): work run on the welded mesh during its last check (see
// StlBesideCheck).
bool weldStlRecordsFilled(size_t n, const StlRecordFill& fill, TriMesh& mesh, unsigned threads = 0,
                          StlBesideCheck* beside = nullptr);
