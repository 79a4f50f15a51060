#pragma once

// Where the open project lives: one record for the whole run. The project
// commands keep it (new, open, save, recovered work); the window title, the
// quick PDF, the exports' file names and the sheet texts read it. Main
// thread only.

#include <string>

struct ProjectState {
    // The ".fendro" file (single-file form) or the project folder (folder
    // form); empty for a new project, recovered work and foreign files.
    std::string path;
    // The project's name (the stem of what was chosen or opened); empty for a
    // new project and for recovered work.
    std::string name;
    // 1 single ".fendro" file, 0 folder. Without a path the form that counts
    // is the default save form.
    int form = 0;
};
ProjectState& projectState();
