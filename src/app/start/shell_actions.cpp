/*
 * Registers the shell's actions by calling the project, command and sheet groups in turn.
 */
#include "app/start/shell_actions.h"

#include "app/commands/command_actions.h"
#include "app/project/project_actions.h"
#include "app/sheets/sheet_actions.h"

void registerShellActions() {
    registerProjectActions();
    registerCommandActions();
    registerSheetActions();
}
