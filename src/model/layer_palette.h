#pragma once

// The 24 colours that new layers take in turn. Entry 0 is the colour of the
// first layer of a new document; readers that create layers from the names
// of a foreign file pick further entries by the number of layers so far.

#include <array>
#include <cstddef>

#include "model/color.h"

inline constexpr size_t kLayerPaletteSize = 24;

// The palette in its fixed order (dark greys first, then the hues).
const std::array<Color3, kLayerPaletteSize>& layerPalette();

// Entry index mod 24; a negative index counts as 0.
Color3 layerPaletteColor(long long index);
