// The right panel's pure parts and its edits of the active document: the
// layout and hit-testing, the layer operations, the texts and rules of the
// properties, measure binding and the renaming of measures across sheets,
// the object list and the sheet section.

#include <gtest/gtest.h>

#include <cmath>

#include "app/panel/panel_layers.h"
#include "app/panel/panel_lists.h"
#include "app/panel/panel_properties.h"
#include "app/panel/right_panel_layout.h"
#include "gfx/input.h"
#include "model/layer_palette.h"
#include "mesh/mesh_report.h"
#include "mesh/transformed_copy.h"
#include "model/measures.h"
#include "model/primitives.h"
#include "sheets/defaults_file.h"
#include "tool_framework_fixtures.h"

namespace {

using Panel = ToolFrameworkTest;

// Makes an open two-point curve without giving it an id. Tests that need one take it from what
// doc.add returns, and the layer is an index into doc.layers.
Object line(Vec3 a, Vec3 b, int32_t layer = 0) {
    Object o;
    o.name = "L\u00ednea";
    o.points = {a, b};
    o.layer = layer;
    return o;
}

// A parametric circle: p0 is the radius and tessellate() builds the shape from it, so prim and p0
// have to be set before that call.
Object circle(double r) {
    Object o;
    o.name = "C\u00edrculo";
    o.prim = PrimCircle;
    o.p0 = r;
    o.tessellate();
    return o;
}

// The "Malla" row says what the mesh check says, in its own words.
TEST(PanelTexts, MeshRowReadsTheMeshCheck) {
    // A 10 × 10 × 10 box has six faces of two triangles, which gives the 12 triangles in the
    // tooltip.
    const TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
    MeshCheckRow row = meshCheckRow(analyzeMesh(box, 0));
    EXPECT_TRUE(row.correct);
    EXPECT_EQ(row.value, "Correcta");
    EXPECT_EQ(row.tooltip, "Malla correcta: cerrada, orientada y sin defectos (12 tri\u00e1ngulos).");

    // One hole of four open edges.
    MeshReport report = analyzeMesh(box, 0);
    // The report of the sound box is edited by hand, so no damaged mesh is needed to test the
    // wording. These two counts alone turn the row from correct to faulty, and the tooltip then
    // repeats the value and adds where to find the marks.
    report.openEdges = 4;
    report.holeCount = 1;
    row = meshCheckRow(report);
    EXPECT_FALSE(row.correct);
    EXPECT_EQ(row.value, "1 hueco (4 aristas abiertas).");
    EXPECT_EQ(row.tooltip, "1 hueco (4 aristas abiertas).  (Medir \u2192 Comprobar malla los marca en las vistas)");

    // A default report lists no defects, yet it must not pass as correct: an empty mesh has its
    // own text.
    row = meshCheckRow(MeshReport{});
    EXPECT_FALSE(row.correct);
    EXPECT_EQ(row.value, "La malla est\u00e1 vac\u00eda.");
}

// --- layout ------------------------------------------------------------------

TEST(PanelLayout, TheLayerListTakesWholeRowsOfAtMost42PercentAndClampsItsScroll) {
    // Window 1280 wide, panel from 60 to 700, scale 1, side buttons on top:
    // usable height 640 − 34 = 606; 0.42 × 606 = 254.5 → 9 rows of 28.
    const PanelFrame f = panelFrame(1280, 60, 700, 250, 1, true);
    // The right edge less the panel width gives 1280 − 250 = 1030, and the 34 of the side buttons
    // pushes the content top from 60 to 94.
    EXPECT_EQ(f.x0, 1030);
    EXPECT_EQ(f.contentTop, 94);
    EXPECT_EQ(f.valueX(), 1030 + 12 + 74);
    LayerListLayout few = layerListLayout(f, 200, 3);
    // visibleRows is the room available, not the rows present. Three layers fit in the nine
    // places, so the height shrinks to 3 × 28 = 84 and there is nothing to scroll.
    EXPECT_EQ(few.visibleRows, 9);
    EXPECT_EQ(few.height, 84);
    EXPECT_EQ(few.maxScroll, 0);
    EXPECT_EQ(scrolledLayerList(few, 0, -3), 0);  // the wheel does nothing

    LayerListLayout many = layerListLayout(f, 200, 20);
    EXPECT_EQ(many.height, 9 * 28);
    // Of 20 rows 9 fit, so 11 remain hidden and the scroll may reach 11 × 28 = 308.
    EXPECT_EQ(many.maxScroll, 11 * 28);
    // One wheel step moves one row of 28 and a negative step scrolls down: −2 gives 56, −100 would
    // give 2800 and stops at 308, and 10 − 5 × 28 falls below zero and stops at 0. A NaN scroll
    // needs its own handling, because comparisons with NaN are false and a plain clamp can let it
    // through.
    EXPECT_EQ(scrolledLayerList(many, 0, -2), 56);
    EXPECT_EQ(scrolledLayerList(many, 0, -100), 11 * 28);
    EXPECT_EQ(scrolledLayerList(many, 10, 5), 0);
    EXPECT_EQ(scrolledLayerList(many, NAN, 0), 0);

    // Rows under the mouse, with the scroll; nothing outside the list.
    EXPECT_EQ(layerRowAt(f, many, 0, 20, 1100, 200), 0);
    // The row is the distance from the list top plus the scroll, divided by 28 and rounded down:
    // 29 / 28 gives row 1, and with a scroll of 56 the very top already shows row 2.
    EXPECT_EQ(layerRowAt(f, many, 0, 20, 1100, 229), 1);
    EXPECT_EQ(layerRowAt(f, many, 56, 20, 1100, 200), 2);
    // The bottom edge is exclusive: y = 452 is the first position below the nine rows, although
    // the document has more layers. The next check misses sideways, as x = 1000 lies left of the
    // panel's 1030.
    EXPECT_EQ(layerRowAt(f, many, 0, 20, 1100, 200 + 9 * 28), -1);
    EXPECT_EQ(layerRowAt(f, many, 0, 20, 1000, 210), -1);

    // A window too short for one row: an empty list.
    const PanelFrame tiny = panelFrame(1280, 60, 120, 250, 1, true);
    // The panel is 60 high, less 34 for the side buttons leaves 26, and 42% of that is about 11,
    // less than one row of 28. The hit test must then find nothing even at the list's own top.
    EXPECT_EQ(layerListLayout(tiny, 100, 5).height, 0);
    EXPECT_EQ(layerRowAt(tiny, layerListLayout(tiny, 100, 5), 0, 5, 1100, 100), -1);
}

TEST(PanelLayout, TheControlsOfARowAndTheTabsAreFoundByPosition) {
    const PanelFrame f = panelFrame(1000, 0, 800, 250, 1, false);
    // a = 756, b = 238: eye at a + b − 54 = 940, lock at 966, weight at 894.
    const LayerRowBoxes r = layerRowBoxes(f, 100);
    EXPECT_EQ(layerRowPartAt(r, 945, 110), LayerRowPart::Eye);
    EXPECT_EQ(layerRowPartAt(r, 970, 110), LayerRowPart::Lock);
    EXPECT_EQ(layerRowPartAt(r, 900, 110), LayerRowPart::Weight);
    // The swatch is drawn from 756 + 24 = 780, but its click box reaches further out, so x = 777
    // still hits it.
    EXPECT_EQ(layerRowPartAt(r, 756 + 24 - 3, 104), LayerRowPart::Swatch);  // the grown box
    EXPECT_EQ(layerRowPartAt(r, 820, 110), LayerRowPart::Name);
    // x = 760 is inside the row but left of the swatch's click box. Such a gap belongs to no
    // control and must not fall back to the name.
    EXPECT_EQ(layerRowPartAt(r, 760, 110), LayerRowPart::None);

    // Tabs start at x0 + 12 (box 4 to the left), 16 between labels.
    const auto tabs = panelTabBoxes(f, {40, 50, 60});
    EXPECT_EQ(tabs[0].x, 750 + 12 - 4);
    // The second tab starts after the first label's 40 and the gap of 16: 750 + 12 + 40 + 16 − 4 =
    // 814. The third follows the same way at 880.
    EXPECT_EQ(tabs[1].x, 750 + 12 + 40 + 16 - 4);
    EXPECT_EQ(boxAt(tabs, tabs[2].x + 1, tabs[2].y + 1), 2);
    EXPECT_EQ(boxAt(tabs, 0, 0), -1);
}

// --- layers ------------------------------------------------------------------

TEST_F(Panel, NewLayersAreNumberedAndColouredFromThePalette) {
    // Palette indices, not colours: new layers step through the palette four entries at a time,
    // and the sixth comes round to entry 0.
    const int expected[] = {4, 8, 12, 16, 20, 0};
    for (int i = 0; i < 6; ++i) newLayer();
    const Document& doc = activeDocument();
    ASSERT_EQ(doc.layers.size(), 7u);
    // The document starts with one layer, so the first new one is at index 1 and is numbered 02,
    // hence i + 1 for the place and i + 2 for the name.
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Capa %02d", i + 2);
        EXPECT_EQ(doc.layers[size_t(i + 1)].name, name);
        EXPECT_EQ(doc.layers[size_t(i + 1)].color, layerPalette()[size_t(expected[i])]);
    }
    EXPECT_EQ(doc.currentLayer, 6);
    EXPECT_EQ(activeSpace().undoStack.size(), 6u);
}

