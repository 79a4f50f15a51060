#pragma once

// Small text helpers on paths and the name of the current project: the file
// name the project goes by (for the sheets' "ARCHIVO" placeholder and the
// file commands' messages), joining a folder and a name, and the file name
// and stem of a path. Paths are UTF-8 bytes; folders are joined with "/",
// but a path read from a project may come from Windows, so both "/" and "\"
// count as separators when a path is taken apart. Pure functions apart from
// projectState() and the two readers of it; none of them fails.

#include <string>

#include "app/project/project_state.h"

// name + ".fendro" for a single-file project (form 1), else name + ".svg";
// "" when the name is empty, whatever the form.
std::string projectFilePath(const std::string& name, int form);
// The same for the current project (its name and form).
std::string projectFilePath();
// The folder of the open project: the folder holding its single file, or
// the project folder itself; "" for a new project. While a template is
// designed, the editor's own folder, where the template's pictures live.
std::string currentProjectFolder();

// The name alone when the folder is empty, else folder + "/" + name; the
// separator is added even when the folder already ends with one.
std::string joinPath(const std::string& folder, const std::string& name);
