#pragma once

// The entry rows of the help catalogue, kept in three files by their
// sections; glossary.cpp joins them in this order into glossaryEntries().

#include <span>

#include "help/glossary.h"

// Curves, arcs, spiral and helix, curve editing and deforming.
std::span<const GlossaryEntry> drawingGlossaryEntries();
// Surfaces and solids.
std::span<const GlossaryEntry> modellingGlossaryEntries();
// Transforming, editing, annotating, paper space, measuring and aids.
std::span<const GlossaryEntry> editingGlossaryEntries();
