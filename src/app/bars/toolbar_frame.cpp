// The toolbars' part of each frame: the bars drawn and dragged, then, for
// the window checks, the window's rectangles and a few states written to the
// file named by FENDRO_TEST_LAYOUT. The checks click where the program says
// things are, so a moved pane or bar never sends their clicks astray.

#include <cstdlib>
#include <string>

#include "app/bars/gizmo_layout.h"
#include "app/bars/page_tabs.h"
#include "app/bars/toolbar.h"
#include "app/bars/top_bar.h"
#include "app/sheets/template_editor.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/keys_editor.h"
#include "app/dialogs/modal_dialog.h"
#include "app/dialogs/popup_menu.h"
#include "app/input/command_line.h"
#include "app/input/typed_plane.h"
#include "app/menus/menu_bar.h"
#include "gfx/window.h"
#include "help/help_window.h"
#include "help/tool_map_window.h"
#include "model/document.h"
#include "platform/files.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/layout_notes.h"
#include "view/view_frame.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

// The file named by the environment, "" when none (read once).
const std::string& layoutFile() {
    static const std::string path = [] {
        const char* p = std::getenv("FENDRO_TEST_LAYOUT");
        return std::string(p ? p : "");
    }();
    return path;
}

// Line breaks and tabs of a text would break the one-line-per-item form.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return text;
}

float px(float base) { return float(uiPx(base)); }

// The titles of the menu bar: "título <name>".
std::string menuTitlesText() {
    std::vector<float> widths;
    for (const std::string& t : menuBarTitles()) widths.push_back(uiTextWidth(t, uiFont()));
    const std::vector<gfx::Rect> rects = menuBarTitleRects(widths, uiScale(), windowLayout().menuBarHeight);
    std::string out;
    for (size_t i = 0; i < rects.size() && i < menuBarTitles().size(); ++i)
        out += layoutRectLine("título " + menuBarTitles()[i], rects[i]);
    return out;
}

// The open list popup: its box ("menú") and each entry in sight ("entrada
// <label>"), rows of 27 and dividing lines of 9 below a margin of 5, as the
// popup lays them out.
std::string popupText() {
    const PopupMenu& p = popupMenu();
    if (!p.open) return {};
    const gfx::Size win = gfx::windowSize();
    if (p.paletteMode) {
        // A toolbar button's variant palette: "paleta", then "variante <name>"
        // for each icon cell and "entrada <label>" for each text row.
        std::string out = layoutRectLine("paleta", popupRect(p, win.width, win.height));
        for (const PopupEntryPlace& e : paletteEntryPlaces(p, win.width, win.height)) {
            const MenuItem& item = p.items[e.item];
            out += layoutRectLine((item.icon >= 0 ? "variante " : "entrada ") + oneLine(item.label), e.rect);
        }
        return out;
    }
    const gfx::Rect box = popupRect(p, win.width, win.height);
    std::string out = layoutRectLine("menú", box);
    if (p.ownerMenu >= 0 && p.ownerMenu < int(menuBarTitles().size()))
        out += "menú de\t" + menuBarTitles()[size_t(p.ownerMenu)] + "\n";
    float top = box.y + px(5) - p.scroll;
    for (const MenuItem& item : p.items) {
        if (item.swatch >= 0) continue;
        if (item.separator) {
            top += px(9);
            continue;
        }
        if (top >= box.y && top + px(27) <= box.y + box.height)
            out += layoutRectLine("entrada " + oneLine(item.label), {box.x + px(5), top, box.width - px(10), px(27)});
        top += px(27);
    }
    return out;
}

// The help window: open or closed; while open its box, its search field and
// the index chips in sight ("ayuda índice <title>"), its search, whether the
// field is being edited, the first heading of the column and the scroll.
std::string helpText() {
    const HelpWindowState& h = helpWindowState();
    std::string out = std::string("ayuda\t") + (h.open ? "abierta" : "cerrada") + "\n";
    if (!h.open) return out;
    const gfx::Size win = gfx::windowSize();
    const HelpWindowGeometry g = helpWindowGeometry(win);
    out += layoutRectLine("ayuda caja", g.box);
    out += layoutRectLine("ayuda buscar", g.searchField);
    for (const HelpChipPlace& chip : visibleIndexChips(win)) out += layoutRectLine("ayuda índice " + chip.title, chip.rect);
    out += "ayuda filtro\t" + oneLine(h.search) + "\n";
    out += std::string("ayuda campo\t") + (textEdit().id == kGlossarySearchField ? "activo" : "inactivo") + "\n";
    std::string heading;
    for (const HelpItem& item : h.items)
        if (item.kind == HelpItemKind::Heading) {
            heading = item.text;
            break;
        }
    out += "ayuda encabezado\t" + oneLine(heading) + "\n";
    out += "ayuda desplazamiento\t" + std::to_string(int(h.scroll)) + "\n";
    return out;
}

