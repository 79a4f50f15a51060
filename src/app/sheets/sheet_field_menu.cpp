/*
 * Offers the title-block placeholders as menu entries and adds the chosen one to the active
 * document as a text object. An entry carries only its key, which placeSheetField() wraps in
 * braces.
 */
#include "app/sheets/sheet_field_menu.h"

#include <utility>

#include "model/document.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

struct Field {
    const char* key;
    const char* label;
};

constexpr Field kFields[] = {
    {"TITULO", "T\u00edtulo de la l\u00e1mina"},
    {"PROYECTO", "Proyecto"},
    {"AUTOR", "Autor"},
    {"CENTRO", "Centro o empresa"},
    {"FECHA", "Fecha (hoy, si no se escribe)"},
    {"LAMINA", "N\u00famero de l\u00e1mina (n/N)"},
    {"ESCALA", "Escala (las de sus ventanas)"},
    {"FORMATO", "Formato del papel"},
    {"ARCHIVO", "Nombre del archivo"},
};

}  // namespace

std::vector<MenuItem> fieldMenu() {
    std::vector<MenuItem> items;
    for (const Field& f : kFields)
        items.push_back(menuEntry(std::string("{") + f.key + "}   " + f.label,
                                  [key = std::string(f.key)] { placeSheetField(key); }));
    return items;
}

void placeSheetField(const std::string& key) {
    // Taken before the document changes, so that undo returns to the sheet without the text and
    // with its former selection.
    pushUndo();
    Document& doc = activeDocument();
    // The target of the sheet view's camera is the middle of what is on screen; only its x and y
    // are used, and the text lies at z 0.
    const Vec3 centre = viewRecords()[kSheetView].target;
    Object o;
    o.annot = AnnotText;
    o.name = "Texto";
    o.text = "{" + key + "}";
    o.textHeight = doc.page.textHeight;
    o.controlPoints = std::vector<Vec3>{{centre.x, centre.y, 0}};
    o.layer = doc.currentLayer;
    // The id for the selection is read from the object add() returns, since o has been moved from.
    const auto added = doc.add(std::move(o));
    doc.selection = {added->id};
    setStatus("Campo {" + key + "} en el centro de la vista: arr\u00e1stralo a su casilla del cajet\u00edn.");
}
