// The right panel's sections for one kind of selection and the sheet: the
// viewport window's menus and edits, the north of the model, the coil rows,
// the rows of leaders, dimensions and texts, the reference image's edits
// and the paper choices of the sheet section.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sheet_tools_fixtures.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_image.h"
#include "app/panel/panel_kind_rows.h"
#include "tools/utilities/leader_tool.h"
#include "app/panel/panel_sheet.h"
#include "app/panel/panel_viewport.h"
#include "model/images.h"
#include "model/number_format.h"
#include "workspace/work_units.h"
#include "sheets/viewport_window_data.h"
#include "tools/paper/viewport_window_edit.h"
#include "app/commands/space_switch.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Separators become "-", so a comparison checks their places as well as the order of the entries.
std::vector<std::string> labels(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& m : items) out.push_back(m.separator ? "-" : m.label);
    return out;
}

// The pointer leads into the given vector and is good only as long as that lives. On a menu built
// within the call, it must be used in the same statement. Null when no entry has the label.
const MenuItem* itemOf(const std::vector<MenuItem>& items, const std::string& label) {
    for (const MenuItem& m : items)
        if (m.label == label) return &m;
    return nullptr;
}

// --- viewport windows ------------------------------------------------------------

using PanelViewport = SheetWithViewportTest;

TEST_F(PanelViewport, TheViewMenuListsTheKindsAndASectionShowsItsOwnFirst) {
    auto menu = viewKindMenu(windowId);
    EXPECT_EQ(labels(menu), (std::vector<std::string>{"Planta", "Planta (corte)", "Alzado", "Alzado posterior",
                                                      "Perfil derecho", "Perfil izquierdo", "Axonometr\u00eda",
                                                      "Perspectiva"}));
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_FALSE(menu[1].ticked);
    // Kind 4 is a section, which is not among the eight kinds offered. The menu puts it on top as
    // a ninth entry, ticked and without an action: it names the present state and can't be picked.
    editViewportData(windowId, [](VpData& d) { d.kind = 4; });
    menu = viewKindMenu(windowId);
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_EQ(menu[0].label, "Secci\u00f3n");
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_FALSE(menu[0].action);
    // An id that belongs to no window gives an empty menu.
    EXPECT_TRUE(viewKindMenu(windowId + 100).empty());
}

TEST_F(PanelViewport, APerspectiveTakesThePaneCameraKeepsItsScaleAndIsCentredInTwoSteps) {
    // A scale of 1:20, unlike the 1:50 of a new window, so a scale that was reset instead of kept
    // would show up.
    editViewportData(windowId, [](VpData& d) { d.scale = 0.05; });
    // Counted after the scale edit, so that only the steps of the change of kind are measured.
    const size_t steps = activeSpace().undoStack.size();
    const VpData fresh = newVpData(8);
    changeWindowViewKind(windowId, 8);
    EXPECT_EQ(record().kind, 8);
    EXPECT_EQ(record().scale, 0.05);
    EXPECT_EQ(record().yaw, fresh.yaw);
    EXPECT_EQ(record().pitch, fresh.pitch);
    EXPECT_EQ(record().distance, fresh.distance);
    // The box of the model is 1000 × 500 × 300 from the origin.
    EXPECT_EQ(record().target, (Vec3{500, 250, 150}));
    // Two steps: one for the new kind with its camera and one for the centring, so a single undo
    // takes back only the centring.
    EXPECT_EQ(activeSpace().undoStack.size(), steps + 2);
}

