#pragma once

// Windows that the standard views and the section command put on a sheet
// (their record's placement number is not 0) follow the model's size: the
// view update frames each again around the model at the window's own scale,
// with the margin of the placing, centred on the model. The windows of one
// placing keep their arrangement: the first of them keeps its top left
// corner, and each other keeps its gaps to that one's edges (the profile
// stays 14 mm to the right of the elevation with their tops aligned, the
// plan 28 mm under it with their left edges aligned). A placing that stood
// inside the paper's room for windows (windowPlacingRoom) and grew out of
// it moves as a whole just enough to come back in. A placing that now
// covers another window it did not cover before (one drawn by hand, or one
// of a placing settled before it, in the order of the sheet) moves as a
// whole clear of it: pushed on in the direction it stood apart in, keeping
// its gap, when that keeps it in the room; else the shortest move that
// does; else pushed on past the room rather than over the window. Windows
// drawn by hand keep their frames. Pure sheet logic on the documents handed
// in: no undo, no message. Main thread only.

#include <cstdint>

struct Document;

// Paper millimetres between the drawing of a placed window and its frame,
// on each side.
inline constexpr double kPlacedFrameMargin = 6;

// The next placement number of the current sheet: one more than the highest
// held by its windows.
int32_t nextPlacement(const Document& sheets);

// True when the current sheet holds a placed window.
bool hasPlacedWindows(const Document& sheets);

// True when some sheet of the sheets document holds a generated view or a
// placed window: the views the view update brings up to the model.
bool sheetsHaveLinkedViews(const Document& sheets);

// Frames the placed windows of the current sheet of sheets around the model
// again, as above. A locked window, or one whose view cannot frame the
// model (empty model, a section that cuts nothing), keeps its frame, and so
// do the windows placed with it. Returns how many windows changed.
int32_t refitPlacedWindows(Document& sheets, const Document& model);
