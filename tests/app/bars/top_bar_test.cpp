/*
 * Draws the top bar without a window and checks what a frame leaves behind. A test places the
 * pointer and press with frameAt, calls drawTopBar, then reads shared state: tooltip, clickTaken,
 * status text, view selection or document. Buttons are found by tooltip first; that search
 * overwrites the frame input, so the click is set up after it. The QuickPdf tests call quickPdf
 * directly to check where the file lands and what a failed rename leaves, and end with the
 * button's dialog.
 */
#include "app/commands/view_commands.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "model/layer_palette.h"
#include "action_fixtures.h"
#include "bars_fixtures.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace {

using TopBar = BarsTest;

// The rectangle of a bar button found by its tooltip: hovers each button
// place in turn until the tooltip matches.
gfx::Rect buttonWithTooltip(const std::string& tooltip) {
    const float top = windowLayout().menuBarHeight + 5;
    // Steps of 4 pixels make up to 320 draws; a button narrower than that could be missed.
    for (float x = 0; x < 1280; x += 4) {
        // The input is shared, so it is emptied at each step: a tooltip found then belongs to this
        // x, and with no press the search runs no button.
        FrameInput& in = frameInput();
        in = FrameInput{};
        in.mouseX = x;
        in.mouseY = top + 16;
        // Otherwise the recorder would pile up the calls of hundreds of draws. Calls recorded
        // before the search are lost too.
        if (gfx::Recorder* r = gfx::detail::activeRecorder()) r->clearCalls();
        drawTopBar();
        // The match is exact, shortcut included, and the box is the one the bar stored with its
        // tooltip.
        if (in.tooltip == tooltip) return {in.tooltipX, in.tooltipY, in.tooltipWidth, in.tooltipHeight};
    }
    // A width of 0 means not found, which is why callers assert the width before they click.
    return {};
}

TEST_F(TopBar, UndoAndRedoAreDisabledWithEmptyStacks) {
    gfx::Rect undoBox = buttonWithTooltip("Deshacer");
    gfx::Rect redoBox = buttonWithTooltip("Rehacer");
    ASSERT_GT(undoBox.width, 0);
    ASSERT_GT(redoBox.width, 0);
    frameAt(undoBox, true);
    drawTopBar();
    EXPECT_FALSE(frameInput().clickTaken);
    EXPECT_EQ(statusText(), "");

    // With one step on the stack the same click undoes it, and redo follows.
    pushUndo();
    // The curve goes in after pushUndo, so the saved step is the empty document and undoing leaves
    // no objects.
    activeDocument().add(testCurve());
    frameAt(undoBox, true);
    drawTopBar();
    EXPECT_TRUE(frameInput().clickTaken);
    EXPECT_EQ(statusText(), "Deshecho.");
    EXPECT_TRUE(activeDocument().objects.empty());
    frameAt(redoBox, true);
    drawTopBar();
    EXPECT_EQ(statusText(), "Rehecho.");
    EXPECT_EQ(activeDocument().objects.size(), 1u);
}

TEST_F(TopBar, SpaceSwitchGoesToTheSheetsAndBack) {
    resetSpaces(sheetsDocument());
    // The stored space brings its own active view along when it comes into force, so this is the
    // view expected after the switch.
    storedSpace().activeView = kSheetView;
    gfx::Rect two = spaceSwitchSegment(1), three = spaceSwitchSegment(0);
    EXPECT_GT(two.x, three.x);

    frameAt(two);
    drawTopBar();
    EXPECT_EQ(frameInput().tooltip, "Espacio 2D: lámina en SVG");

    frameAt(two, true);
    drawTopBar();
    EXPECT_TRUE(sheetsActive());
    EXPECT_TRUE(activeDocument().holdsSheets);
    EXPECT_EQ(viewSelection().activeView, kSheetView);

    // The 2D segment is now filled and its text in the accent colour.
    rec->clearCalls();
    frame(0, 0);
    drawTopBar();
    const gfx::Color accent = theme().accent;
    bool accentTwoD = false;
    // Each "2D" text overwrites the result, so the last one drawn decides.
    for (const gfx::RecordedCall& c : rec->find("drawText"))
        if (c.text == "2D") accentTwoD = c.args[7] == accent.r && c.args[8] == accent.g;  // the tint's red and green
    EXPECT_TRUE(accentTwoD);

    frameAt(three, true);
    drawTopBar();
    EXPECT_FALSE(sheetsActive());
    EXPECT_EQ(viewSelection().activeView, kPerspectiveView);

    // Pressing "2D" while working through a viewport window (the model
    // shown through it) ends that work, back on the sheet.
    workingWindowId() = 7;
    // Set by hand to imitate work through a window: the model is in force while the active view is
    // still the sheet's.
    viewSelection().activeView = kSheetView;
    frameAt(two, true);
    drawTopBar();
    EXPECT_TRUE(sheetsActive());
    EXPECT_EQ(workingWindowId(), 0);
    EXPECT_EQ(viewSelection().activeView, kSheetView);
    // "3D" there, the current space, ends it too: the model's own views return.
    frameAt(three, true);
    drawTopBar();
    ASSERT_FALSE(sheetsActive());
    // Here the model is already in force, so the click changes no space; it must still clear the
    // window and bring back a model view.
    workingWindowId() = 7;
    viewSelection().activeView = kSheetView;
    frameAt(three, true);
    drawTopBar();
    EXPECT_FALSE(sheetsActive());
    EXPECT_EQ(workingWindowId(), 0);
    EXPECT_EQ(viewSelection().activeView, kPerspectiveView);
}

