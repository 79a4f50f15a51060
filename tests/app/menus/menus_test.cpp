// The main menus, the menu bar's layout and decisions, the toolbar rows and
// menus, and the appearance commands.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/bars/toolbar.h"
#include "app/menus/menu_appearance.h"
#include "app/menus/menu_bar.h"
#include "app/menus/menu_items.h"
#include "app/menus/menu_view.h"
#include "app/menus/toolbar_menus.h"
#include "app/start/frame_loop.h"
#include "platform/dialogs.h"
#include "workspace/tool_registry.h"
#include "bars_fixtures.h"
#include "fresh_folder.h"
#include "ui/ui_prefs.h"
#include "ui/widgets.h"
#include "view/view_frame.h"

namespace {

// Gives the first item with exactly this label, or null. The pointer leads into the vector passed
// in, so a menu built inside the call can be used just within the same expression; to keep the
// pointer longer, hold the menu in a variable.
const MenuItem* find(const std::vector<MenuItem>& items, const std::string& label) {
    for (const MenuItem& m : items)
        if (m.label == label) return &m;
    return nullptr;
}

// A state with its defaults, where "guardar" alone has a shortcut. The F2 shows that the menu asks
// this function by action id and has no fixed text of its own.
MenuState plainState() {
    MenuState s;
    s.shortcutOf = [](const std::string& id) { return id == "guardar" ? std::string("F2") : std::string(); };
    return s;
}

// A file that can't be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class MenusTest : public BarsTest {};

// While a template is designed only the template-safe "Archivo" items stay.
TEST_F(MenusTest, TemplateDesignLeavesOnlyTheSafeFileItems) {
    MenuState s = plainState();
    s.designingTemplate = true;  // templates are designed in the sheets space
    s.sheets = true;
    // Set so that the update item is in the menu at all; without generated views it is left out
    // and the list below would be one short.
    s.hasGeneratedViews = true;
    std::vector<std::string> enabled;
    for (const MenuItem& m : buildMenuItems(0, s))
        if (!m.separator && m.enabled) enabled.push_back(m.label);
    // Compares the whole list, order included, so a new file item that stays enabled during
    // template design fails here until it is added on purpose.
    EXPECT_EQ(enabled, (std::vector<std::string>{"Importar DXF…", "Exportar DXF de la lámina…",
                                                 "Exportar mapa de herramientas…",
                                                 "Actualizar las vistas antiguas", "Salir"}));
}

// The 3D items stay in the menu on the sheets, greyed and with a reason, and lose the reason back
// in the model. The sheet items for duplicating and deleting are greyed the other way round.
TEST_F(MenusTest, FileMenuFollowsTheSpaceAndShortcuts) {
    MenuState s = plainState();
    s.sheets = true;
    const auto items = buildMenuItems(0, s);
    for (const char* label : {"Importar STL…", "Exportar OBJ…", "Exportar STL…"}) {
        ASSERT_NE(find(items, label), nullptr) << label;
        EXPECT_FALSE(find(items, label)->enabled) << label;
    }
    // Greyed on the sheets, each says why and how to reach it.
    for (const char* label : {"Importar STL…", "Exportar OBJ…", "Exportar STL…"})
        EXPECT_EQ(find(items, label)->tooltip,
                  "Solo en el espacio 3D: estás en las láminas; vuelve al modelo con el botón 3D de la barra "
                  "superior.")
            << label;
    EXPECT_NE(find(items, "Exportar DXF de la lámina…"), nullptr);
    EXPECT_EQ(find(items, "Guardar")->shortcut, "F2");
    EXPECT_TRUE(find(items, "Exportar PDF de las láminas…")->enabled);
    // No generated views: no update item.
    EXPECT_EQ(find(items, "Actualizar las vistas antiguas"), nullptr);
    // Every enabled item has something to run.
    for (int menu = 0; menu < 5; ++menu)
        for (const MenuItem& m : buildMenuItems(menu, s))
            if (m.enabled && !m.separator) {
                EXPECT_TRUE(bool(m.action)) << m.label;
            }
    s.sheets = false;
    const auto model = buildMenuItems(0, s);
    EXPECT_EQ(find(model, "Exportar OBJ…")->tooltip, "");
    EXPECT_FALSE(find(model, "Duplicar la lámina")->enabled);
    EXPECT_FALSE(find(model, "Eliminar la lámina")->enabled);
    // A row whose action nothing registered is disabled.
    clearActions();
    // Without this flag the loop would pass even if the row were gone from the menu, as no check
    // inside it would run.
    bool seen = false;
    for (const MenuItem& m : buildMenuItems(0, s))
        if (m.actionId == "importar_dxf") {
            seen = true;
            EXPECT_FALSE(m.enabled);
            EXPECT_FALSE(bool(m.action));
        }
    EXPECT_TRUE(seen);
}

// One selected object is too few for a group but enough for a component. An open group swaps the
// entry that opens one for the entry that closes it, so the two don't appear together.
TEST_F(MenusTest, EditAndViewMenusFollowSelectionAndSpace) {
    MenuState s = plainState();
    s.selectionCount = 1;
    auto edit = buildMenuItems(1, s);
    EXPECT_FALSE(find(edit, "Agrupar")->enabled);
    EXPECT_TRUE(find(edit, "Hacer componente")->enabled);
    EXPECT_FALSE(find(edit, "Deshacer")->enabled);
    s.groupOpen = true;
    edit = buildMenuItems(1, s);
    ASSERT_NE(find(edit, "Cerrar el grupo abierto"), nullptr);
    EXPECT_EQ(find(edit, "Cerrar el grupo abierto")->shortcut, "Esc");
    EXPECT_EQ(find(edit, "Abrir grupo (editar sus piezas)"), nullptr);

    s.sheets = true;
    // Unlike the file menu, the view menu drops the model's entries on the sheets instead of
    // greying them. A menu number beyond the last one gives an empty list.
    const auto view = buildMenuItems(2, s);
    for (const char* gone : {"Alámbrico (vista activa)", "Plano de trabajo universal", "Quitar el plano de corte"})
        EXPECT_EQ(find(view, gone), nullptr) << gone;
    EXPECT_NE(find(view, "Espacio 3D (modelo)"), nullptr);
    EXPECT_TRUE(buildMenuItems(7, s).empty());
}

// A title is its text width plus 18, so 40 becomes 58, and the next starts 2 further on, at 66.
// The height is the bar's 28 less 3 above and below. At scale 2 the left margin of 6 becomes 12.
TEST(MenuBarLayout, TitlesAndDecisions) {
    const auto rects = menuBarTitleRects({40, 50}, 1, 28);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].x, 6);
    EXPECT_FLOAT_EQ(rects[0].y, 3);
    EXPECT_FLOAT_EQ(rects[0].width, 58);
    EXPECT_FLOAT_EQ(rects[0].height, 22);
    EXPECT_FLOAT_EQ(rects[1].x, 6 + 58 + 2);
    EXPECT_FLOAT_EQ(menuBarTitleRects({40}, 2, 56)[0].x, 12);

    // Index -1 stands for no title hovered or no menu open. A press on a closed title opens it and
    // on the open one closes it; hovering switches menus just while one is open; a press off the
    // titles is left for others to handle.
    struct Case {
        int hovered, open;
        bool pressed;
        MenuBarAction want;
    } cases[] = {
        {0, -1, true, MenuBarAction::Open},   {0, 0, true, MenuBarAction::Close},  {2, 0, false, MenuBarAction::Open},
        {2, 2, false, MenuBarAction::None},   {1, -1, false, MenuBarAction::None}, {-1, 0, true, MenuBarAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuBarDecision(c.hovered, c.open, c.pressed), c.want) << c.hovered << " " << c.open;
}

