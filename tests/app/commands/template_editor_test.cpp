// The template editor and its bar, and the new template dialog: the sheets
// set aside and given back whole, saving into the templates folder (and
// into the current sheet that uses a template of that name), a failed
// write that keeps the editor open, the private picture folder, the bar's
// buttons, the dialog's formats and the typed size.

#include "app/sheets/new_template_dialog.h"
#include "app/sheets/template_editor.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "app/commands/space_switch.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/project/project_commands.h"
#include "app/project/quit_check.h"
#include "bars_fixtures.h"
#include "files/sheet_template.h"
#include "platform/files.h"
#include "sheets/defaults_file.h"
#include "app/sheets/defaults_file_menu.h"
#include "app/sheets/sheet_templates.h"
#include "workspace/shell_settings.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

namespace {

// The eight bytes of the PNG signature followed by plain text: bytes that can be stored and
// compared one by one, but no picture that could be decoded.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Each test starts in the model with the user's sheets in the stored space. The editor works on
// state shared by the whole process (spaces, design state, templates folder, defaults, popup menu,
// last dialog choices), so SetUp sets it to known values and TearDown clears what a test may leave
// behind.
class TemplateEditor : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        folder = dir.file("plantillas/");
        setTemplateDirForTests(folder);
        setDefaultsPath(dir.file("predeterminados.cfg"));
        defaults() = Defaults{};
        popupMenu() = PopupMenu{};
        // These choices outlive a dialog, so without this a test would be offered what an earlier
        // one picked. The dialog test counts on format 1 and orientation 0.
        lastTemplateFormatChoice() = 1;
        lastTemplateOrientationChoice() = 0;
        // The user's sheets: a line, selected, with an undo and a redo
        // step, a file path and unsaved changes, on an A3 sheet whose
        // template is "Marco" drawn for A4.
        Document sheets;
        sheets.holdsSheets = true;
        sheets.page.sheetTemplate = tpl("Marco", 210, 297);
        Object line;
        line.points = {{0, 0, 0}, {50, 0, 0}};
        const int32_t id = sheets.add(line)->id;
        sheets.selection = {id};
        resetSpaces(sheets);
        // One undo step against two redo steps: the counts differ, so stacks given back swapped
        // would be noticed.
        storedSpace().undoStack.push_back(Document{});
        storedSpace().redoStack.push_back(Document{});
        storedSpace().redoStack.push_back(Document{});
        storedSpace().filePath = "/proyectos/casa.svg";
        storedSpace().modified = true;
    }
    void TearDown() override {
        // Leaves a design that a test left open, without writing it, while the test's own folder
        // is still set. Many tests have closed the editor by now, so the call also has to work
        // with nothing open.
        saveTemplate(false);
        templateDesignState() = TemplateDesignState{};
        setTemplateDirForTests("");
        // Loaded again after the folder is reset, so the list does not keep templates from the
        // test's folder.
        loadTemplates();
        setDefaultsPath("");
        defaults() = Defaults{};
        popupMenu() = PopupMenu{};
        resetModal();
        resetModal();
        BarsTest::TearDown();
    }
    // A template with one rectangle and no lines, texts or pictures. On the design sheet the
    // rectangle is one object, so whatever else is counted later was put there by the test itself.
    static SheetTemplate tpl(const std::string& name, double w = 420, double h = 297) {
        SheetTemplate t;
        t.name = name;
        t.width = w;
        t.height = h;
        t.rects.push_back({5, 5, 20, 10, 0, 0, 0});
        return t;
    }
    // The user's sheets, whichever space is shown. While a template is being designed the active
    // space holds the design, so this gives the user's sheets only before the editor opens or
    // after it closes.
    static const Document& sheets() { return sheetsActive() ? activeSpace().document : storedSpace().document; }
    static const SpaceState& sheetsSpace() { return sheetsActive() ? activeSpace() : storedSpace(); }
    // Adds a line of the design sheet, as the line tool would.
    static void drawLine(Vec3 a, Vec3 b) {
        // The undo step is taken before the line is added, so that it holds the sheet without it.
        pushUndo();
        Object o;
        o.points = {a, b};
        activeDocument().add(o);
    }
    // A file that is missing or does not parse marks the test as failed but does not stop it; the
    // caller then gets whatever was read, at worst an empty template.
    SheetTemplate readBack(const std::string& file) const {
        std::string text;
        SheetTemplate t;
        EXPECT_TRUE(readFileText(folder + file, text)) << file;
        EXPECT_TRUE(readTemplateFile(text, t)) << file;
        return t;
    }
    // Draws the bar and clicks the button of that label.
    void clickBarButton(const std::string& label) {
        // The bar is drawn twice. The first drawing, with the pointer in the corner, brings the
        // button rectangles up to date; the second, with the pointer on the button and pressed, is
        // the one that reacts to the click.
        frame(0, 0);
        drawTemplateBar(windowLayout().modeBar);
        const WindowRectOf r = buttonRect(label);
        // In a helper this assertion ends only the helper: the test goes on, already failed,
        // without the click.
        ASSERT_TRUE(r.found) << label;
        frameAt(r.rect, true);
        drawTemplateBar(windowLayout().modeBar);
    }
    // The flag tells a label that the bar does not have from a button whose rectangle is all
    // zeros.
    struct WindowRectOf {
        bool found = false;
        gfx::Rect rect{};
    };
    // Looks the button up in the bar's layout text, where its label is followed by a tab and four
    // numbers: x, y, width and height. The tab is part of the key, so a label that is only the
    // beginning of a longer one does not match. The bar has to be drawn before this is called.
    static WindowRectOf buttonRect(const std::string& label) {
        const std::string text = templateBarLayoutText();
        const std::string key = "plantilla bot\u00f3n " + label + "\t";
        const size_t at = text.find(key);
        if (at == std::string::npos) return {};
        WindowRectOf out;
        out.found = true;
        std::sscanf(text.c_str() + at + key.size(), "%f %f %f %f", &out.rect.x, &out.rect.y, &out.rect.width,
                    &out.rect.height);
        return out;
    }
    // Computes the window layout from the state of the moment. It has to run after the editor
    // opens, because the layout is told whether a template is being designed; the bar's rectangle
    // is then in windowLayout().modeBar.
    static void designLayout() {
        LayoutInput in;
        in.width = 1280;
        in.height = 760;
        in.sheetsSpace = activeDocument().holdsSheets;
        in.designingTemplate = templateDesignState().active;
        in.smallFontSize = float(uiFontSmall().baseSize);
        layoutScreen(in, windowLayout(), viewSelection(), viewRecords());
    }
    std::string folder;
    // The popup menu's entries as the last opening left them.
    const std::vector<MenuItem>& popup = popupMenu().items;
};

