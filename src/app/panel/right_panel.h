#pragma once

// The right panel: the column at the right edge of the window with the tabs
// "Capas" (the layer list), "Fendros" (the objects) and "Medidas" (the named
// measures), and below them the "Propiedades" of the selection. Drawn once
// per frame, immediate-mode; every edit made through it acts on the active
// document and is one undo step. Also the row widgets its sections share.
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "gfx/types.h"

struct MenuItem;
struct PanelFrame;

// The panel's own state for the whole run (both spaces share it).
struct RightPanelState {
    int tab = 0;  // 0 "Capas", 1 "Fendros", 2 "Medidas"
    float layerScroll = 0;
    // The whole panel scrolls when its sections are taller than it.
    float panelScroll = 0;
    float panelMaxScroll = 0;  // from the last frame's content
    // A list inside the panel used this frame's wheel (the panel then keeps
    // still).
    bool wheelTaken = false;
};
RightPanelState& rightPanelState();

// The panel's frame in this frame's window layout.
PanelFrame currentPanelFrame();

// Draws the panel and handles its input; nothing while it is collapsed.
void drawRightPanel();

// A left press this frame left of the panel while a layer name is being
// edited commits that rename (the frame loop calls it before the views).
void rightPanelPressOutside();

// --- row widgets (y is the running position) ---------------------------------
// A row label at (x, y + 5·s), small face, secondary colour.
void panelLabel(float x, float y, const std::string& text);
// A drop-down row: the label, a box with the value and a chevron; a click
// opens the items the maker returns 2·s below the box. y advances 31·s. A
// chip colour puts a small swatch before the value.
void dropDownRow(const PanelFrame& f, float& y, const std::string& label, const std::string& value,
                 const std::function<std::vector<MenuItem>()>& items, const gfx::Color* chip = nullptr);
// A number row: the label and a number field whose id is key + objectId;
// the commit gets the value; boundText is the measure shown. y advances 31·s.
void numberRow(const PanelFrame& f, float& y, const std::string& label, const std::string& key, int objectId,
               double value, std::function<void(double)> commit, const std::string& boundText);
