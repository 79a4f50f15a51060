#pragma once

// Viewport windows: a window is an object of annotation kind 4 on a sheet;
// its VpData says what it shows and its points are the frame drawn on the
// sheet. This file builds the window's camera for the ten view kinds and the
// mapping between model space and the sheet (with conversions both ways),
// fixes the paper widths of the three line classes, and produces the
// window's drawing in sheet units (polylines per model layer and line class,
// plus section fills), cached by the window's parameters and the model's
// change signature. Nothing here reports a message: failure is a false
// result or an empty drawing. Main thread only (the cache has no lock).

#include <cstdint>
#include <vector>

#include "model/color.h"
#include "model/vecmath.h"
#include "sheets/view_lines.h"

struct Document;
struct Object;
struct VpData;

// Where view coordinates land on the sheet: (u, v) goes to
// ((u − offsetX)·factor + centreX, (v − offsetY)·factor + centreY, 0).
struct PaperFrame {
    double centreX = 0, centreY = 0;
    double factor = 1;
    double offsetX = 0, offsetY = 0;
};

// Line classes of a window's drawing.
enum LineClass : int32_t {
    LineVisible = 0,
    LineHidden = 1,
    LineSection = 2,
};

struct SheetPolyline {
    std::vector<Vec3> points;  // sheet units, z = 0
    bool closed = false;
};

// The polylines of one model layer (or line group) and one line class.
struct LineSet {
    int32_t layer = 0;  // model layer; may lie outside the layer list
    int32_t lineClass = LineVisible;
    Color3 color{0, 0, 0};
    double width = 0.25;   // paper mm
    int32_t lineType = 0;  // 0 "Continua", 1 "Trazos", 2 "Trazo y punto", 3 "Puntos"
    bool ownWeight = false;    // the group's own weight replaced the layer's
    bool ownLineType = false;  // the group's own line type replaced the layer's
    std::vector<SheetPolyline> polylines;
};

// The cut faces of one section chain set; loops are closed implicitly and
// hold at least three points in sheet units (z = 0).
struct SectionFill {
    int32_t layer = 0;
    Color3 color{0, 0, 0};
    std::vector<std::vector<Vec3>> loops;
};

// A run of a window's polyline that lies on one circle: what a drilled hole
// seen end-on, a rounded edge or a cylinder's end becomes in the view. The
// polyline points first … last (indices into the polyline, wrapping for a
// closed one) are its facets. Angles are radians counter-clockwise on the
// sheet; sweep is positive, 2π for a whole circle.
struct SheetArc {
    int32_t lineSet = 0;    // index into ViewportDrawing::lineSets
    int32_t polyline = 0;   // index into that set's polylines
    size_t first = 0, last = 0;
    Vec3 centre{0, 0, 0};   // sheet units, z = 0
    double radius = 0;      // sheet units
    double startAngle = 0;
    double sweep = 0;
    bool full = false;
    // The same circle in the view's model units (model millimetres): the
    // size a dimension reads whatever the window's scale.
    double modelCentreX = 0, modelCentreY = 0;
    double modelRadius = 0;
};

// The drawing of one window on the sheet: line sets ordered hidden, visible,
// section; the arcs and circles found in their polylines (orthographic
// windows only), in the order of their line sets and polylines; empty when
// nothing could be projected.
struct ViewportDrawing {
    std::vector<LineSet> lineSets;
    std::vector<SectionFill> fills;
    std::vector<SheetArc> arcs;
    bool empty = true;
};

// Box of the window's points (x and y; z range 0); the empty box without points.
Box3 viewportFrameBox(const Object& window);
// Paper mm per sheet unit along the window: 1 for a perspective (kind 8),
// else the window's scale divided by the drawing scale when that is positive.
double viewportPaperScale(const Object& window, double drawingScale);
// The window's camera. False for a degenerate section (line parallel to the
// up direction, zero up direction), a perspective without a positive eye
// distance, or a kind outside 0 … 9.
bool viewportCamera(const VpData& vp, ViewCamera& camera);
PaperFrame viewportPaperFrame(const Object& window, const ViewCamera& camera, double drawingScale);
// Model point → sheet point (z = 0). False for an object that is not a
// window, a camera that cannot be built, or (perspective) a point at or
// behind the eye.
bool vpModelToPaper(const Object& window, double drawingScale, Vec3 model, Vec3& sheet);
// Sheet point → the model point on the plane through the target facing the
// view. Orthographic windows only; false otherwise or when not finite.
bool vpPaperToModel(const Object& window, double drawingScale, Vec3 sheet, Vec3& model);
// The unit sheet direction of a model direction. Orthographic windows only;
// false for a direction along the view.
bool vpModelDirToPaper(const Object& window, Vec3 dir, Vec3& sheetDir);
// Paper width (mm) of a line class for a layer weight w: visible w, hidden
// w/2 (at least 0.09), section 2w within 0.35 … 2; for w ≤ 0 0.25, 0.125, 0.5.
double viewLineWidth(double weight, int32_t lineClass);

// The drawing of a window against the model at a drawing scale, clipped to
// the frame box when clip is set. The static empty drawing for an object that
// is not a window. The pointer stays valid until a later call misses the
// cache with more than 48 entries held (the cache is then cleared): use it at
// once, keep it across no other call.
const ViewportDrawing* projectViewport(const Object& window, const Document& model, double drawingScale,
                                       bool clip);

// The cache's key of a window (without the model's signature mixed in).
uint64_t viewportKey(const Object& window, double drawingScale, bool clip);

// Inspection of the cache (tests, benchmarks): entries held, hidden-line runs
// made so far, and clearing.
size_t viewportCacheSize();
uint64_t viewportProjectionRuns();
void clearViewportCache();
