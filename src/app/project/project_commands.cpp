/*
 * Saves the project as one archive or as a folder with a model and a sheets file, starts new
 * projects and puts a pair of documents in place of the open one. A save settles form and place,
 * brings the reference images along, turns both documents into text and writes them; only after
 * the write succeeds do the project state and the modified flags change. Replacing the documents
 * goes through confirmDiscard, which may save first, and then installDocuments, which clears
 * histories and file paths, so the caller sets the project's place afterwards. The project_detail
 * helpers also serve the archive reader and the autosave.
 */
#include "app/project/project_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

#include "app/project/instance_slot.h"
#include "app/project/project_commands_internal.h"
#include "app/project/recovery.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_content.h"
#include "files/svg/sheets_svg_reader.h"
#include "files/svg/sheets_svg_writer.h"
#include "files/codec/zip_archive.h"
#include "model/document.h"
#include "model/images.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sheets/defaults_file.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

namespace project_detail {

// An empty folder gives the bare name, relative to the working directory; adding "/" would point
// at the root.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Which state holds the model depends on the space being shown, so a reference taken before a
// switch of spaces must not be used after it.
SpaceState& modelSpace() { return sheetsActive() ? storedSpace() : activeSpace(); }
SpaceState& sheetsSpace() { return sheetsActive() ? activeSpace() : storedSpace(); }

// Any setting other than 1 counts as the folder form, which keeps the value at 0 or 1 for the "1 -
// current" in saveProject.
int defaultForm() { return defaults().saveSingleFile == 1 ? 1 : 0; }

bool templateDesign() { return templateDesignState().active; }

SvgReadOutcome readSheetsSvg(const std::string& text, Document& sheets, size_t maxItems) {
    // The reader works on a copy so that a refusal leaves the target whole.
    Document read = sheets;
    const SvgReadOutcome outcome = readDocumentSvg(text, read, maxItems);
    if (!outcome.done()) return outcome;
    // Set whatever the file says, since the document is installed as sheets.
    read.holdsSheets = true;
    // A model file name read from the sheets may only name a file beside it.
    if (!isSafeCompanionName(read.companionFile)) read.companionFile.clear();
    sheets = std::move(read);
    return outcome;
}

// Reads a regular file of at most cap bytes; a file of exactly cap bytes passes. The output is
// assigned only on Read, so a refusal leaves the caller's string alone.
ReadOutcome readBounded(const std::string& path, std::uint64_t cap, std::string& out) {
    // open takes a C string and would stop at the first NUL, opening a different path from the one
    // given.
    if (path.find('\0') != std::string::npos) return ReadOutcome::Failed;
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one; the check below then refuses both.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return ReadOutcome::Failed;
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the answer is about the very file that
    // is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::Failed;
    }
    // Comes before the reserve, so the memory set aside never exceeds the cap.
    if (std::uint64_t(st.st_size) > cap) {
        ::close(fd);
        return ReadOutcome::TooBig;
    }
    std::string data;
    data.reserve(size_t(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arriving during the read is no failure; the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        // The file may grow while it is read: the cap holds for what comes.
        if (data.size() + size_t(n) > cap) {
            ::close(fd);
            return ReadOutcome::TooBig;
        }
        data.append(buf, size_t(n));
    }
    ::close(fd);
    out = std::move(data);
    return ReadOutcome::Read;
}

}  // namespace project_detail

using namespace project_detail;

