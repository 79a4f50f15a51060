#pragma once

// DXF R12 (AC1009) writer, for the widest compatibility: no handles, no paper
// space, hatches broken into fills and lines. It takes either the 3D model or
// a document that holds sheets whose viewport windows are already flattened
// into plain curves, fills and labels (the composed copy of the active sheet
// that the sheet composition makes); on such a document every z is written
// as 0. The export command writes the text with writeFileAtomic.

#include <string>

struct Document;

// The whole file, code page 1252, millimetres. Image objects are never
// written; objects on construction layers or with a layer index out of range
// are left out; dimensions of a sheets document become DIMENSION entities
// with their "*D" blocks. Never fails: an empty document gives a complete file
// with empty BLOCKS and ENTITIES sections.
std::string writeDxfR12(const Document& doc);
