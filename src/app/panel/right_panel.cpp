/*
 * Draws the right panel anew for each frame and handles its input while drawing. drawRightPanel
 * takes the frame from the window layout, shifts it by the scroll, sets the clips and calls
 * drawPanelContent, which draws the tabs, the chosen tab's list, the sheet section and the
 * properties. The height reached there becomes the scroll range, used for the wheel at once and
 * for the position in the next frame. Presses are claimed through clickTaken in the shared frame
 * input, so the order of the tests decides who gets one. The label and row helpers advance a
 * running y and also serve the other sections of the panel.
 */
#include "app/panel/right_panel.h"

#include <algorithm>
#include <cmath>

#include "app/commands/selection_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_layers.h"
#include "app/panel/panel_lists.h"
#include "app/panel/panel_objects.h"
#include "app/panel/panel_properties.h"
#include "app/panel/panel_sheet.h"
#include "app/panel/right_panel_layout.h"
#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "model/number_format.h"
#include "ui/icon_atlas.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/layout_notes.h"
#include "view/window_layout.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/shell_settings.h"
#include "workspace/spaces.h"

namespace {

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

gfx::Color rgb(Color3 c) { return gfx::Color{c.r, c.g, c.b, 255}; }

// Tests without claiming: the caller must follow with takeClick, or a widget tested later in the
// same frame under the pointer would react to the same press.
bool clickIn(gfx::Rect r) {
    const FrameInput& in = frameInput();
    return in.leftPressed && !in.clickTaken && uiHover(r);
}

void takeClick() { frameInput().clickTaken = true; }

void separator(const PanelFrame& f, float y) {
    gfx::fillRect({f.labelX(), y, f.width - px(f, 24), 1}, theme().border);
}

std::vector<MenuItem> weightMenu(int32_t layer) {
    std::vector<MenuItem> items;
    const Document& doc = activeDocument();
    // An index outside the list gives an empty menu. The layer reference below is read while
    // building; the actions carry just the index and the value.
    if (layer < 0 || size_t(layer) >= doc.layers.size()) return items;
    const Layer& l = doc.layers[size_t(layer)];
    for (double v : {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0}) {
        MenuItem m;
        m.label = formatNumber(v, 2) + " mm";
        // A weight that is not offered, such as 0.2, leaves no weight ticked.
        m.ticked = std::fabs(l.lineWeight - v) < 1e-9;
        m.action = [layer, v] { setLayerWeight(layer, v); };
        items.push_back(std::move(m));
    }
    MenuItem sep;
    sep.separator = true;
    items.push_back(sep);
    const char* names[] = {"Continua", "Trazos", "Trazo y punto", "Puntos"};
    // A layer's line type is its position in names. drawLayerRow depends on the same numbers: 0
    // draws solid, 3 draws dots, and the two between draw dashes.
    for (int32_t i = 0; i < 4; ++i) {
        MenuItem m;
        m.label = names[i];
        m.ticked = l.lineType == i;
        m.action = [layer, i] { setLayerLineType(layer, i); };
        items.push_back(std::move(m));
    }
    return items;
}

std::vector<MenuItem> layerContextMenu(int32_t layer) {
    std::vector<MenuItem> items;
    const Document& doc = activeDocument();
    if (layer < 0 || size_t(layer) >= doc.layers.size()) return items;
    MenuItem current;
    current.label = "Hacerla actual";
    current.ticked = doc.currentLayer == layer;
    current.action = [layer] { makeLayerCurrent(layer); };
    items.push_back(current);
    MenuItem rename;
    rename.label = "Renombrar";
    rename.shortcut = "doble clic";
    rename.action = [layer] { startLayerRename(layer); };
    items.push_back(rename);
    MenuItem dup;
    dup.label = "Duplicar con su contenido";
    dup.action = [layer] { duplicateLayer(layer); };
    items.push_back(dup);
    // Opacity is offered in the model space but not on the sheets.
    if (!sheetsActive()) {
        MenuItem op;
        op.label = "Opacidad de la capa (superficies y s\u00f3lidos)";
        // Builds the second list when the entry is clicked, so the ticks show the opacity of that
        // moment. The index is tested again because the action runs later than the test above, and
        // the layers may have changed in between.
        op.action = [layer] {
            std::vector<MenuItem> sub;
            const Document& d = activeDocument();
            if (layer < 0 || size_t(layer) >= d.layers.size()) return;
            for (int32_t v : {100, 80, 60, 40}) {
                MenuItem m;
                m.label = std::to_string(v) + " %";
                m.ticked = d.layers[size_t(layer)].opacity == v;
                m.action = [layer, v] { setLayerOpacity(layer, v); };
                sub.push_back(std::move(m));
            }
            // The list opens as a popup of its own at the pointer, not beside the entry.
            const FrameInput& in = frameInput();
            openPopup({in.mouseX, in.mouseY}, sub);
        };
        items.push_back(op);
    }
    MenuItem sep;
    sep.separator = true;
    items.push_back(sep);
    MenuItem cons;
    cons.label = "Capa de construcci\u00f3n (no se imprime ni se exporta)";
    cons.ticked = doc.layers[size_t(layer)].construction;
    cons.action = [layer] { toggleConstructionLayer(layer); };
    items.push_back(cons);
    return items;
}

// Draws one row and then handles its input. The index must be valid, as it is not tested here;
// drawLayerList sees to that. The small targets are tested before the whole row that holds them,
// so a press on the eye or the swatch does not also make the layer current.
void drawLayerRow(const PanelFrame& f, int32_t index, float y) {
    const Theme& t = theme();
    Document& doc = activeDocument();
    // A reference into the layer list, which an action may change. That is why the branches below
    // return straight after acting instead of reading l again.
    const Layer& l = doc.layers[size_t(index)];
    const LayerRowBoxes r = layerRowBoxes(f, y);
    const bool current = doc.currentLayer == index;
    LayerRename& rename = layerRename();
    const bool editing = rename.layer == index;

    if (current) {
        uiRoundRect(r.row, px(f, 6), t.control);
        drawIcon(48, {r.row.x + px(f, 3), y + px(f, 5), px(f, 18), px(f, 18)}, t.accent);
    } else if (uiHover(r.row)) {
        uiRoundRect(r.row, px(f, 6), t.hover);
    }
    // Colour swatch: an outline crossed through for a construction layer.
    if (l.construction) {
        uiRoundRectOutline(r.swatch, 0, rgb(l.color));
        gfx::drawThickLine({r.swatch.x, r.swatch.y + r.swatch.height}, {r.swatch.x + r.swatch.width, r.swatch.y},
                           std::max(1.0f, f.scale), rgb(l.color));
    } else {
        uiRoundRect(r.swatch, px(f, 3), rgb(l.color));
    }
    // Name, or the rename box.
    const gfx::Font& nameFont = current ? uiFontBold() : uiFont();
    if (editing) {
        const gfx::Rect box{r.name.x - px(f, 4), y + px(f, 3), r.name.width + px(f, 4), r.row.height - px(f, 6)};
        uiRoundRect(box, px(f, 4), t.panel);
        uiRoundRectOutline(box, px(f, 4), t.accent);
        if (rename.allSelected) {
            // The highlight stops at the edge of the name box when the text is wider than it.
            const float w = std::min(uiTextWidth(rename.text, nameFont), r.name.width);
            gfx::fillRect({r.name.x, y + px(f, 6), w, r.row.height - px(f, 12)}, t.accentTint);
            uiTextFit(rename.text, r.name, t.text, nameFont);
        } else {
            // The caret is a character added to the drawn text, so it stands at the end;
            // rename.text itself does not contain it.
            uiTextFit(rename.text + "|", r.name, t.text, nameFont);
        }
    } else {
        uiTextFit(l.name, r.name, l.visible ? t.text : t.textFaint, nameFont);
    }
    // Weight and line type.
    const bool weightHover = uiHover(r.weight);
    if (weightHover) {
        uiRoundRect(r.weight, px(f, 5), t.active);
        uiTooltip(r.weight, "Grosor (mm de papel) y tipo de l\u00ednea de la capa: los usan las l\u00e1minas, el PDF, el SVG y el DXF");
    }
    uiText(formatNumber(l.lineWeight, 2), r.weight.x + px(f, 5), r.weight.y, t.textDim, uiFontSmall());
    {
        const float ly = r.weight.y + r.weight.height - px(f, 3);
        const float lx = r.weight.x + px(f, 5), len = px(f, 30), th = std::max(1.0f, f.scale);
        if (l.lineType == 0) {
            gfx::drawThickLine({lx, ly}, {lx + len, ly}, th, t.textDim);
        } else if (l.lineType == 3) {
            // Before scaling, dots 1.5 wide start every 4 along a length of 30: at 0, 4 and so on
            // to 28, eight in all.
            for (float x = 0; x < len; x += px(f, 4))
                gfx::fillRect({lx + x, ly - th / 2, 1.5f * f.scale, th}, t.textDim);
        } else {
            // Before scaling, dashes 5 long start every 8: at 0, 8, 16 and 24. The min keeps the
            // last one from passing the end of the sample.
            for (float x = 0; x < len; x += px(f, 8))
                gfx::drawThickLine({lx + x, ly}, {lx + std::min(x + px(f, 5), len), ly}, th, t.textDim);
        }
    }
    // Eye and lock.
    if (iconButton(r.eye, l.visible ? 42 : 43, false, l.visible ? "Ocultar capa" : "Mostrar capa", true, false,
                   !l.visible)) {
        toggleLayerVisible(index);
        return;
    }
    if (iconButton(r.lock, l.locked ? 44 : 45, false,
                   l.locked ? "Desbloquear capa" : "Bloquear capa (no se puede seleccionar)", true, false, !l.locked)) {
        toggleLayerLocked(index);
        return;
    }
    FrameInput& in = frameInput();
    // swatchHit is the area that takes the press, while the popup is placed under the drawn
    // swatch.
    if (clickIn(r.swatchHit)) {
        takeClick();
        openPopup({r.swatch.x, r.swatch.y + r.swatch.height + px(f, 4)},
                  paletteItems([index](Color3 c) { setLayerColor(index, c); }));
        return;
    }
    if (clickIn(r.weight)) {
        takeClick();
        openPopup({r.weight.x, r.weight.y + r.weight.height + px(f, 2)}, weightMenu(index));
        return;
    }
    // A right press is not claimed through clickTaken. The test for an open popup keeps a press
    // made over a menu from opening another one, and the layer test limits it to the input layer
    // that reacts in this frame.
    if (in.rightPressed && in.layer == in.reactLayer && !popupMenu().open && uiHover(r.row)) {
        openPopup({in.mouseX, in.mouseY}, layerContextMenu(index));
        return;
    }
    if (clickIn(r.row)) {
        takeClick();
        // A rename open on another row is committed before this row acts: with row 2 being
        // renamed, a press on row 5 stores the name of row 2 and then makes row 5 current.
        if (rename.layer >= 0 && rename.layer != index) commitLayerRename();
        if (in.doubleClick && uiHover(r.name)) startLayerRename(index);
        else if (layerRename().layer != index) makeLayerCurrent(index);
    }
}

float drawLayerList(const PanelFrame& f, float y) {
    RightPanelState& st = rightPanelState();
    Document& doc = activeDocument();
    const int n = int(doc.layers.size());
    const LayerListLayout list = layerListLayout(f, y, n);
    const gfx::Rect rect{f.x0, y, f.width, list.height};
    float wheel = 0;
    if (uiHover(rect)) wheel = gfx::mouseWheel();
    // A list that fits leaves the wheel to the panel. One that can scroll keeps it even at its
    // end, so the panel does not start moving under the pointer.
    if (wheel != 0 && list.maxScroll > 0) st.wheelTaken = true;
    st.layerScroll = scrolledLayerList(list, st.layerScroll, wheel);
    if (list.height > 0) {
        // Cuts the rows that are partly scrolled out at the top or the bottom of the list.
        gfx::setScissor(int(rect.x), int(rect.y), int(rect.width), int(rect.height));
        // The count is read again on each turn because a row's action may change the list, and
        // drawLayerRow would then index past its end.
        for (int i = 0; i < n && i < int(activeDocument().layers.size()); ++i) {
            const float rowY = y - st.layerScroll + float(i) * list.rowHeight;
            // Rows wholly outside are neither drawn nor given input. With rows 28 high and a
            // scroll of 40, row 0 ends 12 above the list and is skipped, while row 1 starts 12
            // above and is drawn in part.
            if (rowY + list.rowHeight <= y || rowY >= y + list.height) continue;
            drawLayerRow(f, i, rowY);
        }
        gfx::resetScissor();
    }
    if (list.maxScroll > 0) {
        const float L = list.height, M = list.maxScroll;
        // The thumb is to the list as the list is to its whole content: 200 visible with 200 more
        // to scroll gives a thumb of 100, which at full scroll sits 100 down and ends at the
        // bottom.
        const float th = L * L / (L + M);
        uiRoundRect({f.x0 + f.width - px(f, 4), y + st.layerScroll * (L - th) / M, px(f, 3), th}, 1.5f * f.scale,
                    theme().textFaint);
    }
    uiText("Doble clic: renombrar \u00b7 clic derecho: m\u00e1s", f.labelX(), y + list.height + px(f, 4),
           theme().textFaint, uiFontSmall());
    return y + list.height + px(f, 30);
}

// The tabs, the sheet section and the properties, from f.contentTop down.
void drawPanelContent(const PanelFrame& f, RightPanelState& st);

}  // namespace

