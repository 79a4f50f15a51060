#pragma once

// The record of a viewport window on a sheet. Every Object carries one (it
// means something only for a viewport-window annotation); what windows do
// with it lives in the sheet code.

#include <cstdint>
#include <string>
#include <vector>

#include "model/vecmath.h"

struct VpData {
    // View kind 0..9: "Planta", "Alzado", "Perfil derecho", "Perfil izquierdo",
    // "Sección", "Corte", "Alzado posterior", "Axonometría", "Perspectiva",
    // "Planta (corte)".
    int32_t kind = 0;
    Vec3 target{0, 0, 0};
    // Millimetres of paper per model millimetre (0.02 is 1:50).
    double scale = 0.02;
    Vec3 sectionStart{0, 0, 0};
    Vec3 sectionEnd{0, 0, 0};
    Vec3 sectionUp{0, 0, 1};
    // A negative side reverses the viewing direction of a section or cut.
    int32_t sectionSide = 1;
    // Model height of the horizontal cut of kind 9.
    double cutHeight = 1000;
    double yaw = -0.9;
    double pitch = 0.5;
    // Eye distance of a perspective (kind 8); it needs to be positive there.
    double distance = 0;
    bool showHidden = false;
    bool locked = false;
    bool showFrame = false;
    bool showTitle = true;
    bool showScale = true;
    bool showNorth = true;
    // 0 "Bloques alternos", 1 "Línea con marcas", 2 "Regla doble".
    int32_t scaleBarStyle = 0;
    // Model layers this window does not show, by exact name.
    std::vector<std::string> hiddenLayers;
    std::string name;
    // 0 for a window whose frame stays as drawn. A window put on the sheet
    // by the standard views or the section command holds the number of that
    // placing (shared by the three aligned views, unique on its sheet): the
    // view update sizes its frame to the model again, keeping the placing's
    // arrangement.
    int32_t placement = 0;
    // A section or cut placed with its key plan: the ids of the key plan's
    // window, of the section line drawn on it and of its two letters, in
    // that order (0 for a piece that was not drawn); empty for every other
    // window. The view update keeps those pieces in step with the section.
    std::vector<int32_t> keyPlan;
    // A detail window (an enlarged window made by the callout tool): the id
    // of the window on its sheet whose framed part it enlarges; 0 for every
    // other window. The view update moves its view centre with what that
    // window shows under the callout frame.
    int32_t detailOf = 0;
};
