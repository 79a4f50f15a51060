#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "window_test_support.h"

// Files of other programs opened in the running program under Xvfb, by
// keyboard only (Ctrl+O, a stand-in for zenity answering with the path the
// test left): an encrypted project archive is refused as encrypted, an
// archive whose sheets entry was cut opens and the report says the sheets
// are cut, a text STL cut in its last facet comes in and the report says it
// is cut (its one whole triangle counted in the singular), and a
// compressed SVG drawing (.svgz) opens as a sheet whose saved file holds its
// circle. The fixtures are written by plain Python; the sentences are read
// from the program's log.

namespace {

const char* kMakeFixtures = R"PY(
import sys, gzip, zipfile, struct
folder = sys.argv[1]
path = folder + '/cifrado.fendro'
with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:
    z.writestr('modelo.obj', b'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n')
data = bytearray(open(path, 'rb').read())
for sig, at in ((b'PK\x03\x04', 6), (b'PK\x01\x02', 8)):
    i = data.find(sig)
    while i >= 0:
        struct.pack_into('<H', data, i + at, struct.unpack_from('<H', data, i + at)[0] | 1)
        i = data.find(sig, i + 4)
open(path, 'wb').write(bytes(data))
with zipfile.ZipFile(folder + '/laminas-cortadas.fendro', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('proyecto.json', b'{}\n')
    z.writestr('modelo.obj', b'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n')
    z.writestr('laminas.svg', b'<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm" '
               b'viewBox="0 0 100 100"><circle cx="50" cy="50" r="20" stroke="black" fill="none"/><circ')
stl = 'solid t\n'
for k in range(2):
    stl += ' facet normal 0 0 1\n  outer loop\n'
    stl += ''.join('   vertex %d %d 0\n' % (x + 10 * k, y) for x, y in ((0, 0), (10, 0), (0, 10)))
    stl += '  endloop\n endfacet\n'
stl += 'endsolid t\n'
open(folder + '/cortado.stl', 'w').write(stl[:stl.rindex('vertex')])
svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm" viewBox="0 0 100 100">'
       '<circle cx="50" cy="50" r="20" stroke="black" fill="none"/></svg>')
open(folder + '/dibujo.svgz', 'wb').write(gzip.compress(svg.encode()))
)PY";

}  // namespace