TEST_F(Panel, NewLayersTakeTheDefaultWeightAndLineType) {
    defaults().layerWeight = 0.7;
    defaults().layerLineType = 3;
    newLayer();
    const Layer& layer = activeDocument().layers.back();
    EXPECT_EQ(layer.lineWeight, 0.7);
    EXPECT_EQ(layer.lineType, 3);
    // The defaults are shared state that outlives the document, so they are put back for the tests
    // that follow. The checks above are EXPECTs, which do not leave the test early, so this line
    // is reached even when one fails.
    defaults() = Defaults{};
}

TEST_F(Panel, DeletingALayerIsRefusedWhileAnySheetUsesIt) {
    // The fresh document has a single layer, so this first call meets the rule that one must
    // remain, before the use of the layer matters.
    deleteCurrentLayer();
    EXPECT_EQ(statusText(), "Tiene que quedar al menos una capa.");

    Document& doc = activeDocument();
    doc.layers.push_back(Layer{"X"});
    doc.layers.push_back(Layer{"Y"});
    doc.pages.resize(2);
    doc.activePage = 0;
    // The object on layer 1 lies on the sheet that is not active, while doc.add below fills the
    // active one. A check that looked only at doc.objects would find layer X empty and delete it.
    doc.pages[1].objects.push_back(std::make_shared<const Object>(line({0, 0, 0}, {1, 0, 0}, 1)));
    doc.add(line({0, 0, 0}, {5, 0, 0}, 2));
    doc.currentLayer = 1;
    deleteCurrentLayer();
    EXPECT_EQ(statusText(), "La capa \u00abX\u00bb contiene fendros (en otra l\u00e1mina): mu\u00e9velos a otra capa o "
                            "elim\u00ednalos antes.");
    EXPECT_TRUE(activeSpace().undoStack.empty());

    // Once the other sheet's object moved away, the layer goes and the
    // objects above it move down one place, on every sheet.
    Object moved = *activeDocument().pages[1].objects[0];
    // Stored objects are shared and const, so an object is changed by copying it, editing the copy
    // and replacing the pointer.
    moved.layer = 2;
    activeDocument().pages[1].objects[0] = std::make_shared<const Object>(moved);
    deleteCurrentLayer();
    const Document& after = activeDocument();
    // Deleting index 1 moves Y from 2 to 1, so both objects must go from layer 2 to 1 or they
    // would point past the end of the list. The current layer falls back to 0, and the two refused
    // calls left no undo step.
    ASSERT_EQ(after.layers.size(), 2u);
    EXPECT_EQ(after.layers[1].name, "Y");
    EXPECT_EQ(after.objects[0]->layer, 1);
    EXPECT_EQ(after.pages[1].objects[0]->layer, 1);
    EXPECT_EQ(after.currentLayer, 0);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(Panel, DuplicatesTakeFreeNamesUnlockedAndCopyTheContent) {
    Document& doc = activeDocument();
    doc.layers[0].name = "Planta";
    doc.layers[0].locked = true;
    doc.add(line({0, 0, 0}, {1, 0, 0}, 0));
    // The same source is duplicated twice, so the second call finds "Planta (copia)" taken and has
    // to add a number.
    duplicateLayer(0);
    duplicateLayer(0);
    const Document& d = activeDocument();
    ASSERT_EQ(d.layers.size(), 3u);
    EXPECT_EQ(d.layers[1].name, "Planta (copia)");
    EXPECT_EQ(d.layers[2].name, "Planta (copia) 2");
    EXPECT_FALSE(d.layers[1].locked);
    // One line becomes two and then three: the second call copies the content of layer 0 only, not
    // that of the first duplicate.
    EXPECT_EQ(d.objects.size(), 3u);  // each duplicate copied the one line
    EXPECT_EQ(statusText(), "Capa \u00abPlanta (copia) 2\u00bb creada con 1 fendro.");
    duplicateLayer(7);  // no such layer
    EXPECT_EQ(activeDocument().layers.size(), 3u);
}

TEST_F(Panel, ARenameCommitsOnlyAChangedNonEmptyName) {
    startLayerRename(0);
    EXPECT_TRUE(layerRename().allSelected);
    std::vector<QueuedKey> none;
    // The whole name starts out selected, so the typed letters replace it instead of being added
    // to its end.
    ASSERT_TRUE(layerRenameKeys(none, {'M', 'u', 'r', 'o', 's'}));
    EXPECT_EQ(layerRename().text, "Muros");
    layerRenameKeys({{gfx::kKeyEnter, 0}}, {});
    EXPECT_EQ(activeDocument().layers[0].name, "Muros");
    EXPECT_EQ(layerRename().layer, -1);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    startLayerRename(0);
    // Committing the same name, or the emptied text further down, closes the rename without
    // touching the layer. The undo count therefore stays at the one step of the real change.
    commitLayerRename();  // unchanged
    startLayerRename(0);
    layerRenameKeys({{gfx::kKeyBackspace, 0}}, {});  // all selected: emptied
    commitLayerRename();
    EXPECT_EQ(activeDocument().layers[0].name, "Muros");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_FALSE(layerRenameKeys(none, {'x'}));  // no rename under way
}

// --- properties --------------------------------------------------------------

TEST(PanelTexts, VolumesArraysAndMeshLimits) {
    // The input is in mm³ and the unit follows from the size: 2500 / 1000 = 2.5 cm³ and 1500000 /
    // 1000000 = 1.5 dm³. The unit is chosen before rounding, so 999.999 stays in mm³ and reads
    // 1000. The sign is dropped.
    EXPECT_EQ(volumeText(2500), "2.5 cm\u00b3");
    EXPECT_EQ(volumeText(1500000), "1.5 dm\u00b3");
    EXPECT_EQ(volumeText(999.999), "1000 mm\u00b3");
    EXPECT_EQ(volumeText(-2500), "2.5 cm\u00b3");
    EXPECT_EQ(rectangularArrayName({3, 4, 2}), "Matriz 3\u00d74\u00d72");
    // A count of 1 in the third direction is left out of the name, so a flat array reads as two
    // numbers.
    EXPECT_EQ(rectangularArrayName({3, 4, 1}), "Matriz 3\u00d74");

    Object mesh;
    mesh.isMesh = true;
    // triangles is a flat list with three indices per triangle, hence the factor 3. Only the count
    // matters here, so zeros will do. The limit is inclusive: 200000 triangles are still checked
    // and 200001 are not.
    mesh.mesh.edit().triangles.assign(200000 * 3, 0);
    EXPECT_TRUE(meshCheckWanted(mesh));
    mesh.mesh.edit().triangles.resize(200001 * 3);
    EXPECT_FALSE(meshCheckWanted(mesh));

    Object a = line({0, 0, 0}, {1, 0, 0}), b = a;
    EXPECT_EQ(selectionTypeText({&a}), "L\u00ednea \u00b7 abierta");
    // With more than one object only the count is shown. The single object below still carries the
    // name of a line, but its annotation type decides the text.
    EXPECT_EQ(selectionTypeText({&a, &b}), "2 fendros");
    b.annot = AnnotText;
    EXPECT_EQ(selectionTypeText({&b}), "Texto");

    // A free mesh still named by its kind shows whether it is closed now; one
    // with a name of its own (or of another kind) shows the name too.
    const TriMesh cube = boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1);
    // Dropping the last three indices removes one triangle, which is enough to leave the mesh
    // open.
    TriMesh open = cube;
    open.triangles.resize(open.triangles.size() - 3);
    struct Case {
        ObjectKind kind;
        const char* name;  // "" keeps the kind's noun
        bool closed;
        const char* shown;
    };
    // For a solid or surface still named by its kind, the present state replaces the noun: an
    // opened Solid reads "Superficie" and a closed Surface "Sólido". Names of their own, and kinds
    // such as Extrusion or Box, are kept with the state added after the dot.
    const Case cases[] = {
        {ObjectKind::Solid, "", true, "S\u00f3lido"},
        {ObjectKind::Solid, "", false, "Superficie"},
        {ObjectKind::Surface, "", true, "S\u00f3lido"},
        {ObjectKind::Solid, "Pieza", true, "Pieza \u00b7 s\u00f3lido"},
        {ObjectKind::Extrusion, "", false, "Extrusi\u00f3n \u00b7 superficie"},
        {ObjectKind::Box, "", true, "Caja \u00b7 s\u00f3lido"},
    };
    for (const Case& c : cases) {
        Object m = newMeshObject(c.closed ? cube : open, c.kind, 0);
        // The name is overwritten only when the case gives one. Otherwise the name set by
        // newMeshObject stays, which is how the text recognises an object still named by its kind.
        if (*c.name) m.name = c.name;
        m.recompute();
        EXPECT_EQ(selectionTypeText({&m}), c.shown);
    }
}

