#pragma once

// How the process takes memory from the system. The start touches some
// hundred megabytes for the first time (the window's multisampled buffers,
// the icon atlases drawn at four times their size and read back, the font
// atlases), and on virtual machines every page touched for the first time
// costs tens of microseconds: that, more than the work itself, made the
// start slow. Called first thing in main, before any other thread exists.

// Blocks up to 32 MiB come from the heap instead of mappings of their own,
// freed blocks stay in the process for reuse (up to 128 MiB at the top of
// the heap) instead of being unmapped and faulted in again, and the first
// 100 MiB or so of the heap may be backed by 2 MiB pages (transparent huge
// pages, where the system allows them on request). Does
// nothing in sanitizer builds (their allocator is not glibc's) or outside
// glibc. Never fails: a refused setting keeps the system's default.
void tuneStartupMemory();
