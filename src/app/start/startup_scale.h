#pragma once

// The UI scale of a run, from the monitor and the FENDRO_SCALE variable.

// The UI scale: the monitor's, replaced by FENDRO_SCALE when that is set
// (read as a decimal number; text that is no number reads as 0), then
// clamped to 1…3. Never fails: anything unreadable gives 1.
float startupScale(float monitorScale, const char* scaleVariable);
