#include "app/project/recovery.h"

#include "app/project/instance_slot.h"
#include "app/project/project_commands.h"
#include "app/project/project_commands_internal.h"
#include "files/obj/obj_import.h"
#include "model/document.h"
#include "platform/files.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

using namespace project_detail;

namespace {

struct RecoveryState {
    bool offerOpen = false;
    bool deferred = false;
    std::string commandLinePath;
};

RecoveryState& recovery() {
    static RecoveryState state;
    return state;
}

// The recovery files stay for the next start; until then this run keeps
// no copies of its own, which would overwrite them.
void putOff() {
    recovery().deferred = true;
    setStatus("El trabajo sin guardar de la última vez se ofrecerá al volver a abrir Fendro; hasta entonces no se "
              "guardan copias de recuperación.");
}

}  // namespace

bool recoveryOfferOpen() { return recovery().offerOpen; }
bool recoveryDeferred() { return recovery().deferred; }

void startProjectSession(const std::vector<std::string>& args) {
    pickInstanceSlot();
    if (args.size() > 1 && !args[1].empty()) {
        recovery().commandLinePath = args[1];
        openPath(args[1], false);
    }
}

void offerRecoveryFiles() {
    if (!instanceSlotLocked()) return;
    if (!fileExists(recoveryFile(false)) && !fileExists(recoveryFile(true))) return;
    const ProjectHooks& h = projectHooks();
    RecoveryState& r = recovery();
    if (!h.openModal) {
        // Nobody can be asked: the files wait for a start that can ask, and
        // this run must not overwrite them.
        putOff();
        return;
    }
    std::string text = "La última vez Fendro se cerró con cambios sin guardar.\n";
    if (!r.commandLinePath.empty())
        text += "Si los recuperas, se abren como un proyecto aparte, sin nombre; «" + baseName(r.commandLinePath) +
                "» no cambia.\n";
    text += "¿Quieres recuperarlos?";
    r.offerOpen = true;
    // Escape answers the first button: it must not throw the work away.
    h.openModal("Trabajo sin guardar", text, {"Más tarde", "Descartar", "Recuperar"}, answerRecoveryOffer);
}

void answerRecoveryOffer(int button) {
    RecoveryState& r = recovery();
    r.offerOpen = false;
    if (button == RecoveryRecover) {
        loadRecovery();
    } else if (button == RecoveryDiscard) {
        deleteFile(recoveryFile(false));
        deleteFile(recoveryFile(true));
    } else {
        putOff();
    }
}

bool loadRecovery() {
    Document model = freshModelDocument();
    Document sheets = freshSheetsDocument();
    std::string messages, text;
    // What the readers noticed in a file they read in part (a file cut
    // short), and the sentence of a file that could not be read at all while
    // the other was: the user reads what is missing, as when opening a
    // damaged project.
    std::string notes, modelLost, sheetsLost;
    bool modelTaken = false, sheetsTaken = false;
    if (readFileText(recoveryFile(false), text)) {
        if (const ObjReadOutcome read = importObj(text, model, false); read.done()) {
            modelTaken = true;
            notes += objReadNote(read.notes);
        } else {
            modelLost = statusText(read);
            messages += modelLost;
        }
    }
    text.clear();
    if (readFileText(recoveryFile(true), text)) {
        if (const SvgReadOutcome read = readSheetsSvg(text, sheets); read.done()) {
            sheetsTaken = true;
            notes += svgReadNote(read.notes);
        } else {
            sheetsLost = statusText(read);
            messages += (messages.empty() ? "" : " ") + sheetsLost;
        }
    }
    if (!modelTaken && !sheetsTaken) {
        setStatus("No se ha podido leer el trabajo recuperado" + (messages.empty() ? std::string(".") : ": " + messages));
        return false;
    }
    if (!modelLost.empty()) notes += " No se ha podido leer el modelo recuperado: " + modelLost;
    if (!sheetsLost.empty()) notes += " No se han podido leer las láminas recuperadas: " + sheetsLost;
    ProjectState& ps = projectState();
    const std::string mention = ps.path.empty() ? std::string() : ps.name;
    installDocuments(std::move(model), std::move(sheets), sheetsTaken);
    ps.path.clear();
    ps.name.clear();
    ps.form = defaultForm();
    // The restored work is not saved anywhere yet.
    activeSpace().modified = true;
    storedSpace().modified = true;
    if (mention.empty())
        setStatus("Trabajo recuperado. Guárdalo con un nombre para conservarlo." + notes);
    else
        setStatus("Trabajo recuperado. Guárdalo con un nombre para conservarlo; «" + mention +
                  "», el proyecto que se estaba abriendo, sigue en su sitio sin cambios." + notes);
    return true;
}

void resetRecoveryForTests() { recovery() = RecoveryState{}; }
