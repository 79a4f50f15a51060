#pragma once

// The shell's side of dimension anchors (sheets/dimension_anchors.h): the
// re-attaching of the anchored dimensions on the active sheets and the
// model document, done only while the sheets are the active space, and the
// frame loop's step that does it when the model or a window of the current
// sheet changed. (A new dimension is anchored by the tool that makes it,
// tools/common/dimension_object.h.) Nothing here takes an undo step or
// shows a message. Main thread only.

// Moves the dimensions anchored through windows of the current sheet onto
// their model vertices, and those drawn on a window's circles onto their
// circles; nothing outside the sheets space.
void resyncSheetDimensions();
// The frame loop's step: resyncSheetDimensions when the watch value (the
// model's change signature with the identity of every window of the current
// sheet) differs from the last one seen; nothing outside the sheets space.
void resyncSheetDimensionsWhenChanged();
