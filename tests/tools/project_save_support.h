#pragma once

// Saving the running program's project from a window check: Ctrl+S, with
// the stand-in for zenity answering "proyecto.obj" in the check's folder,
// writes the project as the folder "proyecto" or the archive
// "proyecto.fendro"; these read back its model text and save again until
// the model passes a test.

#include <filesystem>
#include <string>

#include "../app/window_test_support.h"

// The model text of the project saved as "proyecto" in the folder; empty
// when none is there.
inline std::string savedProjectModel(const ScratchDir& dir) {
    const std::string folderObj = dir.file("proyecto/proyecto.obj");
    if (std::filesystem::exists(folderObj)) return readWhole(folderObj);
    if (!std::filesystem::exists(dir.file("proyecto.fendro"))) return {};
    return commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' modelo.obj");
}

// When the saved project was last written (the default time when never).
inline std::filesystem::file_time_type savedProjectTime(const ScratchDir& dir) {
    std::error_code ec;
    for (const char* name : {"proyecto/proyecto.obj", "proyecto.fendro"}) {
        auto t = std::filesystem::last_write_time(dir.file(name), ec);
        if (!ec) return t;
    }
    return {};
}

// Ctrl+S until the saved model text passes the test (up to ten saves, a
// second apart); model holds the last reading. False when a save writes
// nothing within 30 seconds or the test never passes.
template <class Test>
bool saveProjectUntil(const ScratchDir& dir, std::string& model, Test test) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto before = savedProjectTime(dir);
        run("key ctrl+s");
        bool written = false;
        for (int wait = 0; wait < 600 && !written; ++wait) {
            pause(50);
            written = savedProjectTime(dir) != before;
        }
        if (!written) return false;
        pause(200);
        model = savedProjectModel(dir);
        if (test(model)) return true;
        pause(1000);
    }
    return false;
}
