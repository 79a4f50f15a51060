// Sheet templates: the folder's list and its order, the file a template is
// written to (never another template's), deleting with its question, the
// template menu and applying a template to the sheet as one undo step.

#include "files/sheet_template.h"
#include "platform/files.h"
#include "sheet_tools_fixtures.h"
#include "app/sheets/sheet_templates.h"
#include "app/sheets/template_menu.h"
#include "app/commands/space_switch.h"
#include "app/dialogs/modal_dialog.h"

namespace {

// Gives each test a template folder of its own inside the scratch directory and puts the override
// and the modal back afterwards, since both outlive a single test.
class SheetTemplates : public SheetToolsTest {
protected:
    // The folder is named here but not made: the first test checks that loadTemplates makes it,
    // and writeFile makes it where a test needs files. The name ends in a slash because file names
    // are appended to it directly.
    void SetUp() override {
        SheetToolsTest::SetUp();
        folder = dir.file("plantillas/");
        setTemplateDirForTests(folder);
        resetModal();
    }
    // The folder override is dropped before loadTemplates runs, so the list is read again without
    // this test's folder and its entries don't reach the next test.
    void TearDown() override {
        setTemplateDirForTests("");
        resetModal();
        loadTemplates();
        SheetToolsTest::TearDown();
    }
    // The single line lets a test recognise the template once applied, by a line count of 1; the
    // default size is A3 lying down.
    static SheetTemplate tpl(const std::string& name, double w = 420, double h = 297) {
        SheetTemplate t;
        t.name = name;
        t.width = w;
        t.height = h;
        t.lines.push_back({10, 10, 100, 10, 0.5, 0, 0, 0});
        return t;
    }
    // Writes past writeTemplateToFolder, so a test can pair any file name with any template name.
    // The ASSERT leaves only this helper, not the calling test.
    void writeFile(const std::string& file, const SheetTemplate& t) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(writeFileAtomic(folder + file, writeTemplateFile(t)));
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const TemplateEntry& e : templateList()) out.push_back(e.tpl->name + "@" + e.fileName);
        return out;
    }
    static std::vector<std::string> labels(const std::vector<MenuItem>& items) {
        std::vector<std::string> out;
        for (const MenuItem& i : items) out.push_back(i.separator ? "---" : i.label);
        return out;
    }
    std::string folder;
};

