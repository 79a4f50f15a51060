#pragma once

// The program's log "Fendro.log": one dated line per event, shared by every
// running instance. Lines are appended with one write on a descriptor opened
// for appending; a log grown past 512 KiB keeps only its second half, cut
// under an exclusive lock of the file so that no other instance's line is lost.

#include <cstddef>
#include <string>

// Appends "YYYY-MM-DD HH:MM:SS  text\n" in local time. An empty text, or a
// text equal to the previous one, writes nothing. Failures are silent: the
// log never stops the program.
void appendLog(const std::string& text);

// The text of the last appendLog call that was not skipped ("" at start).
std::string lastLogText();

// The log file: the state folder of userFileDir followed by "Fendro.log",
// unless setLogFilePath chose another; "" when no folder is available.
std::string logFilePath();

// Sends the log (and the crash line) to another file; tests use it.
void setLogFilePath(const std::string& path);

// The size above which the log is cut before the next line is appended.
inline constexpr size_t kLogSizeLimit = 524288;

// What a log of more than kLogSizeLimit bytes keeps: everything after the
// first line feed at or after its middle; "" when there is none. A log of
// more than twice the limit is searched from half a limit before its end
// instead, so that what is kept stays within the limit.
std::string trimmedLogContent(const std::string& content);
