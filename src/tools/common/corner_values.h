#pragma once

// The fillet radius and chamfer distance of the run: model millimetres, 5
// at start, changed by typing a value in the fillet and chamfer tools, kept
// from one use to the next and never saved. Main thread only.

double& filletRadius();
double& chamferDistance();
