/*
 * Exercises the SVG export of model views from the menu entry or command to the written file or
 * the placing hook. A command only opens a modal dialog; the work happens in its onAnswer
 * callback, so a test runs the command, inspects modal() and then calls answer(). The destination
 * row decides the path: the sheet goes through viewPlacementHooks(), the file through the file
 * dialog hook and then to disk. The dialog, remembered choices, model, status text and hooks are
 * shared by the whole process, which is why the fixture resets them around each test.
 */
#include "app/commands/view_export.h"

#include <gtest/gtest.h>

#include "../../platform/test_support.h"
#include "../../sheets/sheet_fixtures.h"
#include "app/dialogs/modal_dialog.h"
#include "app/menus/menu_items.h"
#include "platform/dialogs.h"
#include "sheets/viewport_scales.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// A clean run for each test: no dialog, remembered choices at 0, a model of
// one 100 × 50 × 20 box, the save dialog answering from `answers`, the
// placing hooks recording their calls.
class ViewExport : public ::testing::Test {
protected:
    void SetUp() override {
        resetModal();
        viewExportChoices() = {};
        modelDocument() = Document();
        modelDocument().add(fixtures::boxObject({0, 0, 0}, {100, 50, 20}));
        setStatus("");
        DialogBackend backend;
        backend.pickPath = [this](const FileDialogRequest& request, std::string& path) {
            // Recorded before the answer is decided, so cancelled requests count too.
            requests.push_back(request);
            if (answers.empty()) return DialogResult::Cancelled;
            path = answers.front();
            answers.erase(answers.begin());
            return path.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
        };
        backend.confirm = [](const std::string&, const std::string&) { return true; };
        setFileDialogHook(backend);
        viewPlacementHooks() = {};
    }
    void TearDown() override {
        resetModal();
        // The installed callback captures the fixture's this, so it must be replaced before the
        // fixture is destroyed. The same goes for the placing hooks, whose lambdas refer to a
        // test's local variables.
        setFileDialogHook({});
        viewPlacementHooks() = {};
        modelDocument() = Document();
    }

    // Answers the shown dialog with the button, choosing per row the given
    // index (−1 keeps the offered one).
    void answer(int button, const std::vector<int>& picks) {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(modalOpen());
        std::vector<Modal::Row> rows = modal().rows;
        for (size_t i = 0; i < picks.size() && i < rows.size(); ++i)
            if (picks[i] >= 0) rows[i].selected = picks[i];
        // The callback and the rows are copied out before resetModal() clears the dialog they
        // belong to. Closing first also means that a dialog opened by the callback would stay
        // open.
        const Modal::Answer callback = modal().onAnswer;
        resetModal();
        callback(button, rows);
    }

    TempDir dir;
    // Paths the save dialog hands out in order, one per request. An exhausted list or an empty
    // string counts as Cancel.
    std::vector<std::string> answers;
    // Its size tells how often the file dialog was opened, which the tests use to show that it was
    // not.
    std::vector<FileDialogRequest> requests;
};

// Gives the row index of a scale, one above its place in scaleChoices() because entry 0 is
// "Ajustar". An unknown factor also gives 0 and would silently pick "Ajustar", so a caller that
// depends on a real scale should check for a positive index.
int indexOfScale(double factor) {
    const std::vector<double> list = scaleChoices();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == factor) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

