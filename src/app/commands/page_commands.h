#pragma once

// The sheets of the project as wholes: a new sheet after the current one,
// renaming, moving left or right, deleting (asking first when the sheet
// holds objects), duplicating, and the popup menu of a sheet's tab. Every
// change of the set, order or names of the sheets is one undo step of the
// sheets document; opening another sheet takes none (switchToPage,
// view_commands.h). Indexes that are out of range by the time a deferred
// action runs change nothing. Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/popup_menu.h"
#include "gfx/types.h"

struct Document;

// The number of sheets of a sheets document: its sheet list's length, 1
// without a list.
int pageCount(const Document& sheets);

// A new sheet right after the current one, made current: from the model
// space it first goes to the sheets. It keeps the current sheet's paper,
// scale, text height, template and title-block fields but "TITULO" and
// "LAMINA"; the views are fitted and the status line says so.
void newPage();
// Asks for a new name of the sheet ("Renombrar lámina"); an empty answer
// changes nothing.
void renamePage(int index);
// Sets the sheet's name exactly as typed (one undo step); nothing for an
// index out of range. No message.
void commitPageRename(int index, const std::string& text);
// Moves the sheet one place left (delta −1) or right (+1), keeping the
// current sheet current; nothing beyond either end.
void movePage(int index, int delta);
// Deletes the sheet: refused with "Es la única lámina del archivo." when it
// is the only one; asked first ("Eliminar lámina") when it holds objects;
// the status line then says "Lámina «…» eliminada (Ctrl+Z la recupera).".
void deletePage(int index);
// deletePage of the current sheet.
void deleteActivePage();
// Duplicates the current sheet of the sheets (sheets/page_duplicate.h) as
// one undo step, fits the views and says "Lámina duplicada: <name>.".
void duplicatePage();

// The entries of the popup menu of sheet `index`'s tab.
std::vector<MenuItem> pageMenuItems(int index);
// Opens that popup with its top-left corner at the point.
void pageMenu(int index, gfx::Vec2 at);
