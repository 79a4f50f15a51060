/*
 * Finds the folder for one kind of user file and makes sure it exists. userFileDir gathers the
 * program folder, the environment and the home folder into a UserDirInputs, lets chooseUserFileDir
 * decide on those values alone, then creates the result unless it is the program's own folder. An
 * empty string carries failure from each step to the next.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

namespace {

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeFolder() {
    std::string h = envOr("HOME");
    if (!h.empty()) return h;
    struct passwd pw {};
    struct passwd* res = nullptr;
    char buf[4096];
    // A user without an entry gives 0 with res null, so both are tested. pw_dir points into buf;
    // the returned string copies it before buf goes.
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_dir)
        return res->pw_dir;
    return {};
}

std::string withSlash(std::string s) {
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// mkdir -p for the XDG folder; the folders we create hold the user's log and
// recovery files, so they are private.
bool makePath(const std::string& dir) {
    std::string part;
    for (size_t i = 0; i <= dir.size(); ++i) {
        // For "/a/b" this makes "/a" at the second slash and "/a/b" at the end.
        if (i == dir.size() || dir[i] == '/') {
            if (!part.empty() && part != "/") {
                if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < dir.size()) part += dir[i];
    }
    struct stat st {};
    // mkdir also gives EEXIST for a plain file of that name, so the result must still prove to be
    // a folder.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string chooseUserFileDir(UserFileKind kind, const UserDirInputs& in) {
    if (!in.programDir.empty() && in.programDirWritable) return withSlash(in.programDir);
    const std::string& xdg = kind == UserFileKind::Settings ? in.xdgConfigHome : in.xdgStateHome;
    if (!xdg.empty() && xdg.front() == '/') return withSlash(xdg) + "fendro/";
    if (in.home.empty() || in.home.front() != '/') return {};
    return withSlash(in.home) + (kind == UserFileKind::Settings ? ".config/fendro/" : ".local/state/fendro/");
}

std::string userFileDir(UserFileKind kind) {
    UserDirInputs in;
    in.programDir = programDir();
    in.programDirWritable = !in.programDir.empty() && ::access(in.programDir.c_str(), W_OK) == 0;
    in.xdgConfigHome = envOr("XDG_CONFIG_HOME");
    in.xdgStateHome = envOr("XDG_STATE_HOME");
    in.home = homeFolder();
    std::string dir = chooseUserFileDir(kind, in);
    if (dir.empty()) return {};
    if (dir != in.programDir && !makePath(dir.substr(0, dir.size() - 1))) return {};
    return dir;
}
