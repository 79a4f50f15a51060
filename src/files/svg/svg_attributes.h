#pragma once

// The program's own attributes of sheet objects: the data-* attributes that
// the sheets file carries beside plain SVG geometry so that each object
// comes back exactly (dimensions, leaders, viewport windows, hatches, the
// model link, bulge polylines, spirals, free curves, layer settings, and the
// per-object attributes: id, group, generated view, hidden, array copy,
// generation key, retouched, own line weight and type, measure bindings,
// component link, array guide). Only native files (data-fendro) are read
// this way; the element walk of svg_import.h calls in at its points.
//
// Coordinates in these attributes are sheet drawing units as they stand:
// neither the element's transform nor the sheet matrix applies to them
// (hatch loops, read from their SVG path, are the exception). Nothing here
// reports: a value with too few numbers adds nothing or keeps its default.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/svg/svg_import.h"

// A group carrying data-cota, data-directriz, data-ventana, data-modelo or
// data-sombreado (the first present decides): builds that annotation (or
// sets the model link) and returns true; its children are not to be
// imported. False for any other group.
bool importNativeAnnotation(SvgImportContext& ctx, const XmlNode& group, const SvgMatrix& matrix, int32_t layer,
                            bool ownColour, Color3 colour);

// A path carrying data-arcos (bulge polyline) or a usable data-espiral:
// adds it and returns true. False when the path is to be read as plain
// geometry.
bool importNativePath(SvgImportContext& ctx, const XmlNode& path, const SvgMatrix& matrix, int32_t layer,
                      bool ownColour, Color3 colour);

// A path of one subpath carrying at least 4 numbers in data-cp: adds the
// free curve through those control points and returns true.
bool importNativeFreeCurve(SvgImportContext& ctx, const XmlNode& path, bool closed, const SvgMatrix& matrix,
                           int32_t layer, bool ownColour, Color3 colour);

// The settings of a layer from its group: colour, visibility, lock, line
// type, construction flag and line weight.
void readNativeLayerSettings(SvgImportContext& ctx, const XmlNode& group, int32_t layer);

// The per-object attributes of an element applied to every object it added
// (positions from first on); also records the file id of its first object
// and the arrays it guides.
void applyNativeObjectAttributes(SvgImportContext& ctx, const XmlNode& element, size_t first);

// The binding list of data-atado: pieces split at ";", each "index:name";
// pieces without ":" are skipped.
std::vector<MeasureBinding> parseMeasureBindings(const std::string& text);

// Hexadecimal unsigned 64-bit numbers separated by white space, up to the
// first text that is none ("1a 2b,3c" → 0x1a, 0x2b).
std::vector<uint64_t> parseHexKeys(const std::string& text);
