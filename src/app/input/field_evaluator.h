#pragma once

#include <string>

// Number fields of the interface evaluate what the user typed as an
// expression over the named measures of the active document, in the work
// unit. True with the value, and measureName true when the text is exactly
// the name of one of the document's measures (the field is then bound to
// it); false with the evaluator's message. A scale "a:b" reads as the
// ratio a/b.
bool evaluateFieldText(const std::string& text, double& value, bool& measureName, std::string& message);

// Makes every number field evaluate through evaluateFieldText.
void installFieldEvaluator();
