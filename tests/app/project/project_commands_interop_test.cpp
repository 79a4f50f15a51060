#include <cstdio>
#include <cstdlib>

#include "project_fixtures.h"
namespace {

std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

using ProjectInterop = ProjectTest;

// Python's zipfile reads the saved project: the entries in their order, and
// testzip() finds no damaged entry (its CRCs and sizes agree).
TEST_F(ProjectInterop, PythonReadsTheSavedArchive) {
    defaults().saveSingleFile = 1;
    for (int i = 0; i < 40; ++i) addModelLine("Muro " + std::to_string(i), 10 + i);
    addSheetLine("Cota");
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    const std::string script = dir.file("check.py");
    writeWhole(script,
               "import sys, zipfile\n"
               "z = zipfile.ZipFile(sys.argv[1])\n"
               "print(' '.join(z.namelist()))\n"
               "print('bad:', z.testzip())\n"
               "print('modelo:', z.read('modelo.obj').count(b'\\no '))\n");
    std::string out = commandOutput("python3 '" + script + "' '" + dir.file("casa.fendro") + "' 2>&1");
    EXPECT_EQ(out, "proyecto.json modelo.obj laminas.svg\nbad: None\nmodelo: 40\n");
    // unzip agrees.
    std::string test = commandOutput("unzip -t '" + dir.file("casa.fendro") + "' 2>&1");
    EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
}

}  // namespace
