/*
 * Turns sheets with windows onto a model into plain drawings and checks what is left in them.
 * Flattening takes the sheets and the model and returns a new document, in which curves, hatches
 * and labels on derived layers stand in for the windows. The scale text of a sheet is worked out
 * from the scales of its windows, and leaders are broken up into lines, arrowheads and texts. The
 * tests that flatten model views end by clearing the viewport cache, which is not tied to one
 * document and would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "sheet_fixtures.h"
#include "sheets/sheet_composition.h"
#include "sheets/viewport_projection.h"

using fixtures::boxObject;

namespace {

// A closed 100 × 100 window with one corner at the sheet's origin. The scale is paper over model,
// so 0.02 stands for 1:50; settings not given here keep their defaults, and a test edits them
// before adding the window.
Object window(int kind, double scale, Vec3 target = {0, 0, 0}) {
    Object w;
    w.annot = AnnotViewport;
    w.points = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().kind = kind;
    w.extras.edit().vp.edit().scale = scale;
    w.extras.edit().vp.edit().target = target;
    return w;
}

// Null when no layer has the name. The pointer goes into the document's own layer list, so it must
// not be used after layers are added.
const Layer* findLayer(const Document& doc, const std::string& name) {
    for (const Layer& l : doc.layers)
        if (l.name == name) return &l;
    return nullptr;
}

int countNamed(const Document& doc, const std::string& name) {
    int n = 0;
    // The comparison is done first, so each object adds 0 or 1.
    for (const auto& o : doc.objects) n += o->name == name;
    return n;
}

}  // namespace

TEST(SheetComposition, DerivedLayersOfAWindow) {
    Document model;
    model.layers[0].name = "Muros";
    model.layers[0].lineWeight = 0.35;
    model.layers[0].lineType = 2;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));   // cut by the plan's plane
    model.add(boxObject({20, 0, 0}, {30, 10, 2}));   // below it, seen
    Document sheets;
    sheets.holdsSheets = true;
    // The target is the middle of both boxes' joint footprint, x 0 to 30 and y 0 to 10, so at 1:1
    // the two fit well inside the window.
    Object w = window(9, 1, {15, 5, 0});
    // At height 5 the plane goes through the first box, 10 high, and passes over the second, 2
    // high.
    w.extras.edit().vp.edit().cutHeight = 5;
    w.extras.edit().vp.edit().showHidden = true;
    sheets.add(w);
    // Selected so that the empty selection expected further down means something: the window's id
    // has no object left in the flat document.
    sheets.selection = {sheets.objects[0]->id};

    const Document flat = flattenActiveSheet(sheets, model, false);
    struct Row {
        const char* name;
        double weight;
        int32_t type;
    };
    // The seen lines keep the model layer's 0.35 and type 2. Hidden ones get half the weight,
    // 0.175, and type 1; the section outline gets twice, 0.7, and type 0.
    const Row rows[] = {{"Muros", 0.35, 2}, {"Muros · ocultas", 0.175, 1}, {"Muros · sección", 0.7, 0}};
    for (const Row& r : rows) {
        const Layer* l = findLayer(flat, r.name);
        ASSERT_NE(l, nullptr) << r.name;
        EXPECT_DOUBLE_EQ(l->lineWeight, r.weight) << r.name;
        EXPECT_EQ(l->lineType, r.type) << r.name;
    }
    ASSERT_NE(findLayer(flat, kTitleLayerName), nullptr);
    EXPECT_EQ(findLayer(flat, kFrameLayerName), nullptr);  // frame flag off
    EXPECT_GT(countNamed(flat, "Curva"), 0);
    // Only the box that is cut gets a hatch.
    EXPECT_EQ(countNamed(flat, "Sombreado"), 1);
    EXPECT_GT(countNamed(flat, "Rótulo"), 0);
    for (const auto& o : flat.objects) EXPECT_NE(o->annot, AnnotViewport);
    EXPECT_TRUE(flat.selection.empty());
    EXPECT_EQ(flat.page.scaleText, "1:1");
    // The sheets document itself is untouched.
    EXPECT_EQ(sheets.objects.size(), 1u);
    // The derived layers were added to the flat copy alone.
    EXPECT_EQ(sheets.layers.size(), 1u);
    clearViewportCache();
}

TEST(SheetComposition, WindowsThatLeaveNothingOrAFrame) {
    Document model;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));
    Document sheets;
    Object hidden = window(0, 1);
    hidden.hidden = true;
    sheets.add(hidden);
    Document flat = flattenActiveSheet(sheets, model, false);
    EXPECT_TRUE(flat.objects.empty());
    // A hidden window must not leave empty derived layers behind either; the one layer is the
    // sheet's own.
    EXPECT_EQ(flat.layers.size(), 1u);

    Object framed = window(0, 1);
    framed.extras.edit().vp.edit().showFrame = true;
    sheets.objects.clear();
    sheets.add(framed);
    flat = flattenActiveSheet(sheets, model, false);
    ASSERT_EQ(countNamed(flat, "Marco"), 1);
    ASSERT_NE(findLayer(flat, kFrameLayerName), nullptr);
    // A sheet layer named like the model layer is reused as it is; curves of
    // another width carry their own.
    sheets.layers[0].lineWeight = 0.7;
    flat = flattenActiveSheet(sheets, model, false);
    // Both documents start with a layer of the same name, 0.25 wide in the model. The sheet's 0.7
    // wins for the layer, so each curve has to hold 0.25 itself or it would come out at 0.7.
    EXPECT_DOUBLE_EQ(flat.layers[0].lineWeight, 0.7);
    for (const auto& o : flat.objects)
        if (o->name == "Curva") {
            EXPECT_DOUBLE_EQ(o->lineWeight, 0.25);
        }

    // Without windows, the selection stays and no layer is added.
    Document plain;
    plain.add(fixtures::curveObject({{0, 0, 0}, {1, 1, 0}}, false));
    plain.selection = {plain.objects[0]->id};
    flat = flattenActiveSheet(plain, model, false);
    EXPECT_EQ(flat.selection.size(), 1u);
    EXPECT_EQ(flat.layers.size(), 1u);
    clearViewportCache();
}

TEST(SheetComposition, ScaleTexts) {
    Document sheets;
    sheets.add(window(0, 0.02));
    sheets.add(window(1, 0.05));
    sheets.add(window(2, 0.02));
    Object persp = window(8, 0.5);
    sheets.add(persp);
    // 0.05 gives 1:20 and 0.02 gives 1:50. The larger scale comes first although it was added
    // second, the repeated 1:50 is written once, and the perspective counts for nothing.
    EXPECT_EQ(sheetScaleText(sheets.objects), "1:20 / 1:50");
    Document onlyPersp;
    onlyPersp.add(persp);
    EXPECT_EQ(sheetScaleText(onlyPersp.objects), "");

    // Every sheet gets its own text.
    sheets.addPage("Segunda");
    // The added sheet is now the current one, so this window goes there. The current sheet's data
    // is in page, the first sheet's in pages[0].info, and the update has to write both.
    sheets.add(window(0, 0.01));
    updateSheetScaleText(sheets);
    EXPECT_EQ(sheets.page.scaleText, "1:100");
    EXPECT_EQ(sheets.pages[0].info.scaleText, "1:20 / 1:50");
}

TEST(SheetComposition, AKeyPlanWithoutItsScaleStaysOutOfTheScaleText) {
    // A section at 1:1 and its key plan, framed at 55 mm (1:1.45), which
    // shows no scale of its own.
    Document sheets;
    sheets.add(window(4, 1));
    // 1 / 1.45 must come out as 1:1.45, so the denominator is not rounded to a whole number.
    Object key = window(0, 1 / 1.45);
    key.extras.edit().vp.edit().showScale = false;
    sheets.add(key);
    EXPECT_EQ(sheetScaleText(sheets.objects), "1:1");
    // With no window showing its scale, every window counts again.
    Document onlyKeys;
    onlyKeys.add(key);
    EXPECT_EQ(sheetScaleText(onlyKeys.objects), "1:1.45");
}

TEST(SheetComposition, FlattenAllSheetsKeepsTheCurrentSheet) {
    Document model;
    model.add(boxObject({0, 0, 0}, {10, 10, 10}));
    Document sheets;
    sheets.add(window(0, 1));
    sheets.addPage("Segunda");
    sheets.add(window(1, 0.5));
    // Adding a sheet made it current; going back to the first lets the test see that flattening
    // the other one does not change which is current.
    sheets.setActivePage(0);
    const Document flat = flattenAllSheets(sheets, model, false);
    EXPECT_EQ(flat.activePage, 0);
    // The current sheet's objects are in the document itself and the other sheet's in its page
    // entry, so each place is checked.
    for (const auto& o : flat.objects) EXPECT_NE(o->annot, AnnotViewport);
    for (const auto& o : flat.pages[1].objects) EXPECT_NE(o->annot, AnnotViewport);
    EXPECT_EQ(flat.pages[1].info.scaleText, "1:2");
    EXPECT_GT(countNamed(flat, "Curva"), 0);
    clearViewportCache();
}

TEST(SheetComposition, ExplodedLeaders) {
    Document sheets;
    Object leader;
    leader.annot = AnnotLeader;
    leader.controlPoints = {{0, 0, 0}, {20, 10, 0}};
    leader.text = "Muro\n\nde carga";
    leader.textHeight = 2.5;
    leader.layer = 0;
    sheets.add(leader);
    // Works on the document it is given, unlike flattening, which returns a copy.
    explodeLeaders(sheets);
    EXPECT_EQ(countNamed(sheets, "Directriz"), 1);
    EXPECT_GE(countNamed(sheets, "Flecha"), 1);
    std::vector<const Object*> texts;
    for (const auto& o : sheets.objects) {
        EXPECT_NE(o->annot, AnnotLeader);
        if (o->name == "Texto") texts.push_back(o.get());
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Muro");
    EXPECT_EQ(texts[1]->text, "de carga");
    // The empty middle line makes no text but keeps its place, so the two texts are two line steps
    // apart: 2 × 1.6 × 2.5 = 8.
    EXPECT_NEAR(texts[0]->controlPoints[0].y - texts[1]->controlPoints[0].y, 2 * 1.6 * 2.5, 1e-12);
}

TEST(SheetComposition, GetOrAddLayer) {
    Document doc;
    // The name is already there, so its index comes back and the colour, weight and type passed
    // are ignored: the weight stays 0.25, not 9.
    EXPECT_EQ(getOrAddLayer(doc, "Capa 01", {1, 2, 3}, 9, 3), 0);
    EXPECT_DOUBLE_EQ(doc.layers[0].lineWeight, 0.25);
    const int32_t i = getOrAddLayer(doc, "Nueva", {1, 2, 3}, 0.5, 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(doc.layers[1].color, (Color3{1, 2, 3}));
    EXPECT_TRUE(doc.layers[1].visible && !doc.layers[1].locked && !doc.layers[1].construction);
    EXPECT_EQ(getOrAddLayer(doc, "Nueva", {0, 0, 0}, 1, 0), 1);
}
