// The tool map in the running program under Xvfb, by keys and clicks on
// what the layout file names: opened from the help menu, deaf to clicks
// outside its box, searched, closed by a click on a cell (which opens the
// help at that tool) and by Escape,
// and exported through its dialog and the save dialog (a stand-in zenity
// names the file). The batch mode writes the three files, or fails.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../app/window_test_support.h"

namespace {

// Runs xdotool on the program's window (actions such as "key Escape"),
// bounded as every call of the window helpers.
void drive(const std::string& actions) {
    run("search --sync --name 'Fendro$' windowfocus --sync %1 " + actions);
}

// Clicks the middle of the named rectangle until the layout satisfies the
// test (a few tries, each waiting some seconds).
template <class Test>
bool clickNamed(const ScratchDir& dir, ProgramLayout& layout, const std::string& name, Test test) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const WindowRect r = layout.rect(name);
        if (r.empty()) return false;
        if (!click(r.centreX(), r.centreY())) return false;
        if (waitForLayout(dir, layout, 10, test)) return true;
    }
    return false;
}

bool mapOpen(const ProgramLayout& l) { return l.text("mapa") == "abierto" && l.has("mapa caja"); }
bool mapClosed(const ProgramLayout& l) { return l.text("mapa") == "cerrado"; }

// Opens the map from "Ayuda → Mapa de herramientas…".
bool openMapFromMenu(const ScratchDir& dir, ProgramLayout& layout) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!chooseMenuEntry(dir, layout, "Ayuda", "Mapa de herramientas…")) continue;
        if (waitForLayout(dir, layout, 10, mapOpen)) return true;
    }
    return false;
}

// The number of tools the map shows, from a batch run's log line.
int toolCountOfLog(const std::string& log, const std::string& folder, int files) {
    const std::string head = "Mapa de herramientas: " + std::to_string(files) + " archivos en " + folder + " (";
    const size_t at = log.find(head);
    if (at == std::string::npos) return -1;
    return std::atoi(log.c_str() + at + head.size());
}

}  // namespace