namespace {

const char* const kSaveFailEnd = " (¿está abierto en otro programa?).";

// The references of the reference images of both documents, each once.
std::vector<std::string> imageReferences(const Document& model, const Document& sheets) {
    // The list keeps the order of first appearance, model before sheets, while the set only
    // filters repeats.
    std::vector<std::string> refs;
    std::set<std::string> seen;
    auto collect = [&](const std::string& ref) {
        if (seen.insert(ref).second) refs.push_back(ref);
        return true;
    };
    model.visitImages(collect);
    sheets.visitImages(collect);
    return refs;
}

// Lets makeParentFolders, which looks for "/" only, find every folder level of a reference written
// with backslashes.
std::string withSlashes(std::string ref) {
    std::replace(ref.begin(), ref.end(), '\\', '/');
    return ref;
}

// Creates the folders of a relative reference below the folder.
bool makeParentFolders(const std::string& folder, const std::string& ref) {
    // For "a/b/c.png" this makes "a" and then "a/b"; the last part is the file and is left out.
    size_t pos = 0;
    while ((pos = ref.find('/', pos)) != std::string::npos) {
        if (!makeDir(joinPath(folder, ref.substr(0, pos)))) return false;
        ++pos;
    }
    return true;
}

// Compares the folders themselves, so two spellings or a link to the same place count as equal. An
// empty name means the working directory.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    std::filesystem::path pa = a.empty() ? "." : a, pb = b.empty() ? "." : b;
    if (std::filesystem::equivalent(pa, pb, ec)) return true;
    // Reached when equivalent reports an error, as it may for a folder that does not exist;
    // weakly_canonical also accepts paths whose last parts are missing.
    return !ec ? false : std::filesystem::weakly_canonical(pa, ec) == std::filesystem::weakly_canonical(pb, ec);
}

// Reference images are kept relative to the project's folder. When the
// project is saved into another folder, the pictures go along; the names of
// those that cannot are returned (a picture already missing stays missing,
// and the open command reports it).
std::vector<std::string> copyImagesBeside(const Document& model, const Document& sheets, const std::string& from,
                                          const std::string& to) {
    std::vector<std::string> failed;
    if (sameFolder(from, to)) return failed;
    for (const std::string& ref : imageReferences(model, sheets)) {
        // Unsafe references and pictures missing from the old folder are passed over without
        // counting as failed, so they do not stop the save.
        if (isUnsafeReference(ref) || !imageFileUsable(ref, from)) continue;
        std::string bytes, there;
        if (!readImageFile(ref, from, bytes)) {
            failed.push_back(ref);
            continue;
        }
        std::string rel = withSlashes(ref);
        if (imageFileUsable(ref, to)) {
            // A picture of that name already there is kept when it is the
            // same; another picture is never overwritten.
            if (!readImageFile(ref, to, there) || there != bytes) failed.push_back(ref);
            continue;
        }
        if (!makeParentFolders(to, rel) || !writeFileAtomic(joinPath(to, rel), bytes)) failed.push_back(ref);
    }
    return failed;
}

// Syncing the folder puts the renames on disk, which syncing the files alone does not promise. A
// failure is ignored: the files are already in place.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A rename needs write permission on the folder, not on the file it replaces, so without this
// check a read-only file would be overwritten.
bool mayReplace(const std::string& path) { return !fileExists(path) || ::access(path.c_str(), W_OK) == 0; }

// The two files of the folder form are written whole to temporaries first
// and only when both are on disk do they replace the old pair, so a failed
// save never leaves a new model beside old sheets.
bool writePairTogether(const std::string& folder, const std::string& objPath, const std::string& objText,
                       const std::string& svgPath, const std::string& svgText) {
    // Both targets are checked before either is written.
    if (!mayReplace(objPath) || !mayReplace(svgPath)) return false;
    // The temporaries lie beside their targets because rename cannot cross file systems.
    const std::string objTemp = objPath + ".nuevo~", svgTemp = svgPath + ".nuevo~";
    bool ok = writeFileAtomic(objTemp, objText) && writeFileAtomic(svgTemp, svgText);
    if (ok) ok = std::rename(objTemp.c_str(), objPath.c_str()) == 0;
    if (ok) ok = std::rename(svgTemp.c_str(), svgPath.c_str()) == 0;
    // A successful rename has already moved its temporary away, so these calls matter for what a
    // failed step left behind.
    deleteFile(objTemp);
    deleteFile(svgTemp);
    if (ok) syncFolder(folder);
    return ok;
}

