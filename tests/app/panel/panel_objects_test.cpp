// The "Fendros" tab: the object list with its filters, eyes and clicks, and
// the categories hidden and shown from the panel and from the view menu.

#include <gtest/gtest.h>

#include "app/commands/selection_commands.h"
#include "app/menus/menu_view.h"
#include "app/panel/panel_objects.h"
#include "model/categories.h"
#include "model/primitives.h"
#include "tool_framework_fixtures.h"
#include "view/visibility.h"

namespace {

// Tests of the object list and the category switches, run on the active document. The hidden
// categories, the list state and the open group are reached through free functions, not through
// the fixture, so they outlive a test. TearDown puts them back before the base class runs its own,
// or a category hidden in one test would still be hidden in the next.
struct ObjectsTab : ToolFrameworkTest {
    void TearDown() override {
        setHiddenCategories(0);
        objectListState() = ObjectListState{};
        openGroupId() = 0;
        ToolFrameworkTest::TearDown();
    }
    // Asked for anew at each call, so a helper still reaches the right document after a test has
    // called resetSpaces.
    Document& doc() { return activeDocument(); }
    // Adds straight to the document, with no undo step, and hands back the id, which the tests use
    // to find the object again. An empty name gives the unnamed object that the list shows as
    // "Fendro".
    int32_t addLine(const std::string& name, int32_t layer) {
        Object o;
        o.name = name;
        o.points = {{0, 0, 0}, {10, 0, 0}};
        o.layer = layer;
        return doc().add(o)->id;
    }
    // The same for a box with sides of 10. Its name "Caja" is the one the filter cases expect.
    int32_t addSolid(int32_t layer) {
        Object o;
        o.name = "Caja";
        o.isMesh = true;
        o.mesh.edit() = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
        o.layer = layer;
        return doc().add(o)->id;
    }
    // Two layers: "Capa 01" with a line and a solid, "Muros" with an unnamed
    // line.
    void twoLayers() {
        // The new layer gets index 1 because a fresh document already has one, "Capa 01" at index
        // 0.
        doc().layers.push_back(Layer{});
        doc().layers[1].name = "Muros";
        addLine("Eje", 0);
        addSolid(0);
        addLine("", 1);
    }
};

std::vector<std::string> names(const std::vector<ObjectListRow>& rows) {
    std::vector<std::string> out;
    for (const ObjectListRow& r : rows) out.push_back(r.name);
    return out;
}

TEST_F(ObjectsTab, FiltersPickTheRowsAndSayWhyAListIsEmpty) {
    using V = std::vector<std::string>;
    // One filter setting and what it must give. In layer and type, -1 means no filter.
    struct Case {
        bool filled;
        int32_t layer, type;
        V rows;
        const char* empty;  // the text of an empty list, "" when it has rows
    } cases[] = {
        {false, -1, -1, {}, "El documento est\u00e1 vac\u00edo."},
        {false, 0, -1, {}, "Nada con ese filtro."},
        {true, -1, -1, {"Eje", "Caja", "Fendro"}, ""},
        {true, 0, -1, {"Eje", "Caja"}, ""},
        {true, 1, -1, {"Fendro"}, ""},
        {true, -1, CategoryLines, {"Eje", "Fendro"}, ""},
        {true, 1, CategorySolids, {}, "Nada con ese filtro."},
        {true, -1, CategoryTexts, {}, "Nada con ese filtro."},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty document. Without this the objects and layers of the
        // filled cases would pile up.
        resetSpaces(Document{});
        if (c.filled) twoLayers();
        const auto rows = objectListRows(doc(), c.layer, c.type);
        EXPECT_EQ(names(rows), c.rows) << c.layer << " " << c.type;
        if (rows.empty()) {
            // The text is worked out from the two filters alone, with no document passed in. That
            // is why an empty document seen through a layer filter says "Nada con ese filtro." and
            // not that it is empty.
            EXPECT_EQ(emptyObjectListText(c.layer, c.type), c.empty);
        }
    }
    // The last case left a filled document, so it is emptied again before two layers are built for
    // the checks on row details.
    resetSpaces(Document{});
    twoLayers();
    const auto rows = objectListRows(doc(), -1, -1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Eje");
    EXPECT_EQ(rows[0].detail, "Capa 01");
    EXPECT_EQ(rows[2].name, "Fendro");  // an object without a name
    EXPECT_EQ(rows[2].detail, "Muros");
    EXPECT_EQ(layerFilterText(doc(), 1), "Capa: Muros");
    EXPECT_EQ(layerFilterText(doc(), -1), "Capa: todas");
    EXPECT_EQ(typeFilterText(CategorySolids), "Tipo: S\u00f3lidos");
    EXPECT_EQ(typeFilterText(-1), "Tipo: todos");
}

TEST_F(ObjectsTab, GroupsComeFirstAndCountEveryMember) {
    doc().layers.push_back(Layer{});
    // Added before the group's members, so finding the group in row 0 proves that groups lead
    // whatever the drawing order.
    const int32_t loose = addLine("Suelto", 0);
    const int32_t a = addLine("A", 0), b = addLine("B", 1);
    const int32_t g = doc().addGroup("Mesa", true);
    doc().setObjectGroup(a, g);
    doc().setObjectGroup(b, g);
    // Member a is on layer 0 and b on layer 1. Under either filter only one member matches, yet
    // the group is listed and still counts 2: one match is enough, and the count ignores the
    // filter.
    for (int32_t layer : {-1, 0, 1}) {
        const auto rows = objectListRows(doc(), layer, -1);
        ASSERT_FALSE(rows.empty()) << layer;
        EXPECT_EQ(rows[0].groupId, g);
        EXPECT_EQ(rows[0].name, "Mesa");
        EXPECT_EQ(rows[0].memberCount, 2);
        EXPECT_EQ(rows[0].detail, "Componente \u00b7 2");
    }
    // Just the group's row: b matches the filter too, but gets no row of its own while its group
    // stands for it.
    EXPECT_EQ(objectListRows(doc(), 1, -1).size(), 1u);  // the loose line is on layer 0
    EXPECT_EQ(objectListRows(doc(), 0, -1)[1].objectId, loose);

    // A group row selects its shown members; its eye hides them all, and a
    // hidden row is not selectable.
    auto rows = objectListRows(doc(), -1, -1);
    EXPECT_TRUE(selectObjectListRow(rows[0]));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a, b}));
    // The rows are a snapshot, so the list is built again to see the selected mark.
    EXPECT_TRUE(objectListRows(doc(), -1, -1)[0].selected);
    doc().setObjectHidden(a, true);  // partly hidden: the eye hides the rest
    rows = objectListRows(doc(), -1, -1);
    // A group counts as hidden only when all its members are. With a hidden and b shown it is
    // still a shown row, so the next click on its eye hides b instead of showing a.
    EXPECT_FALSE(rows[0].hidden);
    toggleObjectListRowHidden(rows[0]);
    EXPECT_TRUE(doc().find(a)->hidden && doc().find(b)->hidden);
    // The eye's click is one step for the whole group. The direct setObjectHidden above added
    // none.
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    rows = objectListRows(doc(), -1, -1);
    EXPECT_TRUE(rows[0].hidden);
    // Cleared first, so that the empty selection checked below can only come from the refused
    // click.
    doc().selection.clear();
    EXPECT_FALSE(selectObjectListRow(rows[0]));
    EXPECT_TRUE(doc().selection.empty());
    toggleObjectListRowHidden(rows[0]);  // shows them all again
    EXPECT_FALSE(doc().find(a)->hidden || doc().find(b)->hidden);
}

