#pragma once

// Small text helpers on paths and the name of the current project: the file
// name the project goes by (for the sheets' "ARCHIVO" placeholder and the
// file commands' messages), joining a folder and a name, and the file name
// and stem of a path. Paths are UTF-8 bytes; folders are joined with "/",
// but a path read from a project may come from Windows, so both "/" and "\"
// count as separators when a path is taken apart. Pure functions apart from
// currentProject(); none of them fails.

#include <functional>
#include <string>

// What the file commands keep about the open project.
struct ProjectIdentity {
    std::string name;      // empty for a new project and after recovered work was loaded
    int kind = 0;          // 1: one single project file (".fendro"); else a folder or a plain file
    std::string location;  // the file or folder as last saved or opened; empty when none
};

// Where the shell reads the current project's identity (the file commands
// give it at start).
std::function<ProjectIdentity()>& projectIdentitySource();
// The identity given by the source, or an empty one without a source.
ProjectIdentity currentProject();

// name + ".fendro" for a single-file project (kind 1), else name + ".svg";
// "" when the name is empty, whatever the kind.
std::string projectFilePath(const std::string& name, int kind);
// The same for the current project.
std::string projectFilePath();
// The folder of the open project: the folder holding its single file, or
// the project folder itself; "" for a new project. While a template is
// designed, the editor's own folder, where the template's pictures live.
std::string currentProjectFolder();

// The name alone when the folder is empty, else folder + "/" + name; the
// separator is added even when the folder already ends with one.
std::string joinPath(const std::string& folder, const std::string& name);