TEST_F(PanelViewport, HiddenLayersAreCountedToggledAndAllShownAgain) {
    Document& model = modelDocument();
    // The model starts with one layer, so these four make five.
    for (const char* n : {"B", "C", "D", "E"}) model.layers.push_back(Layer{n});
    EXPECT_EQ(windowLayersText(record(), model), "Todas (5)");
    auto menu = windowLayersMenu(windowId);
    // Five layers and two more entries, the last being "Mostrar todas".
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_FALSE(menu.back().enabled);  // "Mostrar todas" while nothing is hidden
    itemOf(menu, "B")->action();
    // The menu is built again for each click, so that it starts from the window's latest record.
    itemOf(windowLayersMenu(windowId), "D")->action();
    // Hidden layers are kept by name, in the order they were hidden.
    EXPECT_EQ(record().hiddenLayers, (std::vector<std::string>{"B", "D"}));
    // The text counts the layers still shown: 5 less the 2 hidden.
    EXPECT_EQ(windowLayersText(record(), model), "3 de 5");
    menu = windowLayersMenu(windowId);
    EXPECT_FALSE(itemOf(menu, "B")->ticked);
    EXPECT_TRUE(itemOf(menu, "C")->ticked);
    itemOf(menu, "B")->action();  // shown again, D keeps its place
    EXPECT_EQ(record().hiddenLayers, (std::vector<std::string>{"D"}));
    menu = windowLayersMenu(windowId);
    ASSERT_TRUE(menu.back().enabled);
    menu.back().action();
    EXPECT_EQ(windowLayersText(record(), model), "Todas (5)");
    // One step for each action: B hidden, D hidden, B shown, all shown.
    EXPECT_EQ(activeSpace().undoStack.size(), 4u);
}

TEST_F(PanelViewport, TheScaleAndScaleBarMenusSetTheRecord) {
    auto scales = windowScaleMenu(windowId);
    const MenuItem* fifty = itemOf(scales, "1:50");
    ASSERT_NE(fifty, nullptr);
    EXPECT_TRUE(fifty->ticked);  // a new window starts at 1:50
    // The two entries that are not fixed scales close the list, so they are looked up from its
    // end.
    EXPECT_EQ(scales[scales.size() - 2].label, "Ajustar al marco");
    EXPECT_EQ(scales.back().label, "Otra escala\u2026");
    itemOf(scales, "1:100")->action();
    EXPECT_EQ(record().scale, 0.01);
    auto bars = scaleBarStyleMenu(windowId);
    EXPECT_EQ(labels(bars), (std::vector<std::string>{"Bloques alternos", "L\u00ednea con marcas", "Regla doble"}));
    // The place in the menu is the number stored, here 2 for the third style.
    bars[2].action();
    EXPECT_EQ(record().scaleBarStyle, 2);
}

TEST_F(PanelViewport, TheNorthIsTheModelsAndOneUndoStepOfTheModel) {
    // The model stores the north as an angle where 90 is straight up, and the field shows the turn
    // from there, kept from 0 up to 360: 105 gives 15, while 45 gives -45 and so 315.
    EXPECT_EQ(northFieldValue(90), 0);
    EXPECT_EQ(northFieldValue(105), 15);
    EXPECT_EQ(northFieldValue(45), 315);
    // Takes radians and gives degrees in one full turn: -400 becomes -40 and then 320. The
    // conversion is not exact, hence the tolerance.
    EXPECT_NEAR(shownYawDegrees(-400 * kPi / 180), 320, 1e-9);
    const size_t sheetSteps = activeSpace().undoStack.size();
    commitNorthAngle(15);
    // The way back from the field: 90 + 15.
    EXPECT_EQ(modelDocument().north, 105);
    EXPECT_EQ(statusText(), "Norte del proyecto girado 15\u00b0 (antihorario) desde arriba de la planta.");
    // The sheet is the active space, so the model is the stored one. The step must land there,
    // with the old north of 90 in it, and leave the sheet's own undo stack alone.
    EXPECT_EQ(storedSpace().undoStack.size(), 1u);
    EXPECT_EQ(storedSpace().undoStack.back().north, 90);
    EXPECT_TRUE(storedSpace().modified);
    EXPECT_EQ(activeSpace().undoStack.size(), sheetSteps);
    // A value that is not a number is refused and the north stays.
    commitNorthAngle(NAN);
    EXPECT_EQ(modelDocument().north, 105);
}

