#include <gtest/gtest.h>

#include <limits>

#include "model/document.h"
#include "model/groups.h"

namespace {

Object segment(double x) {
    Object o;
    o.points = {{x, 0, 0}, {x + 1, 2, 0}};
    return o;
}

bool isIdentity(const Mat4& m) { return m.m == Mat4{}.m; }

}  // namespace

TEST(Groups, AddGroupGivesIdsAndDefaults) {
    Document doc;
    EXPECT_EQ(doc.addGroup("Mesa", false), 1);
    EXPECT_EQ(doc.addGroup("Silla", true), 2);
    EXPECT_EQ(doc.nextGroupId, 3);
    ASSERT_EQ(doc.groups.size(), 2u);

    const Group* g = doc.findGroup(2);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "Silla");
    EXPECT_TRUE(g->isComponent);
    EXPECT_FALSE(g->isArray);
    EXPECT_EQ(g->rule->counts, (std::array<int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(g->rule->spacing, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(g->rule->axes[0].x, 1);
    EXPECT_EQ(g->rule->axes[1].y, 1);
    EXPECT_EQ(g->rule->axes[2].z, 1);
    EXPECT_EQ(g->rule->arrayKind, 0);
    EXPECT_EQ(g->rule->axis.z, 1);
    EXPECT_EQ(g->rule->polarCount, 6);
    EXPECT_EQ(g->rule->totalAngle, 360);
    EXPECT_EQ(g->rule->rise, 0);
    EXPECT_EQ(g->rule->guideId, 0);
    EXPECT_EQ(g->rule->pathMode, 0);
    EXPECT_EQ(g->rule->pathCount, 5);
    EXPECT_EQ(g->rule->pathSpacing, 50);
    EXPECT_FALSE(g->rule->tangent || g->rule->toEnd || g->hasBasePoint);
    EXPECT_FALSE(doc.findGroup(1)->isComponent);

    // Array callers fill the stored record through findGroup.
    doc.findGroup(1)->isArray = true;
    const Document& cdoc = doc;
    EXPECT_TRUE(cdoc.findGroup(1)->isArray);
    EXPECT_EQ(cdoc.findGroup(0), nullptr);
    EXPECT_EQ(doc.findGroup(3), nullptr);
    EXPECT_EQ(doc.findGroup(-1), nullptr);
}

TEST(Groups, AddGroupNeverRepeatsAnId) {
    // A counter that lags behind the groups of a damaged file.
    Document doc;
    doc.groups.resize(2);
    doc.groups[0].id = 1;
    doc.groups[1].id = 4;
    doc.nextGroupId = 2;
    EXPECT_EQ(doc.addGroup("A", false), 5);
    EXPECT_EQ(doc.nextGroupId, 6);

    doc.nextGroupId = -3;
    EXPECT_EQ(doc.addGroup("B", false), 6);

    // With the highest id taken, the lowest free one.
    doc.groups.back().id = std::numeric_limits<int32_t>::max();
    doc.nextGroupId = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(doc.addGroup("C", false), 2);
    for (size_t i = 0; i < doc.groups.size(); ++i)
        for (size_t j = i + 1; j < doc.groups.size(); ++j) EXPECT_NE(doc.groups[i].id, doc.groups[j].id);
}

TEST(Groups, SettersChangeOnlyTheirFlag) {
    Document doc;
    doc.add(segment(0));
    const int32_t id = doc.add(segment(5))->id;
    doc.add(segment(9));
    const auto before = doc.find(id);

    doc.setObjectHidden(id, true);
    const auto hidden = doc.find(id);
    ASSERT_NE(hidden, before);  // a new object, the old one untouched
    EXPECT_FALSE(before->hidden);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_EQ(doc.indexOf(id), 1);
    EXPECT_EQ(hidden->bounds.min.x, before->bounds.min.x);
    EXPECT_EQ(hidden->bounds.max.y, before->bounds.max.y);
    EXPECT_EQ(hidden->points.size(), 2u);

    const int32_t g = doc.addGroup("G", false);
    doc.setObjectGroup(id, g);
    EXPECT_EQ(doc.find(id)->groupId, g);
    EXPECT_TRUE(doc.find(id)->hidden);

    // replace with no group keeps the old one; only setObjectGroup clears it.
    Object edited = *doc.find(id);
    edited.groupId = 0;
    edited.hidden = false;
    doc.replace(id, edited);
    EXPECT_EQ(doc.find(id)->groupId, g);
    EXPECT_TRUE(doc.find(id)->hidden);
    doc.setObjectGroup(id, 0);
    EXPECT_EQ(doc.find(id)->groupId, 0);

    const size_t count = doc.objects.size();
    doc.setObjectGroup(99, g);
    doc.setObjectHidden(99, true);
    EXPECT_EQ(doc.objects.size(), count);

    // The document still hands out fresh ids after the slots were replaced.
    EXPECT_EQ(doc.add(segment(20))->id, 4);
}

TEST(Groups, ErasingMembersKeepsTheGroup) {
    Document doc;
    const int32_t id = doc.add(segment(0))->id;
    const int32_t g = doc.addGroup("G", false);
    doc.setObjectGroup(id, g);
    doc.erase(id);
    EXPECT_NE(doc.findGroup(g), nullptr);
}

TEST(Groups, MakeComponentLinksUnlinkedPieces) {
    Document doc;
    const int32_t a = doc.add(segment(0))->id;
    Object linked = segment(3);
    linked.linkId = 7;
    linked.linkTransform.edit()[3] = 10;
    const int32_t b = doc.add(linked)->id;
    const int32_t c = doc.add(segment(6))->id;
    doc.nextLinkId = 8;
    const int32_t old = doc.addGroup("Vieja", false);
    doc.setObjectGroup(c, old);

    const int32_t g = makeGroup(doc, {a, b, 42}, "Pieza", true);
    ASSERT_NE(g, 0);
    EXPECT_TRUE(doc.findGroup(g)->isComponent);
    EXPECT_EQ(doc.findGroup(g)->name, "Pieza");
    EXPECT_EQ(doc.find(a)->groupId, g);
    EXPECT_EQ(doc.find(b)->groupId, g);
    EXPECT_EQ(doc.find(c)->groupId, old);
    EXPECT_EQ(doc.find(a)->linkId, 8);
    EXPECT_TRUE(isIdentity(doc.find(a)->linkTransform));
    EXPECT_EQ(doc.find(b)->linkId, 7);  // already linked: kept as it was
    EXPECT_EQ(doc.find(b)->linkTransform[3], 10);
    EXPECT_EQ(doc.nextLinkId, 9);

    // A plain group moves pieces out of their old group and links nothing.
    const int32_t plain = makeGroup(doc, {c}, "Otra", false);
    EXPECT_EQ(doc.find(c)->groupId, plain);
    EXPECT_EQ(doc.find(c)->linkId, 0);

    const size_t groups = doc.groups.size();
    EXPECT_EQ(makeGroup(doc, {99}, "Nada", false), 0);
    EXPECT_EQ(makeGroup(doc, {}, "Nada", true), 0);
    EXPECT_EQ(doc.groups.size(), groups);
}

// Objects outside every group carry the id 0; a damaged record with that id
// (or a negative one) must not pass for their group.
TEST(Groups, FindGroupIgnoresIdsBelowOne) {
    Document doc;
    doc.groups.resize(2);
    doc.groups[0].id = 0;
    doc.groups[0].isArray = true;
    doc.groups[1].id = -2;
    const int32_t real = doc.addGroup("A", false);
    const Document& view = doc;
    for (int32_t id : {0, -2}) {
        EXPECT_EQ(doc.findGroup(id), nullptr) << id;
        EXPECT_EQ(view.findGroup(id), nullptr) << id;
    }
    ASSERT_NE(doc.findGroup(real), nullptr);
    EXPECT_EQ(view.findGroup(real)->name, "A");
}

// A new component's pieces start link families of their own: a counter that
// lags behind the link ids in use (on any sheet) or has run out must not join
// them to an existing family, nor to one another.
TEST(Groups, MakeComponentNeverReusesALinkId) {
    struct Case {
        const char* what;
        int32_t counter;
        int32_t inUse[2];
    };
    const int32_t top = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {"lagging", 8, {8, 9}},
        {"exhausted", top, {top, 1}},
    };
    for (const Case& c : cases) {
        Document doc;
        Object stored = segment(0);
        stored.linkId = c.inUse[0];
        doc.add(stored);
        doc.addPage("2");  // the first sheet, with its family, is stored away
        Object here = segment(1);
        here.linkId = c.inUse[1];
        doc.add(here);
        const int32_t a = doc.add(segment(2))->id;
        const int32_t b = doc.add(segment(3))->id;
        doc.nextLinkId = c.counter;

        ASSERT_NE(makeGroup(doc, {a, b}, "Pieza", true), 0) << c.what;
        const int32_t la = doc.find(a)->linkId, lb = doc.find(b)->linkId;
        EXPECT_GT(la, 0) << c.what;
        EXPECT_GT(lb, 0) << c.what;
        EXPECT_NE(la, lb) << c.what;
        for (int32_t used : c.inUse) {
            EXPECT_NE(la, used) << c.what;
            EXPECT_NE(lb, used) << c.what;
        }
    }
}