// The two entry names must match those saveProject puts in the archive. readProjectArchive does
// not use this text: it picks entries by their ending.
std::string projectDescriptor() {
    return "{\n"
           "  \"programa\": \"Fendro\",\n"
           "  \"version\": \"0.8\",\n"
           "  \"modelo\": \"modelo.obj\",\n"
           "  \"laminas\": \"laminas.svg\"\n"
           "}\n";
}

// The folder that the project's image references are relative to.
std::string imageFolder(const std::string& place, int form) {
    // A project without a place yet may still hold documents with a file of their own; the model's
    // path is preferred and the sheets' is the fallback.
    if (place.empty()) {
        const std::string& file = modelSpace().filePath.empty() ? sheetsSpace().filePath : modelSpace().filePath;
        return pathFolder(file);
    }
    // The archive "/p/casa.fendro" has its images relative to "/p", the folder project "/p/casa"
    // to "/p/casa" itself.
    return form == 1 ? pathFolder(place) : place;
}

// Shows at most four names; a fifth only adds the "…", which keeps the status line short.
std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size() && i < 4; ++i) out += (i ? ", «" : "«") + names[i] + "»";
    if (names.size() > 4) out += "…";
    return out;
}

}  // namespace

ProjectState& projectState() {
    static ProjectState state;
    return state;
}

ProjectHooks& projectHooks() {
    static ProjectHooks hooks;
    return hooks;
}

// A path without a slash gives "", which joinPath and sameFolder take as the working directory.
std::string pathFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The extension is given in lower case and without its dot; the path may use capitals, so "A.OBJ"
// matches "obj". Only ASCII letters are folded.
bool hasExtension(const std::string& path, const std::string& lowerExt) {
    if (path.size() < lowerExt.size() + 1) return false;
    size_t start = path.size() - lowerExt.size();
    if (path[start - 1] != '.') return false;
    for (size_t i = 0; i < lowerExt.size(); ++i) {
        char c = path[start + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerExt[i]) return false;
    }
    return true;
}

// The stored form counts only while the project has a place; before the first save the setting
// decides.
int currentProjectForm() {
    const ProjectState& ps = projectState();
    return ps.path.empty() ? defaultForm() : ps.form;
}

Document freshModelDocument() {
    const Defaults& d = defaults();
    Document doc;
    // Relies on a new Document already having its first layer.
    doc.layers[0].lineWeight = d.layerWeight;
    doc.layers[0].lineType = d.layerLineType;
    return doc;
}

Document freshSheetsDocument() {
    // Starts from the model's document so that both first layers share the default weight and line
    // type.
    Document doc = freshModelDocument();
    doc.holdsSheets = true;
    doc.layers[0].color = Color3{0, 0, 0};
    doc.page.textHeight = defaults().textHeight;
    return doc;
}