TEST_F(PanelViewport, ANorthTypedOnTheSheetLeavesNothingToRedoInTheModel) {
    // An edit of the model, undone there: the model space has one redo.
    exchangeSpaces();
    const size_t modelObjects = activeDocument().objects.size();
    pushUndo();
    activeDocument().add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "L\u00ednea", activeDocument().currentLayer));
    undo();
    ASSERT_EQ(activeSpace().redoStack.size(), 1u);
    exchangeSpaces();
    // The count must rise although the edit lands in the space that isn't active.
    const std::uint32_t counter = changeCounter();
    commitNorthAngle(30);
    EXPECT_GT(changeCounter(), counter);
    exchangeSpaces();
    // A new edit drops what could be redone, even when it comes from the other space. Had the old
    // step survived, redo would put back the line on a document from before the north was turned.
    EXPECT_TRUE(activeSpace().redoStack.empty());
    redo();
    // The redo finds nothing, so the north stays at 90 + 30.
    EXPECT_EQ(activeDocument().north, 120);
    undo();
    EXPECT_EQ(activeDocument().north, 90);
    EXPECT_EQ(activeDocument().objects.size(), modelObjects);
    // Goes back to the sheet, which is where the fixture began.
    exchangeSpaces();
}

// --- coils, leaders, dimensions and texts ----------------------------------------------

using PanelRows = ToolFrameworkTest;

// A valid coil to start from. The checks below look for its 50 in p1 and for its 3 in p2, turned
// to -3.
Object spiral() {
    Object o;
    o.name = "Espiral";
    o.prim = PrimSpiral;
    o.p0 = 0;
    o.p1 = 50;
    o.p2 = 3;
    o.tessellate();
    return o;
}

TEST(PanelRowTexts, AnglesAxesAndArrowStyles) {
    // Whole turns are dropped but the sign is kept: -370 gives -10, not 350.
    EXPECT_EQ(reducedStartAngle(370), 10);
    EXPECT_EQ(reducedStartAngle(-370), -10);
    // Only the line of the axis matters, not its length or sense. A direction along none of the
    // three axes is "Otro".
    EXPECT_EQ(helixAxisLabel({0, 0, -2}), "Z");
    EXPECT_EQ(helixAxisLabel({3, 0, 0}), "X");
    EXPECT_EQ(helixAxisLabel({0, 1, 0}), "Y");
    EXPECT_EQ(helixAxisLabel({1, 1, 0}), "Otro");
    EXPECT_EQ(leaderFieldText("uno\ndos"), "uno / dos");
}

// The "Flecha" row names the head the leader is drawn with: the stored
// number rounded (halves away from zero), and any number that names no head
// (NaN, negative, above 4, huge) is drawn and named as the closed head.
TEST(PanelRowTexts, TheArrowRowNamesTheHeadTheLeaderIsDrawnWith) {
    // The rounding edges are the cases to watch: 2.4 goes to 2 and 2.5 to 3, while 4.49 still
    // gives 4 but 4.5 gives 5, which names no head and falls back to the closed one.
    const struct {
        double p0;
        const char* shown;
    } cases[] = {{0, "Cerrada"},   {1, "Abierta"},    {2.4, "Oblicua"}, {2.5, "Sin flecha"}, {3, "Sin flecha"},
                 {4, "Punto"},     {4.49, "Punto"},   {4.5, "Cerrada"}, {9, "Cerrada"},      {-1, "Cerrada"},
                 {-2.5, "Cerrada"}, {NAN, "Cerrada"}, {1e300, "Cerrada"}};
    // Only the labels are read and no action is run, so no leader with this id is needed.
    const std::vector<std::string> names = labels(arrowMenu(0, LeaderArrow::Filled));
    ASSERT_EQ(names, (std::vector<std::string>{"Cerrada", "Abierta", "Oblicua", "Sin flecha", "Punto"}));
    // Makes a leader with the given number stored. recompute() comes after the points and the
    // number, since the segments and loops compared below depend on them.
    auto built = [](double p0) {
        Object leader;
        leader.annot = AnnotLeader;
        leader.controlPoints = {{0, 0, 0}, {20, 10, 0}, {30, 10, 0}};
        leader.p0 = p0;
        leader.recompute();
        return leader;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p0);
        const Object leader = built(c.p0);
        EXPECT_EQ(std::string(leaderArrowName(leaderArrow(leader))), c.shown);
        // The head of that name (its place in the menu) draws the same.
        const size_t k = size_t(std::find(names.begin(), names.end(), c.shown) - names.begin());
        // The check above fixes the order of the names, so a name's place in the menu is also the
        // whole number that stands for its head.
        const Object named = built(double(k));
        // Comparing the geometry, not just the name, catches a row that says one head while
        // another is drawn.
        EXPECT_EQ(leader.extras->segments.get(), named.extras->segments.get());
        EXPECT_EQ(leader.extras->hatchLoops.get(), named.extras->hatchLoops.get());
    }
}