RightPanelState& rightPanelState() {
    // One state for the whole run: the tab, the scroll positions and the scroll range must last
    // from one frame to the next.
    static RightPanelState s;
    return s;
}

PanelFrame currentPanelFrame() {
    const WindowLayout& l = windowLayout();
    const float top = l.menuBarHeight + l.topBarHeight;
    const float bottom = float(l.windowHeight) - l.commandLineHeight - l.statusBarHeight;
    return panelFrame(float(l.windowWidth), top, bottom, l.rightPanelWidth, uiScale(),
                      shellSettings().sideButtonsOnTop);
}

void rightPanelPressOutside() {
    const FrameInput& in = frameInput();
    if (!in.leftPressed || layerRename().layer < 0) return;
    // Only a press left of the panel commits here; a press on another layer row commits in
    // drawLayerRow.
    if (in.mouseX < currentPanelFrame().x0) commitLayerRename();
}

void panelLabel(float x, float y, const std::string& text) {
    uiText(text, x, y + float(uiPx(5)), theme().textDim, uiFontSmall());
}

// items is a function so that the list is built on the click and not in every frame. A null chip
// draws no colour square. y moves down by 31: the box of 26 and a gap of 5.
void dropDownRow(const PanelFrame& f, float& y, const std::string& label, const std::string& value,
                 const std::function<std::vector<MenuItem>()>& items, const gfx::Color* chip) {
    const Theme& t = theme();
    panelLabel(f.labelX(), y, label);
    const gfx::Rect box{f.valueX() - px(f, 6), y, f.valueWidth() + px(f, 6), px(f, 26)};
    panelLayoutNotes() += layoutRectLine("panel fila " + label, box);
    uiRoundRect(box, px(f, 6), uiHover(box) ? t.hover : t.control);
    uiRoundRectOutline(box, px(f, 6), t.border);
    float textX = box.x + px(f, 8);
    if (chip) {
        uiRoundRect({box.x + px(f, 8), box.y + px(f, 6), px(f, 14), px(f, 14)}, px(f, 3), *chip);
        // 8 of margin, 14 of chip and 6 of gap make 28; without a chip the text starts at 8.
        textX = box.x + px(f, 28);
    }
    uiTextFit(value, {textX, box.y, box.x + box.width - px(f, 30) - textX, box.height}, t.text, uiFont());
    drawIcon(49, {box.x + box.width - px(f, 22), box.y + px(f, 5), px(f, 16), px(f, 16)}, t.textDim);
    if (clickIn(box)) {
        takeClick();
        // With no items function the press is still claimed, but nothing opens.
        if (items) openPopup({box.x, box.y + box.height + px(f, 2)}, items());
    }
    y += px(f, 31);
}

