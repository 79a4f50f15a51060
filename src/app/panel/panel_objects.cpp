/*
 * Draws one tab of the side panel and answers its clicks in the same pass, rebuilding the rows
 * from the documents on each frame. The category block comes first and moves y down by what it
 * used, then the object list starts at that y. Pure functions turn a document and the filters into
 * plain row structs. The drawing code walks these copies and hands a pressed row to the selecting
 * or hiding functions. What lasts between frames here is the filter and scroll state, which the
 * popup menu entries also write. A handled press is marked in the frame input's clickTaken so that
 * one click has one effect.
 */
#include "app/panel/panel_objects.h"

#include <algorithm>
#include <cmath>

#include "app/commands/selection_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/categories.h"
#include "model/document.h"
#include "ui/icon_atlas.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// True on the frame of the press, while nothing has claimed it yet. It doesn't claim the press
// itself: callers set clickTaken once they act on it.
bool pressIn(gfx::Rect r) {
    const FrameInput& in = frameInput();
    return in.leftPressed && !in.clickTaken && uiHover(r);
}

// A negative filter lets everything through; with both set, an object must match both.
bool passes(const Object& o, int32_t layerFilter, int32_t typeFilter) {
    if (layerFilter >= 0 && o.layer != layerFilter) return false;
    return typeFilter < 0 || int32_t(objectCategory(o)) == typeFilter;
}

// "los"/"las" and "Los"/"Las" by the category's gender.
std::string article(int32_t category, bool capital) {
    const bool fem = isFeminineCategory(category);
    if (capital) return fem ? "Las" : "Los";
    return fem ? "las" : "los";
}

// Half-open on the right and bottom, so a point on the border between two stacked rectangles
// belongs to the lower one alone.
bool inside(gfx::Rect r, float x, float y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

}  // namespace

// --- categories -------------------------------------------------------------------

std::vector<CategoryRow> categoryRows(const Document& active, const Document& model, bool sheets,
                                      uint32_t hiddenMask) {
    std::vector<CategoryRow> rows;
    const auto counts = countByCategory(active, false);
    const auto modelCounts = countByCategory(model, false);
    auto add = [&](int32_t c, int64_t count, bool fromModel) {
        // Bit c of the mask stands for category c: a mask of 4 (binary 100) hides category 2 only.
        // A hidden category keeps its row even at count 0, or there would be no eye left to show
        // it again.
        const bool hidden = (hiddenMask >> uint32_t(c)) & 1u;
        if (hidden || count > 0) rows.push_back(CategoryRow{c, count, hidden, fromModel});
    };
    for (int32_t c = 0; c < int32_t(kCategoryCount); ++c)
        if (sheets ? isSheetCategory(c) : isModelCategory(c)) add(c, counts[size_t(c)], false);
    // Categories that belong to both spaces were already listed in the first loop with the sheet's
    // count, so they are left out here. These rows must stay last: categorySection puts one
    // heading above the first of them.
    if (sheets)
        for (int32_t c = 0; c < int32_t(kCategoryCount); ++c)
            if (isModelCategory(c) && !isSheetCategory(c)) add(c, modelCounts[size_t(c)], true);
    return rows;
}

std::string categoryEyeTooltip(int32_t category, bool hidden) {
    return std::string(hidden ? "Mostrar " : "Ocultar ") + article(category, false) + " " + categoryName(category) +
           " en pantalla (todas: 3D, l\u00e1minas y ventanas). Lo oculto no se selecciona; el archivo no cambia.";
}

std::string categoryRowTooltip(int32_t category, bool fromModel) {
    // The two texts mirror what a click does in categorySection: a row counted from the model
    // selects nothing, so its tooltip sends the user to the 3D space and explains the eye instead.
    if (fromModel)
        return article(category, true) + " " + categoryName(category) +
               " del modelo se seleccionan en el espacio 3D; aqu\u00ed, el ojo " + article(category, false) +
               " oculta en las ventanas de vista";
    return "Clic: seleccionar " + article(category, false) + " " + categoryName(category) +
           "  \u00b7  May\u00fas: a\u00f1adir  \u00b7  Ctrl: quitar  \u00b7  Ctrl+May\u00fas: alternar";
}