// The fit takes the largest listed scale that keeps the diagonal within 380 mm of paper, the limit
// included: 380 · 1 just fits, while 381 needs 0.5 and takes 190.5 mm. With no usable scale, a NaN
// diagonal or an empty list the result is 1.
TEST(ViewExportScale, FitAndChoices) {
    const std::vector<double> standard(std::begin(kStandardScales), std::end(kStandardScales));
    // 0.05 and 0.04 would need 500 and 400 mm of paper.
    EXPECT_DOUBLE_EQ(fitExportScale(standard, 10000), 0.02);
    EXPECT_DOUBLE_EQ(fitExportScale(standard, 0), 1);       // empty model: 0 · 1 ≤ 380
    EXPECT_DOUBLE_EQ(fitExportScale(standard, 380), 1);
    EXPECT_DOUBLE_EQ(fitExportScale(standard, 381), 0.5);
    EXPECT_DOUBLE_EQ(fitExportScale(standard, 1e9), 1);     // nothing small enough
    EXPECT_DOUBLE_EQ(fitExportScale(standard, NAN), 1);
    EXPECT_DOUBLE_EQ(fitExportScale({}, 100), 1);

    const std::vector<double> list = scaleChoices();
    ASSERT_FALSE(list.empty());
    // scaleChoiceAt() reverses that shift: index 1 is list[0], and the size of the list is its
    // last entry. 0 stands for "Ajustar" and is also returned past the end.
    EXPECT_EQ(scaleChoiceAt(0), 0);
    EXPECT_EQ(scaleChoiceAt(1), list[0]);
    EXPECT_EQ(scaleChoiceAt(static_cast<int>(list.size())), list.back());
    EXPECT_EQ(scaleChoiceAt(static_cast<int>(list.size()) + 1), 0);

    Document model;
    EXPECT_EQ(modelDiagonal(model), 0);
    model.add(fixtures::boxObject({0, 0, 0}, {3, 4, 12}));
    // The space diagonal: √(3² + 4² + 12²) = √169 = 13.
    EXPECT_DOUBLE_EQ(modelDiagonal(model), 13);
}

TEST_F(ViewExport, RowsRememberChoicesAcrossDialogs) {
    std::vector<Modal::Row> rows = svgViewRows(true);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, "Líneas ocultas");
    EXPECT_EQ(rows[0].choices, (std::vector<std::string>{"No dibujar", "A trazos"}));
    EXPECT_EQ(rows[1].label, "Color de línea");
    EXPECT_EQ(rows[1].choices, (std::vector<std::string>{"El de cada capa", "Negro"}));
    EXPECT_EQ(rows[2].label, "Escala");
    EXPECT_EQ(rows[2].choices[0], "Ajustar");
    const int fifty = indexOfScale(0.02);
    // Guards the lookup, because index 0 would compare against "Ajustar" instead.
    ASSERT_GT(fifty, 0);
    EXPECT_EQ(rows[2].choices[fifty], "1:50");
    EXPECT_EQ(rows[3].label, "Destino");
    EXPECT_EQ(rows[3].choices, (std::vector<std::string>{"Ventana en la lámina", "Archivo SVG"}));
    for (const Modal::Row& r : rows) EXPECT_EQ(r.selected, 0);

    // A cut dialog: hidden lines dashed, black, 1:50.
    rows[0].selected = 1;
    rows[1].selected = 1;
    rows[2].selected = fifty;
    // Reading the options also stores the picks: rows is a local copy, yet the next svgViewRows()
    // call starts from these values.
    ViewSvgSettings s = svgViewOptions(rows, true, modelDocument());
    EXPECT_TRUE(s.showHidden);
    EXPECT_FALSE(s.layerColours);
    EXPECT_DOUBLE_EQ(s.scale, 0.02);
    EXPECT_TRUE(s.fillSections);

    // A section dialog has no hidden-lines row and never draws them; its
    // colour choice is remembered, the hidden-lines choice stays.
    rows = svgViewRows(false);
    // Without the hidden-lines row the others move up by one: colour is row 0, scale row 1 and
    // destination row 2. Picks passed by index must follow this shift.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Color de línea");
    EXPECT_EQ(rows[0].selected, 1);
    EXPECT_EQ(rows[1].selected, fifty);
    rows[0].selected = 0;
    s = svgViewOptions(rows, false, modelDocument());
    EXPECT_FALSE(s.showHidden);
    EXPECT_TRUE(s.layerColours);

    rows = svgViewRows(true);
    // Hidden lines still has the 1 from the first dialog, while colour has the 0 picked in the
    // section dialog.
    EXPECT_EQ(rows[0].selected, 1);
    EXPECT_EQ(rows[1].selected, 0);
    EXPECT_EQ(rows[2].selected, fifty);

    // A remembered index beyond the list falls back to "Ajustar"; "Ajustar"
    // fits the model (a diagonal of about 114 mm: full size).
    viewExportChoices().scale = 999;
    rows = svgViewRows(true);
    EXPECT_EQ(rows[2].selected, 0);
    EXPECT_DOUBLE_EQ(svgViewOptions(rows, true, modelDocument()).scale, 1);
}

