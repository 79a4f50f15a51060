#pragma once

// The undo checkpoint of a space that need not be the shown one: changes to
// the model made while the sheets are shown (the north of the project) take
// their snapshot in the model's own history through it.

struct SpaceState;

// The ordinary checkpoint for the space given, shown or stored: its
// document becomes its newest undo snapshot (80 kept), its redo history is
// emptied, it is marked modified and the change counter advances.
// pushUndo() is pushUndoOf(activeSpace()).
void pushUndoOf(SpaceState& space);

// One user action that changes both documents (a measure renamed in one
// space and the bindings to it in the other): the ordinary checkpoint in
// each space, both marked as one step, so that undo and redo in either
// space take both back or forward together.
void pushJointUndo();
