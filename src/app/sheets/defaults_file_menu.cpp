/*
 * Builds the preferences menu and its popups as lists of entries whose actions edit the shared
 * defaults record, and passes those defaults on to documents. Ticks and enabled states are worked
 * out while a list is built, so a list shows the record as it was at that moment and has to be
 * built again after a change. The choices of defaults go through change(), which edits the record
 * and saves it in one step. At start-up the record has to be read before the two documents take
 * their values from it.
 */
#include "app/sheets/defaults_file_menu.h"

#include <cmath>
#include <utility>

#include "model/document.h"
#include "model/number_format.h"
#include "sheets/defaults_file.h"
#include "app/sheets/new_template_dialog.h"
#include "app/sheets/sheet_templates.h"
#include "app/sheets/template_editor.h"
#include "app/sheets/viewport_scales_commands.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

namespace {

// menuEntry takes enabled before ticked; the order is turned round here so that popup entries can
// give a tick and leave enabled at its default.
MenuItem item(const std::string& label, std::function<void()> action, bool ticked = false, bool enabled = true) {
    return menuEntry(label, std::move(action), enabled, ticked);
}

// Changes the defaults and writes the file; the popups say nothing.
void change(const std::function<void(Defaults&)>& edit) {
    // The edit comes first because saveDefaults() takes no argument: the new value reaches it only
    // through the shared record.
    edit(defaults());
    saveDefaults();
}

std::string millimetres(double v) { return formatNumber(v, 2) + " mm"; }

}  // namespace

std::vector<MenuItem> prefsMenu() {
    // Read before templateList() is looked at, so that template files added or removed since the
    // last opening decide whether the edit and delete entries are enabled.
    loadTemplates();
    const bool design = templateDesignState().active;
    const bool anyTemplate = !templateList().empty();
    std::vector<MenuItem> items;
    items.push_back(item("Nueva plantilla de lámina…", [] { newTemplateDialog(); }, false, !design));
    items.push_back(item("Editar plantilla…", [] { editTemplateMenu(); }, false, !design && anyTemplate));
    items.push_back(item("Eliminar plantilla…", [] { deleteTemplateMenu(); }, false, !design && anyTemplate));
    items.push_back(menuSeparator());
    items.push_back(item("Escalas propias…", [] { customScalesMenu(); }));
    items.push_back(item("Escala gráfica de las ventanas nuevas…", [] { openDefaultsPopup(scaleBarStyleItems()); }));
    items.push_back(item("Rótulos de las ventanas nuevas…", [] { openDefaultsPopup(windowLabelItems()); }));
    items.push_back(item("Capas nuevas: grosor y tipo de línea…", [] { openDefaultsPopup(layerStyleItems()); }));
    items.push_back(item("Altura de texto de las láminas nuevas…", [] { openDefaultsPopup(textHeightItems()); }));
    items.push_back(menuSeparator());
    // Both ticks below come from this one value: 0 ticks the folder form, 1 the single file, and
    // another value would tick neither.
    const int32_t single = defaults().saveSingleFile;
    items.push_back(item(
        "Guardar como archivos múltiples (carpeta con OBJ y SVG)",
        [] {
            change([](Defaults& d) { d.saveSingleFile = 0; });
            setStatus("Guardar crea una carpeta con el modelo (OBJ) y las láminas (SVG). «Guardar como .fendro» sigue "
                      "en Archivo.");
        },
        single == 0));
    items.push_back(item(
        "Guardar como archivo .fendro (un solo archivo)",
        [] {
            change([](Defaults& d) { d.saveSingleFile = 1; });
            setStatus("Guardar crea un solo archivo .fendro. «Guardar como archivos múltiples» sigue en Archivo.");
        },
        single == 1));
    return items;
}

std::vector<MenuItem> scaleBarStyleItems() {
    static const char* const names[3] = {"Bloques alternos", "Línea con marcas", "Regla doble"};
    std::vector<MenuItem> items;
    // The index is both the place in names and the number stored in the defaults, so reordering
    // the names would change what an already saved number selects. It is captured by value because
    // the loop is over when the action runs.
    for (int32_t i = 0; i < 3; ++i)
        items.push_back(item(names[i], [i] { change([i](Defaults& d) { d.scaleBarStyle = i; }); },
                             defaults().scaleBarStyle == i));
    return items;
}

std::vector<MenuItem> windowLabelItems() {
    // The ticks are read from d now, but each action flips its flag as it stands when the entry is
    // chosen.
    const Defaults& d = defaults();
    return {
        item("Título", [] { change([](Defaults& x) { x.showTitle = !x.showTitle; }); }, d.showTitle),
        item("Escala (numérica y gráfica)", [] { change([](Defaults& x) { x.showScale = !x.showScale; }); }, d.showScale),
        item("Norte (en las plantas)", [] { change([](Defaults& x) { x.showNorth = !x.showNorth; }); }, d.showNorth),
    };
}

std::vector<MenuItem> layerStyleItems() {
    static const double weights[7] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1};
    static const char* const types[4] = {"Continua", "Trazos", "Trazo y punto", "Puntos"};
    std::vector<MenuItem> items;
    // The stored weight is compared with a tolerance of 1e-9, so a tiny rounding difference still
    // ticks its entry; a weight that is not in the list ticks none.
    for (double w : weights)
        items.push_back(item(millimetres(w), [w] { change([w](Defaults& d) { d.layerWeight = w; }); },
                             std::fabs(defaults().layerWeight - w) < 1e-9));
    items.push_back(menuSeparator());
    for (int32_t t = 0; t < 4; ++t)
        items.push_back(item(types[t], [t] { change([t](Defaults& d) { d.layerLineType = t; }); },
                             defaults().layerLineType == t));
    return items;
}

std::vector<MenuItem> textHeightItems() {
    static const double heights[5] = {1.8, 2.5, 3.5, 5, 7};
    std::vector<MenuItem> items;
    for (double h : heights)
        items.push_back(item(millimetres(h), [h] { change([h](Defaults& d) { d.textHeight = h; }); },
                             std::fabs(defaults().textHeight - h) < 1e-9));
    return items;
}

void openDefaultsPopup(std::vector<MenuItem> items) {
    const float s = uiScale();
    // Adding 0.5 and cutting to int rounds the position to whole units: at a scale of 1.25, 250
    // becomes 312.5 and then 313, while 28 becomes 35 and stays 35.
    openPopup(gfx::Vec2{float(int(250 * s + 0.5f)), float(int(28 * s + 0.5f))}, items);
}

void loadTemplatesAndDefaults() {
    loadTemplates();
    readDefaults();
    applyDocumentDefaults(activeSpace().document);
    applyDocumentDefaults(storedSpace().document);
}

void applyDocumentDefaults(Document& doc) {
    const Defaults& d = defaults();
    // Only layer 0 is touched, and a document without layers keeps none. The values are
    // overwritten without a check, so calling this on a document in use would replace the style of
    // its first layer.
    if (!doc.layers.empty()) {
        doc.layers[0].lineWeight = d.layerWeight;
        doc.layers[0].lineType = d.layerLineType;
    }
    if (doc.holdsSheets) doc.page.textHeight = d.textHeight;
}
