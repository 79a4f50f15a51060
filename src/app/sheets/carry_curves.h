#pragma once

// Carrying curves between the spaces without switching: the selected plain
// curves of the active space are copied into the other one, from a sheet
// into the model (the sheet coordinates become model coordinates, in the XY
// plane) or from the model onto the current sheet (flattened as seen in
// plan). Each copy goes to the target's layer of the same name, made there
// as a copy of the source layer when it has none. The whole carry is one
// undo step of the target space; the active space, its selection and its
// history do not change. Main thread only.

// The menu command: reports in the status line. With no suitable curve
// selected it says which to select; when every model curve collapses to a
// point in plan it says so and changes nothing.
void carryCurves();
