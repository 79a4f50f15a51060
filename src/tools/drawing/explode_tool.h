#pragma once

// The explode tool of the first tool set ("Descomponer"): each selected
// object is broken into its parts, a bulge polyline into its lines and
// arcs, another curve into the pieces between its sharp corners, a mesh
// into its faces; spirals and helices stay whole. Pieces take the source's
// layer and own colour and nothing else; the source is erased. One undo
// step, none when nothing was broken; one status sentence.

#include <memory>

#include "workspace/tool.h"

// A new explode tool in its selection phase (any kind, at least one).
// Never null.
std::unique_ptr<Tool> newExplodeTool();
