#pragma once

// The view records and their cameras. Every pane of the window shows the
// model or the sheet through one View record; this file holds the record,
// the six records of the run and their roles, and the camera mathematics
// that drawing, picking, snapping and the tools share: the axes of each view
// kind, the eye, the projection and view matrices, the work plane, world to
// pixel projection, the ray under a pixel, the grid step, and the gestures
// zoom, pan, orbit and fit. Pure arithmetic on plain records: nothing here
// touches the GPU. Main thread only (the records are the frame's).

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

// Kinds of view (View::kind).
enum ViewKind : int32_t {
    ViewTop = 0,
    ViewFront = 1,
    ViewRight = 2,
    ViewPerspective = 3,
    ViewBasis = 4,  // axes given by the record itself
    ViewBack = 5,
    ViewLeft = 6,
};

// Display modes (View::displayMode): "Alámbrico", "Sombreado", "Fantasma".
enum ViewDisplayMode : int32_t { DisplayWire = 0, DisplayShaded = 1, DisplayGhost = 2 };

// One pane's view. Lengths in model millimetres unless said otherwise. Every
// field from `right` on is derived: setupView rewrites it, except that a
// basis view (kind 4) that is not axonometric keeps the axes its owner
// stored. A plain value, copied freely.
struct View {
    int32_t kind = ViewTop;
    const char* label = "";  // not owned: a constant text
    Vec3 target{0, 0, 0};    // the point looked at, centre of the pane
    double scale = 1.2;      // orthographic pixels per millimetre (sheet view: per drawing unit)
    double yaw = -0.9;       // orbit angle about world Z, radians
    double pitch = 0.5;      // orbit elevation, radians, kept within ±1.55
    double distance = 900;   // eye distance of the perspective camera
    int32_t displayMode = DisplayWire;
    bool isSheet = false;
    bool axonometric = false;  // kind 4 only: orbit by yaw and pitch
    Vec3 planeOrigin{0, 0, 0}; // work plane origin of a kind-4 view
    bool hasCustomPlane = false;
    Plane customPlane;
    gfx::Rect pane{0, 0, 1, 1};  // window pixels, y downwards

    // Derived by setupView.
    Vec3 right{0, 0, 0};
    Vec3 up{0, 0, 0};
    Vec3 forward{0, 0, 0};  // from the eye towards the target
    Vec3 eye{0, 0, 0};
    Mat4 projection;
    Mat4 viewMatrix;
    Mat4 viewProjection;  // projection × viewMatrix
    double nearDist = 0;
    double farDist = 1;
};

// Roles of the six records.
inline constexpr int kViewRecordCount = 6;
inline constexpr int kPerspectiveView = 3;
inline constexpr int kSheetView = 4;
inline constexpr int kViewportWorkView = 5;

// The six records of the run (0 to 2 the configurable model panes, 3 the
// perspective, 4 the sheet, 5 the model seen through a viewport window),
// built with the defaults of View.
std::array<View, kViewRecordCount>& viewRecords();

// Gives the records their roles at start-up: the three configurable panes
// take the kinds given (0, 1, 2, 5 or 6; any other value keeps the pane's
// default of top, front, right) with their labels and wire display, record 3
// is the shaded perspective "Perspectiva", record 4 the sheet "Lámina" and
// record 5 "Ventana".
void giveViewRecordsRoles(const std::array<int, 3>& paneKinds);
// Sets the kind of a configurable pane (0 to 2) and its label; false (nothing
// changed) for another record or a kind a pane cannot take.
bool setPaneKind(int record, int kind);

// Whether the view projects in perspective (kind 3 only).
bool isPerspective(const View& v);

// Computes axes, eye, matrices and the near and far distances of the view
// for its kind, camera and pane; `sceneBox` is the box of the scene (may be
// empty). Clamps and stores the pitch of an orbiting camera. Must run before
// worldToScreen, screenRay, zoomAt, panBy and fitViewToBounds read the view.
void setupView(View& v, const Box3& sceneBox);

// The work plane of the view: the fixed planes of the side views facing the
// viewer, the perspective view's custom plane when it has one (never for the
// sheet), a basis view's own axes, otherwise the world XY plane.
Plane viewPlane(const View& v);

// Projects a world point to window pixels. False (outputs untouched) when
// the point lies at or behind the eye plane; `depth`, when given, receives
// the normalised depth (−1 at the near plane, +1 at the far plane).
bool worldToScreen(const View& v, Vec3 p, gfx::Vec2& screen, double* depth = nullptr);

// Lines one pixel wide are crisp only along pixel centres: one on a pixel
// edge spreads over two half-lit pixels, and the multisampled line
// rasterizer of Mesa's software renderer drops a line lying exactly along
// the last pixel row above one of its 64-pixel tiles. A screen segment whose
// ends lie within 1/64 of a pixel of each other across x (upright but for
// rounding errors) takes, at both ends, the x of the centre of the pixel
// column under their mean; the same for y and rows (a point on a pixel edge
// takes the pixel after it). Other segments (a shallow one keeps its slope,
// however little), the other coordinate, and a segment shorter than a pixel
// both ways (but for a point: an edge seen end on), stay as they are.
// Window pixels; a pixel's centre is at its index + 0.5.
void alignSegmentToPixelCentres(double& ax, double& ay, double& bx, double& by);
// The same for a world segment in an orthographic view (the pane at whole
// pixels): the ends move within the view's plane so that they project where
// alignSegmentToPixelCentres puts them (at most half a pixel away, so
// picking, which works on the exact positions, still hits what is drawn).
// A perspective view, or a point that does not project, leaves both ends.
void alignSegmentToPixels(const View& v, Vec3& a, Vec3& b);
// alignSegmentToPixels for a list of segments given by their ends (a0 b0 a1
// b1 ...), keeping the joints of chains: where a segment ends where the next
// one begins, or the last ends where the first begins (the steps of a
// polyline or of a sampled curve), a coordinate one of the two moved moves
// the other's end with it, unless both moved it (each keeps its own). The
// step beside a level or upright one (at the top of a circle) then still
// meets it instead of leaving a notch up to half a pixel deep at each side
// of it. An odd last end is left.
void alignSegmentsToPixels(const View& v, std::vector<Vec3>& ends);

// The ray under a window pixel: unit direction; a perspective ray starts at
// the eye, an orthographic one on the far boundary behind the scene.
void screenRay(const View& v, gfx::Vec2 screen, Vec3& origin, Vec3& direction);

// Grid spacing in millimetres: the smallest power of ten at least 9 pixels
// long on screen. A perspective pane without height gives 10.
double gridStep(const View& v);

// Zooms about a cursor pixel (factor above 1 enlarges); the model point
// under the cursor stays there. Scales stay within 1e-4 … 1e5, perspective
// distances within 0.001 … 1e7. A factor that is not a positive number
// changes nothing.
void zoomAt(View& v, gfx::Vec2 cursor, double factor);
// Moves the camera so the scene follows a mouse movement of delta pixels.
void panBy(View& v, gfx::Vec2 delta);
// Turns an orbiting camera: 0.008 radians per pixel; the next setupView
// clamps the pitch.
void orbitBy(View& v, gfx::Vec2 delta);
// Frames the box (zoom extents); the view must have been set up. An empty
// box resets the camera to the origin, scale 1.2 and distance 900.
void fitViewToBounds(View& v, const Box3& box);
