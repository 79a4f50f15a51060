/*
 * Saves, opens and replaces projects with the fixture's queued answers in place of the file
 * dialog, and reads the outcome from the status text, the project state, the two spaces and the
 * files on disk. A typical test puts objects into the model or the sheets, queues the path the
 * dialog will return, saves, and opens the result again. Spaces, status text and dialog count
 * carry over from step to step inside a test, so order matters: an answer must be queued before
 * the save that takes it, and a count is compared with the one before it.
 */
#include <sys/stat.h>

#include <filesystem>

#include "app/project/project_commands_internal.h"
#include "files/codec/xml_reader.h"
#include "files/obj/obj_reader.h"
#include "files/obj/obj_writer.h"
#include "files/codec/zip_archive.h"
#include "model/images.h"
#include "model/primitives.h"
#include "platform/files.h"
#include "project_fixtures.h"
#include "tools/common/dimension_object.h"

namespace {

namespace fs = std::filesystem;

using ProjectCommands = ProjectTest;

// Gives the entry names in the order readZip returns them. An unreadable archive gives a single
// made-up name that carries the reader's message, so the comparison with the expected list fails
// and prints the cause.
std::vector<std::string> entryNames(const std::string& archivePath) {
    std::vector<ZipEntry> entries;
    std::string msg;
    std::vector<std::string> names;
    if (!readZip(readWhole(archivePath), entries, msg)) return {"(ilegible) " + msg};
    for (const ZipEntry& e : entries) names.push_back(e.name);
    return names;
}

// A bare name and a file directly under the root both give an empty folder. An extension matches
// without regard to case and needs its dot, so "obj" and "casaobj" have none, and it is the part
// after the last dot: "x.tar.stl" is an stl.
TEST(ProjectPaths, FolderAndExtension) {
    EXPECT_EQ(pathFolder("/home/ana/casa.fendro"), "/home/ana");
    EXPECT_EQ(pathFolder("casa.fendro"), "");
    EXPECT_EQ(pathFolder("/casa.obj"), "");
    struct Case {
        const char* path;
        const char* ext;
        bool expected;
    } cases[] = {
        {"CUBO.OBJ", "obj", true},  {"a/casa.Fendro", "fendro", true}, {"casa.svg", "obj", false},
        {"obj", "obj", false},      {"casaobj", "obj", false},         {"x.tar.stl", "stl", true},
    };
    for (const Case& c : cases) EXPECT_EQ(hasExtension(c.path, c.ext), c.expected) << c.path;
}

// Mode 0 of saveProject asks for a place only while the project has none, and mode 1 asks even
// when it has one. That is why the second save leaves the dialog count at 1 and the third needs
// another queued answer.
TEST_F(ProjectCommands, SavesTheSingleFileWithItsThreeEntriesInOrder) {
    defaults().saveSingleFile = 1;
    addModelLine("Muro");
    addSheetLine("Cota");
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    EXPECT_EQ(statusText(), "Proyecto guardado: casa.fendro");
    EXPECT_EQ(entryNames(dir.file("casa.fendro")), (std::vector<std::string>{"proyecto.json", "modelo.obj", "laminas.svg"}));
    std::vector<ZipEntry> entries;
    std::string msg;
    ASSERT_TRUE(readZip(readWhole(dir.file("casa.fendro")), entries, msg));
    // The text is compared whole, with its spaces, the order of its keys and the final newline.
    // The version is written out here, so an entry carrying another one fails.
    EXPECT_EQ(entries[0].data,
              "{\n  \"programa\": \"Fendro\",\n  \"version\": \"0.8\",\n  \"modelo\": \"modelo.obj\",\n"
              "  \"laminas\": \"laminas.svg\"\n}\n");
    // The model refers to the sheets by the name of their entry, so renaming the entry means
    // changing this reference with it.
    EXPECT_NE(entries[1].data.find("#@laminas \"laminas.svg\""), std::string::npos) << entries[1].data.substr(0, 200);
    EXPECT_NE(entries[2].data.find("data-fendro"), std::string::npos);
    // The project now has its place: saved, named, and the next save asks nothing.
    EXPECT_EQ(projectState().path, dir.file("casa.fendro"));
    EXPECT_EQ(projectState().name, "casa");
    EXPECT_EQ(projectState().form, 1);
    // One space is on screen and the other is stored. A project save covers both, so both flags
    // must drop and both spaces take the archive's path.
    EXPECT_FALSE(activeSpace().modified || storedSpace().modified);
    EXPECT_EQ(activeSpace().filePath, dir.file("casa.fendro"));
    EXPECT_EQ(storedSpace().filePath, dir.file("casa.fendro"));
    EXPECT_EQ(sheets().page.fileName, "casa.fendro");
    addModelLine("Pilar");
    ASSERT_TRUE(saveProject(0));
    EXPECT_EQ(dialogCalls, 1);
    // A name typed with another extension still gives a .fendro beside it.
    dialogAnswers.push_back(dir.file("otra.txt"));
    ASSERT_TRUE(saveProject(1));
    EXPECT_TRUE(fileExists(dir.file("otra.fendro")));
    EXPECT_EQ(projectState().name, "otra");
}

TEST_F(ProjectCommands, ReopeningTheArchiveRestoresModelAndSheets) {
    defaults().saveSingleFile = 1;
    addModelLine("Muro", 10);
    addModelLine("Viga", 20);
    addSheetLine("Cota");
    // The id is kept to show that an object comes back as the same one, and not merely with the
    // same name and position in the list.
    const int32_t wallId = model().objects[0]->id;
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    // Emptying the project first makes sure that what is compared after loading came from the
    // archive and not from the objects added above.
    newProject();
    EXPECT_EQ(statusText(), "Proyecto nuevo.");
    EXPECT_TRUE(model().objects.empty());
    EXPECT_TRUE(projectState().path.empty());

    ASSERT_TRUE(loadProject(dir.file("casa.fendro")));
    EXPECT_EQ(statusText(), "Abierto: casa.fendro.");
    EXPECT_EQ(objectNames(model()), (std::vector<std::string>{"Muro", "Viga"}));
    EXPECT_EQ(model().objects[0]->id, wallId);
    // The sheets entry was read back by the sheets reader.
    ASSERT_EQ(sheets().objects.size(), 1u);
    EXPECT_EQ(sheets().objects[0]->points, (std::vector<Vec3>{{0, 0, 0}, {5, 5, 0}}));
    EXPECT_TRUE(sheets().holdsSheets);
    EXPECT_FALSE(sheetsActive());
    EXPECT_EQ(projectState().path, dir.file("casa.fendro"));
    EXPECT_EQ(projectState().form, 1);
    EXPECT_FALSE(activeSpace().modified || storedSpace().modified);
    // Opening leaves nothing to undo, so an undo cannot lead back into the project that was open
    // before.
    EXPECT_TRUE(activeSpace().undoStack.empty());
}

TEST_F(ProjectCommands, ADamagedSheetsEntryIsRefusedNamingIt) {
    addModelLine("Antes");
    Document saved;
    saved.add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Muro", activeDocument().currentLayer));
    // The other two entries are sound, so the refusal can only come from the sheets. Opening the
    // model alone would look like success, and a later save would then write the archive without
    // its sheets.
    std::string archive = writeZip({{"proyecto.json", "{}\n"},
                                    {"modelo.obj", writeObj(saved, ObjWriteOptions{})},
                                    {"laminas.svg", "DAÑADO: no es un SVG"}});
    writeWhole(dir.file("casa.fendro"), archive);
    EXPECT_FALSE(loadProject(dir.file("casa.fendro")));
    EXPECT_EQ(statusText(), "No se ha abierto el proyecto: su entrada «laminas.svg» está dañada y se perderían las "
                            "láminas. El archivo no es un SVG válido.");
    // Nothing changed, so nothing can be saved over the archive.
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Antes"});
    EXPECT_TRUE(projectState().path.empty());
    EXPECT_EQ(readWhole(dir.file("casa.fendro")), archive);
}

// XML elements and attributes under the node, and the numbers of its path
// data (two for each point): what the sheets reader counts against an
// entry's cap, or a little more.
size_t xmlItems(const XmlNode& node) {
    size_t n = node.attributes.size();
    if (const std::string* d = xmlAttr(node, "d")) {
        // A number is a run of digits and points, and any other character ends it: "M0 0 1.5 2"
        // counts 4. A minus sign is not part of the run but does not add to the count either. An
        // exponent counts as one more number, which only makes the total larger.
        bool inNumber = false;
        for (char c : *d) {
            const bool digit = (c >= '0' && c <= '9') || c == '.';
            if (digit && !inNumber) ++n;
            inNumber = digit;
        }
    }
    // Each child is one item plus whatever lies under it. The node passed in first adds its
    // attributes but not itself: a root with one attribute and one child whose only attribute is
    // d="M0 0" gives 1 + 1 + (1 + 2) = 5.
    for (const XmlNode& c : node.children) n += 1 + xmlItems(c);
    return n;
}

// A large project as users make them, saved by the program: a model of
// twenty boxes, and twelve sheets each with four windows on the
// model, a hundred and twenty dimensions laid out in rows and columns
// and thirty texts, every other sheet alike (copied sheets: the most
// repetitive file a user makes). It opens whole, and both entries stay
// far below what their packed size allows (a quarter of it at most), so
// that the cap of items never refuses a project the program saved.
TEST_F(ProjectCommands, ALargeProjectSavedByTheProgramOpensWellWithinItsEntriesCaps) {
    defaults().saveSingleFile = 1;
    pushUndo();
    for (int i = 0; i < 20; ++i) {
        Object box;
        box.isMesh = true;
        box.name = "Caja " + std::to_string(i);
        // The boxes stand in rows of five. Box 7 starts at (60, 40), is 20 wide and 25 + 7 = 32
        // deep, and rises 17. Depth and height grow with the index, so no two boxes have the same
        // size and the model does not pack better than a real one through repetition.
        const double x = 30.0 * (i % 5), y = 40.0 * (i / 5);
        box.mesh = boxMesh(Plane{}, Vec3{x, y, 0}, Vec3{x + 20, y + 25 + i, 0}, 10 + i);
        box.closed = true;
        model().add(box);
    }
    Document& sh = sheets();
    const int kSheets = 12;
    for (int s = 0; s < kSheets; ++s) {
        // The sheets document starts with one page, so only the later rounds add one. Eleven calls
        // give the twelve pages expected after reopening.
        if (s > 0) sh.addPage("Hoja " + std::to_string(s));
        // Odd sheets take the same windows, dimension places and texts as one another, while even
        // ones vary with s: sheet 2 has a scale of 0.25 + 0.1 = 0.35 and its dimensions shifted by
        // 0.74.
        const bool copy = s % 2 == 1;
        for (int w = 0; w < 4; ++w) {
            Object win;
            win.annot = AnnotViewport;
            win.name = "Vista " + std::to_string(w);
            // Two columns and two rows of windows, each 90 by 120: window 3 goes from (115, 150)
            // to (205, 270). The steps of 95 and 130 leave gaps of 5 and 10 between neighbours.
            const double x = 20 + 95.0 * (w % 2), y = 20 + 130.0 * (w / 2);
            win.points = {{x, y, 0}, {x + 90, y, 0}, {x + 90, y + 120, 0}, {x, y + 120, 0}};
            win.closed = true;
            win.extras.edit().vp.edit().kind = copy ? w : (w + s) % 4;
            win.extras.edit().vp.edit().scale = copy ? 0.5 : 0.25 + 0.05 * s;
            win.extras.edit().vp.edit().target = {60, 60, 10};
            sh.add(win);
        }
        for (int d = 0; d < 120; ++d) {
            // Twelve dimensions to a row and ten rows. Dimension 13 of a copied sheet is the
            // second of the second row, at x = 10 + 15 = 25 and y = 10 + 25 = 35. The three points
            // are the two measured ends and a third point 6 above them.
            const double x = 10 + 15.0 * (d % 12) + (copy ? 0 : 0.37 * s), y = 10 + 25.0 * (d / 12);
            sh.add(newDimensionObject({{x, y, 0}, {x + 10, y, 0}, {x + 5, y + 6, 0}}, DimKind::Horizontal));
        }
        for (int t = 0; t < 30; ++t) {
            Object label;
            label.annot = AnnotText;
            // The texts form one column at x = 200, with y going from 10 to 10 + 9 * 29 = 271.
            label.controlPoints = {{200, 10.0 + 9 * t, 0}};
            label.text = copy ? "Nota de la planta" : "Nota " + std::to_string(s) + "." + std::to_string(t);
            label.textHeight = 3.5;
            sh.add(label);
        }
    }
    // The total runs over all the pages: 12 sheets of 4 windows, 120 dimensions and 30 texts make
    // 12 * 154 = 1848 objects.
    const uint64_t objectsBefore = sh.totalObjectCount();
    ASSERT_EQ(objectsBefore, uint64_t(kSheets) * (4 + 120 + 30));
    const size_t modelBefore = model().objects.size();
    // The objects went straight into the documents, so the flag of the space that is not on screen
    // is set by hand to make it count as changed before the save.
    storedSpace().modified = true;
    dialogAnswers.push_back(dir.file("grande.fendro"));
    ASSERT_TRUE(saveProject(0)) << statusText();

    std::vector<ZipEntry> entries;
    std::string msg;
    ASSERT_TRUE(readZip(readWhole(dir.file("grande.fendro")), entries, msg)) << msg;
    ASSERT_EQ(entries.size(), 3u);
    const ZipEntry& obj = entries[1];
    const ZipEntry& svg = entries[2];
    // Guards the test itself: if the sheets came out small, the checks of the caps below would say
    // little about large projects.
    EXPECT_GT(svg.data.size(), size_t(512) << 10) << "the sheets entry should be large";
    XmlNode root;
    ASSERT_TRUE(parseXml(svg.data, root));
    // The budget follows from the packed size, not the unpacked one, so repetitive content that
    // packs well is what comes closest to it. Multiplying by 4 demands the margin: a budget of
    // 1000 lets at most 250 items through here. If this fails after a change to the writer or the
    // budget, real projects have come closer to being refused.
    EXPECT_LE(xmlItems(root) * 4, zipEntryItemBudget(svg.packedSize))
        << xmlItems(root) << " items in " << svg.packedSize << " packed bytes";
    // The model is held to the same margin, with the lines of its text as the items.
    EXPECT_LE(objLineCount(obj.data) * 4, zipEntryItemBudget(obj.packedSize))
        << objLineCount(obj.data) << " lines in " << obj.packedSize << " packed bytes";

    // The spaces are reset so that the counts below cannot be left over from the documents built
    // above.
    resetSpaces(freshSheetsDocument());
    ASSERT_TRUE(loadProject(dir.file("grande.fendro"))) << statusText();
    EXPECT_EQ(statusText(), "Abierto: grande.fendro.");
    EXPECT_EQ(model().objects.size(), modelBefore);
    EXPECT_EQ(sheets().pages.size(), size_t(kSheets));
    EXPECT_EQ(sheets().totalObjectCount(), objectsBefore);
}

// In the folder form the name chosen in the dialog is not the file written: "casa.obj" gives a
// folder "casa" beside it with both halves inside, and the project's path is that folder.
TEST_F(ProjectCommands, TheFolderFormWritesBothFilesIntoAFolderOfTheName) {
    addModelLine("Muro");
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    EXPECT_EQ(statusText(), "Proyecto guardado en la carpeta «casa»: casa.obj (modelo) y casa.svg (láminas).");
    EXPECT_TRUE(fileExists(dir.file("casa/casa.obj")));
    EXPECT_TRUE(fileExists(dir.file("casa/casa.svg")));
    EXPECT_FALSE(fileExists(dir.file("casa/proyecto.json")));
    EXPECT_EQ(projectState().path, dir.file("casa"));
    EXPECT_EQ(projectState().form, 0);
    // Each half keeps the bare name of the other, without a folder, so the pair still fits
    // together when its folder is moved.
    EXPECT_EQ(model().companionFile, "casa.svg");
    EXPECT_EQ(sheets().companionFile, "casa.obj");
    // A file chosen inside a folder of the project's name writes there.
    dialogAnswers.push_back(dir.file("casa/casa.obj"));
    ASSERT_TRUE(saveProject(1));
    EXPECT_FALSE(fileExists(dir.file("casa/casa/casa.obj")));
    EXPECT_EQ(projectState().path, dir.file("casa"));
    // The other form of a folder project asks for a .fendro named after it.
    dialogAnswers.push_back(dir.file("casa.fendro"));
    // Mode 2 saves in the form the project does not have at the moment. Here form 0, the folder,
    // becomes form 1, the single file.
    ASSERT_TRUE(saveProject(2));
    EXPECT_EQ(dialogTitles.back(), "Guardar el proyecto en un archivo .fendro");
    EXPECT_EQ(projectState().form, 1);
}

TEST_F(ProjectCommands, AFailedFolderSaveLeavesTheOldPairTogether) {
    addModelLine("Muro");
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    const std::string oldObj = readWhole(dir.file("casa/casa.obj"));
    const std::string oldSvg = readWhole(dir.file("casa/casa.svg"));
    addModelLine("Pilar");
    // The sheets cannot be written: their temporary is taken by a folder.
    fs::create_directory(dir.file("casa/casa.svg.nuevo~"));
    fs::create_directory(dir.file("casa/casa.svg.nuevo~.guardando~"));
    EXPECT_FALSE(saveProject(0));
    EXPECT_EQ(statusText(), "No se ha podido guardar el proyecto en " + dir.file("casa") +
                                " (¿está abierto en otro programa?).");
    // The model could have been written, yet it must stay as it was too: replacing it alone would
    // leave a new model beside old sheets. Its temporary has to be gone as well, and the project
    // still counts as unsaved.
    EXPECT_EQ(readWhole(dir.file("casa/casa.obj")), oldObj);
    EXPECT_EQ(readWhole(dir.file("casa/casa.svg")), oldSvg);
    EXPECT_FALSE(fileExists(dir.file("casa/casa.obj.nuevo~")));
    EXPECT_TRUE(activeSpace().modified);
}

TEST_F(ProjectCommands, OpeningTheSheetsWithoutTheirModelWarnsOrHints) {
    // With a viewport window the missing model is named; without, the hint
    // about the project form (the defaults file's) is given instead.
    struct Case {
        bool window;
        int singleFile;
        const char* expected;
    } cases[] = {
        {true, 0,
         "Abierto: casa.svg. Atención: no se encuentra «casa.obj»; las ventanas de las láminas se verán vacías hasta "
         "que esté junto a la lámina."},
        {false, 0, "Abierto: casa.svg. Al guardar se pasará al formato de proyecto (carpeta con OBJ y SVG)."},
        {false, 1, "Abierto: casa.svg. Al guardar se pasará al formato de proyecto (archivo .fendro)."},
    };
    for (const Case& c : cases) {
        defaults().saveSingleFile = c.singleFile;
        writeWhole(dir.file("casa.svg"), ownSheetsFile("casa.obj", "Cota", c.window));
        // A missing model does not make the opening fail. The sheets are read, and only the status
        // text tells the difference.
        ASSERT_TRUE(loadProject(dir.file("casa.svg")));
        EXPECT_EQ(statusText(), c.expected);
        EXPECT_TRUE(sheetsActive());
        EXPECT_EQ(sheets().objects.at(0)->text, "Cota");
        // The sheets alone give the project a name but no path, so the next save has to ask. The
        // form comes from the defaults, as there is no project on disk to take it from.
        EXPECT_TRUE(projectState().path.empty());
        EXPECT_EQ(projectState().name, "casa");
        EXPECT_EQ(projectState().form, c.singleFile);
    }
}

TEST_F(ProjectCommands, OpeningEitherHalfOfAFolderProjectReadsBoth) {
    addModelLine("Muro");
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    newProject();
    ASSERT_TRUE(loadProject(dir.file("casa/casa.obj")));
    EXPECT_EQ(statusText(), "Proyecto «casa»: modelo y láminas.");
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Muro"});
    EXPECT_EQ(projectState().path, dir.file("casa"));
    EXPECT_EQ(projectState().form, 0);
    // The sheets may be the space on screen or the stored one after opening the model's half, so
    // their space is picked by asking which is active.
    EXPECT_EQ((sheetsActive() ? activeSpace() : storedSpace()).filePath, dir.file("casa/casa.svg"));
    newProject();
    ASSERT_TRUE(loadProject(dir.file("casa/casa.svg")));
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Muro"});
    EXPECT_TRUE(sheetsActive());
    EXPECT_EQ(projectState().path, dir.file("casa"));
}

// Either half of a folder project opens its other half beside it; when that
// half was cut short, its reader's note is shown, as when it is opened
// itself, and what it held up to the cut is read. The project then keeps no
// place: saving asks where, and the damaged file is not replaced unasked.
TEST_F(ProjectCommands, ACutHalfOfAFolderProjectShowsItsReadersNote) {
    addModelLine("Muro");
    addModelLine("Viga");
    addSheetLine("Cota");
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    const std::string obj = readWhole(dir.file("casa/casa.obj"));
    const std::string svg = readWhole(dir.file("casa/casa.svg"));
    struct Case {
        const char* opened;
        const char* cutFile;
        std::string cutText;
        const char* expected;
    };
    // The first case ends the sheets just before their closing tag. The second ends the model one
    // character after the last "l ", so that a final "l 3 4" would become "l 3". Searching from
    // the end hits the object written last, "Viga", and leaves "Muro" whole.
    const Case cases[] = {
        {"casa/casa.obj", "casa/casa.svg", svg.substr(0, svg.find("</svg>")),
         "Proyecto «casa»: modelo y láminas. El archivo SVG está cortado: se ha leído hasta donde llega y falta lo "
         "que seguía. Al guardar se preguntará dónde, para no sobrescribir el archivo dañado."},
        {"casa/casa.svg", "casa/casa.obj", obj.substr(0, obj.rfind("l ") + 3),
         "Proyecto «casa»: modelo y láminas. El archivo termina antes de tiempo: su última línea está incompleta y "
         "no se ha leído. El archivo se corta entre los vértices y las caras de «Viga»: ese fendro se ha perdido. Al "
         "guardar se preguntará dónde, para no sobrescribir el archivo dañado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // Both whole files are put back before one is cut; otherwise the second case would still
        // have the cut sheets of the first, and its note would not be the one expected.
        writeWhole(dir.file("casa/casa.obj"), obj);
        writeWhole(dir.file("casa/casa.svg"), svg);
        writeWhole(dir.file(c.cutFile), c.cutText);
        newProject();
        ASSERT_TRUE(loadProject(dir.file(c.opened)));
        EXPECT_EQ(statusText(), c.expected);
        EXPECT_EQ(model().objects.at(0)->name, "Muro");
        EXPECT_TRUE(projectState().path.empty());
        const int calls = dialogCalls;
        EXPECT_FALSE(saveProject(0));  // the dialog is cancelled
        // One more dialog shows that the save did get as far as asking. A save that failed for
        // another reason would also return false.
        EXPECT_EQ(dialogCalls, calls + 1);
        EXPECT_EQ(readWhole(dir.file(c.cutFile)), c.cutText);
    }
}

// A plain OBJ without any of the program's own marks is taken as an import, and the extension in
// capitals is no obstacle.
TEST_F(ProjectCommands, AForeignObjOpensAsAnImportedModifiedModel) {
    writeWhole(dir.file("CUBO.OBJ"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(loadProject(dir.file("CUBO.OBJ")));
    EXPECT_EQ(projectState().name, "CUBO (importado)");
    EXPECT_TRUE(projectState().path.empty());
    EXPECT_EQ(statusText(), "De otro programa: CUBO.OBJ. Se ha leído lo esencial; al guardar se creará un proyecto nuevo.");
    EXPECT_FALSE(sheetsActive());
    // The import counts as unsaved although nobody has edited it, because no project holds it yet.
    // The sheets, which the file says nothing about, stay unmodified.
    EXPECT_TRUE(activeSpace().modified);
    EXPECT_FALSE(storedSpace().modified);
    EXPECT_EQ(model().objects.size(), 1u);
    // So the next save asks for a place, suggesting the imported name.
    dialogAnswers.push_back("");
    EXPECT_FALSE(saveProject(0));
    EXPECT_EQ(dialogCalls, 1);
}

// Four ways to fail: an archive that stops just after its signature, an OBJ with nothing but a
// comment, a folder where a file is expected, and a name that does not exist. None may touch the
// open model or its unsaved flag.
TEST_F(ProjectCommands, FailedOpensChangeNothing) {
    addModelLine("Antes");
    writeWhole(dir.file("roto.fendro"), "PK\x03\x04 cortado");
    writeWhole(dir.file("vacio.obj"), "# nada\n");
    fs::create_directory(dir.file("carpeta.obj"));
    for (const char* name : {"roto.fendro", "vacio.obj", "carpeta.obj", "falta.fendro"}) {
        // Clearing the text keeps the message of one name from passing as the message of the next.
        setStatus("");
        EXPECT_FALSE(loadProject(dir.file(name))) << name;
        EXPECT_FALSE(statusText().empty()) << name;
        EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Antes"}) << name;
        EXPECT_TRUE(activeSpace().modified) << name;
    }
    // This reads the message of the last name in the loop, so "falta.fendro" has to stay at the
    // end of the list.
    EXPECT_EQ(statusText(), "No se ha podido abrir: " + dir.file("falta.fendro"));
}

// The limit is inclusive: 100 bytes are refused with a limit of 99 and read with 100. A refused
// read leaves the output string as it was, so a caller never sees half a file.
TEST_F(ProjectCommands, TheReadIsCapped) {
    writeWhole(dir.file("grande.obj"), std::string(100, 'v'));
    std::string out = "antes";
    EXPECT_EQ(project_detail::readBounded(dir.file("grande.obj"), 99, out), project_detail::ReadOutcome::TooBig);
    EXPECT_EQ(out, "antes");
    EXPECT_EQ(project_detail::readBounded(dir.file("grande.obj"), 100, out), project_detail::ReadOutcome::Read);
    EXPECT_EQ(out.size(), 100u);
    // Nobody writes to this pipe, and an ordinary blocking open for reading would wait for a
    // writer without end. The call must come back with a failure instead of hanging the program.
    ASSERT_EQ(::mkfifo(dir.file("tubo.obj").c_str(), 0600), 0);
    EXPECT_EQ(project_detail::readBounded(dir.file("tubo.obj"), 100, out), project_detail::ReadOutcome::Failed);
}

TEST_F(ProjectCommands, CompanionNamesOutsideTheProjectFolderAreNotFollowed) {
    // An own model that names sheets one folder up, where a readable file lies.
    fs::create_directory(dir.file("p"));
    writeWhole(dir.file("secreto.svg"), ownSheetsFile("", "Secreto", false));
    Document doc;
    doc.add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Muro", activeDocument().currentLayer));
    doc.companionFile = "../secreto.svg";
    writeWhole(dir.file("p/casa.obj"), writeObj(doc, ObjWriteOptions{}));
    ASSERT_TRUE(loadProject(dir.file("p/casa.obj")));
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Muro"});
    // The model still opens. The name that leads out of its folder is treated as if there were no
    // sheets, with no file path left behind that a later save could write to.
    EXPECT_TRUE(sheets().objects.empty());
    EXPECT_TRUE((sheetsActive() ? activeSpace() : storedSpace()).filePath.empty());
    // The same from the sheets' side, in a folder without a model.
    fs::create_directory(dir.file("q"));
    // The model named here exists from the step above, so it is only its place outside "q" that
    // keeps it from being read. The warning then names "hoja.obj", after the sheets' own file, and
    // the stored reference is emptied.
    writeWhole(dir.file("q/hoja.svg"), ownSheetsFile("../p/casa.obj", "Cota", true));
    ASSERT_TRUE(loadProject(dir.file("q/hoja.svg")));
    EXPECT_TRUE(model().objects.empty());
    EXPECT_TRUE(sheets().companionFile.empty());
    EXPECT_NE(statusText().find("no se encuentra «hoja.obj»"), std::string::npos) << statusText();
}

TEST_F(ProjectCommands, SaveAsElsewhereTakesTheReferenceImagesAlong) {
    defaults().saveSingleFile = 1;
    fs::create_directories(dir.file("a/img"));
    fs::create_directory(dir.file("b"));
    fs::create_directory(dir.file("c"));
    writeWhole(dir.file("a/img/foto.png"), "PNG-bytes");
    pushUndo();
    // The picture is held by a path relative to the project's folder. Once the project lives in
    // "b", the same path means b/img/foto.png, so the file has to be copied along or the picture
    // would be lost.
    model().add(makeImageObject("img/foto.png", Plane{}, 100, 50, 1, 0));
    dialogAnswers.push_back(dir.file("a/casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    dialogAnswers.push_back(dir.file("b/otra.fendro"));
    ASSERT_TRUE(saveProject(1));
    EXPECT_EQ(readWhole(dir.file("b/img/foto.png")), "PNG-bytes");
    // Another picture of that name is never overwritten: the save is refused.
    fs::create_directories(dir.file("c/img"));
    writeWhole(dir.file("c/img/foto.png"), "otra foto");
    dialogAnswers.push_back(dir.file("c/tercera.fendro"));
    // The picture in "c" has the same name but other bytes. Copying over it would destroy it, and
    // keeping it would show the wrong picture in the project, so the whole save is refused and the
    // project keeps its place in "b".
    EXPECT_FALSE(saveProject(1));
    EXPECT_NE(statusText().find("«img/foto.png»"), std::string::npos) << statusText();
    EXPECT_FALSE(fileExists(dir.file("c/tercera.fendro")));
    EXPECT_EQ(readWhole(dir.file("c/img/foto.png")), "otra foto");
    EXPECT_EQ(projectState().path, dir.file("b/otra.fendro"));
    // Reopened from the new place, the picture is found.
    ASSERT_TRUE(loadProject(dir.file("b/otra.fendro")));
    // The text ends after the file name: with the picture found, no notice of missing ones is
    // added.
    EXPECT_EQ(statusText(), "Abierto: otra.fendro.");
}

TEST_F(ProjectCommands, MissingPicturesAreCountedWhenOpening) {
    defaults().saveSingleFile = 1;
    pushUndo();
    // Neither picture exists on disk. The save goes through all the same, and the notice on
    // opening counts both.
    model().add(makeImageObject("foto.png", Plane{}, 100, 50, 1, 0));
    model().add(makeImageObject("plano.jpg", Plane{}, 100, 50, 1, 0));
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    ASSERT_TRUE(loadProject(dir.file("casa.fendro")));
    EXPECT_EQ(statusText(), "Abierto: casa.fendro. Aviso: 2 imágenes de referencia sin su archivo (se ven como un "
                            "marco; mira Propiedades).");
}

TEST_F(ProjectCommands, TheUnsavedChangesQuestionGuardsTheAction) {
    int runs = 0;
    // The action only counts its runs, so the number shows after each answer whether it was let
    // through.
    auto action = [&runs] { ++runs; };
    confirmDiscard(action);  // nothing unsaved: at once
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(modal.open);
    addModelLine("Muro");
    confirmDiscard(action);
    EXPECT_EQ(modal.title, "Cambios sin guardar");
    EXPECT_EQ(modal.text, "El proyecto tiene cambios sin guardar.\n¿Quieres guardarlos antes de continuar?");
    EXPECT_EQ(modal.buttons, (std::vector<std::string>{"Cancelar", "No guardar", "Guardar"}));
    // The answer is the button's position in the list above: 0 cancels, 1 goes on without saving
    // and 2 saves first.
    modal.answer(0);
    EXPECT_EQ(runs, 1);
    // "Guardar" with a cancelled save dialog neither saves nor runs.
    confirmDiscard(action);
    dialogAnswers.push_back("");
    modal.answer(2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(activeSpace().modified);
    confirmDiscard(action);
    dialogAnswers.push_back(dir.file("casa.obj"));
    // This time the save succeeds, and only then does the action run. Running it before the result
    // is known would throw the work away when the save fails.
    modal.answer(2);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(fileExists(dir.file("casa/casa.obj")));
    addModelLine("Pilar");
    confirmDiscard(action);
    modal.answer(1);
    EXPECT_EQ(runs, 3);
}

TEST_F(ProjectCommands, TemplateDesignHoldsSaveAndTheQuestion) {
    // Both calls below are turned away with a message of their own. The project has no unsaved
    // changes here, so without the template the action would have run at once, as in the test
    // before.
    templateDesignState().active = true;
    EXPECT_FALSE(saveProject(0));
    EXPECT_EQ(statusText(), "Estás diseñando una plantilla: guárdala o cancélala antes de guardar el proyecto.");
    int runs = 0;
    confirmDiscard([&runs] { ++runs; });
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(statusText(), "Estás diseñando una plantilla: guárdala o cancélala antes.");
}

TEST_F(ProjectCommands, InstallingDocumentsShowsTheAskedSpaceWithFreshHistories) {
    addModelLine("Viejo");
    Document m = freshModelDocument();
    m.add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Nuevo", activeDocument().currentLayer));
    Document s = freshSheetsDocument();
    // The function returns a reference to the flag of one space. Both are cleared first so that
    // finding them set at the end proves that installing the documents did it.
    fitOnEntry(false) = fitOnEntry(true) = false;
    installDocuments(m, s, true);
    EXPECT_TRUE(sheetsActive());
    EXPECT_TRUE(activeDocument().holdsSheets);
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Nuevo"});
    // The old histories belong to the documents just replaced, and an undo through them would
    // bring "Viejo" back into the new project.
    EXPECT_TRUE(activeSpace().undoStack.empty());
    EXPECT_TRUE(storedSpace().undoStack.empty());
    EXPECT_FALSE(activeSpace().modified || storedSpace().modified);
    // Each space fits its views to its new document when next entered.
    EXPECT_TRUE(fitOnEntry(false));
    EXPECT_TRUE(fitOnEntry(true));
}

TEST_F(ProjectCommands, TheDefaultsFileShapesNewProjects) {
    // Before the file is read: 0.25 mm continuous layers, 3.5 mm texts, folders.
    EXPECT_EQ(freshModelDocument().layers[0].lineWeight, 0.25);
    EXPECT_EQ(freshModelDocument().layers[0].lineType, 0);
    EXPECT_EQ(freshSheetsDocument().page.textHeight, 3.5);
    EXPECT_EQ(currentProjectForm(), 0);
    writeWhole(dir.file("predeterminados.cfg"), "grosor_capa=0.5\ntrazo_capa=2\ntexto=5\nguardar=fendro\n");
    ASSERT_TRUE(readDefaults());
    // The values are looked for in documents made after the file was read: grosor_capa=0.5 and
    // trazo_capa=2 show in the first layer of both, and guardar=fendro gives form 1.
    newProject();
    for (const Document* doc : {&model(), &sheets()}) {
        EXPECT_EQ(doc->layers[0].lineWeight, 0.5);
        EXPECT_EQ(doc->layers[0].lineType, 2);
    }
    EXPECT_EQ(sheets().page.textHeight, 5.0);
    EXPECT_EQ(sheets().layers[0].color, (Color3{0, 0, 0}));
    EXPECT_EQ(projectState().form, 1);
    // "Guardar" of a new project asks for a single project file.
    addModelLine("Muro");
    dialogAnswers.push_back(dir.file("casa.fendro"));
    ASSERT_TRUE(saveProject(0));
    EXPECT_EQ(dialogTitles.back(), "Guardar el proyecto en un archivo .fendro");
    EXPECT_TRUE(fileExists(dir.file("casa.fendro")));
}

TEST_F(ProjectCommands, SavedSheetsShowTheModelInsideTheirWindows) {
    // A 10 mm cube seen from above at 1:1 through a window centred on (5, 5):
    // its outline is the square from 95 to 105 mm of paper around the
    // window's centre (100, 100), which the SVG holds at y = 297 - y.
    pushUndo();
    Object cube;
    cube.isMesh = true;
    cube.mesh = boxMesh(Plane{}, Vec3{0, 0, 0}, Vec3{10, 10, 0}, 10);
    cube.closed = true;
    model().add(cube);
    Object w;
    w.annot = AnnotViewport;
    w.points = {{50, 50, 0}, {150, 50, 0}, {150, 150, 0}, {50, 150, 0}};
    w.closed = true;
    w.extras.edit().vp.edit().scale = 1;
    // The target is the cube's centre and lands on the window's centre. At scale 1 the cube's
    // corner (0, 0) lies 5 to the left and below, at (95, 95), which the file writes as "95 202"
    // because 297 - 95 = 202.
    w.extras.edit().vp.edit().target = {5, 5, 5};
    sheets().add(w);
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    const std::string svg = readWhole(dir.file("casa/casa.svg"));
    const size_t group = svg.find("<g data-contenido=\"1\">");
    ASSERT_NE(group, std::string::npos) << svg;
    // The content ends at the first closing tag after the group opens, which holds as long as the
    // group has no other groups inside.
    const std::string content = svg.substr(group, svg.find("</g>", group) - group);
    ASSERT_NE(content.find("<path"), std::string::npos) << content;
    // The corners are looked for one by one, so the outline may start at any of them and run
    // either way round.
    for (const char* corner : {"95 202", "105 202", "105 192", "95 192"})
        EXPECT_NE(content.find(corner), std::string::npos) << corner << "\n" << content;
    // The picture is no part of the sheets: reopened, the window is all there is.
    ASSERT_TRUE(loadProject(dir.file("casa/casa.svg")));
    ASSERT_EQ(sheets().objects.size(), 1u);
    EXPECT_EQ(sheets().objects[0]->annot, AnnotViewport);
}

}  // namespace
