#pragma once

// The state of the template editor: whether a sheet template is being
// designed (the flag the space switch, the menus, the file commands, the
// panel, the grips and the screen layout read), which template, and the
// sheets space set aside meanwhile. The editor itself is the shell's
// (app/sheets/template_editor.h). Main thread only.

#include <string>
#include <vector>

#include "workspace/spaces.h"

struct TemplateDesignState {
    // A template is being designed; false at start-up.
    bool active = false;
    // The template's name, and the file of the templates folder it was read
    // from ("" for a new template).
    std::string name;
    std::string fileName;
    // The sheets space set aside while designing: document, undo and redo
    // history, file path and modified flag (the view choice is not used).
    SpaceState stash;
    // The editor was opened from the 3D model space, which it goes back to.
    bool cameFrom3d = false;
    // The private folder of this opening of the editor (made fresh for each
    // one, so two instances never share it) that holds the template's
    // pictures: it stands in for the project folder while designing, so the
    // image objects refer to their files by plain relative names. The editor
    // does not open without it; empty while no template is designed.
    std::string imageFolder;
    // The picture files written into it when the editor opened.
    std::vector<std::string> tempFiles;
};

// The one record of the run.
TemplateDesignState& templateDesignState();
