#include "typed_input_fixtures.h"

#include "app/input/typed_plane.h"

#include "model/document.h"
#include "model/expression.h"

namespace {

const char* const kUnreadableTail = "». Escribe un número, coordenadas x,y o polares distancia<ángulo.";

class TypedInput : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        viewSelection().activeView = 0;  // the top view: u = X, v = Y
        viewSelection().hoveredView = -1;
    }
    // Types the line and confirms it as Enter does.
    void type(const std::string& line) {
        commandText() = line;
        runToolByName();
    }
};

TEST_F(TypedInput, PointsFromNumbersCoordinatesAndPolarInput) {
    struct Case {
        double factor;
        std::optional<Vec3> base;
        std::string line;
        Vec3 expected;
    };
    const Case cases[] = {
        // A single length along the rubber band towards the cursor (5,0,0).
        {10, Vec3{0, 0, 0}, "12", {120, 0, 0}},
        {10, std::nullopt, "3,4", {30, 40, 0}},
        {10, std::nullopt, "3,4,5", {30, 40, 50}},
        {1, std::nullopt, "10<90", {0, 10, 0}},
        {10, Vec3{1, 2, 3}, "@10,0", {101, 2, 3}},
        {10, std::nullopt, "@10,0", {100, 0, 0}},
        {1, Vec3{1, 1, 0}, "@2<0", {3, 1, 0}},
        {1, Vec3{1, 1, 0}, "r10,5", {11, 6, 0}},
        {1, Vec3{0, 0, 0}, "10,", {10, 0, 0}},
        {1, std::nullopt, "-2.5e1,+3", {-25, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        activeDocument().unit = c.factor;
        snappedCursor() = {{5, 0, 0}, Plane{}, true, 0};
        RecordingTool& tool = startRecordingTool();
        tool.base = c.base;
        type(c.line);
        ASSERT_EQ(tool.points.size(), 1u) << statusText();
        expectNear(tool.points[0], c.expected);
        EXPECT_EQ(statusText(), "");
        EXPECT_EQ(commandText(), "");
    }
}

TEST_F(TypedInput, RefusedLinesSaySoAndLeaveTheToolAlone) {
    struct Case {
        PickMode pickMode;
        bool hasBase;
        std::string line;
        std::string status;
    };
    const Case cases[] = {
        {PickMode::Points, false, "@10<90", "Las polares relativas (@) necesitan un punto base."},
        {PickMode::Points, true, "@<45", std::string("No entiendo «@<45") + kUnreadableTail},
        {PickMode::Points, true, "10<2000000", std::string("No entiendo «10<2000000") + kUnreadableTail},
        // The message quotes the line after the expression pass.
        {PickMode::Points, false, "2e9,0", std::string("No entiendo «2000000000,0") + kUnreadableTail},
        {PickMode::Points, false, "1,2,3,4", std::string("No entiendo «1,2,3,4") + kUnreadableTail},
        {PickMode::Points, false, "1,,2", std::string("No entiendo «1,,2") + kUnreadableTail},
        {PickMode::Points, false, "12", "Aquí no se espera un número suelto."},
        {PickMode::Objects, false, "3,4", "Aquí no se esperan coordenadas."},
        {PickMode::Objects, false, "3<4", "Aquí no se esperan coordenadas."},
        {PickMode::Points, false, "<45", "El bloqueo de ángulo necesita un punto base: marca antes el primer punto."},
        {PickMode::Objects, true, "<45", "El bloqueo de ángulo necesita un punto base: marca antes el primer punto."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        snappedCursor() = {};
        RecordingTool& tool = startRecordingTool();
        tool.mode = c.pickMode;
        if (c.hasBase) tool.base = Vec3{0, 0, 0};
        type(c.line);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_TRUE(tool.points.empty());
        EXPECT_FALSE(angleLock().on);
        EXPECT_EQ(activeTool(), &tool);
    }
}

TEST_F(TypedInput, ANumberFollowedByABlankIsUnreadable) {
    RecordingTool& tool = startRecordingTool();
    tool.base = Vec3{0, 0, 0};
    parseTypedLine("10 ");
    EXPECT_EQ(statusText(), std::string("No entiendo «10 ") + kUnreadableTail);
    EXPECT_TRUE(tool.points.empty());
}

TEST_F(TypedInput, ExpressionsOverMeasuresBecomeNumbers) {
    activeDocument().unit = 10;
    activeDocument().measures.push_back({"ancho", 500});
    RecordingTool& tool = startRecordingTool();
    tool.takesNumbers = true;
    // 500 mm is 50 cm; twice that is 100 work units, then 1000 mm as a length.
    type("ancho*2");
    ASSERT_EQ(tool.numbers.size(), 1u);
    EXPECT_DOUBLE_EQ(tool.numbers[0], 1000);
    tool.lengths = false;
    type("ancho*2");
    ASSERT_EQ(tool.numbers.size(), 2u);
    EXPECT_DOUBLE_EQ(tool.numbers[1], 100);
    // Pieces of coordinates are evaluated one by one.
    type("ancho,ancho/2");
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {500, 250, 0});
}

TEST_F(TypedInput, ACommaSeparatesCoordinatesInExpressionsAsInPlainNumbers) {
    activeDocument().measures.push_back({"radio", 20});
    RecordingTool& tool = startRecordingTool();
    tool.takesNumbers = true;
    tool.base = Vec3{100, 0, 0};
    // Each line gives the point its plain form gives ("80,25" is x 80, y 25).
    const std::pair<std::string, Vec3> points[] = {
        {"2*40,50/2", {80, 25, 0}},
        {"@2*40,-radio", {180, -20, 0}},
        {"r(1+1),3,4", {102, 3, 4}},
        {"radio,radio*2", {20, 40, 0}},
        {"10*2<90", {0, 20, 0}},
    };
    for (const auto& [line, point] : points) {
        SCOPED_TRACE(line);
        const size_t before = tool.points.size();
        type(line);
        ASSERT_EQ(tool.points.size(), before + 1) << statusText();
        expectNear(tool.points.back(), point);
    }
    // A line whose pieces do not read on their own is one expression, with
    // the decimal comma: (1.5 + 2) * 3.
    type("(1,5+2)*3");
    ASSERT_EQ(tool.numbers.size(), 1u) << statusText();
    EXPECT_DOUBLE_EQ(tool.numbers[0], 10.5);
}

TEST_F(TypedInput, AFailedExpressionShowsTheEvaluatorsMessage) {
    RecordingTool& tool = startRecordingTool();
    std::string expected;
    double ignored = 0;
    ASSERT_FALSE(evalExpression("fondo", activeDocument(), 1, ignored, &expected));
    type("fondo");
    EXPECT_EQ(statusText(), expected);
    EXPECT_TRUE(tool.points.empty() && tool.numbers.empty());
}

TEST_F(TypedInput, TheAngleLockTurnsASingleNumberIntoADistanceAlongIt) {
    activeDocument().unit = 10;
    RecordingTool& tool = startRecordingTool();
    tool.base = Vec3{1, 1, 0};
    setStatus("algo");
    type("<90");
    EXPECT_TRUE(angleLock().on);
    EXPECT_DOUBLE_EQ(angleLock().angleDegrees, 90);
    EXPECT_EQ(statusText(), "");
    // A number is a length along the lock, even for a tool whose numbers are
    // not lengths; the point releases the lock.
    tool.lengths = false;
    type("5");
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {1, 51, 0});
    EXPECT_FALSE(angleLock().on);
}

TEST_F(TypedInput, AHeightAxisProjectsThePoint) {
    RecordingTool& tool = startRecordingTool();
    tool.axis = std::pair{Vec3{1, 1, 0}, Vec3{0, 0, 2}};
    type("4,5,6");
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {1, 1, 6});
}