TEST(PanelRules, TypedValuesAreCheckedByTheirRule) {
    struct Case {
        ParamRule rule;
        double typed;
        bool ok;
        double value;
    };
    const double twoPi = 2 * 3.141592653589793;
    // Angles are typed in degrees and stored in radians, limited to one full turn either way: 400
    // becomes 2π and 90 becomes π/2, while 0 is refused. Turns lose their sign, so −3 gives 3.
    // Values that are not finite are refused.
    const Case cases[] = {
        {ParamRule::Positive, 5, true, 5},        {ParamRule::Positive, 0, false, 0},
        {ParamRule::Positive, -5, false, 0},      {ParamRule::NotZero, -20, true, -20},
        {ParamRule::ZeroAllowed, 0, true, 0},     {ParamRule::Angle, 400, true, twoPi},
        {ParamRule::Angle, -400, true, -twoPi},   {ParamRule::Angle, 0, false, 0},
        {ParamRule::Angle, 90, true, twoPi / 4},  {ParamRule::Turns, -3, true, 3},
        {ParamRule::Positive, NAN, false, 0},     {ParamRule::NotZero, INFINITY, false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(ruleValue(c.rule, c.typed, v), c.ok) << c.typed;
        // The result is compared only for accepted values. Callers should not count on what it
        // holds after a refusal.
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.typed;
        }
    }
    // Typed counts are brought into range instead of being refused: polar arrays run from 2 to 720
    // and NaN gives the minimum. Grid counts start at 1 and are rounded, so 3.6 gives 4, and path
    // counts stop at 4000.
    EXPECT_EQ(polarCountFromTyped(1), 2);
    EXPECT_EQ(polarCountFromTyped(1000), 720);
    EXPECT_EQ(polarCountFromTyped(NAN), 2);
    EXPECT_EQ(gridCountFromTyped(0), 1);
    EXPECT_EQ(gridCountFromTyped(3.6), 4);
    EXPECT_EQ(pathCountFromTyped(1e9), 4000);
    EXPECT_EQ(paramRowsFor(PrimBox).size(), 3u);
    EXPECT_TRUE(paramRowsFor(PrimFreeCurve).empty());
}

