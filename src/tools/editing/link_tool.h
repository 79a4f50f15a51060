#pragma once

// The link tool "Vincular": run on a selection (any kind, at least one
// object) it gives every object that has no link set one of its own, so
// that the copies made from it afterwards change together with it; run on
// objects that are all linked already it unlinks them. One undo step and
// one sentence in the status line, then the tool ends.

#include <memory>

#include "workspace/tool.h"

// A new link tool in its selection phase. Never null.
std::unique_ptr<Tool> newLinkTool();
