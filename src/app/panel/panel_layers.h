#pragma once

// The layer operations of the right panel's "Capas" tab: add a layer,
// delete the current one when nothing uses it, duplicate a layer with its
// content, finish an in-place rename, and set a layer's weight, line type,
// colour, opacity and construction flag. Each works on the active document
// and is one undo step (pushUndo before the change); refusals are one
// Spanish status line and change nothing. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/input/input_hooks.h"
#include "model/color.h"

struct Document;

// The in-place rename of a layer name in the list (-1: none).
struct LayerRename {
    int32_t layer = -1;
    std::string text;
    bool allSelected = false;  // the first typed character replaces the text
};
LayerRename& layerRename();
// Starts renaming that layer with its current name, all of it selected.
void startLayerRename(int32_t layer);
// Ends the rename: a non-empty text that differs from the name becomes the
// name (one undo step); an empty or unchanged text changes nothing.
void commitLayerRename();
// Drops the rename, keeping the name.
void abandonLayerRename();
// The typing of a rename in progress: characters are added (replacing the
// whole text first when it is all selected), Backspace removes the last
// character, Enter commits and Escape abandons. False when no rename is
// under way. Key codes are the window library's.
bool layerRenameKeys(const std::vector<QueuedKey>& keys, const std::vector<uint32_t>& chars);

// The name "Capa NN" and palette colour (n × 4) mod 24 of the layer added
// to a document of n layers.
std::string newLayerName(size_t layerCount);
Color3 newLayerColor(size_t layerCount);
// The name of a duplicate of that layer: its name + " (copia)", then
// " (copia) 2", " (copia) 3", … the first no layer bears.
std::string duplicateLayerName(const Document& doc, int32_t layer);

// Appends a new layer and makes it current.
void newLayer();
// "Tiene que quedar al menos una capa." for the last layer; "La capa «X»
// contiene fendros[ (en otra lámina)]: muévelos a otra capa o elimínalos
// antes." when an object of any sheet uses it; else removes it and
// renumbers the objects of every sheet above it.
void deleteCurrentLayer();
// Copies the layer (unlocked) and the objects of the current list on it;
// "Hay demasiadas capas." at 1000 layers. Status "Capa «X» creada con N
// fendros."
void duplicateLayer(int32_t layer);
// Setters of one layer's field (an index outside the list does nothing).
void setLayerWeight(int32_t layer, double weight);
void setLayerLineType(int32_t layer, int32_t lineType);
void setLayerColor(int32_t layer, Color3 color);
void setLayerOpacity(int32_t layer, int32_t percent);
void toggleConstructionLayer(int32_t layer);
// Flips the visible or the locked flag (one undo step each).
void toggleLayerVisible(int32_t layer);
void toggleLayerLocked(int32_t layer);
// Makes the layer current (no undo step).
void makeLayerCurrent(int32_t layer);
