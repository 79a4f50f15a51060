#pragma once

// The UI scale, 1…3 (the monitor's content scale, or FENDRO_SCALE). Every UI
// size is a base size in pixels turned into int(base · uiScale() + 0.5).
float uiScale();
// Sets the scale, clamped to 1…3; a value that is not a number gives 1.
void setUiScale(float scale);
