#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../project_save_support.h"
#include "../saved_model_support.h"

// The 3D text tool in the running program under Xvfb, by keys and clicks
// only: "texto 3d" typed and Enter, a click in the plan view, "Hola" and
// Enter, 50 and Enter. The letters show in the plan view and stand in the
// model saved with Ctrl+S as closed curves "Letra" of one group "Texto
// «Hola»" on the ground plane; Ctrl+Z takes them away again.

namespace {

class Text3DWindow : public ::testing::Test {
protected:
    // The saved letters: the objects named "Letra".
    std::vector<SavedObject> savedLetters() const {
        std::vector<SavedObject> letters;
        for (SavedObject& o : readSavedModel(saved))
            if (o.name == "Letra") letters.push_back(std::move(o));
        return letters;
    }
    // Ctrl+S until the saved model passes the test.
    template <class Test>
    bool saveUntil(Test test) {
        return saveProjectUntil(dir, saved, [&](const std::string&) { return test(); });
    }
    // The plan view as it is now, the pointer away from it.
    ScreenImage planView() { return settledScreen(shot); }
    int changed(const ScreenImage& a, const ScreenImage& b) const {
        return a.differing(b, plan.screenX(), plan.screenY(), plan.screenX(plan.width), plan.screenY(plan.height));
    }

    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    WindowRect plan;
    std::string saved;
};

TEST_F(Text3DWindow, TypedLettersBecomeGroupedCurvesAndUndoRemovesThem) {
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;
    plan = layout.rect("vista 0");

    ASSERT_TRUE(startTool(log, "texto 3d", "Texto 3D")) << readWhole(log);
    const ScreenImage empty = planView();

    // A click left of the middle of the plan view, the text, the height.
    ASSERT_TRUE(click(plan.screenX(plan.width / 4), plan.screenY(plan.height / 2), 150));
    pause(800);
    typeLine("Hola");
    pause(500);
    typeLine("50");
    const std::string done =
        "Texto en curvas cerradas (agrupadas): con «Extruir» salen letras corpóreas; con «Quitar material», grabadas.";
    ASSERT_TRUE(waitForText(log, done, 30)) << readWhole(log);
    // Escape drops the selection, so that only the letters differ.
    run("key Escape");
    pause(500);
    const ScreenImage letters = planView();
    EXPECT_GT(changed(empty, letters), 200);
    if (const char* keep = std::getenv("FENDRO_KEEP_SHOT"))
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    // "H", "o", "l" and "a": at least six closed contours, one group.
    ASSERT_TRUE(saveUntil([&] { return savedLetters().size() >= 6; })) << readWhole(log);
    EXPECT_NE(saved.find("#@grupo 1 0 \"Texto «Hola»\""), std::string::npos) << saved;
    const std::vector<SavedObject> all = savedLetters();
    size_t grouped = 0;
    for (size_t at = saved.find(" grupo=1 "); at != std::string::npos; at = saved.find(" grupo=1 ", at + 1)) ++grouped;
    EXPECT_EQ(grouped, all.size());
    double low = 1e300, high = -1e300;
    for (const SavedObject& l : all) {
        EXPECT_EQ(l.lines, 1) << "one line per letter contour";
        for (const auto& p : l.points) EXPECT_NEAR(p[2], 0, 1e-9);
        low = std::min(low, l.min(1));
        high = std::max(high, l.max(1));
    }
    // The letters stand on one baseline and stay below the height of 50.
    EXPECT_GT(high - low, 25);
    EXPECT_LT(high - low, 50);

    // Ctrl+Z takes them away.
    run("key ctrl+z");
    ASSERT_TRUE(waitForCount(log, "Deshecho.", 1, 30)) << readWhole(log);
    ASSERT_TRUE(saveUntil([&] { return savedLetters().empty(); })) << readWhole(log);
    EXPECT_GT(changed(letters, planView()), 200);

    program.close();
}

}  // namespace
