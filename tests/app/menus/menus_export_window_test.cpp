// The sheets exported to PDF by mouse only in the running program under
// Xvfb: "Archivo", then "Exportar PDF de las láminas…", the file chosen in
// the save dialog, and the PDF passes qpdf's check. The desktop's dialog is
// answered by a stand-in zenity on the program's PATH that names the file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"

namespace {

TEST(MenusExportWindow, TheSheetsGoToAPdfThroughTheMenuAndTheDialog) {
    ScratchDir dir;
    const std::string pdf = dir.file("laminas.pdf"), asked = dir.file("zenity-args.txt");
    // The stand-in dialog records what it was asked and answers with the file.
    const std::string path = standInZenity(dir, "printf '%s\\n' \"$@\" > '" + asked + "'\nprintf '%s\\n' '" + pdf + "'\n");
    ASSERT_FALSE(path.empty());
    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    ProgramLayout layout;
    const unsigned long window =
        waitForProgramReady(dir, layout, [](const ProgramLayout& l) { return l.has("título Archivo"); });
    ASSERT_NE(window, 0u);

    // "Archivo → Exportar PDF de las láminas…": one sheet needs no choice,
    // the save dialog comes at once and the PDF is written.
    bool written = false;
    for (int attempt = 0; attempt < 3 && !written; ++attempt) {
        ASSERT_TRUE(chooseMenuEntry(dir, layout, "Archivo", "Exportar PDF de las láminas…"))
            << readWhole(dir.file("layout.txt"));
        written = waitForText(dir.file("Fendro.log"), "laminas.pdf", 30);
    }
    ASSERT_TRUE(written) << readWhole(dir.file("Fendro.log"));
    EXPECT_NE(readWhole(asked).find("--save"), std::string::npos) << readWhole(asked);
    EXPECT_NE(readWhole(dir.file("Fendro.log")).find("PDF a tamaño real"), std::string::npos)
        << readWhole(dir.file("Fendro.log"));
    // The export showed the sheets.
    EXPECT_TRUE(waitForLayout(dir, layout, 30, [](const ProgramLayout& l) { return l.text("espacio") == "láminas"; }));

    const std::string check = commandOutput("qpdf --check '" + pdf + "' 2>&1; echo \"exit=$?\"");
    EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;

    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(60), 0);
}

}  // namespace
