#pragma once

// Hidden-line classification: the model of a document seen through a view
// frame becomes flat linework. It decides which edges are drawn (feature
// edges of meshes, their silhouettes, the sampled polylines of curves, and
// the chains where a section plane cuts meshes) and, for every drawn edge,
// which stretches are visible and which are hidden behind the meshes in
// front. Each edge is sampled along its projected length (in a perspective,
// its length in the model; at most 400 samples), each sample is tested against the occlusion index
// (view_frame.h), and where the answer changes between two samples the
// change is found by bisection. Reads the document only; reports nothing:
// empty documents, hidden layers and degenerate geometry give an empty or
// partial result.

#include <cstdint>
#include <string>
#include <vector>

#include "model/vecmath.h"
#include "sheets/view_frame.h"

struct Document;
struct Object;

// One flat segment in view units: model millimetres for orthographic frames
// (no drawing scale applied), focal-scaled image-plane units for perspective.
struct ViewSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The section chains of one mesh object, flat in view units.
struct SectionCut {
    int32_t layer = 0;  // the object's layer
    int32_t group = 0;  // its line group
    std::vector<std::vector<Vec2>> chains;
    std::vector<uint8_t> closed;  // one per chain, nonzero = closed
};

// Section modes of a view.
enum SectionMode : int32_t {
    SectionNone = 0,
    SectionCutView = 1,   // section chains plus what lies beyond the plane
    SectionOnly = 2,      // section chains and nothing else
};

// The linework of a view, grouped in line groups: groups 0 … L−1 belong to
// the document's L layers (objects drawn by layer); further groups hold the
// objects of one layer with their own weight or line type, one per distinct
// (layer, weight, type) in order of first appearance. The five group lists
// always have the same length.
struct ProjectedView {
    std::vector<std::vector<ViewSegment>> visible;
    std::vector<std::vector<ViewSegment>> hidden;
    std::vector<int32_t> groupLayers;
    std::vector<int32_t> groupLineTypes;  // -1 = by layer
    std::vector<double> groupWeights;     // paper mm, -1.0 = by layer
    std::vector<SectionCut> sections;
    // Of every point written above; min > max while nothing was added.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    std::string title;  // set by the SVG writers, empty here
};

// The line group of an object in view, appending a new group when the
// object carries its own weight or line type not seen yet on its layer.
// layerCount is the number of layer groups at the start of view.
int32_t lineGroupFor(ProjectedView& view, int32_t layerCount, const Object& obj);

// The classified linework of doc seen through frame. showHidden: emit the
// hidden stretches too (visible ones always are). sectionMode: see
// SectionMode; planePoint lies on the section plane, whose normal is the
// frame's depth axis (read only with a section mode). layerMask, when given,
// keeps only the objects of layers whose index lies inside it with a nonzero
// byte. Only printable objects count. The occluders are made and the edges
// classified on up to threads threads (0: as many as their number
// warrants); the result is the same on any number.
ProjectedView hiddenLineView(const Document& doc, const ViewFrame& frame, bool showHidden, int32_t sectionMode,
                             Vec3 planePoint, const std::vector<uint8_t>* layerMask, unsigned threads = 0);

// The part of a perspective's picture its linework is measured by: a right
// angle about the axis each way (|x| and |y| up to the focal length). A
// window shows less (its height spans 30°), while lines passing near the
// eye's plane reach thousands of times further out than anything shown, so
// the picture's whole extent gives no measure of its lines.
ViewBox2 perspectivePicture(const ViewFrame& frame);
