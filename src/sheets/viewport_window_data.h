#pragma once

// Viewport windows as objects of a sheets document: the record a new window
// starts from, the free place a window takes on the sheet, the adding of a
// window object (on the layer "Ventanas", created when missing) and the
// extent of the model in a window's view, which frames new windows, fits
// scales and centres the model. Pure sheet logic over the documents handed
// in; no undo, no message (the callers in tools/ take the undo checkpoint
// and report). Main thread only.

#include <cstdint>
#include <vector>

#include "model/vecmath.h"
#include "model/vp_data.h"

struct Defaults;
struct Document;

// The camera of the perspective pane, which axonometric and perspective
// windows start from.
struct VpCameraSeed {
    Vec3 target{0, 0, 0};
    double yaw = -0.9;
    double pitch = 0.5;
    double distance = 900;
};

// The name and style of the layer that holds the windows of a sheet.
inline constexpr const char* kWindowLayerName = "Ventanas";

// The record of a new window of that kind: the default record with the
// kind, the labels and scale-bar style of the defaults, and
// - kind 9: the cut at 1000 for an empty model, else zmin + 1100 when the
//   model is more than 2000 high, else half its height;
// - kinds 7 and 8: target, yaw, pitch and distance of the camera; a
//   perspective nearer than 0.3 times the model's diagonal moves back to 1.6
//   times it, an axonometry looks at the model's centre.
// The model box is that of the model's visible objects. Never fails.
VpData newVpData(int32_t kind, const Document& model, const VpCameraSeed& camera, const Defaults& defaults);

// The lower-left corner (z 0) of the first free place for a window of w × h
// sheet units: rows from 15 mm of paper under the top edge downwards in
// steps of 5 mm, each from 20 mm from the left edge rightwards, keeping
// 5 mm from every object (windows with 16 mm for their title below, and
// their title block's true extent where its scale bar reaches past the
// frame) and the title strip above 31 mm; the new window's own title strip
// is titleWidth wide when that exceeds w. To the right of every object (at
// 15 mm on an empty sheet) when no place is free. Margins are paper mm
// divided by the sheet's drawing scale (1 when not positive).
// The objects whose ids ignore lists are left out of the search.
Vec3 findWindowPlace(const Document& sheets, double w, double h, double titleWidth = 0,
                     const std::vector<int32_t>& ignore = {});

// Whether a window of w × h sheet units with its lower-left corner at corner
// keeps the distances findWindowPlace keeps (its title strip titleWidth
// wide when that exceeds w) from every object of the current sheet but
// those whose ids ignore lists.
bool windowPlaceIsFree(const Document& sheets, Vec3 corner, double w, double h, double titleWidth,
                       const std::vector<int32_t>& ignore);

// The part of the current sheet's paper where windows go, in sheet units:
// the margins findWindowPlace keeps, from 20 mm right of the left edge to
// 15 mm short of the right edge and from 31 mm above the bottom edge (room
// for the title block) to 15 mm under the top edge.
Box3 windowPlacingRoom(const Document& sheets);

// Adds a window object ("Ventana", annotation kind 4, a copy of the record,
// a closed frame of w × h with its lower-left corner at corner, or at
// findWindowPlace when corner is null) on the first layer named exactly
// "Ventanas", appended (grey 120, 120, 120, weight 0.25, continuous) when
// there is none. Returns the new object's id. Never fails.
int32_t addViewportWindow(Document& sheets, const VpData& record, double w, double h, const Vec3* corner);

// The size of the model's drawing in the window's view (model mm along the
// view's right and up axes) and the model point at its middle. False (out
// values untouched) when the view cannot be built, the model has no visible
// object or, for a view that cuts, the cut shows nothing. A perspective gives
// a size of 0 × 0 and the centre of the model's box.
bool viewportModelExtent(const VpData& record, const Document& model, double& width, double& height, Vec3& centre);
