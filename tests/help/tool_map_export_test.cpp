// The tool map's export: the dialog's rows and remembered choices, the save
// dialog's question, the status line's sentences and the batch mode's files
// and log line.
#include <filesystem>
#include <fstream>

#include "../platform/test_support.h"
#include "tool_map_window_fixtures.h"

namespace {

// Drives the tool map's export from its options dialog down to the bytes on disk. Two hooks stand
// in for the user: one keeps what the program wanted to show together with its callback, the other
// answers the file dialog with the path held in the fixture. A test sets that path first, then
// opens the dialog, changes the captured rows and calls the callback, and reads the outcome from
// the status text or the written file. The batch export is called directly with a folder and
// judged by its return value, its files and the log.
class ToolMapExportTest : public ToolMapWindowTest {
protected:
    void SetUp() override {
        ToolMapWindowTest::SetUp();
        toolMapExportHooks().openDialog = [this](const std::string& t, const std::string& text,
                                                 const std::vector<std::string>& buttons,
                                                 const std::vector<MapDialogRow>& r, auto answer) {
            title = t;
            body = text;
            shownButtons = buttons;
            rows = r;
            // The parameter hides the fixture's string of the same name, so this keeps the
            // dialog's callback and not the path.
            onAnswer = answer;
        };
        setFileDialogHook({[this](const FileDialogRequest& request, std::string& path) {
                               asked = request;
                               path = answer;
                               // An empty path plays the user who cancels. Each test starts that
                               // way, because gtest builds a new fixture object for it.
                               return answer.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
                           },
                           [](const std::string&, const std::string&) { return true; }});
    }
    // Opens the dialog, picks the options and presses a button.
    void exportWith(int format, int colours, int button = 1) {
        // Opening refills rows through the hook, so it has to come before the selections are set.
        // Button 1 is "Exportar" and 0 "Cancelar", by their order in shownButtons.
        exportMapaDialog("0.8");
        // A failed ASSERT returns from this helper only: it protects the indexing below, while the
        // calling test goes on.
        ASSERT_EQ(rows.size(), 2u);
        rows[0].selected = format;
        rows[1].selected = colours;
        onAnswer(button, rows);
    }

    std::string title, body, answer;
    std::vector<std::string> shownButtons;
    std::vector<MapDialogRow> rows;
    std::function<void(int, const std::vector<MapDialogRow>&)> onAnswer;
    FileDialogRequest asked;
};

}  // namespace

