/*
 * Checks the two tools that work on a whole group: one sets or removes its base point, the other
 * inserts copies of it. Each test builds the same three-line component straight in the active
 * document, selects its members and only then activates the tool, because the selection at that
 * moment decides whether the tool starts. Clicks and Enter then drive it, and the results are read
 * from the document's groups and objects, the status text and the number of undo steps.
 */
#include "tools/utilities/component_tools.h"

#include "real_tools_fixtures.h"

namespace {

class ComponentToolsTest : public ToolsTest {
protected:
    // A component "Silla" of three lines spanning x 0…10, y 0…4, z 2…6.
    int32_t chair() {
        Document& d = activeDocument();
        const int32_t g = d.addGroup("Silla", true);
        for (const std::vector<Vec3>& pts : std::vector<std::vector<Vec3>>{
                 {{0, 0, 2}, {10, 0, 2}}, {{10, 0, 2}, {10, 4, 6}}, {{10, 4, 6}, {0, 4, 2}}}) {
            // Each line must be in the document before it can join the group, since the group is
            // set by the id that adding returns.
            const int32_t id = d.add(newCurveObject(pts, false, "Línea", activeDocument().currentLayer))->id;
            d.setObjectGroup(id, g);
        }
        return g;
    }
    // Ids come in document order, so the first one is the first line that was added to the group.
    std::vector<int32_t> membersOf(int32_t g) {
        std::vector<int32_t> ids;
        for (const auto& o : doc().objects)
            if (o->groupId == g) ids.push_back(o->id);
        return ids;
    }
    // Returns null when the tool refuses the selection, which the tests use as the sign of a
    // refusal. The selection has to be set before the activation.
    Tool* startOn(const std::string& tool, std::vector<int32_t> ids) {
        activeDocument().selection = std::move(ids);
        activateTool(findToolIndex(tool));
        return activeTool();
    }
};

TEST_F(ComponentToolsTest, OnlyAWholeGroupIsTaken) {
    const int32_t g = chair();
    const std::vector<int32_t> m = membersOf(g);
    const int32_t loose = activeDocument().add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Línea",
                                                              activeDocument().currentLayer))->id;
    // Three selections are refused by both tools: one piece of the group, the whole group plus a
    // line outside it, and that line alone. Only the first gets the message about a single piece.
    for (const char* tool : {"Punto base", "Insertar componente"}) {
        EXPECT_EQ(startOn(tool, {m[0]}), nullptr) << tool;
        EXPECT_EQ(statusText(), "Selecciona el grupo o componente entero (no solo una pieza).");
        EXPECT_EQ(startOn(tool, {m[0], m[1], m[2], loose}), nullptr) << tool;
        EXPECT_EQ(statusText(), "Selecciona un grupo o componente entero.");
        EXPECT_EQ(startOn(tool, {loose}), nullptr) << tool;
        EXPECT_EQ(statusText(), "Selecciona un grupo o componente entero.");
    }
    // The objects added directly to the document leave no undo step, so zero here means that the
    // refused tools recorded none either.
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ComponentToolsTest, BasePointIsSetFlatOnSheetsAndRemovedByEnter) {
    const int32_t g = chair();
    Tool* t = startOn("Punto base", membersOf(g));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->prompt(), "Punto base de «Silla»: haz clic donde se agarra al insertarlo");
    t->onEnter();  // no base point yet: nothing to remove
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(undoSteps(), 0u);

    t = startOn("Punto base", membersOf(g));
    point({1, 2, 3});
    EXPECT_EQ(statusText(), "Punto base fijado. Se ve como una cruz con rombo mientras el grupo está seleccionado.");
    EXPECT_TRUE(t->finished);
    ASSERT_TRUE(doc().findGroup(g)->hasBasePoint);
    expectNear(doc().findGroup(g)->basePoint, {1, 2, 3});

    t = startOn("Punto base", membersOf(g));
    EXPECT_EQ(t->prompt(), "Punto base de «Silla»: haz clic donde se agarra al insertarlo  ·  Intro lo quita");
    t->onEnter();
    EXPECT_EQ(statusText(), "Punto base quitado: al insertar se usará el centro de la cara inferior.");
    EXPECT_FALSE(doc().findGroup(g)->hasBasePoint);
    // One step for setting the point and one for removing it; the Enter with nothing to remove
    // added none.
    EXPECT_EQ(undoSteps(), 2u);

    enterSheets();
    const int32_t s = chair();
    startOn("Punto base", membersOf(s));
    // On a sheet the height of the click is dropped, so z 7 becomes 0, while the click in the
    // model above kept its z of 3.
    point({5, 6, 7});
    expectNear(doc().findGroup(s)->basePoint, {5, 6, 0});
}

