/*
 * Hands out layer colours from one fixed table that is built on first use and shared by all
 * callers.
 */
#include "model/layer_palette.h"

const std::array<Color3, kLayerPaletteSize>& layerPalette() {
    static const std::array<Color3, kLayerPaletteSize> palette{{
        {34, 34, 34},    {96, 96, 96},    {150, 150, 150}, {200, 200, 200}, {214, 48, 49},  {232, 93, 4},
        {245, 166, 35},  {241, 196, 15},  {130, 180, 40},  {39, 174, 96},   {22, 160, 133}, {0, 168, 204},
        {41, 128, 185},  {52, 84, 209},   {108, 92, 231},  {155, 89, 182},  {214, 69, 151}, {232, 67, 147},
        {141, 85, 36},   {180, 130, 80},  {120, 144, 156}, {255, 127, 80},  {0, 110, 110},  {90, 60, 140},
    }};
    return palette;
}

Color3 layerPaletteColor(long long index) {
    // Clamped before the modulo, because -1 % 24 is -1 and would become a huge size_t; 25 wraps to
    // entry 1.
    if (index < 0) index = 0;
    return layerPalette()[static_cast<size_t>(index % static_cast<long long>(kLayerPaletteSize))];
}
