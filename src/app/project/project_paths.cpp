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
    return p.form == 1 ? pathFolder(p.path) : p.path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + "/" + name;
}

std::string baseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string fileStem(const std::string& path) {
    std::string base = baseName(path);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}