TEST_F(PanelRows, CoilEditsFlipTheDirectionTurnTheStartAndRefuseBadNumbers) {
    const int32_t id = activeDocument().add(spiral())->id;
    auto menu = directionMenu(id, false);
    ASSERT_EQ(labels(menu), (std::vector<std::string>{"Antihorario", "Horario"}));
    EXPECT_TRUE(menu[0].ticked);
    menu[1].action();
    // Choosing the other direction changes the sign and keeps the size.
    EXPECT_EQ(activeDocument().find(id)->p2, -3);
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    // The typed 370 degrees are brought down to 10 before they are stored in radians.
    ASSERT_TRUE(editCoil(id, [](Object& o) { o.setStartAngle(reducedStartAngle(370) * kPi / 180); }));
    EXPECT_NEAR(activeDocument().find(id)->startAngle(), 10 * kPi / 180, 1e-9);
    // The edit gives an impossible curve, so editCoil undoes it whole: the old 50 is back, the
    // status line says why, and no step is added to the two before it.
    EXPECT_FALSE(editCoil(id, [](Object& o) { o.p1 = -5; }));
    EXPECT_EQ(statusText(), "Ese valor no vale para esta curva.");
    EXPECT_EQ(activeDocument().find(id)->p1, 50);
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);
}

TEST_F(PanelRows, LeaderDimensionAndTextRowsEditTheirAnnotation) {
    Document& doc = activeDocument();
    Object leader;
    leader.annot = AnnotLeader;
    leader.points = {{0, 0, 0}, {10, 10, 0}};
    leader.text = "nota";
    const int32_t ld = doc.add(leader)->id;
    // The reverse of leaderFieldText: each " / " in the field becomes a line break in the leader.
    setLeaderText(ld, "one / two / three");
    EXPECT_EQ(activeDocument().find(ld)->text, "one\ntwo\nthree");
    setLeaderText(ld, "one / two / three");  // unchanged: no step
    EXPECT_EQ(activeSpace().undoStack.size(), 1u);
    std::string many;
    // Twelve lines, "0 / 1 / 2" up to 11, two more than a leader takes.
    for (int i = 0; i < 12; ++i) many += (i ? " / " : "") + std::to_string(i);
    setLeaderText(ld, many);
    EXPECT_EQ(statusText(), "El texto de una directriz admite 10 l\u00edneas de 200 caracteres: se ha recortado.");
    // Ten lines have nine breaks between them. The text is cut and stored, not refused.
    EXPECT_EQ(std::count(activeDocument().find(ld)->text.begin(), activeDocument().find(ld)->text.end(), '\n'), 9);

    const auto arrows = arrowMenu(ld, LeaderArrow::Filled);
    EXPECT_EQ(labels(arrows), (std::vector<std::string>{"Cerrada", "Abierta", "Oblicua", "Sin flecha", "Punto"}));
    const size_t steps = activeSpace().undoStack.size();
    // Choosing the head already in use must not add an undo step.
    setArrowStyle(ld, LeaderArrow::Filled);  // already closed
    EXPECT_EQ(activeSpace().undoStack.size(), steps);
    setArrowStyle(ld, LeaderArrow::Dot);
    EXPECT_EQ(activeDocument().find(ld)->p0, 4);

    // A height of 0.1 is too small, and one that is not a number is refused as well.
    EXPECT_FALSE(setTextHeight(ld, 0.1));
    EXPECT_FALSE(setTextHeight(ld, NAN));
    EXPECT_TRUE(setTextHeight(ld, 5));
    EXPECT_EQ(activeDocument().find(ld)->textHeight, 5);

    Object dim;
    dim.annot = AnnotDimension;
    dim.points = {{0, 0, 0}, {100, 0, 0}, {0, 10, 0}};
    const int32_t dd = activeDocument().add(dim)->id;
    // 200 two-byte characters: cut at 256 bytes, between two characters.
    std::string longText;
    // Two bytes each, 400 in all. The limit of 256 falls exactly after 128 whole characters, so
    // nothing short of it is lost.
    for (int i = 0; i < 200; ++i) longText += "\u00f1";
    setDimensionText(dd, longText);
    const std::string stored = activeDocument().find(dd)->extras->dimText;
    EXPECT_EQ(stored.size(), 256u);
    EXPECT_EQ(stored, longText.substr(0, 256));
    setDimensionText(dd, "<> mm");
    // The "<>" mark is stored as typed and not replaced by the measure.
    EXPECT_EQ(activeDocument().find(dd)->extras->dimText, "<> mm");
}

