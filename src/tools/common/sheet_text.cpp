/*
 * Builds a text annotation on top of an empty curve object, taking the layer and paper factor in
 * force at the call.
 */
#include "workspace/shell_services.h"
#include "tools/common/sheet_text.h"

#include "model/document.h"
#include "workspace/work_units.h"

Object makeTextObject(const Vec3& position, const std::string& text, double textHeight) {
    Object o = newCurveObject({}, false, "Texto", activeDocument().currentLayer);
    o.annot = AnnotText;
    o.text = text;
    o.controlPoints = {position};
    o.textHeight = textHeight;
    o.extras.edit().annotScale = paperToModelFactor();
    return o;
}
