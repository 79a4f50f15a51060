#include <cstdio>
#include <cstdlib>

#include "files/obj/obj_writer.h"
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

// A project archive whose sheets or model entry was cut short (a copy
// stopped half-way, a full disk) opens with what its reader could read, and
// the user reads that reader's note, as when opening the same file outside
// an archive, and the next save asks where: the missing part is not dropped
// in silence. The archive is made by Python's zipfile from entries cut by
// hand.
TEST_F(ProjectInterop, ACutEntryOfTheArchiveShowsItsReadersNote) {
    Document saved;
    saved.add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Muro", 0));
    saved.add(newCurveObject({{0, 0, 0}, {0, 20, 0}}, false, "Viga", 0));
    const std::string obj = writeObj(saved, ObjWriteOptions{});
    const std::string svg = ownSheetsFile("modelo.obj", "Planta baja", false);
    const size_t textEnd = svg.find("</text>");
    ASSERT_NE(textEnd, std::string::npos);
    // The sheets cut just after the text, inside their sheet; the model
    // inside the line of its last object, which is lost.
    const std::string cutSvg = svg.substr(0, textEnd + 7);
    const std::string cutObj = obj.substr(0, obj.rfind("l ") + 3);
    struct Case {
        const char* name;
        std::string modelText, sheetsText;
        const char* note;
    };
    const Case cases[] = {
        {"cut sheets", obj, cutSvg,
         "Abierto: casa.fendro. El archivo SVG está cortado: se ha leído hasta donde llega y falta lo que seguía. Al "
         "guardar se preguntará dónde, para no sobrescribir el archivo dañado."},
        {"cut model", cutObj, svg,
         "Abierto: casa.fendro. El archivo termina antes de tiempo: su última línea está incompleta y no se ha "
         "leído. El archivo se corta entre los vértices y las caras de «Viga»: ese fendro se ha perdido. Al guardar "
         "se preguntará dónde, para no sobrescribir el archivo dañado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWhole(dir.file("modelo.obj"), c.modelText);
        writeWhole(dir.file("laminas.svg"), c.sheetsText);
        writeWhole(dir.file("proyecto.json"), "{}\n");
        const std::string script = dir.file("zip.py");
        writeWhole(script,
                   "import sys, zipfile, os\n"
                   "d = sys.argv[1]\n"
                   "with zipfile.ZipFile(os.path.join(d, 'casa.fendro'), 'w', zipfile.ZIP_DEFLATED) as z:\n"
                   "    for n in ('proyecto.json', 'modelo.obj', 'laminas.svg'):\n"
                   "        z.write(os.path.join(d, n), n)\n");
        ASSERT_EQ(commandOutput("python3 '" + script + "' '" + dir.path() + "' 2>&1"), "");
        ASSERT_TRUE(loadProject(dir.file("casa.fendro")));
        EXPECT_EQ(statusText(), c.note);
        // What the cut left whole was read.
        EXPECT_EQ(model().objects.at(0)->name, "Muro");
        ASSERT_FALSE(sheets().objects.empty());
        EXPECT_EQ(sheets().objects[0]->text, "Planta baja");
        // Saving asks where: the damaged archive is not replaced unasked.
        const std::string archive = readWhole(dir.file("casa.fendro"));
        const int calls = dialogCalls;
        EXPECT_FALSE(saveProject(0));  // the dialog is cancelled
        EXPECT_EQ(dialogCalls, calls + 1);
        EXPECT_EQ(readWhole(dir.file("casa.fendro")), archive);
    }
}

// Archives built to blow up, made by Python's zipfile: a few kilobytes
// whose sheets or model entry inflates to some 12 to 16 MB of tiny items
// (empty groups, attributes, points of one path, objects of one line each,
// groups). Each is refused with a sentence naming the entry, at once, and
// nothing changes: the open model, the sheets, the project's place and the
// archive itself.
const char* kMakeBombs = R"PY(
import sys, zipfile
d = sys.argv[1]
head = '<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297"'
own = head + ' data-fendro="1">'
attrs = ' '.join('%s=""' % c for c in 'abcdefghijklmnopqrstuvwxyz')
bombs = {
    'grupos.fendro': ('laminas.svg', own + '<g/>' * 2900000 + '</svg>'),
    'atributos.fendro': ('laminas.svg', own + ('<g %s/>' % attrs) * 100000 + '</svg>'),
    'puntos.fendro': ('laminas.svg', head + '><path stroke="black" d="M0 0' + ' 1 1' * 4000000 + '"/></svg>'),
    'objetos.fendro': ('modelo.obj', '#@fendro\nv 0 0 0\n' + 'g\nl 1 1\n' * 2000000),
    'grupos-modelo.fendro': ('modelo.obj', '#@fendro\n' + '#@grupo 1\n' * 1600000),
}
for name, (entry, text) in bombs.items():
    with zipfile.ZipFile(d + '/' + name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('proyecto.json', '{}\n')
        if entry != 'modelo.obj':
            z.writestr('modelo.obj', '#@fendro\nv 0 0 0\nv 1 0 0\nl 1 2\n')
        z.writestr(entry, text)
)PY";

TEST_F(ProjectInterop, EntriesThatBlowUpIntoMillionsOfItemsAreRefusedAndChangeNothing) {
    addModelLine("Antes");
    addSheetLine("Cota");
    writeWhole(dir.file("bombas.py"), kMakeBombs);
    ASSERT_EQ(commandOutput("python3 '" + dir.file("bombas.py") + "' '" + dir.path() + "' 2>&1"), "");
    const struct {
        const char* file;
        const char* entry;
    } cases[] = {{"grupos.fendro", "laminas.svg"},
                 {"atributos.fendro", "laminas.svg"},
                 {"puntos.fendro", "laminas.svg"},
                 {"objetos.fendro", "modelo.obj"},
                 {"grupos-modelo.fendro", "modelo.obj"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string archive = readWhole(dir.file(c.file));
        ASSERT_LT(archive.size(), size_t(64) << 10);
        setStatus("");
        EXPECT_FALSE(loadProject(dir.file(c.file)));
        EXPECT_EQ(statusText(), std::string("No se ha abierto el proyecto: su entrada «") + c.entry +
                                    "» tiene muchísimos más elementos de los que caben en lo que ocupa comprimida. "
                                    "Un proyecto guardado por Fendro nunca es así: el archivo está dañado o "
                                    "manipulado.");
        EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Antes"});
        EXPECT_EQ(objectNames(sheets()), std::vector<std::string>{"Cota"});
        EXPECT_TRUE(projectState().path.empty());
        EXPECT_TRUE(activeSpace().modified);
        EXPECT_EQ(readWhole(dir.file(c.file)), archive);
    }
}

}  // namespace
