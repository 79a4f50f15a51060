#pragma once

// Shared set-up of the project command and recovery tests: fresh spaces, the
// initial defaults (with the defaults file in the scratch folder), a scratch
// folder for the project, the recovery files and the log, a save and open
// dialog that answers from a queue, and a modal dialog that is answered by
// the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/project/autosave.h"
#include "app/project/instance_slot.h"
#include "app/project/project_commands.h"
#include "app/project/recovery.h"
#include "app_test_support.h"
#include "files/svg/sheets_svg_writer.h"
#include "model/document.h"
#include "platform/dialogs.h"
#include "sheets/defaults_file.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

// The open modal dialog as the commands asked for it.
struct ModalSeen {
    bool open = false;
    std::string title, text;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;

    // Answers like a click (or Enter: the last button; Escape: button 0).
    void answer(int button) {
        ASSERT_TRUE(open);
        open = false;
        auto cb = onAnswer;
        if (cb) cb(button);
    }
};

class ProjectTest : public ::testing::Test {
protected:
    ScratchDir dir;
    LogToScratch log{dir};
    ModalSeen modal;
    // Paths the save and open dialogs answer, in order ("" = cancelled).
    std::deque<std::string> dialogAnswers;
    int dialogCalls = 0;
    std::vector<std::string> dialogTitles;

    void SetUp() override {
        defaults() = Defaults{};
        setDefaultsPath(dir.file("predeterminados.cfg"));
        resetSpaces(freshSheetsDocument());
        projectState() = ProjectState{};
        projectHooks() = ProjectHooks{};
        templateDesignState().active = false;
        // A test before that quit leaves no request to quit behind.
        forgetQuitRequest();
        projectHooks().openModal = [this](const std::string& title, const std::string& text,
                                          const std::vector<std::string>& buttons, std::function<void(int)> cb) {
            modal = ModalSeen{true, title, text, buttons, std::move(cb)};
        };
        DialogBackend backend;
        backend.pickPath = [this](const FileDialogRequest& req, std::string& path) {
            ++dialogCalls;
            dialogTitles.push_back(req.title);
            if (dialogAnswers.empty()) return DialogResult::Cancelled;
            path = dialogAnswers.front();
            dialogAnswers.pop_front();
            return path.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
        };
        backend.confirm = [](const std::string&, const std::string&) { return true; };
        setFileDialogHook(backend);
        setRecoveryFolder(dir.path());
        resetInstanceSlotForTests(1, true);
        resetRecoveryForTests();
        resetAutosaveForTests();
        setStatus("");
    }

    void TearDown() override {
        setFileDialogHook({});
        projectHooks() = ProjectHooks{};
        templateDesignState().active = false;
        resetInstanceSlotForTests(1, false);
        defaults() = Defaults{};
        setDefaultsPath("");
    }

    // Adds a named line to the model as a user edit would.
    static void addModelLine(const std::string& name, double x = 10) {
        if (sheetsActive()) exchangeSpaces();
        pushUndo();
        activeDocument().add(newCurveObject({{0, 0, 0}, {x, 0, 0}}, false, name, activeDocument().currentLayer));
    }
    static void addSheetLine(const std::string& name) {
        Document& sheets = sheetsActive() ? activeSpace().document : storedSpace().document;
        sheets.add(newCurveObject({{0, 0, 0}, {5, 5, 0}}, false, name, activeDocument().currentLayer));
        (sheetsActive() ? activeSpace() : storedSpace()).modified = true;
    }
    static Document& model() { return sheetsActive() ? storedSpace().document : activeSpace().document; }
    static Document& sheets() { return sheetsActive() ? activeSpace().document : storedSpace().document; }
    // A sheets file of ours, as the program writes it, naming its model file
    // (none when empty), with one text and, when asked, a viewport window.
    static std::string ownSheetsFile(const std::string& modelFile, const std::string& text, bool window) {
        Document doc = freshSheetsDocument();
        doc.companionFile = modelFile;
        Object label;
        label.annot = AnnotText;
        label.controlPoints = {{20, 20, 0}};
        label.text = text;
        label.textHeight = 3.5;
        doc.add(label);
        if (window) {
            Object w;
            w.annot = AnnotViewport;
            w.name = "Planta";
            w.points = {{50, 50, 0}, {150, 50, 0}, {150, 150, 0}, {50, 150, 0}};
            w.closed = true;
            w.extras.edit().vp.edit().scale = 1;
            doc.add(w);
        }
        return writeDocumentSvg(doc);
    }
    static std::vector<std::string> objectNames(const Document& doc) {
        std::vector<std::string> names;
        for (const auto& o : doc.objects) names.push_back(o->name);
        return names;
    }
};
