/*
 * Checks moving and copying lists of objects through transformObjects, and the group remapping
 * that gives copies their new groups. The tests put curves and groups into the active document,
 * run the transform and read the results back by position, copies coming after the existing
 * objects in list order. A group's base point follows only when all its members are in the list,
 * so two tests leave one member out on purpose.
 */
#include <gtest/gtest.h>

#include "model/document.h"
#include "tools/common/transform_objects.h"
#include "real_tools_fixtures.h"

namespace {

// The translation sits in elements 3, 7 and 11, the last column of a row-major matrix; the rest
// keep the defaults of Mat4, which the tests need to be the identity.
Mat4 shift(double dx, double dy, double dz) {
    Mat4 m;
    m[3] = dx;
    m[7] = dy;
    m[11] = dz;
    return m;
}

class TransformObjectsTest : public ToolsTest {
protected:
    // A two-point curve from (x, 0, 0) to (x + 10, 0, 0) in group g.
    static std::shared_ptr<const Object> addCurve(double x, int32_t g = 0) {
        Object o = newCurveObject({{x, 0, 0}, {x + 10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
        o.groupId = g;
        return activeDocument().add(std::move(o));
    }
    static size_t undoSteps() { return activeSpace().undoStack.size(); }
    // Two groups with base points: "Mesa" at (1, 2, 3) and the component
    // "Silla" at (4, 5, 6), still without members.
    static std::pair<int32_t, int32_t> addTwoGroups() {
        Document& d = activeDocument();
        const int32_t whole = d.addGroup("Mesa", false), part = d.addGroup("Silla", true);
        d.findGroup(whole)->hasBasePoint = true;
        d.findGroup(whole)->basePoint = {1, 2, 3};
        d.findGroup(part)->hasBasePoint = true;
        d.findGroup(part)->basePoint = {4, 5, 6};
        return {whole, part};
    }
    static std::vector<std::shared_ptr<const Object>> objects() { return doc().objects; }
};

TEST_F(TransformObjectsTest, AnEmptyListTakesOneUndoStepAndChangesNothingElse) {
    addCurve(0);
    for (bool copy : {false, true}) {
        // Read anew in each pass, since the move has already added a step when the copy runs.
        const size_t before = undoSteps();
        transformObjects({}, shift(5, 0, 0), copy);
        EXPECT_EQ(undoSteps(), before + 1) << copy;
        ASSERT_EQ(doc().objects.size(), 1u);
        EXPECT_EQ(doc().objects[0]->points[0].x, 0.0);
    }
}

// Both members of whole are in the list but only one of the two in part, so the first base goes
// from y = 2 to 9 and the second stays at (4, 5, 6).
TEST_F(TransformObjectsTest, MovingKeepsIdsAndSelectionAndCarriesTheBaseOfWholeGroupsOnly) {
    Document& d = activeDocument();
    const auto [whole, part] = addTwoGroups();
    auto a = addCurve(0, whole), b = addCurve(20, whole), c = addCurve(40, part);
    addCurve(60, part);
    d.selection = {a->id, c->id};

    transformObjects({a, b, c}, shift(0, 7, 0), false);

    expectNear(d.findGroup(whole)->basePoint, {1, 9, 3});
    expectNear(d.findGroup(part)->basePoint, {4, 5, 6});
    ASSERT_EQ(d.objects.size(), 4u);
    EXPECT_EQ(d.objects[0]->id, a->id);
    EXPECT_EQ(d.objects[0]->groupId, whole);
    expectNear(d.objects[0]->points[0], {0, 7, 0});
    expectNear(d.objects[2]->points[1], {50, 7, 0});
    expectNear(d.objects[3]->points[0], {60, 0, 0});
    EXPECT_EQ(d.selection, (std::vector<int32_t>{a->id, c->id}));
}

TEST_F(TransformObjectsTest, CopyingMakesOneNewGroupPerSourceGroupWithTheBaseOnlyForWholeGroups) {
    Document& d = activeDocument();
    const auto [whole, part] = addTwoGroups();
    auto a = addCurve(0, whole), b = addCurve(20, whole), c = addCurve(40, part);
    addCurve(60, part);
    auto loose = addCurve(80);
    // A group record that has gone missing.
    auto orphan = addCurve(100, 77);
    d.selection = {a->id};
    const size_t groupsBefore = d.groups.size();

    // The curves a and b share one new group, c and orphan get one each, and loose stays at group
    // 0. That makes three new groups, and six objects become eleven.
    transformObjects({a, b, c, loose, orphan}, shift(0, 0, 5), true);

    ASSERT_EQ(d.objects.size(), 11u);
    ASSERT_EQ(d.groups.size(), groupsBefore + 3);
    // Objects 0 to 5 are the five sources and the curve left out, so the copies start at 6.
    const auto &ca = d.objects[6], &cb = d.objects[7], &cc = d.objects[8], &cl = d.objects[9], &co = d.objects[10];
    for (const auto& copy : {ca, cb, cc, cl, co}) EXPECT_GT(copy->id, orphan->id);
    EXPECT_EQ(ca->groupId, cb->groupId);
    EXPECT_NE(ca->groupId, whole);
    EXPECT_EQ(cl->groupId, 0);
    const Group* gw = d.findGroup(ca->groupId);
    const Group* gp = d.findGroup(cc->groupId);
    const Group* go = d.findGroup(co->groupId);
    ASSERT_TRUE(gw && gp && go);
    EXPECT_EQ(gw->name, "Mesa");
    EXPECT_FALSE(gw->isComponent);
    ASSERT_TRUE(gw->hasBasePoint);
    expectNear(gw->basePoint, {1, 2, 8});
    EXPECT_EQ(gp->name, "Silla");
    EXPECT_TRUE(gp->isComponent);
    EXPECT_FALSE(gp->hasBasePoint);
    // With no record of group 77 to copy from, the new group gets a default name and is no
    // component.
    EXPECT_EQ(go->name, "Grupo");
    EXPECT_FALSE(go->isComponent);
    expectNear(ca->points[0], {0, 0, 5});
    // The sources stay, and stay the selection.
    expectNear(d.objects[0]->points[0], {0, 0, 0});
    EXPECT_EQ(d.selection, std::vector<int32_t>{a->id});
}

TEST_F(TransformObjectsTest, AnArrayPassMakesNewGroupsForEveryMatrix) {
    Document& d = activeDocument();
    const int32_t g = d.addGroup("Pieza", false);
    auto a = addCurve(0, g), b = addCurve(20, g);
    const std::vector<std::shared_ptr<const Object>> list{a, b};
    std::vector<int32_t> made;
    for (double dx : {100.0, 200.0}) {
        const Mat4 m = shift(dx, 0, 0);
        // A pass remembers which new group stands for each source group, so a and b land together;
        // a fresh pass per matrix keeps the second copy apart from the first. It holds pointers to
        // the list and the matrix, which must outlive it.
        CopyPass pass;
        pass.objects = &list;
        pass.matrix = &m;
        for (const auto& o : list) {
            Object copy = *o;
            copy.id = 0;
            remapCopyGroup(pass, copy);
            made.push_back(copy.groupId);
        }
    }
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0], made[1]);
    EXPECT_EQ(made[2], made[3]);
    EXPECT_NE(made[0], made[2]);
    EXPECT_NE(made[0], g);
}

TEST_F(TransformObjectsTest, ACopyOfAGeneratedViewPieceIsFreeAndALinkedCopyJoinsItsLinkSet) {
    Document& d = activeDocument();
    Object generated = newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer);
    generated.extras.edit().viewId = 3;
    generated.extras.edit().genKey = 99;
    generated.extras.edit().dimAnchors = std::vector<int32_t>{1, 2, 3};
    d.regenerating = true;
    auto g = d.add(std::move(generated));
    d.regenerating = false;
    Object linked = newCurveObject({{0, 5, 0}, {10, 5, 0}}, false, "Línea", activeDocument().currentLayer);
    linked.linkId = 4;
    linked.linkTransform = shift(0, 0, 30);
    auto l = d.add(std::move(linked));

    transformObjects({g, l}, shift(1, 0, 0), true);

    ASSERT_EQ(d.objects.size(), 4u);
    const Object& cg = *d.objects[2];
    // The source has view 3, key 99 and three anchors; the copy must carry none of them, and is
    // not marked retouched, unlike a piece moved in place.
    EXPECT_EQ(cg.extras->viewId, 0);
    EXPECT_EQ(cg.extras->genKey, 0u);
    EXPECT_TRUE(cg.extras->dimAnchors.empty());
    EXPECT_FALSE(cg.extras->retouched);
    const Object& cl = *d.objects[3];
    EXPECT_EQ(cl.linkId, 4);
    // The shift of 1 along x is applied on top of the source's own 30 along z, so the copy's link
    // translation is (1, 0, 30).
    const Mat4 expected = shift(1, 0, 30);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(cl.linkTransform->m[size_t(i)], expected[i], 1e-12) << i;

    // Moving a generated piece keeps it in its view, marked retouched.
    transformObjects({d.objects[0]}, shift(0, 1, 0), false);
    EXPECT_EQ(d.objects[0]->extras->viewId, 3);
    EXPECT_TRUE(d.objects[0]->extras->retouched);
}

}  // namespace
