#include "tools/common/dimension_object.h"

#include <utility>

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/work_units.h"

namespace {

std::function<void(Object&)>& anchorHook() {
    static std::function<void(Object&)> hook;
    return hook;
}

}  // namespace

Object newDimensionObject(const std::vector<Vec3>& controlPoints, int type) {
    Object o = newCurveObject({}, false, "Cota");
    o.annot = AnnotDimension;
    o.p0 = type;
    o.controlPoints = controlPoints;
    o.textHeight = activeDocument().page.textHeight;
    o.extras.edit().annotScale = paperToModelFactor();
    // The number is shown in the work unit of the moment.
    o.p2 = unitFactor();
    return o;
}

void anchorNewDimension(Object& dimension) {
    if (anchorHook()) anchorHook()(dimension);
}

void setDimensionAnchorHook(std::function<void(Object&)> hook) { anchorHook() = std::move(hook); }