// --- reference images ------------------------------------------------------------------

class PanelImage : public ToolFrameworkTest {
protected:
    // The proportion lock lives outside the document, so it is reset before each test. The image
    // is added directly, with no undo step, which lets the tests count their steps from 0.
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        imagePanelState() = ImagePanelState{};
        id = activeDocument().add(makeImageObject("img/foto.png", Plane{}, 100, 50, 1, 0))->id;
    }
    // Worked out again from the stored object at each call, so it shows the latest edit.
    ImageFrame frame() const { return imageFrame(*activeDocument().find(id)); }
    size_t steps() const { return activeSpace().undoStack.size(); }
    int32_t id = 0;
};

TEST_F(PanelImage, SidesFollowTheProportionLockAndBadSizesAreRefused) {
    // The flag picks the side: true is the width, false the height. With the lock on, a width of
    // 100 brought to 50 takes the height from 50 to 25.
    ASSERT_TRUE(setImageSide(id, true, 50));
    EXPECT_NEAR(frame().width, 50, 1e-9);
    EXPECT_NEAR(frame().height, 25, 1e-9);
    imagePanelState().keepProportion = false;
    ASSERT_TRUE(setImageSide(id, false, 40));
    EXPECT_NEAR(frame().width, 50, 1e-9);
    EXPECT_NEAR(frame().height, 40, 1e-9);
    EXPECT_EQ(steps(), 2u);
    // Locked again, now at the new proportion of 50 × 40.
    imagePanelState().keepProportion = true;
    for (double bad : {0.0, -1.0, 2e9, double(NAN)}) {
        EXPECT_FALSE(setImageSide(id, true, bad)) << bad;
        EXPECT_EQ(statusText(), "Tama\u00f1o no v\u00e1lido: la imagen no cambia.");
    }
    // A width that would make the locked height pass 1e9.
    EXPECT_FALSE(setImageSide(id, false, 1e9));
    EXPECT_EQ(steps(), 2u);
}