void categorySection(const PanelFrame& f, float& y) {
    const Theme& t = theme();
    // Read once for the whole block: after a press on "Mostrar todas" the rows of this frame are
    // still built from the old mask, and the next frame picks up the change.
    const uint32_t hidden = hiddenCategories();
    uiText("Por categor\u00eda", f.labelX(), y + px(f, 2), t.textDim, uiFontSmall());
    if (hidden != 0) {
        const std::string link = "Mostrar todas";
        const float w = uiTextWidth(link, uiFontSmall());
        // Right-aligned: the box reaches 3 units beyond the text on either side, so the area that
        // takes the press is a little wider than the word.
        const gfx::Rect box{f.x0 + f.width - px(f, 14) - w, y - px(f, 2), w + px(f, 6), px(f, 20)};
        const bool over = uiHover(box);
        uiText(link, box.x + px(f, 3), box.y + px(f, 3), over ? t.accent : t.textDim, uiFontSmall());
        if (over) uiTooltip(box, "Vuelve a mostrar todas las categor\u00edas");
        if (pressIn(box)) {
            frameInput().clickTaken = true;
            showAllCategories();
        }
    }
    y += px(f, 22);
    const bool sheets = sheetsActive();
    const std::vector<CategoryRow> rows = categoryRows(activeDocument(), modelDocument(), sheets, hidden);
    const float E = f.x0 + px(f, 6), D = f.width - px(f, 12), C = px(f, 25);
    bool headed = false;
    FrameInput& in = frameInput();
    for (const CategoryRow& row : rows) {
        if (row.fromModel && !headed) {
            uiText("Del modelo (en las ventanas de vista)", f.labelX(), y + px(f, 4), t.textFaint, uiFontSmall());
            y += px(f, 20);
            headed = true;
        }
        const gfx::Rect rowBox{E, y, D, C};
        const gfx::Rect eye{E + px(f, 2), y, px(f, 25), px(f, 25)};
        const bool overEye = uiHover(eye);
        // The eye lies inside the row, so it is cut out of the row's hover. Otherwise a press on
        // the eye would also select the category.
        const bool overRow = uiHover(rowBox) && !overEye;
        if (overRow) uiRoundRect(rowBox, px(f, 6), t.hover);
        if (iconButton(eye, row.hidden ? 43 : 42, false, {}, true, false, row.hidden))
            toggleCategoryVisibility(row.category);
        if (overEye) uiTooltip(eye, categoryEyeTooltip(row.category, row.hidden));
        uiTextFit(categoryName(row.category), {E + px(f, 32), y, D - px(f, 80), C}, row.hidden ? t.textFaint : t.text,
                  uiFont());
        const std::string count = std::to_string(row.count);
        const float cw = uiTextWidth(count, uiFontSmall());
        uiText(count, E + D - px(f, 8) - cw, y + (C - float(uiFontSmall().baseSize)) / 2, t.textFaint, uiFontSmall());
        if (overRow) {
            uiTooltip(rowBox, categoryRowTooltip(row.category, row.fromModel));
            if (in.leftPressed && !in.clickTaken) {
                // The press is claimed even for a model row, which selects nothing, so that code
                // running later in the frame doesn't act on it.
                in.clickTaken = true;
                if (!row.fromModel) selectByCategory(row.category, selectionClickMode());
            }
        }
        y += C;
    }
    if (rows.empty()) {
        uiText("Nada que clasificar todav\u00eda.", f.labelX(), y + px(f, 2), t.textFaint, uiFontSmall());
        y += px(f, 20);
    }
    y += px(f, 6);
    gfx::fillRect({f.x0 + px(f, 12), y, f.width - px(f, 24), 1}, t.border);
    y += px(f, 10);
}

// --- object list --------------------------------------------------------------------

ObjectListState& objectListState() {
    // One instance for the whole program, created on first use. Menu entries fetch it again when
    // they run instead of holding a reference.
    static ObjectListState s;
    return s;
}

