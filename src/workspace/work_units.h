#pragma once

// How lengths and angles are written for the user. The model is always in
// millimetres; the active document's work unit (mm, cm or m) only changes
// how lengths are shown. Pure text functions apart from reading the active
// document; the C locale is never consulted.

#include <string>

// Millimetres per work unit of the active document; 1 when its factor is not
// positive.
double unitFactor();
// "cm" for a factor of 10, "m" for 1000, otherwise "mm".
std::string workUnitName();

// x with at most `decimals` decimals, trailing zeros and a bare point removed,
// "-0" written "0". At most 47 characters.
std::string formatTrimmed(double x, int decimals);
// A length given in millimetres, in the active work unit: "1.25 cm".
std::string formatLength(double millimetres, int decimals);
// An angle given in radians, in degrees with "°": no decimal when it lies
// within 0.05° of a whole degree, else one ("46°", "45.9°").
std::string formatAngle(double radians);

// Model units per paper millimetre on the current sheet: 1 / its drawing
// scale, or 1 when that scale is not positive.
double paperToModelFactor();
