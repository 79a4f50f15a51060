/*
 * Turns the text of a number field into a value: text with a colon goes to the scale parser,
 * anything else to the expression evaluator with the document's unit.
 */
#include "app/input/field_evaluator.h"

#include "model/document.h"
#include "model/expression.h"
#include "model/measures.h"
#include "sheets/viewport_scales.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"

bool evaluateFieldText(const std::string& text, double& value, bool& measureName, std::string& message) {
    const Document& doc = activeDocument();
    // A unit of zero or less counts as 1, so the evaluator is handed a positive factor.
    const double unit = doc.unit > 0 ? doc.unit : 1.0;
    // A scale typed "a:b" is the ratio a/b (2:1 is 2, 1:50 is 0.02).
    if (text.find(':') != std::string::npos) {
        measureName = false;
        if (parseScaleText(text, value)) return true;
        message = "No entiendo «" + text + "». Escribe la escala como 1:50 o 2:1.";
        return false;
    }
    if (!evalExpression(text, doc, unit, value, &message)) return false;
    measureName = findMeasure(doc, text) != nullptr;
    return true;
}

void installFieldEvaluator() { setNumberFieldEvaluator(evaluateFieldText); }
