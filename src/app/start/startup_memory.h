#pragma once

#include <cstddef>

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
// pages, where the system allows them on request). It also has the DXF
// reader grow the heap before a reading (growHeapForWork). Does
// nothing in sanitizer builds (their allocator is not glibc's) or outside
// glibc. Never fails: a refused setting keeps the system's default.
void tuneStartupMemory();

// Before work that is about to take about `bytes` of fresh memory in small
// blocks (a file read into a hundred thousand objects): the free top of the
// heap is grown to hold it (up to 1 GiB, at most a quarter of the machine's
// memory) and offered 2 MiB pages, so that memory faults in once per large
// page instead of once per 4 KiB. Address space only: nothing is touched.
// Until growHeapForWork(0) says the work is over, the heap keeps a free top
// of that size; from then on what the work left free is given back. Does
// nothing unless tuneStartupMemory ran (its settings keep the grown top from
// being given back at once), for less than 8 MiB, or when called from a
// thread whose blocks do not come from the main heap. Never fails.
void growHeapForWork(size_t bytes);
