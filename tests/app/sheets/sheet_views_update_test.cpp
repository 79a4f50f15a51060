// The update of generated sheet views (F5): the linework comes back from the
// model on every sheet as one undo step, layers per model layer and class
// are made once, circles stay circles, retouched lines stay and keep their
// twins out, and dimensions follow the model or are reported.

#include "app/sheets/sheet_views_command.h"

#include "app/start/shell_actions.h"
#include "workspace/actions.h"
#include "sheet_tools_fixtures.h"
#include "sheets/sheet_views_update.h"
#include "tools/tool_sets.h"
#include "app/commands/space_switch.h"

namespace {

void expectNear(Vec3 a, Vec3 b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class SheetViewsUpdate : public SheetToolsTest {
protected:
    void SetUp() override {
        SheetToolsTest::SetUp();
        Document& model = modelDocument();
        model.layers.push_back(Layer{});
        model.layers[1].name = "Muros";
        model.layers[1].color = {200, 10, 10};
        // A roof hiding a smaller box below it in plan.
        Object roof = sheetTestBox({0, 0, 500}, {1000, 1000, 600});
        roof.layer = 1;
        roofId = model.add(std::move(roof))->id;
        Object below = sheetTestBox({200, 200, 0}, {800, 800, 100});
        below.layer = 1;
        model.add(std::move(below));
    }
    // The sheets with a plan (hidden lines drawn) and a section through
    // both boxes on the current sheet.
    static void addViews(Document& sheets) {
        ViewDef plan;
        plan.id = sheets.nextViewId++;
        plan.kind = 0;
        plan.projectionFlag = true;
        plan.scale = 0.1;
        plan.offsetX = 100;
        plan.offsetY = 50;
        sheets.viewDefs.push_back(plan);
        ViewDef section;
        section.id = sheets.nextViewId++;
        section.kind = 4;
        section.lineStart = {-100, 500, 0};
        section.lineEnd = {1100, 500, 0};
        section.direction = {0, 0, 1};
        section.scale = 0.1;
        section.offsetX = 250;
        section.offsetY = 50;
        sheets.viewDefs.push_back(section);
    }
    static int layersNamed(const Document& doc, const std::string& name) {
        int n = 0;
        for (const Layer& l : doc.layers) n += l.name == name;
        return n;
    }
    static std::vector<std::shared_ptr<const Object>> generated(const Document& doc) {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& o : doc.objects)
            if (o->extras->viewId != 0) out.push_back(o);
        return out;
    }
    int32_t roofId = 0;
};

TEST_F(SheetViewsUpdate, EverySheetIsRegeneratedAsOneStepWithItsLayersMadeOnce) {
    Document& sheets = storedSpace().document;
    addViews(sheets);
    sheets.addPage("Segunda");  // a second sheet without views, now current
    ASSERT_EQ(sheets.pages.size(), 2u);
    updateSheetViews();
    ASSERT_TRUE(sheetsActive());
    EXPECT_EQ(statusText(), "Vistas de las 2 l\u00e1minas actualizadas con el modelo.");
    EXPECT_EQ(activeDocument().activePage, 1);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_EQ(viewUpdateSignature(), modelDocument().modelSignature());

    activeDocument().setActivePage(0);
    const Document& first = activeDocument();
    const auto pieces = generated(first);
    ASSERT_FALSE(pieces.empty());
    for (const char* name : {"Muros", "Muros \u00b7 ocultas", "Muros \u00b7 secci\u00f3n"})
        EXPECT_EQ(layersNamed(first, name), 1) << name;
    const Layer& hidden = first.layers[size_t(generatedLineLayer(activeDocument(), modelDocument(), 1, 1))];
    EXPECT_EQ(hidden.lineType, 1);
    EXPECT_EQ(hidden.lineWeight, 0.13);
    EXPECT_EQ(hidden.color, (Color3{200, 10, 10}));
    bool hatch = false;
    for (const auto& o : pieces) {
        EXPECT_NE(o->extras->genKey, 0u);
        EXPECT_FALSE(o->extras->retouched);
        hatch = hatch || (o->annot == AnnotHatch && o->name == "Sombreado");
    }
    EXPECT_TRUE(hatch);
    // The plan's outline: the roof, 1000 mm at 1:10 from (100, 50).
    Box3 planBox;
    for (const auto& o : pieces)
        if (o->extras->viewId == first.viewDefs[0].id && first.layers[size_t(o->layer)].name == "Muros") {
            expandBox(planBox, o->bounds.min);
            expandBox(planBox, o->bounds.max);
        }
    EXPECT_NEAR(planBox.max.x - planBox.min.x, 100, 1e-6);
    EXPECT_NEAR(planBox.max.y - planBox.min.y, 100, 1e-6);

    // Again with the model as it was: the same pieces, no new layers, and no
    // undo step that would change nothing; undo goes back before the update.
    const size_t count = first.objects.size(), layers = first.layers.size();
    updateSheetViews();
    activeDocument().setActivePage(0);
    EXPECT_EQ(activeDocument().objects.size(), count);
    EXPECT_EQ(activeDocument().layers.size(), layers);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    undo();
    EXPECT_EQ(activeSpace().undoStack.size(), 0u);
}

// F5 with nothing changed in the model leaves the sheets as they were (the
// same records, the selection kept) and no undo step, on every sheet; a
// moved solid gives exactly one step, and undoing it brings back the views
// drawn before.
TEST_F(SheetViewsUpdate, OnlyAnUpdateThatChangesTheViewsIsAnUndoStep) {
    Document& stored = storedSpace().document;
    addViews(stored);
    stored.addPage("Segunda");
    addViews(stored);
    updateSheetViews();
    ASSERT_EQ(activeSpace().undoStack.size(), 1u);
    auto everySheet = [] {
        std::vector<std::shared_ptr<const Object>> all;
        Document& d = activeDocument();
        const int32_t current = d.activePage;
        for (int32_t i = 0; i < int32_t(d.pages.size()); ++i) {
            d.setActivePage(i);
            all.insert(all.end(), d.objects.begin(), d.objects.end());
        }
        d.setActivePage(current);
        return all;
    };
    const auto drawn = everySheet();
    ASSERT_FALSE(generated(activeDocument()).empty());
    const int32_t piece = generated(activeDocument()).front()->id;
    activeDocument().selection = {piece};
    const std::uint32_t changes = changeCounter();

    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas de las 2 l\u00e1minas actualizadas con el modelo.");
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_EQ(changeCounter(), changes);
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{piece});
    EXPECT_EQ(everySheet(), drawn);