// Mode 0 saves in place, 1 asks for a place and uses the default form, 2 asks and changes to the
// other form. Returns true only when the project is written, which confirmDiscard relies on before
// it goes on to replace the documents.
bool saveProject(int mode) {
    if (templateDesign()) {
        setStatus("Estás diseñando una plantilla: guárdala o cancélala antes de guardar el proyecto.");
        return false;
    }
    ProjectState& ps = projectState();
    const int current = currentProjectForm();
    // A project kept as an archive (form 1) gets 1 with mode 0, 0 with mode 2 and the default form
    // with mode 1; mode 0 without a place also takes the default.
    const int target = mode == 2 ? 1 - current : (mode == 0 && !ps.path.empty()) ? ps.form : defaultForm();
    std::string path = ps.path, name = ps.name;

    // Only a plain save of a project that already has a place skips the dialog.
    if (mode != 0 || path.empty() || ps.form != target) {
        const std::string suggestion = name.empty() ? std::string("proyecto") : name;
        const std::string chosen =
            target == 1 ? saveFileDialog("Guardar el proyecto en un archivo .fendro", "Proyecto de Fendro", "fendro",
                                         suggestion + ".fendro")
                        : saveFileDialog("Guardar el proyecto (se crea una carpeta con el modelo OBJ y las láminas SVG)",
                                         "Proyecto en carpeta", "obj", suggestion + ".obj");
        // A cancelled dialog ends here, before anything is created or changed.
        if (chosen.empty()) return false;
        name = fileStem(chosen);
        if (name.empty()) name = "proyecto";
        if (target == 1) {
            // Choosing "/p/casa" without the extension gives "/p/casa.fendro".
            path = hasExtension(chosen, "fendro") ? chosen : joinPath(pathFolder(chosen), name + ".fendro");
        } else {
            // A file chosen inside a folder of the project's name writes into
            // that folder; anywhere else a subfolder of that name is made.
            const std::string folder = pathFolder(chosen);
            // Both "/p/casa.obj" and "/p/casa/casa.obj" lead to the folder "/p/casa"; without the
            // comparison the second would nest a further "casa" inside it.
            path = baseName(folder) == name ? folder : joinPath(folder, name);
            if (!makeDir(path)) {
                setStatus("No se ha podido crear la carpeta del proyecto: " + path);
                return false;
            }
        }
    }

    SpaceState& ms = modelSpace();
    SpaceState& ss = sheetsSpace();
    Document& model = ms.document;
    Document& sheets = ss.document;

    // Reference images travel with a project saved into another folder.
    const std::string newImages = target == 1 ? pathFolder(path) : path;
    // Done before the project files are written, so an image that cannot go along stops the save
    // with the old project still in force.
    std::vector<std::string> lost = copyImagesBeside(model, sheets, imageFolder(ps.path, ps.form), newImages);
    if (!lost.empty()) {
        setStatus(std::string("No se ha guardado el proyecto: no se ") +
                  (lost.size() == 1 ? "ha podido copiar la imagen de referencia " : "han podido copiar las imágenes de referencia ") +
                  quotedList(lost) + " junto al proyecto nuevo.");
        return false;
    }

    // Inside an archive the names are fixed, so renaming the .fendro file does not affect them; in
    // a folder they follow the project's name.
    const std::string modelEntry = target == 1 ? std::string("modelo.obj") : name + ".obj";
    const std::string sheetsEntry = target == 1 ? std::string("laminas.svg") : name + ".svg";
    // The companion and page names are set before the writers run, since the texts are made from
    // these documents.
    model.companionFile = sheetsEntry;
    sheets.companionFile = modelEntry;
    sheets.page.fileName = name + (target == 1 ? ".fendro" : ".svg");

    const std::string modelText = writeObj(model, ObjWriteOptions{});
    // Unlike the autosave, this passes the model and a function for the viewports' content along
    // with the sheets.
    const std::string sheetsText = writeDocumentSvg(sheets, &model, writeViewportContentSvg);

    bool written = false;
    if (target == 1) {
        std::string archive;
        const ZipOutcome zipped = writeZip(
            {{"proyecto.json", projectDescriptor()}, {"modelo.obj", modelText}, {"laminas.svg", sheetsText}}, archive);
        if (!zipped.done()) {
            setStatus(statusText(zipped));
            return false;
        }
        written = writeFileAtomic(path, archive);
        // In the archive form both spaces point at the same file; in the folder form each has its
        // own.
        if (written) ms.filePath = ss.filePath = path;
    } else {
        const std::string objPath = joinPath(path, modelEntry), svgPath = joinPath(path, sheetsEntry);
        written = writePairTogether(path, objPath, modelText, svgPath, sheetsText);
        if (written) {
            ms.filePath = objPath;
            ss.filePath = svgPath;
        }
    }
    if (!written) {
        setStatus("No se ha podido guardar el proyecto en " + path + kSaveFailEnd);
        return false;
    }

    // Reached only after a successful write: a failed save keeps the old place and leaves both
    // spaces marked as modified.
    ps.path = path;
    ps.form = target;
    ps.name = name;
    ms.modified = false;
    ss.modified = false;
    // The saved project now holds the work: the recovery copies go (only
    // this instance's, and not those put off for the next start).
    if (instanceSlotLocked() && !recoveryDeferred()) {
        deleteFile(recoveryFile(false));
        deleteFile(recoveryFile(true));
    }
    if (target == 1)
        setStatus("Proyecto guardado: " + baseName(path));
    else
        setStatus("Proyecto guardado en la carpeta «" + baseName(path) + "»: " + modelEntry + " (modelo) y " +
                  sheetsEntry + " (láminas).");
    return true;
}

