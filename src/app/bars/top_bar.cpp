/*
 * Draws the row of icon buttons under the menu bar and acts on a click in the same call that
 * paints the button. Each frame first empties the text of recorded button rectangles, then places
 * the theme, font and colour buttons from the right edge leftwards. The rest goes from the left
 * with a cursor x that the helpers advance, and the last group depends on whether the sheet space
 * is active. Buttons record their rectangle as they are drawn, so the layout text describes the
 * latest drawing. What a click changes lives in shared state such as the shell settings and the
 * view selection.
 */
#include "app/bars/top_bar.h"
#include "app/settings/preferences_file.h"

#include <utility>

#include "app/commands/export_commands.h"
#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/popup_menu.h"
#include "app/menus/menu_appearance.h"
#include "app/project/project_paths.h"
#include "app/sheets/template_menu.h"
#include "files/pdf/pdf_writer.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "platform/files.h"
#include "sheets/sheet_composition.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/view_frame.h"
#include "view/window_layout.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/actions.h"
#include "workspace/spaces.h"
#include "workspace/tool_registry.h"

namespace {

float px(float base) { return float(uiPx(base)); }

// Buttons hang from this one line, 5 below the menu bar, so a change of menu bar height moves them
// all together.
float buttonTop() { return windowLayout().menuBarHeight + px(5); }

// Opens a bar's menu below a button.
void openMenuBelow(const std::vector<MenuItem>& menu, gfx::Rect button, float gap) {
    openPopup(gfx::Vec2{button.x, button.y + button.height + gap}, menu);
}

// Paints the box at x, but its two halves come from spaceSwitchSegment, which has the left margin
// of 8 built in. The caller must therefore pass px(8), or box and halves drift apart.
void drawSpaceSwitch(float x) {
    const Theme& t = theme();
    const float y = buttonTop();
    gfx::Rect box{x, y + px(2), px(84), px(32) - px(4)};
    uiRoundRect(box, px(7), t.hover);
    const int current = sheetsActive() ? 1 : 0;
    const char* labels[2] = {"3D", "2D"};
    const char* tips[2] = {"Espacio 3D: modelo en OBJ", "Espacio 2D: l\u00e1mina en SVG"};
    const gfx::Font& font = uiFontBold();
    for (int space = 0; space < 2; ++space) {
        gfx::Rect seg = spaceSwitchSegment(space);
        if (space == current) uiRoundRect(seg, px(6), t.panel);
        gfx::Color ink = space == current ? t.accent : t.textDim;
        uiText(labels[space], seg.x + (seg.width - uiTextWidth(labels[space], font)) / 2,
               seg.y + (seg.height - float(font.baseSize)) / 2, ink, font);
        if (!uiHover(seg)) continue;
        uiTooltip(seg, tips[space], true);
        FrameInput& in = frameInput();
        if (!in.leftPressed || in.clickTaken) continue;
        // Claimed before acting, so that code later in the frame that checks the flag does not use
        // the same click again.
        in.clickTaken = true;
        // "2D" while a viewport window is worked through goes back to the
        // sheet; "3D" then ends that work too (the switch's own rule).
        if (space == 1 && workingInViewport())
            leaveViewport();
        else
            switchSpace(space == 1);
    }
}

// Where the buttons were drawn this frame, for the layout file.
std::string& drawnButtons() {
    // Kept between frames: drawTopBar empties it and noteButton appends to it, in drawing order.
    static std::string text;
    return text;
}

// A button's name in the layout file: its tooltip without the explanation
// after a colon or the shortcut in parentheses ("Zoom extensión", "Nuevo").
std::string buttonName(std::string_view tooltip) {
    // "Sombreado (vista activa)" is cut at index 10, leaving "Sombreado " with a trailing space
    // that the loop below removes. With neither character found, the cut is npos and the whole
    // tooltip is the name.
    size_t cut = tooltip.find_first_of(":(");
    std::string_view name = tooltip.substr(0, cut);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

void noteButton(std::string_view tooltip, const gfx::Rect& box) {
    drawnButtons() += layoutRectLine("botón " + buttonName(tooltip), box);
}

// The theme, font and highlight-colour buttons, from the right edge
// leftwards.
void drawRightEnd() {
    const Theme& t = theme();
    const float size = px(32);
    const float y = buttonTop();
    // x is the left edge of a button here. At scale 1 in a window 1280 wide the three start at
    // 1240, 1206 and 1172.
    float x = float(windowLayout().windowWidth) - px(8) - size;

    ShellSettings& settings = shellSettings();
    static const char* const kThemeTips[4] = {
        "Tema claro: clic para el oscuro", "Tema oscuro: clic para el Cianotipo",
        "Tema Cianotipo: clic para el monocromo", "Tema Cianotipo monocromo: clic para el claro"};
    // A number outside 0 to 3 counts as 0, which keeps the index into the four tooltips valid.
    const int themeNo = settings.themeNumber >= 0 && settings.themeNumber < 4 ? settings.themeNumber : 0;
    // The recorded name changes with the theme, for example "Tema claro" for number 0, so the
    // layout text also tells which theme is on.
    noteButton(kThemeTips[themeNo], {x, y, size, size});
    if (iconButton({x, y, size, size}, 75, themeNo != kThemeLight, kThemeTips[themeNo], true, true)) {
        const int next = nextThemeNumber(themeNo);
        settings.themeNumber = next;
        setCyanotypeMode(next >= kThemeCyanotype, next == kThemeCyanotypeMono);
        buildTheme(next != kThemeLight);
        saveConfig();
    }
    x -= size + px(2);

    gfx::Rect font{x, y, size, size};
    noteButton("Tipo de letra", font);
    if (iconButton(font, 76, false, "Tipo de letra: " + settings.fontDisplayName, true, true)) {
        // The bar's font list is the menu's without its dividing lines.
        std::vector<MenuItem> items = fontMenu();
        std::erase_if(items, [](const MenuItem& m) { return m.separator; });
        openMenuBelow(items, font, px(2));
    }
    x -= size + px(2);

    gfx::Rect accent{x, y, size, size};
    noteButton("Color de resalte", accent);
    // This button shows a disc of the current colour instead of an icon, so its hover, tooltip and
    // click are handled here rather than by iconButton.
    if (uiHover(accent)) {
        uiRoundRect(accent, px(6), frameInput().leftDown ? t.active : t.hover);
        uiTooltip(accent, "Color de resalte", true);
        FrameInput& in = frameInput();
        if (in.leftPressed && !in.clickTaken) {
            in.clickTaken = true;
            openMenuBelow(accentMenu(), accent, px(2));
        }
    }
    const gfx::Color dot = t.accent;
    // The radius is rounded to a whole pixel: 8 at scale 1, and 11 at scale 1.5 (11.25 + 0.5,
    // cut).
    gfx::fillDisc({accent.x + size / 2, accent.y + size / 2}, float(int(7.5f * uiScale() + 0.5f)), dot);
}

void drawModelButtons(float& x) {
    ViewSelection& sel = viewSelection();
    // A negative maximisedView means that no view fills the area. It is read once before the
    // button, so the tooltip shown and the action taken agree.
    const bool noneMaximised = sel.maximisedView < 0;
    if (topBarButton(x, 9, noneMaximised ? "Maximizar la vista activa" : "Mostrar todas las vistas", noneMaximised))
        sel.maximisedView = noneMaximised ? sel.activeView : -1;
    topBarDivider(x);
    const bool hasView = sel.activeView >= 0 && sel.activeView < kViewRecordCount;
    // Null without a valid active view. The mode buttons are then passed as disabled, and the
    // assignment through view relies on a disabled button never reporting a click.
    View* view = hasView ? &viewRecords()[size_t(sel.activeView)] : nullptr;
    struct Mode {
        int icon;
        const char* tip;
    };
    // The position in this table is the value stored in displayMode, so reordering the rows
    // changes what each button sets.
    static const Mode kModes[3] = {{7, "Al\u00e1mbrico (vista activa)"},
                                   {8, "Sombreado (vista activa)"},
                                   {74, "Fantasma: caras transparentes (vista activa)"}};
    for (int mode = 0; mode < 3; ++mode)
        if (topBarButton(x, kModes[mode].icon, kModes[mode].tip, view && view->displayMode == mode, hasView))
            view->displayMode = mode;
    topBarDivider(x);
    if (topBarButton(x, 50, "Corte del modelo: al espacio 2D o a un SVG", false)) startCutTool();
}

void drawSheetButtons(float& x) {
    topBarDivider(x);
    const bool onDisk = !projectState().path.empty();
    if (topBarButton(x, 83, onDisk ? "Exportar PDF junto al proyecto (mismo nombre)" : "Exportar PDF", false)) {
        if (onDisk)
            quickPdf();
        else
            exportPdf();
    }
    // Taken before topBarButton, which moves x on to the next button; the menu has to open under
    // this one.
    gfx::Rect templates{x, buttonTop(), px(32), px(32)};
    if (topBarButton(x, 84, "Plantillas de l\u00e1mina: marco y cajet\u00edn", false))
        openMenuBelow(templateMenu(), templates, px(4));
}

// The folder of a path: what lies before its last separator, "" without one.
std::string folderOfPath(const std::string& path) {
    // Both separators count: "/obra/casa.txt" gives "/obra".
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// Cycles 0, 1, 2, 3 and back to 0; a value out of range also gives 0.
int nextThemeNumber(int themeNumber) { return themeNumber >= 0 && themeNumber < 3 ? themeNumber + 1 : 0; }

// At scale 1 the halves start at 10 and 50, each 40 wide and 24 high, which leaves 2 free on every
// side of the 84 by 28 box. Drawing, clicks and the layout file share this rectangle.
gfx::Rect spaceSwitchSegment(int space) {
    const float boxX = px(8), boxY = buttonTop() + px(2);
    const float h = px(32) - px(4) - px(4);
    return {boxX + px(2) + (space == 1 ? px(40) : 0), boxY + px(2), px(40), h};
}

// Moves x on by 34 at scale 1 and records the button whether or not it is enabled, so a disabled
// button keeps its place and its neighbours do not shift.
bool topBarButton(float& x, int icon, std::string_view tooltip, bool active, bool enabled) {
    gfx::Rect box{x, buttonTop(), px(32), px(32)};
    x += px(32) + px(2);
    noteButton(tooltip, box);
    return iconButton(box, icon, active, tooltip, enabled, true);
}

// The button is enabled only if the caller allows it and the action itself is available. Returns
// true only in the frame where the click ran the action.
bool topBarActionButton(float& x, int icon, const std::string& label, const char* actionId, bool allowed) {
    const bool usable = allowed && actionAvailable(findAction(actionId));
    if (!topBarButton(x, icon, labelWithShortcut(label, actionId), false, usable)) return false;
    runAction(actionId);
    return true;
}

// Takes 14 of width in total. The line stays one pixel wide at any scale and is inset 6 at top and
// bottom within the button height of 32.
void topBarDivider(float& x) {
    x += px(6);
    const float top = buttonTop() + px(6);
    gfx::fillRect({x, top, 1, px(32) - px(12)}, theme().border);
    x += px(8);
}

// Writes the PDF without asking for a name. Every way out leaves a status message, and false means
// that no PDF was written.
bool quickPdf() {
    const ProjectState project = projectState();
    const std::string failure = "No se ha podido escribir el PDF (\u00bfest\u00e1 abierto en otro programa?).";
    if (project.path.empty() || project.name.empty()) {
        setStatus(failure);
        return false;
    }
    const std::string pdfName = project.name + ".pdf";
    // With form 1 the path is taken as a file and the PDF goes in its folder: "/obra/casa.txt"
    // named "casa" gives "casa.pdf" in "/obra". Otherwise the path is itself the folder.
    const std::string folder = project.form == 1 ? folderOfPath(project.path) : project.path;
    const std::string path = joinPath(folder, pdfName);
    // The sheets are in the active space while it is shown and in the stored one otherwise, so the
    // export works from either space.
    const Document& sheets = sheetsActive() ? activeSpace().document : storedSpace().document;
    Document flattened = flattenAllSheets(sheets, modelDocument(), false);
    // Set on the flattened result, a separate document, so the user's own sheets keep their page
    // data.
    flattened.page.fileName = projectFilePath(project.name, project.form);
    PdfImageReport report;
    const std::string bytes =
        writeSheetsPdfWithImages(flattened, false, pdfImageLoader(currentProjectFolder()), &report);
    // Empty output counts as a failure and is tested first, so it never replaces an existing PDF.
    if (bytes.empty() || !writeFileAtomic(path, bytes)) {
        setStatus(failure);
        return false;
    }
    setStatus("Junto al proyecto \u2014 " + pdfExportSummary(pdfName, true, report));
    return true;
}

const std::string& topBarLayoutText() { return drawnButtons(); }

void drawTopBar() {
    // Emptied before the height test, so a hidden bar reports no buttons instead of those of an
    // earlier frame.
    drawnButtons().clear();
    const WindowLayout& layout = windowLayout();
    if (layout.topBarHeight <= 0) return;
    const Theme& t = theme();
    const float W = float(layout.windowWidth);
    gfx::Rect bar{0, layout.menuBarHeight, W, layout.topBarHeight};
    gfx::fillRect(bar, t.panel);
    gfx::fillRect({0, bar.y + bar.height - 1, W, 1}, t.border);

    drawRightEnd();

    float x = px(8);
    drawSpaceSwitch(x);
    // The switch takes x by value, so its width of 84 and a gap of 6 are added here.
    x += px(6) + px(84);

    topBarDivider(x);
    topBarActionButton(x, 1, "Nuevo", "nuevo");
    topBarActionButton(x, 2, "Abrir\u2026", "abrir");
    topBarActionButton(x, 3, "Guardar", "guardar");
    topBarDivider(x);
    // An empty stack disables the button even when the action reports itself available.
    topBarActionButton(x, 4, "Deshacer", "deshacer", !activeSpace().undoStack.empty());
    topBarActionButton(x, 5, "Rehacer", "rehacer", !activeSpace().redoStack.empty());
    topBarDivider(x);
    topBarActionButton(x, 6, "Zoom extensi\u00f3n: encuadra todo el modelo", "zoom_extension");
    ShellSettings& settings = shellSettings();
    if (topBarButton(x, 94,
                     settings.showLineWeights ? "Grosores de l\u00ednea visibles (clic para verlo todo fino)"
                                              : "Mostrar los grosores de l\u00ednea",
                     settings.showLineWeights)) {
        settings.showLineWeights = !settings.showLineWeights;
        saveConfig();
    }
    if (sheetsActive())
        drawSheetButtons(x);
    else
        drawModelButtons(x);
}
