#include "app/bars/top_bar.h"
#include "app/settings/preferences_file.h"

#include <utility>

#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/project/project_paths.h"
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

// Stands in for the space switch until the paper-space editing connects its
// own: the tool is cancelled, a field edit dropped, the views' choice handed
// over with the spaces, and the window laid out again. Nothing when that
// space is already shown.
void exchangeSpacesForBar(int space) {
    if ((space == 1) == sheetsActive()) return;
    cancelTool();
    uiDropFieldEdits();
    ViewSelection& sel = viewSelection();
    SpaceState& stored = storedSpace();
    std::swap(sel.activeView, stored.activeView);
    std::swap(sel.maximisedView, stored.maximisedView);
    exchangeSpaces();
    layoutWindow();
}

float buttonTop() { return windowLayout().menuBarHeight + px(5); }

// Opens a bar's menu below a button, when the menu and popups exist.
void openMenuBelow(const std::function<std::vector<BarMenuEntry>()>& menu, gfx::Rect button, float gap) {
    const TopBarHooks& hooks = topBarHooks();
    if (menu && hooks.openPopup) hooks.openPopup(menu(), button.x, button.y + button.height + gap);
}

void drawSpaceSwitch(float x) {
    const Theme& t = theme();
    const float y = buttonTop();
    gfx::Rect box{x, y + px(2), px(84), px(32) - px(4)};
    uiRoundRect(box, px(7), t.hover);
    const TopBarHooks& hooks = topBarHooks();
    const int current = sheetsActive() ? 1 : 0;
    const char* labels[2] = {"3D", "2D"};
    const char* tips[2] = {"Espacio 3D: modelo en OBJ", "Espacio 2D: l\u00e1mina en SVG"};
    const gfx::Font& font = uiFontBold();
    for (int space = 0; space < 2; ++space) {
        gfx::Rect seg = spaceSwitchSegment(space);
        if (space == current) uiRoundRect(seg, px(6), t.panel);
        const bool usable = bool(hooks.switchSpace);
        gfx::Color ink = !usable ? t.textFaint : space == current ? t.accent : t.textDim;
        uiText(labels[space], seg.x + (seg.width - uiTextWidth(labels[space], font)) / 2,
               seg.y + (seg.height - float(font.baseSize)) / 2, ink, font);
        if (!uiHover(seg)) continue;
        uiTooltip(seg, tips[space], true);
        FrameInput& in = frameInput();
        if (!usable || !in.leftPressed || in.clickTaken) continue;
        in.clickTaken = true;
        if (space == 1 && hooks.workingInViewport && hooks.workingInViewport()) {
            if (hooks.leaveViewport) hooks.leaveViewport();
        } else {
            hooks.switchSpace(space);
        }
    }
}

// Where the buttons were drawn this frame, for the layout file.
std::string& drawnButtons() {
    static std::string text;
    return text;
}

// A button's name in the layout file: its tooltip without the explanation
// after a colon or the shortcut in parentheses ("Zoom extensión", "Nuevo").
std::string buttonName(std::string_view tooltip) {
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
    const TopBarHooks& hooks = topBarHooks();
    const float size = px(32);
    const float y = buttonTop();
    float x = float(windowLayout().windowWidth) - px(8) - size;

    ShellSettings& settings = shellSettings();
    static const char* const kThemeTips[4] = {
        "Tema claro: clic para el oscuro", "Tema oscuro: clic para el Cianotipo",
        "Tema Cianotipo: clic para el monocromo", "Tema Cianotipo monocromo: clic para el claro"};
    const int themeNo = settings.themeNumber >= 0 && settings.themeNumber < 4 ? settings.themeNumber : 0;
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
    const bool fontUsable = hooks.fontMenu && hooks.openPopup;
    noteButton("Tipo de letra", font);
    if (iconButton(font, 76, false, "Tipo de letra: " + settings.fontDisplayName, fontUsable, true))
        openMenuBelow(hooks.fontMenu, font, px(2));
    x -= size + px(2);

    gfx::Rect accent{x, y, size, size};
    const bool accentUsable = hooks.accentMenu && hooks.openPopup;
    noteButton("Color de resalte", accent);
    if (accentUsable && uiHover(accent)) {
        uiRoundRect(accent, px(6), frameInput().leftDown ? t.active : t.hover);
        uiTooltip(accent, "Color de resalte", true);
        FrameInput& in = frameInput();
        if (in.leftPressed && !in.clickTaken) {
            in.clickTaken = true;
            openMenuBelow(hooks.accentMenu, accent, px(2));
        }
    }
    gfx::Color dot = t.accent;
    if (!accentUsable) dot.a = 90;
    gfx::fillDisc({accent.x + size / 2, accent.y + size / 2}, float(int(7.5f * uiScale() + 0.5f)), dot);
}

