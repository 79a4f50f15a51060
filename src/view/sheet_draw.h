#pragma once

// Drawing of the 2D objects of the sheets document in the sheet view: curves
// with their line type and line weight, meshes by their feature edges,
// hatches with their fill, dimensions and leaders with their lines, heads and
// texts, and texts. Coordinates of the sheets document are drawing units
// (paper millimetres × d, d = 1 / the sheet's scale); line weights and text
// heights are paper millimetres and are multiplied by d here. Everything is
// drawn with the immediate-mode 2D drawing of the graphics layer into the
// view's pane; the caller sets the scissor rectangle. Nothing here reports a
// message: what cannot be drawn (a text too small to read, a degenerate
// segment) is drawn as a line or not at all. Main thread only.

#include <cstdint>
#include <string_view>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

struct Object;
struct RenderRecord;
struct View;

// Line types: 0 "Continua", 1 "Trazos", 2 "Trazo y punto", 3 "Puntos"; any
// other non-zero type is dotted like 3.
inline constexpr int32_t kLineContinuous = 0;

// The dash and gap lengths of a line type (dash, gap, dash, gap …) before
// the dash scale; empty for the continuous type 0.
std::vector<double> dashPattern(int32_t lineType);

// A dashed polyline never makes more pieces than this: beyond it (a line
// thousands of kilometres long drawn dotted) the dashes could not be seen
// anyway, and building them would stall the frame, so it is drawn continuous.
inline constexpr double kMaxDashPieces = 40000;

// The screen point of a sheet point (drawing units) in the view's pane:
// x = (x − target.x) · scale + pane centre x, y = pane centre y − (y − target.y)
// · scale, computed in double.
gfx::Vec2 sheetToScreen(const View& view, double x, double y);

// Width in pixels of annotation lines: max(0.13 · d · scale, 1).
float annotationWidth(const View& view, double d);
// Width in pixels of an object's line of `weight` paper mm: max(scale · d ·
// weight, 1).
float objectWidth(const View& view, double d, double weight);
// Dash scale of a line of `weight` paper mm: d · max(weight, 0.18).
double dashScaleFor(double d, double weight);

// Cuts the polyline into the dashes of the line type at the dash scale. The
// 2D points (x, y pairs) go to `points`, the index (in points, not floats)
// where each run starts to `runs`, followed by the end index of the last run.
// A continuous type, a dash scale of 0 or less, or a pattern that would make
// more than kMaxDashPieces pieces (or a length that is not finite) gives one
// run of all points, closed back to the first for a closed polyline of three
// or more points. Fewer than two points give runs = [0] and no points. The
// pattern carries over from segment to segment, so a dash bends round a
// corner; segments of zero length are skipped. Returns the number of points
// written.
int dashPolyline(const std::vector<Vec3>& polyline, bool closed, int32_t lineType, double dashScale,
                 std::vector<float>& points, std::vector<int32_t>& runs);

// Draws every run of at least two points: 1.4 px wide or less as one-pixel
// line segments, wider with drawThickPolyline (screen points).
void drawPolylineRuns(const View& view, const std::vector<float>& points, const std::vector<int32_t>& runs,
                      float width, gfx::Color color);

// A polyline of screen points `width` pixels wide with round caps and joins
// (a disc at a corner sharper than about 20 degrees, small wedges otherwise).
// Nothing for fewer than two points; segments under 1e-4 px are skipped.
void drawThickPolyline(const gfx::Vec2* points, int count, float width, gfx::Color color);
// One thin segment (screen points) into the open Lines batch, put on pixel
// centres by alignSegmentToPixelCentres so that a line along a pixel row or
// column shows crisp and whole.
void hairlineVertices(gfx::Vec2 a, gfx::Vec2 b);

// A filled disc of `radius` pixels: int(2 · radius) triangles, within 8 … 32.
void drawDisc(gfx::Vec2 centre, float radius, gfx::Color color);

// A line between two sheet points, `width` pixels wide: up to 1.4 px a plain
// quad (nothing for a zero length or width), wider with round caps.
void drawSheetLine(const View& view, Vec3 a, Vec3 b, float width, gfx::Color color);

// One line of text at a sheet position (on the baseline of its start),
// turned by `angle` radians anticlockwise, `height` drawing units high, in
// the sheet's drawing font (its bold face when asked). Below 3 pixels high it
// is drawn as a 1-pixel line 0.55 · height · bytes long along the angle,
// with alpha 120. `widthFactor` widens the characters (negative: mirrored,
// the text runs back from its start).
void drawSheetText(const View& view, std::string_view text, double x, double y, double angle, double height,
                   gfx::Color color, bool bold = false, double widthFactor = 1);

// Draws an object of the sheets document (viewport windows excepted, see
// viewport_windows.h): `weight` in paper mm (0 when line weights are hidden),
// its line type, the colour chosen by the caller, d, and its render record
// for the cached sampling and dashing (null: sampled and drawn continuous on
// the spot, as for the ghosts of a tool preview).
void drawSheetObject(const View& view, const Object& obj, double weight, int32_t lineType, gfx::Color color,
                     double d, RenderRecord* record);
