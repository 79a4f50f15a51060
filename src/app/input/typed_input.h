#pragma once

// What the user types on the command line while a tool runs, confirmed with
// Enter, Space or a right click: raw text for a tool that wants it, a word
// of the tool's own, a single number (a length, a count, a distance along
// the rubber band or along the locked angle), coordinates "x,y" or
// "x,y,z", polar input "distance<angle", the same relative to the tool's
// base point with a leading "@" (or "r"), the angle lock "<angle", and,
// wherever a number may stand, an expression over the named measures.
// Typed lengths are in the work unit and become millimetres here. Every
// line ends in one call on the active tool, the angle lock, or one status
// sentence. Main thread only.

#include <string>
#include <string_view>

#include "model/vecmath.h"

// Takes the command line's text (emptying it) and interprets it for the
// active tool. With no active tool it only empties the command line.
void parseCommandInput();

// Interprets one typed line for the active tool (the command line was
// already emptied). Failures end with one status sentence and leave the
// tool as it was:
//   "No entiendo «…». Escribe un número, coordenadas x,y o polares distancia<ángulo."
//   "Aquí no se espera un número suelto."
//   "Aquí no se esperan coordenadas."
//   "Las polares relativas (@) necesitan un punto base."
//   "El bloqueo de ángulo necesita un punto base: marca antes el primer punto."
//   the sentence of reasonableLength for a typed length, polar distance,
//   coordinate or relative offset beyond 1 km,
//   or the message of the expression evaluator.
void parseTypedLine(const std::string& line);

// Makes runToolByName hand typed lines to parseTypedLine. Idempotent.
void installTypedInput();

// cos(angle)·u + sin(angle)·v of the plane, the angle in degrees.
Vec3 planeDirection(const Plane& plane, double angleDegrees);

// One typed number: optional leading blanks, an optional sign, digits with
// "." as decimal point, an optional exponent; nothing after it. False for
// anything else, for a value that is not finite, or one above `limit` in
// magnitude.
bool readTypedNumber(std::string_view text, double limit, double& value);

// Whether a typed length or coordinate, in millimetres, is at most 1 km in
// magnitude (the reach of a model at human scale). Else false, with the
// status sentence "«typed» (the length) pasa de 1 km: es demasiado para un
// modelo a escala humana; escribe una medida menor."
bool reasonableLength(double millimetres, const std::string& typed);

// The work plane typed coordinates refer to: that of the view under the
// mouse, else of the active view.
Plane typedInputPlane();
