/*
 * Checks how objects are sorted into categories and how documents are counted, searched, filtered
 * and deselected by category. Small builders make bare objects, which go straight to
 * objectCategory or into a Document, whose add gives them ids and recomputes them. The
 * classification tests fix the order in which an object's properties decide. The document tests
 * then pass category sets as bit masks, bit c standing for category c, and compare ids, counts and
 * selections. Each test builds its own data, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/categories.h"
#include "model/document.h"
#include "model/primitives.h"

namespace {

// The points lie on a parabola, so three or more are not in one line. For n = 3 they are (0,0),
// (1,1) and (2,4). No primitive is set and recompute is not called.
Object polyline(int n, bool closed) {
    Object o;
    for (int i = 0; i < n; ++i) o.points.push_back({double(i), double(i * i), 0});
    o.closed = closed;
    return o;
}

// Fills controlPoints and bulges but leaves points empty, so the category has to come from the
// first two. The bulge list may be shorter than n.
Object bulgePolyline(int n, std::vector<double> bulges, bool closed) {
    Object o;
    o.prim = PrimBulgePolyline;
    for (int i = 0; i < n; ++i) o.controlPoints.push_back({double(i), 0, 0});
    o.bulges = std::move(bulges);
    o.closed = closed;
    return o;
}

// The mesh is a unit box, but solidClosed is not worked out here. That happens when a document
// stores the object or recompute is called.
Object cube(std::string name, ObjectKind kind = ObjectKind::Other) {
    Object o;
    o.isMesh = true;
    o.mesh = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    o.name = std::move(name);
    o.kind = kind;
    return o;
}

// Underneath lies an open two-point polyline, which alone would count as a line. A test expecting
// another category therefore shows that annot is looked at before the shape.
Object annotation(int32_t kind) {
    Object o = polyline(2, false);
    o.annot = kind;
    return o;
}

// A document holding the objects, with ids 1, 2, …
Document docWith(std::vector<Object> objs) {
    Document doc;
    for (auto& o : objs) doc.add(std::move(o));
    return doc;
}

}  // namespace

TEST(Categories, MeshesByKindAndClosedness) {
    // The kind decides, never the name: a mesh merely named "Extrusión" is
    // a solid like any other.
    Document doc = docWith({cube("Extrusión", ObjectKind::Extrusion), cube("Extrusión")});
    // The stored objects went through recompute, which sets solidClosed.
    ASSERT_TRUE(doc.objects[1]->solidClosed);
    EXPECT_EQ(objectCategory(*doc.objects[0]), CategoryExtrusions);
    EXPECT_EQ(objectCategory(*doc.objects[1]), CategorySolids);

    // An open extrusion is still an extrusion; of no kind, a surface.
    Object open = cube("Extrusión", ObjectKind::Extrusion);
    // Cutting the end off the triangle list leaves a hole in the box. The kind still decides at
    // this point, so no recompute is needed yet.
    open.mesh.edit().triangles.resize(open.mesh.edit().triangles.size() - 3);
    EXPECT_EQ(objectCategory(open), CategoryExtrusions);
    open.kind = ObjectKind::Other;
    // solidClosed is a stored value, so it must be brought up to date after the mesh edit. With
    // kind Other, it is what separates a solid from a surface.
    open.recompute();
    EXPECT_FALSE(open.solidClosed);
    EXPECT_EQ(objectCategory(open), CategorySurfaces);
}

TEST(Categories, RenamingAnObjectKeepsItsCategory) {
    // An extrusion made by its tool, then given a name of the user's own (or
    // another kind's noun): it stays in "Extrusiones", so hiding or
    // selecting that category still finds it.
    Object made = newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1), ObjectKind::Extrusion, 0);
    for (const char* name : {"Pieza", "S\u00f3lido", ""}) {
        Document doc = docWith({made});
        // The change is made on a copy, which then replaces the stored object under the same id.
        Object renamed = *doc.objects[0];
        renamed.name = name;
        doc.replace(renamed.id, std::move(renamed));
        EXPECT_EQ(objectCategory(*doc.objects[0]), CategoryExtrusions) << name;
        EXPECT_EQ(idsByCategory(doc, 1u << CategoryExtrusions, 0), std::vector<int32_t>{doc.objects[0]->id}) << name;
    }
}

TEST(Categories, CurvesAndPolylinesByShape) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Object obj;
        ObjectCategory expected;
    };
    // Neither the circle nor the helix is tessellated, so prim alone must make them curves.
    Object circle;
    circle.prim = PrimCircle;
    Object helix;
    helix.prim = PrimHelix;
    Object box;  // a primitive that is neither a curve nor tessellated here
    box.prim = PrimBox;
    // Unlike the other annotations in the table, a leader is sorted by its point count: two points
    // make a line, three a polyline.
    Object leader = polyline(2, false);
    leader.annot = AnnotLeader;
    Object leader3 = polyline(3, false);
    leader3.annot = AnnotLeader;
    // Bulges are compared with zero without a tolerance, so 1e-300 already makes a curve, and so
    // does NaN. An empty bulge list counts as straight. Two points make a line only while open; an
    // object with no points falls through to polylines.
    const Case cases[] = {
        {"circle", circle, CategoryCurves},
        {"helix", helix, CategoryCurves},
        {"straight open bulge pair", bulgePolyline(2, {0}, false), CategoryLines},
        {"tiny bulge", bulgePolyline(2, {1e-300}, false), CategoryCurves},
        {"NaN bulge", bulgePolyline(3, {0, nan}, false), CategoryCurves},
        {"closed straight bulge pair", bulgePolyline(2, {0, 0}, true), CategoryPolylines},
        {"straight bulge triple", bulgePolyline(3, {}, false), CategoryPolylines},
        {"open two points", polyline(2, false), CategoryLines},
        {"open three points", polyline(3, false), CategoryPolylines},
        {"closed two points", polyline(2, true), CategoryPolylines},
        {"no points, no primitive", Object{}, CategoryPolylines},
        {"box without mesh", box, CategoryPolylines},
        {"leader of two points", leader, CategoryLines},
        {"leader of three points", leader3, CategoryPolylines},
        {"text", annotation(AnnotText), CategoryTexts},
        {"dimension", annotation(AnnotDimension), CategoryDimensions},
        {"hatch", annotation(AnnotHatch), CategoryHatches},
        {"viewport", annotation(AnnotViewport), CategoryViewports},
        {"image", annotation(AnnotImage), CategoryImages},
    };
    for (const Case& c : cases) EXPECT_EQ(objectCategory(c.obj), c.expected) << c.what;
}

TEST(Categories, NamesAndPredicates) {
    EXPECT_EQ(categoryName(0), "Líneas");
    EXPECT_EQ(categoryName(9), "Ventanas de vista");
    EXPECT_EQ(categoryName(10), "Imágenes");
    EXPECT_EQ(categoryName(11), "");
    EXPECT_EQ(categoryName(-1), "");

    int feminine = 0, model = 0, sheets = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
        feminine += isFeminineCategory(c);
        model += isModelCategory(c);
        sheets += isSheetCategory(c);
        EXPECT_TRUE(isModelCategory(c) || isSheetCategory(c)) << c;
    }
    // Eight of the eleven names take feminine agreement; solids and hatches are among the other
    // three.
    EXPECT_EQ(feminine, 8);
    EXPECT_TRUE(isFeminineCategory(CategoryExtrusions));
    EXPECT_FALSE(isFeminineCategory(CategoryHatches));
    EXPECT_FALSE(isFeminineCategory(CategorySolids));
    // A number outside the range counts as feminine, whereas the model and sheet predicates answer
    // false for one.
    EXPECT_TRUE(isFeminineCategory(42));
    EXPECT_EQ(model, 7);
    // 7 + 8 = 15 over 11 categories, each in at least one group, so four belong to both, images
    // among them.
    EXPECT_EQ(sheets, 8);
    EXPECT_FALSE(isModelCategory(CategoryTexts));
    EXPECT_FALSE(isSheetCategory(CategorySolids));
    EXPECT_TRUE(isModelCategory(CategoryImages) && isSheetCategory(CategoryImages));
    for (int bad : {-1, 11, std::numeric_limits<int>::min()}) {
        EXPECT_FALSE(isModelCategory(bad));
        EXPECT_FALSE(isSheetCategory(bad));
    }
}

TEST(Categories, CountAndIdsFollowVisibilityAndEditability) {
    Document doc;
    // The new document already has layer 0, so these two become layers 1 and 2, the indices used
    // below. The first is hidden; the second is visible but locked.
    doc.layers.push_back(Layer{"Oculta", {0, 0, 0}, false});
    doc.layers.push_back(Layer{"Bloqueada", {0, 0, 0}, true, true});
    Object hiddenLine = polyline(2, false);
    hiddenLine.layer = 1;
    Object lockedLine = polyline(2, false);
    lockedLine.layer = 2;
    const int32_t line = doc.add(polyline(2, false))->id;
    const int32_t solid = doc.add(cube("Caja"))->id;
    doc.add(hiddenLine);
    const int32_t locked = doc.add(lockedLine)->id;
    const int32_t poly = doc.add(polyline(4, true))->id;

    // With false, hidden objects count too: the free, the hidden and the locked line make 3.
    auto all = countByCategory(doc, false);
    EXPECT_EQ(all[CategoryLines], 3);
    EXPECT_EQ(all[CategorySolids], 1);
    EXPECT_EQ(all[CategoryPolylines], 1);
    auto visible = countByCategory(doc, true);
    EXPECT_EQ(visible[CategoryLines], 2);  // the locked one is still visible

    const uint32_t lines = 1u << CategoryLines, polys = 1u << CategoryPolylines;
    // Ids are returned in document order, and objects on hidden or locked layers are left out.
    // That is stricter than the visible count, which keeps the locked line.
    EXPECT_EQ(idsByCategory(doc, lines | polys, 0), (std::vector<int32_t>{line, poly}));
    // The third mask takes categories away from the second, so polylines drop out although both
    // masks name them.
    EXPECT_EQ(idsByCategory(doc, lines | polys, polys), (std::vector<int32_t>{line}));
    EXPECT_EQ(idsByCategory(doc, kAllCategoriesMask, 0), (std::vector<int32_t>{line, solid, poly}));
    EXPECT_TRUE(idsByCategory(doc, 0, 0).empty());
    (void)locked;
}

TEST(Categories, FilterKeepsOrderAndClearsSelectionOnlyWhenMasked) {
    Document doc = docWith({polyline(2, false), cube("Caja"), polyline(3, false), polyline(2, false)});
    Page other;
    other.objects.push_back(std::make_shared<const Object>(polyline(2, false)));
    // The second page holds a line of its own, to show below that filtering leaves the objects of
    // the page list alone.
    doc.pages = {Page{}, other};
    doc.selection = {1, 3};

    Document same = filterByCategory(doc, 0);
    EXPECT_EQ(same.objects.size(), 4u);
    EXPECT_EQ(same.selection, doc.selection);
    EXPECT_EQ(same.objects[0], doc.objects[0]);  // shared, not copied

    // No object here is a text, and bit 12 names no category. Both masks remove nothing, yet any
    // nonzero mask empties the selection.
    for (uint32_t mask : {1u << CategoryTexts, 1u << 12}) {
        Document kept = filterByCategory(doc, mask);
        EXPECT_EQ(kept.objects.size(), 4u);
        EXPECT_TRUE(kept.selection.empty());
    }

    // Ids 1 and 4 are the lines; the cube and the three-point polyline stay in their order.
    Document noLines = filterByCategory(doc, 1u << CategoryLines);
    ASSERT_EQ(noLines.objects.size(), 2u);
    EXPECT_EQ(noLines.objects[0]->id, 2);
    EXPECT_EQ(noLines.objects[1]->id, 3);
    EXPECT_EQ(noLines.pages[1].objects.size(), 1u);
    EXPECT_EQ(doc.objects.size(), 4u);  // the source is untouched
    EXPECT_EQ(doc.selection.size(), 2u);
}

TEST(Categories, DeselectRemovesEveryOccurrence) {
    Document doc = docWith({polyline(2, false), cube("Caja"), polyline(3, false)});
    doc.selection = {1, 2, 1, 99, 3};
    EXPECT_EQ(doc.deselectCategories(0), 0);
    EXPECT_EQ(doc.selection.size(), 5u);
    // The result counts removed selection entries, not objects: id 1 is listed twice, so 2. The
    // remaining entries keep their order.
    EXPECT_EQ(doc.deselectCategories(1u << CategoryLines), 2);
    EXPECT_EQ(doc.selection, (std::vector<int32_t>{2, 99, 3}));
    EXPECT_EQ(doc.deselectCategories(1u << CategoryTexts), 0);
    EXPECT_EQ(doc.deselectCategories(kAllCategoriesMask), 2);
    EXPECT_EQ(doc.selection, (std::vector<int32_t>{99}));  // an id of no object stays
}
