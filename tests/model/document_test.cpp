#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "model/document.h"
#include "model/primitives.h"
#include "workspace/shell_services.h"

namespace {

Object segment(Vec3 a, Vec3 b) {
    Object o;
    o.points = {a, b};
    return o;
}

Object withId(int32_t id) {
    Object o = segment({0, 0, 0}, {1, 0, 0});
    o.id = id;
    return o;
}

// An object of a generated sheet view.
Object generated(int32_t viewId, uint64_t key) {
    Object o = segment({0, 0, 0}, {1, 1, 0});
    o.extras.edit().viewId = viewId;
    o.extras.edit().genKey = key;
    return o;
}

std::vector<int32_t> idsInOrder(const Document& doc) {
    std::vector<int32_t> ids;
    for (const auto& o : doc.objects) ids.push_back(o->id);
    return ids;
}

}  // namespace

TEST(Document, NewDocumentDefaults) {
    Document doc;
    ASSERT_EQ(doc.layers.size(), 1u);
    const Layer& l = doc.layers[0];
    EXPECT_EQ(l.name, "Capa 01");
    EXPECT_EQ(l.color, (Color3{34, 34, 34}));
    EXPECT_TRUE(l.visible);
    EXPECT_FALSE(l.locked);
    EXPECT_EQ(l.lineWeight, 0.25);
    EXPECT_EQ(l.lineType, 0);
    EXPECT_FALSE(l.construction);
    EXPECT_EQ(l.opacity, 100);
    EXPECT_EQ(doc.currentLayer, 0);
    EXPECT_EQ(doc.nextObjectId, 1);
    EXPECT_EQ(doc.nextGroupId, 1);
    EXPECT_EQ(doc.nextViewId, 1);
    EXPECT_EQ(doc.nextLinkId, 1);
    EXPECT_EQ(doc.north, 90.0);
    EXPECT_EQ(doc.unit, 1.0);
    EXPECT_EQ(doc.page.paperWidth, 420);
    EXPECT_EQ(doc.page.paperHeight, 297);
    EXPECT_EQ(doc.page.number, 1);
    EXPECT_EQ(doc.page.count, 1);
    EXPECT_FALSE(doc.holdsSheets);
    EXPECT_FALSE(doc.regenerating);
    EXPECT_EQ(doc.activePage, 0);
    EXPECT_TRUE(doc.objects.empty() && doc.selection.empty() && doc.pages.empty() && doc.groups.empty());
}

TEST(Document, CopiesShareObjectsAndStayIndependent) {
    Document doc;
    doc.add(segment({0, 0, 0}, {1, 0, 0}));
    Document copy = doc;
    EXPECT_EQ(copy.objects[0].get(), doc.objects[0].get());  // shared, not duplicated
    copy.add(segment({0, 0, 0}, {2, 0, 0}));
    copy.layers[0].name = "Otra";
    EXPECT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.layers[0].name, "Capa 01");
    EXPECT_EQ(doc.nextObjectId, 2);

    Document moved = std::move(copy);
    EXPECT_EQ(moved.objects.size(), 2u);
    EXPECT_EQ(moved.nextObjectId, 3);
}

