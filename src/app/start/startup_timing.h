#pragma once

// The program's own clock of its start: the time from the start of the
// process to its first frame on screen, split into the start-up steps, for
// the log and for the start-up benchmark (scripts/startup_bench.sh).
// Main thread only.

#include <string>

// Seconds since the program started, read from the monotonic clock. The
// start is taken when the program's own code first runs (before the static
// constructors; main also calls startupClockStart first thing) and moved
// back by the processor time the process used before that (loading the
// libraries). A process that ran another program first and then became
// Fendro (run.sh builds, then replaces itself with the program) counts from
// Fendro's start, not from the script's. Never fails: without that figure
// the clock starts at its first use.
double startupSeconds();

// Starts the clock (the first call wins; later calls do nothing).
void startupClockStart();

// Notes that a start-up step ended now. With FENDRO_STARTUP_TRACE set in
// the environment each step is printed to standard error with its own
// duration, the main thread's processor time so far, that of the whole
// process (all its threads: on one processor the sum is what the start
// waits for) and the pages touched so far ("arranque: ventana 0.412 s
// (+0.410), procesador 0.301 s (proceso 0.350 s), 6975 fallos de página");
// otherwise nothing is printed. Steps noted after the first frame are
// ignored.
void startupStep(const char* name);

// The log line of the first frame, e.g. "Primer fotograma a los 0.312 s
// del arranque" (milliseconds, decimal point whatever the locale; a time
// that is negative or no number reads 0, one above a million seconds reads
// a million).
std::string firstFrameLogLine(double seconds);

// Called at the end of every frame: the first call writes the first-frame
// line into the log (and to standard error under FENDRO_STARTUP_TRACE);
// later calls do nothing.
void noteFrameShown();