TEST_F(ObjectsTab, AHiddenRowCannotBeClickedIntoTheSelection) {
    const int32_t a = addLine("A", 0), b = addLine("B", 0);
    doc().setObjectHidden(b, true);
    // A hidden object keeps its row, so that its eye can bring it back.
    auto rows = objectListRows(doc(), -1, -1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1].hidden);
    EXPECT_FALSE(selectObjectListRow(rows[1]));
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_TRUE(selectObjectListRow(rows[0]));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a}));
    // Its eye still works.
    toggleObjectListRowHidden(rows[1]);
    EXPECT_FALSE(doc().find(b)->hidden);
    // An object of a hidden category is out of reach too.
    setHiddenCategories(1u << CategoryLines);
    // The earlier click left a selected, which would spoil the check for an empty selection.
    doc().selection.clear();
    EXPECT_FALSE(selectObjectListRow(objectListRows(doc(), -1, -1)[0]));
    EXPECT_TRUE(doc().selection.empty());
}

// A row clicked with Shift adds to the selection, with Ctrl takes out, with
// both toggles, as a click in a view does; a plain click replaces it.
TEST_F(ObjectsTab, ARowClickedWithAModifierAddsTakesOutOrToggles) {
    const int32_t a = addLine("A", 0), b = addLine("B", 0), c = addLine("C", 0);
    const auto rows = objectListRows(doc(), -1, -1);
    ASSERT_EQ(rows.size(), 3u);
    // Finds a row by object id, so the clicks don't depend on the order of the list. An unknown id
    // gives a blank row.
    auto rowOf = [&](int32_t id) {
        for (const ObjectListRow& r : rows)
            if (r.objectId == id) return r;
        return ObjectListRow{};
    };
    EXPECT_TRUE(selectObjectListRow(rowOf(a)));
    // The first argument stands for Ctrl and the second for Shift. The selection goes from {a} to
    // {a, b} with Shift on b, to {b} with Ctrl on a, through {b, c} to {c} with both on c and then
    // b, and to {a} with the plain click.
    EXPECT_TRUE(selectObjectListRow(rowOf(b), selectionClickMode(false, true, false)));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a, b}));
    EXPECT_TRUE(selectObjectListRow(rowOf(a), selectionClickMode(true, false, false)));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{b}));
    EXPECT_TRUE(selectObjectListRow(rowOf(c), selectionClickMode(true, true, false)));
    EXPECT_TRUE(selectObjectListRow(rowOf(b), selectionClickMode(true, true, false)));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{c}));
    EXPECT_TRUE(selectObjectListRow(rowOf(a), selectionClickMode(false, false, false)));
    EXPECT_EQ(doc().selection, (std::vector<int32_t>{a}));
}

