#include "app/input/field_evaluator.h"

#include "model/document.h"
#include "model/expression.h"
#include "model/measures.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

bool evaluateFieldText(const std::string& text, double& value, bool& measureName, std::string& message) {
    const Document& doc = activeDocument();
    const double unit = doc.unit > 0 ? doc.unit : 1.0;
    if (!evalExpression(text, doc, unit, value, &message)) return false;
    measureName = findMeasure(doc, text) != nullptr;
    return true;
}

void installFieldEvaluator() { setNumberFieldEvaluator(evaluateFieldText); }