std::vector<ObjectListRow> objectListRows(const Document& doc, int32_t layerFilter, int32_t typeFilter) {
    std::vector<ObjectListRow> rows;
    for (const Group& g : doc.groups) {
        ObjectListRow row;
        row.groupId = g.id;
        row.name = g.name;
        // The two "all" flags start true and a single member that fails turns them off; "listed"
        // starts false and a single member that passes turns it on. The filters decide only
        // whether the group appears: a group of 5 with 1 match still shows 5. Each group walks the
        // full object list, so the cost grows with groups times objects.
        bool listed = false, allHidden = true, allSelected = true;
        for (const auto& slot : doc.objects) {
            if (!slot || slot->groupId != g.id) continue;
            ++row.memberCount;
            listed = listed || passes(*slot, layerFilter, typeFilter);
            allHidden = allHidden && slot->hidden;
            allSelected = allSelected && doc.isSelected(slot->id);
        }
        if (!listed || row.memberCount == 0) continue;
        row.hidden = allHidden;
        row.selected = allSelected;
        row.detail = std::string(g.isComponent ? "Componente \u00b7 " : "Grupo \u00b7 ") + std::to_string(row.memberCount);
        rows.push_back(std::move(row));
    }
    for (const auto& slot : doc.objects) {
        // Group rows count towards the limit too: with 3000 groups one loose object still gets in,
        // with 3001 none does.
        if (rows.size() > kObjectListRowLimit) break;
        if (!slot) continue;
        const Object& o = *slot;
        // An object whose group id matches no group of the document is treated as loose; otherwise
        // it would appear nowhere in the list.
        if ((o.groupId != 0 && doc.findGroup(o.groupId)) || !passes(o, layerFilter, typeFilter)) continue;
        ObjectListRow row;
        row.objectId = o.id;
        row.name = o.name.empty() ? "Fendro" : o.name;
        if (o.layer >= 0 && size_t(o.layer) < doc.layers.size()) row.detail = doc.layers[size_t(o.layer)].name;
        row.hidden = o.hidden;
        row.selected = doc.isSelected(o.id);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string emptyObjectListText(int32_t layerFilter, int32_t typeFilter) {
    return layerFilter < 0 && typeFilter < 0 ? "El documento est\u00e1 vac\u00edo." : "Nada con ese filtro.";
}

std::string layerFilterText(const Document& doc, int32_t layerFilter) {
    // An index past the last layer reads as no filter, so the text is valid even before objectList
    // resets such an index.
    if (layerFilter < 0 || size_t(layerFilter) >= doc.layers.size()) return "Capa: todas";
    return "Capa: " + doc.layers[size_t(layerFilter)].name;
}

std::string typeFilterText(int32_t typeFilter) {
    const std::string name = categoryName(typeFilter);
    return name.empty() ? "Tipo: todos" : "Tipo: " + name;
}

// Turns a row into object ids and passes them to applySelection. The row is a copy made earlier,
// so visibility is checked again on the document: an object row that isn't shown fails, while a
// group row just drops such members and may pass on an empty list.
bool selectObjectListRow(const ObjectListRow& row, int mode) {
    if (row.hidden) return false;
    const Document& doc = activeDocument();
    std::vector<int32_t> ids;
    if (row.groupId != 0) {
        for (const auto& slot : doc.objects)
            if (slot && slot->groupId == row.groupId && isShown(doc, *slot)) ids.push_back(slot->id);
    } else {
        const auto o = doc.find(row.objectId);
        // An object of a hidden category or on a hidden layer is out of reach.
        if (!o || !isShown(doc, *o)) return false;
        ids.push_back(row.objectId);
    }
    applySelection(ids, mode);
    return true;
}

void toggleObjectListRowHidden(const ObjectListRow& row) {
    // Taken before the first change and once for the row, so undoing brings back the earlier state
    // of a whole group in one step.
    pushUndo();
    Document& doc = activeDocument();
    // The row counts as hidden only when every member is. With 3 members of which 1 is hidden, the
    // first press hides all 3, and the next shows all 3, including the one that was hidden before.
    const bool hide = !row.hidden;
    if (row.groupId == 0) {
        doc.setObjectHidden(row.objectId, hide);
        return;
    }
    // The ids are gathered first, so the walk over doc.objects has ended before any edit to the
    // document.
    std::vector<int32_t> members;
    for (const auto& slot : doc.objects)
        if (slot && slot->groupId == row.groupId) members.push_back(slot->id);
    for (int32_t id : members) doc.setObjectHidden(id, hide);
}

namespace {

// One filter button; a press opens its menu below it.
void filterButton(const PanelFrame& f, gfx::Rect box, const std::string& text, bool set,
                  const std::function<std::vector<MenuItem>()>& menu) {
    const Theme& t = theme();
    const bool over = uiHover(box);
    uiRoundRect(box, px(f, 6), set ? t.accentTint : over ? t.hover : t.control);
    uiRoundRectOutline(box, px(f, 6), t.border);
    uiTextFit(text, {box.x + px(f, 8), box.y, box.width - px(f, 12), box.height}, set ? t.accent : t.textDim,
              uiFontSmall());
    if (pressIn(box)) {
        frameInput().clickTaken = true;
        // The menu is built only on a press, so its entries and the marked one match the state at
        // that moment.
        openPopup({box.x, box.y + box.height + px(f, 2)}, menu());
    }
}

std::vector<MenuItem> layerFilterMenu() {
    std::vector<MenuItem> out;
    ObjectListState& st = objectListState();
    out.push_back(menuEntry("Todas las capas", [] { objectListState().layerFilter = -1; }, true, st.layerFilter < 0));
    const Document& doc = activeDocument();
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        // Captured by value, since the entry runs after this loop's variables are gone.
        const int32_t index = int32_t(i);
        out.push_back(menuEntry(doc.layers[i].name, [index] { objectListState().layerFilter = index; }, true,
                                st.layerFilter == index));
    }
    return out;
}

std::vector<MenuItem> typeFilterMenu() {
    std::vector<MenuItem> out;
    ObjectListState& st = objectListState();
    out.push_back(menuEntry("Todos los tipos", [] { objectListState().typeFilter = -1; }, true, st.typeFilter < 0));
    const bool sheets = sheetsActive();
    for (int32_t c = 0; c < int32_t(kCategoryCount); ++c) {
        // Only the current space's categories are offered, but the filter is shared: one chosen in
        // the other space stays in force here, possibly with no entry marked.
        if (sheets ? !isSheetCategory(c) : !isModelCategory(c)) continue;
        out.push_back(menuEntry(categoryName(c), [c] { objectListState().typeFilter = c; }, true, st.typeFilter == c));
    }
    return out;
}

}  // namespace

void objectList(const PanelFrame& f, float& y) {
    const Theme& t = theme();
    Document& doc = activeDocument();
    ObjectListState& st = objectListState();
    // The index can outlive its layer, for instance when the active document changes to one with
    // fewer. With 3 layers, 0 to 2 stay and 3 falls back to no filter.
    if (st.layerFilter >= int32_t(doc.layers.size())) st.layerFilter = -1;

    // The two filters side by side.
    const float bw = (f.width - px(f, 24) - px(f, 6)) / 2;
    const gfx::Rect layerBox{f.labelX(), y, bw, px(f, 24)};
    const gfx::Rect typeBox{layerBox.x + bw + px(f, 6), y, bw, px(f, 24)};
    filterButton(f, layerBox, layerFilterText(doc, st.layerFilter), st.layerFilter >= 0, layerFilterMenu);
    filterButton(f, typeBox, typeFilterText(st.typeFilter), st.typeFilter >= 0, typeFilterMenu);
    y += px(f, 30);

    const std::vector<ObjectListRow> rows = objectListRows(doc, st.layerFilter, st.typeFilter);
    const float h = px(f, 28);
    const float n = float(rows.size());
    // Whole rows that fit in 42% of the usable height, but no more than the content needs, where
    // an empty list counts as one row for its message. With a usable height of 700 and rows of 28,
    // 294 / 28 gives 10 rows, so L is 280; 25 rows then leave M = 420 to scroll, while 4 rows give
    // L = 112 and M = 0.
    const float L = std::min(std::floor(0.42f * f.usableHeight / h) * h, std::max(n, 1.0f) * h);
    const float M = n * h - L;
    const float top = y;
    const gfx::Rect listRect{f.x0, top, f.width, L};
    if (uiHover(listRect) && M > 0) {
        const float wheel = gfx::mouseWheel();
        st.scroll -= wheel * h;
        // Marked as used even when the list is already at its end.
        if (wheel != 0) rightPanelState().wheelTaken = true;
    }
    // A NaN would pass through std::clamp unchanged, so it is reset first. The clamp also pulls
    // the scroll back when a filter shortens the list, and its upper bound is kept at 0 or more
    // because M is negative for an empty list.
    if (!std::isfinite(st.scroll)) st.scroll = 0;
    st.scroll = std::clamp(st.scroll, 0.0f, std::max(M, 0.0f));

    if (rows.empty())
        uiText(emptyObjectListText(st.layerFilter, st.typeFilter), f.labelX(), top + px(f, 6), t.textFaint,
               uiFontSmall());
    gfx::setScissor(int(listRect.x), int(listRect.y), int(listRect.width), int(std::max(0.0f, L)));
    const float mx = frameInput().mouseX, my = frameInput().mouseY;
    // The scissor cuts only the drawing, so input needs this test of its own for rows that stick
    // out of the list.
    const bool mouseInList = inside(listRect, mx, my);
    const float w = f.width - px(f, 12);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float ry = top - st.scroll + float(i) * h;
        // Rows wholly outside are skipped, partly visible ones are drawn and cut. With L = 280,
        // rows of 28 and a scroll of 14, rows 0 to 10 are drawn and row 11, at 294, is not.
        if (ry + h <= top || ry >= top + L) continue;
        const ObjectListRow& row = rows[i];
        const float left = f.x0 + px(f, 6);
        const gfx::Rect box{left, ry, w, h};
        const bool over = mouseInList && uiHover(box);
        if (row.selected) uiRoundRect(box, px(f, 6), t.accentTint);
        else if (over) uiRoundRect(box, px(f, 6), t.hover);
        if (row.groupId != 0) {
            const Group* g = doc.findGroup(row.groupId);
            drawIcon(g && g->isComponent ? 62 : 39, {left + px(f, 4), ry + px(f, 5), px(f, 18), px(f, 18)}, t.textDim);
        }
        // Columns share the row width: at w = 300 and a scale of 1, the name runs from 28 to 165,
        // the detail from 165 to 268 and the eye from 272 to 298.
        uiTextFit(row.name, {left + px(f, 28), ry, 0.55f * w - px(f, 28), h}, row.hidden ? t.textFaint : t.text,
                  row.groupId != 0 ? uiFontBold() : uiFont());
        uiTextFit(row.detail, {left + 0.55f * w, ry + px(f, 1), 0.45f * w - px(f, 32), h}, t.textFaint, uiFontSmall());
        const gfx::Rect eye{left + w - px(f, 28), ry + px(f, 1), px(f, 26), px(f, 26)};
        // Rows cut by the list's edge take no input outside it.
        const bool eyePressed = iconButton(eye, row.hidden ? 43 : 42, false, row.hidden ? "Mostrar" : "Ocultar");
        // The eye is tested before the row, so pressing it never selects as well. The edit is made
        // while the loop runs; that works because rows holds copies, and the remaining rows are
        // drawn with their earlier state.
        if (eyePressed && mouseInList) {
            toggleObjectListRowHidden(row);
        } else if (over && !row.hidden && pressIn(box)) {
            frameInput().clickTaken = true;
            selectObjectListRow(row, selectionClickMode());
        }
    }
    // Must come before the scrollbar and the hint, which would otherwise be clipped to the list.
    gfx::resetScissor();
    y = top + L;
    if (M > 0) {
        // The thumb takes the same share of the track as the visible part does of the content, M +
        // L. With L = 280 and M = 420 it is 112 long, and a scroll of 210 puts it 84 down, halfway
        // along its free 168. Requiring M > 0 also avoids dividing by zero.
        const float thumb = L * L / (M + L);
        uiRoundRect({f.x0 + f.width - px(f, 4), top + (L - thumb) * st.scroll / M, px(f, 3), thumb}, px(f, 1.5f),
                    t.textFaint);
    }
    const std::string hint =
        openGroupId() != 0 ? "Grupo abierto: Esc para cerrarlo" : "Clic: seleccionar \u00b7 ojo: ocultar o mostrar";
    uiText(hint, f.labelX(), y + px(f, 4), t.textFaint, uiFontSmall());
    y += px(f, 30);
}

// Here y is a copy that both parts advance by reference. The category block has to run first, as
// its height varies with its rows and decides where the list begins.
float drawObjectsTab(const PanelFrame& f, float y) {
    categorySection(f, y);
    objectList(f, y);
    return y;
}
