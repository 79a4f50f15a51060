/*
 * Builds meshes from curves with the revolve, loft, sweep and pipe tools and checks their shape.
 * The helpers add a curve and select it at the same time, so the order in which a test adds curves
 * is the order the tools receive them. A test then starts a tool by name, feeds it points,
 * numbers, options or Enter, and reads the newest object in the document. Shapes are judged by
 * whether the mesh is closed, by bounds and radii, and by the count of angles about the axis;
 * object and undo counts show that one run is one step.
 */
#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

class SurfaceToolsTest : public ToolsTest {
protected:
    static int32_t add(std::vector<Vec3> points, bool closed, const char* name = "Curva") {
        int32_t id = activeDocument().add(newCurveObject(std::move(points), closed, name,
                                                         activeDocument().currentLayer))->id;
        // Adds to the selection instead of replacing it. A test that wants fewer curves selected
        // has to clear the selection first.
        activeDocument().selection.push_back(id);
        return id;
    }
    static int32_t circle(double r, double z) {
        std::vector<Vec3> pts;
        // 48 points in steps of π / 24, or 7.5°. The first point is not repeated at the end, since
        // the closed flag joins the ends.
        for (int i = 0; i < 48; ++i) pts.push_back({r * std::cos(i * M_PI / 24), r * std::sin(i * M_PI / 24), z});
        return add(pts, true, "Círculo");
    }
    // A rectangle in the XZ plane, 5 to 8 from the Z axis.
    static int32_t profile() { return add({{5, 0, 0}, {8, 0, 0}, {8, 0, 4}, {5, 0, 4}}, true, "Polilínea"); }
    // The number of distinct angles about Z among the mesh's vertices.
    static size_t anglesAboutZ(const TriMesh& m) {
        std::set<long> angles;
        // Rounding to a millionth of a radian makes vertices of one segment count as the same
        // angle despite small floating-point differences.
        for (Vec3 v : m.vertices) angles.insert(std::lround(std::atan2(v.y, v.x) * 1e6));
        return angles.size();
    }
};

TEST_F(SurfaceToolsTest, RevolveByEnterGivesAClosedRingOfSixtyFourSegments) {
    profile();
    Tool* t = start("Revolución");
    EXPECT_EQ(t->prompt(), "Inicio del eje de revolución");
    // The tool is still asking for points, so a number is not taken.
    EXPECT_FALSE(number(90));
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Final del eje de revolución");
    // An axis needs two different points. The repeated one is ignored and the prompt stays.
    point({0, 0, 0});
    EXPECT_EQ(t->prompt(), "Final del eje de revolución");
    point({0, 0, 1});
    EXPECT_EQ(t->prompt(), "Ángulo <360>  ·  Intro para aceptar o escribe los grados");
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    EXPECT_EQ(preview.ghostObjects.size(), 1u);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 2u);
    const Object& ring = *doc().objects.back();
    EXPECT_EQ(ring.name, "Revolución");
    EXPECT_TRUE(isClosedMesh(ring.mesh));
    EXPECT_EQ(anglesAboutZ(ring.mesh), 64u);
    // The ring between radii 5 and 8, 4 high: π (64 − 25) 4, less the
    // chords of 64 segments.
    EXPECT_NEAR(meshVolume(ring.mesh), M_PI * 39 * 4, 2.0);
    EXPECT_GT(meshVolume(ring.mesh), 0);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SurfaceToolsTest, ATypedAngleSetsTheSegmentsAndSevenTwentyIsAFullTurn) {
    struct Case {
        double degrees;
        size_t angles;
        bool closed;
    };
    // A full turn has 64 segments, so 90° gets 64 × 90 / 360 = 16. An open sweep has profiles at
    // both ends, hence 17 angles. 720° is cut to one full turn, where the last profile falls on
    // the first, hence 64.
    for (const Case& c : {Case{90, 17, false}, Case{-90, 17, false}, Case{720, 64, true}}) {
        SCOPED_TRACE(c.degrees);
        // Results of earlier passes stay in the document, so only a fresh profile may be selected,
        // and the new surface is read from the end of the list.
        activeDocument().selection.clear();
        profile();
        start("Revolución");
        point({0, 0, 0});
        point({0, 0, 1});
        EXPECT_TRUE(number(c.degrees));
        const Object& r = *doc().objects.back();
        EXPECT_EQ(anglesAboutZ(r.mesh), c.angles);
        EXPECT_EQ(isClosedMesh(r.mesh), c.closed);
        // The sign sets the direction of the turn: −90° carries the profile, 5 to 8 from the axis,
        // towards −Y, and 90° towards +Y.
        if (c.degrees == -90) {
            EXPECT_LT(r.bounds.min.y, -4);
        } else if (c.degrees == 90) {
            EXPECT_GT(r.bounds.max.y, 4);
        }
    }
}

