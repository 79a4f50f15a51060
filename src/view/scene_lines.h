#pragma once

// The line lists the 3D scene pass draws for one object in one view: curves
// re-sampled for the view's zoom (kept in the render record, at most four
// zoom levels), dash patterns of a constant size on screen, and the smooth
// folds of a mesh that are silhouettes from this viewpoint. Pure arithmetic
// on float lists (six floats per segment); nothing here touches the GPU.
// Main thread only (the render records are the frame's).

#include <cstdint>
#include <vector>

struct Object;
struct RenderRecord;
struct View;

// Dash limits: longer line lists are drawn continuous, and dashing stops
// (keeping what it made) after this many steps over one object.
inline constexpr std::size_t kMaxDashSegments = 40000;
inline constexpr std::size_t kMaxDashSteps = 400000;
// Re-sampled levels kept per object.
inline constexpr std::size_t kMaxCurveLevels = 4;

// Pixels per millimetre of the view at the object: the view's scale, or in
// perspective the pane's height over the visible height at the object's
// distance (its bounds' centre, less half their diagonal, at least 2 % of
// the camera distance). An object with empty bounds gets the view's scale.
double objectPixelsPerMillimetre(const View& view, const Object& obj);

// The segments to draw for the object: a parametric curve sampled so that
// its chords stay within about 0.3 pixel (one level per power of two of the
// tolerance, the oldest of more than four dropped first); every other object
// (meshes, annotations, plain point lists, empty bounds), and a curve whose
// sampling fails, gets the record's edge lines.
const std::vector<float>& curveLinesForView(const View& view, const Object& obj, RenderRecord& record);

// Replaces out with the dashes of line type 1 (dashed, 8 on 5 off), 2
// (dash-dot, 14 on 4 off 1.5 on 4 off) or 3 (dotted, 1.2 on 4 off) in units of
// 1.3 × uiScale pixels; the pattern runs on across vertices. Any other type,
// more than kMaxDashSegments segments, or a zoom that cannot be computed
// copies the lines unchanged.
void buildDashLines(const View& view, const Object& obj, int32_t lineType, const std::vector<float>& lines,
                    std::vector<float>& out);

// Appends the candidates (twelve floats each: both ends, then the unit
// normals of the two triangles) whose triangles face opposite ways as seen
// in the view: along `forward` in orthographic views, from the eye in
// perspective.
void appendSilhouetteEdges(const std::vector<float>& candidates, const View& view, std::vector<float>& out);