TEST_F(Panel, AParameterTypedAsAMeasureIsBoundAndAPlainNumberUnbindsIt) {
    Document& doc = activeDocument();
    doc.measures.push_back({"grosor", 12});
    const int32_t id = doc.add(circle(10))->id;
    // The arguments are the object, the parameter's index (0 is p0, the radius), the value and the
    // text typed. The text is what gets bound, while the value is applied at once.
    ASSERT_TRUE(setPrimitiveParam(id, 0, 12, "grosor"));
    EXPECT_EQ(statusText(), "Atado a \u00abgrosor\u00bb: al cambiar esa medida (pesta\u00f1a Medidas) cambia la pieza.");
    EXPECT_EQ(boundMeasureName(*activeDocument().find(id), 0), "grosor");
    EXPECT_DOUBLE_EQ(activeDocument().find(id)->p0, 12);

    // An empty text means a plain number was typed, so the old binding must go. If it stayed, the
    // next change of the measure would overwrite the 7.
    ASSERT_TRUE(setPrimitiveParam(id, 0, 7, ""));
    EXPECT_EQ(boundMeasureName(*activeDocument().find(id), 0), "");
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);

    // A value the circle rejects changes nothing and takes no undo step.
    EXPECT_FALSE(setPrimitiveParam(id, 0, 0, ""));
    EXPECT_EQ(statusText(), "Ese valor no vale para este par\u00e1metro.");
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
}

