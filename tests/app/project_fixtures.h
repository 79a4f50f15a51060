#pragma once

// Shared set-up of the project command and recovery tests: fresh spaces, a
// scratch folder for the project, the recovery files and the log, a save
// and open dialog that answers from a queue, a modal dialog that is answered
// by the test, and a stand-in sheets reader.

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
#include "model/document.h"
#include "platform/dialogs.h"
#include "workspace/shell_services.h"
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
    // What the stand-in sheets reader was given.
    std::vector<std::string> svgTexts;

    void SetUp() override {
        resetSpaces(freshSheetsDocument());
        projectState() = ProjectState{};
        projectHooks() = ProjectHooks{};
        templateDesignState().active = false;
        projectHooks().openModal = [this](const std::string& title, const std::string& text,
                                          const std::vector<std::string>& buttons, std::function<void(int)> cb) {
            modal = ModalSeen{true, title, text, buttons, std::move(cb)};
        };
        // The sheets reader is not part of these commands: this one accepts
        // any text holding "data-fendro" (refusing "DAÑADO"), keeps the model
        // file it names after "modelo=" and adds a viewport window when the
        // text says "ventana".
        projectHooks().readDocumentSvg = [this](const std::string& text, Document& sheets, std::string& msg) {
            svgTexts.push_back(text);
            if (text.find("DAÑADO") != std::string::npos || text.find("data-fendro") == std::string::npos) {
                msg = "El archivo no contiene láminas.";
                return false;
            }
            size_t at = text.find("modelo=\"");
            if (at != std::string::npos) {
                size_t end = text.find('"', at + 8);
                sheets.companionFile = text.substr(at + 8, end - at - 8);
            }
            if (text.find("ventana") != std::string::npos) {
                Object w = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Ventana", activeDocument().currentLayer);
                w.annot = AnnotViewport;
                sheets.add(w);
            }
            return true;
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
    static std::vector<std::string> objectNames(const Document& doc) {
        std::vector<std::string> names;
        for (const auto& o : doc.objects) names.push_back(o->name);
        return names;
    }
};
