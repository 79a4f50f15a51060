/*
 * Checks the tool registry and the ways to start a tool: by index, by typed name, or by Enter on
 * an empty line. The fixture registers five entries out of group order, and the tests follow what
 * runs through the event list, the status text and the log. Command text, preview and angle lock
 * are shared between tools, so switching tools has to reset them. Typed text names a tool only
 * while none is running; otherwise it is input for the running one.
 */
#include "tool_framework_fixtures.h"

namespace {

class Registry : public ToolFrameworkTest {
protected:
    void SetUp() override {
        ToolFrameworkTest::SetUp();
        // The groups arrive as 3, 0, 0, 6, 0, so the sort has to be stable for the three entries
        // of group 0 to keep this order. The final true on the last entry makes its tool finish
        // inside start.
        registerTools({testEntry("Caja", 3, kToolInModel), testEntry("Línea", 0, kToolInModel | kToolInSheets),
                       testEntry("Hélice", 0, kToolInModel), testEntry("Texto", 6, kToolInSheets),
                       testEntry("Polilínea", 0, kToolInModel | kToolInSheets, true)});
    }
    // Looks the name up on each call because sorting moves entries: Caja is registered first but
    // ends at index 3. Gives -1 for a missing name.
    int index(const char* name) { return findToolIndex(name); }
};

TEST_F(Registry, SortedByGroupKeepingRegistrationOrder) {
    std::vector<std::string> names;
    for (const ToolEntry& e : toolRegistry()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Línea", "Hélice", "Polilínea", "Caja", "Texto"}));
    EXPECT_EQ(index("Línea"), 0);
    EXPECT_EQ(index("línea"), -1);  // byte for byte
    EXPECT_EQ(index("Linea"), -1);
    EXPECT_EQ(index(""), -1);
    toolRegistry().clear();
    EXPECT_EQ(index("Línea"), -1);
}

TEST_F(Registry, ActivatingNamesLogsAndStarts) {
    EXPECT_EQ(lastToolIndex(), -1);
    setStatus("viejo");
    activateTool(index("Caja"));
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Caja");
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(lastToolIndex(), index("Caja"));
    EXPECT_NE(log.text().find("Herramienta: Caja"), std::string::npos);
    EXPECT_EQ(toolEvents(), std::vector<std::string>{"start Caja"});
    // Valid indices run from 0 to 4. Both -1 and 5 are ignored, and the running tool stays.
    activateTool(-1);
    activateTool(int(toolRegistry().size()));
    EXPECT_EQ(activeTool()->name, "Caja");
}

TEST_F(Registry, AToolThatFinishesInStartIsDroppedAtOnce) {
    activateTool(index("Polilínea"));
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(toolEvents(), (std::vector<std::string>{"start Polilínea", "delete Polilínea"}));
    // A tool that ends inside start still counts as the last one used.
    EXPECT_EQ(lastToolIndex(), index("Polilínea"));
}

TEST_F(Registry, StartingAnotherToolDeletesTheFirstWithoutCallingIt) {
    activateTool(index("Línea"));
    sendPointToTool({1, 2, 3}, Plane{});
    // Fill the shared state first, so the checks after the switch show that it was cleared and not
    // merely empty all along.
    commandText() = "12";
    pushPreviewObject(toolPreview(), {{0, 0, 0}, {1, 0, 0}}, PreviewLine::Open);
    toolPreview().markers.push_back({0, 0, 0});
    // The vector is the direction of the angle: cos 30° is about 0.866 and sin 30° is 0.5.
    angleLock() = {true, 30, {0.866, 0.5, 0}};
    activateTool(index("Caja"));
    EXPECT_EQ(toolEvents(), (std::vector<std::string>{"start Línea", "point Línea", "delete Línea", "start Caja"}));
    EXPECT_EQ(commandText(), "");
    EXPECT_TRUE(toolPreview().polylines.empty());
    EXPECT_TRUE(toolPreview().closedFlags.empty());
    EXPECT_TRUE(toolPreview().markers.empty());
    EXPECT_FALSE(angleLock().on);
}

TEST_F(Registry, APointReleasesTheAngleLockEvenWhenIgnored) {
    setActiveTool(std::make_unique<MinimalTool>());
    angleLock() = {true, 45, {0.7071, 0.7071, 0}};
    sendPointToTool({0, 0, 0}, Plane{});
    EXPECT_FALSE(angleLock().on);
    cancelTool();
    angleLock().on = true;
    sendPointToTool({0, 0, 0}, Plane{});  // no tool: only the lock goes
    EXPECT_FALSE(angleLock().on);
}

TEST_F(Registry, TypedNamesInEachSpace) {
    // Typed names ignore case, accents and outer spaces, unlike findToolIndex, which compares
    // bytes. Aliases work too, but a bare prefix such as "pol" does not. A known tool of the other
    // space gets its own message, which suggests a substitute for Hélice and none for Caja.
    struct Case {
        bool sheets;
        const char* typed;
        const char* started;  // "" when none
        const char* status;
    } cases[] = {
        {false, "l", "Línea", ""},
        {false, " L ", "Línea", ""},
        {false, "linea", "Línea", ""},
        {true, "hélice", "", "Hélice solo está en el espacio 3D. En las láminas, usa Espiral."},
        {true, "HX", "", "Hélice solo está en el espacio 3D. En las láminas, usa Espiral."},
        {true, "caja", "", "Caja solo está en el espacio 3D."},
        {false, "texto", "", "Texto solo está en el espacio 2D."},
        {true, "t", "Texto", ""},
        {false, "XYZ", "", "No hay ninguna herramienta llamada «XYZ». Los alias están en Ver → Alias y atajos de teclado."},
        {false, "pol", "", "No hay ninguna herramienta llamada «pol». Los alias están en Ver → Alias y atajos de teclado."},
    };
    for (const Case& c : cases) {
        // With a tool still running from the previous case, the text would go to that tool instead
        // of being looked up as a name.
        cancelTool();
        setStatus("");
        // exchangeSpaces toggles, so it may only be called when the active space is not the wanted
        // one.
        if (sheetsActive() != c.sheets) exchangeSpaces();
        commandText() = c.typed;
        runToolByName();
        EXPECT_EQ(commandText(), "") << c.typed;
        EXPECT_EQ(activeTool() ? activeTool()->name : std::string(), c.started) << c.typed;
        EXPECT_EQ(statusText(), c.status) << c.typed;
    }
}

TEST_F(Registry, AToolInTheWrongSpaceLeavesTheRunningOneAlone) {
    exchangeSpaces();
    activateTool(index("Línea"));
    // Comparing the pointer shows that the same tool object goes on; comparing names would not
    // notice a restart.
    Tool* running = activeTool();
    activateToolInSpace("Caja");
    EXPECT_EQ(activeTool(), running);
    activateToolInSpace("Nada");
    EXPECT_EQ(activeTool(), running);
}

TEST_F(Registry, EnterRepeatsTheLastTool) {
    if (lastToolIndex() < 0) {  // no tool ran yet in this process: Enter does nothing
        runToolByName();
        EXPECT_EQ(activeTool(), nullptr);
        EXPECT_EQ(statusText(), "");
    }
    activateTool(index("Línea"));
    sendPointToTool({0, 0, 0}, Plane{});
    sendPointToTool({1, 0, 0}, Plane{});
    EXPECT_TRUE(dropFinishedTool());
    EXPECT_EQ(activeTool(), nullptr);
    setStatus("Línea dibujada");  // the log skips a line equal to the one before
    std::string before = log.text();
    runToolByName();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Línea");
    // Only the text added since the copy is searched, because the first activation already logged
    // the same line.
    EXPECT_NE(log.text().substr(before.size()).find("Herramienta: Línea"), std::string::npos);
}

TEST_F(Registry, TypedTextWhileAToolRuns) {
    activateTool(index("Línea"));
    commandText() = "ninguna orden";
    runToolByName();
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(statusText(), "No entiendo «ninguna orden».");
    std::vector<std::string> seen;
    setTypedInputHandler([&](const std::string& line) { seen.push_back(line); });
    commandText() = "10,20";
    runToolByName();
    // The handler holds a reference to the local vector, so it must be removed before this test
    // returns.
    setTypedInputHandler({});
    EXPECT_EQ(seen, std::vector<std::string>{"10,20"});
}

}  // namespace