TEST_F(ComponentToolsTest, EachInsertionIsANewGroupAndItsOwnUndoStep) {
    const int32_t g = chair();
    // Without a base point the insertion point is the middle of the bottom
    // face of the members' box: (5, 2, 2).
    Tool* t = startOn("Insertar componente", membersOf(g));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->prompt(),
              "Dónde va el punto base de «Silla» (el centro de su cara inferior)  ·  Intro para terminar");
    Vec3 base;
    ASSERT_TRUE(t->basePoint(base));
    expectNear(base, {5, 2, 2});
    // Copies are appended, so this count is also the index of the first copy's first line.
    const size_t before = doc().objects.size();
    for (int k = 1; k <= 3; ++k) {
        point({100.0 * k, 0, 0});
        EXPECT_EQ(statusText(),
                  "Insertado (" + std::to_string(k) + "). Marca otro punto o pulsa Intro para terminar.");
    }
    EXPECT_FALSE(t->finished);
    // Three insertions of three lines each.
    EXPECT_EQ(doc().objects.size(), before + 9);
    EXPECT_EQ(doc().groups.size(), 4u);
    // Starts at 1 because group 0 is the original, which the insertions leave in place.
    for (size_t k = 1; k < 4; ++k) {
        const Group& made = doc().groups[k];
        EXPECT_EQ(made.name, "Silla");
        EXPECT_TRUE(made.isComponent);
        EXPECT_EQ(membersOf(made.id).size(), 3u);
    }
    // The first copy's first line, from (0, 0, 2), lies 5 left of, 2 before
    // and 2 above its click at (100, 0, 0).
    const Object& first = *doc().objects[before];
    expectNear(first.points[0], {95, -2, 0});
    EXPECT_EQ(undoSteps(), 3u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    undo();
    // One undo takes back the last insertion whole, three of the nine new lines, even though the
    // tool has already finished.
    EXPECT_EQ(doc().objects.size(), before + 6);
}

TEST_F(ComponentToolsTest, AGroupsBasePointLandsOnTheClick) {
    const int32_t g = chair();
    {
        Group* grp = activeDocument().findGroup(g);
        grp->hasBasePoint = true;
        grp->basePoint = {10, 0, 2};
    }
    Tool* t = startOn("Insertar componente", membersOf(g));
    EXPECT_EQ(t->prompt(), "Dónde va el punto base de «Silla» (su punto base)  ·  Intro para terminar");
    const size_t before = doc().objects.size();
    point({0, 50, 0});
    // The first line's second end is at (10, 0, 2), exactly the base point, so in the copy it must
    // fall on the click itself.
    expectNear(doc().objects[before]->points[1], {0, 50, 0});
    const Group& made = doc().groups.back();
    EXPECT_TRUE(made.hasBasePoint);
    // The copy's base point moves with its lines: (10, 0, 2) shifted by (-10, 50, -2) is (0, 50,
    // 0), so the copy can be inserted by the same spot.
    expectNear(made.basePoint, {0, 50, 0});
}

}  // namespace
