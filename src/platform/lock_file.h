#pragma once

// Instance lock files. A running instance proves that a slot is taken by
// holding an exclusive lock on the slot's lock file for as long as it runs;
// the kernel drops the lock when the process ends, however it ends. The file
// itself stays behind and is harmless: the next instance simply takes the
// free lock.

#include <string>

// Opens (creating when missing) the file and locks it without waiting.
//  1  the lock is ours, held until the process ends;
//  0  another holder has it (another instance, or an earlier call of ours);
// -1  the file cannot be opened or locked (missing folder, bad name, rights).
int lockFile(const std::string& path);

// Test seam: called between opening the file and locking it, so that a test
// can change what the path names in that moment. Null in the program.
extern void (*lockFileOpenedForTests)(const char* path);
