#pragma once

// The names the SVG reader gives the objects it makes of each element of a
// drawing (a circle or an ellipse is named by its kind's noun). The sheets
// writer compares an object's own name with the one its element would be
// read back with, and writes it down only when the two differ.

inline constexpr const char* kSvgLineName = "L\u00ednea";
inline constexpr const char* kSvgPolylineName = "Polil\u00ednea";
inline constexpr const char* kSvgPolygonName = "Pol\u00edgono";
inline constexpr const char* kSvgRectangleName = "Rect\u00e1ngulo";
inline constexpr const char* kSvgCurveName = "Curva";
inline constexpr const char* kSvgArcName = "Arco";
inline constexpr const char* kSvgSpiralName = "Espiral";
inline constexpr const char* kSvgTextName = "Texto";
inline constexpr const char* kSvgDimensionName = "Cota";
inline constexpr const char* kSvgLeaderName = "Directriz";
inline constexpr const char* kSvgWindowName = "Ventana";
inline constexpr const char* kSvgHatchName = "Sombreado";