// Pressing "Archivo" opens it; hovering "Ver" switches; pressing the open
// title closes it and the press is taken.
TEST_F(MenusTest, MenuBarOpensSwitchesAndCloses) {
    // The title places are worked out with the same font and bar height as the interface uses, so
    // the test follows a change of font without fixed coordinates.
    const gfx::Font& font = uiFont();
    std::vector<float> widths;
    for (const std::string& t : menuBarTitles()) widths.push_back(uiTextWidth(t, font));
    const auto rects = menuBarTitleRects(widths, 1, windowLayout().menuBarHeight);
    auto frameOn = [&](int title, bool press) {
        frameAt(rects[size_t(title)], press);
        // An open popup sits on layer 1 and the rest of the window on layer 0. The value is set
        // anew for each frame from the popup's present state, since the frame before may have
        // opened or closed it.
        frameInput().reactLayer = popupMenu().open ? 1 : 0;
        drawMenuBar();
    };
    frameOn(0, true);
    ASSERT_TRUE(popupMenu().open);
    EXPECT_EQ(popupMenu().ownerMenu, 0);
    EXPECT_EQ(popupMenu().items.front().label, "Proyecto nuevo");
    frameOn(2, false);
    EXPECT_EQ(popupMenu().ownerMenu, 2);
    frameOn(2, true);
    EXPECT_FALSE(popupMenu().open);
    EXPECT_TRUE(frameInput().clickTaken);
    // A popup of someone else: hovering a title changes nothing.
    openPopup({300, 300}, barsMenu());
    frameOn(1, false);
    EXPECT_EQ(popupMenu().ownerMenu, -1);
    // The popup is shared state and would stay open after this test.
    closePopup();
}

