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

// A stretch of memory: start and length in bytes (empty when bytes is 0).
struct MemoryStretch {
    void* start = nullptr;
    size_t bytes = 0;
};

// The first `bytes` of the heap's free top, whole 4 KiB pages: where the
// next large blocks of the main thread (below the 32 MiB that
// tuneStartupMemory sets) will be carved from. Empty unless
// tuneStartupMemory ran. Never fails.
MemoryStretch heapFreeTop(size_t bytes);

// Faults the pages of the stretch in as a write would, without reading or
// writing their contents (so another thread may use them meanwhile), for a
// helper thread to take on the page faults that the main thread would
// otherwise meet one by one, a large page (2 MiB) at a time so that other
// threads that map memory meanwhile need not wait for all of it. Does
// nothing where the system cannot (before Linux 5.14) or for an empty
// stretch. Never fails.
void prefaultMemory(MemoryStretch stretch);
