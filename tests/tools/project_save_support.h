#pragma once

// Saving the running program's project from a window check: Ctrl+S, with
// the stand-in for zenity answering "proyecto.obj" in the check's folder,
// writes the project as the folder "proyecto" or the archive
// "proyecto.fendro"; these read back its model text and save again until
// the model passes a test. A project the test wrote is opened with Ctrl+O
// and found on the screen as the box of the view that changed.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../app/window_test_support.h"
#include "saved_model_support.h"

// The program started in the check's folder with answeringZenity(dir,
// answer), ready for keys once its layout names the item (a view).
class AnsweredProgram {
public:
    // False when the stand-in could not be written, the program did not
    // start or did not come ready (see waitForProgramFocused).
    bool start(const ScratchDir& dir, const std::string& answer, const std::string& item) {
        const std::string path = answeringZenity(dir, answer);
        if (path.empty()) return false;
        program_ = std::make_unique<RunningProgram>(dir, windowTestEnv(dir, {path}));
        if (!program_->started()) return false;
        window = waitForProgramFocused(dir, layout, item);
        return window != 0;
    }
    // Closes the window as a window manager does; the check fails unless
    // the program then ends with 0 within 30 s.
    void close() {
        ASSERT_TRUE(program_ && sendWindowClose(window));
        EXPECT_EQ(program_->waitExit(30), 0);
    }

    ProgramLayout layout;
    unsigned long window = 0;

private:
    std::unique_ptr<RunningProgram> program_;
};

// A window check's fixture: a fresh folder, the program's log, and the
// program started (by the check) with file dialogs that answer the
// project's path "proyecto.obj" there.
class AnsweredProgramTest : public ::testing::Test {
protected:
    void SetUp() override { writeWhole(answer, dir.file("proyecto.obj") + "\n"); }
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    AnsweredProgram program;
    ProgramLayout& layout = program.layout;
};

// "Detalle ampliado" ("DET") on a sheet window: a frame from (x, y) of the
// size typed (as "@10,10"), the proposed label and scale taken with Enter;
// true once the log says the detail was made.
inline bool makeDetail(const std::string& log, int x, int y, const std::string& size) {
    if (!startTool(log, "DET", "Detalle ampliado")) return false;
    pause(500);
    if (!click(x, y)) return false;
    pause(500);
    if (!click(x, y)) return false;
    pause(500);
    typeLine(size);
    pause(500);
    run("key Return");  // the proposed label
    pause(500);
    run("key Return");  // the proposed scale
    return waitForText(log, "ventana ampliada a ", 30);
}

// The model text of the project saved as "proyecto" in the folder; empty
// when none is there.
inline std::string savedProjectModel(const ScratchDir& dir) {
    const std::string folderObj = dir.file("proyecto/proyecto.obj");
    if (std::filesystem::exists(folderObj)) return readWhole(folderObj);
    if (!std::filesystem::exists(dir.file("proyecto.fendro"))) return {};
    return commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' modelo.obj");
}

// The sheets text of the project saved as "proyecto" in the folder; empty
// when none is there.
inline std::string savedProjectSheets(const ScratchDir& dir) {
    const std::string folderSvg = dir.file("proyecto/proyecto.svg");
    if (std::filesystem::exists(folderSvg)) return readWhole(folderSvg);
    if (!std::filesystem::exists(dir.file("proyecto.fendro"))) return {};
    return commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' laminas.svg");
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

// saveProjectUntil with the test on the saved model's objects; model holds
// the last reading.
template <class Test>
bool saveModelUntil(const ScratchDir& dir, std::vector<SavedObject>& model, Test test) {
    std::string text;
    return saveProjectUntil(dir, text, [&](const std::string& t) {
        model = readSavedModel(t);
        return test(model);
    });
}

// The model text of the newest of the project saved as "proyecto" (folder
// or archive) and the files named (in the folder: an opened file written
// again); empty when none is there.
inline std::string newestSavedModel(const ScratchDir& dir, const std::vector<std::string>& opened = {}) {
    std::vector<std::string> names{"proyecto/proyecto.obj", "proyecto.fendro"};
    names.insert(names.end(), opened.begin(), opened.end());
    std::string best;
    std::filesystem::file_time_type bestTime{};
    for (const std::string& name : names) {
        std::error_code ec;
        const auto t = std::filesystem::last_write_time(dir.file(name), ec);
        if (ec || (!best.empty() && t <= bestTime)) continue;
        bestTime = t;
        best = name;
    }
    if (best.empty()) return {};
    if (best == "proyecto.fendro") return commandOutput("unzip -p '" + dir.file(best) + "' modelo.obj");
    return readWhole(dir.file(best));
}

// Ctrl+S with the stand-in answering "proyecto.obj" through the answer
// file, until the log in the folder counts the nth "Proyecto guardado";
// model then holds newestSavedModel(dir, opened). False when that line did
// not come within 30 s.
inline bool saveNthProject(const ScratchDir& dir, const std::string& answer, int nth, std::string& model,
                           const std::vector<std::string>& opened = {}) {
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    run("key ctrl+s");
    if (!waitForCount(dir.file("Fendro.log"), "Proyecto guardado", nth, 30)) return false;
    pause(500);
    model = newestSavedModel(dir, opened);
    return true;
}

// The box of screen pixels (x1, y1 inclusive) that changed.
struct ChangedBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

// With the pointer away from the views, Ctrl+O opens the file of the folder
// (the stand-in answers it through the answer file); once more than `least`
// pixels of the view changed and the drawing settled, box holds the pixels
// that differ from before, empty and opened the screens before and after.
// False when the view did not change within 30 s or a screenshot failed.
inline bool openAndFindBox(const ScratchDir& dir, const std::string& answer, const std::string& file,
                           const WindowRect& view, int least, ScreenImage& empty, ScreenImage& opened,
                           ChangedBox& box) {
    const std::string shot = dir.file("shot.png");
    run("mousemove 1590 990");
    pause(1000);
    if (!screenshot(shot) || !empty.load(shot)) return false;
    writeWhole(answer, dir.file(file) + "\n");
    run("key ctrl+o");
    const int x0 = view.screenX(), y0 = view.screenY(), x1 = view.screenX(view.width), y1 = view.screenY(view.height);
    if (!waitForScreen(shot, opened, 30,
                       [&](const ScreenImage& s) { return s.differing(empty, x0, y0, x1, y1) > least; }))
        return false;
    pause(1500);
    if (!screenshot(shot) || !opened.load(shot)) return false;
    box = {x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (opened.differing(empty, x, y, x + 1, y + 1) > 0) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return true;
}