TEST_F(ObjectsTab, TheListIsCappedAfterItsGroups) {
    for (int i = 0; i < 5000; ++i) addLine("", 0);
    auto rows = objectListRows(doc(), -1, -1);
    // The limit's worth of rows and one more at the end, however many objects are left out.
    ASSERT_EQ(rows.size(), kObjectListRowLimit + 1);
    EXPECT_EQ(rows.front().objectId, doc().objects.front()->id);  // drawing order
    // Two groups listed first leave room for two objects fewer.
    for (int k = 0; k < 2; ++k) {
        const int32_t g = doc().addGroup("G", false);
        // Takes the last object and the one before it, which relies on ids being given out one
        // after another. Though last in drawing order, their groups must come first.
        doc().setObjectGroup(doc().objects.back()->id - k, g);
    }
    rows = objectListRows(doc(), -1, -1);
    // The same total as without groups: group rows use up places within the limit and don't extend
    // it.
    ASSERT_EQ(rows.size(), kObjectListRowLimit + 1);
    EXPECT_NE(rows[0].groupId, 0);
    EXPECT_NE(rows[1].groupId, 0);
}

TEST_F(ObjectsTab, HidingSolidsFromThePanelAndFromTheMenu) {
    const int32_t solid = addSolid(0);
    addLine("Eje", 0);
    ASSERT_EQ(objectCategory(*doc().find(solid)), CategorySolids);

    toggleCategoryVisibility(CategorySolids);
    EXPECT_EQ(statusText(),
              "S\u00f3lidos ocultos en pantalla (no se pueden seleccionar ni enganchar; el archivo no cambia).");
    EXPECT_FALSE(isShown(doc(), *doc().find(solid)));
    EXPECT_FALSE(isPickable(doc(), *doc().find(solid)));
    selectAll();
    EXPECT_EQ(doc().selection.size(), 1u);  // the line only

    // The row stays, at 0, when no solid is left.
    doc().erase(solid);
    // The mask is passed in rather than read inside, which lets the later calls ask for a list
    // with nothing hidden. A hidden category keeps its row at a count of 0, or there would be no
    // eye left to show it again.
    auto rows = categoryRows(doc(), doc(), false, hiddenCategories());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].category, CategoryLines);
    EXPECT_EQ(rows[1].category, CategorySolids);
    EXPECT_EQ(rows[1].count, 0);
    EXPECT_TRUE(rows[1].hidden);

    showAllCategories();
    EXPECT_EQ(hiddenCategories(), 0u);
    EXPECT_EQ(categoryRows(doc(), doc(), false, 0).size(), 1u);  // an empty shown category has no row

    // "Cotas" is feminine; showing it again says so.
    toggleCategoryVisibility(CategoryDimensions);
    EXPECT_EQ(statusText(),
              "Cotas ocultas en pantalla (no se pueden seleccionar ni enganchar; el archivo no cambia).");
    toggleCategoryVisibility(CategoryDimensions);
    EXPECT_EQ(statusText(), "Cotas a la vista.");

    // The view menu's entry goes through the same switch and says the same.
    for (const MenuItem& m : catVisibilityMenu())
        if (m.label == "S\u00f3lidos") m.action();
    EXPECT_EQ(hiddenCategories(), 1u << CategorySolids);
    EXPECT_EQ(statusText(),
              "S\u00f3lidos ocultos en pantalla (no se pueden seleccionar ni enganchar; el archivo no cambia).");
    for (const MenuItem& m : catVisibilityMenu())
        if (m.label == "S\u00f3lidos") m.action();
    EXPECT_EQ(statusText(), "S\u00f3lidos a la vista.");
}

