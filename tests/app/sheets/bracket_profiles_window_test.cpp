#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../window_test_support.h"
#include "dxf_pieces_support.h"
#include "../../tools/project_save_support.h"
#include "../../tools/saved_sheets_support.h"

// The drilled, rounded L bracket of a user's report, made in the running
// program under Xvfb (the outline 0,0 80,0 80,10 10,10 10,60 0,60 extruded
// 40, its inner upright edge rounded 5, an 8 mm hole through the foot at
// 60,5), its three views placed with hidden lines dashed and the foot's end
// pulled 20 longer. The window right of the elevation is the left profile
// (the views are arranged as seen from the first angle): looking along +x,
// the upright's back x = 0 covers the whole 60 × 40, so the foot's inner
// side y = 10 is hidden there, as the hole's sides y = 1 and y = 9. Switched
// to "Perfil derecho" in its panel, the same window looks along −x: the
// foot's end stands nearest and its edge with the inner side is a visible
// line, the hole's sides stay hidden behind the end. Each time the exported
// R2000 DXF, read by ezdxf, says so.

namespace {

// How long the upright pieces of one class at sheet x = at cover within the
// frame (x0, y0, x1, y1), their overlaps counted once.
double uprightAt(const std::vector<DxfPiece>& pieces, const std::vector<double>& frame, double at, bool hidden) {
    std::vector<std::pair<double, double>> spans;
    for (const DxfPiece& p : pieces) {
        if (p.hidden() != hidden || std::fabs(p.x0 - at) > 0.01 || std::fabs(p.x1 - at) > 0.01) continue;
        if (std::min(p.y0, p.y1) < frame[1] || std::max(p.y0, p.y1) > frame[3]) continue;
        spans.push_back(std::minmax(p.y0, p.y1));
    }
    std::sort(spans.begin(), spans.end());
    double covered = 0, reach = -1e300;
    for (const auto& [lo, hi] : spans) {
        covered += std::max(0.0, hi - std::max(lo, reach));
        reach = std::max(reach, hi);
    }
    return covered;
}

class BracketProfilesWindow : public AnsweredProgramTest {};

TEST_F(BracketProfilesWindow, TheFootsInnerSideIsHiddenFromTheLeftAndVisibleFromTheRight) {
    ASSERT_TRUE(program.start(dir, answer, "vista 1")) << readWhole(log);
    ASSERT_NO_FATAL_FAILURE(typeTheLBracket(dir, layout, log));
    ASSERT_TRUE(chooseMenuEntry(dir, layout, "Ver", "Zoom extensi\u00f3n"));
    pause(1000);
    const FittedView front = fittedView(layout.rect("vista 1"), 0, 80, 0, 40);
    ASSERT_NO_FATAL_FAILURE(roundTheInnerEdgeAndDrillTheFoot(layout, log, front.x(10), front.y(20)));
    ASSERT_NO_FATAL_FAILURE(placeTheThreeViewsDashed(dir, layout, log));
    ASSERT_NO_FATAL_FAILURE(pushFaceInViewAndUpdate(dir, layout, log, "vista 2", "20", [](const WindowRect& pane) {
        const FittedView right = fittedView(pane, 0, 60, 0, 40);
        return std::pair{right.x(5), right.y(20)};
    }));
    std::string model;
    ASSERT_TRUE(saveNthProject(dir, answer, 1, model)) << readWhole(log);
    const std::vector<std::vector<double>> frames = windowFrames(savedProjectSheets(dir));
    ASSERT_EQ(frames.size(), 3u);
    // The profile's frame holds the part's 60 (y) × 40 (z) at the placed
    // scale and 6 mm around it.
    const std::vector<double>& profile = frames[2];
    const double s = (profile[2] - profile[0] - 12) / 60;
    ASSERT_GT(s, 0);
    ASSERT_NEAR(profile[3] - profile[1] - 12, 40 * s, 1e-6);

    // As placed, the left profile: y runs leftwards, y = 60 at the drawing's
    // left edge.
    const std::string left = dir.file("izquierdo.dxf");
    writeWhole(answer, left + "\n");
    ASSERT_NO_FATAL_FAILURE(exportTheSheetAsR2000Dxf(dir, layout, log, "izquierdo.dxf"));
    std::vector<DxfPiece> pieces = dxfPieces(dir, left);
    ASSERT_FALSE(pieces.empty()) << readWhole(left).substr(0, 400);
    auto fromLeft = [&](double y) { return profile[0] + 6 + (60 - y) * s; };
    EXPECT_NEAR(uprightAt(pieces, profile, fromLeft(10), true), 40 * s, 0.01);
    EXPECT_NEAR(uprightAt(pieces, profile, fromLeft(10), false), 0, 0.01);
    for (double y : {1.0, 9.0}) EXPECT_NEAR(uprightAt(pieces, profile, fromLeft(y), true), 40 * s, 0.01) << y;
    EXPECT_NEAR(uprightAt(pieces, profile, fromLeft(0), false), 40 * s, 0.01);
    EXPECT_NEAR(uprightAt(pieces, profile, fromLeft(60), false), 40 * s, 0.01);

    // The window selected by its frame, "Perfil derecho" from its panel's
    // "Vista": y now runs rightwards, the foot's end at the drawing's left.
    run("key Escape");
    const std::vector<std::string> windows = layout.namesStartingWith("ventana de l\u00e1mina ");
    ASSERT_EQ(windows.size(), 3u);
    WindowRect profileOnScreen = layout.rect(windows[0]);
    for (const std::string& name : windows)
        if (layout.rect(name).x > profileOnScreen.x) profileOnScreen = layout.rect(name);
    ASSERT_TRUE(clickUntilText(profileOnScreen.screenX(0), profileOnScreen.centreY(), dir.file("layout.txt"),
                               "selecci\u00f3n\t1"));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("panel fila Vista"); }));
    const WindowRect kindRow = layout.rect("panel fila Vista");
    ASSERT_TRUE(click(kindRow.centreX(), kindRow.centreY()));
    ASSERT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.has("entrada Perfil derecho"); }));
    const WindowRect rightKind = layout.rect("entrada Perfil derecho");
    ASSERT_TRUE(click(rightKind.screenX(40), rightKind.centreY()));
    pause(1000);
    run("key Escape");

    const std::string right = dir.file("derecho.dxf");
    writeWhole(answer, right + "\n");
    ASSERT_NO_FATAL_FAILURE(exportTheSheetAsR2000Dxf(dir, layout, log, "derecho.dxf"));
    pieces = dxfPieces(dir, right);
    ASSERT_FALSE(pieces.empty()) << readWhole(right).substr(0, 400);
    EXPECT_NE(readWhole(right).find("Perfil derecho"), std::string::npos);
    auto fromRight = [&](double y) { return profile[0] + 6 + y * s; };
    EXPECT_NEAR(uprightAt(pieces, profile, fromRight(10), false), 40 * s, 0.01);
    EXPECT_NEAR(uprightAt(pieces, profile, fromRight(10), true), 0, 0.01);
    for (double y : {1.0, 9.0}) {
        EXPECT_NEAR(uprightAt(pieces, profile, fromRight(y), true), 40 * s, 0.01) << y;
        EXPECT_NEAR(uprightAt(pieces, profile, fromRight(y), false), 0, 0.01) << y;
    }
    // Saved, so that closing asks nothing.
    writeWhole(answer, dir.file("proyecto.obj") + "\n");
    ASSERT_TRUE(saveNthProject(dir, answer, 2, model)) << readWhole(log);
    program.close();
}

}  // namespace
