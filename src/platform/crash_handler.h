#pragma once

// The last words of a dying process. installCrashHandler, called first thing
// in main, catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on a stack of
// its own, so a stack overflow is caught too) and std::terminate, appends
//   "FALLO GRAVE: excepción 0x%08X en %p. Última acción: " + last logged text
// as one dated line to the log, and lets the process die of the same signal.
// The handler may run on any thread: it neither allocates nor locks; the line
// is assembled by hand in a buffer set aside at start and written with one
// write(2), under the log's shared lock (waiting a moment for another
// instance that is cutting the log).

#include <cstddef>
#include <string>

void installCrashHandler();

// For the log only: keep the copies the handler reads in step with it.
void crashHandlerNoteText(const std::string& text);
void crashHandlerNoteLogPath(const std::string& path);
void crashHandlerNoteUtcOffset(long seconds);

// Formats the crash line (date prefix and line feed included) into buf with
// async-signal-safe code; returns its length (at most cap). `utcSeconds` is
// the wall-clock time, `offset` the local offset from UTC in seconds.
size_t formatCrashLine(char* buf, size_t cap, long long utcSeconds, long offset, unsigned code,
                       const void* address, const char* text, size_t textLen);
