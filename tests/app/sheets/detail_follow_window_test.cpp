#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"
#include "files/svg/sheets_svg_reader.h"

// A detail window in the running program under Xvfb when the whole part
// moves: an 80 × 40 × 65 box typed in, its three views put on the sheet
// with "Archivo → Vistas: alzado, planta y perfil…", a "Detalle ampliado"
// framed on the plan (a click in the plan, a corner clicked at its middle,
// the opposite one typed "@10,10", the proposed label and scale), the
// project saved; then the box moved 20 mm along x by typing ("M", 0,0,0
// then 20,0,0), F5 on the sheet and the project saved again. The saved
// sheets show the plan centred on the moved box with its frame as it was,
// and the detail still linked to it, looking 20 mm further along x with its
// frame and scale as they were; the callout's frame and label where they
// were drawn.

namespace {

// What the saved sheets say of the plan, the detail and the other objects.
struct SavedDetail {
    bool found = false;
    int32_t planId = 0, linkedTo = 0;
    Vec3 planTarget{0, 0, 0}, detailTarget{0, 0, 0};
    Box3 planFrame, detailFrame;
    double detailScale = 0;
    std::vector<Box3> others;  // the objects that are no windows, in file order
};

SavedDetail readSavedDetail(const std::string& svg) {
    SavedDetail s;
    Document sheets;
    std::string message;
    if (!readDocumentSvg(svg, sheets, message)) return s;
    int plans = 0, details = 0;
    for (const auto& o : sheets.objects) {
        if (o->annot != AnnotViewport) {
            s.others.push_back(o->bounds);
            continue;
        }
        const VpData& vp = o->extras->vp;
        if (vp.name == "Detalle 1") {
            ++details;
            s.linkedTo = vp.detailOf;
            s.detailTarget = vp.target;
            s.detailFrame = o->bounds;
            s.detailScale = vp.scale;
        } else if (vp.kind == 0) {
            ++plans;
            s.planId = o->id;
            s.planTarget = vp.target;
            s.planFrame = o->bounds;
        }
    }
    s.found = plans == 1 && details == 1;
    return s;
}

bool sameBox(const Box3& a, const Box3& b) { return vecLength(a.min - b.min) < 1e-6 && vecLength(a.max - b.max) < 1e-6; }

class DetailFollowWindow : public AnsweredProgramTest {};

TEST_F(DetailFollowWindow, TheDetailFollowsThePartMovedAtTheViewUpdate) {
    ASSERT_TRUE(program.start(dir, answer, "vista 1"));

    // The box, typed with the pointer on the plan.
    const WindowRect planView = layout.rect("vista 0");
    run("mousemove " + std::to_string(planView.centreX()) + " " + std::to_string(planView.centreY()));
    pause(300);
    ASSERT_NO_FATAL_FAILURE(typeBox(dir, layout, log, "80,40", "65"));

    // Its three views on the sheet.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Vistas: alzado, planta y perfil\u2026"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("di\u00e1logo bot\u00f3n Aceptar"); }));
    const WindowRect accept = layout.rect("di\u00e1logo bot\u00f3n Aceptar");
    ASSERT_TRUE(clickUntilText(accept.centreX(), accept.centreY(), log, "Alzado, planta y perfil a 1:1, alineados."))
        << readWhole(log);
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) {
        return l.text("espacio") == "l\u00e1minas" && l.namesStartingWith("ventana de l\u00e1mina ").size() == 3;
    }));

    // The plan is the lowest of the three windows on the screen.
    WindowRect plan;
    for (const std::string& name : layout.namesStartingWith("ventana de l\u00e1mina ")) {
        const WindowRect r = layout.rect(name);
        if (plan.empty() || r.centreY() > plan.centreY()) plan = r;
    }
    ASSERT_FALSE(plan.empty());

    // "Detalle ampliado" on the plan: a 10 × 10 frame from its middle.
    run("key Escape");
    ASSERT_TRUE(makeDetail(log, plan.centreX(), plan.centreY(), "@10,10")) << readWhole(log);
    EXPECT_TRUE(waitForText(log, "\u00abDetalle 1\u00bb: marco en la vista y ventana ampliada a ", 30)) << readWhole(log);

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const SavedDetail before = readSavedDetail(savedProjectSheets(dir));
    ASSERT_TRUE(before.found) << savedProjectSheets(dir);
    EXPECT_EQ(before.linkedTo, before.planId) << savedProjectSheets(dir);
    EXPECT_NE(savedProjectSheets(dir).find("data-detalle=\"" + std::to_string(before.planId) + "\""),
              std::string::npos);

    // In 3D the whole model moved 20 mm along x by typing.
    const WindowRect model3d = layout.rect("bot\u00f3n 3D");
    ASSERT_TRUE(clickUntilText(model3d.centreX(), model3d.centreY(), dir.file("layout.txt"), "espacio\tmodelo"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("\u00e1rea de vistas"); }));
    const WindowRect area = layout.rect("\u00e1rea de vistas");
    run("mousemove " + std::to_string(area.centreX()) + " " + std::to_string(area.centreY()));
    pause(500);
    run("key ctrl+a");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("selecci\u00f3n") == "2"; }))
        << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(startTool(log, "M", "Mover")) << readWhole(log);
    typeLine("0,0,0");
    pause(500);
    typeLine("20,0,0");
    pause(1000);

    // Back on the sheet: F5, then the project saved until the plan shows
    // the moved box.
    const WindowRect paper = layout.rect("bot\u00f3n 2D");
    ASSERT_TRUE(clickUntilText(paper.centreX(), paper.centreY(), dir.file("layout.txt"), "espacio\tl\u00e1minas"));
    pause(500);
    run("key F5");
    ASSERT_TRUE(waitForText(log, "Vistas actualizadas con el modelo", 30)) << readWhole(log);
    ASSERT_TRUE(saveProjectUntil(dir, model, [&](const std::string&) {
        const SavedDetail s = readSavedDetail(savedProjectSheets(dir));
        return s.found && std::fabs(s.planTarget.x - before.planTarget.x - 20) < 1e-6;
    })) << savedProjectSheets(dir);
    const std::string sheets = savedProjectSheets(dir);
    const SavedDetail after = readSavedDetail(sheets);
    ASSERT_TRUE(after.found) << sheets;

    // The plan: centred on the moved box, its frame as it was.
    EXPECT_TRUE(sameBox(after.planFrame, before.planFrame)) << sheets;
    // The detail: still linked, 20 mm further along x, its frame and scale
    // as they were.
    EXPECT_EQ(after.linkedTo, after.planId) << sheets;
    EXPECT_NEAR(after.detailTarget.x - before.detailTarget.x, 20, 1e-6) << sheets;
    EXPECT_NEAR(after.detailTarget.y - before.detailTarget.y, 0, 1e-6) << sheets;
    EXPECT_NEAR(after.detailTarget.z - before.detailTarget.z, 0, 1e-6) << sheets;
    EXPECT_TRUE(sameBox(after.detailFrame, before.detailFrame)) << sheets;
    EXPECT_EQ(after.detailScale, before.detailScale) << sheets;
    // The callout's frame and label where they were drawn.
    ASSERT_EQ(after.others.size(), before.others.size()) << sheets;
    ASSERT_EQ(after.others.size(), 2u) << sheets;
    for (size_t i = 0; i < after.others.size(); ++i) EXPECT_TRUE(sameBox(after.others[i], before.others[i])) << i;
    program.close();
}

}  // namespace