TEST_F(ViewExport, WritingTheFile) {
    std::string message;
    const std::string path = dir.file("planta.svg");
    // An empty SVG text means that nothing was visible; it is refused before any file is written.
    EXPECT_FALSE(writeViewSvgFile("", path, message));
    EXPECT_EQ(message, "No hay geometría visible que dibujar.");
    EXPECT_EQ(slurp(path), "");
    EXPECT_TRUE(writeViewSvgFile("<svg/>\n", path, message));
    // The message shows only the file name, not its folder.
    EXPECT_EQ(message, "SVG exportado: planta.svg");
    EXPECT_EQ(slurp(path), "<svg/>\n");
    // Missing folders are not created; the write fails and says so.
    EXPECT_FALSE(writeViewSvgFile("<svg/>\n", dir.file("no/such/folder/x.svg"), message));
    EXPECT_EQ(message, "No se ha podido exportar el SVG.");
}

TEST_F(ViewExport, PlanToSvgFileThroughTheDialogs) {
    exportPlanViewCmd();
    ASSERT_TRUE(modalOpen());
    EXPECT_EQ(modal().title, "Planta");
    EXPECT_EQ(modal().text, "Proyección ortogonal del modelo en una ventana de la lámina (o en un SVG suelto).");
    EXPECT_EQ(modal().buttons, (std::vector<std::string>{"Cancelar", "Aceptar"}));
    ASSERT_EQ(modal().rows.size(), 4u);

    answers = {dir.file("planta.svg")};
    // Keeps the first two rows, picks full size and sends the result to a file (destination 1).
    answer(1, {-1, -1, indexOfScale(1), 1});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Exportar SVG");
    EXPECT_EQ(requests[0].filterName, "Dibujo vectorial SVG");
    EXPECT_EQ(requests[0].defaultName, "planta.svg");
    EXPECT_EQ(statusText(), "SVG exportado: planta.svg");
    const std::string svg = slurp(dir.file("planta.svg"));
    // At 1:1 the plan of the box takes 100 × 50 mm, so the page adds 24 mm across and 32 mm down
    // around it.
    EXPECT_NE(svg.find("width=\"124mm\" height=\"82mm\""), std::string::npos);
    EXPECT_EQ(svg.find("class=\"ocultas\""), std::string::npos);
    EXPECT_EQ(viewExportChoices().destination, 1);

    // Cancelling the file dialog says nothing and writes nothing.
    setStatus("");
    exportThreeViewsCmd();
    EXPECT_EQ(modal().title, "Vistas: alzado, planta y perfil");
    EXPECT_EQ(modal().text,
              "Proyecciones en sistema europeo, en tres ventanas alineadas de la lámina (o en un SVG suelto).");
    EXPECT_EQ(modal().rows[3].selected, 1);  // the destination is remembered
    // The only path was used up above, so the save dialog now cancels. With no picks the
    // remembered destination stays, which is why a file is still asked for.
    answer(1, {});
    EXPECT_EQ(requests.back().defaultName, "vistas.svg");
    EXPECT_EQ(statusText(), "");

    // "Cancelar" does nothing at all.
    exportElevationViewCmd();
    answer(0, {});
    // Still the two requests of the dialogs accepted above.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ViewExport, NothingVisibleAsksForNoFile) {
    modelDocument() = Document();
    exportProfileViewCmd();
    EXPECT_EQ(modal().title, "Perfil");
    answer(1, {-1, -1, -1, 1});
    // The drawing is made before the path is asked for, so an empty model never reaches the file
    // dialog.
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(statusText(), "No hay geometría visible que dibujar.");
}

