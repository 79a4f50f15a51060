#pragma once

// Where the files "next to the program" live. A program run from a folder it
// can write to (a build or a portable copy) keeps them beside itself; an
// installed program keeps them in the user's XDG folders. userFileDir is the
// one place that decides; every caller asks it.

#include <string>

enum class UserFileKind {
    Settings,  // preferences, defaults file, templates: $XDG_CONFIG_HOME/fendro
    State,     // log and recovery files: $XDG_STATE_HOME/fendro
};

// The folder for files of this kind, with a trailing "/". The XDG folder is
// created (with its parents, private to the user) when it is the answer.
// Returns "" when no folder can be found or made.
std::string userFileDir(UserFileKind kind);

// What the decision depends on, so that it can be checked without touching
// the real program folder or environment.
struct UserDirInputs {
    std::string programDir;        // with trailing "/", or ""
    bool programDirWritable = false;
    std::string xdgConfigHome;     // the variables as set ("" when unset)
    std::string xdgStateHome;
    std::string home;
};

// The pure decision behind userFileDir: the folder path with a trailing "/",
// or "" when neither the program folder nor a home folder can be used.
// Relative XDG values are ignored, as the XDG rules say.
std::string chooseUserFileDir(UserFileKind kind, const UserDirInputs& in);
