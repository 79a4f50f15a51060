/*
 * Puts together the window's text and remembers the one set last in a static string, so most of
 * the work in a frame is one comparison.
 */
#include "app/bars/window_title.h"

#include "gfx/window.h"
#include "model/document.h"
#include "workspace/spaces.h"

namespace {

std::string& lastWindowTitle() {
    static std::string title;
    return title;
}

}  // namespace

std::string windowTitleText(const ProjectState& project, bool modified) {
    std::string title;
    if (!project.name.empty()) {
        title = project.name;
        if (project.form == 1 && !project.path.empty()) title += ".fendro";
    } else {
        title = "Sin título";
    }
    if (modified) title += " \u2022";
    title += "  \u2014  Fendro";
    return title;
}

void updateWindowTitle() {
    bool modified = activeSpace().modified || storedSpace().modified;
    std::string title = windowTitleText(projectState(), modified);
    if (title == lastWindowTitle()) return;
    gfx::setWindowTitle(title);
    // title is emptied by this move, so it has to come after setWindowTitle() has read it.
    lastWindowTitle() = std::move(title);
}

void forgetWindowTitle() { lastWindowTitle().clear(); }

void giveSheetsProjectFileName() {
    // The sheets are the active document while they are shown and the stored one otherwise.
    Document& sheets = sheetsActive() ? activeSpace().document : storedSpace().document;
    std::string name = projectFilePath();
    if (sheets.page.fileName != name) sheets.page.fileName = std::move(name);
}