TEST_F(ViewExport, PlacingOnTheSheet) {
    // Not connected yet: said so, nothing else happens.
    exportViewSvg(1);
    answer(1, {1, -1, -1, 0});
    EXPECT_EQ(statusText(), kViewPlacingUnavailable);
    EXPECT_TRUE(requests.empty());

    struct Call {
        int32_t kind;
        bool hidden;
        double scale;
    };
    std::vector<Call> calls;
    viewPlacementHooks().placeModelViews = [&](int32_t kind, bool hidden, double scale) {
        calls.push_back({kind, hidden, scale});
    };
    Vec3 gotStart, gotEnd, gotUp;
    // These starting values differ from the ones expected below, so a hook that is never called
    // cannot pass.
    int32_t gotSide = 9;
    bool gotHidden = true;
    double gotScale = -1;
    viewPlacementHooks().placeSectionView = [&](Vec3 s, Vec3 e, Vec3 u, int32_t side, bool hidden, double scale) {
        gotStart = s;
        gotEnd = e;
        gotUp = u;
        gotSide = side;
        gotHidden = hidden;
        gotScale = scale;
    };
    exportViewSvg(-1);
    answer(1, {1, -1, 0, 0});  // "Ajustar": the placing fits by itself
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, -1);
    EXPECT_TRUE(calls[0].hidden);
    // The hook receives 0, not a fitted scale; on the file path "Ajustar" would resolve to 1 for
    // this same model.
    EXPECT_EQ(calls[0].scale, 0);

    // A side of 0 asks for the bare section, with three rows; CutToSvgFile passes -1 and gets the
    // cut with its hidden-lines row.
    exportSectionSvg({1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 0);
    EXPECT_EQ(modal().title, "Sección");
    EXPECT_EQ(modal().text, "Solo el contorno cortado por el plano.");
    ASSERT_EQ(modal().rows.size(), 3u);
    answer(1, {-1, indexOfScale(0.02), 0});
    EXPECT_EQ(gotStart.x, 1);
    EXPECT_EQ(gotEnd.z, 6);
    EXPECT_EQ(gotUp.z, 1);
    EXPECT_EQ(gotSide, 0);
    // The dialog before this one stored hidden lines as 1, so this also shows that the remembered
    // choice does not leak into a section.
    EXPECT_FALSE(gotHidden);  // a section never draws hidden lines
    EXPECT_DOUBLE_EQ(gotScale, 0.02);
}

TEST_F(ViewExport, CutToSvgFile) {
    // The line runs at x = 50, through the middle of the 100 mm box, and overshoots its 50 mm
    // depth by 10 mm at both ends.
    exportSectionSvg({50, -10, 0}, {50, 60, 0}, {0, 0, 1}, -1);
    EXPECT_EQ(modal().title, "Corte");
    EXPECT_EQ(modal().text, "Contorno cortado más lo que se ve detrás del plano.");
    ASSERT_EQ(modal().rows.size(), 4u);
    answers = {dir.file("corte.svg")};
    answer(1, {-1, -1, indexOfScale(1), 1});
    EXPECT_EQ(requests.at(0).defaultName, "corte.svg");
    EXPECT_EQ(statusText(), "SVG exportado: corte.svg");
    const std::string svg = slurp(dir.file("corte.svg"));
    EXPECT_NE(svg.find("<title>Corte</title>"), std::string::npos);
    EXPECT_NE(svg.find("class=\"seccion\""), std::string::npos);

    // A section line that misses the model: nothing to draw, no file dialog.
    exportSectionSvg({500, -10, 0}, {500, 60, 0}, {0, 0, 1}, 0);
    EXPECT_EQ(modal().rows.size(), 3u);
    // Three picks for three rows: the last one is the destination, and the scale keeps the 1:1 of
    // the cut.
    answer(1, {-1, -1, 1});
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(statusText(), "No hay geometría visible que dibujar.");
}

TEST_F(ViewExport, FileMenuEntriesOpenTheirDialogs) {
    const struct {
        const char* label;
        const char* title;
    } entries[] = {{"Vistas: alzado, planta y perfil\u2026", "Vistas: alzado, planta y perfil"},
                   {"Planta (vista superior)\u2026", "Planta"},
                   {"Alzado (vista frontal)\u2026", "Alzado"},
                   {"Perfil (vista derecha)\u2026", "Perfil"}};
    for (const auto& e : entries) {
        const MenuItem* found = nullptr;
        // found points into this vector, so it has to stay alive until action() has run.
        const std::vector<MenuItem> items = buildMenuItems(0, MenuState{});
        for (const MenuItem& m : items)
            if (m.label == e.label) found = &m;
        ASSERT_NE(found, nullptr) << e.label;
        ASSERT_TRUE(found->enabled) << e.label;
        found->action();
        ASSERT_TRUE(modalOpen()) << e.label;
        EXPECT_EQ(modal().title, e.title);
        // Closes the dialog so that modalOpen() in the next round cannot succeed on this one.
        resetModal();
    }
    // While a template is designed they wait.
    MenuState designing;
    // The same entry was enabled above with a default MenuState, so this flag alone turns it off.
    designing.designingTemplate = true;
    for (const MenuItem& m : buildMenuItems(0, designing)) {
        if (m.label == "Planta (vista superior)\u2026") {
            EXPECT_FALSE(m.enabled);
        }
    }
}