    // The roof moved 200 mm along X: both plans and sections follow, in one step.
    Object moved = *modelDocument().find(roofId);
    for (Vec3& v : moved.mesh.edit().vertices) v.x += 200;
    modelDocument().replace(roofId, std::move(moved));
    updateSheetViews();
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
    EXPECT_NE(everySheet(), drawn);
    undo();
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    EXPECT_EQ(everySheet(), drawn);
}

TEST_F(SheetViewsUpdate, ACircleStaysOneCircleAndARetouchedLineIsKeptWithoutItsTwin) {
    Object cylinder;
    cylinder.isMesh = true;
    cylinder.name = "Cilindro";
    cylinder.prim = PrimCylinder;
    cylinder.p0 = 100;
    cylinder.p1 = 200;
    Plane frame;
    frame.origin = {3000, 0, 0};
    cylinder.frame = frame;
    cylinder.tessellate();
    modelDocument().add(std::move(cylinder));
    Document& sheets = storedSpace().document;
    addViews(sheets);
    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo.");
    Document& doc = activeDocument();
    int circles = 0;
    // The top rim, visible (the bottom one lies hidden under it).
    for (const auto& o : generated(doc))
        if (o->prim == PrimCircle && doc.layers[size_t(o->layer)].name == "Capa 01") {
            ++circles;
            EXPECT_EQ(o->name, "C\u00edrculo");
            EXPECT_NEAR(o->p0, 10, 1e-6);
            expectNear(o->frame->origin, {100 + 300, 50, 0}, 1e-6);
        }
    EXPECT_EQ(circles, 1);

    // A line moved by hand is retouched; the update keeps it, counts it and
    // draws no twin.
    std::shared_ptr<const Object> line;
    for (const auto& o : generated(doc))
        if (o->prim == PrimNone && o->annot == AnnotNone) line = o;
    ASSERT_NE(line, nullptr);
    Object moved = *line;
    for (Vec3& p : moved.points) p.y += 5;
    doc.replace(line->id, std::move(moved));
    ASSERT_TRUE(doc.find(line->id)->extras->retouched);
    const size_t count = doc.objects.size();
    doc.selection = {line->id};
    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo; 1 l\u00ednea retocada a mano se conserva.");
    EXPECT_NE(activeDocument().find(line->id), nullptr);
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{line->id});
    EXPECT_EQ(activeDocument().objects.size(), count);
}

