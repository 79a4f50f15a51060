#pragma once

// The text tool ("Texto"): an insertion point, then one typed line taken as
// it is (numbers and coordinates included, line breaks kept), which becomes
// a text object "Texto" of the current sheet's text height on the current
// layer of the active document, after one undo checkpoint. An empty line is
// ignored without a message.

#include <memory>

#include "workspace/tool.h"

// A new text tool without an insertion point. Never null.
std::unique_ptr<Tool> newTextTool();
