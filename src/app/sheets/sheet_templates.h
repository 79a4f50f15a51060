#pragma once

// The sheet templates of the folder "plantillas" (in the settings folder of
// userFileDir): the list read from it, the writing of one template file and
// the deletion of a template with its confirmation. A sheet never refers to
// a template file (applying copies the template into the sheet), so writing
// or deleting a file leaves every sheet as it was. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/sheet_records.h"

// One template of the folder: its file name (extension included) and the
// template it holds (never null; shared and never changed, so the list and
// the menus built from it copy no image data).
struct TemplateEntry {
    std::string fileName;
    std::shared_ptr<const SheetTemplate> tpl;
};

// The templates folder with a trailing "/", "" when there is no settings
// folder. Tests put it elsewhere with setTemplateDirForTests ("" resets).
std::string templateDir();
void setTemplateDirForTests(const std::string& folder);

// The list as the last loadTemplates left it, sorted by name in byte order
// ("Zeta" before "alfa", "Ábaco" after both).
const std::vector<TemplateEntry>& templateList();

// Reads the folder again (creating it when missing): every ".svg" file
// holding a usable template group; others are left out without a message.
void loadTemplates();

// Writes the template to the folder: over fileName when it is given (the
// file it was read from), else under the template's name with ".svg", the
// characters < > : " / \ | ? * replaced by "_"; a new template never takes
// the file of another one: " 2", " 3" … go before ".svg" until the name is
// free. True with "Plantilla «name» guardada. Se aplica a una lámina desde
// su panel (Plantilla)."; false with "No se ha podido guardar la plantilla
// en " and the folder. writtenName, when given, receives the file name used.
bool writeTemplateToFolder(const SheetTemplate& tpl, const std::string& fileName, std::string& message,
                           std::string* writtenName = nullptr);

// Opens at the menu's place a popup of one entry per template, labelled
// and acting as the callers say, or the disabled "(no hay plantillas)".
void openTemplateListPopup(const std::function<std::string(const TemplateEntry&)>& label,
                           const std::function<std::function<void()>(const TemplateEntry&)>& action);

// The popup of "Eliminar plantilla…": one entry per template (its name),
// or the disabled "(no hay plantillas)"; opened through the defaults menu's
// popup at the menu's place.
void deleteTemplateMenu();

// The question "Eliminar plantilla" with "Cancelar" and "Eliminar"; the
// answer 1 deletes. Opened in the modal dialog.
void confirmDeleteTemplate(const std::string& fileName, const std::string& name);

// Deletes the file, reads the folder again and says "Plantilla «name»
// eliminada."; a file that is still there afterwards says "No se ha podido
// eliminar la plantilla «name»." instead. Returns whether it went.
bool deleteTemplate(const std::string& fileName, const std::string& name);
