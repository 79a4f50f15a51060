#include "app/sheets/template_menu.h"

#include <utility>

#include "model/document.h"
#include "model/number_format.h"
#include "sheets/paper_format.h"
#include "app/sheets/sheet_templates.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

PrefsItem entry(std::string label, std::function<void()> action, bool ticked, bool enabled = true) {
    PrefsItem i;
    i.label = std::move(label);
    i.action = std::move(action);
    i.ticked = ticked;
    i.enabled = enabled;
    return i;
}

}  // namespace

std::string paperSizeText(double width, double height) {
    const int format = findPaperFormat(width, height);
    if (format >= 0) return paperFormatName(format) + (width > height ? " horizontal" : " vertical");
    return formatNumber(width, 2) + " \u00d7 " + formatNumber(height, 2) + " mm";
}

std::vector<PrefsItem> templateMenu() {
    loadTemplates();
    const std::string current = activeDocument().page.sheetTemplate.name;
    std::vector<PrefsItem> items;
    items.push_back(entry("Sin plantilla", [] { applyTemplate(SheetTemplate{}); }, current.empty()));
    for (const TemplateEntry& e : templateList())
        items.push_back(entry(e.tpl->name + "   (" + paperSizeText(e.tpl->width, e.tpl->height) + ")",
                              [tpl = e.tpl] { applyTemplate(*tpl); }, current == e.tpl->name));
    PrefsItem separator;
    separator.separator = true;
    items.push_back(std::move(separator));
    items.push_back(entry(templateList().empty() ? "A\u00fan no hay plantillas: cr\u00e9alas en Predeterminados"
                                                 : "Crear o editar plantillas: men\u00fa Predeterminados",
                          nullptr, false, false));
    return items;
}

void applyTemplate(const SheetTemplate& tpl) {
    pushUndo();
    PageInfo& page = activeDocument().page;
    page.sheetTemplate = tpl;
    if (!tpl.name.empty()) {
        page.paperWidth = tpl.width;
        page.paperHeight = tpl.height;
    }
    if (const auto& zoom = spaceSwitchHooks().zoomExtents) zoom(true);
    setStatus(tpl.name.empty() ? std::string("L\u00e1mina sin plantilla.")
                               : "Plantilla \u00ab" + tpl.name + "\u00bb aplicada. Rellena los datos del cajet\u00edn a la derecha.");
}