TEST_F(TypedInput, RawTextAndTheToolsOwnWordsComeFirst) {
    RecordingTool& tool = startRecordingTool();
    tool.raw = true;
    type("hola, 12 <3");
    ASSERT_EQ(tool.texts.size(), 1u);
    EXPECT_EQ(tool.texts[0], "hola, 12 <3");
    EXPECT_EQ(statusText(), "");
}

TEST_F(TypedInput, WithoutAToolTheLineIsOnlyEmptied) {
    commandText() = "12";
    parseCommandInput();
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(statusText(), "");
}

TEST_F(TypedInput, AScaleNoToolAsksForSaysSoWholeAndSendsNothing) {
    // The tools that ask for a scale read "a:b" as their own words; a ratio
    // that reaches the shell is never taken for a number or a point.
    const std::pair<std::string, std::string> cases[] = {
        {"2:1", "Aquí no se espera una escala."},
        {"1:50", "Aquí no se espera una escala."},
        {"2:0", "No entiendo «2:0». Escribe la escala como 1:50 o 2:1."},
        {"1,5:x", "No entiendo «1,5:x». Escribe la escala como 1:50 o 2:1."},
    };
    for (const auto& [line, status] : cases) {
        SCOPED_TRACE(line);
        setStatus("");
        RecordingTool& tool = startRecordingTool();
        tool.takesNumbers = true;
        tool.base = Vec3{0, 0, 0};
        type(line);
        EXPECT_TRUE(tool.numbers.empty());
        EXPECT_TRUE(tool.points.empty());
        EXPECT_EQ(statusText(), status);
    }
}

