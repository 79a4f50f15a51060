#pragma once

// Fixture files made by a Python script of the test (with ezdxf, struct and
// the like) in a fresh folder, made once and read by name.

#include <string>

#include "../platform/test_support.h"
#include "../support/fresh_folder.h"
#include "platform/files.h"

struct PythonFixtures {
    FreshFolder dir;
    bool made = false;
    std::string output;  // what the script printed, for a failure's message
    // Runs the script with the folder as its one argument.
    explicit PythonFixtures(const char* script) {
        const std::string path = dir.file("make.py");
        writeFileAtomic(path, script);
        made = runShell("/usr/bin/python3 " + path + " " + dir.path(), &output) == 0;
    }
    // The bytes of the file the script wrote; empty when there is none.
    std::string read(const std::string& name) const {
        std::string text;
        readFileText(dir.file(name), text);
        return text;
    }
};