void drawModelButtons(float& x) {
    ViewSelection& sel = viewSelection();
    const bool noneMaximised = sel.maximisedView < 0;
    if (topBarButton(x, 9, noneMaximised ? "Maximizar la vista activa" : "Mostrar todas las vistas", noneMaximised))
        sel.maximisedView = noneMaximised ? sel.activeView : -1;
    topBarDivider(x);
    const bool hasView = sel.activeView >= 0 && sel.activeView < kViewRecordCount;
    View* view = hasView ? &viewRecords()[size_t(sel.activeView)] : nullptr;
    struct Mode {
        int icon;
        const char* tip;
    };
    static const Mode kModes[3] = {{7, "Al\u00e1mbrico (vista activa)"},
                                   {8, "Sombreado (vista activa)"},
                                   {74, "Fantasma: caras transparentes (vista activa)"}};
    for (int mode = 0; mode < 3; ++mode)
        if (topBarButton(x, kModes[mode].icon, kModes[mode].tip, view && view->displayMode == mode, hasView))
            view->displayMode = mode;
    topBarDivider(x);
    const auto& section = topBarHooks().startSectionTool;
    if (topBarButton(x, 50, "Corte del modelo: al espacio 2D o a un SVG", false, bool(section))) section();
}

void drawSheetButtons(float& x) {
    const TopBarHooks& hooks = topBarHooks();
    topBarDivider(x);
    const bool onDisk = !currentProject().location.empty();
    const bool pdfUsable = onDisk ? bool(hooks.sheetsPdf) : bool(hooks.exportPdf);
    if (topBarButton(x, 83,
                     onDisk ? "Exportar PDF junto al proyecto (mismo nombre)" : "Exportar PDF", false, pdfUsable)) {
        if (onDisk)
            quickPdf();
        else
            hooks.exportPdf();
    }
    gfx::Rect templates{x, buttonTop(), px(32), px(32)};
    if (topBarButton(x, 84, "Plantillas de l\u00e1mina: marco y cajet\u00edn", false,
                     hooks.templateMenu && hooks.openPopup))
        openMenuBelow(hooks.templateMenu, templates, px(4));
}

// The folder of a path: what lies before its last separator, "" without one.
std::string folderOfPath(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

TopBarHooks& topBarHooks() {
    static TopBarHooks hooks = [] {
        TopBarHooks h;
        h.switchSpace = exchangeSpacesForBar;
        return h;
    }();
    return hooks;
}

int nextThemeNumber(int themeNumber) { return themeNumber >= 0 && themeNumber < 3 ? themeNumber + 1 : 0; }

gfx::Rect spaceSwitchSegment(int space) {
    const float boxX = px(8), boxY = buttonTop() + px(2);
    const float h = px(32) - px(4) - px(4);
    return {boxX + px(2) + (space == 1 ? px(40) : 0), boxY + px(2), px(40), h};
}

bool topBarButton(float& x, int icon, std::string_view tooltip, bool active, bool enabled) {
    gfx::Rect box{x, buttonTop(), px(32), px(32)};
    x += px(32) + px(2);
    noteButton(tooltip, box);
    return iconButton(box, icon, active, tooltip, enabled, true);
}

bool topBarActionButton(float& x, int icon, const std::string& label, const char* actionId, bool allowed) {
    const bool usable = allowed && actionAvailable(findAction(actionId));
    if (!topBarButton(x, icon, labelWithShortcut(label, actionId), false, usable)) return false;
    runAction(actionId);
    return true;
}

void topBarDivider(float& x) {
    x += px(6);
    const float top = buttonTop() + px(6);
    gfx::fillRect({x, top, 1, px(32) - px(12)}, theme().border);
    x += px(8);
}

bool quickPdf() {
    const TopBarHooks& hooks = topBarHooks();
    const ProjectIdentity project = currentProject();
    const std::string failure = "No se ha podido escribir el PDF (\u00bfest\u00e1 abierto en otro programa?).";
    if (!hooks.sheetsPdf || project.location.empty() || project.name.empty()) {
        setStatus(failure);
        return false;
    }
    const std::string pdfName = project.name + ".pdf";
    const std::string folder = project.kind == 1 ? folderOfPath(project.location) : project.location;
    const std::string path = joinPath(folder, pdfName);
    const Document& sheets = sheetsActive() ? activeSpace().document : storedSpace().document;
    Document flattened = flattenAllSheets(sheets, modelDocument(), false);
    flattened.page.fileName = projectFilePath(project.name, project.kind);
    std::string bytes, summary;
    if (!hooks.sheetsPdf(flattened, pdfName, bytes, summary)) {
        setStatus(summary.empty() ? failure : summary);
        return false;
    }
    if (!writeFileAtomic(path, bytes)) {
        setStatus(failure);
        return false;
    }
    setStatus("Junto al proyecto \u2014 " + summary);
    return true;
}

const std::string& topBarLayoutText() { return drawnButtons(); }

void drawTopBar() {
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
    x += px(6) + px(84);

    topBarDivider(x);
    topBarActionButton(x, 1, "Nuevo", "nuevo");
    topBarActionButton(x, 2, "Abrir\u2026", "abrir");
    topBarActionButton(x, 3, "Guardar", "guardar");
    topBarDivider(x);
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
