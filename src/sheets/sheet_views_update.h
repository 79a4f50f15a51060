#pragma once

// Regenerating the generated views of a sheet: views whose projected
// linework is stored on the sheet as ordinary objects (curves, circles,
// arcs, hatches) tagged with their view's id and a generation key. The old
// linework is removed and the model projected afresh through each view's
// definition; lines the user retouched stay and their regenerated twins are
// left out (their keys are suppressed), and dimensions anchored to model
// points through the views follow the model. Pure sheet logic on the two
// documents handed in: no undo, no message. Main thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/sheet_records.h"

struct Document;
struct ViewLines;

// What one regeneration did.
struct ViewUpdateCounts {
    int dimensionsUpdated = 0;
    int brokenAnchors = 0;
    int retouchedKept = 0;
};

// The sheet layer of the linework of a model layer in a line class (0
// visible, 1 hidden, 2 section): the first layer named as the model layer
// ("Modelo" for an index outside the model's layers), followed by nothing,
// " · ocultas" or " · sección"; appended when missing with the model layer's
// colour (black for "Modelo"), weight 0.25, 0.13 or 0.5 and the dashed line
// type for hidden lines. Returns its index.
int32_t generatedLineLayer(Document& sheets, const Document& model, int32_t modelLayer, int lineClass);

// The projections made during one update of several sheets, by what they
// depend on (kind, section line, up direction, side, hidden lines; not the
// scale nor the place on the sheet): sheets showing the same view of the
// model project it once. Valid for one model only.
struct ViewLinesCache {
    std::vector<std::pair<ViewDef, std::shared_ptr<const ViewLines>>> entries;
};

// Regenerates every generated view of the current sheet of sheets from
// model, then moves the dimensions anchored through those views; adds to
// the counts. A sheet without view definitions changes nothing. The cache,
// when given, must have served this model only.
void regenerateSheetViews(Document& sheets, const Document& model, ViewUpdateCounts& counts,
                          ViewLinesCache* cache = nullptr);