TEST_F(SheetViewsUpdate, AnOffsetCopyOfAGeneratedCircleDeletedLeavesTheCircleDrawn) {
    Object cylinder;
    cylinder.isMesh = true;
    cylinder.name = "Cilindro";
    cylinder.prim = PrimCylinder;
    cylinder.p0 = 100;
    cylinder.p1 = 200;
    Plane frame;
    frame.origin = {3000, 0, 0};
    cylinder.frame = frame;
    cylinder.tessellate();
    modelDocument().add(std::move(cylinder));
    addViews(storedSpace().document);
    updateSheetViews();
    // The top rim in the plan: a circle of radius 10 at (400, 50).
    auto rims = [] {
        std::vector<std::shared_ptr<const Object>> out;
        for (const auto& o : generated(activeDocument()))
            if (o->prim == PrimCircle && o->extras->viewId == activeDocument().viewDefs[0].id &&
                activeDocument().layers[size_t(o->layer)].name == "Capa 01")
                out.push_back(o);
        return out;
    };
    ASSERT_EQ(rims().size(), 1u);
    const int32_t rim = rims()[0]->id;

    // Offset by a click 15 from its centre, then the copy deleted.
    registerToolSets();
    activeDocument().selection = {rim};
    activateTool(findToolIndex("Desfase"));
    ASSERT_NE(activeTool(), nullptr);
    sendPointToTool({415, 50, 0}, Plane{});
    dropFinishedTool();
    ASSERT_EQ(activeTool(), nullptr);
    const Object& copy = *activeDocument().objects.back();
    ASSERT_NE(copy.id, rim);
    EXPECT_NEAR(copy.p0, 15, 1e-9);
    EXPECT_EQ(copy.extras->viewId, 0);
    EXPECT_EQ(copy.extras->genKey, 0u);
    activeDocument().selection = {copy.id};
    activateTool(findToolIndex("Eliminar"));
    dropFinishedTool();
    EXPECT_NE(activeDocument().find(rim), nullptr);
    EXPECT_TRUE(activeDocument().viewDefs[0].suppressed.empty());

    // The next update still draws the rim, untouched.
    updateSheetViews();
    ASSERT_EQ(rims().size(), 1u);
    EXPECT_NEAR(rims()[0]->p0, 10, 1e-6);
    expectNear(rims()[0]->frame->origin, {400, 50, 0}, 1e-6);
}

TEST_F(SheetViewsUpdate, DimensionsFollowTheModelOrAreReportedWhenTheirGeometryWent) {
    Document& sheets = storedSpace().document;
    addViews(sheets);
    const int32_t planId = sheets.viewDefs[0].id;
    // A dimension between the roof's corners (0,0) and (1000,0) seen in plan:
    // sheet points (100, 50) and (200, 50), its line 10 below.
    const auto& roof = *modelDocument().find(roofId);
    int32_t v0 = -1, v1 = -1;
    for (size_t i = 0; i < roof.mesh->vertices.size(); ++i) {
        const Vec3 p = roof.mesh->vertices[i];
        if (p.z > 550 && p.y == 0 && p.x == 0) v0 = int32_t(i);
        if (p.z > 550 && p.y == 0 && p.x == 1000) v1 = int32_t(i);
    }
    ASSERT_GE(v0, 0);
    ASSERT_GE(v1, 0);
    Object dim = newCurveObject({}, false, "Cota", activeDocument().currentLayer);
    dim.annot = AnnotDimension;
    dim.p0 = 0;
    dim.controlPoints = std::vector<Vec3>{{100, 50, 0}, {200, 50, 0}, {150, 40, 0}};
    dim.extras.edit().dimAnchors = std::vector<int32_t>{planId, roofId, v0, planId, roofId, v1, 0, 0, 0};
    const int32_t dimId = sheets.add(std::move(dim))->id;

    // The roof moves 100 mm in x: 10 mm on the sheet.
    Object roofMoved = roof;
    for (Vec3& p : roofMoved.mesh.edit().vertices) p.x += 100;
    modelDocument().replace(roofId, std::move(roofMoved));
    updateSheetViews();
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo; 1 cota se ha puesto al d\u00eda.");
    const auto& points = *activeDocument().find(dimId)->controlPoints;
    expectNear(points[0], {110, 50, 0}, 1e-6);
    expectNear(points[1], {210, 50, 0}, 1e-6);
    expectNear(points[2], {160, 40, 0}, 1e-6);

    // The roof deleted: the dimension stays where it was and is reported.
    switchSpace(false);
    activeDocument().erase(roofId);
    updateSheetViews();
    EXPECT_EQ(statusText(),
              "Vistas actualizadas con el modelo. Hay cotas que apuntaban a geometr\u00eda que ya no existe: "
              "rev\u00edsalas.");
    ASSERT_NE(activeDocument().find(dimId), nullptr);
    expectNear((*activeDocument().find(dimId)->controlPoints)[0], {110, 50, 0}, 1e-6);
}

TEST_F(SheetViewsUpdate, WithoutModelOrViewsNothingChanges) {
    updateSheetViews();
    EXPECT_EQ(statusText(), "Esta l\u00e1mina no tiene vistas vinculadas al modelo (se crean con Archivo \u2192 Vistas, "
                            "Secci\u00f3n o Corte).");
    EXPECT_TRUE(activeSpace().undoStack.empty());
    switchSpace(false);
    activeDocument().objects.clear();
    updateSheetViews();
    EXPECT_EQ(statusText(),
              "No hay modelo abierto: abre la l\u00e1mina junto con su modelo para poner al d\u00eda sus vistas.");
    EXPECT_FALSE(sheetsActive());
}

TEST_F(SheetViewsUpdate, TheCommandWordDoesNothingWhileAToolRuns) {
    addViews(storedSpace().document);
    registerShellActions();
    setActiveTool(std::make_unique<PointTool>());
    setStatus("");
    runAction("actualizar_vistas");
    EXPECT_EQ(statusText(), "");
    EXPECT_FALSE(sheetsActive());
    cancelTool();
    runAction("actualizar_vistas");
    EXPECT_EQ(statusText(), "Vistas actualizadas con el modelo.");
}

}  // namespace