TEST_F(TemplateEditor, OpenedFromTheModelItGivesTheSheetsBackAsTheyWereAndReturnsThere) {
    ASSERT_FALSE(sheetsActive());
    // The empty second argument is the file name: this template has no file yet.
    editTemplate(tpl("Nueva", 297, 210), "");
    ASSERT_TRUE(templateDesignState().active);
    EXPECT_TRUE(sheetsActive());
    EXPECT_TRUE(templateDesignState().cameFrom3d);
    const Document& design = activeDocument();
    EXPECT_DOUBLE_EQ(design.page.paperWidth, 297);
    EXPECT_DOUBLE_EQ(design.page.paperHeight, 210);
    EXPECT_DOUBLE_EQ(design.page.textHeight, 3.5);
    EXPECT_EQ(design.objects.size(), 1u);
    // The design starts with a history of its own, so undo inside the editor cannot reach the
    // steps of the user's sheets.
    EXPECT_TRUE(activeSpace().undoStack.empty() && activeSpace().redoStack.empty() && !activeSpace().modified);
    EXPECT_EQ(statusText(), "Dise\u00f1a la plantilla con las herramientas 2D, en mm de papel. Los textos entre llaves "
                            "({TITULO}, {ESCALA}\u2026) se rellenan en cada l\u00e1mina.");
    // Nothing leaves the sheets, and a second opening is refused.
    switchSpace(false);
    EXPECT_TRUE(sheetsActive());
    EXPECT_EQ(statusText(), "Est\u00e1s dise\u00f1ando una plantilla: gu\u00e1rdala o canc\u00e9lala antes de ir al espacio 3D.");
    editTemplate(tpl("Otra"), "");
    EXPECT_EQ(templateDesignState().name, "Nueva");

    // This line belongs to the design. Cancelling has to drop it, and the user's sheets still hold
    // their single object below.
    drawLine({0, 0, 0}, {10, 10, 0});
    saveTemplate(false);
    EXPECT_FALSE(templateDesignState().active);
    // Back in the model, because the editor was opened from there.
    EXPECT_FALSE(sheetsActive());
    EXPECT_EQ(statusText(), "Dise\u00f1o de plantilla cancelado.");
    EXPECT_EQ(sheets().objects.size(), 1u);
    EXPECT_EQ(sheets().selection.size(), 1u);
    EXPECT_EQ(sheets().page.sheetTemplate.name, "Marco");
    EXPECT_EQ(sheetsSpace().undoStack.size(), 1u);
    EXPECT_EQ(sheetsSpace().redoStack.size(), 2u);
    EXPECT_EQ(sheetsSpace().filePath, "/proyectos/casa.svg");
    EXPECT_TRUE(sheetsSpace().modified);
    EXPECT_FALSE(fileExists(folder + "Nueva.svg"));
}