TEST(ToolMapWindow, SearchedClosedByACellAndByEscapeThenExported) {
    ScratchDir dir;
    const std::string pdf = dir.file("mapa.pdf");
    const std::string path = standInZenity(dir, "printf '%s\\n' '" + pdf + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window = waitForProgramReady(dir, layout, [](const ProgramLayout& l) {
        return l.has("título Ayuda") && l.has("herramienta Línea");
    });
    ASSERT_NE(window, 0u);
    const std::string logPath = dir.file("Fendro.log");

    ASSERT_TRUE(openMapFromMenu(dir, layout)) << readWhole(dir.file("layout.txt"));
    EXPECT_TRUE(layout.has("mapa celda Línea")) << readWhole(dir.file("layout.txt"));
    // A click on a toolbar button outside the box reaches nothing.
    const WindowRect box = layout.rect("mapa caja"), line = layout.rect("herramienta Línea");
    ASSERT_TRUE(line.x + line.width <= box.x || line.y + line.height <= box.y) << readWhole(dir.file("layout.txt"));
    ASSERT_TRUE(click(line.centreX(), line.centreY()));
    // The icons grow a step with "+".
    ASSERT_TRUE(clickNamed(dir, layout, "mapa +", [](const ProgramLayout& l) { return l.text("tamaño del mapa") == "2"; }));
    EXPECT_TRUE(mapOpen(layout));
    EXPECT_EQ(readWhole(logPath).find("Herramienta: Línea"), std::string::npos) << readWhole(logPath);

    // Click the search field, type "arco": only the arcs' base is left.
    ASSERT_TRUE(clickNamed(dir, layout, "mapa búsqueda", [](const ProgramLayout&) { return true; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drive("type --delay 80 arco");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("búsqueda del mapa") == "arco" && l.has("mapa celda Arco") && !l.has("mapa celda Línea");
    })) << readWhole(dir.file("layout.txt"));
    // Escape with the field focused only drops the focus; the next one would
    // close the map, but here a click on the "Arco" cell does.
    drive("key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(waitForLayout(dir, layout, 10, mapOpen));
    EXPECT_EQ(layout.text("búsqueda del mapa"), "arco");
    ASSERT_TRUE(clickNamed(dir, layout, "mapa celda Arco", mapClosed)) << readWhole(dir.file("layout.txt"));
    // The help opens at that tool; Escape closes it.
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) {
        return l.text("ayuda") == "abierta" && l.text("ayuda filtro") == "Arco";
    })) << readWhole(dir.file("layout.txt"));
    drive("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, [](const ProgramLayout& l) { return l.text("ayuda") == "cerrada"; }))
        << readWhole(dir.file("layout.txt"));

    // Open again: the full map at step 1; Escape closes it.
    ASSERT_TRUE(openMapFromMenu(dir, layout));
    EXPECT_EQ(layout.text("búsqueda del mapa"), "");
    EXPECT_EQ(layout.text("tamaño del mapa"), "1");
    drive("key Escape");
    ASSERT_TRUE(waitForLayout(dir, layout, 20, mapClosed));
    // With the map closed, the same click on the same button starts the
    // tool: the click above did arrive, and the map's box kept it.
    ASSERT_TRUE(click(line.centreX(), line.centreY()));
    EXPECT_TRUE(waitForText(logPath, "Herramienta: Línea", 20)) << readWhole(logPath);
    drive("key Escape");
    drive("key Escape");

    // Open again, "Exportar…", then "Exportar" in the dialog: the A3 PDF in
    // the theme's colours goes where the save dialog says.
    ASSERT_TRUE(openMapFromMenu(dir, layout));
    ASSERT_TRUE(clickNamed(dir, layout, "mapa Exportar…", [](const ProgramLayout& l) {
        return l.text("diálogo") == "Exportar mapa de herramientas" && l.has("diálogo botón Exportar");
    })) << readWhole(dir.file("layout.txt"));
    EXPECT_TRUE(mapClosed(layout));
    ASSERT_TRUE(clickNamed(dir, layout, "diálogo botón Exportar", [](const ProgramLayout& l) { return !l.has("diálogo"); }));
    const std::string said = "Mapa de herramientas exportado: mapa.pdf (";
    ASSERT_TRUE(waitForText(logPath, said, 30)) << readWhole(logPath);
    const std::string log = readWhole(logPath);
    const int pages = std::atoi(log.c_str() + log.find(said) + said.size());
    EXPECT_NE(log.find(said + std::to_string(pages) + (pages == 1 ? " página)." : " páginas).")), std::string::npos)
        << log;
    const std::string check = commandOutput("qpdf --check '" + pdf + "' 2>&1; echo \"exit=$?\"");
    EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    const std::string info = commandOutput("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +" + std::to_string(pages) + "\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +1190.55 x 841.89 pts \\(A3\\)"))) << info;
    const std::string text = commandOutput("pdftotext -enc UTF-8 '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find("Mapa de herramientas de Fendro"), std::string::npos) << text;
    EXPECT_NE(text.find("Arco"), std::string::npos) << text;

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

TEST(ToolMapWindow, BatchModeWritesTheThreeFiles) {
    ScratchDir dir;
    const std::string folder = dir.file("mapas");
    std::filesystem::create_directory(folder);
    RunningProgram program(dir, {"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1", "FENDRO_EXPORTAR_MAPA=" + folder});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(60), 0);
    const std::string log = readWhole(dir.file("Fendro.log"));
    // The window was opened before the files were written.
    EXPECT_NE(log.find("Pantalla 1600x1000"), std::string::npos) << log;
    const int tools = toolCountOfLog(log, folder, 3);
    EXPECT_GT(tools, 40) << log;
    const std::string base = folder + "/mapa-de-herramientas-0.8";
    for (const char* form : {"-A3.pdf", "-A4.pdf"}) {
        const std::string check = commandOutput("qpdf --check '" + base + form + "' 2>&1; echo \"exit=$?\"");
        EXPECT_NE(check.find("exit=0"), std::string::npos) << form << check;
        const std::string text = commandOutput("pdftotext -enc UTF-8 '" + base + form + "' - 2>&1");
        EXPECT_NE(text.find(std::to_string(tools) + " herramientas"), std::string::npos) << text;
    }
    EXPECT_EQ(commandOutput("xmllint --noout '" + base + ".svg' 2>&1; echo \"exit=$?\""), "exit=0\n");
    // The sheet's subtitle counts the same tools.
    const std::string svg = readWhole(base + ".svg");
    EXPECT_NE(svg.find(std::to_string(tools) + " herramientas"), std::string::npos);
}

TEST(ToolMapWindow, BatchModeIntoAFolderThatCannotBeWrittenFails) {
    ScratchDir dir;
    // A "folder" that is a file takes no file, whoever runs the test.
    const std::string folder = dir.file("archivo");
    writeWhole(folder, "x");
    RunningProgram program(dir, {"FENDRO_NO_MAXIMIZE=1", "FENDRO_SCALE=1", "FENDRO_EXPORTAR_MAPA=" + folder});
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.waitExit(60), 1);
    const std::string log = readWhole(dir.file("Fendro.log"));
    EXPECT_GT(toolCountOfLog(log, folder, 0), 40) << log;
}
