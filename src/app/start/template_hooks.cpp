/*
 * Lets the project commands save through the template editor: the hook passes their flag unchanged
 * to saveTemplate, whose result goes unused.
 */
#include "app/start/template_hooks.h"

#include "app/commands/export_commands.h"
#include "app/sheets/new_template_dialog.h"
#include "app/sheets/template_editor.h"
#include "app/project/project_commands.h"
#include "app/sheets/defaults_file_menu.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

void connectTemplateHooks() {
    projectHooks().saveTemplate = [](bool save) { saveTemplate(save); };
}
