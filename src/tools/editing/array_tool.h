#pragma once

// The rectangular array tool "Matriz": after a selection (any kind, at
// least one object) it asks the number of elements along X, Y and Z and
// then the spacings, each with a default that Enter accepts, and adds all
// the copies at once (at most 4000) as one undo step. Without grouped
// objects in the selection the result is a live array: sources and copies
// form one array group recording the counts, spacings and axes, and every
// copy is a linked copy of its source. The axes are the work plane's (by
// default) or the world's, chosen with two option buttons in the model.

#include <array>
#include <memory>
#include <string>

#include "model/vecmath.h"
#include "workspace/tool.h"

// A new array tool in its selection phase. Never null.
std::unique_ptr<Tool> newArrayTool();

// Whether the array tools take the world axes instead of the work plane's
// (shared by every use while the program runs; off at start).
bool& arrayWorldAxes();

// How an axis of the array is named in the prompts: "X del mundo" with the
// world axes, else "X del plano (…)" with the direction it points to ("X",
// "Y", "Z (vertical)", each with "−" when negative, or "oblicuo").
std::string arrayAxisText(int axis, const Vec3& direction, bool world);
