/*
 * Derives the current project's file name and folder from the shared project state, as plain text
 * work that leaves the disk alone.
 */
#include "app/project/project_paths.h"

#include "app/project/project_commands.h"
#include "workspace/template_design.h"

std::string projectFilePath(const std::string& name, int form) {
    if (name.empty()) return {};
    return name + (form == 1 ? ".fendro" : ".svg");
}

std::string projectFilePath() {
    const ProjectState& p = projectState();
    return projectFilePath(p.name, p.form);
}

std::string currentProjectFolder() {
    if (templateDesignState().active) return templateDesignState().imageFolder;
    const ProjectState& p = projectState();
    if (p.path.empty()) return "";
    // In folder form the path already is the folder, so nothing is stripped.
    return p.form == 1 ? pathFolder(p.path) : p.path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + "/" + name;
}
