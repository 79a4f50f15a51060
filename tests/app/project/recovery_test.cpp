#include <algorithm>
#include <map>

#include "app/project/quit_check.h"
#include "files/obj/obj_writer.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "project_fixtures.h"
#include "workspace/shell_settings.h"

namespace {

using Recovery = ProjectTest;

TEST(InstanceSlots, TheSearchPrefersAFreeSlotHoldingWork) {
    // Each case: the lock answer of slots 1…9 (1 free, 0 held, -1 error; a
    // missing slot is free) and the slots with recovery files.
    struct Case {
        const char* what;
        std::map<int, int> locks;
        std::vector<int> work;
        SlotChoice expected;
    } cases[] = {
        {"first start", {}, {}, {1, true}},
        {"second instance", {{1, 0}}, {}, {2, true}},
        {"crash of slot 1 while slot 2 runs", {{2, 0}}, {1}, {1, true}},
        {"slot 3 free with work", {}, {3}, {3, true}},
        {"work held by a running instance", {{2, 0}}, {2}, {1, true}},
        {"lock error at once", {{1, -1}}, {}, {1, false}},
        {"all nine taken", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}, {}, {1, false}},
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        SlotChoice got = chooseInstanceSlot(
            [&](int i) { return std::find(c.work.begin(), c.work.end(), i) != c.work.end(); },
            [&](int i) {
                tried.push_back(i);
                auto it = c.locks.find(i);
                return it == c.locks.end() ? 1 : it->second;
            });
        EXPECT_EQ(got.slot, c.expected.slot) << c.what;
        EXPECT_EQ(got.locked, c.expected.locked) << c.what;
    }
}

TEST_F(Recovery, ASecondInstanceTakesSlotTwo) {
    // Another instance holds slot 1 (a lock taken earlier by this process
    // counts as another holder).
    ASSERT_EQ(lockFile(dir.file("Fendro.recuperado.lock")), 1);
    pickInstanceSlot();
    EXPECT_EQ(instanceSlot(), 2);
    EXPECT_TRUE(instanceSlotLocked());
    EXPECT_EQ(recoveryBase(), dir.file("Fendro.recuperado-2"));
    EXPECT_EQ(recoveryFile(false), dir.file("Fendro.recuperado-2.obj"));
    EXPECT_EQ(recoveryFile(true), dir.file("Fendro.recuperado-2.svg"));
    resetInstanceSlotForTests(1, true);
    EXPECT_EQ(recoveryFile(true), dir.file("Fendro.recuperado.svg"));
}

TEST_F(Recovery, WithoutASlotThereIsNoAutosaveAndItIsSaidOnce) {
    setRecoveryFolder(dir.file("no/existe"));
    pickInstanceSlot();
    EXPECT_FALSE(instanceSlotLocked());
    EXPECT_EQ(statusText(), "Hay demasiadas ventanas de Fendro abiertas: esta no guarda copias de recuperación.");
    setStatus("");
    setRecoveryFolder(dir.path());
    addModelLine("Muro");
    EXPECT_FALSE(autosaveCheck(100));
    EXPECT_FALSE(fileExists(dir.file("Fendro.recuperado.obj")));
    EXPECT_EQ(statusText(), "");
    // Nor does it offer or delete another instance's files.
    writeWhole(dir.file("Fendro.recuperado.obj"), "de otra ventana");
    offerRecoveryFiles();
    EXPECT_FALSE(modal.open);
}

TEST(AutosavePeriod, TheVariableShortensItOnlyWithWholeSecondsInRange) {
    const struct {
        const char* value;
        double seconds;
    } cases[] = {{nullptr, 60}, {"5", 5}, {"1", 1}, {"3600", 3600}, {"0", 60}, {"3601", 60},
                 {"-5", 60}, {"2.5", 60}, {"5s", 60}, {"", 60}, {"99999999999999999999", 60}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("FENDRO_AUTOGUARDADO_SEGUNDOS", c.value, 1);
        else
            unsetenv("FENDRO_AUTOGUARDADO_SEGUNDOS");
        EXPECT_EQ(autosavePeriod(), c.seconds) << (c.value ? c.value : "(unset)");
    }
    unsetenv("FENDRO_AUTOGUARDADO_SEGUNDOS");
}

