#pragma once

// Change signatures of a document: one 64-bit value that moves whenever an
// object is added, removed, replaced, shown or hidden, or a layer's drawing
// attributes (line type, weight, colour, visibility, construction flag, name)
// change. Caches of derived drawings (projected viewport windows, the visible
// document, sheet dimension anchors) key on it; equal values mean nothing
// visible changed. Locking a layer or changing its opacity does not move it.

#include <cstdint>

#include "model/object_list_memo.h"

struct Document;

// FNV-1a's 64-bit prime, the multiplier of every signature step.
inline constexpr uint64_t kHashPrime = 0x100000001B3ull;
// Seed of the model and viewport-window signatures.
inline constexpr uint64_t kHashSeed = 0x14650FB0739D0383ull;

// Mixes a double into h as its nearest integer (halves away from zero): NaN
// leaves h unchanged, values beyond ±4e18 mix as ±4e18. Callers scale first
// (millimetres × 1e6, line weights × 1000) to choose the precision.
uint64_t hashMixDouble(uint64_t h, double q);

// The model's change signature: the objects in drawing order (each one's
// stamp, id and hidden flag), then every layer's drawing attributes, then the
// number of objects. Never fails.
uint64_t modelChangeHash(const Document& doc);

