#pragma once

// The title-block fields a template offers: the popup of "Insertar campo…"
// on the template bar, and the placing of one placeholder text ("{TITULO}",
// "{FECHA}" …) in the middle of the sheet view, selected, ready to be
// dragged into its cell of the title block. The keys are the ones that the
// sheets fill in when drawn or exported (sheets/sheet_fields.h). Main
// thread only.

#include <string>
#include <vector>

#include "app/sheets/defaults_file_menu.h"

// The nine entries, in order: "{TITULO}   Título de la lámina",
// "{PROYECTO}   Proyecto", … "{ARCHIVO}   Nombre del archivo"; each
// places its field.
std::vector<MenuItem> fieldMenu();

// With an undo checkpoint, adds the text "{key}" (named "Texto", of the
// sheet's text height, on the current layer) at the centre of the sheet
// view, makes it the whole selection and says "Campo {key} en el centro de
// la vista: arrástralo a su casilla del cajetín.". Never fails.
void placeSheetField(const std::string& key);
