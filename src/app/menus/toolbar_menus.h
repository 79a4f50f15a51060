#pragma once

// The menus of the docked toolbars and the commands behind them: one bar's
// menu (hide, side, place in its zone, size, colour), the list of all bars,
// and resetting the arrangement. Each command renumbers the bars' orders,
// saves the preferences and lays the window out again. Invalid bar indices
// and sides are ignored. Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"
#include "model/color.h"

// The menu of bar b (an empty list for an invalid index).
std::vector<MenuItem> barMenu(int bar);
// Every bar ("Curvas…" …) with its side, then "Mostrar todas" and the reset.
std::vector<MenuItem> barsMenu();
// Replaces the open popup's items by bar b's colours, keeping its place.
void barColorMenu(int bar);

// Hidden: "Barra «name» oculta: vuelve a mostrarla en Ver → Barras de
// herramientas. Sus herramientas siguen por su nombre o su alias.";
// shown: "Barra «name» visible."
void toggleBarVisible(int bar);
void dockBarOnSide(int bar, int side);
void moveBarEarlier(int bar);
void moveBarLater(int bar);
void setBarSize(int bar, int size);
void setBarColor(int bar, Color3 c);
void clearBarColor(int bar);
// "Todas las barras visibles."
void showAllBars();
// "Interfaz predeterminada: todas las barras a la izquierda, en su orden,
// tamaño normal y sin color."
void resetInterface();
// After a change of the arrangement: renumber, save, lay out again.
void barsChanged();
