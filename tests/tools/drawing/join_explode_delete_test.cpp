/*
 * Runs "Unir", "Descomponer" and "Eliminar" by name on a hand-built selection and checks what they
 * leave in the document. The fixture's helpers add objects and select them, so the order of the
 * calls in a test is also the selection order the tool sees. After the run, a test compares the
 * status text, the objects that remain and the number of undo steps. Several tests mix in an
 * object that the command can't use and check that it survives under its old id.
 */
#include "mesh/caps.h"
#include "model/primitives.h"
#include "sheets/viewport_window_data.h"
#include "tools/common/sheet_text.h"
#include "real_tools_fixtures.h"

namespace {

class JoinExplodeTest : public ToolsTest {
protected:
    // The id is read from the stored object, because `o` has been moved away by then. Selecting
    // appends to the list, so the object added first is also the first one selected; the tests on
    // layer and colour depend on that.
    static int32_t add(Object o, bool select = true) {
        o.recompute();
        int32_t id = activeDocument().add(std::move(o))->id;
        if (select) activeDocument().selection.push_back(id);
        return id;
    }
    // The layer index is written over whatever newCurveObject took from the current layer, so a
    // line lands on layer 0 unless a test passes another.
    static int32_t line(Vec3 a, Vec3 b, int32_t layer = 0) {
        Object o = newCurveObject({a, b}, false, "Línea", activeDocument().currentLayer);
        o.layer = layer;
        return add(std::move(o));
    }
    // Each comparison adds 0 or 1, so the sum is the number of exact name matches.
    static int countNamed(const std::string& name) {
        int n = 0;
        for (const auto& o : doc().objects) n += o->name == name;
        return n;
    }
    // Three layers make the indexes 0, 1 and 2 valid, which are the ones the tests give their
    // objects.
    void SetUp() override {
        ToolsTest::SetUp();
        activeDocument().layers.resize(3);
    }
};

TEST_F(JoinExplodeTest, TwoTouchingLinesBecomeOnePolylineOnTheFirstLinesLayerAndColour) {
    Object first = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    first.layer = 2;
    first.hasColor = true;
    first.color = Color3{200, 10, 10};
    add(std::move(first));
    // The second line starts 5e-5 away from the first one's end.
    line({10, 0.00005, 0}, {10, 10, 0}, 1);
    // The gap of 0.00005 has to count as touching, otherwise the two lines would stay apart.
    runOnce("Unir");
    EXPECT_EQ(statusText(), "2 curvas unidas en 1. ");
    ASSERT_EQ(doc().objects.size(), 1u);
    const Object& joined = *doc().objects[0];
    EXPECT_EQ(joined.layer, 2);
    EXPECT_TRUE(joined.hasColor);
    EXPECT_EQ(joined.color.r, 200);
    EXPECT_FALSE(joined.closed);
    // Two lines have four end points; the pair that meets at x = 10 becomes one, which leaves 3.
    ASSERT_EQ(joined.points.size(), 3u);
    EXPECT_EQ(undoSteps(), 1u);
    undo();
    // The single undo step has to bring back both source lines, not just remove the joined curve.
    EXPECT_EQ(doc().objects.size(), 2u);
}

TEST_F(JoinExplodeTest, ATriangleOfSegmentsClosesAndALooseCurveKeepsItsObject) {
    line({0, 0, 0}, {10, 0, 0});
    line({10, 0, 0}, {0, 10, 0});
    line({0, 10, 0}, {0, 0, 0});
    Object loose = newCurveObject({{50, 0, 0}, {60, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    // Line weight and group are set to recognisable values, so the checks below would notice if
    // the loose curve were rebuilt instead of left alone.
    loose.lineWeight = 0.5;
    loose.groupId = 7;
    const int32_t looseId = add(std::move(loose));
    runOnce("Unir");
    // Only the three curves that joined are replaced.
    EXPECT_EQ(statusText(), "3 curvas unidas en 1. ");
    // Four curves went in; three became one and the loose one stayed, so 2 remain.
    ASSERT_EQ(doc().objects.size(), 2u);
    auto kept = doc().find(looseId);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->lineWeight, 0.5);
    EXPECT_EQ(kept->groupId, 7);
    // The joined curve is expected at the end of the list, after the objects that were already
    // there.
    EXPECT_TRUE(doc().objects.back()->closed);
}

TEST_F(JoinExplodeTest, CurvesInDifferentPlanesJoinAsAPointChainAndOthersStay) {
    line({0, 0, 0}, {10, 0, 0});
    line({10, 0, 0}, {10, 0, 10});
    // The first two lines lie in the plane y = 0; this one runs to y = 10, so no single plane
    // holds the three.
    line({10, 0, 10}, {10, 10, 20});
    const int32_t apart = line({100, 0, 0}, {100, 5, 3});
    runOnce("Unir");
    EXPECT_EQ(statusText(), "3 curvas unidas en 1. ");
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_NE(doc().find(apart), nullptr);
    EXPECT_EQ(doc().objects.back()->name, "Curva");
    // Three segments have six ends, and two shared joints take away one each: 6 − 2 = 4.
    EXPECT_EQ(doc().objects.back()->points.size(), 4u);
}

TEST_F(JoinExplodeTest, AJoinTakesLayerAndColourFromACurveOfItNotFromALooseOneSelectedFirst) {
    // Planar (all in z = 0) and in space (the second pair leaves the plane
    // of the loose curve).
    for (bool planar : {true, false}) {
        SCOPED_TRACE(planar ? "planar" : "in space");
        // The loop runs over a copy of the list because erase changes doc().objects while the ids
        // are being read.
        for (const auto& o : std::vector(doc().objects)) activeDocument().erase(o->id);
        // Drops the ids left from the previous pass, so that the loose curve is again the first
        // one selected.
        activeDocument().selection.clear();
        Object loose = newCurveObject({{50, 0, 0}, {60, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        loose.layer = 1;
        loose.hasColor = true;
        loose.color = Color3{0, 0, 250};
        // Being added first puts the loose curve at the head of the selection. A tool that took
        // the attributes of the first selected object would give the join layer 1 and blue.
        const int32_t looseId = add(std::move(loose));
        Object first = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        first.layer = 2;
        first.hasColor = true;
        first.color = Color3{200, 10, 10};
        add(std::move(first));
        line({10, 0, 0}, planar ? Vec3{10, 10, 0} : Vec3{10, 0, 10}, 0);
        runOnce("Unir");
        EXPECT_EQ(statusText(), "2 curvas unidas en 1. ");
        ASSERT_EQ(doc().objects.size(), 2u);
        EXPECT_NE(doc().find(looseId), nullptr);
        const Object& joined = *doc().objects.back();
        EXPECT_EQ(joined.points.size(), 3u);
        EXPECT_EQ(joined.layer, 2);
        // The layer is compared in both passes, the colour only in the planar one.
        if (planar) {
            EXPECT_TRUE(joined.hasColor);
            EXPECT_EQ(joined.color, (Color3{200, 10, 10}));
        }
    }
}

TEST_F(JoinExplodeTest, TwoSeparateJoinsEachTakeTheirOwnCurvesLayer) {
    // The two pairs are interleaved in the selection: lines one and three meet at (10, 0, 0), two
    // and four at (110, 0, 0). The second line of each pair is on layer 0, so a result on layer 0
    // would mean that the wrong line was used.
    line({0, 0, 0}, {10, 0, 0}, 1);
    line({100, 0, 0}, {110, 0, 0}, 2);
    line({10, 0, 0}, {10, 10, 0}, 0);
    line({110, 0, 0}, {110, 10, 0}, 0);
    runOnce("Unir");
    EXPECT_EQ(statusText(), "4 curvas unidas en 2. ");
    ASSERT_EQ(doc().objects.size(), 2u);
    // The position tells the results apart without relying on their order: the join that starts at
    // x = 0 must be on layer 1, the one that starts at x = 100 on layer 2.
    for (const auto& o : doc().objects) EXPECT_EQ(o->layer, o->bounds.min.x < 50 ? 1 : 2);
}

TEST_F(JoinExplodeTest, NothingToJoinChangesNothing) {
    // Closed outlines have no free ends, so this case gets a different message from the open lines
    // further down.
    add(newCurveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true, "Polilínea", activeDocument().currentLayer));
    add(newCurveObject({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}}, true, "Polilínea", activeDocument().currentLayer));
    runOnce("Unir");
    EXPECT_EQ(statusText(), "Nada que unir.");
    EXPECT_EQ(undoSteps(), 0u);
    cancelTool();
    // Takes the closed outlines out of the second run, which must see only the two open lines.
    activeDocument().selection.clear();
    line({0, 0, 0}, {10, 0, 0});
    // Parallel to the first line at a distance of 1, so no end of one meets an end of the other.
    line({0, 1, 0}, {10, 1, 0});
    runOnce("Unir");
    EXPECT_EQ(statusText(), "Las curvas no se tocan por sus extremos. ");
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(JoinExplodeTest, MeshesMergeIntoOneAndALoneCurveIsUntouched) {
    // The curve is selected before the boxes and lies on layer 0. The merged mesh must still take
    // layer 1, that of the first mesh.
    const int32_t curve = line({0, 0, 0}, {10, 0, 0});
    Object a = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1), "Caja", activeDocument().currentLayer);
    a.layer = 1;
    add(std::move(a));
    add(newMeshObject(boxMesh(Plane{}, {5, 0, 0}, {6, 1, 0}, 1), "Caja", activeDocument().currentLayer));
    runOnce("Unir");
    EXPECT_EQ(statusText(), "2 mallas unidas en una.");
    ASSERT_EQ(doc().objects.size(), 2u);
    EXPECT_NE(doc().find(curve), nullptr);
    const Object& merged = *doc().objects.back();
    EXPECT_EQ(merged.name, "Malla");
    EXPECT_EQ(merged.layer, 1);
    // A box has 6 faces of 2 triangles with 3 indices each, 36 in total, and merging the two keeps
    // both sets in full.
    EXPECT_EQ(merged.mesh->triangles.size(), 2u * 36u);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(JoinExplodeTest, ABulgePolylineWithOneRoundSideGivesThreeLinesAndAnArc) {
    Object o;
    o.name = "Polilínea";
    o.prim = PrimBulgePolyline;
    o.controlPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // There is one bulge per side, and side i starts at control point i. Only the side from (10,
    // 0, 0) to (10, 10, 0) is round; a bulge of 0 is a straight side.
    o.bulges = {0, 0.4, 0, 0};
    o.closed = true;
    o.layer = 2;
    o.hasColor = true;
    o.color = Color3{250, 0, 0};
    // Comes after the shape parameters have been set, since the curve is worked out from them.
    o.tessellate();
    add(std::move(o));
    runOnce("Descomponer");
    EXPECT_EQ(statusText(), "Descompuesto en 4 fendros.");
    ASSERT_EQ(doc().objects.size(), 4u);
    EXPECT_EQ(countNamed("Línea"), 3);
    EXPECT_EQ(countNamed("Arco"), 1);
    // The pieces must carry the layer and colour of the polyline they came from.
    for (const auto& piece : doc().objects) {
        EXPECT_EQ(piece->layer, 2);
        EXPECT_TRUE(piece->hasColor);
        EXPECT_EQ(piece->color.r, 250);
    }
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(JoinExplodeTest, CurvesBreakAtSharpCornersAndSmoothOnesStay) {
    // The point at x = 5 lies on a straight run and is no corner. Only the right angle at (10, 0,
    // 0) breaks the polyline, which gives 2 pieces.
    add(newCurveObject({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, "Polilínea",
                       activeDocument().currentLayer));
    std::vector<Vec3> ring;
    // The step is 5° in radians and 72 × 5° = 360°, so the ring turns by 5° at each point, the
    // closing one included. Such a small turn must not count as a corner.
    for (int i = 0; i < 72; ++i) ring.push_back({std::cos(i * 0.0872664626), std::sin(i * 0.0872664626), 0});
    const int32_t round = add(newCurveObject(ring, true, "Curva", activeDocument().currentLayer));
    runOnce("Descomponer");
    EXPECT_EQ(statusText(), "Descompuesto en 2 fendros.");
    EXPECT_NE(doc().find(round), nullptr);
    // Two pieces of the polyline plus the untouched ring.
    EXPECT_EQ(countNamed("Curva"), 3);
}

TEST_F(JoinExplodeTest, ABoxFallsIntoItsFacesAndAHelixStaysWhole) {
    Object box = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10), "Caja", activeDocument().currentLayer);
    box.recompute();
    // Counted before the box is moved into the document. The 12 triangles must be grouped by flat
    // side, giving 6 parts.
    const size_t faces = explodeMesh(box).size();
    EXPECT_EQ(faces, 6u);
    add(std::move(box));
    runOnce("Descomponer");
    EXPECT_EQ(countNamed("Superficie"), 6);
    cancelTool();
    activeDocument().selection.clear();
    // Splitting the box has already changed the undo history, so the helix is compared with this
    // count and not with 0.
    const size_t before = undoSteps();
    Object helix;
    helix.name = "Hélice";
    helix.prim = PrimHelix;
    helix.p0 = 4;
    helix.p1 = 30;
    helix.p2 = 3;
    helix.tessellate();
    add(std::move(helix));
    runOnce("Descomponer");
    EXPECT_EQ(statusText(),
              "No hay nada que descomponer. Las espirales y hélices son una sola curva suave: no se descomponen "
              "(Partir sí las divide).");
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(JoinExplodeTest, AViewportWindowAndATextStayWholeAndTheStatusSaysSo) {
    enterSheets();
    activeDocument().layers.resize(3);
    const Vec3 corner{20, 20, 0};
    const int32_t window = addViewportWindow(activeDocument(), VpData{}, 100, 60, &corner);
    activeDocument().selection = {window};
    // Holding the shared pointer keeps the old object alive, so the equality checks below prove
    // that the window was not even replaced by an equal copy.
    const std::shared_ptr<const Object> before = doc().find(window);
    ASSERT_NE(before, nullptr);
    runOnce("Descomponer");
    EXPECT_EQ(statusText(), "No hay nada que descomponer. Las ventanas de vista no son curvas: se quedan enteras.");
    EXPECT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(doc().find(window), before);
    EXPECT_EQ(undoSteps(), 0u);

    // With a text and a bent polyline: only the polyline is split.
    const int32_t text = add(makeTextObject({200, 20, 0}, "Planta", 3.5));
    const int32_t bent = add(newCurveObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false, "Polilínea",
                                            activeDocument().currentLayer));
    // Sets the selection outright: the window is included again and each id appears once.
    activeDocument().selection = {window, text, bent};
    runOnce("Descomponer");
    // The message is built from parts: the number of pieces, then one note for the window and one
    // for the text.
    EXPECT_EQ(statusText(),
              "Descompuesto en 2 fendros. Las ventanas de vista no son curvas: se quedan enteras. Los textos, cotas, "
              "flechas, sombreados e imágenes no son curvas: se quedan enteros.");
    EXPECT_EQ(doc().find(window), before);
    ASSERT_NE(doc().find(text), nullptr);
    EXPECT_EQ(doc().find(text)->text.get(), "Planta");
    // Window, text and the two halves of the bent polyline.
    EXPECT_EQ(doc().objects.size(), 4u);
}

TEST_F(JoinExplodeTest, DeleteErasesTheSelectionAsOneUndoStep) {
    line({0, 0, 0}, {1, 0, 0});
    line({0, 1, 0}, {1, 1, 0});
    const int32_t other = line({0, 2, 0}, {1, 2, 0});
    // The last id added is that of `other`, so exactly this line is left out of the deletion.
    activeDocument().selection.pop_back();
    runOnce("Eliminar");
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_EQ(doc().objects[0]->id, other);
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(statusText().empty());
    undo();
    EXPECT_EQ(doc().objects.size(), 3u);
}

}  // namespace