TEST(ToolbarRows, WrapsBarsAndButtons) {
    // Zone 0..180 at scale 1: usable 8..172. Bar 0: grip at 8, buttons of 34.
    std::vector<DockItem> items;
    // Eight items are two grips and six buttons, a grip being marked by tool -1 and taking 10
    // before its first button. The buttons of bar 0 start at 18, 52, 86 and 120.
    const float h = layoutDockRows({{0, 34, {10, 11, 12, 13, 14}}, {1, 34, {20}}}, 0, 0, 180, 1, &items);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].tool, -1);
    EXPECT_FLOAT_EQ(items[0].rect.x, 8);
    EXPECT_FLOAT_EQ(items[1].rect.x, 18);
    EXPECT_FLOAT_EQ(items[4].rect.x, 120);  // 18 + 3 · 34
    // 154 + 34 > 172: the fifth button starts a new row.
    EXPECT_FLOAT_EQ(items[5].rect.x, 8);
    EXPECT_FLOAT_EQ(items[5].rect.y, 4 + 34 + 2);
    // Bar 1: 42 + 12 = 54, grip at 54, button at 64.
    EXPECT_FLOAT_EQ(items[6].rect.x, 54);
    EXPECT_FLOAT_EQ(items[7].rect.x, 64);
    // Two rows of 34 with 2 between them and 4 above and below: 78. With no bars the zone takes no
    // height, not even its margins, and the item list may be null.
    EXPECT_FLOAT_EQ(h, 4 + 40 + 34);
    EXPECT_FLOAT_EQ(layoutDockRows({}, 0, 0, 200, 1, nullptr), 0);
}

// What counts is the distance to each edge, measured from inside or outside: (510, 250) is 10
// beyond the right edge at 500. At (300, 250) the bottom is also 150 away, so a tie of top and
// bottom goes to the top.
TEST(ToolbarDrop, NearestSideOfTheViewArea) {
    const gfx::Rect v{100, 100, 400, 300};
    EXPECT_EQ(nearestDockSide(v, {90, 250}), kDockLeft);
    EXPECT_EQ(nearestDockSide(v, {510, 250}), kDockRight);
    EXPECT_EQ(nearestDockSide(v, {300, 95}), kDockTop);
    EXPECT_EQ(nearestDockSide(v, {300, 405}), kDockBottom);
    EXPECT_EQ(nearestDockSide(v, {300, 250}), kDockTop);  // 150 from the top beats 200 from either side
    EXPECT_EQ(nearestDockSide({100, 100, 400, 600}, {300, 400}), kDockLeft);  // a tie of the sides: left
    EXPECT_EQ(nearestDockSide(v, {90, 90}), kDockLeft);    // 10 and 10: left beats top
}

// The entries for moving a bar are greyed at the ends of its zone: the first bar can't go up and
// bar 8, the last, can't go down. Numbers outside 0 to 8 give an empty menu.
TEST_F(MenusTest, BarMenuAndReset) {
    const auto first = barMenu(0);
    EXPECT_EQ(first.front().label, "Ocultar la barra «Curvas»");
    EXPECT_FALSE(find(first, "Subir en su zona")->enabled);
    EXPECT_TRUE(find(first, "Bajar en su zona")->enabled);
    EXPECT_TRUE(find(first, "A la izquierda")->ticked);
    EXPECT_FALSE(find(barMenu(8), "Bajar en su zona")->enabled);
    EXPECT_TRUE(barMenu(9).empty());
    EXPECT_TRUE(barMenu(-1).empty());

    toggleBarVisible(7);
    EXPECT_EQ(statusText(),
              "Barra «Medir» oculta: vuelve a mostrarla en Ver → Barras de herramientas. Sus herramientas siguen por "
              "su nombre o su alias.");
    // Docking a hidden bar also shows it again, which the check of `visible` below relies on.
    dockBarOnSide(7, kDockTop);
    setBarSize(2, 0);
    EXPECT_TRUE(uiPrefs().bars[7].visible);
    // Changed bars are written to the settings file at once as "barra=" entries. The reset removes
    // these entries, so the file then holds nothing about the bars.
    EXPECT_NE(readAll(dir.file("Fendro.cfg")).find("barra="), std::string::npos);
    resetInterface();
    EXPECT_EQ(statusText(),
              "Interfaz predeterminada: todas las barras a la izquierda, en su orden, tamaño normal y sin color.");
    EXPECT_EQ(readAll(dir.file("Fendro.cfg")).find("barra="), std::string::npos);
    const auto all = barsMenu();
    EXPECT_EQ(all.front().label, "Curvas…");
    // The shortcut column of this menu carries the side where the bar is docked.
    EXPECT_EQ(all.front().shortcut, "izquierda");
}

