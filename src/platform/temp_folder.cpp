/*
 * Scratch folders are created by mkdtemp under the temporary root and deleted only if their path
 * still looks like one of them. Both functions work out the root afresh, so TMPDIR must not change
 * between making a folder and removing it.
 */
#include "platform/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::string tempRoot() {
    const char* t = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored.
    std::string root = t && *t == '/' ? t : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// Every folder we make carries this between the prefix and the random part.
constexpr const char* kMarker = ".fendro-";

}  // namespace

std::string makePrivateTempFolder(const std::string& prefix) {
    for (char c : prefix)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return {};
    std::string pattern = tempRoot() + "/" + prefix + kMarker + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (!mkdtemp(buf.data())) return {};
    return std::string(buf.data());
}

bool removePrivateTempFolder(const std::string& path) {
    const std::string root = tempRoot() + "/";
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
    const std::string leaf = path.substr(root.size());
    // The leaf must be a single name, so a path such as /tmp/a.fendro-x/../b is refused before
    // anything is deleted.
    if (leaf.find('/') != std::string::npos || leaf.find(kMarker) == std::string::npos) return false;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec;
}
