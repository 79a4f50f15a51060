#pragma once

// Duplicating the current sheet of the sheets document: a copy of it, with
// everything drawn on it, right after it, made current. The copy's sheet
// data equals the source's (every title-block field included) and its name
// is the source's display name followed by " (copia)". Its generated-view
// definitions, viewport windows, dimension anchors and groups refer to the
// copy's own views, windows and groups, never to the source's: views get
// new ids from the view counter, windows new object ids, groups new groups
// (with the source group's name, component flag and base point; "Grupo"
// when the source group no longer exists), and a section's key plan link
// names the copies of its key plan, line and letters. The source sheet is not changed.
// Pure document work: no undo step, no message, no views (the command that
// calls it takes care of those). Main thread only.

#include <string>

struct Document;

// Duplicates the current sheet; returns the copy's name. A document whose
// current sheet index is out of range keeps its sheets and returns "".
std::string duplicateCurrentPage(Document& sheets);
