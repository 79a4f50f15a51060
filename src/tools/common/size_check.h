#pragma once

// A size the user gave a tool (a height, a radius, a depth): a value of
// nothing would make nothing, and the tool says so rather than wait
// silently.

// True when |value| is at least tiny (and finite). Otherwise the status
// line reads what + " tiene que ser mayor que 0." ("La altura tiene que ser
// mayor que 0.") and the answer is false; the caller keeps waiting for
// another value.
bool sizeGiven(double value, const char* what, double tiny = 1e-9);