TEST_F(SurfaceToolsTest, ThreeProfilesGiveThreeObjectsInOneUndoStep) {
    profile();
    add({{10, 0, 0}, {12, 0, 3}}, false);
    add({{20, 0, 0}, {22, 0, 0}, {22, 0, 2}}, true);
    start("Revolución");
    point({0, 0, 0});
    point({0, 0, 10});
    EXPECT_TRUE(number(180));
    // Three profiles, open and closed mixed, plus one surface for each.
    EXPECT_EQ(doc().objects.size(), 6u);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SurfaceToolsTest, LoftOfTwoCirclesIsATubeAndWithCapsASolid) {
    circle(5, 0);
    circle(5, 10);
    Tool* t = start("Loft");
    EXPECT_EQ(t->prompt(), "Loft  ·  Intro o clic derecho para aceptar");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Suave: Sí", "Tapar: No"}));
    ToolPreview preview;
    t->drawPreview({0, 0, 0}, Plane{}, preview);
    ASSERT_EQ(preview.ghostObjects.size(), 1u);
    EXPECT_FALSE(isClosedMesh(preview.ghostObjects[0].mesh));
    // The option is found by its name without the state, so the same call works whether it reads
    // Sí or No.
    pressOption("Tapar");
    EXPECT_EQ(optionLabels(), (std::vector<std::string>{"Suave: Sí", "Tapar: Sí"}));
    t->onEnter();
    EXPECT_TRUE(t->finished);
    const Object& loft = *doc().objects.back();
    EXPECT_EQ(loft.name, "Loft");
    EXPECT_TRUE(isClosedMesh(loft.mesh));
    EXPECT_NEAR(loft.bounds.max.z, 10, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SurfaceToolsTest, LoftOfACircleAndALineIsRefused) {
    circle(5, 0);
    add({{0, 0, 10}, {10, 0, 10}}, false, "Línea");
    Tool* t = start("Loft");
    t->onEnter();
    // The refusal ends the tool instead of waiting for another choice, and leaves neither an
    // object nor an undo step.
    EXPECT_TRUE(t->finished);
    EXPECT_EQ(statusText(), "Las curvas deben ser todas abiertas o todas cerradas.");
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(SurfaceToolsTest, LoftRunsThroughTheSectionsInSelectionOrder) {
    circle(2, 0);
    circle(2, 20);
    circle(6, 10);
    start("Loft");
    // Turns smoothing off, which is on at the start. Straight joins cannot bulge past the circles,
    // so the largest radius has to be exactly 6.
    pressOption("Suave");
    activeTool()->onEnter();
    // Straight from bottom to top, then back down to the wide middle: the
    // widest point is at the middle height, the last section.
    const TriMesh& m = doc().objects.back()->mesh;
    double zAtWidest = 0, widest = 0;
    for (Vec3 v : m.vertices)
        if (std::hypot(v.x, v.y) > widest) {
            widest = std::hypot(v.x, v.y);
            zAtWidest = v.z;
        }
    EXPECT_NEAR(widest, 6, 1e-6);
    EXPECT_NEAR(zAtWidest, 10, 1e-6);
}

TEST_F(SurfaceToolsTest, SweepTakesTheRailThenTheProfiles) {
    const int32_t rail = add({{0, 0, 0}, {0, 0, 30}}, false, "Línea");
    // The helper has selected the rail already; clearing it lets the tool start by asking for one.
    activeDocument().selection.clear();
    Tool* t = start("Barrido");
    EXPECT_EQ(t->prompt(), "Selecciona el carril (la curva a lo largo de la que se barre)");
    EXPECT_EQ(t->selectKinds(), PickKinds::Curves);
    t->onEnter();
    EXPECT_EQ(statusText(), "Selecciona primero el carril.");
    activeDocument().selection = {rail};
    // Assigning the selection does not tell the tool, so the test reports the change itself. The
    // tool takes the curve as its rail and empties the selection for the profiles.
    t->onSelectionChanged();
    EXPECT_TRUE(doc().selection.empty());
    EXPECT_EQ(t->prompt(), "Selecciona el perfil o perfiles  ·  Intro o clic derecho para aceptar");
    // The rail picked again is no profile.
    activeDocument().selection = {rail};
    t->onEnter();
    EXPECT_EQ(statusText(), "Selecciona al menos un perfil distinto del carril.");
    EXPECT_FALSE(t->finished);
    // The circles join the rail, which is still selected. The tool leaves the rail out and sweeps
    // the other two: three curves and two surfaces make five objects.
    circle(3, 0);
    circle(1, 0);
    t->onEnter();
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(doc().objects.size(), 5u);
    EXPECT_EQ(doc().objects[3]->name, "Barrido");
    EXPECT_TRUE(isClosedMesh(doc().objects[3]->mesh));
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(SurfaceToolsTest, SweepWithTwoCurvesAtStartActsAtOnceAndWithoutCapsIsOpen) {
    add({{0, 0, 0}, {0, 0, 30}}, false, "Línea");
    circle(3, 0);
    // With the line and the circle already selected nothing is left to ask. Caps are on by
    // default, so the result is closed.
    runOnce("Barrido");
    EXPECT_TRUE(isClosedMesh(doc().objects.back()->mesh));
    cancelTool();
    activeDocument().selection.clear();
    add({{50, 0, 0}, {50, 0, 30}}, false, "Línea");
    Tool* t = start("Barrido");
    pressOption("Tapar");
    EXPECT_EQ(optionLabels(), std::vector<std::string>{"Tapar: No"});
    circle(3, 0);
    t->onEnter();
    EXPECT_FALSE(isClosedMesh(doc().objects.back()->mesh));
}

TEST_F(SurfaceToolsTest, PipeOfOneRadiusCappedOrOpen) {
    add({{0, 0, 0}, {100, 0, 0}}, false, "Línea");
    Tool* t = start("Tubería");
    EXPECT_EQ(t->prompt(), "Radio de la tubería  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(number(5));
    EXPECT_TRUE(t->finished);
    const Object& pipe = *doc().objects.back();
    EXPECT_EQ(pipe.name, "Tubería");
    EXPECT_TRUE(isClosedMesh(pipe.mesh));
    EXPECT_NEAR(pipe.bounds.max.y, 5, 1e-9);
    t = start("Tubería");
    pressOption("Tapar");
    // The point is 3 away from the line, which gives the radius.
    point({0, 3, 0});
    EXPECT_FALSE(isClosedMesh(doc().objects.back()->mesh));
    EXPECT_NEAR(doc().objects.back()->bounds.max.y, 3, 1e-9);
}

TEST_F(SurfaceToolsTest, TaperedPipeAsksBothRadiiAndRefusesAClosedCurve) {
    activeDocument().unit = 10;
    add({{0, 0, 0}, {100, 0, 0}}, false, "Línea");
    Tool* t = start("Tubería");
    pressOption("Radio inicial y final");
    EXPECT_EQ(t->prompt(), "Radio INICIAL (en el principio de la curva)  ·  marca un punto o escribe el valor");
    // With a unit of 10, typed radii of 1 and 0.2 become 10 and 2 in the model, the values
    // measured below.
    EXPECT_TRUE(number(1));
    EXPECT_EQ(t->prompt(), "Radio FINAL de la tubería (el inicial es 1 cm)  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(number(0.2));
    EXPECT_TRUE(t->finished);
    const TriMesh& m = doc().objects.back()->mesh;
    double startR = 0, endR = 0;
    // Vertices before x = 50 feed startR, the others endR; the distance from the X axis is the
    // radius there. This gives the true end radius only as long as no wider ring lies at x = 50 or
    // beyond.
    for (Vec3 v : m.vertices) (v.x < 50 ? startR : endR) = std::max(v.x < 50 ? startR : endR, std::hypot(v.y, v.z));
    EXPECT_NEAR(startR, 10, 1e-6);
    EXPECT_NEAR(endR, 2, 1e-6);
    activeDocument().selection.clear();
    circle(20, 0);
    t = start("Tubería");
    pressOption("Radio inicial y final");
    EXPECT_TRUE(number(4));
    // The closed curve is refused only now, because a taper is known only once both radii are
    // given and differ. The tool stays open.
    EXPECT_TRUE(number(2));
    EXPECT_EQ(statusText(),
              "Una curva cerrada no puede dar una tubería cónica: usa el mismo radio al inicio y al final.");
    EXPECT_FALSE(t->finished);
}

TEST_F(SurfaceToolsTest, StationsSwellToEightAtMidLength) {
    add({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, false, "Polilínea");
    Tool* t = start("Tubería");
    pressOption("Varios radios a lo largo");
    EXPECT_EQ(t->prompt(), "Radio en el INICIO de la curva  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(number(4));
    EXPECT_EQ(t->prompt(),
              "Punto de la curva (o distancia desde su inicio) donde cambia el radio  ·  Intro = fijar el radio del "
              "extremo final");
    // Here a number is a distance along the curve, not a radius: 50 of a length of 100 is the 50 %
    // in the next prompt.
    EXPECT_TRUE(number(50));
    EXPECT_EQ(t->prompt(), "Radio en ese punto (50 % de la curva)  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(number(8));
    // A position before the last station is refused.
    point({20, 0, 0});
    EXPECT_EQ(statusText(),
              "Esa posición cae antes del radio anterior o en el extremo final: elige un punto intermedio (Intro fija "
              "el extremo).");
    t->onEnter();
    EXPECT_EQ(t->prompt(), "Radio del EXTREMO FINAL  ·  marca un punto o escribe el valor");
    EXPECT_TRUE(number(4));
    EXPECT_TRUE(t->finished);
    const TriMesh& m = doc().objects.back()->mesh;
    double mid = 0, end = 0;
    for (Vec3 v : m.vertices) {
        // mid starts at 0, so the check below also fails if the mesh has no ring at the station
        // itself.
        if (std::fabs(v.x - 50) < 1e-9) mid = std::max(mid, std::hypot(v.y, v.z));
        if (std::fabs(v.x - 100) < 1e-9) end = std::max(end, std::hypot(v.y, v.z));
    }
    EXPECT_NEAR(mid, 8, 1e-6);
    EXPECT_NEAR(end, 4, 1e-6);
}

TEST_F(SurfaceToolsTest, ThreeCurvesGiveThreePipesInOneUndoStep) {
    for (double y : {0.0, 20.0, 40.0}) add({{0, y, 0}, {50, y, 0}}, false, "Línea");
    start("Tubería");
    EXPECT_TRUE(number(2));
    EXPECT_EQ(doc().objects.size(), 6u);
    EXPECT_EQ(undoSteps(), 1u);
}

}  // namespace
