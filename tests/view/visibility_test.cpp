#include "view/visibility.h"

#include <gtest/gtest.h>

#include <memory>

#include "app_test_support.h"
#include "model/categories.h"
#include "ui/status_line.h"
#include "view_fixtures.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_registry.h"

namespace {

using viewfix::boxObject;
using viewfix::curveObject;

constexpr uint32_t kSolids = 1u << CategorySolids;
constexpr uint32_t kLines = 1u << CategoryLines;

// A running tool that counts the selection changes it is told of.
struct CountingTool : Tool {
    int* calls;
    explicit CountingTool(int* c) : calls(c) {}
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override { return ""; }
    void onSelectionChanged() override { ++*calls; }
};

// A model with a line (id 1) and a solid (id 2), and the sheets document;
// a running tool counts the selection changes, the status line is empty
// and the log goes to a scratch folder.
struct VisibilityFixture : ::testing::Test {
    ScratchDir dir;
    LogToScratch log{dir};
    Document model, sheets;
    int selectionCalls = 0;

    VisibilityFixture() {
        sheets.holdsSheets = true;
        model.add(curveObject({{0, 0, 0}, {10, 0, 0}}));
        model.add(boxObject());
        setActiveTool(std::make_unique<CountingTool>(&selectionCalls));
        setStatus("");
    }
    ~VisibilityFixture() override {
        setHiddenCategories(0, model, &sheets);
        cancelTool();
        resetSpaces(Document{});
        setStatus("");
    }
};

TEST_F(VisibilityFixture, NothingHiddenGivesTheModelItself) {
    auto shown = visibleDocument(model, &sheets);
    EXPECT_EQ(shown.get(), &model);
    // With the sheets active, the stored document is the model.
    EXPECT_EQ(visibleDocument(sheets, &model).get(), &model);
}

TEST_F(VisibilityFixture, HiddenCategoriesGiveAFilteredCopyKeptUntilTheModelChanges) {
    model.selection = {1, 2};
    setHiddenCategories(kSolids, model, &sheets);
    model.selection = {1};
    auto a = visibleDocument(model, &sheets);
    ASSERT_NE(a.get(), &model);
    ASSERT_EQ(a->objects.size(), 1u);
    EXPECT_EQ(a->objects[0]->id, 1);
    EXPECT_TRUE(a->selection.empty());  // even though the model has one
    EXPECT_EQ(visibleDocument(model, &sheets).get(), a.get());  // no copy without a change

    model.add(curveObject({{0, 0, 0}, {0, 5, 0}}));
    auto b = visibleDocument(model, &sheets);
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(b->objects.size(), 2u);
    EXPECT_EQ(a->objects.size(), 1u);  // the old holder's copy did not change under it

    setHiddenCategories(kSolids | kLines, model, &sheets);
    EXPECT_TRUE(visibleDocument(model, &sheets)->objects.empty());
}

TEST_F(VisibilityFixture, HidingClearsBothSelectionsAndTellsTheToolOnce) {
    model.selection = {2};
    Document& stored = model;  // the model is stored while the sheets are active
    EXPECT_TRUE(setHiddenCategories(kSolids, sheets, &stored));
    EXPECT_TRUE(model.selection.empty());
    EXPECT_EQ(selectionCalls, 1);
    EXPECT_EQ(hiddenCategories(), kSolids);
    // The same mask again does nothing.
    model.selection = {2};
    EXPECT_FALSE(setHiddenCategories(kSolids, sheets, &stored));
    EXPECT_EQ(model.selection.size(), 1u);
    EXPECT_EQ(selectionCalls, 1);
    // The frame's own pass drops it again.
    EXPECT_TRUE(dropHiddenFromSelection(model));
    EXPECT_TRUE(model.selection.empty());
    EXPECT_FALSE(dropHiddenFromSelection(model));
    // Bits above the eleventh are dropped.
    setHiddenCategories(0xFFFF, model, &sheets);
    EXPECT_EQ(hiddenCategories(), 0x7FFu);
}

// Without documents named, the two spaces' documents: with the sheets
// shown, the stored model is what the views display, and hiding takes the
// hidden objects out of its selection.
TEST_F(VisibilityFixture, TheSpacesVariantsReachTheStoredModel) {
    resetSpaces(sheets);
    activeSpace().document = model;
    activeSpace().document.selection = {1, 2};
    exchangeSpaces();  // the sheets are shown, the model is stored
    ASSERT_TRUE(activeSpace().document.holdsSheets);
    EXPECT_EQ(visibleDocument().get(), &storedSpace().document);
    EXPECT_TRUE(setHiddenCategories(kSolids));
    EXPECT_EQ(storedSpace().document.selection, std::vector<int32_t>{1});
    EXPECT_EQ(selectionCalls, 1);
    const auto shown = visibleDocument();
    ASSERT_EQ(shown->objects.size(), 1u);
    EXPECT_EQ(shown->objects[0]->id, 1);
    showAllCategories();
    EXPECT_EQ(visibleDocument().get(), &storedSpace().document);
    EXPECT_EQ(selectionCalls, 1);  // showing takes nothing out of a selection
}

TEST_F(VisibilityFixture, HiddenCategoryListNamesOnlyTheSpacesOwnCategories) {
    setHiddenCategories(kAllCategoriesMask, model, &sheets);
    EXPECT_EQ(hiddenCategoryList(true),
              "Líneas, Polilíneas, Curvas, Textos, Cotas, Sombreados, Ventanas de vista, Imágenes");
    EXPECT_EQ(hiddenCategoryList(false), "Líneas, Polilíneas, Curvas, Superficies, Extrusiones, Sólidos, Imágenes");
    setHiddenCategories((1u << CategorySolids) | (1u << CategoryTexts), model, &sheets);
    EXPECT_EQ(hiddenCategoryList(true), "Textos");
    EXPECT_EQ(hiddenCategoryList(false), "Sólidos");
    setHiddenCategories(0, model, &sheets);
    EXPECT_EQ(hiddenCategoryList(false), "");
}

TEST_F(VisibilityFixture, LockedLayersAreShownButNotPickable) {
    model.layers.push_back(Layer{"Bloqueada"});
    model.layers[1].locked = true;
    Object line = curveObject({{0, 0, 0}, {1, 1, 0}});
    line.layer = 1;
    auto obj = model.add(line);
    EXPECT_TRUE(isShown(model, *obj));
    EXPECT_FALSE(isPickable(model, *obj));
    EXPECT_TRUE(isPickable(model, *model.objects[0]));
    setHiddenCategories(kLines, model, &sheets);
    EXPECT_FALSE(isShown(model, *model.objects[0]));
    EXPECT_FALSE(isPickable(model, *model.objects[0]));
    EXPECT_TRUE(isPickable(model, *model.objects[1]));  // the solid
}

TEST_F(VisibilityFixture, ShowAllSpeaksOnlyWhenSomethingWasHidden) {
    showAllCategories();
    EXPECT_EQ(statusText(), "");
    setHiddenCategories(kSolids, model, &sheets);
    showAllCategories();
    EXPECT_EQ(hiddenCategories(), 0u);
    EXPECT_EQ(statusText(), "Todas las categorías a la vista.");
}

}  // namespace