TEST_F(Panel, ATypedLengthMovesTheEndOfAStraightLine) {
    const int32_t id = activeDocument().add(line({1, 1, 0}, {4, 5, 0}))->id;  // length 5
    // The line runs 3 across and 4 up, so length 10 doubles both: the end lands on 1 + 6 = 7 and 1
    // + 8 = 9 and the start stays where it is.
    ASSERT_TRUE(setLineLength(id, 10));
    const auto o = activeDocument().find(id);
    EXPECT_NEAR(o->points[1].x, 7, 1e-9);
    EXPECT_NEAR(o->points[1].y, 9, 1e-9);
    EXPECT_EQ(o->points[0].x, 1);
    // A length must be finite and above zero. Refused values are turned away before an undo step
    // is pushed, so the count below is still 1.
    for (double bad : {0.0, -3.0, double(NAN), double(INFINITY)}) EXPECT_FALSE(setLineLength(id, bad));
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

TEST_F(Panel, SelectionLayerAndStrokeAreOneUndoStepEach) {
    Document& doc = activeDocument();
    doc.layers.push_back(Layer{"B"});
    const int32_t a = doc.add(line({0, 0, 0}, {1, 0, 0}, 0))->id;
    const int32_t b = doc.add(line({0, 0, 0}, {2, 0, 0}, 1))->id;
    setSelectionLayer(1);  // empty selection: nothing
    EXPECT_TRUE(activeSpace().undoStack.empty());
    activeDocument().selection = {a, b};
    setSelectionLayer(1);
    // The two flags tell which of the two values to write. Here only the weight is applied, and
    // the 0 passed as line type is ignored, so b keeps its −1.
    setSelectionStroke(0.5, 0, true, false);
    EXPECT_EQ(activeDocument().find(a)->layer, 1);
    EXPECT_EQ(activeDocument().find(a)->lineWeight, 0.5);
    EXPECT_EQ(activeDocument().find(b)->lineType, -1);
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
}

// --- measures ------------------------------------------------------------------

TEST(PanelMeasures, OnlyWholeIdentifiersAreRenamed) {
    // Underscores and digits belong to an identifier, so "ancho_b" and "ancho2" are different
    // names, and "2ancho" is left alone because a digit stands right before it. The ñ counts as a
    // letter too, or "año" would turn into "bño".
    EXPECT_EQ(renameIdentifier("2*ancho+ancho_b", "ancho", "x"), "2*x+ancho_b");
    EXPECT_EQ(renameIdentifier("ancho2*ancho", "ancho", "x"), "ancho2*x");
    EXPECT_EQ(renameIdentifier("2ancho+(ancho)", "ancho", "x"), "2ancho+(x)");
    EXPECT_EQ(renameIdentifier("a\u00f1o+a", "a", "b"), "a\u00f1o+b");
}

TEST_F(Panel, RenamingAMeasureRewritesTheBindingsOfEverySheet) {
    Document& doc = activeDocument();
    doc.measures.push_back({"ancho", 10});
    Object bound = circle(20);
    // "ancho_b" is not a measure of this document. The renaming works on the text alone and does
    // not need an expression that can be evaluated.
    bound.extras.edit().bindings.push_back({0, "2*ancho+ancho_b"});
    doc.add(bound);
    doc.pages.resize(2);
    doc.activePage = 0;
    doc.pages[1].objects.push_back(std::make_shared<const Object>(bound));
    doc.pages[1].objects.push_back(std::make_shared<const Object>(bound));
    std::string msg;
    ASSERT_TRUE(renameMeasure("ancho", "x", msg));
    EXPECT_EQ(activeDocument().objects[0]->extras->bindings[0].text, "2*x+ancho_b");
    EXPECT_EQ(activeDocument().pages[1].objects[1]->extras->bindings[0].text, "2*x+ancho_b");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);

    EXPECT_FALSE(renameMeasure("x", "1x", msg));
    EXPECT_FALSE(msg.empty());

    ASSERT_TRUE(removeMeasure("x"));
    // The count covers both sheets: one piece on the active sheet and two on the other. The
    // bindings are removed but the radius stays at 20, so removing a measure does not move the
    // geometry.
    EXPECT_EQ(statusText(), "Medida \u00abx\u00bb quitada; 3 piezas se quedan con su valor actual.");
    EXPECT_TRUE(activeDocument().pages[1].objects[0]->extras->bindings.empty());
    EXPECT_DOUBLE_EQ(activeDocument().objects[0]->p0, 20);
}

