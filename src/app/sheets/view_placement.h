#pragma once

// Standard views and sections of the model put on the current sheet as
// viewport windows: one view (plan, elevation or right profile), the three
// aligned views of the European system (elevation, the plan below it, the
// left profile to its right) or a section or cut with a small key plan that
// shows where its line runs. Each call works from the model, switches to the
// sheets, takes one undo checkpoint of the sheets and reports what it placed
// (reportNewWindow). While a template is designed neither does anything.
// Main thread only.

#include <cstdint>
#include <string>

#include "model/vecmath.h"

// Kind 0 "Planta", 1 "Alzado", 2 "Perfil derecho", −1 the three aligned
// views; scale in paper mm per model mm, 0 or less to fit. An empty model
// says "El modelo está vacío: no hay nada que llevar a la lámina." and
// changes nothing (no switch, no checkpoint).
void placeModelViews(int32_t kind, bool hiddenDashed, double scale);

// The section (side 0) or cut (side ±1) along start → end seen with up as
// the vertical; scale 0 or less to fit. A plane that cuts nothing says "El
// plano no corta nada del modelo." and changes nothing.
void placeSectionView(Vec3 start, Vec3 end, Vec3 up, int32_t side, bool hiddenDashed, double scale);

// The letter of the next section on a sheet holding objectCount objects of
// which n are sections or cuts: "A" for an empty sheet, else "A" + n mod 26
// followed by n / 26 from 26 on ("A1", "B1" …).
std::string sectionLetter(int objectCount, int sections);