// The tools are registered in bars 0 and 3, so just these two have something to show and reach the
// layout's left side. An empty bar and the number 9, which no bar has, both count as having
// nothing.
TEST_F(MenusTest, BarsShowOnlyToolsOfTheSpace) {
    registerTools({testEntry("Línea", 0, kToolInModel | kToolInSheets), testEntry("Caja", 3, kToolInModel)});
    EXPECT_TRUE(barHasVisibleTools(0));
    EXPECT_TRUE(barHasVisibleTools(3));
    EXPECT_FALSE(barHasVisibleTools(1));
    EXPECT_FALSE(barHasVisibleTools(9));
    LayoutInput in = currentLayoutInput();
    addToolbarsToLayout(in);
    EXPECT_EQ(in.sideBars[0].size(), 2u);
    EXPECT_FLOAT_EQ(barButtonSize(0), 27);
    EXPECT_FLOAT_EQ(barButtonSize(5), 34);
    EXPECT_FLOAT_EQ(barButtonSize(2), 42);
}

// Numbers may be parted by spaces, commas or semicolons, repeated or mixed, but there must be
// exactly three, each up to 255. The hexadecimal form needs six digits with nothing between them:
// 28, 2c and 34 are 40, 44 and 52, so every accepted text here gives the same colour.
TEST(BackgroundColour, TypedForms) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"40 44 52", true},  {"40;44;52", true}, {"40,,44,,52", true}, {"#282c34", true}, {" 40, 44, 52 ", true},
                 {"#fff", false},     {"#28,2c34", false}, {"40,44", false},     {"40,44,256", false},
                 {"40,44,52,1", false}, {"", false},       {"a,b,c", false}};
    for (const Case& c : cases) {
        Color3 col;
        EXPECT_EQ(parseBackgroundColor(c.text, col), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(col, (Color3{40, 44, 52})) << c.text;
        }
    }
}

// The flag chooses the space, true for 3D and false for the sheets. A text that can't be read
// leaves the preferences as they were, and the accepted one becomes a ticked entry of its own in
// the menu. Menus are built again after each change because a built one keeps its old ticks.
TEST_F(MenusTest, BackgroundCommandsAndMenu) {
    EXPECT_FALSE(commitBackgroundColor(true, "#fff"));
    EXPECT_EQ(statusText(),
              "Color no válido: escríbelo como R,G,B de 0 a 255 (p. ej. 40,44,52) o en hexadecimal (#282c34).");
    EXPECT_FALSE(uiPrefs().backgrounds.custom3d);
    EXPECT_TRUE(commitBackgroundColor(true, "40 44 52"));
    EXPECT_EQ(statusText(), "Fondo del espacio 3D: 40,44,52.");
    auto menu = backgroundMenu(true);
    ASSERT_NE(find(menu, "Otro: 40,44,52…"), nullptr);
    EXPECT_TRUE(find(menu, "Otro: 40,44,52…")->ticked);
    setBackgroundPreset(false, {250, 246, 234}, "Crema");
    EXPECT_EQ(statusText(), "Fondo de las láminas: Crema (solo en pantalla: lo impreso y exportado sigue en papel blanco).");
    EXPECT_TRUE(find(backgroundMenu(false), "Crema")->ticked);
    EXPECT_NE(find(backgroundMenu(false), "Otro color (R, G, B)…"), nullptr);
    resetBackgrounds();
    EXPECT_EQ(statusText(), "Fondos predeterminados: el del 3D sigue al tema y las láminas, en papel blanco.");
    EXPECT_TRUE(find(backgroundMenu(true), "Automático (según el tema)")->ticked);
    // Leaves no custom background set for the tests that follow.
    setBackgroundColors(false, {}, false, {});
}

TEST_F(MenusTest, FontMenuOffersTheEmbeddedFaceAndAFile) {
    const auto menu = fontMenu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].label, "Inter (incluida)");
    EXPECT_TRUE(menu[0].ticked);
    EXPECT_EQ(menu[2].label, "Elegir un archivo de fuente…");
    // The embedded face is asked for with an empty file name. The menu just leaves a pending
    // request, so the test clears it at the end.
    menu[0].action();
    EXPECT_TRUE(fontRequest().pending);
    EXPECT_TRUE(fontRequest().regularFile.empty());
    fontRequest() = FontRequest{};
}

