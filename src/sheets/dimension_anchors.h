#pragma once

// Dimension anchors: a dimension drawn on a sheet over the model seen through
// a viewport window or a generated view remembers, for each measured point,
// the model object and vertex it lies on and the window or view it was seen
// through, as three ints per control point: {view id > 0, or minus the
// window's id, or 0 for none; model object id; vertex index (mesh vertex for
// a mesh, else point)}. Ids are the objects' own and are written with the
// project files (the model OBJ keeps its ids), so anchors survive a save and
// reopen. This file computes the anchors of a new dimension, moves anchored
// points when the model or a window changed, and carries a generated view's
// origin when all of its lines were moved together. Pure sheet logic on the
// two documents handed in; nothing is reported, no undo is taken. Main
// thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/vecmath.h"

struct Document;
struct Object;
struct ViewportDrawing;

// Whether the anchor triple starting at index i of the list is a window's
// own point {−window id, −1, −1}: a point of the window's drawing on no model
// vertex (a hole's centre, a line's middle). Such a point keeps its place in
// the view as the window's frame moves or its scale changes, and follows no
// model vertex.
bool isWindowPointAnchor(const std::vector<int32_t>& anchors, size_t i);

// Where a point of paper lies on a window's drawing, within tolerance (paper
// units): at the centre of a circle or arc found in its lines (a hole's
// centre), else on one of its lines or arcs (a line's middle), else nowhere.
enum class WindowDrawingPoint { None, OnLine, CircleCentre };
WindowDrawingPoint windowDrawingPointKind(const ViewportDrawing& drawing, Vec3 p, double tolerance);

// Sets the anchors of a new dimension (not yet added to sheets) from the
// current sheet of sheets and the model: each point to anchor (every point
// of an angle, only the first of a level mark, every point but the third
// otherwise) takes the first visible model vertex whose image lies within
// 1e-6·(diagonal of the sheet's visible objects + 1) of it, through the
// generated views first, then through the windows of a scaled kind other
// than axonometry whose frame holds it; a point of such a window's drawing
// on no vertex (not of a level mark) takes the window's own point anchor.
// Without any match the list is left empty; with one, the dimension's divisor (p2) becomes the factor from
// paper to model length of the view or window that matched. A sheet without
// views or scaled windows changes nothing.
void computeDimensionAnchors(Object& dimension, const Document& sheets, const Document& model);

// Moves the points anchored through windows of the current sheet onto the
// paper images of their model vertices (points whose window, object or
// vertex is gone stay); the line position follows half the displacement of
// the two measured points; level marks take the images of their reference
// point again. A dimension anchored through windows only takes the factor
// of its first anchored point's window again (model unit × window scale ÷
// drawing scale), so it reads model lengths after that window's scale
// changed; level marks keep theirs. Each dimension that moved or took a new
// factor is replaced in sheets. Returns how many changed.
int32_t resyncSheetDimensions(Document& sheets, const Document& model);

// After a transform of the given objects of sheets by the row-major matrix:
// when it is a pure translation, every generated view all of whose lines
// were moved gets its origin moved by the translation (x and y), and its
// moved lines lose the retouched mark the move gave them. Other matrices and
// partly moved views change nothing.
void moveGeneratedViews(Document& sheets, const std::vector<std::shared_ptr<const Object>>& moved, const Mat4& matrix);

// After a model edit that put a solid (id resultId, vertices resultVertices)
// in place of others (`gone`: the pieces of a boolean whose ids went):
// every anchor of a dimension on any sheet of sheets that names a vertex of
// one of them names instead the result's vertex nearest that vertex's place,
// when one lies within tolerance; the others are left as they are. With
// apply false nothing changes (the count says whether the sheets would).
// Returns how many dimensions change (or would).
int32_t reanchorDimensions(Document& sheets, const std::vector<std::shared_ptr<const Object>>& gone,
                           int32_t resultId, const std::vector<Vec3>& resultVertices, double tolerance, bool apply);

// The watch value of the current sheet: the model's change signature
// combined with the identity (stamp) of every window object of the sheet.
// It moves whenever the model or any window of the sheet changed.
uint64_t sheetDimensionWatch(const Document& sheets, const Document& model);
