#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"

// The L bracket of a user's report, made in the running program under Xvfb:
// the closed polyline 0,0 80,0 80,10 10,10 10,60 0,60 typed in the plan and
// extruded 40, its inner upright edge (x = y = 10) rounded with "RA" 5 from
// the front view, an 8 mm hole drilled through the foot at 60,5 with "TAL";
// its three views on the sheet with hidden lines dashed. The foot's end face
// (x = 80, seen in the right view) pulled 20 longer with "P" and F5: the
// saved solid keeps no corner where the end stood and has grown by the
// 10 × 40 end face times 20. The dashed line the report saw at x = 80 in
// the plan is the extruded outline's end, which stays in the model under
// the solid's bottom; no hidden line of the plan comes from the solid. Then
// the end pushed 40 back, across the hole: a notch is cut where it was
// refused as if the face went through the solid.

namespace {

TEST(DrilledBracketPushPullWindow, TheFootPulledLongerLeavesNoSeamWhereItsEndStood) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), answer = dir.file("respuesta.txt");
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    AnsweredProgram program;
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ProgramLayout& layout = program.layout;

    // The L typed with the pointer on the plan, closed on its first corner,
    // selected and extruded 40.
    ASSERT_NO_FATAL_FAILURE(typeTheLBracket(dir, layout, log));

    // Zoomed to the part, the front view shows it 80 × 40; "RA" on the
    // inner edge (the line x = 10 there, halfway up), radius 5.
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    const FittedView front = fittedView(layout.rect("vista 1"), 0, 80, 0, 40);
    ASSERT_NO_FATAL_FAILURE(roundTheInnerEdgeAndDrillTheFoot(layout, log, front.x(10), front.y(20)));

    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::vector<SavedObject> drilledModel = readSavedModel(model);
    const SavedObject* drilled = onlySolid(drilledModel);
    ASSERT_NE(drilled, nullptr) << model.substr(0, 400);
    const double before = drilled->volume;

    // The three views on the sheet, hidden lines dashed.
    ASSERT_NO_FATAL_FAILURE(placeTheThreeViewsDashed(dir, layout, log));

    // The right view, zoomed to the part, shows it 60 across (y) and 40 up
    // (z); the foot's end is its left 10: "P" there, halfway up, 20; F5.
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "20", [](const WindowRect& pane) {
        const FittedView right = fittedView(pane, 0, 60, 0, 40);
        return std::pair{right.x(5), right.y(20)};
    }));

    // The saved solid is 100 long, grown by the 10 × 40 end times 20, with
    // no corner left where the end stood; the outline it was extruded from
    // stays in the model as drawn, its corners (80,0,0) and (80,10,0) on
    // the solid's bottom face.
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model)) << readWhole(log);
    const std::vector<SavedObject> pulledModel = readSavedModel(model);
    const SavedObject* pulled = onlySolid(pulledModel);
    ASSERT_NE(pulled, nullptr) << model.substr(0, 400);
    EXPECT_EQ(pulled->max(0), 100);
    EXPECT_NEAR(pulled->volume, before + 10 * 40 * 20, 1e-6);
    int atOldEnd = 0;
    for (const auto& p : pulled->points) atOldEnd += std::fabs(p[0] - 80) < 1e-6;
    EXPECT_EQ(atOldEnd, 0) << "corners of the solid left where the end stood";
    const std::vector<const SavedObject*> outline = named(pulledModel, "Polil\u00ednea");
    ASSERT_EQ(outline.size(), 1u) << model.substr(0, 400);
    EXPECT_EQ(outline[0]->points.size(), 6u);

    // "Archivo → Exportar DXF de la lámina…", R2000, "Exportar".
    const std::string dxf = dir.file("vistas.dxf");
    writeWhole(answer, dxf + "\n");
    ASSERT_NO_FATAL_FAILURE(exportTheSheetAsR2000Dxf(dir, layout, log, "vistas.dxf"));

    // ezdxf reads the hidden lines; those in the plan's window (the second
    // frame; the drawing 6 mm inside it at the placed scale, y up) brought
    // back to the model's x and y. The dashed line at x = 80 that the report
    // saw is the outline's end, under the solid now; every hidden line of
    // the plan lies on the outline (its end and its inner corner, under the
    // rounding), none comes from the solid's own edges.
    const std::vector<std::vector<double>> frames = windowFrames(savedProjectSheets(dir));
    ASSERT_EQ(frames.size(), 3u);
    // The plan's frame holds the 100 mm long part at the placed scale and
    // 6 mm around it.
    const double s = (frames[1][2] - frames[1][0] - 12) / 100;
    ASSERT_GT(s, 0);
    writeWhole(dir.file("hidden.py"), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for layout in doc.layouts:
    for e in layout.query("LWPOLYLINE LINE"):
        if "ocultas" not in e.dxf.layer:
            continue
        if e.dxftype() == "LINE":
            p = [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
        else:
            p = [(v[0], v[1]) for v in e.get_points()]
        for a, b in zip(p, p[1:]):
            print("%.6f %.6f %.6f %.6f" % (a[0], a[1], b[0], b[1]))
)");
    std::istringstream hidden(commandOutput("/usr/bin/python3 '" + dir.file("hidden.py") + "' '" + dxf + "' 2>&1"));
    const std::vector<std::array<double, 2>> corners = {{0, 0}, {80, 0}, {80, 10}, {10, 10}, {10, 60}, {0, 60}};
    auto onOutline = [&](double x, double y) {
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto a = corners[i], b = corners[(i + 1) % corners.size()];
            const double dx = b[0] - a[0], dy = b[1] - a[1];
            const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(x - a[0] - t * dx, y - a[1] - t * dy) < 0.05) return true;
        }
        return false;
    };
    const std::vector<double>& planFrame = frames[1];
    int inPlan = 0, atOldEnd80 = 0;
    for (double x0, y0, x1, y1; hidden >> x0 >> y0 >> x1 >> y1;) {
        if (std::min(x0, x1) < planFrame[0] || std::max(x0, x1) > planFrame[2] || std::min(y0, y1) < planFrame[1] ||
            std::max(y0, y1) > planFrame[3])
            continue;
        ++inPlan;
        const double ax = (x0 - planFrame[0] - 6) / s, ay = (y0 - planFrame[1] - 6) / s;
        const double bx = (x1 - planFrame[0] - 6) / s, by = (y1 - planFrame[1] - 6) / s;
        EXPECT_TRUE(onOutline(ax, ay) && onOutline(bx, by)) << ax << "," << ay << " " << bx << "," << by;
        atOldEnd80 += std::fabs(ax - 80) < 0.05 && std::fabs(bx - 80) < 0.05 && std::fabs(std::fabs(ay - by) - 10) < 0.05;
    }
    EXPECT_GT(inPlan, 0);
    EXPECT_EQ(atOldEnd80, 1);

    // The end (now at x = 100) pushed 40 back, across the hole whose centre
    // lies at x = 60: the prism's cut leaves the foot 60 long with the
    // hole's other half as a notch in its end (the half beyond x = 60,
    // 0.25 × 48 × 16 sin(2π/48) mm² by 40, was empty already).
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(
        dir, layout, log, "vista 2", "-40",
        [](const WindowRect& pane) {
            const FittedView right = fittedView(pane, 0, 60, 0, 40);
            return std::pair{right.x(5), right.y(20)};
        },
        " (con una booleana)"));
    ASSERT_TRUE(saveNthProject(dir, answer, 3, model)) << readWhole(log);
    const std::vector<SavedObject> pushedModel = readSavedModel(model);
    const SavedObject* pushed = onlySolid(pushedModel);
    ASSERT_NE(pushed, nullptr) << model.substr(0, 400);
    EXPECT_NEAR(pushed->max(0), 60, 1e-9);
    const double halfHole = 0.25 * 48 * 16 * std::sin(2 * std::numbers::pi / 48) * 40;
    // (the file keeps six decimals of the rim's points)
    EXPECT_NEAR(pushed->volume, before + 8000 - 16000 + halfHole, 1e-3);
    program.close();
}

}  // namespace
