#pragma once

// The table tool ("Tabla") of the sheets: a click gives the upper left
// corner, then one typed line gives the contents, cells separated by ";"
// and rows by line feeds (Shift+Enter). The table becomes a plain group
// "Tabla" of ordinary objects, one undo step: a closed outer frame, a line
// between each two rows (the first one heavier while the "Cabecera" switch
// is on), a line between each two columns and one text per non-empty cell.
// At most 100 rows of at most 20 cells of at most 200 bytes are read; a
// text of blanks only gives "La tabla está vacía." and changes nothing.

#include <memory>

#include "workspace/tool.h"

// A new table tool waiting for its corner. Never null.
std::unique_ptr<Tool> newTableTool();