TEST_F(Panel, RenamingOrRemovingAMeasureIsOneUndoInBothSpaces) {
    // The model keeps "ancho"; a piece of the sheets is bound to it.
    activeDocument().measures.push_back({"ancho", 10});
    Object bound = circle(20);
    bound.extras.edit().bindings.push_back({0, "2*ancho"});
    activeDocument().add(bound);
    const int32_t onSheet = storedSpace().document.add(bound)->id;
    // Reads the binding afresh through storedSpace() at each call, since undo and redo change that
    // document between calls. A missing binding gets a text of its own so that the comparisons can
    // tell it apart.
    auto sheetBinding = [&] {
        const auto& b = storedSpace().document.find(onSheet)->extras->bindings;
        return b.empty() ? std::string("(ninguna)") : b[0].text;
    };
    std::string msg;
    ASSERT_TRUE(renameMeasure("ancho", "largo", msg));
    EXPECT_EQ(sheetBinding(), "2*largo");
    // The rename was made from the active space but also changed the stored one, which must
    // therefore be marked as modified.
    EXPECT_TRUE(storedSpace().modified);
    undo();
    EXPECT_EQ(activeDocument().measures[0].name, "ancho");
    EXPECT_EQ(activeDocument().objects[0]->extras->bindings[0].text, "2*ancho");
    EXPECT_EQ(sheetBinding(), "2*ancho");
    redo();
    EXPECT_EQ(activeDocument().measures[0].name, "largo");
    EXPECT_EQ(sheetBinding(), "2*largo");

    ASSERT_TRUE(removeMeasure("largo"));
    EXPECT_EQ(sheetBinding(), "(ninguna)");
    undo();
    EXPECT_EQ(activeDocument().measures[0].name, "largo");
    EXPECT_EQ(sheetBinding(), "2*largo");

    // A later step of the model alone is undone alone.
    pushUndo();
    // This step touches the active space only. An undo that also took the stored space back would
    // return its binding to "2*ancho".
    activeDocument().add(circle(5));
    undo();
    EXPECT_EQ(sheetBinding(), "2*largo");
    EXPECT_EQ(activeDocument().measures[0].name, "largo");
}

