#pragma once

// Detail callouts whose window is gone. A detail callout on a sheet is a
// group named "Marco de detalle «" + the name of the enlarged viewport window
// + "»". When a project is opened, the file commands report the callouts whose
// window no longer exists on any sheet; the frames themselves stay.

#include <string>
#include <vector>

struct Document;

// The names of the windows that callout groups point to but no sheet holds,
// without duplicates, in group order. Only groups that some object of some
// sheet still belongs to count; a name without its closing "»" is ignored.
// Never fails; a document without callouts gives an empty list.
std::vector<std::string> orphanDetailFrames(const Document& sheets);