TEST_F(SheetTemplates, TheFolderIsMadeAndOnlyUsableTemplatesAreListedInByteOrder) {
    loadTemplates();
    EXPECT_TRUE(templateList().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The file names run against the template names, which shows that the list is sorted by the
    // latter. By bytes "Z" (0x5A) comes before "a" (0x61), and the accented capital, 0xC3 first in
    // UTF-8, comes last.
    writeFile("z.svg", tpl("Zeta"));
    writeFile("a.svg", tpl("\u00c1baco"));
    writeFile("b.svg", tpl("alfa"));
    // None of the next four files reaches the list; among them are a width of 0, an SVG with just
    // an unrelated group, and a good template under a .txt extension.
    writeFile("nombre.svg", tpl(""));
    writeFile("plano.svg", tpl("Plano", 0, 297));
    writeWhole(folder + "otro.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"x\"/></svg>");
    writeFile("texto.txt", tpl("Texto"));
    loadTemplates();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Zeta@z.svg", "alfa@b.svg", "\u00c1baco@a.svg"}));
}

TEST_F(SheetTemplates, ANewTemplateNeverTakesAnotherOnesFileAndAnOpenedOneGoesBackToItsOwn) {
    std::string message, written;
    // The slash can't stand in a file name and becomes "_"; the template's own name keeps it.
    ASSERT_TRUE(writeTemplateToFolder(tpl("Caja A/B"), "", message, &written));
    EXPECT_EQ(written, "Caja A_B.svg");
    EXPECT_EQ(message, "Plantilla \u00abCaja A/B\u00bb guardada. Se aplica a una l\u00e1mina desde su panel (Plantilla).");
    // This name leads to the same file as the one before, so the number 2 is appended instead of
    // overwriting it.
    ASSERT_TRUE(writeTemplateToFolder(tpl("Caja A_B"), "", message, &written));
    EXPECT_EQ(written, "Caja A_B 2.svg");
    loadTemplates();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Caja A/B@Caja A_B.svg", "Caja A_B@Caja A_B 2.svg"}));

    writeFile("vieja.svg", tpl("Vieja", 297, 210));
    SheetTemplate renamed = tpl("Nueva", 297, 210);
    // With a file name given, the template's new name no longer decides the file: "Nueva" is
    // written into vieja.svg and no second file appears.
    ASSERT_TRUE(writeTemplateToFolder(renamed, "vieja.svg", message, &written));
    EXPECT_EQ(written, "vieja.svg");
    EXPECT_FALSE(fileExists(folder + "Nueva.svg"));
    SheetTemplate back;
    ASSERT_TRUE(readTemplateFile(readWhole(folder + "vieja.svg"), back));
    EXPECT_EQ(back.name, "Nueva");

    // A folder that cannot be made: the failure names the folder.
    setTemplateDirForTests(dir.file("falta/dentro/"));
    EXPECT_FALSE(writeTemplateToFolder(tpl("X"), "", message));
    EXPECT_EQ(message, "No se ha podido guardar la plantilla en " + dir.file("falta/dentro/"));
}

TEST_F(SheetTemplates, DeletingAsksFirstAndReportsAFileThatStayed) {
    writeFile("a.svg", tpl("Alfa"));
    writeFile("b.svg", tpl("Beta"));
    loadTemplates();
    deleteTemplateMenu();
    EXPECT_EQ(labels(popup), (std::vector<std::string>{"Alfa", "Beta"}));
    popup[1].action();
    ASSERT_TRUE(modalOpen());
    // The modal is copied before the reset, so its callback can be called twice below, once for
    // each answer.
    const Modal question = modal();
    resetModal();
    EXPECT_EQ(question.title + " | " + question.text,
              "Eliminar plantilla | \u00bfEliminar la plantilla \u00abBeta\u00bb? Las l\u00e1minas que la usan la "
              "conservan.");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Cancelar", "Eliminar"}));
    // The answer is the button's index: 0 is "Cancelar" and leaves the file, 1 is "Eliminar".
    question.onAnswer(0, question.rows);
    EXPECT_TRUE(fileExists(folder + "b.svg"));
    question.onAnswer(1, question.rows);
    EXPECT_FALSE(fileExists(folder + "b.svg"));
    EXPECT_EQ(statusText(), "Plantilla \u00abBeta\u00bb eliminada.");
    // The test doesn't call loadTemplates here, so the deletion itself must have brought the list
    // up to date.
    EXPECT_EQ(listed(), std::vector<std::string>{"Alfa@a.svg"});

    // A "file" that cannot be removed (a folder with something inside).
    std::filesystem::create_directories(folder + "c.svg/dentro");
    EXPECT_FALSE(deleteTemplate("c.svg", "Gamma"));
    EXPECT_EQ(statusText(), "No se ha podido eliminar la plantilla \u00abGamma\u00bb.");

    // Called directly, deleteTemplate asks nothing. The directory c.svg is still on disk, yet the
    // menu counts no templates.
    EXPECT_TRUE(deleteTemplate("a.svg", "Alfa"));
    deleteTemplateMenu();
    ASSERT_EQ(labels(popup), std::vector<std::string>{"(no hay plantillas)"});
    EXPECT_FALSE(popup[0].enabled);
}

TEST_F(SheetTemplates, PaperSizesAreNamedByFormatAndOrientation) {
    struct Case {
        double w, h;
        const char* text;
    };
    // 210.3 × 297 still reads as A4, so the match allows at least 0.3 mm; sizes without a format
    // are written with decimals only where they have them.
    for (const Case& c : {Case{420, 297, "A3 horizontal"}, Case{297, 420, "A3 vertical"}, Case{210.3, 297, "A4 vertical"},
                          Case{500, 350, "500 \u00d7 350 mm"}, Case{500.25, 350, "500.25 \u00d7 350 mm"}})
        EXPECT_EQ(paperSizeText(c.w, c.h), c.text) << c.w << " " << c.h;
}

TEST_F(SheetTemplates, TheMenuListsTheFolderAndApplyingIsOneUndoStep) {
    switchSpace(true);
    auto menu = templateMenu();
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"Sin plantilla", "---",
                                                      "A\u00fan no hay plantillas: cr\u00e9alas en Predeterminados"}));
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_FALSE(menu[2].enabled);
    // Choosing the entry that is already ticked still records an undo step.
    menu[0].action();
    EXPECT_EQ(statusText(), "L\u00e1mina sin plantilla.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    // Set directly on the page, without an undo step, so that the undo at the end has a size other
    // than the template's to return to.
    activeDocument().page.paperWidth = 210;
    activeDocument().page.paperHeight = 297;
    writeFile("a3.svg", tpl("Marco A3"));
    writeFile("grande.svg", tpl("Grande", 500, 350));
    // The files were written after the first menu and loadTemplates wasn't called, so building the
    // menu must read the folder again.
    menu = templateMenu();
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"Sin plantilla", "Grande   (500 \u00d7 350 mm)",
                                                      "Marco A3   (A3 horizontal)", "---",
                                                      "Crear o editar plantillas: men\u00fa Predeterminados"}));
    // Entry 2 is "Marco A3", after "Sin plantilla" and "Grande". Applying it also changes the
    // paper from 210 × 297 to the template's 420 × 297.
    EXPECT_TRUE(fitsTheShownView([&] { menu[2].action(); }));
    EXPECT_EQ(statusText(), "Plantilla \u00abMarco A3\u00bb aplicada. Rellena los datos del cajet\u00edn a la derecha.");
    EXPECT_EQ(activeDocument().page.sheetTemplate.name, "Marco A3");
    EXPECT_EQ(activeDocument().page.sheetTemplate.lines.size(), 1u);
    EXPECT_EQ(activeDocument().page.paperWidth, 420);
    EXPECT_EQ(activeDocument().page.paperHeight, 297);
    // Ticks are worked out when the menu is built, so it is built again to see them move.
    menu = templateMenu();
    EXPECT_TRUE(menu[2].ticked);
    EXPECT_FALSE(menu[0].ticked);
    // One undo must take back both the template and the paper size.
    undo();
    EXPECT_EQ(activeDocument().page.sheetTemplate.name, "");
    EXPECT_EQ(activeDocument().page.paperWidth, 210);
    EXPECT_EQ(activeDocument().page.paperHeight, 297);
}

}  // namespace
