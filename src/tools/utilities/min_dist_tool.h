#pragma once

// The minimum distance tool ("Distancia mínima"): picks two objects
// (curves, surfaces or solids; two already selected are measured at once),
// shows the shortest distance between them and the segment where it is
// reached, and with "Dibujar la línea" adds that segment as a curve.

#include <memory>

#include "workspace/tool.h"

// A new minimum distance tool. Never null.
std::unique_ptr<Tool> newMinDistTool();