void numberRow(const PanelFrame& f, float& y, const std::string& label, const std::string& key, int objectId,
               double value, std::function<void(double)> commit, const std::string& boundText) {
    panelLabel(f.labelX(), y, label);
    const gfx::Rect box{f.valueX() - px(f, 6), y, f.valueWidth() + px(f, 6), px(f, 26)};
    panelLayoutNotes() += layoutRectLine("panel campo " + label, box);
    // The key joins the name and the object's id, such as "vp-dist7" for object 7, so the same row
    // of two objects does not share one field.
    uiNumberField(box, key + std::to_string(objectId), value, std::move(commit), boundText);
    y += px(f, 31);
}

void drawRightPanel() {
    // Cleared before the early returns, so a collapsed panel leaves no notes from an earlier
    // frame.
    panelLayoutNotes().clear();
    if (viewSelection().rightPanelCollapsed) return;
    const PanelFrame whole = currentPanelFrame();
    if (whole.width <= 0 || whole.height <= 0) return;
    const Theme& t = theme();
    RightPanelState& st = rightPanelState();
    frameInput().layer = 0;

    gfx::fillRect({whole.x0, whole.top, whole.width, whole.height}, t.panel);
    gfx::fillRect({whole.x0, whole.top, 1, whole.height}, t.border);

    // Sections taller than the panel scroll with it: everything is drawn
    // moved up by the scroll, clipped to the panel, and what is out of
    // sight takes no input.
    if (!std::isfinite(st.panelScroll)) st.panelScroll = 0;
    // The range is the one measured in the last frame. NaN has to be removed first, because clamp
    // would let it through.
    st.panelScroll = std::clamp(st.panelScroll, 0.0f, st.panelMaxScroll);
    PanelFrame f = whole;
    // Just contentTop moves. top and height keep describing the visible panel, and
    // drawPanelContent measures against them.
    f.contentTop -= st.panelScroll;
    // Reset before the content is drawn, as drawLayerList may set it and the wheel test below
    // reads it.
    st.wheelTaken = false;
    const gfx::Rect panelRect{whole.x0, whole.top, whole.width, whole.height};
    gfx::setOuterClip(int(panelRect.x), int(panelRect.y), int(panelRect.width), int(panelRect.height));
    uiSetHoverClip(panelRect);
    drawPanelContent(f, st);
    // Both clips are lifted as soon as the content is done, so they do not affect what is drawn
    // after it.
    uiClearHoverClip();
    gfx::clearOuterClip();

    // The wheel over the panel, unless a list inside took it.
    if (st.panelMaxScroll > 0) {
        // Runs after the content was drawn, so the new position shows in the next frame.
        if (!st.wheelTaken && uiHover(panelRect)) {
            st.panelScroll -= gfx::mouseWheel() * px(f, 40);
            st.panelScroll = std::clamp(st.panelScroll, 0.0f, st.panelMaxScroll);
        }
        const float view = whole.height, full = view + st.panelMaxScroll;
        // With 600 visible and 200 more to scroll the thumb is 600 * 600 / 800 = 450, and at full
        // scroll it starts 150 down and ends at the bottom. The minimum of 16 keeps it visible for
        // very long content.
        const float thumb = std::max(px(f, 16), view * view / full);
        uiRoundRect({whole.x0 + whole.width - px(f, 5), whole.top + (view - thumb) * st.panelScroll / st.panelMaxScroll,
                     px(f, 3), thumb},
                    px(f, 1.5f), t.textFaint);
    }
}