TEST_F(Recovery, TheAutosaveWritesAMinuteAfterAChange) {
    const std::string obj = dir.file("Fendro.recuperado.obj"), svg = dir.file("Fendro.recuperado.svg");
    EXPECT_EQ(autosaveDueIn(10), -1);  // nothing to write: the loop may sleep
    addModelLine("Muro");
    // The loop is told when to wake, even with no input.
    EXPECT_DOUBLE_EQ(autosaveDueIn(10), 50);
    EXPECT_DOUBLE_EQ(autosaveDueIn(75), 0);
    EXPECT_FALSE(autosaveCheck(59.99));  // never in the first minute
    EXPECT_FALSE(fileExists(obj));
    EXPECT_TRUE(autosaveCheck(60));  // exactly 60 s
    ASSERT_TRUE(fileExists(obj));
    ASSERT_TRUE(fileExists(svg));
    EXPECT_EQ(readWhole(obj), writeObj(model(), ObjWriteOptions{}));
    EXPECT_NE(readWhole(svg).find("data-fendro"), std::string::npos);
    // Nothing new: nothing written, however long it waits.
    EXPECT_EQ(autosaveDueIn(61), -1);
    EXPECT_FALSE(autosaveCheck(500));
    // A change within the minute waits for the minute to pass.
    addModelLine("Pilar");
    EXPECT_FALSE(autosaveCheck(119));
    EXPECT_TRUE(autosaveCheck(120));
    EXPECT_NE(readWhole(obj).find("Pilar"), std::string::npos);
    // A successful save removes the copies.
    dialogAnswers.push_back(dir.file("casa.obj"));
    ASSERT_TRUE(saveProject(0));
    EXPECT_FALSE(fileExists(obj));
    EXPECT_FALSE(fileExists(svg));
    // Saved and unchanged since: the counter moved, nothing is written.
    EXPECT_FALSE(autosaveCheck(1000));
    EXPECT_FALSE(fileExists(obj));
}

TEST_F(Recovery, RecoveredWorkCountsAsUnsaved) {
    Document work;
    work.add(newCurveObject({{0, 0, 0}, {3, 0, 0}}, false, "Perdido", activeDocument().currentLayer));
    writeWhole(dir.file("Fendro.recuperado.obj"), writeObj(work, ObjWriteOptions{}));
    projectState().path = dir.file("casa.fendro");
    projectState().name = "casa";
    ASSERT_TRUE(loadRecovery());
    EXPECT_EQ(statusText(), "Trabajo recuperado. Guárdalo con un nombre para conservarlo; «casa», el proyecto que se "
                            "estaba abriendo, sigue en su sitio sin cambios.");
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Perdido"});
    EXPECT_FALSE(sheetsActive());  // only the model was taken
    EXPECT_TRUE(activeSpace().modified);
    EXPECT_TRUE(storedSpace().modified);
    EXPECT_TRUE(projectState().path.empty());
    EXPECT_TRUE(projectState().name.empty());
    // The files stay until a save or a clean quit.
    EXPECT_TRUE(fileExists(dir.file("Fendro.recuperado.obj")));
}