TEST(ForeignFilesWindow, EncryptedArchiveCutStlAndCompressedSvgSayWhatTheyAre) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("make.py"), kMakeFixtures);
    commandOutput("python3 '" + dir.file("make.py") + "' '" + dir.path() + "'");
    ASSERT_FALSE(readWhole(dir.file("dibujo.svgz")).empty());
    const std::string path =
        standInZenity(dir, "for a in \"$@\"; do [ \"$a\" = --question ] && exit 0; done\ncat '" + answer + "'\n");
    ASSERT_FALSE(path.empty());

    RunningProgram program(dir, windowTestEnv(dir, {path}));
    ASSERT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForFirstFrames(shot));
    pause(1000);
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 700 400");

    writeWhole(answer, dir.file("cifrado.fendro") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "El proyecto está cifrado y no se puede abrir.", 60)) << readWhole(log);

    writeWhole(answer, dir.file("dibujo.svgz") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log, "De otro programa: dibujo.svgz.", 60)) << readWhole(log);
    // Saved as a project, the sheet holds the circle of radius 20 mm.
    writeWhole(answer, dir.file("proyecto.fendro") + "\n");
    run("key ctrl+s");
    ASSERT_TRUE(waitForText(log, "Proyecto guardado", 30)) << readWhole(log);
    // The project is saved as the preferences say: a folder "proyecto" or
    // an archive proyecto.fendro.
    const std::string folderSvg = dir.file("proyecto/proyecto.svg");
    const std::string sheets = std::filesystem::exists(folderSvg)
                                   ? readWhole(folderSvg)
                                   : commandOutput("unzip -p '" + dir.file("proyecto.fendro") + "' laminas.svg");
    EXPECT_NE(sheets.find("<circle"), std::string::npos) << sheets;
    EXPECT_NE(sheets.find("r=\"20\""), std::string::npos) << sheets;

    // Saved, nothing waits to be kept: the STL comes in without a question.
    writeWhole(answer, dir.file("cortado.stl") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log,
                            "STL importado: cortado.stl (1 triángulo). El archivo STL está cortado (no termina en "
                            "«endsolid»): falta lo que seguía. Se ha dejado fuera 1 cara incompleta.",
                            60))
        << readWhole(log);

    // Saved again, the window closes without a question.
    run("key ctrl+s");
    const auto savedTwice = [&] {
        const std::string text = readWhole(log);
        const size_t first = text.find("Proyecto guardado");
        return first != std::string::npos && text.find("Proyecto guardado", first + 1) != std::string::npos;
    };
    for (int i = 0; i < 300 && !savedTwice(); ++i) pause(100);
    ASSERT_TRUE(savedTwice()) << readWhole(log);

    // The archive whose sheets were cut opens with what they hold and says
    // they are cut; saving then asks where, and the damaged archive stays
    // as it was.
    const std::string cutArchive = readWhole(dir.file("laminas-cortadas.fendro"));
    writeWhole(answer, dir.file("laminas-cortadas.fendro") + "\n");
    run("key ctrl+o");
    ASSERT_TRUE(waitForText(log,
                            "Abierto: laminas-cortadas.fendro. El archivo SVG está cortado: se ha leído hasta donde "
                            "llega y falta lo que seguía.",
                            60))
        << readWhole(log);
    writeWhole(answer, dir.file("rescate.fendro") + "\n");
    run("key ctrl+s");
    // A project without its place is saved in the form the preferences
    // say, as the first save above was.
    ASSERT_TRUE(waitForText(log, "Proyecto guardado en la carpeta «rescate»", 30)) << readWhole(log);
    EXPECT_EQ(readWhole(dir.file("laminas-cortadas.fendro")), cutArchive);
    EXPECT_NE(readWhole(dir.file("rescate/rescate.svg")).find("<circle"), std::string::npos);
    ASSERT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
}