TEST_F(ObjectsTab, TheSheetsListModelCategoriesApartWithTheirTooltips) {
    Document model;
    Object o;
    o.isMesh = true;
    o.mesh.edit() = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    model.add(o);
    // The same object added twice counts as two solids.
    model.add(o);
    Document sheets;
    // The sheets document is empty, so the row and its count of 2 can only come from the model,
    // which fromModel records.
    const auto rows = categoryRows(sheets, model, true, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].category, CategorySolids);
    EXPECT_EQ(rows[0].count, 2);
    EXPECT_TRUE(rows[0].fromModel);
    EXPECT_EQ(categoryRowTooltip(CategorySolids, true),
              "Los S\u00f3lidos del modelo se seleccionan en el espacio 3D; aqu\u00ed, el ojo los oculta en las "
              "ventanas de vista");
    EXPECT_EQ(categoryRowTooltip(CategoryDimensions, false),
              "Clic: seleccionar las Cotas  \u00b7  May\u00fas: a\u00f1adir  \u00b7  Ctrl: quitar  \u00b7  "
              "Ctrl+May\u00fas: alternar");
    EXPECT_EQ(categoryEyeTooltip(CategorySolids, false),
              "Ocultar los S\u00f3lidos en pantalla (todas: 3D, l\u00e1minas y ventanas). Lo oculto no se "
              "selecciona; el archivo no cambia.");
    // With nothing in either document and nothing hidden there are no rows.
    EXPECT_TRUE(categoryRows(sheets, Document{}, true, 0).empty());
}

}  // namespace
