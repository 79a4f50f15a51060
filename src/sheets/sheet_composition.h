#pragma once

// Sheet composition: the PDF, SVG and DXF exporters of sheets draw a
// flattened copy of the sheets document, in which every viewport window has
// been replaced by plain objects on derived layers (curves of its visible,
// hidden and section lines, hatches of its section fills, its title texts,
// scale bar and north arrow, and its frame) and, unless the caller keeps
// them, every leader by a curve, arrow hatches and texts. Also the scale
// text of each sheet: the distinct scales of its viewport windows, shown by
// the title block's scale field. Nothing here reports a message; windows
// that cannot be projected contribute only their title and frame. Main
// thread only (the projection cache is used).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/color.h"

struct Document;
struct Object;

// Names of the derived layers.
inline constexpr const char* kHiddenLayerSuffix = " · ocultas";
inline constexpr const char* kSectionLayerSuffix = " · sección";
inline constexpr const char* kTitleLayerName = "Rótulos de las vistas";
inline constexpr const char* kFrameLayerName = "Marcos de las ventanas";

// Flattens the current sheet of doc in place against the model. Without
// keepLeaders the leaders are exploded first. The sheet's scale text is
// stored before the windows go; windows that are not printable vanish; a
// sheet that had windows ends with an empty selection.
void buildSheetDrawing(Document& doc, const Document& model, bool keepLeaders);
// A copy of the sheets document with every sheet flattened and the same
// sheet current as in sheets.
Document flattenAllSheets(const Document& sheets, const Document& model, bool keepLeaders);
// A copy with only the current sheet flattened.
Document flattenActiveSheet(const Document& sheets, const Document& model, bool keepLeaders);

// The distinct scales of the visible, true-scale windows among objects,
// largest first, as "1:20 / 1:50"; empty without such windows. Windows
// that hide their own scale label (a section's key plan) count only when
// no window shows its scale.
std::string sheetScaleText(const std::vector<std::shared_ptr<const Object>>& objects);
// Stores the scale text of every sheet of the sheets document into its page
// data. The frame loop calls it once a frame while the sheets space is shown
// (and the DXF writer before writing); it reads only the sheets document.
void updateSheetScaleText(Document& sheets);

// The index of the first layer named exactly name; otherwise a new visible,
// unlocked, printable layer with those attributes is appended and its index
// returned. An existing layer keeps its own attributes.
int32_t getOrAddLayer(Document& doc, const std::string& name, Color3 color, double lineWeight, int32_t lineType);

// Replaces every leader of the current sheet by plain objects: the line
// ("Directriz"), its filled head and open-head strokes ("Flecha") and one
// text per non-empty line of its text ("Texto").
void explodeLeaders(Document& doc);
