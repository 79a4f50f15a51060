#pragma once

// Centre lines ("Eje", drawn with the axis line tool) lying on a viewport
// window's drawing follow that drawing when the view update frames the
// window again: a hole's centre line stays on the hole when the part grew
// and the view's centre moved. Pure sheet logic on the document handed in;
// nothing is reported, no undo is taken. Main thread only.

#include <cstdint>

struct Document;
struct Object;

// Carries the axis lines of the current sheet of sheets that lie wholly
// inside the frame of `before` (the window as it was) through it to the
// model and back through `after` (the same window now, its frame or view
// centre changed). Nothing changes when the ids differ or either window
// cannot map a point (no flat camera). Each line that moved is replaced in
// sheets. Returns how many moved.
int32_t carryWindowAxisLines(Document& sheets, const Object& before, const Object& after);
