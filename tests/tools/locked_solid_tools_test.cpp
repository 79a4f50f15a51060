// Every tool that picks a face or an edge of a solid under the pointer,
// tried on a box whose layer is locked: the tool answers with one sentence,
// and whatever the user does next, the document stays as it was.

#include <functional>
#include <string>
#include <vector>

#include "detailing/detailing_fixtures.h"
#include "tools/shaping/mold_tool.h"

namespace {

class LockedSolidTools : public DetailingTest {
protected:
    void SetUp() override {
        DetailingTest::SetUp();
        Document& d = activeDocument();
        d.layers.push_back(Layer{});
        d.layers.back().name = "Bloqueada";
        d.layers.back().locked = true;
        // A box 20 × 20 × 10 on the locked layer, seen from above.
        Object box = *object(addBox({0, 0, 0}, {20, 20, 0}, 10, "Caja"));
        box.layer = int32_t(d.layers.size() - 1);
        d.replace(box.id, box);
        useTop({10, 10, 0}, 10);
    }
    void TearDown() override {
        setMoldInputSource({});
        DetailingTest::TearDown();
    }
    // A press and release of the mold over the model point, as the shell
    // hands them: onMouse each frame with the view under the pointer.
    void moldPressAt(Vec3 p) {
        const gfx::Vec2 s = screenOf(p);
        MoldInput in;
        in.x = s.x;
        in.y = s.y;
        in.pressed = in.down = true;
        in.seconds = 0.1;
        setMoldInputSource([&in] { return in; });
        activeTool()->onMouse(viewRecords()[0], 0);
        in.pressed = false;
        activeTool()->onMouse(viewRecords()[0], 0);
        in.down = false;
        activeTool()->onMouse(viewRecords()[0], 0);
        setMoldInputSource({});
    }
};

TEST_F(LockedSolidTools, EachFaceAndEdgeToolRefusesWithOneSentenceAndChangesNothing) {
    const std::string kLocked = "Ese fendro está en una capa bloqueada.";
    struct Case {
        const char* tool;
        std::function<void()> before;  // the selection before the tool, its options after it starts
        Vec3 click;
        std::string sentence;          // the status right after the click
        std::function<void()> after;   // what would edit the solid next
    };
    auto numbers = [](std::vector<double> values) {
        return [values] {
            for (double v : values) number(v);
        };
    };
    const Case cases[] = {
        {"Empujar y tirar", [] {}, {10, 10, 10}, kLocked, numbers({5})},
        // A recess of the centre: an offset, then a depth.
        {"Desfase de cara", [] { pressOption("Resultado: "); }, {10, 10, 10}, kLocked, numbers({3, 2})},
        {"Desfase de cara", [] { pressOption("Resultado: "); pressOption("Resultado: "); }, {10, 10, 10}, kLocked,
         [] {
             number(3);
             if (activeTool()) activeTool()->onEnter();
         }},
        {"Taladro", [] {}, {10, 10, 10}, "El sólido está en una capa bloqueada.", numbers({4, 0})},
        {"Redondear aristas", [] {}, {10, 0, 10}, "No hay ninguna arista viva bajo el cursor.", numbers({2})},
        {"Achaflanar aristas", [] {}, {10, 0, 10}, "No hay ninguna arista viva bajo el cursor.", numbers({2})},
        // A closed curve lying on the top face, selected before the tool.
        {"Grabar curvas",
         [] {
             Object square = newCurveObject({{5, 5, 10}, {15, 5, 10}, {15, 15, 10}, {5, 15, 10}}, true, "Polilínea",
                                            activeDocument().currentLayer);
             activeDocument().selection = {activeDocument().add(std::move(square))->id};
         },
         {10, 10, 10}, "No hay ninguna cara bajo el cursor.", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const bool selects = std::string(c.tool) == "Grabar curvas";
        if (selects) c.before();
        const std::vector<std::shared_ptr<const Object>> was = doc().objects;
        ASSERT_NE(start(c.tool), nullptr);
        if (!selects) c.before();
        setStatus("");
        clickAt(c.click);
        EXPECT_EQ(statusText(), c.sentence);
        c.after();
        if (activeTool()) activeTool()->onEnter();
        EXPECT_EQ(doc().objects, was);
        EXPECT_EQ(undoSteps(), 0u);
        cancelTool();
        // The curve of a case stays out of the next one.
        for (const auto& o : was)
            if (!o->isMesh) activeDocument().erase(o->id);
        activeDocument().selection.clear();
    }

    // The mold, which takes the raw mouse.
    const std::vector<std::shared_ptr<const Object>> was = doc().objects;
    start("Moldear");
    moldPressAt({10, 10, 10});
    EXPECT_EQ(statusText(), "Ahí no hay ninguna superficie ni ningún sólido.");
    number(5);
    EXPECT_EQ(doc().objects, was);
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
