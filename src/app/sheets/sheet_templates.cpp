/*
 * Keeps a list of the usable templates of one folder in memory, and writes and deletes their
 * files. loadTemplates() rebuilds the list, parsing a file only when its stamp differs from the
 * cached one, and the popups show the list as it then stands. Deleting a template reloads the
 * list, but writing one does not, so a new template appears only after the next loadTemplates().
 * The list, the cache and the folder override are static data without locks.
 */
#include "app/sheets/sheet_templates.h"

#include <algorithm>
#include <map>
#include <utility>

#include "files/sheet_template.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/user_dirs.h"
#include "app/dialogs/modal_dialog.h"
#include "app/sheets/defaults_file_menu.h"
#include "workspace/shell_services.h"

namespace {

std::string& templateDirOverride() {
    static std::string folder;
    return folder;
}

std::vector<TemplateEntry>& entries() {
    static std::vector<TemplateEntry> list;
    return list;
}

// What the last reading found in each file, by path: the template menu
// reads the folder at every opening, and a file whose stamp did not change
// is not parsed again (templates may carry megabytes of images).
struct ReadFile {
    FileStamp stamp;
    std::shared_ptr<const SheetTemplate> tpl;  // null: not a usable template
};
// Keyed by the full path, so files of the same name in two folders, as after
// setTemplateDirForTests(), are not taken for each other.
std::map<std::string, ReadFile>& readCache() {
    static std::map<std::string, ReadFile> cache;
    return cache;
}

// The folder without its trailing separator, for makeDir.
void ensureFolder(const std::string& folder) {
    if (folder.empty()) return;
    // Stripping stops at one character, so "/" stays "/" instead of becoming an empty path.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    makeDir(path);
}

// Replaces byte for byte: "A/B" becomes "A_B", the length and a ".svg" ending survive, and
// accented letters in UTF-8 stay whole because their bytes never equal an ASCII character.
std::string safeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '_';
    return out;
}

}  // namespace

std::string templateDir() {
    if (!templateDirOverride().empty()) return templateDirOverride();
    const std::string base = userFileDir(UserFileKind::Settings);
    return base.empty() ? std::string() : base + "plantillas/";
}

void setTemplateDirForTests(const std::string& folder) {
    // The folder and the file name are joined elsewhere without a separator, so a missing "/" is
    // added here. An empty folder stays empty, which switches the override off in templateDir().
    templateDirOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

const std::vector<TemplateEntry>& templateList() { return entries(); }

void loadTemplates() {
    const std::string folder = templateDir();
    ensureFolder(folder);
    std::vector<TemplateEntry>& list = entries();
    list.clear();
    if (folder.empty()) return;
    // Gathers the entries met in this pass. It replaces the cache after the loop, which still
    // looks up the old one, so files that have gone do not pile up in memory.
    std::map<std::string, ReadFile> kept;
    for (const std::string& name : listFiles(folder, "svg")) {
        const std::string path = folder + name;
        FileStamp stamp;
        if (!fileStamp(path, stamp)) continue;
        auto cached = readCache().find(path);
        if (cached == readCache().end() || !(cached->second.stamp == stamp)) {
            // The result is cached even when reading or parsing fails, with tpl left null, so an
            // unusable file is not parsed again until its stamp changes.
            ReadFile read;
            read.stamp = stamp;
            std::string text;
            auto tpl = std::make_shared<SheetTemplate>();
            // A file read while it changes gets a new stamp next time.
            if (readFileText(path, text) && readTemplateFile(text, *tpl)) read.tpl = std::move(tpl);
            cached = readCache().insert_or_assign(path, std::move(read)).first;
        }
        if (cached->second.tpl) list.push_back({name, cached->second.tpl});
        // Copies the stamp and the shared pointer, not the template with its images.
        kept.insert(*cached);
    }
    readCache() = std::move(kept);
    // Templates with equal names keep the order in which listFiles() gave them.
    std::stable_sort(list.begin(), list.end(),
                     [](const TemplateEntry& a, const TemplateEntry& b) { return a.tpl->name < b.tpl->name; });
}

bool writeTemplateToFolder(const SheetTemplate& tpl, const std::string& fileName, std::string& message,
                           std::string* writtenName) {
    const std::string folder = templateDir();
    ensureFolder(folder);
    std::string name = safeFileName(fileName.empty() ? tpl.name + ".svg" : fileName);
    if (fileName.empty() && !folder.empty()) {
        // A new template never replaces the file of another one ("A/B" and
        // "A_B" map to the same name).
        const std::string stem = name.substr(0, name.size() - 4);
        // With "Plano.svg" and "Plano 2.svg" present, the name goes from "Plano" to "Plano 2" and
        // then "Plano 3", which is free. The number is always put after the original stem, so
        // suffixes do not add up.
        for (int n = 2; fileExists(folder + name); ++n) name = stem + " " + std::to_string(n) + ".svg";
    }
    // The empty folder is tested before the write, because the path would otherwise be the bare
    // file name, relative to the working directory.
    if (folder.empty() || !writeFileAtomic(folder + name, writeTemplateFile(tpl))) {
        message = "No se ha podido guardar la plantilla en " + folder;
        return false;
    }
    if (writtenName) *writtenName = name;
    message = "Plantilla \u00ab" + tpl.name + "\u00bb guardada. Se aplica a una l\u00e1mina desde su panel (Plantilla).";
    return true;
}

void openTemplateListPopup(const std::function<std::string(const TemplateEntry&)>& label,
                           const std::function<std::function<void()>(const TemplateEntry&)>& action) {
    std::vector<MenuItem> items;
    // Both callbacks run now, while the popup is built, but the returned action runs later. It
    // should hold copies of what it needs, since e refers into a list that loadTemplates() clears.
    for (const TemplateEntry& e : templateList()) items.push_back(menuEntry(label(e), action(e)));
    if (items.empty()) items.push_back(menuEntry("(no hay plantillas)", {}, false));
    openDefaultsPopup(std::move(items));
}

void deleteTemplateMenu() {
    openTemplateListPopup([](const TemplateEntry& e) { return e.tpl->name; },
                          [](const TemplateEntry& e) -> std::function<void()> {
                              return [file = e.fileName, name = e.tpl->name] { confirmDeleteTemplate(file, name); };
                          });
}

void confirmDeleteTemplate(const std::string& fileName, const std::string& name) {
    openModal("Eliminar plantilla",
              "\u00bfEliminar la plantilla \u00ab" + name + "\u00bb? Las l\u00e1minas que la usan la conservan.",
              {"Cancelar", "Eliminar"}, [fileName, name](int button, const std::vector<Modal::Row>&) {
                  if (button == 1) deleteTemplate(fileName, name);
              });
}

bool deleteTemplate(const std::string& fileName, const std::string& name) {
    const std::string folder = templateDir();
    const std::string path = folder + fileName;
    // A name that safeFileName() would change, for instance one with "/", is not deleted, so paths
    // into subfolders are not followed.
    if (!folder.empty() && !fileName.empty() && safeFileName(fileName) == fileName) deleteFile(path);
    const bool gone = !folder.empty() && !fileName.empty() && !fileExists(path);
    // Reloaded whether or not the file went, so the list matches the folder again before the
    // message is shown.
    loadTemplates();
    setStatus(gone ? "Plantilla \u00ab" + name + "\u00bb eliminada."
                   : "No se ha podido eliminar la plantilla \u00ab" + name + "\u00bb.");
    return gone;
}
