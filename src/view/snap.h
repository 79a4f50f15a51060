#pragma once

// Object snaps and alignment tracking: where the cursor of the hovered view
// lies in the model. findSnap combines the view's work plane, what the
// active tool declares (a height axis, a surface to stay on, a base point,
// points of its own, or no snapping at all), the snap points, crossings,
// perpendicular and tangent points and nearest edge points of the visible
// geometry, the points the cursor passed over (tracking, alignment), the
// grid, the typed angle lock and the ortho constraint. The view-area input
// calls it once per frame for the hovered view; the view drawing shows the
// kind's marker and name (snapKindName) and the tracked points and guides.
// Main thread only; nothing here reports a message.

#include <array>
#include <cstddef>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

struct Document;
struct Object;
struct View;
class Tool;

// The eleven switches of the status bar ("Forzado", "Orto", "Ref. fendros",
// "Fin", "Medio", "Centro", "Cerca", "Int", "Perp", "Tan", "Guías"); never
// stored in a file.
struct SnapSettings {
    bool gridSnap = true;           // points on the plane or an axis go to the grid
    bool ortho = false;             // from a base point, along the plane's axes (Shift inverts)
    bool objectSnaps = true;        // master switch of every object snap below
    bool snapEnd = true;            // kinds 'e' and 'v'
    bool snapMid = true;            // kind 'm'
    bool snapCentre = true;         // kinds 'c' and 'q'
    bool snapNear = false;          // kind 'n'
    bool snapIntersection = true;   // kind 'i'
    bool snapPerpendicular = true;  // kind 'P'
    bool snapTangent = true;        // kind 't'
    bool tracking = true;           // tracked points and alignment, kind 'g'
};
SnapSettings& snapSettings();

// Points the cursor snapped to while a tool runs, oldest first, at most
// kMaxTrackedPoints. Cancelling a tool clears them.
inline constexpr std::size_t kMaxTrackedPoints = 4;
std::vector<Vec3>& trackedPoints();
void clearTrackedPoints();

// The points from which alignment lines run to the snapped point: rewritten
// (count 0, 1 or 2) by every findSnap.
struct AlignmentGuides {
    int count = 0;
    std::array<Vec3, 2> points{};
};
AlignmentGuides& alignmentGuides();

// The label of a snap kind: 'e' "Fin", 'm' "Medio", 'c' "Centro",
// 'q' "Cuadrante", 'v' "Vértice", 'p' "Punto", 'i' "Intersección",
// 'P' "Perpendicular", 't' "Tangente", 'n' "Cerca", 'g' "Alineación"; any
// other letter "".
const char* snapKindName(char kind);

// What findSnap takes from the shell in one call. currentSnapContext gathers
// it from the running program; tests fill it by hand.
struct SnapContext {
    const Document* doc = nullptr;  // the active document (required)
    Tool* tool = nullptr;           // the active tool, or none
    bool ctrlHeld = false;          // either Ctrl key
    bool shiftHeld = false;         // either Shift key
    bool angleLock = false;         // the angle typed after "<"
    Vec3 angleLockDir{0, 0, 0};
    // The model as displayed (visibleDocument), for the linework of viewport
    // windows in the sheet view; none skips them.
    const Document* visibleModel = nullptr;
};
SnapContext currentSnapContext();

// Where the cursor lies: true when a point was produced. plane is always
// written (the view's work plane, or a plane on the tool's surface); kind is
// 0 unless an object snap or an alignment was applied. False when the cursor
// ray meets the work plane nowhere (parallel, or behind the perspective eye)
// and the tool does not ask for no snapping. The view must be set up.
bool findSnap(const SnapContext& ctx, const View& view, gfx::Vec2 cursor, Vec3& point, Plane& plane, char& kind);
// The same with the running program's context.
bool findSnap(const View& view, gfx::Vec2 cursor, Vec3& point, Plane& plane, char& kind);

// The shared state of the perpendicular and tangent search.
struct SnapSearch {
    const View* view = nullptr;
    gfx::Vec2 cursor;
    Vec3 base{0, 0, 0};  // the tool's base point
    bool perpendicular = true;
    bool tangent = true;
    double best = 0;      // pixels; a candidate must come strictly nearer
    bool found = false;
    Vec3 point{0, 0, 0};
    char kind = 0;
};
// Adds the perpendicular ('P': nearest and farthest point seen from the
// base) and tangent ('t') points of a circle or arc (plane with its unit
// axes, centre, radius, full circle or arc from startAngle by the signed
// sweep, radians from the plane's u towards v) to the search.
void circleSnapCandidates(SnapSearch& search, const Plane& plane, Vec3 centre, double radius, bool fullCircle,
                          double startAngle, double sweep);
