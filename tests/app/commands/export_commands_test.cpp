// The export commands without real readers: the sentences they say, what a
// failed write leaves, the choices the dialogs remember and the order of
// dialog, checks and save dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/fresh_folder.h"
#include "app/commands/export_commands.h"
#include "app/dialogs/modal_dialog.h"
#include "app/project/project_paths.h"
#include "workspace/template_design.h"
#include "export_fixtures.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

using namespace exportfx;

// Each case pairs a document, the all-sheets switch, an image report and the hidden categories
// with the full sentence. With three sheets the switch decides the wording: true counts the
// sheets, false gives the paper size as for a single sheet.
TEST(ExportSummary, SentencesOfThePdf) {
    const Document one = oneSheet();
    const Document three = sheets(3);
    Document a4 = oneSheet();
    a4.page.paperWidth = 210;
    // A height with more than two decimals shows the rounding: 297.126 is written as 297.13, while
    // the whole 210 keeps no decimals.
    a4.page.paperHeight = 297.126;
    struct Case {
        const Document* doc;
        bool all;
        // The first three numbers are the images included, those of them reduced, and those whose
        // file is missing. So {3, 1, 1, 0} gives 3 images, 1 of them reduced, and 1 left out, each
        // with its own singular or plural; a zero drops its part of the sentence.
        PdfImageReport report;
        std::string hidden;
        std::string expected;
    } cases[] = {
        {&one, true, {}, "", "PDF a tamaño real (420 × 297 mm): a.pdf."},
        {&a4, true, {}, "", "PDF a tamaño real (210 × 297.13 mm): a.pdf."},
        {&three, true, {}, "", "PDF de 3 láminas, cada una a tamaño real: a.pdf."},
        {&three, false, {}, "", "PDF a tamaño real (420 × 297 mm): a.pdf."},
        {&three, true, {3, 1, 1, 0}, "",
         "PDF de 3 láminas, cada una a tamaño real: a.pdf. Incluye 3 imágenes de referencia (1 reducida de tamaño "
         "para que el PDF no pese demasiado). 1 imagen sin archivo no sale."},
        {&one, true, {1, 0, 2, 0}, "", "PDF a tamaño real (420 × 297 mm): a.pdf. Incluye 1 imagen de referencia. 2 "
                                       "imágenes sin archivo no salen."},
        {&one, true, {2, 2, 0, 0}, "Textos, Cotas",
         "PDF a tamaño real (420 × 297 mm): a.pdf. Incluye 2 imágenes de referencia (2 reducidas de tamaño para que "
         "el PDF no pese demasiado). Incluye las categorías ocultas en pantalla (Textos, Cotas)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdfExportSummaryFor(*c.doc, "a.pdf", c.all, c.report, c.hidden), c.expected);
}

TEST(ExportSummary, ReferenceImagesNoteAndBaseName) {
    Document plain = model(), withImage = oneSheet();
    // The image sits only in the second document, so the note must look at both. Its text starts
    // with a space because it is appended straight after the full stop of another sentence.
    withImage.add(image("foto.png"));
    EXPECT_EQ(referenceImagesNoteFor(&plain, nullptr), "");
    EXPECT_EQ(referenceImagesNoteFor(&plain, &withImage), " Las imágenes de referencia no se incluyen.");
    EXPECT_EQ(exportBaseName("/a/b/c.dxf"), "c.dxf");
    // Backslashes separate folders too, whatever platform the test runs on.
    EXPECT_EQ(exportBaseName("C:\\a\\c.dxf"), "c.dxf");
    EXPECT_EQ(exportBaseName("c.dxf"), "c.dxf");
}

// Every core on a folder that does not exist: false, its own sentence, and
// no file (nor a temporary twin) anywhere.
TEST(ExportCores, AFailedWriteLeavesNoFileAndSaysSo) {
    FreshFolder dir;
    const Document m = model(), s = oneSheet();
    // The two sources differ in the third document: the model for the exports of the model, the
    // sheets for those of the sheet.
    const ExportSources src = sources(m, s, m);
    const ExportSources sheetSrc = sources(m, s, s);
    const std::string folder = dir.file("no-existe");
    std::string bytes, msg;
    StlReport report;
    // The STL is built before the table because writeStlExport() takes bytes that are ready. The
    // build must succeed here, so that the failure checked below comes from the writing and not
    // from the geometry.
    ASSERT_TRUE(buildStlExport(src, false, bytes, report, msg));
    struct Case {
        // The lambdas hold the sources, bytes and report by reference, so these must outlive the
        // loop that runs them.
        std::function<bool(const std::string&, std::string&)> run;
        const char* failure;
    } cases[] = {
        {[&](const std::string& p, std::string& m2) { return writePdfExport(sheetSrc, p, true, m2); },
         "No se ha podido exportar el PDF."},
        {[&](const std::string& p, std::string& m2) { return writeSheetsSvgExport(sheetSrc, p, m2); },
         "No se ha podido exportar el SVG."},
        {[&](const std::string& p, std::string& m2) { return writeModelDxfExport(src, p, m2); },
         "No se ha podido exportar el DXF."},
        {[&](const std::string& p, std::string& m2) { return writeSheetDxfExport(sheetSrc, p, true, m2); },
         "No se ha podido exportar el DXF."},
        {[&](const std::string& p, std::string& m2) { return writeSheetDxfExport(sheetSrc, p, false, m2); },
         "No se ha podido exportar el DXF."},
        {[&](const std::string& p, std::string& m2) { return writeProjectDxfExport(src, p, m2); },
         "No se ha podido exportar el DXF."},
        {[&](const std::string& p, std::string& m2) { return writeStlExport(src, p, bytes, report, m2); },
         "No se ha podido exportar."},
        {[&](const std::string& p, std::string& m2) { return writeObjExport(src, p, false, true, m2); },
         "No se ha podido exportar."},
        {[&](const std::string& p, std::string& m2) { return writePartsCsvExport(src, p, m2); },
         "No se ha podido exportar la lista de piezas."},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(c.run(folder + "/x.out", message));
        EXPECT_EQ(message, c.failure);
        EXPECT_FALSE(fileExists(folder));
    }
    // Looking at the parent folder as well catches a temporary file left beside the missing
    // folder, which the check on that folder alone would not see.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExportCores, SentencesOfTheWrittenFiles) {
    FreshFolder dir;
    const Document m = model(), s = oneSheet();
    const ExportSources src = sources(m, s, m);
    const ExportSources sheetSrc = sources(m, s, s);
    std::string msg;
    // The sentences name the file without its folder, so the expected texts do not depend on where
    // the fresh folder lies.
    ASSERT_TRUE(writeSheetsSvgExport(sheetSrc, dir.file("l.svg"), msg));
    EXPECT_EQ(msg, "Láminas exportadas a SVG: l.svg");
    ASSERT_TRUE(writeModelDxfExport(src, dir.file("m.dxf"), msg));
    EXPECT_EQ(msg, "DXF exportado (R12, mm): m.dxf.");
    ASSERT_TRUE(writeSheetDxfExport(sheetSrc, dir.file("r12.dxf"), false, msg));
    EXPECT_EQ(msg, "DXF R12 exportado (mm): r12.dxf. Máxima compatibilidad: los sombreados van descompuestos en "
                   "líneas y rellenos.");
    ASSERT_TRUE(writeSheetDxfExport(sheetSrc, dir.file("r2000.dxf"), true, msg));
    EXPECT_EQ(msg, "DXF R2000 exportado: r2000.dxf. La lámina «Lámina 1» es una presentación a tamaño real (mm), "
                   "con grosores y sombreados editables; el espacio modelo va vacío.");
    ASSERT_TRUE(writeProjectDxfExport(src, dir.file("p.dxf"), msg));
    EXPECT_EQ(msg, "DXF exportado: p.dxf. Espacio modelo: el modelo 3D y cada vista en 2D a 1:1; 1 presentación "
                   "con sus ventanas a escala.");
    const Document three = sheets(3);
    ASSERT_TRUE(writeProjectDxfExport(sources(m, three, m), dir.file("p3.dxf"), msg));
    // Only the end of the sentence is compared: one sheet gave "1 presentación" above, and three
    // must turn the noun into its plural.
    EXPECT_NE(msg.find("; 3 presentaciones con sus ventanas a escala."), std::string::npos) << msg;
    ASSERT_TRUE(writeObjExport(src, dir.file("o.obj"), false, true, msg));
    EXPECT_EQ(msg, "Exportado: o.obj");

    // With a reference image on a sheet, the DXF says it is left out.
    Document pictured = oneSheet();
    // The exported model holds no image itself; the note appears because the sheets document is
    // looked at too.
    pictured.add(image("foto.png"));
    ASSERT_TRUE(writeModelDxfExport(sources(m, pictured, m), dir.file("m2.dxf"), msg));
    EXPECT_EQ(msg, "DXF exportado (R12, mm): m2.dxf. Las imágenes de referencia no se incluyen.");
}

TEST(ExportCores, StlCountsAndRefusals) {
    FreshFolder dir;
    Document m = model();
    const Document s = oneSheet();
    std::string bytes, msg;
    StlReport report;
    ASSERT_TRUE(buildStlExport(sources(m, s, m), false, bytes, report, msg));
    ASSERT_TRUE(writeStlExport(sources(m, s, m), dir.file("c.stl"), bytes, report, msg));
    EXPECT_EQ(msg, "STL exportado: c.stl (12 triángulos).");
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes for each triangle: 84 + 12 ×
    // 50 = 684.
    EXPECT_EQ(bytes.size(), 684u);

    // An open box (its top removed) is written with the warning.
    Object open = cube();
    // The triangle list keeps three indexes per triangle, so dropping 6 entries removes the two
    // triangles of one face. The file then has 12 + 10 = 22 triangles, and only this second object
    // counts as open.
    open.mesh.edit().triangles.resize(open.mesh.edit().triangles.size() - 6);
    m.add(open);
    ASSERT_TRUE(buildStlExport(sources(m, s, m), false, bytes, report, msg));
    ASSERT_TRUE(writeStlExport(sources(m, s, m), dir.file("d.stl"), bytes, report, msg));
    EXPECT_EQ(msg, "STL exportado: d.stl (22 triángulos). Atención: 1 fendro no es un sólido cerrado; para imprimir "
                   "en 3D ciérralos antes con Tapar.");

    // Refusals, with no bytes to save.
    Document curves;
    const int32_t id = curves.add(line({0, 0, 0}, {1, 0, 0}))->id;
    // With true only the selection is exported. The order of the checks shows in the messages: an
    // empty selection is reported first, then a selection with nothing to mesh; with false the
    // sentence speaks of the whole document.
    EXPECT_FALSE(buildStlExport(sources(curves, s, curves), true, bytes, report, msg));
    EXPECT_EQ(msg, "No hay fendros seleccionados.");
    curves.selection = {id};
    EXPECT_FALSE(buildStlExport(sources(curves, s, curves), true, bytes, report, msg));
    EXPECT_EQ(msg, "La selección no tiene sólidos ni superficies.");
    EXPECT_FALSE(buildStlExport(sources(curves, s, curves), false, bytes, report, msg));
    EXPECT_EQ(msg, "No hay sólidos ni superficies que exportar.");
    // Unlike the STL, the OBJ accepts a document that holds nothing but a line. Asked for the
    // selection, it refuses when nothing is selected, with the same sentence as the STL.
    EXPECT_TRUE(checkObjSelection(sources(curves, s, curves), false, msg));
    const Document empty;
    EXPECT_FALSE(checkObjSelection(sources(empty, s, empty), true, msg));
    EXPECT_EQ(msg, "No hay fendros seleccionados.");
}

TEST(ExportCores, PartsListCountsTheObjectsNotHidden) {
    FreshFolder dir;
    Document m;
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(m.add(line({0, 0, 0}, {10.0 + i, 0, 0}))->id);
    m.setObjectHidden(ids[3], true);
    m.setObjectHidden(ids[7], true);
    const Document s = oneSheet();
    std::string msg;
    ASSERT_TRUE(writePartsCsvExport(sources(m, s, s), dir.file("x.csv"), msg));
    EXPECT_EQ(msg, "Lista de piezas exportada: x.csv (10 fendros del modelo; «;» y coma decimal, para Excel).");
    // One object shown: the noun agrees with it.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) m.setObjectHidden(ids[i], true);
    // Indexes 0 to 10 are hidden by now, counting 3 and 7 from before, so only ids[11] is left to
    // list.
    ASSERT_TRUE(writePartsCsvExport(sources(m, s, s), dir.file("y.csv"), msg));
    EXPECT_EQ(msg, "Lista de piezas exportada: y.csv (1 fendro del modelo; «;» y coma decimal, para Excel).");
    std::string csv;
    ASSERT_TRUE(readFileText(dir.file("x.csv"), csv));
    // The file opens with the UTF-8 byte order mark, by which Excel recognises the encoding of the
    // accents. Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
}

// The menu commands over the shell's spaces, with a recording modal and
// save dialog.
class ExportCommands : public ::testing::Test {
protected:
    // The spaces, status, choices, modal and project are shared by the whole process, so they are
    // set afresh here and again in TearDown(). The sheets start in the stored space and the model
    // in the active one; a test that needs the sheets shown calls exchangeSpaces().
    void SetUp() override {
        resetSpaces(oneSheet());
        activeSpace().document = model();
        setStatus("");
        exportChoices() = ExportChoices{};
        resetModal();
        projectState() = ProjectState{};
        DialogBackend backend;
        // Stands in for the save dialog: it notes the title and the suggested name of each
        // request, then answers with nextPath. An empty nextPath means that the user cancelled,
        // which is how each test starts.
        backend.pickPath = [this](const FileDialogRequest& req, std::string& path) {
            saveTitles.push_back(req.title);
            defaultNames.push_back(req.defaultName);
            path = nextPath;
            return nextPath.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
        };
        backend.confirm = [](const std::string&, const std::string&) { return true; };
        setFileDialogHook(backend);
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be taken out before the fixture is destroyed.
        setFileDialogHook({});
        resetModal();
        projectState() = ProjectState{};
        templateDesignState().active = false;
        exportChoices() = ExportChoices{};
        resetSpaces(Document{});
        setStatus("");
    }
    // The title of the dialog shown, none when none is.
    static std::vector<std::string> shownTitles() {
        if (!modalOpen()) return {};
        // The export button has to be the last one, since the tests press it by its index, 1. This
        // is an EXPECT because an ASSERT returns without a value and would not compile in a
        // function that returns one.
        EXPECT_EQ(modal().buttons.back(), "Exportar");
        return {modal().title};
    }
    static const std::vector<Modal::Row>& shownRows() { return modal().rows; }
    // Answers the shown dialog like a click, with these choices.
    void answer(int button, int choice0, int choice1 = -1) {
        ASSERT_TRUE(modalOpen());
        // The dialog is copied before it is reset, as the reset would take its rows and its
        // callback away. It is closed before the callback runs, so that a dialog opened by the
        // answer is not closed with it. A choice1 of -1 leaves the second row as shown.
        const Modal shown = modal();
        std::vector<Modal::Row> rows = shown.rows;
        rows.at(0).selected = choice0;
        if (choice1 >= 0) rows.at(1).selected = choice1;
        resetModal();
        shown.onAnswer(button, rows);
    }
    FreshFolder dir;
    std::string nextPath;
    std::vector<std::string> saveTitles, defaultNames;
};

// The refusal comes after the export dialog is answered and before a save dialog opens, so nobody
// picks a file that cannot be written. The choice is remembered even though the export failed.
TEST_F(ExportCommands, StlOfCurvesOnlySaysSoWithoutSaveDialog) {
    Document& d = activeSpace().document;
    d = Document{};
    d.selection = {d.add(line({0, 0, 0}, {5, 0, 0}))->id};
    exportStlDialog();
    ASSERT_EQ(shownTitles(), std::vector<std::string>{"Exportar STL"});
    answer(1, 1);
    EXPECT_EQ(statusText(), "La selección no tiene sólidos ni superficies.");
    EXPECT_TRUE(saveTitles.empty());
    EXPECT_EQ(exportChoices().stlContent, 1);
}

TEST_F(ExportCommands, StlWritesAfterTheSaveDialogAndCancelIsSilent) {
    exportStlDialog();
    answer(0, 0);  // "Cancelar"
    EXPECT_TRUE(saveTitles.empty());
    EXPECT_EQ(statusText(), "");
    exportStlDialog();
    answer(1, 0);  // the save dialog is cancelled: nothing said
    // One title after two dialogs: cancelling the first never reached the save dialog. The
    // suggested name is the general one because the project has no name.
    EXPECT_EQ(saveTitles, std::vector<std::string>{"Exportar STL"});
    EXPECT_EQ(defaultNames, std::vector<std::string>{"exportado.stl"});
    EXPECT_EQ(statusText(), "");
    nextPath = dir.file("pieza.stl");
    exportStlDialog();
    answer(1, 0);
    EXPECT_EQ(statusText(), "STL exportado: pieza.stl (12 triángulos).");
    EXPECT_TRUE(fileExists(nextPath));
}

TEST_F(ExportCommands, SheetDxfDialogRemembersTheVersion) {
    exchangeSpaces();  // the sheets are shown
    nextPath = dir.file("lamina.dxf");
    exportDxf();
    ASSERT_EQ(shownRows().size(), 1u);
    EXPECT_EQ(shownRows()[0].selected, 1);  // R2000 the first time
    answer(1, 0);
    // The save dialog's title carries the version just chosen, which shows that the answer is used
    // for this export and not only remembered for the next one.
    EXPECT_EQ(saveTitles.back(), "Exportar DXF de la lámina (R12)");
    EXPECT_EQ(statusText().rfind("DXF R12 exportado (mm): lamina.dxf.", 0), 0u) << statusText();
    exportDxf();
    EXPECT_EQ(shownRows()[0].selected, 0);  // then R12
    EXPECT_EQ(shownRows()[0].choices,
              (std::vector<std::string>{"R12 (máxima compatibilidad)", "R2000 (grosores y presentaciones)"}));
}

// The model is the active space, yet the PDF is made from the stored sheets. The project's name
// gives the suggested file name, here casa.pdf.
TEST_F(ExportCommands, PdfOfOneSheetWritesAtOnceFromTheModelSpace) {
    projectState() = ProjectState{.path = "", .name = "casa", .form = 0};
    nextPath = dir.file("casa.pdf");
    exportPdf();
    EXPECT_TRUE(shownTitles().empty());  // the model holds no sheets: no dialog
    EXPECT_EQ(defaultNames, std::vector<std::string>{"casa.pdf"});
    EXPECT_EQ(statusText(), "PDF a tamaño real (420 × 297 mm): casa.pdf.");
}

TEST_F(ExportCommands, PdfDialogOffersTheSheetCount) {
    // The sheets are replaced while still in the stored space, then brought to the front, since
    // the dialog appears when the active document holds sheets. The 3 in its first choice is
    // counted from them.
    storedSpace().document = sheets(3);
    exchangeSpaces();
    nextPath = dir.file("todo.pdf");
    exportPdf();
    ASSERT_EQ(shownTitles(), std::vector<std::string>{"Exportar PDF"});
    EXPECT_EQ(shownRows().at(0).choices, (std::vector<std::string>{"Todas (3)", "Solo la activa"}));
    answer(1, 0);
    EXPECT_EQ(statusText(), "PDF de 3 láminas, cada una a tamaño real: todo.pdf.");
    EXPECT_EQ(defaultNames, std::vector<std::string>{"lamina.pdf"});
}

TEST_F(ExportCommands, ProjectDxfDoesNothingWhileATemplateIsDesigned) {
    templateDesignState().active = true;
    nextPath = dir.file("p.dxf");
    exportProjectDxf();
    EXPECT_TRUE(saveTitles.empty());
    EXPECT_FALSE(fileExists(nextPath));
    // The same call with the same path now writes the file, so the flag alone was what held the
    // command back. No export dialog has to be answered on the way to the save dialog.
    templateDesignState().active = false;
    exportProjectDxf();
    EXPECT_EQ(defaultNames, std::vector<std::string>{"proyecto.dxf"});
    EXPECT_TRUE(fileExists(nextPath));
}

TEST_F(ExportCommands, QuickPdfNeedsANamedProject) {
    quickExportPdf();
    EXPECT_EQ(statusText(), "Guarda el proyecto para exportar el PDF junto a él.");
    // For this project the path is the folder itself, and the PDF lands inside it under the
    // project's name. nextPath is still empty, so a save dialog would have cancelled the export:
    // the file proves that none was needed.
    projectState() = ProjectState{.path = dir.path(), .name = "casa", .form = 0};
    quickExportPdf();
    EXPECT_EQ(statusText(), "PDF a tamaño real (420 × 297 mm): casa.pdf.");
    EXPECT_TRUE(fileExists(dir.file("casa.pdf")));
}

}  // namespace