TEST_F(Panel, NewMeasuresAreGrosorThenNumberedInWorkUnits) {
    activeDocument().unit = 10;  // centimetres
    startNewMeasure();
    ASSERT_EQ(activeDocument().measures.size(), 1u);
    EXPECT_EQ(activeDocument().measures[0].name, "grosor");
    // Measures are stored in millimetres whatever the work unit, so the 19 is not multiplied by
    // 10. The second measure starts at 10 work units instead, which here makes 100.
    EXPECT_EQ(activeDocument().measures[0].value, 19);
    EXPECT_EQ(statusText(), "Medida \u00abgrosor\u00bb creada: c\u00e1mbiale el nombre y el valor. Luego escribe su "
                            "nombre en cualquier campo o en la barra de \u00f3rdenes.");
    startNewMeasure();
    EXPECT_EQ(activeDocument().measures[1].name, "medida2");
    EXPECT_EQ(activeDocument().measures[1].value, 100);  // 10 cm
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);

    // Names: trimmed; refused when not a name or taken, with nothing pushed.
    std::string msg;
    const std::string invalid =
        "Nombre no v\u00e1lido: empieza por una letra y usa solo letras, cifras o \u00ab_\u00bb (sin espacios).";
    for (const char* bad : {"2x", "dos x", "", "   "}) {
        EXPECT_FALSE(renameMeasure("medida2", bad, msg)) << bad;
        EXPECT_EQ(msg, invalid) << bad;
    }
    // The name is trimmed before it is compared, so spaces around it do not get past the check for
    // duplicates.
    EXPECT_FALSE(renameMeasure("medida2", " grosor ", msg));
    EXPECT_EQ(msg, "Ya hay una medida que se llama \u00abgrosor\u00bb.");
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
    EXPECT_TRUE(renameMeasure("grosor", "  canto ", msg));
    EXPECT_EQ(activeDocument().measures[0].name, "canto");
    // With "grosor" free again the next new measure takes it.
    EXPECT_EQ(newMeasureName(activeDocument()), "grosor");
}

