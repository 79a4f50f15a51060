#pragma once

// The autosave: at most once a minute, when something changed and a space
// has unsaved changes, the model and the sheets are written to this
// instance's recovery files. Main thread only.

// Seconds between autosaves: 60, or the whole number of seconds from 1 to
// 3600 in FENDRO_AUTOGUARDADO_SEGUNDOS (for the window checks, which cannot
// wait a minute); any other value keeps 60.
double autosavePeriod();

// The check of one frame, with the clock in seconds since the window opened.
// Skipped while the recovery offer is open or was put off, while a sheet
// template is designed, without the slot's lock, when the change counter
// has not moved since the last check, and before autosavePeriod() seconds have
// passed since it (it runs at exactly that time). Write failures are silent. Returns true when
// both files were written.
bool autosaveCheck(double now);

// Seconds from `now` until autosaveCheck would write (0 when it is due
// already); -1 when nothing waits to be written or the autosave is off. The
// frame loop wakes from its wait by then, so an idle window still saves.
double autosaveDueIn(double now);

// Tests: the time and counter of the last check back to 0.
void resetAutosaveForTests();