TEST_F(PanelImage, TransparencyIsClampedAndTheSliderDragIsOneUndoStep) {
    // Given in percent and clamped, not refused: 150 counts as 100 and leaves an opacity of 0, and
    // -5 counts as 0 and leaves 1.
    ASSERT_TRUE(setImageTransparency(id, 150));
    EXPECT_EQ(imageOpacity(*activeDocument().find(id)), 0);
    ASSERT_TRUE(setImageTransparency(id, -5));
    EXPECT_EQ(imageOpacity(*activeDocument().find(id)), 1);
    EXPECT_EQ(steps(), 2u);

    // Start, moves and end belong together. The moves change the image at once, but the whole drag
    // adds a single step, however often the value passes through 0 or 1.
    ASSERT_TRUE(startImageOpacityDrag(id));
    for (double t : {0.0, 0.3, 1.0, 0.5, 0.0}) dragImageOpacity(id, t);
    dragImageOpacity(id, 0.4);
    endImageOpacityDrag();
    dragImageOpacity(id, 0.9);  // after the release: nothing
    // The drag works in fractions, so a transparency of 0.4 leaves an opacity of 0.6. The later
    // 0.9 came after the end and is ignored.
    EXPECT_NEAR(imageOpacity(*activeDocument().find(id)), 0.6, 1e-12);
    EXPECT_EQ(steps(), 3u);
    // One undo goes back to the opacity from before the drag, not to the last move.
    undo();
    EXPECT_EQ(imageOpacity(*activeDocument().find(id)), 1);
}

TEST_F(PanelImage, PositionAngleAndNameAreEditedAndLockedImagesAreLeft) {
    // The second argument is the axis: 0 is x, 1 is y and 2 is z.
    ASSERT_TRUE(setImagePosition(id, 0, 30));
    ASSERT_TRUE(setImagePosition(id, 2, -5));
    EXPECT_NEAR(frame().origin.x, 30, 1e-9);
    EXPECT_NEAR(frame().origin.z, -5, 1e-9);
    EXPECT_FALSE(setImagePosition(id, 1, 2e9));
    EXPECT_FALSE(setImagePosition(id, 1, INFINITY));
    // A position beyond 1 km is refused with the command line's sentence;
    // 1 km itself is taken.
    const size_t stepsBefore = steps();
    EXPECT_FALSE(setImagePosition(id, 1, -1500000));
    // The sentence quotes the typed value and its formatted length. The latter is built with
    // formatLength, so the test does not fix how lengths are written.
    EXPECT_EQ(statusText(), "\u00ab-1500000\u00bb (" + formatLength(-1500000, 0) +
                                ") pasa de 1 km: es demasiado para un modelo a escala humana; escribe una "
                                "medida menor.");
    EXPECT_NEAR(frame().origin.y, 0, 1e-9);
    EXPECT_EQ(steps(), stepsBefore);
    ASSERT_TRUE(setImagePosition(id, 1, 1000000));
    EXPECT_NEAR(frame().origin.y, 1e6, 1e-9);
    // Back to 0, so that the centre worked out below starts from the origin (30, 0, -5).
    ASSERT_TRUE(setImagePosition(id, 1, 0));

    // Turned a quarter about its centre (80, 25, -5): still 100 × 50.
    ASSERT_TRUE(setImageAngle(id, 90));
    EXPECT_NEAR(frame().rotation, 90, 1e-9);
    EXPECT_NEAR(frame().width, 100, 1e-9);
    const auto& c = activeDocument().find(id)->controlPoints;
    ASSERT_EQ(c.size(), 4u);
    // Corners 0 and 2 are opposite, so halfway between them is the centre: 30 + 100 / 2 = 80 and 0
    // + 50 / 2 = 25, the same as before the turn.
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 80, 1e-9);
    EXPECT_NEAR((c[0].y + c[2].y) / 2, 25, 1e-9);

    EXPECT_TRUE(setImageName(id, "Fachada"));
    EXPECT_EQ(activeDocument().find(id)->name, "Fachada");
    // An empty name falls back to "Imagen". Typing it empty again therefore changes nothing and is
    // reported as such.
    EXPECT_TRUE(setImageName(id, ""));
    EXPECT_EQ(activeDocument().find(id)->name, "Imagen");
    EXPECT_FALSE(setImageName(id, ""));  // unchanged
    // The one-byte "x" puts the two-byte letters at odd offsets. The cut keeps 59 of them, 1 + 118
    // = 119 bytes, where one more would make 121.
    std::string longName = "x";
    for (int i = 0; i < 75; ++i) longName += "\u00e9";  // 151 bytes
    EXPECT_EQ(imageNameFromTyped(longName).size(), 119u);  // no half character

    const size_t before = steps();
    // The image is on this layer. Locking it must stop both the typed value and the start of a
    // drag, before either adds a step.
    activeDocument().layers[0].locked = true;
    EXPECT_FALSE(setImageTransparency(id, 50));
    EXPECT_FALSE(startImageOpacityDrag(id));
    EXPECT_EQ(steps(), before);
}