TEST(Document, AddNumbersChecksLayerAndRecomputes) {
    Document doc;
    doc.layers.push_back(Layer{});
    doc.currentLayer = 1;

    Object a = segment({1, 2, 3}, {4, 6, 8});
    a.layer = 7;
    auto sa = doc.add(std::move(a));
    auto sb = doc.add(segment({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(sa->id, 1);
    EXPECT_EQ(sb->id, 2);
    EXPECT_EQ(doc.nextObjectId, 3);
    EXPECT_EQ(sa->layer, 1);  // layer 7 does not exist
    EXPECT_EQ(sb->layer, 0);  // an existing layer is kept
    EXPECT_EQ(doc.objects.back(), sb);

    // Derived data is computed on the way in.
    EXPECT_EQ(sa->bounds.min.x, 1);
    EXPECT_EQ(sa->bounds.max.z, 8);
    Object cube;
    cube.isMesh = true;
    cube.mesh = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    auto sc = doc.add(std::move(cube));
    EXPECT_TRUE(sc->solidClosed);
    EXPECT_FALSE(sc->extras->featureEdges.empty());

    // An id brought by a reader stays, and the counter is left to the reader.
    auto sd = doc.add(withId(40));
    EXPECT_EQ(sd->id, 40);
    EXPECT_EQ(doc.nextObjectId, 4);
}

// Ids read from a damaged file can collide with one another or with the
// counter; every stored id must stay unique so edits by id hit one object.
TEST(Document, AddNeverStoresATakenId) {
    Document doc;
    doc.add(withId(1));
    doc.add(withId(2));
    doc.add(withId(3));
    EXPECT_EQ(doc.add(withId(2))->id, 4);   // duplicate: next free after the counter's taken run
    EXPECT_EQ(doc.add(withId(0))->id, 5);   // the counter skips ids already in use
    EXPECT_EQ(doc.add(withId(-7))->id, 6);  // negative ids are not ids
    EXPECT_EQ(doc.add(withId(9))->id, 9);
    EXPECT_EQ(doc.nextObjectId, 7);
    EXPECT_EQ(doc.add(withId(9))->id, 7);

    const std::vector<int32_t> ids = idsInOrder(doc);
    std::set<int32_t> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), doc.objects.size());

    // Lists changed behind the document's back (a sheet swapped in, a
    // reader filling the list) are checked as well.
    Object outside = withId(500);
    doc.objects.push_back(std::make_shared<const Object>(outside));
    EXPECT_EQ(doc.add(withId(500))->id, 8);
    std::vector<std::shared_ptr<const Object>> other = {std::make_shared<const Object>(withId(900))};
    std::swap(doc.objects, other);
    EXPECT_EQ(doc.add(withId(900))->id, 9);
    EXPECT_EQ(doc.add(withId(9))->id, 10);

    // A counter that is exhausted or invalid still yields a free id.
    Document full;
    const int32_t big = std::numeric_limits<int32_t>::max();
    full.add(withId(1));
    full.add(withId(big));
    full.nextObjectId = big;
    EXPECT_EQ(full.add(withId(0))->id, 2);
    EXPECT_EQ(full.nextObjectId, big);
    Document broken;
    broken.nextObjectId = -5;
    EXPECT_EQ(broken.add(withId(0))->id, 1);
    EXPECT_EQ(broken.nextObjectId, 2);
}

TEST(Document, GeneratedPiecesAreRetouchedOnlyByTheUser) {
    struct Case {
        int32_t viewId;
        uint64_t key;
        bool regenerating;
        bool retouched;
    };
    const Case cases[] = {
        {3, 77, false, true},
        {3, 77, true, false},
        {3, 0, false, false},
        {0, 77, false, false},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.regenerating = c.regenerating;
        EXPECT_EQ(doc.add(generated(c.viewId, c.key))->extras->retouched, c.retouched)
            << c.viewId << " " << c.key << " " << c.regenerating;
    }
}

TEST(Document, ReplaceKeepsBookkeepingAndPosition) {
    Document doc;
    doc.add(segment({0, 0, 0}, {1, 0, 0}));
    Object first = generated(5, 99);
    first.groupId = 4;
    first.hidden = true;
    first.extras.edit().isCopy = true;
    doc.regenerating = true;
    int32_t id = doc.add(std::move(first))->id;
    doc.regenerating = false;
    doc.add(segment({0, 0, 0}, {1, 0, 0}));

    Object edit = segment({10, 20, 30}, {11, 21, 31});  // no group, view or key, not hidden
    doc.replace(id, std::move(edit));
    auto r = doc.find(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(doc.indexOf(id), 1);
    EXPECT_EQ(r->id, id);
    EXPECT_EQ(r->groupId, 4);
    EXPECT_TRUE(r->hidden);
    EXPECT_TRUE(r->extras->isCopy);
    EXPECT_EQ(r->extras->viewId, 5);
    EXPECT_EQ(r->extras->genKey, 99u);
    EXPECT_TRUE(r->extras->retouched);
    EXPECT_EQ(r->bounds.min.x, 10);  // recomputed
    EXPECT_EQ(r->bounds.max.z, 31);

    // A new group wins, the hidden flag never comes from the edit, and the
    // view update's own replacements stay unmarked.
    doc.regenerating = true;
    Object again = *r;
    again.groupId = 8;
    again.hidden = false;
    again.extras.edit().retouched = false;
    doc.replace(id, std::move(again));
    EXPECT_EQ(doc.find(id)->groupId, 8);
    EXPECT_TRUE(doc.find(id)->hidden);
    EXPECT_FALSE(doc.find(id)->extras->retouched);

    // Moving a piece to another view does not carry the key.
    doc.regenerating = false;
    Object other = generated(6, 0);
    doc.replace(id, std::move(other));
    EXPECT_EQ(doc.find(id)->extras->viewId, 6);
    EXPECT_EQ(doc.find(id)->extras->genKey, 0u);
    EXPECT_FALSE(doc.find(id)->extras->retouched);

    // An id that no object has changes nothing.
    std::vector<std::shared_ptr<const Object>> before = doc.objects;
    doc.replace(1234, segment({0, 0, 0}, {5, 5, 5}));
    EXPECT_EQ(doc.objects, before);
}

TEST(Document, EraseRecordsGenerationKeysOnce) {
    Document doc;
    ViewDef vd;
    vd.id = 5;
    doc.viewDefs = {vd, ViewDef{}};
    doc.viewDefs[1].id = 6;

    int32_t a = doc.add(segment({0, 0, 0}, {1, 0, 0}))->id;
    int32_t g = doc.add(generated(5, 1234))->id;
    int32_t c = doc.add(segment({0, 0, 0}, {1, 0, 0}))->id;
    doc.selection = {g, c, g};
    doc.erase(g);
    EXPECT_EQ(idsInOrder(doc), (std::vector<int32_t>{a, c}));
    EXPECT_EQ(doc.selection, (std::vector<int32_t>{c}));  // every copy of the id goes
    EXPECT_EQ(doc.viewDefs[0].suppressed, (std::vector<uint64_t>{1234}));
    EXPECT_TRUE(doc.viewDefs[1].suppressed.empty());

    // Erased again after being added back: still recorded once.
    int32_t g2 = doc.add(generated(5, 1234))->id;
    EXPECT_NE(g2, g);  // ids are never given back
    doc.erase(g2);
    EXPECT_EQ(doc.viewDefs[0].suppressed.size(), 1u);

    // The view update deleting its own pieces records nothing.
    doc.regenerating = true;
    doc.erase(doc.add(generated(5, 555))->id);
    EXPECT_EQ(doc.viewDefs[0].suppressed.size(), 1u);

    // An unknown id only leaves the selection.
    doc.erase(g);
    EXPECT_EQ(doc.selection, (std::vector<int32_t>{c}));
    EXPECT_EQ(doc.objects.size(), 2u);
}

TEST(Document, ReorderSelection) {
    struct Case {
        std::vector<int32_t> selection;
        bool toFront;
        int32_t result;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {{2, 4}, true, 2, {1, 3, 2, 4}},
        {{2, 4}, false, 2, {2, 4, 1, 3}},
        {{3, 4}, true, 0, {1, 2, 3, 4}},  // already on top
        {{1, 2}, false, 0, {1, 2, 3, 4}},  // already at the bottom
        {{1, 2, 3, 4}, true, 0, {1, 2, 3, 4}},
        {{}, false, 0, {1, 2, 3, 4}},
        {{9}, true, 0, {1, 2, 3, 4}},  // selected ids without objects
    };
    for (const Case& c : cases) {
        Document doc;
        for (int i = 0; i < 4; ++i) doc.add(segment({0, 0, 0}, {1, 0, 0}));
        doc.selection = c.selection;
        EXPECT_EQ(doc.reorderSelection(c.toFront), c.result);
        EXPECT_EQ(idsInOrder(doc), c.order);
    }
}

TEST(Document, EffectiveAttributesFollowTheLayer) {
    Document doc;
    Layer second;
    second.color = {200, 10, 10};
    second.lineWeight = 0.5;
    second.lineType = 2;
    doc.layers.push_back(second);

    Object byLayer;
    byLayer.layer = 1;
    EXPECT_EQ(doc.colorOf(byLayer), (Color3{200, 10, 10}));
    EXPECT_EQ(doc.weightOf(byLayer), 0.5);
    EXPECT_EQ(doc.lineTypeOf(byLayer), 2);

    Object own = byLayer;
    own.hasColor = true;
    own.color = {1, 2, 3};
    own.lineWeight = 0;  // zero is a real weight, not "by layer"
    own.lineType = 0;
    EXPECT_EQ(doc.colorOf(own), (Color3{1, 2, 3}));
    EXPECT_EQ(doc.weightOf(own), 0);
    EXPECT_EQ(doc.lineTypeOf(own), 0);

    for (int32_t bad : {-1, 2, 1000}) {
        Object o;
        o.layer = bad;
        EXPECT_EQ(doc.colorOf(o), (Color3{34, 34, 34}));
        EXPECT_EQ(doc.weightOf(o), 0.25);
        EXPECT_EQ(doc.lineTypeOf(o), 0);
        EXPECT_FALSE(doc.isVisible(o) || doc.isEditable(o) || doc.isPrintable(o));
    }

    struct Case {
        bool hidden, visible, locked, construction;
        bool isVisible, isEditable, isPrintable;
    };
    const Case cases[] = {
        {false, true, false, false, true, true, true},
        {true, true, false, false, false, false, false},
        {false, false, false, false, false, false, false},
        {false, true, true, false, true, false, true},
        {false, true, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        doc.layers[1].visible = c.visible;
        doc.layers[1].locked = c.locked;
        doc.layers[1].construction = c.construction;
        Object o = byLayer;
        o.hidden = c.hidden;
        EXPECT_EQ(doc.isVisible(o), c.isVisible);
        EXPECT_EQ(doc.isEditable(o), c.isEditable);
        EXPECT_EQ(doc.isPrintable(o), c.isPrintable);
    }
}

TEST(Document, BoundsOfVisibleObjects) {
    Document doc;
    EXPECT_TRUE(boxIsEmpty(doc.bounds(false)));
    int32_t a = doc.add(segment({0, 0, 0}, {1, 1, 1}))->id;
    int32_t b = doc.add(segment({5, -2, 0}, {6, 0, 3}))->id;
    doc.add(Object{});  // no geometry, no box

    Box3 all = doc.bounds(false);
    EXPECT_EQ(all.min.x, 0);
    EXPECT_EQ(all.min.y, -2);
    EXPECT_EQ(all.max.x, 6);
    EXPECT_EQ(all.max.z, 3);

    doc.selection = {b};
    Box3 sel = doc.bounds(true);
    EXPECT_EQ(sel.min.x, 5);
    EXPECT_EQ(sel.max.x, 6);

    // Hidden objects do not count: all hidden gives the empty box.
    for (int32_t id : {a, b}) {
        Object h = *doc.find(id);
        h.hidden = true;
        doc.objects[static_cast<size_t>(doc.indexOf(id))] = std::make_shared<const Object>(std::move(h));
    }
    EXPECT_TRUE(boxIsEmpty(doc.bounds(false)));
}

TEST(Document, PageNamesAndNumbers) {
    Document doc;
    EXPECT_EQ(doc.pageName(0), "Lámina 1");
    doc.page.name = "Alzados";
    EXPECT_EQ(doc.pageName(0), "Alzados");

    doc.pages.resize(3);
    doc.pages[2].info.name = "Detalles";
    doc.activePage = 1;
    doc.page.name.clear();
    EXPECT_EQ(doc.pageName(0), "Lámina 1");
    EXPECT_EQ(doc.pageName(1), "Lámina 2");
    EXPECT_EQ(doc.pageName(2), "Detalles");
    EXPECT_EQ(doc.pageName(7), "Lámina 8");

    doc.renumberPages();
    EXPECT_EQ(doc.page.number, 2);
    EXPECT_EQ(doc.page.count, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(doc.pages[k].info.number, k + 1);
        EXPECT_EQ(doc.pages[k].info.count, 3);
    }

    Document single;
    single.page.count = 5;
    single.renumberPages();
    EXPECT_EQ(single.page.number, 1);
    EXPECT_EQ(single.page.count, 1);
}

TEST(Document, NewObjectsGoOnTheActiveLayer) {
    Document& active = activeDocument();
    const int32_t saved = active.currentLayer;
    active.currentLayer = 3;

    Object c = newCurveObject({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, "Polilínea", activeDocument().currentLayer);
    EXPECT_EQ(c.layer, 3);
    EXPECT_EQ(c.points.size(), 3u);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.name, "Polilínea");
    EXPECT_FALSE(c.isMesh);
    EXPECT_EQ(c.id, 0);

    TriMesh m = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    m.seams = {0, 1};
    Object s = newMeshObject(m, "Sólido", activeDocument().currentLayer);
    EXPECT_EQ(s.layer, 3);
    EXPECT_TRUE(s.isMesh);
    EXPECT_EQ(s.mesh->vertices.size(), m.vertices.size());
    EXPECT_EQ(s.mesh->triangles, m.triangles);
    EXPECT_EQ(s.mesh->seams, m.seams);
    EXPECT_EQ(s.name, "Sólido");

    EXPECT_EQ(active.currentLayer, 3);  // read, never changed
    EXPECT_TRUE(active.objects.empty());
    active.currentLayer = saved;
    EXPECT_EQ(&activeDocument(), &active);  // one record for the whole run
}

// A current layer index that no longer names a layer must not send new
// objects to a layer that does not exist, where nobody could see them.
TEST(Document, AddWithADamagedCurrentLayerUsesTheFirstLayer) {
    for (int32_t current : {-1, 2, 40}) {
        Document doc;
        doc.layers.push_back(Layer{});
        doc.currentLayer = current;
        Object o = segment({0, 0, 0}, {1, 0, 0});
        o.layer = 7;
        auto stored = doc.add(std::move(o));
        EXPECT_EQ(stored->layer, 0) << current;
        EXPECT_TRUE(doc.isVisible(*stored)) << current;
        // A valid layer of the object itself is kept.
        Object p = segment({0, 0, 0}, {1, 0, 0});
        p.layer = 1;
        EXPECT_EQ(doc.add(std::move(p))->layer, 1) << current;
    }
}
