#pragma once

// The reference image tool of the second tool set ("Imagen"): a PNG or JPEG
// picture chosen in a file dialog is placed flat on the work plane, in the
// model or on a sheet, to trace over. After the file come the first corner
// and the width (a second corner or a typed number); the height follows the
// picture's proportions, and the picture lies in the quadrant of the second
// click. One image object, one undo step.
//
// The picture is sized from its headers only (nothing is decoded), after
// the file's size was checked against the limit of accepted images, so a
// huge or hostile file costs neither memory nor time. The object refers to
// the file relative to the project's folder: a picture already inside it is
// named by its path there, any other is copied beside the project first.

#include <memory>
#include <string>

#include "workspace/tool.h"

// A new reference image tool; its start asks for the file. Never null.
std::unique_ptr<Tool> newImageTool();

// The reference under which a picture chosen at `chosenPath` (with those
// bytes) is kept for a project whose folder is `folder` (empty: the current
// folder): its path relative to the folder when it already lies inside it,
// else the name of a copy written beside the project (the file's own name;
// "name-2.ext", "name-3.ext" … when another picture has that name; a file
// of that name with the same bytes is used as it is). False, with reference
// unchanged, when the copy cannot be written.
bool keepImageBesideProject(const std::string& chosenPath, const std::string& bytes, const std::string& folder,
                            std::string& reference);
