#pragma once

// Operations of a sheets document on its sheets. The members (switching,
// adding, removing and moving sheets, counting the objects of all sheets)
// are declared on Document; this header adds the copy with a chosen sheet
// made current, used to write and export one sheet at a time.

#include <cstdint>

#include "model/document.h"

// A copy of source with sheet index made current (Document::setActivePage)
// and the sheet numbers refreshed, even when index was already current or is
// out of range (then the current sheet stays). Objects are shared with the
// source, which is not changed.
Document documentWithPage(const Document& source, int32_t index);