TEST_F(TopBar, TheHighlightColourButtonOpensTheColourCells) {
    gfx::Rect accent = buttonWithTooltip("Color de resalte");
    ASSERT_GT(accent.width, 0);
    frameAt(accent, true);
    drawTopBar();
    const PopupMenu& popup = popupMenu();
    ASSERT_TRUE(popup.open);
    const size_t palette = layerPalette().size();
    // The original colour and a separator come before the cells, so palette colour 0 is item 2.
    ASSERT_EQ(popup.items.size(), palette + 2);
    EXPECT_EQ(popup.items[0].label, "Naranja original");
    EXPECT_TRUE(popup.items[1].separator);
    // The palette's colour cells, not blank entries.
    for (size_t i = 0; i < palette; ++i) EXPECT_EQ(popup.items[i + 2].swatch, int(i));
    closePopup();
}

TEST_F(TopBar, DisplayModeOfTheActiveView) {
    viewSelection().activeView = kPerspectiveView;
    // Starts as shaded so that the change to wire can be seen.
    viewRecords()[kPerspectiveView].displayMode = DisplayShaded;
    gfx::Rect wire = buttonWithTooltip("Alámbrico (vista activa)");
    ASSERT_GT(wire.width, 0);
    frameAt(wire, true);
    drawTopBar();
    EXPECT_EQ(viewRecords()[kPerspectiveView].displayMode, DisplayWire);
}

TEST_F(TopBar, ButtonsWithoutTheirCommandAreDisabled) {
    clearActions();
    gfx::Rect open = buttonWithTooltip("Abrir…");
    ASSERT_GT(open.width, 0);
    frameAt(open, true);
    drawTopBar();
    EXPECT_FALSE(frameInput().clickTaken);
    int opened = 0;
    ASSERT_TRUE(replaceActionRun("abrir", [&] { ++opened; }));
    // The tooltip carries the shortcut in force.
    actionList() = actionTable({});
    // The shortcut is now part of the tooltip, so the old text would no longer match and the
    // button is looked up again.
    gfx::Rect withShortcut = buttonWithTooltip("Abrir…  (Ctrl+O)");
    ASSERT_GT(withShortcut.width, 0);
    frameAt(withShortcut, true);
    drawTopBar();
    EXPECT_EQ(opened, 1);
}

TEST_F(TopBar, FourThemeClicksReturnToLight) {
    // Looked up once, while the light theme is in force: the tooltip names the theme, but the box
    // serves for all four clicks.
    gfx::Rect themeBox = buttonWithTooltip("Tema claro: clic para el oscuro");
    ASSERT_GT(themeBox.width, 0);
    const char* names[] = {"oscuro", "cianotipo", "cianotipo-mono", "claro"};
    for (const char* name : names) {
        frameAt(themeBox, true);
        drawTopBar();
        EXPECT_EQ(themeName(shellSettings().themeNumber), name);
        // Every click saves the preferences.
        std::string saved = readWhole(dir.file("Fendro.cfg"));
        // For the light theme the test is that no cyanotype name remains; "cianotipo" also matches
        // inside "cianotipo-mono".
        if (std::string(name) != "claro")
            EXPECT_NE(saved.find(name), std::string::npos) << name;
        else
            EXPECT_EQ(saved.find("cianotipo"), std::string::npos);
    }
    EXPECT_FALSE(cyanotypeMode());
    EXPECT_FALSE(themeIsDark());
}

