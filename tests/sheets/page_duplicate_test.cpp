#include <gtest/gtest.h>

#include <algorithm>

#include "model/document.h"
#include "sheets/page_duplicate.h"
#include "sheets/viewport_window_data.h"

namespace {

// Two sheets; the current one, "Planta baja", holds a generated view, a
// window, a dimension anchored through both, two objects of one group and
// one of a group that no longer exists.
struct Fixture {
    Document doc;
    int32_t window = 0, dimension = 0, grouped1 = 0, grouped2 = 0, orphan = 0, generated = 0;
    int32_t group = 0;

    Fixture() {
        doc.holdsSheets = true;
        doc.page.name = "Planta baja";
        doc.page.fields = {{"TITULO", "Planta"}, {"LAMINA", "A-1"}, {"PROYECTO", "Casa"}};
        doc.page.scale = 0.02;
        doc.addPage("Alzados");
        doc.setActivePage(0);
        // Something that was drawn first stays below the window.
        Object note;
        note.points = {{0, 0, 0}, {1, 1, 0}};
        doc.add(note);
        ViewDef def;
        def.id = doc.nextViewId++;
        def.name = "Planta";
        def.suppressed = {77};
        doc.viewDefs.push_back(def);
        Vec3 corner{10, 10, 0};
        window = addViewportWindow(doc, VpData{}, 100, 80, &corner);
        Object dim;
        dim.annot = AnnotDimension;
        dim.extras.edit().dimAnchors = std::vector<int32_t>{-window, 5, 2, def.id, 6, 0, -999, 7, 1};
        dimension = doc.add(dim)->id;
        group = doc.addGroup("Mesa", true);
        doc.findGroup(group)->hasBasePoint = true;
        doc.findGroup(group)->basePoint = {3, 4, 0};
        Object a;
        a.points = {{0, 0, 0}, {5, 0, 0}};
        a.groupId = group;
        grouped1 = doc.add(a)->id;
        grouped2 = doc.add(a)->id;
        a.groupId = 42;
        orphan = doc.add(a)->id;
        Object line;
        line.points = {{1, 1, 0}, {2, 2, 0}};
        line.extras.edit().viewId = def.id;
        line.extras.edit().genKey = 1234;
        doc.regenerating = true;
        generated = doc.add(line)->id;
        doc.regenerating = false;
    }
};

const Object* firstOfKind(const Document& doc, int32_t annot) {
    for (const auto& o : doc.objects)
        if (o->annot == annot) return o.get();
    return nullptr;
}

TEST(PageDuplicate, TheCopyFollowsTheSourceWithItsOwnViewsWindowsAndGroups) {
    Fixture f;
    Document& doc = f.doc;
    const std::vector<std::shared_ptr<const Object>> source = doc.objects;
    const size_t groupsBefore = doc.groups.size();

    EXPECT_EQ(duplicateCurrentPage(doc), "Planta baja (copia)");
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_EQ(doc.activePage, 1);
    EXPECT_EQ(doc.pageName(1), "Planta baja (copia)");
    EXPECT_EQ(doc.pageName(2), "Alzados");
    EXPECT_EQ(doc.page.number, 2);
    EXPECT_EQ(doc.page.count, 3);
    // Every field, the title and sheet number included.
    EXPECT_EQ(doc.page.fields, (std::vector<std::pair<std::string, std::string>>{
                                   {"TITULO", "Planta"}, {"LAMINA", "A-1"}, {"PROYECTO", "Casa"}}));
    EXPECT_EQ(doc.page.scale, 0.02);

    // The view definition has a new id and keeps its suppressed keys.
    ASSERT_EQ(doc.viewDefs.size(), 1u);
    const int32_t newView = doc.viewDefs[0].id;
    EXPECT_NE(newView, 1);
    EXPECT_EQ(doc.viewDefs[0].suppressed, std::vector<uint64_t>{77});

    ASSERT_EQ(doc.objects.size(), source.size());
    // The window comes first and has a new id.
    const Object* window = firstOfKind(doc, AnnotViewport);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(doc.objects.front()->annot, AnnotViewport);
    EXPECT_NE(window->id, f.window);
    const auto ids = [&] {
        std::vector<int32_t> out;
        for (const auto& o : doc.objects) out.push_back(o->id);
        return out;
    }();
    // Ids are never reused across sheets.
    for (const auto& o : source) EXPECT_EQ(std::count(ids.begin(), ids.end(), o->id), 0);

    // The dimension is anchored through the copy's window and view; an
    // anchor through a window of no sheet here is dropped.
    const Object* dim = firstOfKind(doc, AnnotDimension);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->extras->dimAnchors.get(), (std::vector<int32_t>{-window->id, 5, 2, newView, 6, 0, 0, 7, 1}));

    // The generated line belongs to the copy's view, keeps its key and is not
    // counted as retouched.
    const Object* generated = nullptr;
    for (const auto& o : doc.objects)
        if (o->extras->genKey == 1234) generated = o.get();
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->extras->viewId, newView);
    EXPECT_FALSE(generated->extras->retouched);

    // One new group for both members, with the source's name, component flag
    // and base point; "Grupo" for the group that is gone.
    ASSERT_EQ(doc.groups.size(), groupsBefore + 2);
    std::vector<int32_t> groupIds;
    for (const auto& o : doc.objects)
        if (o->groupId != 0) groupIds.push_back(o->groupId);
    ASSERT_EQ(groupIds.size(), 3u);
    EXPECT_EQ(groupIds[0], groupIds[1]);
    EXPECT_NE(groupIds[0], f.group);
    const Group* copy = doc.findGroup(groupIds[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Mesa");
    EXPECT_TRUE(copy->isComponent);
    EXPECT_TRUE(copy->hasBasePoint);
    EXPECT_EQ(copy->basePoint.y, 4);
    EXPECT_EQ(doc.findGroup(groupIds[2])->name, "Grupo");
    EXPECT_FALSE(doc.findGroup(groupIds[2])->isComponent);

    // The source sheet is as it was.
    doc.setActivePage(0);
    EXPECT_EQ(doc.objects, source);
    EXPECT_EQ(doc.page.name, "Planta baja");
    EXPECT_EQ(doc.viewDefs[0].id, 1);
    EXPECT_EQ(doc.find(f.grouped1)->groupId, f.group);
}

TEST(PageDuplicate, AnUnnamedSheetKeepsItsDisplayNameInTheCopy) {
    Document doc;
    doc.holdsSheets = true;
    doc.addPage("");
    EXPECT_EQ(doc.activePage, 1);
    EXPECT_EQ(duplicateCurrentPage(doc), "Lámina 2 (copia)");
    EXPECT_EQ(doc.activePage, 2);
    doc.movePage(2, 0);
    EXPECT_EQ(doc.pageName(0), "Lámina 2 (copia)");
    // A single sheet without a list duplicates too.
    Document one;
    one.holdsSheets = true;
    EXPECT_EQ(duplicateCurrentPage(one), "Lámina 1 (copia)");
    EXPECT_EQ(one.pages.size(), 2u);
    EXPECT_EQ(one.activePage, 1);
}

}  // namespace
