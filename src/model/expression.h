#pragma once

// Typed values: wherever the user types a number (command line, numeric
// fields) an expression over the document's named measures may stand
// instead, such as "2*grosor + 10".
//
// Grammar (blanks and tabs may separate any two tokens, nothing else is
// skipped):
//   sum     = product { ('+' | '-') product }
//   product = factor { ('*' | '/') factor }
//   factor  = ('+' | '-') factor | '(' sum ')' | number | name
// A number is a run of digits, '.' and ',' (a comma is a decimal point) with
// an optional exponent; it is read without the locale. A name is a measure of
// the document, in millimetres, divided by the unit factor: expressions work
// in work units.

#include <string>

struct Document;

// Evaluates text over doc's measures. unitFactor is millimetres per work
// unit; a value that is not above 0 (or not finite) counts as 1.
//
// True: value holds the result (in work units) and *usedMeasure (when given)
// whether a measure name was read. False: value is untouched and *error
// (when given) holds one Spanish sentence: a syntax fault, an unknown
// measure, a division by zero, more than 200 nesting levels, text left over,
// a result that is not a number, or a result above 1e12 millimetres.
// Neither the text nor the document is ever changed.
bool evalExpression(const std::string& text, const Document& doc, double unitFactor, double& value,
                    std::string* error = nullptr, bool* usedMeasure = nullptr);
