#include "app/project/project_paths.h"

#include "app/project/project_commands.h"
#include "workspace/template_design.h"

std::function<ProjectIdentity()>& projectIdentitySource() {
    static std::function<ProjectIdentity()> source;
    return source;
}

ProjectIdentity currentProject() {
    const auto& source = projectIdentitySource();
    return source ? source() : ProjectIdentity{};
}

std::string projectFilePath(const std::string& name, int kind) {
    if (name.empty()) return {};
    return name + (kind == 1 ? ".fendro" : ".svg");
}

std::string projectFilePath() {
    ProjectIdentity p = currentProject();
    return projectFilePath(p.name, p.kind);
}

std::string currentProjectFolder() {
    if (templateDesignState().active) return templateDesignState().imageFolder;
    const ProjectIdentity p = currentProject();
    if (p.location.empty()) return "";
    return p.kind == 1 ? pathFolder(p.location) : p.location;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + "/" + name;
}