namespace {

void drawPanelContent(const PanelFrame& f, RightPanelState& st) {
    const Theme& t = theme();

    // Tabs.
    const char* labels[] = {"Capas", "Fendros", "Medidas"};
    std::vector<float> widths;
    // Measured in bold, the font the labels are drawn in whether current or not, so the tabs keep
    // their places when another is chosen.
    for (const char* l : labels) widths.push_back(uiTextWidth(l, uiFontBold()));
    const std::vector<gfx::Rect> tabs = panelTabBoxes(f, widths);
    for (size_t i = 0; i < tabs.size(); ++i) {
        panelLayoutNotes() += layoutRectLine(std::string("panel pesta\u00f1a ") + labels[i], tabs[i]);
        if (clickIn(tabs[i])) {
            takeClick();
            // Set before the buttons and the list below are drawn, so they follow the new tab in
            // this same frame.
            st.tab = int(i);
        }
        const bool cur = st.tab == int(i);
        const float x = tabs[i].x + px(f, 4);
        uiText(labels[i], x, tabs[i].y + px(f, 4), cur ? t.text : t.textFaint, uiFontBold());
        if (cur) gfx::fillRect({x, tabs[i].y + px(f, 24), widths[i], px(f, 2)}, t.accent);
    }
    // Header buttons.
    const float hy = f.contentTop + px(f, 10);
    const gfx::Rect right{f.x0 + f.width - px(f, 38), hy, px(f, 26), px(f, 26)};
    const gfx::Rect left{f.x0 + f.width - px(f, 66), hy, px(f, 26), px(f, 26)};
    if (st.tab == 0) {
        panelLayoutNotes() += layoutRectLine("panel botón Nueva capa", left);
        // Runs before drawLayerList reads the number of layers, so the list drawn below works with
        // the count after the change.
        if (iconButton(left, 46, false, "Nueva capa")) newLayer();
        if (iconButton(right, 47, false, "Eliminar la capa actual (si est\u00e1 vac\u00eda)")) deleteCurrentLayer();
    } else if (st.tab == 1) {
        if (iconButton(right, 42, false, "Mostrar todo lo oculto")) showAllObjects();
    } else {
        if (iconButton(right, 46, false, "Nueva medida con nombre")) startNewMeasure();
    }

    float y = hy + px(f, 32);
    if (st.tab == 0) y = drawLayerList(f, y);
    else if (st.tab == 1) y = drawObjectsTab(f, y);
    else y = drawMeasuresTab(f, y);

    separator(f, y);
    y += px(f, 12);
    // The section brings its own separator, so none is drawn between it and the properties.
    if (sheetsActive()) y = drawSheetSection(f, y);
    uiText("Propiedades", f.labelX(), y, t.text, uiFontBold());
    y += px(f, 26);
    y = drawPropertiesSection(f, y);
    // The height of everything drawn, for the next frame's scroll range.
    const float content = y + px(f, 12) + st.panelScroll - f.top;
    // The content was drawn moved up by the scroll, so adding the scroll back makes the height
    // independent of it. With top 100, height 600, scroll 50 and y ending at 738, the content is
    // 738 + 12 + 50 - 100 = 700 and the range 100. Content that fits gives 0, which brings the
    // scroll back to 0 in the next frame.
    st.panelMaxScroll = std::max(0.0f, content - f.height);
}

}  // namespace