// --- the sheet section -------------------------------------------------------------------

using PanelSheet = SheetToolsTest;

TEST_F(PanelSheet, PaperFormatsOrientationScaleAndTextHeight) {
    switchSpace(true);
    // Sizes a fraction of a millimetre off still get the format's name. A size that matches none
    // is written out as its two sides.
    EXPECT_EQ(paperFormatText(297.4, 210.3), "A4");
    EXPECT_EQ(paperFormatText(300, 200), "300 \u00d7 200");
    EXPECT_EQ(sheetSectionTitle(activeDocument()), "L\u00e1mina");

    PageInfo& page = activeDocument().page;
    // Set directly, so no undo step is added, and to a size that is no standard format, so that no
    // entry may be ticked.
    page.paperWidth = 300;
    page.paperHeight = 200;
    auto formats = paperFormatMenu(true, "300 \u00d7 200");
    ASSERT_EQ(formats.size(), 5u);
    EXPECT_EQ(formats[1].label, "A3   297 \u00d7 420 mm");
    for (const MenuItem& m : formats) EXPECT_FALSE(m.ticked);
    formats[1].action();
    // The label gives the short side first, but the menu was asked for landscape paper, so the
    // long side becomes the width.
    EXPECT_EQ(activeDocument().page.paperWidth, 420);
    EXPECT_EQ(activeDocument().page.paperHeight, 297);
    // The second entry is upright paper. It swaps the sides to 297 wide and 420 high and keeps the
    // format.
    orientationMenu(true, 297, 420)[1].action();
    EXPECT_EQ(activeDocument().page.paperWidth, 297);
    EXPECT_EQ(activeDocument().page.paperHeight, 420);
    EXPECT_EQ(activeSpace().undoStack.size(), 2u);

    const auto scales = sheetScaleMenu();
    ASSERT_EQ(scales.size(), 9u);
    EXPECT_EQ(scales.front().label, "5:1");
    EXPECT_EQ(scales.back().label, "1:100");
    // The next to last of the nine scales. 1:50 is stored as 1 / 50 = 0.02.
    scales[7].action();  // 1:50
    EXPECT_EQ(activeDocument().page.scale, 0.02);
    EXPECT_TRUE(sheetScaleMenu()[7].ticked);

    const size_t steps = activeSpace().undoStack.size();
    const auto heights = sheetTextHeightMenu();
    ASSERT_EQ(heights.size(), 6u);
    EXPECT_EQ(heights[0].label, "1.8 mm");
    heights[3].action();
    EXPECT_EQ(activeDocument().page.textHeight, 5);
    setSheetName(activeDocument().page.name);  // the same name: nothing
    // The steps were counted before the text height was chosen, so this covers both: neither that
    // choice nor giving the same name adds an undo step.
    EXPECT_EQ(activeSpace().undoStack.size(), steps);
    setSheetName("Planta baja");
    EXPECT_EQ(activeDocument().page.name, "Planta baja");
    EXPECT_EQ(activeSpace().undoStack.size(), steps + 1);
    // A side of zero or one that is not a number is refused.
    EXPECT_FALSE(setPaperSize(0, 100));
    EXPECT_FALSE(setPaperSize(NAN, 100));
}

}  // namespace
