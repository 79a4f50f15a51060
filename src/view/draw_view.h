#pragma once

// The drawing of one pane each frame: its background, then either the sheet
// (the paper of the current sheet with its grid, template, reference
// images, objects layer by layer and the tool preview in 2D) or the 3D
// scene pass, and on top the 2D overlays that follow the cursor and the
// active tool (preview markers, tracked points and alignment lines, the
// angle-lock line, the snap marker with its label, the cursor readout), the
// axis triad, the "Volver al plano original" button, the view's label and
// the note about hidden categories. Everything is clipped to the pane.
// Nothing is reported: what does not project is simply not drawn. Main
// thread only, inside the frame's drawing.

#include <functional>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "model/vecmath.h"

struct Document;
struct View;

// The snapped cursor and the alignment tracking of this frame, as the
// view-area input and the snapping leave them.
struct CursorOverlay {
    bool cursorPointValid = false;
    Vec3 cursorPoint{0, 0, 0};
    Plane cursorPlane;
    char snapKind = 0;      // the kind findSnap gave with cursorPoint; 0 none
    bool tracking = false;  // the alignment tracking switch of the status bar
    std::vector<Vec3> trackedPoints;
    std::vector<Vec3> alignmentGuides;
};

// What the drawing asks of the rooms above the view; each is optional
// (unset: nothing is drawn for it). A model pane's 3D pass, the snap
// labels and the scene's box are the view's own and called directly.
struct DrawViewHooks {
    // Fills the snapped cursor and tracking state of this frame (the view
    // input's snapped cursor).
    std::function<void(CursorOverlay&)> cursorOverlay;
    // Drawn over each pane right after its content (the selection's gizmo).
    std::function<void(const View&)> afterView;
};
DrawViewHooks& drawViewHooks();

// Draws the view record's pane (nothing when it is under 4 pixels wide or
// high); isActive makes its label bold. Leaves the scissor off.
void drawView(const View& view, bool isActive);

// The "Volver al plano original" button of a perspective pane with a custom
// work plane: [36] + the text's width wide, [24] high, [8] from the pane's
// right edge and [6] below its top.
gfx::Rect resetPlaneButtonRect(const View& view);

// The frame loop's step: every record whose pane is at least 4 pixels wide
// is set up for the scene and drawn, the active view with its flag, and
// followed by the point grips of the selection (point_grips.h), the
// afterView hook and the base-point marks of the selected groups
// (base_point_marks.h).
void drawPaneViews();

// The sheets document as the sheet view shows it: the active document when
// it holds the sheets, else the stored one.
const Document& sheetsDocumentForDrawing();