TEST_F(TemplateEditor, SavingWritesTheFileAndUpdatesTheSheetThatUsesTheTemplateButNotItsPaper) {
    switchSpace(true);
    // A paper unlike the template's 210 × 297, so that a save which also changed the sheet's paper
    // would show.
    activeDocument().page.paperWidth = 500;
    activeDocument().page.paperHeight = 400;
    // The file name differs from the template's name, which shows that saving writes to the file
    // it was opened from and does not make up "Marco.svg".
    editTemplate(tpl("Marco", 210, 297), "viejo.svg");
    EXPECT_FALSE(templateDesignState().cameFrom3d);
    drawLine({10, 10, 0}, {200, 10, 0});
    saveTemplate(true);
    EXPECT_FALSE(templateDesignState().active);
    EXPECT_TRUE(sheetsActive());
    EXPECT_EQ(statusText(), "Plantilla \u00abMarco\u00bb guardada. Se aplica a una l\u00e1mina desde su panel (Plantilla).");
    const SheetTemplate saved = readBack("viejo.svg");
    EXPECT_EQ(saved.name, "Marco");
    EXPECT_DOUBLE_EQ(saved.width, 210);
    // The rectangle comes from the template as opened, the line from the drawing in the editor:
    // both have gone through the design sheet and back to a file.
    ASSERT_EQ(saved.rects.size(), 1u);
    ASSERT_EQ(saved.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(saved.lines[0].x2, 200);
    ASSERT_EQ(templateList().size(), 1u);
    // The sheet's template is matched by its name, "Marco". It had no lines before, so the one
    // line here shows that the saved version replaced it.
    const SheetTemplate& onSheet = activeDocument().page.sheetTemplate;
    EXPECT_EQ(onSheet.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(onSheet.width, 210);
    EXPECT_DOUBLE_EQ(activeDocument().page.paperWidth, 500);
    EXPECT_DOUBLE_EQ(activeDocument().page.paperHeight, 400);
    // The update is a step of the sheets' history.
    EXPECT_TRUE(activeSpace().modified);
    // The editor is closed, so this undoes in the sheets' history, not in the design's: the
    // sheet's template is again the one without lines.
    undo();
    EXPECT_TRUE(activeDocument().page.sheetTemplate.lines.empty());

    // A template the sheet does not use leaves the sheet alone.
    editTemplate(tpl("Otra"), "");
    drawLine({0, 0, 0}, {1, 1, 0});
    saveTemplate(true);
    // The file of "Otra" is written and the list grows to 2, but the name does not match, so the
    // sheet keeps "Marco".
    EXPECT_EQ(activeDocument().page.sheetTemplate.name, "Marco");
    EXPECT_EQ(templateList().size(), 2u);
}

TEST_F(TemplateEditor, AFailedWriteKeepsTheEditorOpenAndCancelThenLeaves) {
    // A file where the folder should be: nothing can be written there.
    writeFileAtomic(dir.file("archivo"), "x");
    setTemplateDirForTests(dir.file("archivo"));
    // The folder is set before the editor opens; only the save touches it, so opening succeeds and
    // the failure comes at the write.
    editTemplate(tpl("Marco"), "");
    drawLine({0, 0, 0}, {5, 5, 0});
    saveTemplate(true);
    EXPECT_TRUE(templateDesignState().active);
    EXPECT_EQ(statusText(), "No se ha podido guardar la plantilla en " + dir.file("archivo/"));
    // The rectangle and the new line, with the line's undo step: after the failed write the design
    // is whole and can be saved again or cancelled.
    EXPECT_EQ(activeDocument().objects.size(), 2u);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    saveTemplate(false);
    EXPECT_FALSE(templateDesignState().active);
    EXPECT_EQ(sheets().objects.size(), 1u);
}

TEST_F(TemplateEditor, PicturesLiveInAPrivateFolderOnlyWhileTheEditorIsOpen) {
    SheetTemplate t = tpl("Logo");
    t.images.push_back({10, 10, 40, 20, kPng, 0});
    editTemplate(t, "");
    const TemplateDesignState& st = templateDesignState();
    // Copied, like the file name below, because st refers to the live state, which closing the
    // editor may clear. The paths are needed after that to check that nothing is left on the disk.
    const std::string pictures = st.imageFolder;
    ASSERT_FALSE(pictures.empty());
    EXPECT_NE(pictures + "/", programDir());
    ASSERT_EQ(st.tempFiles.size(), 1u);
    EXPECT_TRUE(fileExists(st.tempFiles[0]));
    const std::string file = st.tempFiles[0];
    saveTemplate(true);
    EXPECT_FALSE(fileExists(file));
    EXPECT_FALSE(std::filesystem::exists(pictures));
    const SheetTemplate saved = readBack("Logo.svg");
    ASSERT_EQ(saved.images.size(), 1u);
    // The same bytes as went in: the picture was copied through the temporary file and into the
    // SVG without being encoded anew.
    EXPECT_EQ(saved.images[0].data, kPng);

    // A second opening gets a folder of its own.
    editTemplate(t, "Logo.svg");
    EXPECT_NE(templateDesignState().imageFolder, pictures);
}

TEST_F(TemplateEditor, WithoutAPictureFolderTheEditorDoesNotOpen) {
    // The temporary folder is a file: no private folder can be made in it.
    writeFileAtomic(dir.file("tmp"), "x");
    const char* was = std::getenv("TMPDIR");
    // The text is copied before setenv, which may make the pointer from getenv invalid. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = was ? was : "";
    setenv("TMPDIR", dir.file("tmp").c_str(), 1);
    SheetTemplate t = tpl("Logo");
    t.images.push_back({10, 10, 40, 20, kPng, 0});
    // The refusal is checked from both spaces, because leaving the user where they were means
    // something different in each.
    for (bool from3d : {true, false}) {
        // switchSpace takes true for the sheets. In the first round the model is already shown and
        // nothing is switched; in the second from3d is false while !sheetsActive() is true, so the
        // sheets are shown.
        if (from3d != !sheetsActive()) switchSpace(!from3d);
        editTemplate(t, "Logo.svg");
        EXPECT_FALSE(templateDesignState().active);
        EXPECT_EQ(statusText(), "No se puede abrir el editor de plantillas: no se ha podido crear su carpeta "
                                "temporal de im\u00e1genes.");
        EXPECT_EQ(sheetsActive(), !from3d);
        // The object, selection, history, path and unsaved mark are all still in place: a refused
        // opening must not leave the user's sheets set aside.
        EXPECT_EQ(sheets().objects.size(), 1u);
        EXPECT_EQ(sheets().selection.size(), 1u);
        EXPECT_EQ(sheetsSpace().undoStack.size(), 1u);
        EXPECT_EQ(sheetsSpace().filePath, "/proyectos/casa.svg");
        EXPECT_TRUE(sheetsSpace().modified);
        EXPECT_TRUE(templateDesignState().tempFiles.empty());
    }
    // The environment belongs to the whole process, so it is put back for later tests. A variable
    // that was not set is removed again, not left empty. The loop has no fatal assertions, so this
    // point is reached even when a check fails.
    if (was)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(TemplateEditor, TheBarsButtonsRunFromTheRightAndInsertAFieldOrLeave) {
    switchSpace(true);
    editTemplate(tpl("Marco", 210, 297), "");
    // Needed after the editor opens: only then does the layout reserve the 34-pixel bar that the
    // next lines measure.
    designLayout();
    const gfx::Rect bar = windowLayout().modeBar;
    ASSERT_GT(bar.width, 100);
    EXPECT_FLOAT_EQ(bar.height, 34);
    frame(0, 0);
    drawTemplateBar(bar);
    EXPECT_TRUE(drew("Plantilla \u00abMarco\u00bb  \u00b7  A4 vertical"));
    const gfx::Rect save = buttonRect("Guardar plantilla").rect, cancel = buttonRect("Cancelar").rect,
                    image = buttonRect("Insertar imagen\u2026").rect, field = buttonRect("Insertar campo\u2026").rect;
    // The buttons are placed from the right edge, 8 pixels in and 6 apart. In a bar ending at x =
    // 1280, "Guardar plantilla" would end at 1272 and "Cancelar" 6 pixels before the left edge of
    // "Guardar plantilla".
    EXPECT_NEAR(save.x + save.width, bar.x + bar.width - 8, 0.5);
    EXPECT_NEAR(cancel.x + cancel.width, save.x - 6, 0.5);
    EXPECT_NEAR(image.x + image.width, cancel.x - 6, 0.5);
    EXPECT_NEAR(field.x + field.width, image.x - 6, 0.5);
    EXPECT_NEAR(save.y, bar.y + 4, 0.5);
    // 4 pixels free above and below: 34 - 8 = 26 high.
    EXPECT_NEAR(save.height, bar.height - 8, 0.5);

    clickBarButton("Insertar campo\u2026");
    ASSERT_TRUE(popupMenu().open);
    ASSERT_EQ(popupMenu().items.size(), 9u);
    // The menu drops from the bar's lower edge, in line with the left side of the button that
    // opened it.
    EXPECT_NEAR(popupMenu().position.x, field.x, 0.5);
    EXPECT_NEAR(popupMenu().position.y, bar.y + bar.height, 0.5);
    // The entry is run directly, without a click on the drawn menu, so the menu is closed by hand
    // before the next button is tried.
    popupMenu().items[0].action();
    closePopup();
    ASSERT_EQ(activeDocument().objects.size(), 2u);
    EXPECT_EQ(*activeDocument().objects[1]->text, "{TITULO}");

    // "Insertar imagen…" starts the tool named "Imagen".
    registerTools({testEntry("Imagen", 5, kToolInModel | kToolInSheets)});
    clickBarButton("Insertar imagen\u2026");
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Imagen");

    clickBarButton("Guardar plantilla");
    // The picture tool was still running when the button was clicked. It has to end with the
    // editor, or it would go on working on the user's sheets.
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_FALSE(templateDesignState().active);
    EXPECT_EQ(readBack("Marco.svg").texts.size(), 1u);
    EXPECT_EQ(readBack("Marco.svg").texts[0].text, "{TITULO}");
}

TEST_F(TemplateEditor, TheEditMenuListsTheTemplatesWithTheirPaper) {
    std::string message;
    // Without a file name the file is named after the template.
    ASSERT_TRUE(writeTemplateToFolder(tpl("Marco", 210, 297), "", message));
    ASSERT_TRUE(writeTemplateToFolder(tpl("Grande", 500, 350), "grande.svg", message));
    loadTemplates();
    editTemplateMenu();
    ASSERT_EQ(popup.size(), 2u);
    // "Grande" was written second but is listed first, so the menu does not follow the order of
    // writing. Its 500 × 350 is no standard format and is shown in numbers, while 210 × 297 is
    // recognised as an upright A4.
    EXPECT_EQ(popup[0].label, "Grande   (500 \u00d7 350 mm)");
    EXPECT_EQ(popup[1].label, "Marco   (A4 vertical)");
    popup[0].action();
    EXPECT_TRUE(templateDesignState().active);
    // The entry hands on the file name too, so saving would replace that file and not add another.
    EXPECT_EQ(templateDesignState().fileName, "grande.svg");
    EXPECT_DOUBLE_EQ(activeDocument().page.paperWidth, 500);

    // The open design has to go first: while one is open the editor refuses another.
    saveTemplate(false);
    setTemplateDirForTests(dir.file("vacia/"));
    loadTemplates();
    editTemplateMenu();
    ASSERT_EQ(popup.size(), 1u);
    EXPECT_EQ(popup[0].label, "(no hay plantillas)");
    // The placeholder is there only to be read; disabled, it cannot be chosen.
    EXPECT_FALSE(popup[0].enabled);
}

TEST_F(TemplateEditor, QuittingWhileDesigningAsksAndSavingLeavesForTheUsualQuestions) {
    // The replacements below capture this test's local variables by reference, so the old hooks
    // must be back before those variables go.
    const ProjectHooks saved = projectHooks();
    std::vector<std::string> titles;
    std::function<void(int)> answer;
    // Stands in for the dialog: it notes the title with the number of buttons and keeps the answer
    // function, so the test can press a button by calling answer with its index. Each new question
    // replaces the function of the one before.
    projectHooks().openModal = [&](const std::string& title, const std::string&, const std::vector<std::string>& buttons,
                                   std::function<void(int)> onAnswer) {
        titles.push_back(title + " " + std::to_string(buttons.size()));
        answer = std::move(onAnswer);
    };
    projectHooks().saveTemplate = [](bool save) { saveTemplate(save); };

    editTemplate(tpl("Marco"), "");
    // A write that fails brings the same question back.
    writeFileAtomic(dir.file("archivo"), "x");
    setTemplateDirForTests(dir.file("archivo"));
    tryQuit();
    ASSERT_EQ(titles, std::vector<std::string>{"Plantilla sin terminar 3"});
    answer(2);
    EXPECT_TRUE(templateDesignState().active);
    EXPECT_EQ(titles.back(), "Plantilla sin terminar 3");
    // "Guardar" with a usable folder saves, leaves, and the unsaved sheets
    // are asked about as usual.
    setTemplateDirForTests(folder);
    answer(2);
    EXPECT_FALSE(templateDesignState().active);
    EXPECT_TRUE(fileExists(folder + "Marco.svg"));
    // SetUp left the sheets marked as modified, so once the template is saved the next question is
    // about them. The program does not quit until that one is answered too.
    EXPECT_EQ(titles.back(), "Cambios sin guardar 3");
    EXPECT_FALSE(quitRequested());
    projectHooks() = saved;
}

// --- the new template dialog -------------------------------------------------

class NewTemplate : public TemplateEditor {
protected:
    // Types the name into the prompt that is running.
    static void typeName(const std::string& name) {
        ASSERT_NE(activeTool(), nullptr);
        EXPECT_EQ(activeTool()->name, "Nueva plantilla");
        EXPECT_EQ(activeTool()->prompt(), "Nombre de la plantilla y pulsa Intro");
        // Hands over the whole name at once, as when Enter is pressed. The dialog and the typed
        // size both lead to this same prompt.
        activeTool()->onText(name);
    }
    // The rows as the dialog would return them, format first and orientation second. The lists of
    // choices are left empty: the answer is worked out from the selected positions alone.
    static std::vector<Modal::Row> rows(int format, int orientation) {
        return {{"Formato", {}, format}, {"Posici\u00f3n", {}, orientation}};
    }
};

TEST_F(NewTemplate, TheDialogOffersTheLastChoicesAndTheFormatGivesThePaper) {
    newTemplateDialog();
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Nueva plantilla");
    ASSERT_EQ(modal().rows.size(), 2u);
    EXPECT_EQ(modal().rows[0].choices.back(), "Otro (ancho \u00d7 alto)\u2026");
    // Format 1 and orientation 0 are the last choices that SetUp put there.
    EXPECT_EQ(modal().rows[0].selected, 1);
    EXPECT_EQ(modal().rows[1].selected, 0);
    resetModal();

    // Button 1 accepts. Format 1 is A3 and orientation 0 is lying, which gives 420 × 297; further
    // down, format 0 upright gives the 210 × 297 of an A4.
    onNewTemplateAnswer(1, rows(1, 0));
    typeName("Horizontal A3");
    ASSERT_TRUE(templateDesignState().active);
    EXPECT_DOUBLE_EQ(activeDocument().page.paperWidth, 420);
    EXPECT_DOUBLE_EQ(activeDocument().page.paperHeight, 297);
    EXPECT_TRUE(templateDesignState().fileName.empty());
    saveTemplate(false);

    onNewTemplateAnswer(1, rows(0, 1));
    typeName("Vertical A4");
    EXPECT_DOUBLE_EQ(activeDocument().page.paperWidth, 210);
    EXPECT_DOUBLE_EQ(activeDocument().page.paperHeight, 297);
    saveTemplate(false);
    EXPECT_EQ(lastTemplateFormatChoice(), 0);
    EXPECT_EQ(lastTemplateOrientationChoice(), 1);
    // "Cancelar" remembers nothing.
    onNewTemplateAnswer(0, rows(3, 0));
    EXPECT_EQ(lastTemplateFormatChoice(), 0);
    EXPECT_EQ(activeTool(), nullptr);
}

TEST_F(NewTemplate, ATypedSizeIsTwoNumbersFrom20To5000) {
    // Position 5 is the last format, the one with a size of one's own, so the size is asked for
    // before the name.
    onNewTemplateAnswer(1, rows(5, 1));
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Formato propio");
    // The prompt is dropped and the reading function called directly, which lets many texts be
    // tried without going through the dialog each time.
    cancelTool();
    struct Good {
        const char* text;
        double w, h;
    } good[] = {{"500x350", 500, 350},   {"500 x 350", 500, 350}, {"500X350", 500, 350},  {"500*350", 500, 350},
                {"500;350", 500, 350},   {"500,350", 500, 350},   {"500 350", 500, 350},  {"500.5 x 350", 500.5, 350},
                {"1e3 x 500", 1000, 500}, {"500 x 350 mm", 500, 350}, {"20 x 5000", 20, 5000}, {"+500 x 350", 500, 350}};
    for (const Good& g : good) {
        // An accepted size starts the prompt for the name, which is why typeName can follow at
        // once. Each design is cancelled, so no files pile up and the templates folder stays as it
        // was.
        ASSERT_TRUE(readCustomTemplateSize(g.text)) << g.text;
        typeName(std::string("T ") + g.text);
        ASSERT_TRUE(templateDesignState().active) << g.text;
        EXPECT_DOUBLE_EQ(activeDocument().page.paperWidth, g.w) << g.text;
        EXPECT_DOUBLE_EQ(activeDocument().page.paperHeight, g.h) << g.text;
        saveTemplate(false);
    }
    // The comma separates the two numbers and is not a decimal sign: "500,350" is 500 by 350,
    // while "500,5 x 350" is refused. 19 and 5001 lie just outside limits that 20 and 5000 still
    // meet. The sign × used in the dialog's own label is not taken as a separator.
    for (const char* bad : {"500 \u00d7 350", "500", "19 x 300", "300 x 5001", "500,5 x 350", "nan x 300", "inf x 300",
                            "", "ancho x alto"}) {
        // Cleared each time, since otherwise the message of the previous text would satisfy the
        // check.
        setStatus("");
        EXPECT_FALSE(readCustomTemplateSize(bad)) << bad;
        EXPECT_EQ(statusText(), "Escribe el ancho y el alto en mm, p. ej. 500 x 350.") << bad;
        EXPECT_EQ(activeTool(), nullptr) << bad;
    }
}

TEST_F(NewTemplate, ANameATemplateAlreadyHasIsRefused) {
    std::string message;
    ASSERT_TRUE(writeTemplateToFolder(tpl("Marco", 297, 210), "", message));
    loadTemplates();
    EXPECT_FALSE(startNewTemplate(420, 297, "Marco"));
    EXPECT_FALSE(templateDesignState().active);
    EXPECT_EQ(statusText(),
              "Ya hay una plantilla \u00abMarco\u00bb: ed\u00edtala desde Predeterminados \u2192 Editar plantilla.");
    // Names are compared with their capitals, so "marco" is free although "Marco" exists.
    EXPECT_TRUE(startNewTemplate(420, 297, "marco"));
    EXPECT_TRUE(templateDesignState().active);
    saveTemplate(false);
    // A name with a slash is taken; its file gets an underscore.
    EXPECT_TRUE(startNewTemplate(420, 297, "Caja A/B"));
    saveTemplate(true);
    EXPECT_TRUE(fileExists(folder + "Caja A_B.svg"));
}

}  // namespace
