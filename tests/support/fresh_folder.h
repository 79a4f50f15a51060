#pragma once

// A fresh folder of the test's own under the system's temporary folder, made
// with a unique name and removed with its content when the object goes, so
// that tests running at the same time never share a file.

#include <stdlib.h>

#include <filesystem>
#include <string>

class FreshFolder {
public:
    FreshFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fendro-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~FreshFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    // The folder, ending with "/"; "" when it could not be made.
    std::string path() const { return path_.empty() ? path_ : path_ + "/"; }
    // A file of that name inside it.
    std::string file(const std::string& name) const { return path() + name; }

private:
    std::string path_;
};
