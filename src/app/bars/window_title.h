#pragma once

// The window title: which project is open and whether either space has
// unsaved changes ("casa.fendro •  —  Fendro"). The frame loop asks for it
// once per frame; the window is told only when the text changed, so an idle
// program never touches the window manager. Main thread only.

#include <string>

#include "app/project/project_paths.h"

// The title for a project and modified state: the project's name (followed
// by ".fendro" when it is a single project file that has a location) or
// "Sin título"; " •" when there are unsaved changes; then "  —  Fendro".
std::string windowTitleText(const ProjectState& project, bool modified);

// Builds the title of the current project and of the two spaces' modified
// flags and sets it on the window when it differs from the title set last
// (the first call always sets it). Never fails.
void updateWindowTitle();

// Forgets the title set last, so the next update sets it again (tests, and a
// window opened anew).
void forgetWindowTitle();

// Gives the sheets document the project's file name (projectFilePath), the
// value sheet texts show for the placeholder "ARCHIVO". Once per frame.
void giveSheetsProjectFileName();
