// The tools that pick a curve by themselves take the one at the point they
// are given: typed coordinates reach them with the pointer resting
// elsewhere, over nothing or over another curve.
#include <functional>
#include <string>
#include <vector>

#include "../pointer_view_fixtures.h"

namespace {

using CurvePickTest = PointerViewTest;

// Presses the tool's option of that label, chosen ("[…]") or not.
void pressOptionOf(Tool* t, const std::string& label) {
    // The first option whose label matches, bare or in brackets, has its action run at once.
    std::vector<ToolOpt> opts;
    t->options(opts);
    for (ToolOpt& o : opts)
        if (o.label == label || o.label == "[" + label + "]") return o.action();
    // This failure is not fatal: the row goes on with its typed points and checks, so a missing
    // option can bring further failures after it.
    ADD_FAILURE() << "no option " << label;
}

}  // namespace

// Each row runs twice, with the pointer over nothing and over a line at y = 16. The order matters:
// draw the curves, start the tool, rest the pointer, type the points, then check, so that only the
// typed coordinates can lead the tool to the right curve.
TEST_F(CurvePickTest, ATypedPointTakesTheCurveThereWhereverThePointerRests) {
    struct Row {
        const char* tool;
        bool onSheets;
        // Draws the curves; returns the id of the one the typed points are on.
        std::function<int32_t()> draw;
        std::function<void(Tool*)> prepare;
        std::vector<Vec3> typed;
        std::function<void(Tool*, int32_t)> check;
    };
    auto line = [](Vec3 a, Vec3 b) { return addCurve({a, b}, false, "L\u00ednea"); };
    const Row rows[] = {
        {"Acotaci\u00f3n r\u00e1pida", true,
         [] { return addCurve({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}}, true, "Rect\u00e1ngulo"); },
         nullptr, {{20, 4, 0}},
         [](Tool*, int32_t) {
             // The right side, 10 long, not the 30 long line under the pointer.
             const Object& d = *doc().objects.back();
             // An ASSERT here leaves only this lambda, so the loop still cancels the tool and
             // switches the spaces back before the next row.
             ASSERT_EQ(d.annot, AnnotDimension);
             ASSERT_GE(d.controlPoints.size(), 2u);
             EXPECT_NEAR(vecLength(d.controlPoints[1] - d.controlPoints[0]), 10, 1e-9);
             EXPECT_NEAR(d.controlPoints[0].x, 20, 1e-9);
         }},
        {"Recortar", false,
         [&] {
             // The cutter crosses at x = 10 and the typed point is at x = 4, so the stretch from 0
             // to 10 goes and the one kept, under the same id, starts at 10.
             line({10, -5, 0}, {10, 5, 0});
             return line({0, 0, 0}, {20, 0, 0});
         },
         nullptr, {{4, 0, 0}},
         [](Tool*, int32_t id) {
             const auto kept = doc().find(id);
             ASSERT_TRUE(kept);
             expectNear(kept->points.front(), {10, 0, 0});
         }},
        {"Partir", false, [&] { return line({0, 0, 0}, {20, 0, 0}); }, nullptr, {{5, 0, 0}},
         [](Tool*, int32_t id) {
             EXPECT_EQ(statusText(), "Curva partida.");
             EXPECT_FALSE(doc().find(id));
         }},
        {"Extender", false,
         [&] {
             // The limit stands at x = 10, 2 past the end of the curve at 8; the point typed at x
             // = 7 is near that end, which must then reach 10.
             line({10, -5, 0}, {10, 5, 0});
             return line({0, 0, 0}, {8, 0, 0});
         },
         [](Tool* t) { pressOptionOf(t, "Hasta un l\u00edmite"); }, {{7, 0, 0}},
         [](Tool*, int32_t id) {
             EXPECT_EQ(statusText(), "Curva extendida.");
             expectNear(doc().find(id)->points.back(), {10, 0, 0});
         }},
        {"Empalme", false,
         [&] {
             line({10, 0, 0}, {10, 10, 0});
             return line({0, 0, 0}, {10, 0, 0});
         },
         nullptr, {{5, 0, 0}}, [](Tool* t, int32_t) { EXPECT_EQ(t->prompt(), "Clic en el segundo tramo"); }},
        {"Matriz sobre curva", false,
         [&] {
             // The short vertical line is selected while drawing, before the tool starts, so the
             // one typed point is left to answer for the guide curve.
             activeDocument().selection = {addCurve({{0, 0, 0}, {0, 0, 1}}, false, "L\u00ednea")};
             return line({0, 0, 0}, {20, 0, 0});
         },
         nullptr, {{12, 0, 0}},
         [](Tool* t, int32_t) { EXPECT_NE(t->prompt().rfind("Clic en la curva gu\u00eda", 0), 0u) << t->prompt(); }},
    };
    for (const Row& r : rows) {
        for (const bool overAnotherCurve : {false, true}) {
            SCOPED_TRACE(std::string(r.tool) + (overAnotherCurve ? ", pointer over another curve" : ""));
            while (!doc().objects.empty()) activeDocument().erase(doc().objects.back()->id);
            activeDocument().selection.clear();
            if (r.onSheets) {
                enterSheets();
                activeDocument().page.scale = 1;
            }
            const int32_t id = r.draw();
            // The pointer rests over empty paper, or over a line 30 long.
            if (overAnotherCurve) line({-5, 16, 0}, {25, 16, 0});
            Tool* t = start(r.tool);
            ASSERT_TRUE(t);
            if (r.prepare) r.prepare(t);
            pointAt({5, overAnotherCurve ? 16.0 : 18.0, 0});
            // Clears what starting the tool or pressing its option may have written, so the
            // refusal looked for below can only come from the typed points.
            setStatus("");
            for (const Vec3& p : r.typed) point(p);
            EXPECT_NE(statusText(), "Haz clic sobre una curva.");
            r.check(t, id);
            cancelTool();
            if (r.onSheets) exchangeSpaces();
        }
    }
}
