/*
 * Asks the user for a path to open or save and returns it, or an empty string when none was
 * chosen. fileDialog builds a request, takes a backend and repeats the question until the answer
 * is usable, the user cancels or the rounds run out. The backend is the installed hook if there is
 * one, otherwise zenity run as a child process, with a second backend standing in when zenity
 * cannot do the job. Both installed backends are shared between threads under one mutex and copied
 * out before use, so no lock is held while a dialog is open.
 */
#include "platform/dialogs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/files.h"

extern char** environ;

namespace {

std::mutex gHookMutex;
DialogBackend gHook;
DialogBackend gFallback;

constexpr size_t kDefaultNameUnits = 2000;
// A soft limit: it is tested before each append, so the answer can exceed it by less than one read
// buffer.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
// Bounds the questions in one call, so a backend that keeps returning unusable paths cannot loop
// forever.
constexpr int kMaxRounds = 8;

// Cuts a UTF-8 string after `units` UTF-16 code units, never inside a character.
std::string cutToUtf16Units(const std::string& s, size_t units) {
    size_t used = 0, i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the sequence length, for example 0xC3 >> 5 is 6, so
        // two bytes. A byte that fits no pattern counts as one, which keeps the loop moving.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // Characters of four bytes lie outside the basic plane and take a surrogate pair in
        // UTF-16. With a limit of 3 units, only the first of two such characters is kept.
        size_t need = len == 4 ? 2 : 1;
        if (used + need > units || i + len > s.size()) break;
        used += need;
        i += len;
    }
    return s.substr(0, i);
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Runs a program found on PATH with the given arguments, its output captured.
// Returns false when it could not be started; `status` is its wait status.
bool runCaptured(const std::vector<std::string>& args, std::string& output, int& status) {
    // The pointers refer to the strings in args, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps both pipe ends from leaking into the child; the duplicate made on
    // descriptor 1 does not inherit the flag and survives.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    int err = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Once the spawn has returned, the parent must give up its write end: while that is open, the
    // read loop would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        return false;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the limit is still read but dropped, since a child blocked on a full pipe
        // would never exit.
        if (output.size() < kMaxAnswerBytes) output.append(buf, size_t(n));
    }
    ::close(fds[0]);
    // Collecting the child keeps it from lingering as a zombie; a wait interrupted by a signal is
    // repeated.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::string oneLine(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Maps zenity's exit to a result: 0 with a path is Chosen, 1 or an empty path is Cancelled. Death
// by a signal or another code is Unavailable, which makes fileDialog turn to the fallback.
DialogResult zenityPick(const FileDialogRequest& req, std::string& path) {
    if (!hasDisplay()) return DialogResult::Unavailable;  // zenity would only fail
    std::string out;
    int status = 0;
    if (!runCaptured(zenityFileSelectionArgs(req), out, status)) return DialogResult::Unavailable;
    if (!WIFEXITED(status)) return DialogResult::Unavailable;
    int code = WEXITSTATUS(status);
    if (code == 1) return DialogResult::Cancelled;
    if (code != 0) return DialogResult::Unavailable;  // 127: not found by the spawn helper
    path = oneLine(out);
    return path.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
}

// Every failure counts as a "no", so a file is not replaced without a clear answer. Markup is
// switched off because file names may contain characters such as & or <.
bool zenityConfirm(const std::string& title, const std::string& question) {
    if (!hasDisplay()) return false;
    std::string out;
    int status = 0;
    std::vector<std::string> args = {"zenity", "--question", "--no-markup", "--title=" + title,
                                     "--text=" + question};
    return runCaptured(args, out, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A hook counts as installed only if it has a pickPath; setting one without it brings zenity back.
// isZenity tells the caller whether the fallback may step in.
DialogBackend currentBackend(bool& isZenity) {
    std::lock_guard<std::mutex> lock(gHookMutex);
    isZenity = !gHook.pickPath;
    if (!isZenity) return gHook;
    return DialogBackend{zenityPick, zenityConfirm};
}

DialogBackend fallbackBackend() {
    std::lock_guard<std::mutex> lock(gHookMutex);
    return gFallback;
}

}  // namespace

FileDialogRequest makeFileDialogRequest(bool save, const std::string& title,
                                        const std::string& filterName,
                                        const std::string& extensions,
                                        const std::string& defaultName) {
    FileDialogRequest r;
    r.save = save;
    r.title = title;
    r.filterName = filterName;
    r.extensions = extensions;
    r.defaultName = cutToUtf16Units(defaultName, kDefaultNameUnits);
    std::string joined;
    size_t start = 0;
    for (;;) {
        // For "png;jpg" the loop collects the patterns "*.png" and "*.jpg" and the label text
        // "*.png;*.jpg"; the first entry, "png", becomes the default extension.
        size_t semi = extensions.find(';', start);
        std::string piece = extensions.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        r.patterns.push_back("*." + piece);
        if (!joined.empty()) joined += ';';
        joined += "*." + piece;
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    r.filterLabel = filterName + " (" + joined + ")";
    r.defaultExtension = extensions.substr(0, extensions.find(';'));
    return r;
}

std::vector<std::string> zenityFileSelectionArgs(const FileDialogRequest& req) {
    std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + req.title};
    if (req.save) args.push_back("--save");
    if (!req.defaultName.empty()) args.push_back("--filename=" + req.defaultName);
    // zenity splits a filter at "|": keep the label free of it.
    std::string label = req.filterLabel;
    for (char& c : label)
        if (c == '|') c = '/';
    std::string filter = label + " |";
    for (const std::string& p : req.patterns) {
        filter += " " + p;
        // Adds an upper-case twin, so "*.png" also lets "*.PNG" through. Only ASCII letters
        // change, and a pattern without lower-case letters is not repeated.
        std::string upper = p;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (upper != p) filter += " " + upper;
    }
    args.push_back("--file-filter=" + filter);
    args.push_back("--file-filter=Todos los archivos (*.*) | *");
    return args;
}

std::string fileDialog(bool save, const std::string& title, const std::string& filterName,
                       const std::string& extensions, const std::string& defaultName) {
    FileDialogRequest req = makeFileDialogRequest(save, title, filterName, extensions, save ? defaultName : "");
    bool isZenity = false;
    DialogBackend backend = currentBackend(isZenity);
    for (int round = 0; round < kMaxRounds; ++round) {
        std::string path;
        DialogResult res = backend.pickPath(req, path);
        // The switch lasts for the remaining rounds, and the replace question then comes from the
        // fallback too. A hook that reports Unavailable gets no substitute and ends the call.
        if (res == DialogResult::Unavailable && isZenity) {
            backend = fallbackBackend();
            isZenity = false;
            if (!backend.pickPath) return {};
            path.clear();
            res = backend.pickPath(req, path);
        }
        if (res != DialogResult::Chosen || path.empty()) return {};
        if (!save) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return path;
            continue;  // the name of a file that is not there: ask again
        }
        std::string name = baseName(path);
        if (name.empty()) continue;
        // The extension is added before the existence check, so that the check and the question
        // concern the final path. "plan" becomes "plan.png", while "plan.v2" already has a dot and
        // stays.
        if (name.find('.') == std::string::npos && !req.defaultExtension.empty()) {
            path += "." + req.defaultExtension;
            name += "." + req.defaultExtension;
        }
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return path;
        if (S_ISDIR(st.st_mode)) continue;
        const std::string question = "El archivo \xC2\xAB" + name + "\xC2\xBB ya existe. \xC2\xBFQuiere reemplazarlo?";
        // A backend without a confirm function is treated as a refusal, so an existing file is
        // never returned unconfirmed.
        if (backend.confirm && backend.confirm(req.title, question)) return path;
        // After a refusal the next round suggests the full path just chosen, letting the user edit
        // it instead of starting over.
        req.defaultName = cutToUtf16Units(path, kDefaultNameUnits);
    }
    return {};
}

std::string openFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& extensions) {
    return fileDialog(false, title, filterName, extensions, {});
}

std::string saveFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& extensions, const std::string& defaultName) {
    return fileDialog(true, title, filterName, extensions, defaultName);
}

// Takes effect at the next fileDialog call; one already running keeps the copy it took.
void setFileDialogHook(DialogBackend backend) {
    std::lock_guard<std::mutex> lock(gHookMutex);
    gHook = std::move(backend);
}

void setFileDialogFallback(DialogBackend backend) {
    std::lock_guard<std::mutex> lock(gHookMutex);
    gFallback = std::move(backend);
}
