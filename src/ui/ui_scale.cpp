/*
 * Holds the one UI scale, 1 until setUiScale stores another.
 */
#include "ui/ui_scale.h"

#include <cmath>

namespace {

float gScale = 1.0f;

}  // namespace

float uiScale() { return gScale; }

void setUiScale(float scale) { gScale = std::isnan(scale) ? 1.0f : std::fmin(std::fmax(scale, 1.0f), 3.0f); }
