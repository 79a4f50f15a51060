/*
 * Drives the three polygon tools with simulated clicks and typed numbers, then checks the object
 * left in the document. Before the centre or first vertex, a number sets the count of sides; after
 * it, the shell treats a number as a distance. The same click at (10, 0, 0) means something
 * different by tool: a vertex, the middle of a side, or the end of an edge. The expected corners,
 * readouts and bounds follow from that choice.
 */
#include "tools/drawing/polygon_tool.h"

#include "real_tools_fixtures.h"

namespace {

using PolygonToolTest = ToolsTest;

TEST_F(PolygonToolTest, TypedSidesAreRoundedAndLimited) {
    struct Case {
        double typed;
        int sides;
    };
    // The count is rounded to the nearest integer with halves going up, so 4.5 gives 5, and is
    // then held between 3 and 64. Thus 2 and -4 both end at 3, and 3e9 at 64 without overflowing
    // an int. NaN falls to the lower limit.
    const Case cases[] = {{8, 8}, {2, 3}, {100, 64}, {4.5, 5}, {-4, 3}, {3e9, 64}, {std::nan(""), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty document for this case, so that the count of one object below holds in each
        // round.
        resetSpaces(Document{});
        Tool* t = start("Polígono");
        EXPECT_FALSE(t->numberIsLength());
        // The shell's reading of typed input refuses values beyond its range
        // and NaN before a tool sees them; the tool still limits whatever it
        // is handed.
        if (std::isfinite(c.typed) && std::fabs(c.typed) < 1e6)
            EXPECT_TRUE(number(c.typed));
        else
            EXPECT_TRUE(t->onNumber(c.typed));
        EXPECT_EQ(t->prompt(), "Centro del polígono  ·  lados = " + std::to_string(c.sides) +
                                   " (escribe un número para cambiarlo)");
        point({0, 0, 0});
        EXPECT_EQ(t->prompt(), "Vértice del polígono de " + std::to_string(c.sides) + " lados  ·  o escribe el radio");
        point({10, 0, 0});
        ASSERT_EQ(doc().objects.size(), 1u);
        EXPECT_EQ(int(lastObject()->points.size()), c.sides);
        cancelTool();
    }
}

TEST_F(PolygonToolTest, InscribedHexagonAndItsReadout) {
    Tool* t = start("Polígono");
    point({0, 0, 0});
    EXPECT_TRUE(t->numberIsLength());
    // After the centre a number is the shell's distance towards the cursor.
    EXPECT_FALSE(number(7));
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({10, 0, 0}, Plane{}, readout));
    // In a regular hexagon the side equals the circumscribed radius: 2 · 10 · sin(30°) = 10.
    EXPECT_EQ(readout, "R 10 mm   lado 10 mm");
    point({0, 0, 0});  // on the centre: ignored
    EXPECT_FALSE(t->finished);
    point({10, 0, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    EXPECT_EQ(o.name, "Polígono");
    EXPECT_TRUE(o.closed);
    ASSERT_EQ(o.points.size(), 6u);
    expectNear(o.points[0], {10, 0, 0});
    for (const Vec3& p : o.points) EXPECT_NEAR(vecLength(p), 10, 1e-9);
    ASSERT_EQ(o.snapPoints.size(), 1u);
    EXPECT_EQ(o.snapPoints[0].kind, 'c');
    expectNear(o.snapPoints[0].pos, {0, 0, 0});
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(PolygonToolTest, CircumscribedSquareOfApothemTen) {
    Tool* t = start("Polígono circunscrito");
    EXPECT_TRUE(number(4));
    point({0, 0, 0});
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({10, 0, 0}, Plane{}, readout));
    // The side is twice the apothem times tan(180° / 4), so 2 · 10 · 1 = 20.
    EXPECT_EQ(readout, "Apotema 10 mm   lado 20 mm");
    point({10, 0, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const std::vector<Vec3>& p = lastObject()->points;
    ASSERT_EQ(p.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(vecDistance(p[i], p[(i + 1) % 4]), 20, 1e-9);
    // The cursor marks the middle of a side, not a corner. The side through (10, 0) runs from y =
    // -10 to y = 10, and the first corner is its lower end.
    expectNear(p[0], {10, -10, 0});
    EXPECT_EQ(lastObject()->snapPoints.size(), 1u);
}

TEST_F(PolygonToolTest, ByEdgeLiesLeftOfTheSideWithoutCentreSnap) {
    Tool* t = start("Polígono por arista");
    EXPECT_EQ(t->prompt(), "Primer vértice del lado  ·  lados = 6 (escribe un número para cambiarlo)");
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Segundo vértice del lado (el polígono sale a la izquierda)  ·  lados = 6");
    std::string readout;
    ASSERT_TRUE(t->cursorReadout({10, 0, 0}, Plane{}, readout));
    EXPECT_EQ(readout, "Lado 10 mm");
    ToolPreview& preview = toolPreview();
    // The preview is shared, so it is emptied first; otherwise earlier outlines could be counted
    // below.
    clearToolPreview(preview);
    t->drawPreview({10, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.closedFlags[0], 1);
    point({10, 0, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& o = *lastObject();
    ASSERT_EQ(o.points.size(), 6u);
    for (const Vec3& p : o.points) EXPECT_GE(p.y, -1e-9);
    // The distance between opposite sides of a hexagon is side · √3, about 17.32 for a side of 10.
    // With the first edge on y = 0, that is also the highest y.
    EXPECT_NEAR(o.bounds.max.y, 10 * std::sqrt(3.0), 1e-9);
    EXPECT_TRUE(o.snapPoints.empty());
}

}  // namespace