TEST_F(Panel, AMeasureValueMovesEveryCopyOfABoundComponentInOneStep) {
    Document& doc = activeDocument();
    doc.measures.push_back({"radio", 20});
    Object piece = circle(20);
    piece.linkId = 3;
    piece.extras.edit().bindings.push_back({0, "radio"});
    const int32_t a = doc.add(piece)->id;
    // A copy turned a quarter about the Z axis stands for a second instance of the component. It
    // has to follow the radius even though its own bindings are cleared next.
    Object turned = transformedObject(*doc.find(a), axisRotationMatrix({0, 0, 0}, {0, 0, 1}, M_PI / 2));
    turned.extras.edit().bindings.clear();  // only one piece of the component is bound
    const int32_t b = doc.add(turned)->id;
    doc.add(circle(5));       // not bound, not a copy: stays

    ASSERT_TRUE(setMeasureValue("radio", 35));
    EXPECT_DOUBLE_EQ(activeDocument().find(a)->p0, 35);
    EXPECT_DOUBLE_EQ(activeDocument().find(b)->p0, 35);
    EXPECT_DOUBLE_EQ(activeDocument().objects[2]->p0, 5);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // The message counts the piece that was bound when the value changed, not the copy that
    // followed it, hence 1 although two circles moved.
    EXPECT_EQ(statusText(), "\u00abradio\u00bb = 35 mm \u00b7 1 pieza puesta al d\u00eda.");
    // The copy took the piece's binding with its shape.
    EXPECT_EQ(boundParameterCount(activeDocument(), "radio"), 2);
    undo();
    EXPECT_DOUBLE_EQ(activeDocument().find(b)->p0, 20);

    // A measure nothing uses: only the name and the length.
    activeDocument().measures.push_back({"libre", 1});
    ASSERT_TRUE(setMeasureValue("libre", 2));
    EXPECT_EQ(statusText(), "\u00ablibre\u00bb = 2 mm.");
    ASSERT_TRUE(removeMeasure("libre"));
    EXPECT_EQ(statusText(), "Medida \u00ablibre\u00bb quitada.");
}

// --- lists and the sheet ------------------------------------------------------------

TEST_F(Panel, TheSheetShowsPaperAndScaleAndTheScaleReachesTheAnnotations) {
    // Sizes a few tenths of a millimetre off 297 × 210 still count as A4, and the name does not
    // depend on which side is longer.
    EXPECT_EQ(paperSizeName(297.4, 210.3), "A4");
    EXPECT_EQ(paperOrientation(297.4, 210.3), "Horizontal");
    EXPECT_EQ(paperSizeName(210, 297), "A4");
    EXPECT_EQ(paperSizeName(300, 300), "Personalizado");
    // A scale below one is shown by its inverse, 1 / 0.02 = 50, and a larger one as it stands.
    // Zero has no ratio and gets a dash.
    EXPECT_EQ(drawingScaleText(0.02), "1:50");
    EXPECT_EQ(drawingScaleText(2), "2:1");
    EXPECT_EQ(drawingScaleText(0), "\u2014");

    Document& doc = activeDocument();
    Object text;
    text.annot = AnnotText;
    text.text = "hola";
    const int32_t id = doc.add(text)->id;
    ASSERT_TRUE(setSheetScale(0.02));
    // Annotations keep the inverse of the sheet's scale, 1 / 0.02 = 50, so setting the scale has
    // to update them in the same undo step.
    EXPECT_DOUBLE_EQ(activeDocument().find(id)->extras->annotScale, 50);
    EXPECT_DOUBLE_EQ(activeDocument().page.scale, 0.02);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_FALSE(setSheetScale(NAN));
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
}

}  // namespace
