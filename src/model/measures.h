#pragma once

// Named measures and the object parameters bound to them. A parameter set
// from an expression that uses a measure keeps the expression text in the
// object's bindings; when a measure changes, refreshBoundObjects evaluates
// every binding again and rebuilds the objects concerned.
//
// Parameter indices: 0, 1, 2 are p0, p1, p2 (for spirals and helices 2 is
// the number of turns without its sign); 10 and 11 the width and depth of a
// box along its frame's u and v axes; 12 the pitch of a helix (height per
// turn).

#include <cstdint>
#include <string>
#include <vector>

struct Document;
struct NamedMeasure;
struct Object;

// The first measure of the document whose name equals name byte for byte,
// or null.
const NamedMeasure* findMeasure(const Document& doc, const std::string& name);
NamedMeasure* findMeasure(Document& doc, const std::string& name);

// Whether text can name a measure: not empty, starting with an ASCII letter
// or a byte of 128 or more (UTF-8 letters such as "ñ"), and made only of
// ASCII letters, digits, '_' and bytes of 128 or more.
bool isMeasureName(const std::string& text);

// Whether name occurs in text as a whole identifier, as the expression
// parser reads identifiers: "ancho" is in "ancho2*ancho" but neither in
// "ancho2" nor in "2ancho".
bool usesMeasureName(const std::string& text, const std::string& name);

// The text of the object's first binding of that parameter; empty when the
// parameter is not bound.
std::string boundMeasureName(const Object& obj, int32_t index);

// The current value of a parameter; 0 for an index the object does not have.
double objectParam(const Object& obj, int32_t index);

// Sets a parameter and tessellates the object again. False, with the object
// unchanged, for an index the object does not have and for a value that
// would make degenerate geometry (a radius not above 1e-9, a zero height or
// sweep, a spiral outside its valid range) or that is not finite or not
// below 1e12 in magnitude.
bool setObjectParam(Object& obj, int32_t index, double value);

// Evaluates every binding of every object of doc (unitFactor: millimetres per
// work unit, not above 0 counts as 1) and replaces the objects whose
// parameters changed. A binding that no longer evaluates is left alone and
// its parameter keeps its value. Returns the ids of the replaced objects in
// drawing order; the caller updates their linked copies.
std::vector<int32_t> refreshBoundObjects(Document& doc, double unitFactor);
