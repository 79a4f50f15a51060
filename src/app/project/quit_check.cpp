#include "app/project/quit_check.h"

#include "app/project/instance_slot.h"
#include "app/project/project_commands.h"
#include "app/project/project_commands_internal.h"
#include "app/project/recovery.h"
#include "platform/files.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"

void tryQuit() {
    const ProjectHooks& h = projectHooks();
    if (project_detail::templateDesign()) {
        if (!h.openModal) return;
        h.openModal("Plantilla sin terminar", "Estás diseñando una plantilla. ¿Quieres guardarla antes de salir?",
                    {"Cancelar", "Descartar", "Guardar"}, [](int button) {
                        if (button != 1 && button != 2) return;
                        if (projectHooks().saveTemplate) projectHooks().saveTemplate(button == 2);
                        tryQuit();
                    });
        return;
    }
    if (h.leaveViewport) h.leaveViewport();
    if (activeSpace().modified || storedSpace().modified) {
        confirmDiscard([] {
            activeSpace().modified = false;
            storedSpace().modified = false;
            tryQuit();
        });
        return;
    }
    // A clean quit leaves no recovery files of its own; files put off at the
    // start, or of a slot this instance does not hold, stay.
    if (instanceSlotLocked() && !recoveryDeferred()) {
        deleteFile(recoveryFile(false));
        deleteFile(recoveryFile(true));
    }
    requestQuit();
}
