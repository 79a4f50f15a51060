#pragma once

// Projected linework: what the rest of the program receives when it asks how
// the model looks in a view. It builds the projection frame from a
// generated-view definition or a camera, runs the hidden-line
// classification (hidden_lines.h) and hands back a ViewLines record: per line
// group its visible and hidden flat segments, the section chains and the
// extent of everything produced. Nothing here reports an error: a degenerate
// section line gives an empty record (or false from viewDirectionAxes), a
// document without drawable objects an empty record. Main thread; the
// document is only read.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"
#include "sheets/hidden_lines.h"
#include "sheets/view_frame.h"

struct Document;
struct ViewDef;

// The camera of a view: its frame, a section mode (SectionMode) and a point
// of the section plane, whose normal is the frame's depth axis. Section
// modes only come with orthographic frames.
struct ViewCamera {
    ViewFrame frame;
    int32_t sectionMode = SectionNone;
    Vec3 planePoint{0, 0, 0};
};

// The packed linework of a view (the groups as in ProjectedView). Callers
// test `empty` before reading the bounds; an empty record holds no groups,
// no cuts and zero bounds. A non-empty one holds at least one group per
// document layer.
struct ViewLines {
    std::vector<std::vector<ViewSegment>> visible;
    std::vector<std::vector<ViewSegment>> hidden;
    std::vector<int32_t> groupLayers;
    std::vector<int32_t> groupLineTypes;  // -1 = by layer
    std::vector<double> groupWeights;     // -1.0 = by layer
    std::vector<SectionCut> sections;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
};

// The unit axes of a definition's drawing plane in model space: right along
// the drawing's x, up along its y. Kinds 3 and below take viewAxes(kind);
// section kinds take the definition's up direction and the section line, with
// right reversed for a negative cut side. False when the section line is
// parallel to the up direction (or degenerate).
bool viewDirectionAxes(const ViewDef& def, Vec3& right, Vec3& up);

// Standard views 0 … 3 (viewAxes).
ViewLines standardViewLinework(const Document& doc, int32_t kind, bool showHidden);
// The section through the line first → second, drawn with the given up
// direction; cut side 0 gives the section chains only, a positive side the
// cut with the view beyond, a negative side the same looking the other way.
ViewLines sectionViewLinework(const Document& doc, Vec3 first, Vec3 second, Vec3 up, int32_t cutSide,
                              bool showHidden);
// The linework of one generated-view definition (a kind-4 section ignores its
// stored side and is always drawn as a section only).
ViewLines viewportLinework(const Document& doc, const ViewDef& def);
// The linework through a camera; layerMask as in hiddenLineView (indexed by
// layer, 0 or beyond its end leaves the layer out), or null for all layers.
ViewLines cameraLinework(const Document& doc, const ViewCamera& camera, bool showHidden,
                         const std::vector<uint8_t>* layerMask);
// The packed form of a classification result (its title is dropped).
ViewLines packViewLines(ProjectedView&& view);