TEST_F(ToolMapExportTest, TheDialogRemembersItsChoicesEvenWhenTheFileIsNotChosen) {
    exportMapaDialog("0.8");
    EXPECT_EQ(title, "Exportar mapa de herramientas");
    EXPECT_EQ(body, "Todos los iconos del programa por sección, con su nombre y su alias (los propios llevan *). Sale "
                    "de las herramientas que hay ahora mismo.");
    EXPECT_EQ(shownButtons, (std::vector<std::string>{"Cancelar", "Exportar"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Formato");
    EXPECT_EQ(rows[0].choices, (std::vector<std::string>{"PDF en A3 horizontal",
                                                         "PDF en A4 horizontal (varias páginas)",
                                                         "SVG (una sola hoja)"}));
    EXPECT_EQ(rows[0].selected, 0);
    EXPECT_EQ(rows[1].label, "Colores");
    EXPECT_EQ(rows[1].choices, (std::vector<std::string>{"Los del tema activo", "Claros, para imprimir"}));
    EXPECT_EQ(rows[1].selected, 0);

    // "Cancelar" remembers nothing.
    exportWith(2, 1, 0);
    // Opening again overwrites rows with what the program offers, so the 2 set by the cancelled
    // call is gone and a 0 here comes from the program.
    exportMapaDialog("0.8");
    EXPECT_EQ(rows[0].selected, 0);
    // "Exportar" with the file dialog cancelled: no word, but remembered.
    exportWith(2, 1);
    EXPECT_EQ(asked.title, "Exportar mapa de herramientas (SVG)");
    EXPECT_EQ(asked.filterName, "Dibujo vectorial SVG");
    EXPECT_EQ(asked.defaultName, "mapa-de-herramientas-0.8.svg");
    // The path is still empty, so the file dialog reports a cancel and no sentence may appear.
    EXPECT_EQ(statusText(), "");
    exportMapaDialog("0.8");
    EXPECT_EQ(rows[0].selected, 2);
    EXPECT_EQ(rows[1].selected, 1);
}

TEST_F(ToolMapExportTest, StatusSentencesNameTheFileAndItsPages) {
    answer = folder.file("mapa.pdf");
    exportWith(0, 1);
    EXPECT_EQ(asked.title, "Exportar mapa de herramientas (PDF)");
    EXPECT_EQ(asked.filterName, "Documento PDF");
    EXPECT_EQ(asked.defaultName, "mapa-de-herramientas-0.8-A3.pdf");
    EXPECT_EQ(statusText(), "Mapa de herramientas exportado: mapa.pdf (1 página).");
    // A3 landscape in points: 420 mm × 72 / 25.4 = 1190.551 and 297 mm × 72 / 25.4 = 841.89.
    EXPECT_NE(slurp(answer).find("/MediaBox [0 0 1190.551 841.89]"), std::string::npos);

    // Forty more tools under "Medir" take the A4 map onto a third page.
    for (int i = 1; i <= 40; ++i) pushToolEntry({"Medida " + std::to_string(i), "Mide", 60, 7, {}, 3});
    answer = folder.file("a4.pdf");
    exportWith(1, 1);
    EXPECT_EQ(asked.defaultName, "mapa-de-herramientas-0.8-A4.pdf");
    EXPECT_EQ(statusText(), "Mapa de herramientas exportado: a4.pdf (3 páginas).");
    // The space after the 3 keeps a count such as 30 from matching.
    EXPECT_NE(slurp(answer).find("/Count 3 "), std::string::npos);

    answer = folder.file("mapa.svg");
    exportWith(2, 1);
    EXPECT_EQ(statusText(), "Mapa de herramientas exportado: mapa.svg");
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // file begins.
    EXPECT_EQ(slurp(answer).rfind("<?xml", 0), 0u);

    // The parent folders do not exist, so the write fails; the sentence then depends on the chosen
    // format.
    answer = folder.file("no/hay/mapa.svg");
    exportWith(2, 1);
    EXPECT_EQ(statusText(), "No se ha podido escribir el SVG.");
    answer = folder.file("no/hay/mapa.pdf");
    exportWith(1, 0);
    EXPECT_EQ(statusText(), "No se ha podido escribir el PDF (¿está abierto en otro programa?).");
}

TEST_F(ToolMapExportTest, ThemeColoursPaintThePageUnlessTheThemeIsLight) {
    answer = folder.file("claro.svg");
    exportWith(2, 0);
    // Colours 0 takes the active theme, still the light one here, and a light theme paints no
    // background rectangle.
    EXPECT_EQ(slurp(answer).find("<rect"), std::string::npos);
    buildTheme(true);
    answer = folder.file("oscuro.svg");
    exportWith(2, 0);
    const gfx::Color panel = theme().panel;
    char fill[64];
    // Two hex digits per channel: a panel of 40, 44, 52 would give fill="#282c34"/>.
    std::snprintf(fill, sizeof fill, "fill=\"#%02x%02x%02x\"/>", panel.r, panel.g, panel.b);
    const std::string svg = slurp(answer);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"420\""), std::string::npos);
    EXPECT_NE(svg.find(fill), std::string::npos) << fill;
}

TEST_F(ToolMapExportTest, BatchFilesAndTheirLogLine) {
    const std::string dir = folder.path() + "mapas";
    // The folder must exist before the call, since the export does not make it. Its path has no
    // final separator, hence the slash that starts each name below.
    std::filesystem::create_directory(dir);
    EXPECT_EQ(exportMapaFiles(dir, "0.8"), 3);
    for (const char* name : {"/mapa-de-herramientas-0.8-A3.pdf", "/mapa-de-herramientas-0.8-A4.pdf",
                             "/mapa-de-herramientas-0.8.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + name)) << name;
    // The 48 are the tools the base fixture provides, so it changes with them. It counts tools on
    // the map and not files, and stays 48 below where nothing is written.
    EXPECT_NE(log().find("Mapa de herramientas: 3 archivos en " + dir + " (48 herramientas)"), std::string::npos);
    // The folder is not created.
    EXPECT_EQ(exportMapaFiles(dir + "/falta", "0.8"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/falta"));
    EXPECT_NE(log().find("Mapa de herramientas: 0 archivos en " + dir + "/falta (48 herramientas)"),
              std::string::npos);
}