TEST_F(MenusTest, AChosenFontFileIsRequestedUnderItsNameWithoutTheExtension) {
    FreshFolder folder;
    // The dot in this folder's name is there for the second case: the file in it has no extension,
    // and cutting the path at its last dot would lose the file name. "Serif.Book.otf" shows that
    // just the last part is cut.
    std::filesystem::create_directories(folder.file("fuentes.v2"));
    struct Case {
        std::string chosen;  // "" cancels
        const char* name;
    } cases[] = {{folder.file("Fuente Sans.ttf"), "Fuente Sans"},
                 {folder.file("fuentes.v2/MiFuente"), "MiFuente"},
                 {folder.file("Serif.Book.otf"), "Serif.Book"},
                 {"", nullptr}};
    for (const Case& c : cases) {
        // The file exists but holds no font, so this step must make its request without reading
        // the face.
        if (!c.chosen.empty()) std::ofstream(c.chosen) << "x";
        FileDialogRequest asked;
        DialogBackend backend;
        backend.pickPath = [&](const FileDialogRequest& request, std::string& path) {
            asked = request;
            path = c.chosen;
            return path.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
        };
        setFileDialogHook(backend);
        // Cleared in each round, since the cancelled case must find nothing pending and would
        // otherwise see the request of the font before it.
        fontRequest() = FontRequest{};
        const auto menu = fontMenu();
        menu.back().action();
        setFileDialogHook({});
        EXPECT_EQ(asked.title, "Elegir tipo de letra");
        EXPECT_EQ(asked.filterName, "Fuentes TrueType y OpenType");
        EXPECT_EQ(asked.extensions, "ttf;otf");
        if (!c.name) {
            EXPECT_FALSE(fontRequest().pending);
            continue;
        }
        EXPECT_TRUE(fontRequest().pending) << c.chosen;
        EXPECT_EQ(fontRequest().displayName, c.name);
        EXPECT_EQ(fontRequest().regularFile, c.chosen);
        EXPECT_EQ(fontRequest().boldFile, "");
    }
    fontRequest() = FontRequest{};
}

TEST_F(MenusTest, TheSheetsBackgroundPromptColoursTheSheetsOnly) {
    const auto menu = backgroundMenu(false);
    const MenuItem* other = find(menu, "Otro color (R, G, B)…");
    ASSERT_NE(other, nullptr);
    // The entry changes no colour itself: it starts a tool that waits for the typed text. `menu`
    // has to stay alive until here because `other` points into it.
    other->action();
    ASSERT_NE(activeTool(), nullptr);
    EXPECT_EQ(activeTool()->name, "Fondo de las láminas");
    EXPECT_EQ(activeTool()->prompt(),
              "Fondo de las láminas: escribe el color como R,G,B de 0 a 255 (p. ej. 40,44,52) o #282c34 y pulsa Intro");
    activeTool()->onText("40,44,52");
    EXPECT_TRUE(uiPrefs().backgrounds.customSheets);
    EXPECT_EQ(uiPrefs().backgrounds.colorSheets, (Color3{40, 44, 52}));
    // The prompt is shared in form by both spaces, so this makes sure the typed colour didn't also
    // reach the 3D background.
    EXPECT_FALSE(uiPrefs().backgrounds.custom3d);
    EXPECT_EQ(statusText(), "Fondo de las láminas: 40,44,52.");
    cancelTool();
    resetBackgrounds();
    setBackgroundColors(false, {}, false, {});
}

// The sheet's menu has a single entry, and the perspective has no list of plan directions to tick.
TEST_F(MenusTest, ViewMenuOfAPane) {
    const auto sheet = viewMenu(kSheetView);
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(sheet[0].label, "Encuadrar la lámina");
    const auto persp = viewMenu(kPerspectiveView);
    EXPECT_EQ(find(persp, "Vista Superior"), nullptr);
    const auto top = viewMenu(0);
    EXPECT_TRUE(find(top, "Vista Superior")->ticked);
    find(top, "1 vista")->action();
    EXPECT_EQ(shellSettings().viewLayout.paneCount, 1);
    // With view 2 maximised, choosing four views must also end that state, or the one pane would
    // go on filling the area. The menu is built again afterwards to see the new tick.
    viewSelection().maximisedView = 2;
    find(viewMenu(2), "4 vistas")->action();
    EXPECT_EQ(viewSelection().maximisedView, -1);
    EXPECT_TRUE(find(viewMenu(2), "4 vistas")->ticked);
    EXPECT_FALSE(find(savedViewsMenu(), "Borrar las vistas guardadas")->enabled);
}

}  // namespace