TEST_F(TopBar, MaximiseTheActiveViewAndBack) {
    viewSelection().activeView = 1;
    gfx::Rect maxBox = buttonWithTooltip("Maximizar la vista activa");
    ASSERT_GT(maxBox.width, 0);
    frameAt(maxBox, true);
    drawTopBar();
    EXPECT_EQ(viewSelection().maximisedView, 1);
    // The same button toggles: a second press gives -1, no view maximised.
    frameAt(maxBox, true);
    drawTopBar();
    EXPECT_EQ(viewSelection().maximisedView, -1);
}

class QuickPdf : public TopBar {
protected:
    void SetUp() override {
        TopBar::SetUp();
        resetSpaces(sheetsDocument());
    }
    void TearDown() override {
        // The rename function is a global pointer, so it is put back here even when a test fails
        // halfway.
        fileRenameForTests = &::rename;
        TopBar::TearDown();
    }
    // Whether the file holds a whole PDF: its header and its end mark.
    static bool wholePdf(const std::string& bytes) {
        // Searching backwards from position 0 can match only at the very start; the end mark may
        // stand anywhere.
        return bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF") != std::string::npos;
    }
};

TEST_F(QuickPdf, GoesBesideTheProjectFile) {
    ScratchDir folder;
    // With form 1 the path is the project file itself, and the PDF takes its place in the same
    // folder: casa.fendro gives casa.pdf.
    projectState() = ProjectState{.path = folder.file("casa.fendro"), .name = "casa", .form = 1};
    ASSERT_TRUE(quickPdf());
    EXPECT_TRUE(wholePdf(readWhole(folder.file("casa.pdf"))));
    EXPECT_EQ(statusText(), "Junto al proyecto — PDF a tamaño real (420 × 297 mm): casa.pdf.");
}

TEST_F(QuickPdf, GoesIntoTheProjectFolder) {
    ScratchDir folder;
    std::string projectFolder = folder.file("casa");
    ASSERT_TRUE(makeDir(projectFolder));
    // With form 0 the path is the project's folder, and the PDF goes inside it under the project's
    // name.
    projectState() = ProjectState{.path = projectFolder, .name = "casa", .form = 0};
    ASSERT_TRUE(quickPdf());
    EXPECT_TRUE(wholePdf(readWhole(projectFolder + "/casa.pdf")));
}

// Has the signature of the C rename and reports failure without touching either file.
int refuseRename(const char*, const char*) { return -1; }

TEST_F(QuickPdf, AFailedWriteKeepsTheOldFile) {
    ScratchDir folder;
    writeWhole(folder.file("casa.pdf"), "viejo");
    projectState() = ProjectState{.path = folder.file("casa.fendro"), .name = "casa", .form = 1};
    fileRenameForTests = refuseRename;
    EXPECT_FALSE(quickPdf());
    // The old bytes survive because the new PDF reaches its final name only through the rename.
    EXPECT_EQ(readWhole(folder.file("casa.pdf")), "viejo");
    EXPECT_EQ(statusText(), "No se ha podido escribir el PDF (¿está abierto en otro programa?).");
}

TEST_F(QuickPdf, ButtonIsThePdfDialogWithoutAPlaceOnDisk) {
    // Brings the stored sheets into force; the layout is then redone before the button is searched
    // for.
    exchangeSpaces();
    layout();
    // The PDF command's save dialog, cancelled.
    std::vector<std::string> asked;
    DialogBackend backend;
    backend.pickPath = [&](const FileDialogRequest& req, std::string&) {
        asked.push_back(req.title);
        return DialogResult::Cancelled;
    };
    setFileDialogHook(backend);
    gfx::Rect pdf = buttonWithTooltip("Exportar PDF");
    ASSERT_GT(pdf.width, 0);
    frameAt(pdf, true);
    drawTopBar();
    // Emptied before the test ends, because the hook holds a reference to the local list.
    setFileDialogHook({});
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
