#pragma once

// The scale operations of the shell: fitting one window's scale to its
// frame, typing another scale for it, and the user's own scales (adding one
// by text, removing one, and their popup in the menu "Predeterminados").
// Each window edit is one undo step; each change of the own scales writes
// the defaults file. Messages go to the status line. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/sheets/defaults_file_menu.h"

// "Ajustar al marco": the largest listed scale at which the model fits 90 %
// of the window's frame, with the model centred. A missing window or a view
// that cannot frame the model changes nothing.
void fitVpScale(int32_t windowId);

// "Otra escala…": asks for a scale by text ("Escala de la ventana (p. ej.
// 1:75 o 2:1) y pulsa Intro") and applies it with applyWindowScaleText.
void askWindowScale(int32_t windowId);
// Sets the window's scale to the typed one (one undo step, the target stays);
// a text parseScaleText refuses gives "No entiendo «…». Escribe la escala
// como 1:75 o 2:1." and changes nothing. False when refused.
bool applyWindowScaleText(int32_t windowId, const std::string& text);

// Appends the typed scale to the own scales and saves the defaults:
// "Escala 1:75 añadida: ya sale en la lista de escalas de las ventanas.";
// refused: "No entiendo «…». Escribe la escala como 1:75 o 3:1.". With
// kMaxCustomScales own scales already, nothing is added and the status says
// "Ya hay 200 escalas propias, …". False when refused.
bool addCustomScale(const std::string& text);
// Removes every own scale exactly equal to the factor, saves the defaults
// and says "Escala 1:75 quitada de la lista.".
void removeCustomScale(double factor);
// "Añadir escala…": asks for the scale by text, then addCustomScale.
void askCustomScale();
// "Quitar 1:75" per own scale, a separator when there was one, then
// "Añadir escala…".
std::vector<MenuItem> customScalesItems();
// Opens that popup at the menu's place.
void customScalesMenu();