TEST_F(TypedInput, ALengthBeyondAKilometreIsRefusedWithASentence) {
    struct Case {
        double factor;
        std::string line;
    };
    // 1e9 mm is 1,000 km; 200000 cm is 2 km; 1500 m is 1.5 km; a polar
    // distance counts as well, and so does each coordinate of a typed point,
    // absolute or relative (a box's corner 1,000 km away is no box).
    for (const Case& c : {Case{1, "1e9"}, Case{10, "200000"}, Case{1000, "1500"}, Case{1, "2000000<30"},
                          Case{1, "1e9,0,0"}, Case{1, "0,-2000000"}, Case{1000, "@0,0,1500"}, Case{10, "r200000,0"},
                          Case{1, "5,1000001"}}) {
        SCOPED_TRACE(c.line);
        activeDocument().unit = c.factor;
        snappedCursor() = {{5, 0, 0}, Plane{}, true, 0};
        setStatus("");
        RecordingTool& tool = startRecordingTool();
        tool.takesNumbers = true;
        tool.base = Vec3{0, 0, 0};
        type(c.line);
        EXPECT_TRUE(tool.numbers.empty());
        EXPECT_TRUE(tool.points.empty());
        EXPECT_NE(statusText().find("pasa de 1 km"), std::string::npos) << statusText();
    }
    // A kilometre itself, and a count that is no length, still go through.
    activeDocument().unit = 1;
    RecordingTool& tool = startRecordingTool();
    tool.takesNumbers = true;
    type("1000000");
    tool.lengths = false;
    type("5000000");
    EXPECT_EQ(tool.numbers, (std::vector<double>{1e6, 5e6}));
    // A point a kilometre away each way still goes through.
    snappedCursor() = {{5, 0, 0}, Plane{}, true, 0};
    type("1000000,-1000000,1000000");
    ASSERT_EQ(tool.points.size(), 1u) << statusText();
    expectNear(tool.points[0], {1e6, -1e6, 1e6});
}

TEST_F(TypedInput, ADistanceOfNothingFromTheBasePointSaysItMustBeGreater) {
    snappedCursor() = {{5, 0, 0}, Plane{}, true, 0};
    RecordingTool& tool = startRecordingTool();
    tool.base = Vec3{1, 1, 0};
    type("0");
    EXPECT_TRUE(tool.points.empty());
    EXPECT_EQ(statusText(), "La distancia tiene que ser mayor que 0.");
    // Along a locked angle as well.
    setStatus("");
    type("<45");
    type("0");
    EXPECT_TRUE(tool.points.empty());
    EXPECT_EQ(statusText(), "La distancia tiene que ser mayor que 0.");
}

TEST_F(TypedInput, TheCommandLineNamesThePlaneTypedCoordinatesGoTo) {
    // Records 0 and 1 are the plan and the front view.
    startRecordingTool();
    viewSelection().activeView = 0;
    viewSelection().hoveredView = -1;
    EXPECT_EQ(typedPlaneNote("200,0"), "plano de «Superior»");
    EXPECT_EQ(typedPlaneNote("@10<45"), "plano de «Superior»");
    viewSelection().hoveredView = 1;
    EXPECT_EQ(typedPlaneNote("200,0"), "plano de «Frontal»");
    // The note names the plane the point then goes to.
    RecordingTool& tool = startRecordingTool();
    type("200,30");
    ASSERT_EQ(tool.points.size(), 1u);
    expectNear(tool.points[0], {200, 0, 30});
    // No plane for a number, world coordinates or no tool.
    EXPECT_EQ(typedPlaneNote("200"), "");
    EXPECT_EQ(typedPlaneNote("1,2,3"), "");
    cancelTool();
    EXPECT_EQ(typedPlaneNote("200,0"), "");
}

TEST(TypedNumber, OnlyPlainFiniteNumbersWithinTheLimit) {
    double v = 0;
    EXPECT_TRUE(readTypedNumber("  -1.5e3", 1e9, v));
    EXPECT_DOUBLE_EQ(v, -1500);
    EXPECT_TRUE(readTypedNumber("1e9", 1e9, v));
    for (const char* bad : {"", "-", "1e10", "inf", "nan", "0x10", "1.5 ", "1,5", "++1", "e5"})
        EXPECT_FALSE(readTypedNumber(bad, 1e9, v)) << bad;
}

TEST(TypedNumber, PlaneDirectionTurnsFromUTowardsV) {
    Plane front;
    front.u = {1, 0, 0};
    front.v = {0, 0, 1};
    expectNear(planeDirection(front, 90), {std::cos(M_PI / 2), 0, 1});
    expectNear(planeDirection(front, 180), {-1, 0, std::sin(M_PI)});
}

}  // namespace