void saveProjectCmd() { saveProject(0); }
void saveProjectAsCmd() { saveProject(1); }
void saveProjectOtherFormatCmd() { saveProject(2); }

// The action may run at once, later from the dialog's answer, or not at all, so callers must put
// everything that depends on it inside the action.
void confirmDiscard(std::function<void()> action) {
    if (templateDesign()) {
        setStatus("Estás diseñando una plantilla: guárdala o cancélala antes.");
        return;
    }
    // Both spaces are checked, as unsaved work may lie in the one not shown.
    if (!activeSpace().modified && !storedSpace().modified) {
        if (action) action();
        return;
    }
    const ProjectHooks& h = projectHooks();
    // Without a dialog to ask with, the action is refused so that no changes are lost.
    if (!h.openModal) {
        setStatus("Hay cambios sin guardar: guarda el proyecto antes de continuar.");
        return;
    }
    // The button number is the position in this list: 0 cancels, 1 goes on without saving, 2 saves
    // first. The action is captured by copy because the answer may come after this function has
    // returned.
    h.openModal("Cambios sin guardar", "El proyecto tiene cambios sin guardar.\n¿Quieres guardarlos antes de continuar?",
                {"Cancelar", "No guardar", "Guardar"}, [action](int button) {
                    if (button == 2) {
                        // A failed or cancelled save drops the action, and the open documents
                        // stay.
                        if (saveProject(0) && action) action();
                    } else if (button == 1) {
                        if (action) action();
                    }
                });
}

void newProjectCmd() { confirmDiscard(newProject); }

// Asks nothing itself; newProjectCmd puts confirmDiscard in front of it.
void newProject() {
    installDocuments(freshModelDocument(), freshSheetsDocument(), sheetsActive());
    ProjectState& ps = projectState();
    // With the path empty, the next plain save asks for a place instead of writing over the
    // previous project.
    ps.path.clear();
    ps.name.clear();
    ps.form = defaultForm();
    setStatus("Proyecto nuevo.");
}

// Takes the documents by value and moves them in. It does not check for unsaved changes and leaves
// the project's path, name and form to the caller.
void installDocuments(Document model, Document sheets, bool sheetsShown) {
    const ProjectHooks& h = projectHooks();
    // The viewport and the running tool are left while the old documents are still in place, as
    // both may be working on them.
    if (h.leaveViewport) h.leaveViewport();
    cancelTool();
    setHiddenCategories(0, activeSpace().document, &storedSpace().document);
    // The shown space's histories are swapped in first so that they are the
    // ones cleared below.
    if (sheetsShown != sheetsActive()) {
        if (h.switchSpace)
            h.switchSpace(sheetsShown);
        else
            exchangeSpaces();
    }
    // The flags are forced here, so a caller cannot install a document under the wrong role.
    model.holdsSheets = false;
    sheets.holdsSheets = true;
    // Taken after the switch above, since modelSpace and sheetsSpace answer according to the space
    // shown now.
    SpaceState& ms = modelSpace();
    SpaceState& ss = sheetsSpace();
    ms.document = std::move(model);
    ss.document = std::move(sheets);
    for (SpaceState* s : {&ms, &ss}) {
        // The histories belong to the replaced documents; an undo kept from them would act on
        // content that is gone.
        s->undoStack.clear();
        s->redoStack.clear();
        s->undoJoints.clear();
        s->redoJoints.clear();
        s->modified = false;
        // Left empty for a new project; a caller that installs documents read from a file has to
        // set the paths after this call.
        s->filePath.clear();
    }
    // Each space fits its views to the new document when it is next entered.
    setFitOnEntry();
}
