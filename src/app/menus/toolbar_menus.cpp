/*
 * Edits the one list of BarState records kept in the UI preferences and builds menus whose rows
 * refer to a bar by its index in that list. Each command validates its arguments where it takes
 * any, writes the records and then calls barsChanged, so every change takes the same path of
 * numbering, saving and layout. Commands that report to the user set the status text last.
 */
#include "app/menus/toolbar_menus.h"
#include "app/settings/preferences_file.h"

#include "app/menus/menu_bar.h"
#include "model/layer_palette.h"
#include "ui/ui_prefs.h"
#include "view/view_frame.h"
#include "workspace/shell_services.h"

namespace {

// Returned by reference, so writing through it changes the preferences that barsChanged then
// saves.
std::vector<BarState>& bars() { return uiPrefs().bars; }
bool validBar(int b) { return b >= 0 && b < int(bars().size()); }

}  // namespace

void barsChanged() {
    // Renumbering comes first so that the orders saved are the same ones the layout uses.
    renumberBarOrders(bars());
    saveConfig();
    layoutWindow();
}

std::vector<MenuItem> barMenu(int b) {
    std::vector<MenuItem> out;
    if (!validBar(b)) return out;
    const BarState& bar = bars()[size_t(b)];
    out.push_back(menuEntry((bar.visible ? "Ocultar la barra «" : "Mostrar la barra «") + bar.name + "»",
                        [b] { toggleBarVisible(b); }));
    out.push_back(menuSeparator());
    // The position in this array is the value compared with bar.side and passed to dockBarOnSide,
    // so the order of the names matters.
    const char* sides[4] = {"A la izquierda", "A la derecha", "Arriba", "Abajo"};
    for (int s = 0; s < 4; ++s) out.push_back(menuEntry(sides[s], [b, s] { dockBarOnSide(b, s); }, true, bar.side == s));
    // The ends of this list decide which moves are enabled. If the side holds bars {4, 1, 3}, bar
    // 4 cannot move earlier and bar 3 cannot move later, while bar 1 can do both.
    const std::vector<int> same = barsOnSide(bars(), bar.side);
    const bool first = !same.empty() && same.front() == b, last = !same.empty() && same.back() == b;
    // Bars on the left or right are stacked vertically, so the moves read as up and down; along
    // the top or bottom they read as before and after.
    const bool column = bar.side == kDockLeft || bar.side == kDockRight;
    out.push_back(menuEntry(column ? "Subir en su zona" : "Antes en su zona", [b] { moveBarEarlier(b); }, !first));
    out.push_back(menuEntry(column ? "Bajar en su zona" : "Después en su zona", [b] { moveBarLater(b); }, !last));
    out.push_back(menuSeparator());
    const char* sizes[3] = {"Compacta", "Normal", "Grande"};
    for (int s = 0; s < 3; ++s) out.push_back(menuEntry(sizes[s], [b, s] { setBarSize(b, s); }, true, bar.size == s));
    out.push_back(menuSeparator());
    out.push_back(menuEntry("Color de la barra…", [b] { barColorMenu(b); }));
    out.push_back(menuSeparator());
    out.push_back(menuEntry("Todas las barras…", openBarsMenuHere));
    out.push_back(menuEntry("Restablecer interfaz predeterminada", resetInterface));
    return out;
}

std::vector<MenuItem> barsMenu() {
    std::vector<MenuItem> out;
    for (size_t i = 0; i < bars().size(); ++i) {
        const BarState& bar = bars()[i];
        // The tick shows visibility, though choosing the row calls openBarMenuHere with the index
        // instead of flipping it.
        MenuItem m = menuEntry(bar.name + "…", [b = int(i)] { openBarMenuHere(b); }, true, bar.visible);
        // The shortcut column is reused to show the side where the bar is docked.
        m.shortcut = dockSideName(bar.side);
        out.push_back(std::move(m));
    }
    out.push_back(menuSeparator());
    out.push_back(menuEntry("Mostrar todas", showAllBars));
    out.push_back(menuEntry("Restablecer interfaz predeterminada", resetInterface));
    return out;
}

void barColorMenu(int b) {
    if (!validBar(b)) return;
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Sin color", [b] { clearBarColor(b); }, true, !bars()[size_t(b)].hasColor));
    const auto& palette = layerPalette();
    for (size_t i = 0; i < palette.size(); ++i) {
        // A colour row has no label, only the palette index for its swatch. The action captures
        // the colour by value, so it does not depend on the palette afterwards.
        MenuItem m;
        m.swatch = int(i);
        m.action = [b, c = palette[i]] { setBarColor(b, c); };
        items.push_back(std::move(m));
    }
    openPopup(popupMenu().position, items);
}

void toggleBarVisible(int b) {
    if (!validBar(b)) return;
    // This reference is read again after barsChanged for the message, so nothing called there may
    // resize or reorder the list.
    BarState& bar = bars()[size_t(b)];
    bar.visible = !bar.visible;
    barsChanged();
    if (bar.visible)
        setStatus("Barra «" + bar.name + "» visible.");
    else
        setStatus("Barra «" + bar.name +
                  "» oculta: vuelve a mostrarla en Ver → Barras de herramientas. Sus herramientas siguen por su "
                  "nombre o su alias.");
}

void dockBarOnSide(int b, int side) {
    if (!validBar(b) || side < 0 || side > 3) return;
    setBarSide(bars(), b, side);
    // Docking a hidden bar also shows it; otherwise the choice would have no visible result.
    bars()[size_t(b)].visible = true;
    barsChanged();
}

void moveBarEarlier(int b) {
    if (!validBar(b)) return;
    // The step is relative to the bar's own zone: -1 towards its front, 1 towards its back.
    moveBarInZone(bars(), b, -1);
    barsChanged();
}

void moveBarLater(int b) {
    if (!validBar(b)) return;
    moveBarInZone(bars(), b, 1);
    barsChanged();
}

void setBarSize(int b, int size) {
    if (!validBar(b) || size < 0 || size > 2) return;
    bars()[size_t(b)].size = size;
    barsChanged();
}

void setBarColor(int b, Color3 c) {
    if (!validBar(b)) return;
    bars()[size_t(b)].color = c;
    bars()[size_t(b)].hasColor = true;
    barsChanged();
}

void clearBarColor(int b) {
    if (!validBar(b)) return;
    // Only the flag is dropped; the colour value stays in the record, and setBarColor writes both.
    bars()[size_t(b)].hasColor = false;
    barsChanged();
}

void showAllBars() {
    for (BarState& bar : bars()) bar.visible = true;
    barsChanged();
    setStatus("Todas las barras visibles.");
}

void resetInterface() {
    // The whole list is replaced, so references to earlier records must not be used past this
    // point.
    bars() = defaultBars(barNames());
    barsChanged();
    setStatus("Interfaz predeterminada: todas las barras a la izquierda, en su orden, tamaño normal y sin color.");
}
