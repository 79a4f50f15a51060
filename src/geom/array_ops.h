#pragma once

// Arrays: the transforms of the copies of a rectangular grid, a polar array
// and copies along a guide curve, and the regeneration of an array group's
// copies in a document. Also the insertion point of a component and the
// carrying of group base points when whole groups are transformed.
//
// Every matrix is row-major, applied to column vectors, and maps the sources
// onto one copy; the sources themselves (the identity) are never part of a
// result. Every generator clears its output list first.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "model/vecmath.h"

// The limit every caller passes for the items along a curve and for the
// copies a regeneration may create.
inline constexpr int32_t kMaxArrayCopies = 4000;

// Number of grid matrices (every item but the sources' own) of counts
// nx · ny · nz, worked out without overflow: 0 when a count is not positive.
uint64_t gridMatrixCount(int32_t nx, int32_t ny, int32_t nz);

// Rotations of a polar array of count items (the sources included) about the
// axis through centre, spread over totalAngleDeg degrees (a full turn does
// not repeat the sources), each lifted by rise per item along the unit axis.
// count − 1 matrices; empty when refused (count outside 2 … 720, an axis
// shorter than 1e-12 or too long to measure, anything not finite, |rise|
// above 1e12).
std::vector<Mat4> polarArrayMatrices(Vec3 centre, Vec3 axis, int32_t count, double totalAngleDeg, double rise);

// Distances from the start of a curve of length L at which the items of an
// array along it stand, by count (both ends of an open curve, the end of a
// closed one left out) or by spacing (from the end of an open curve when
// toEnd is set). Empty when L is not positive and finite, a count is
// outside 1 … maxCount, a spacing is not positive and finite, or more than
// maxCount items would come out.
std::vector<double> pathArrayDistances(double L, bool closed, bool bySpacing, int32_t count, double spacing,
                                       bool toEnd, int32_t maxCount);

// The frame that maps the local X axis onto the direction x, the local Z
// axis onto up made perpendicular to x (or a world axis when up is parallel
// to x) and the origin onto origin. Singular (zero columns) when x is zero.
Mat4 planeFrame(Vec3 origin, Vec3 x, Vec3 up);

// Transforms of the copies of the sources along the guide curve (called on
// the guide): by count or by spacing, oriented along the curve (tangent) or
// only moved. True, possibly with no matrix (a single item), or false with
// one Spanish sentence written over msg: a guide that is a mesh or an
// annotation, a guide without length, a count or spacing that gives no
// item, or (when the copies turn) a guide without direction where an item
// would stand.
bool pathArrayMatrices(const Object& guide, bool bySpacing, int32_t count, double spacing, bool toEnd, bool tangent,
                       std::vector<Mat4>& out, std::string& msg, int32_t maxCount);

// The transforms of the copies of array group g. guide is the guide object
// of an array along a curve (null when it is gone). False with one Spanish
// sentence written over msg when the polar data are refused, the guide is
// gone or unusable, a grid would give more than maxMatrices matrices
// (refused before any is built) or a grid step that is not finite.
bool arrayMatrices(const Group& g, const Object* guide, std::vector<Mat4>& out, std::string& msg,
                   int32_t maxMatrices = kMaxArrayCopies);

// Regenerates the copies of array group groupId: the old copies go, a copy
// of every source under every matrix is added (marked as a copy of the
// group), and the selection becomes the sources followed by the new copies.
// False with one Spanish sentence written over msg, and the document left
// as it was, when the group is not an array, its matrices are refused, its
// guide is one of its own copies, more than maxCopies copies would be made,
// or a copy would have a coordinate that is not finite or not below 1e12 in
// magnitude.
bool rebuildArray(Document& doc, int32_t groupId, std::string& msg, int32_t maxCopies = kMaxArrayCopies);

// The insertion point of group groupId: its base point when it has a finite
// one, else the middle of the bottom face of its members' box. False when
// neither exists, and for 0 (no group).
bool componentBasePoint(const Document& doc, int32_t groupId, Vec3& out);

// Carries by m the base point of every group whose members are all in
// objects (the tools call it with the objects they transform). Groups that
// are only partly in the list, and groups without a base point, keep it.
void moveGroupBasePoints(Document& doc, const std::vector<std::shared_ptr<const Object>>& objects, const Mat4& m);
