#pragma once

// The title block under a viewport window's frame: the view's name, the
// scale as text ("E 1:50"), a graphic scale bar in one of three styles and,
// for plan views, a north arrow to the right. They are built as plain
// objects named "Rótulo" (curves, texts and solid hatches on one layer) so
// that the screen, the sheet composition and every exporter draw the same
// thing. Also the small vocabulary the sheet tools share: the names of the
// view kinds, the text of a scale and the names of the scale-bar styles.

#include <cstdint>
#include <string>
#include <vector>

#include "model/vecmath.h"

struct Object;

// The scales a window may carry to get a scale bar: what a typed scale may
// be (strictly between these). Outside, only the scale text is drawn.
inline constexpr double kMinWindowScale = 1e-6;
inline constexpr double kMaxWindowScale = 1000;

// "Planta", "Alzado", … for kinds 0 … 9; "Vista" for any other.
std::string viewKindName(int32_t kind);
// "—" for a factor ≤ 0 (or not a number); "2:1" style for factors from 1 up;
// "1:50" style below.
std::string scaleRatioText(double factor);
// 0 "Bloques alternos", 1 "Línea con marcas", 2 "Regla doble"; any other
// value "Bloques alternos".
std::string scaleBarStyleName(int32_t style);
// Estimated width of text at a height (paper mm) in sheet units (k = sheet
// units per paper mm): characters × height × 0.55 × k.
double textWidthEstimate(double k, const std::string& text, double height);

// The step of a scale bar aimed at 40 mm of paper (model mm) and its number
// of divisions, for a scale within the window range. False (nothing
// written) outside it.
bool scaleBarStep(double scale, double& step, int& divisions);

// Appends the title objects of a window (see above) to out, all on the
// given layer: the name (or the kind's name), the scale text and bar when
// the scale flag is set and the view has a true scale, and the north arrow
// (the model's north angle, degrees counter-clockwise from x) on plan views.
// Under a title, the scale row stands low enough for the figures over its
// bar to keep clear of the title's descenders. A window without frame
// points gives nothing; a scale outside the window range gives the scale
// text without a bar.
void viewportTitleObjects(const Object& window, double drawingScale, double northDegrees, int32_t layer,
                          std::vector<Object>& out);

// The box (x and y; z range 0) that the title objects of a window cover,
// texts by their estimated widths and heights; the empty box for a window
// that shows nothing under its frame.
Box3 viewportTitleBox(const Object& window, double drawingScale);
