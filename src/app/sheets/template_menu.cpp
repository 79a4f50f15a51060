/*
 * Offers the templates of the folder as menu entries and puts the chosen one on the current sheet.
 * Every entry but the closing hint ends in applyTemplate, "Sin plantilla" by passing a
 * default-built template whose empty name means none.
 */
#include "app/sheets/template_menu.h"

#include <utility>

#include "app/commands/view_commands.h"
#include "model/document.h"
#include "model/number_format.h"
#include "sheets/paper_format.h"
#include "app/sheets/sheet_templates.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

std::string paperSizeText(double width, double height) {
    // A negative index means no known format matched. Equal sides count as vertical; 420 by 297
    // gives "A3 horizontal".
    const int format = findPaperFormat(width, height);
    if (format >= 0) return paperFormatName(format) + (width > height ? " horizontal" : " vertical");
    return formatNumber(width, 2) + " \u00d7 " + formatNumber(height, 2) + " mm";
}

std::vector<MenuItem> templateMenu() {
    loadTemplates();
    // The check mark goes by name alone, so an empty name marks "Sin plantilla".
    const std::string current = activeDocument().page.sheetTemplate.name;
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Sin plantilla", [] { applyTemplate(SheetTemplate{}); }, true, current.empty()));
    for (const TemplateEntry& e : templateList())
        items.push_back(menuEntry(e.tpl->name + "   (" + paperSizeText(e.tpl->width, e.tpl->height) + ")",
                                  [tpl = e.tpl] { applyTemplate(*tpl); }, true, current == e.tpl->name));
    items.push_back(menuSeparator());
    items.push_back(menuEntry(templateList().empty() ? "A\u00fan no hay plantillas: cr\u00e9alas en Predeterminados"
                                                     : "Crear o editar plantillas: men\u00fa Predeterminados",
                              nullptr, false));
    return items;
}

void applyTemplate(const SheetTemplate& tpl) {
    // The checkpoint has to precede the edits, so that one undo brings back both the old template
    // and the old paper size.
    pushUndo();
    PageInfo& page = activeDocument().page;
    page.sheetTemplate = tpl;
    // Removing the template keeps the paper as it is, since the empty one has no size to impose.
    if (!tpl.name.empty()) {
        page.paperWidth = tpl.width;
        page.paperHeight = tpl.height;
    }
    zoomExtents(true);
    setStatus(tpl.name.empty() ? std::string("L\u00e1mina sin plantilla.")
                               : "Plantilla \u00ab" + tpl.name + "\u00bb aplicada. Rellena los datos del cajet\u00edn a la derecha.");
}