// Recovery files read in part (cut short by the crash while they were
// written) restore what could be read, and the status line (and so the log)
// says what is missing, as opening a damaged project does; a file that cannot
// be read at all beside one that can is named as well.
TEST_F(Recovery, APartlyReadRecoveryShowsItsReadersNotes) {
    Document saved;
    saved.add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Muro", 0));
    saved.add(newCurveObject({{0, 0, 0}, {0, 20, 0}}, false, "Viga", 0));
    const std::string obj = writeObj(saved, ObjWriteOptions{});
    const std::string svg = ownSheetsFile("modelo.obj", "Planta baja", false);
    const size_t textEnd = svg.find("</text>");
    ASSERT_NE(textEnd, std::string::npos);
    const std::string cutSvg = svg.substr(0, textEnd + 7);
    const std::string cutObj = obj.substr(0, obj.rfind("l ") + 3);
    const std::string done = "Trabajo recuperado. Guárdalo con un nombre para conservarlo.";
    const struct {
        const char* what;
        std::string modelText, sheetsText;
        std::string status;
        std::vector<std::string> model;
        bool sheetsRead;
    } cases[] = {
        {"cut model", cutObj, svg,
         done + " El archivo termina antes de tiempo: su última línea está incompleta y no se ha leído. El archivo se "
                "corta entre los vértices y las caras de «Viga»: ese fendro se ha perdido.",
         {"Muro"}, true},
        {"cut sheets", obj, cutSvg,
         done + " El archivo SVG está cortado: se ha leído hasta donde llega y falta lo que seguía.", {"Muro", "Viga"},
         true},
        {"sheets unreadable", obj, "no es un SVG",
         done + " No se han podido leer las láminas recuperadas: El archivo no es un SVG válido.", {"Muro", "Viga"},
         false},
        {"model unreadable", "# vacío\n", svg,
         done + " No se ha podido leer el modelo recuperado: El archivo no contiene geometría OBJ (caras o líneas).",
         {}, true},
        {"both whole", obj, svg, done, {"Muro", "Viga"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeWhole(dir.file("Fendro.recuperado.obj"), c.modelText);
        writeWhole(dir.file("Fendro.recuperado.svg"), c.sheetsText);
        ASSERT_TRUE(loadRecovery());
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(objectNames(model()), c.model);
        if (c.sheetsRead) {
            ASSERT_FALSE(sheets().objects.empty());
            EXPECT_EQ(sheets().objects[0]->text, "Planta baja");
        } else {
            EXPECT_TRUE(sheets().objects.empty());
        }
    }
}

TEST_F(Recovery, UnreadableRecoveryFilesChangeNothing) {
    addModelLine("Actual");
    writeWhole(dir.file("Fendro.recuperado.obj"), "# vacío\n");
    EXPECT_FALSE(loadRecovery());
    EXPECT_EQ(statusText().rfind("No se ha podido leer el trabajo recuperado: ", 0), 0u) << statusText();
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Actual"});
    EXPECT_TRUE(fileExists(dir.file("Fendro.recuperado.obj")));
}

TEST_F(Recovery, TheOfferKeepsTheFilesUnlessDiscardedOnPurpose) {
    const std::string obj = dir.file("Fendro.recuperado.obj");
    Document work;
    work.add(newCurveObject({{0, 0, 0}, {3, 0, 0}}, false, "Perdido", activeDocument().currentLayer));
    const std::string text = writeObj(work, ObjWriteOptions{});

    // Escape answers the first button: "Más tarde" keeps the files and this
    // run neither overwrites nor deletes them.
    writeWhole(obj, text);
    startProjectSession({"fendro", dir.file("casa.fendro")});  // a project that does not exist
    offerRecoveryFiles();
    ASSERT_TRUE(modal.open);
    EXPECT_TRUE(recoveryOfferOpen());
    EXPECT_EQ(modal.title, "Trabajo sin guardar");
    EXPECT_EQ(modal.text, "La última vez Fendro se cerró con cambios sin guardar.\nSi los recuperas, se abren como un "
                          "proyecto aparte, sin nombre; «casa.fendro» no cambia.\n¿Quieres recuperarlos?");
    EXPECT_EQ(modal.buttons, (std::vector<std::string>{"Más tarde", "Descartar", "Recuperar"}));
    addModelLine("Nuevo");
    EXPECT_FALSE(autosaveCheck(100));  // held while the offer is open
    modal.answer(0);
    EXPECT_FALSE(recoveryOfferOpen());
    EXPECT_TRUE(recoveryDeferred());
    EXPECT_EQ(statusText(), "El trabajo sin guardar de la última vez se ofrecerá al volver a abrir Fendro; hasta "
                            "entonces no se guardan copias de recuperación.");
    EXPECT_EQ(readWhole(obj), text);
    EXPECT_FALSE(autosaveCheck(200));
    EXPECT_EQ(readWhole(obj), text);

    // "Descartar" deletes them.
    resetRecoveryForTests();
    offerRecoveryFiles();
    modal.answer(RecoveryDiscard);
    EXPECT_FALSE(fileExists(obj));

    // Enter ("Recuperar") loads them.
    resetRecoveryForTests();
    writeWhole(obj, text);
    offerRecoveryFiles();
    modal.answer(int(modal.buttons.size()) - 1);
    EXPECT_EQ(objectNames(model()), std::vector<std::string>{"Perdido"});
    EXPECT_EQ(statusText(), "Trabajo recuperado. Guárdalo con un nombre para conservarlo.");

    // Nobody to ask (no dialog): the files are put off the same way.
    resetRecoveryForTests();
    writeWhole(obj, text);
    projectHooks().openModal = nullptr;
    offerRecoveryFiles();
    EXPECT_TRUE(recoveryDeferred());
    addModelLine("Otro");
    EXPECT_FALSE(autosaveCheck(10000));
    EXPECT_EQ(readWhole(obj), text);

    // No files: no offer.
    resetRecoveryForTests();
    projectHooks().openModal = [this](const std::string& title, const std::string& body,
                                      const std::vector<std::string>& buttons, std::function<void(int)> cb) {
        modal = ModalSeen{true, title, body, buttons, std::move(cb)};
    };
    deleteFile(obj);
    modal.open = false;
    offerRecoveryFiles();
    EXPECT_FALSE(modal.open);
}

TEST_F(Recovery, QuittingAsksAboutUnsavedChanges) {
    const std::string obj = dir.file("Fendro.recuperado.obj");
    addModelLine("Muro");
    ASSERT_TRUE(autosaveCheck(60));
    tryQuit();
    ASSERT_TRUE(modal.open);
    EXPECT_EQ(modal.title, "Cambios sin guardar");
    // "Cancelar" keeps the program and the recovery files.
    modal.answer(0);
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(fileExists(obj));
    // "Guardar" followed by a cancelled save dialog quits nothing.
    tryQuit();
    dialogAnswers.push_back("");
    modal.answer(2);
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(fileExists(obj));
    // Designing a template asks about it first.
    templateDesignState().active = true;
    std::vector<bool> templateAnswers;
    projectHooks().saveTemplate = [&](bool save) {
        templateAnswers.push_back(save);
        templateDesignState().active = false;
    };
    tryQuit();
    EXPECT_EQ(modal.title, "Plantilla sin terminar");
    EXPECT_EQ(modal.buttons, (std::vector<std::string>{"Cancelar", "Descartar", "Guardar"}));
    modal.answer(1);
    EXPECT_EQ(templateAnswers, std::vector<bool>{false});
    // Then the unsaved changes; "No guardar" deletes the copies and quits.
    ASSERT_TRUE(modal.open);
    EXPECT_EQ(modal.title, "Cambios sin guardar");
    modal.answer(1);
    EXPECT_TRUE(quitRequested());
    EXPECT_FALSE(fileExists(obj));
}

}  // namespace
