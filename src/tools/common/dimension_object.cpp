/*
 * Builds a dimension from the active document's settings and, in a second step that changes the
 * object in place, computes its anchors against the model document.
 */
#include "tools/common/dimension_object.h"

#include <utility>

#include "model/document.h"
#include "sheets/dimension_anchors.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

Object newDimensionObject(const std::vector<Vec3>& controlPoints, DimKind kind) {
    // The curve's own point list stays empty; the measured places go into controlPoints.
    Object o = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    o.annot = AnnotDimension;
    setDimensionKind(o, kind);
    o.controlPoints = controlPoints;
    o.textHeight = activeDocument().page.textHeight;
    o.extras.edit().annotScale = paperToModelFactor();
    // The number is shown in the work unit of the moment.
    o.p2 = unitFactor();
    return o;
}

void anchorNewDimension(Object& dimension) {
    // With the sheets active, activeDocument() is the sheet side and modelDocument() the measured
    // side.
    if (sheetsActive()) computeDimensionAnchors(dimension, activeDocument(), modelDocument());
}