// The tool map while it is open: "mapa" says whether it is; its box, search
// field and buttons, the search text and each cell in sight ("mapa celda
// <tool>").
std::string toolMapText() {
    const ToolMapWindowState& m = toolMapWindowState();
    std::string out = std::string("mapa\t") + (m.open ? "abierto" : "cerrado") + "\n";
    if (!m.open) return out;
    const gfx::Size win = gfx::windowSize();
    const ToolMapGeometry g = toolMapWindowGeometry(win);
    out += layoutRectLine("mapa caja", g.box);
    out += layoutRectLine("mapa búsqueda", g.searchField);
    out += layoutRectLine("mapa +", g.plus);
    out += layoutRectLine("mapa -", g.minus);
    out += layoutRectLine("mapa Cerrar", g.close);
    out += layoutRectLine("mapa Exportar…", g.exportButton);
    out += "búsqueda del mapa\t" + oneLine(m.search) + "\n";
    out += "tamaño del mapa\t" + std::to_string(m.mapIconStep) + "\n";
    for (const MapCellPlace& c : visibleMapCells(win)) out += layoutRectLine("mapa celda " + oneLine(c.name), c.rect);
    return out;
}

// The modal dialog while one is shown: its title ("diálogo") and its
// buttons ("diálogo botón <label>") and pills ("diálogo opción <row>:
// <choice>").
std::string modalText() {
    if (!modalOpen()) return {};
    std::string out = "diálogo\t" + oneLine(modal().title) + "\n";
    out += "diálogo texto\t" + oneLine(modal().text) + "\n";
    for (const ModalButtonPlace& b : modalButtonPlaces(gfx::windowSize()))
        out += layoutRectLine("diálogo botón " + oneLine(b.label), b.rect);
    for (const ModalButtonPlace& p : modalPillPlaces()) out += layoutRectLine("diálogo opción " + oneLine(p.label), p.rect);
    return out;
}

std::string stateText() {
    std::string out = windowLayoutText(windowLayout(), viewRecords());
    out += menuTitlesText();
    out += popupText();
    out += toolbarLayoutText();
    out += topBarLayoutText();
    out += pageTabsLayoutText();
    out += viewportWindowsLayoutText();
    out += templateBarLayoutText();
    out += panelLayoutNotes();
    out += "ventana trabajada\t" + std::to_string(workingWindowId()) + "\n";
    if (toolbarDragged()) out += "barra arrastrada\t" + draggedBarName() + "\n";
    out += std::string("espacio\t") + (sheetsActive() ? "láminas" : "modelo") + "\n";
    out += layoutRectLine("botón 3D", spaceSwitchSegment(0));
    out += layoutRectLine("botón 2D", spaceSwitchSegment(1));
    // The edge buttons and whether their sides are folded away.
    const ViewSelection& sel = viewSelection();
    const bool onTop = shellSettings().sideButtonsOnTop;
    out += layoutRectLine("botón borde izquierdo", edgeToggleRect(windowLayout(), 0, onTop, uiScale()));
    out += layoutRectLine("botón borde derecho", edgeToggleRect(windowLayout(), 1, onTop, uiScale()));
    out += std::string("barras de la izquierda\t") + (sel.leftZoneCollapsed ? "ocultas" : "visibles") + "\n";
    out += std::string("panel derecho\t") + (sel.rightPanelCollapsed ? "oculto" : "visible") + "\n";
    out += "plano de lo tecleado\t" + oneLine(typedPlaneNote(commandText())) + "\n";
    out += "selección\t" + std::to_string(activeDocument().selection.size()) + "\n";
    out += "fendros\t" + std::to_string(activeDocument().objects.size()) + "\n";
    out += "capas\t" + std::to_string(activeDocument().layers.size()) + "\n";
    out += "orden escrita\t" + oneLine(commandText()) + "\n";
    out += gizmoLayoutText();
    const KeysEditorState& keys = keysEditorState();
    out += std::string("atajos\t") + (keys.open ? "abierto" : "cerrado") + "\n";
    out += "captura de atajo\t" + oneLine(keys.captureActionId) + "\n";
    out += "mensaje de atajos\t" + oneLine(keys.message) + "\n";
    out += keys.layoutNotes;
    out += helpText();
    out += toolMapText();
    out += modalText();
    for (const auto& [label, rect] : drawnToolOptions()) out += layoutRectLine("opción " + oneLine(label), rect);
    return out;
}

}  // namespace

void drawToolbars() {
    dragBars();
    const std::string& path = layoutFile();
    if (path.empty()) return;
    static std::string written;
    std::string text = stateText();
    if (text == written) return;
    // Written whole or not at all: a check never reads half a file. A
    // failed write is tried again at the next frame.
    if (writeFileAtomic(path, text)) written = std::move(text);
}