// A project archive of a few kilobytes whose sheets entry inflates to
// 11.6 MB of empty groups, opened by Ctrl+O over a project already open:
// the sentence names the entry, and the open project stays whole (saved
// again, its archive still holds its model line and its sheets circle).
const char* kMakeBomb = R"PY(
import sys, zipfile
folder = sys.argv[1]
head = '<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297" data-fendro="1">'
with zipfile.ZipFile(folder + '/obra.fendro', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('proyecto.json', '{}\n')
    z.writestr('modelo.obj', '#@fendro\no Muro\nv 0 0 0\nv 40 0 0\nl 1 2\n')
    z.writestr('laminas.svg', head + '<circle cx="50" cy="50" r="20" stroke="black" fill="none"/></svg>')
with zipfile.ZipFile(folder + '/bomba.fendro', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('proyecto.json', '{}\n')
    z.writestr('modelo.obj', '#@fendro\nv 0 0 0\nv 1 0 0\nl 1 2\n')
    z.writestr('laminas.svg', head + '<g/>' * 2900000 + '</svg>')
)PY";

// Opens obra.fendro (made by script with the hostile file beside it), then
// the hostile file over it with Ctrl+O: the sentence must be said, the
// hostile file left as it was, and the project open before saved again into
// its own place. Returns that saved project's model and sheets entries.
struct SavedProject {
    std::string model, sheets;
    size_t hostileSize = 0;
};
SavedProject refusedOverAnOpenProject(const char* script, const std::string& hostile, const std::string& sentence) {
    ScratchDir dir;
    const std::string log = dir.file("Fendro.log"), shot = dir.file("shot.png"), answer = dir.file("respuesta.txt");
    writeWhole(dir.file("make.py"), script);
    commandOutput("python3 '" + dir.file("make.py") + "' '" + dir.path() + "'");
    const std::string path = answeringZenity(dir, answer);
    EXPECT_FALSE(path.empty());
    if (path.empty()) return {};

    RunningProgram program(dir, windowTestEnv(dir, {path}));
    EXPECT_TRUE(program.started());
    unsigned long window = findFendroWindow(60);
    EXPECT_NE(window, 0u);
    if (window == 0 || !waitForFirstFrames(shot)) return {};
    pause(1000);
    run("windowfocus --sync " + std::to_string(window));
    run("mousemove 700 400");

    writeWhole(answer, dir.file("obra.fendro") + "\n");
    run("key ctrl+o");
    EXPECT_TRUE(waitForText(log, "Abierto: obra.fendro.", 60)) << readWhole(log);

    const std::string before = readWhole(dir.file(hostile));
    writeWhole(answer, dir.file(hostile) + "\n");
    run("key ctrl+o");
    EXPECT_TRUE(waitForText(log, sentence, 60)) << readWhole(log);
    EXPECT_EQ(readWhole(dir.file(hostile)), before);

    // The project open before is still the one saved, into its own place.
    run("key ctrl+s");
    EXPECT_TRUE(waitForText(log, "Proyecto guardado: obra.fendro", 30)) << readWhole(log);
    SavedProject saved{commandOutput("unzip -p '" + dir.file("obra.fendro") + "' modelo.obj"),
                       commandOutput("unzip -p '" + dir.file("obra.fendro") + "' laminas.svg"), before.size()};
    EXPECT_NE(saved.model.find("o Muro"), std::string::npos) << saved.model;
    EXPECT_TRUE(sendWindowClose(window));
    EXPECT_EQ(program.waitExit(30), 0);
    return saved;
}

TEST(ForeignFilesWindow, AnArchiveThatBlowsUpIsRefusedAndTheOpenProjectStays) {
    const SavedProject saved = refusedOverAnOpenProject(
        kMakeBomb, "bomba.fendro",
        "No se ha abierto el proyecto: su entrada «laminas.svg» tiene muchísimos más elementos de los que caben en lo "
        "que ocupa comprimida. Un proyecto guardado por Fendro nunca es así: el archivo está dañado o manipulado.");
    EXPECT_LT(saved.hostileSize, size_t(16) << 10);
    EXPECT_NE(saved.sheets.find("<circle"), std::string::npos) << saved.sheets.substr(0, 2000);
    EXPECT_EQ(saved.sheets.find("<g/>"), std::string::npos);
}

// A model OBJ of 200,000 tiny objects in 2.4 MB (an "o" line and one
// triangle over shared vertices, twelve bytes each), opened by Ctrl+O over a
// project already open: refused before its objects are built, with its
// sentence, and the open project stays whole (saved again, its model still
// holds its line and none of the tiny objects).
const char* kMakeTinyObjects = R"PY(
import sys, zipfile
folder = sys.argv[1]
head = '<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297" data-fendro="1">'
with zipfile.ZipFile(folder + '/obra.fendro', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('proyecto.json', '{}\n')
    z.writestr('modelo.obj', '#@fendro\no Muro\nv 0 0 0\nv 40 0 0\nl 1 2\n')
    z.writestr('laminas.svg', head + '<circle cx="50" cy="50" r="20" stroke="black" fill="none"/></svg>')
open(folder + '/diminutos.obj', 'w').write('v 0 0 0\nv 1 0 0\nv 0 1 0\n' + 'o a\nf 1 2 3\n' * 200000)
)PY";

TEST(ForeignFilesWindow, AnObjOfManyTinyObjectsIsRefusedAndTheOpenProjectStays) {
    const SavedProject saved = refusedOverAnOpenProject(
        kMakeTinyObjects, "diminutos.obj",
        "El OBJ tiene demasiados fendros para lo que ocupa (muchísimos fendros diminutos): no se ha leído nada.");
    EXPECT_GT(saved.hostileSize, size_t(2) << 20);
    EXPECT_EQ(saved.model.find("o a\n"), std::string::npos);
}
