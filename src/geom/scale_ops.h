#pragma once

// Scaling objects about a base point by one factor, by a factor taken from
// two lengths, or by one factor per world axis. A uniform scale is a plain
// transform; a per-axis scale turns the primitives that cannot take the
// result into the nearest form that can (a circle into an ellipse, an arc
// into a polyline, a solid into a free mesh), and counts those conversions
// for the scale tool's report. Pure functions: nothing here changes a
// document.

#include <cstdint>
#include <string>

#include "model/document.h"
#include "model/object.h"
#include "model/vecmath.h"
#include "mesh/transformed_copy.h"

// Conversions made by scaledObject; the caller zeroes them before the first
// object.
struct ScaleCounters {
    int32_t circlesToEllipses = 0;
    int32_t curvesToPolylines = 0;  // arcs, bulge polylines, spirals, helices
    int32_t solidsToMeshes = 0;
};

// True when f is a usable factor (0.0001 to 10000). Otherwise false with one
// Spanish sentence appended to msg.
bool checkScaleFactor(double f, std::string& msg);

// The same test on x, then y, then z, with the per-axis wording; the first
// failing factor appends its sentence to msg and stops the test.
bool checkScaleFactors(double x, double y, double z, std::string& msg);

// factor = newLength / referenceLength when both lengths are usable and the
// factor passes checkScaleFactor; otherwise false, factor untouched and one
// Spanish sentence appended to msg.
bool scaleByReference(double referenceLength, double newLength, double& factor, std::string& msg);

// The scale by (sx, sy, sz) along the world axes that keeps centre fixed.
Mat4 scaleMatrixAbout(Vec3 centre, double sx, double sy, double sz);

// Whether obj may be scaled per axis: not a linked copy and not a member of
// a component. False with one Spanish sentence written over msg otherwise.
bool checkMovable(const Object& obj, const Document& doc, std::string& msg);

// The copy of obj scaled about centre by (sx, sy, sz). Nearly equal factors
// are a plain transform. Otherwise a text only moves with its insertion
// point; circles and ellipses stay conics (a circle whose image is not
// round becomes an ellipse, an ellipse whose image is round a circle);
// primitives whose shape the scale keeps stay what they are; the others
// take the general form (plain polylines, free meshes), counted in counters.
Object scaledObject(const Object& obj, Vec3 centre, double sx, double sy, double sz, ScaleCounters& counters);

// A copy of the curve as a plain polyline (no primitive) sampled finely from
// its definition; a curve that cannot be sampled keeps its points. The closed
// flag and every attribute stay.
Object curveAsPolyline(const Object& obj);

// renameParametricSolid (a parametric solid turned into a free mesh is named
// "Sólido") lives with transformedObject in mesh/transformed_copy.h.
