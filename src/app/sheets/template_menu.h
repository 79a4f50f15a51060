#pragma once

// The template menu of a sheet (the top bar's template button and the
// panel's row "Plantilla"): "Sin plantilla", one entry per template of the
// folder (read again each time), a separator and a disabled hint; and the
// applying of a template to the current sheet as one undo step. Main thread
// only.

#include <string>
#include <vector>

#include "model/sheet_records.h"
#include "app/sheets/defaults_file_menu.h"

// The entries, built afresh: the folder is read first.
std::vector<MenuItem> templateMenu();

// Copies the template into the current sheet with an undo checkpoint; a
// named template also sets the paper to its size; fits the views. Says
// "Plantilla «name» aplicada. Rellena los datos del cajetín a la derecha."
// or, for the empty template, "Lámina sin plantilla.".
void applyTemplate(const SheetTemplate& tpl);

// "A3 horizontal", "A3 vertical" for the ISO formats (within 0.5 mm), else
// "500 × 350 mm" with at most two decimals.
std::string paperSizeText(double width, double height);
