/*
 * Draws the sheet section of the right panel and supplies its menus and edits. Each draw reads the
 * active page afresh, and menu entries and text fields call setters that write back to it, so the
 * next draw shows the change without any state kept here. Paper is stored as width and height;
 * format and orientation are derived from those two numbers, which is why both menus end in the
 * same size setter. The template fields appear only when the page has a template and no template
 * is being designed.
 */
#include "app/panel/panel_sheet.h"

#include <algorithm>
#include <cmath>

#include "app/commands/view_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_lists.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "app/sheets/template_menu.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "model/number_format.h"
#include "sheets/sheet_fields.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

namespace {

// Sides in millimetres, with the shorter one first; the lookup and the menu both rely on that
// order, and orientation is not part of the format.
struct PaperFormat {
    const char* name;
    double shortSide, longSide;
};
constexpr PaperFormat kFormats[] = {
    {"A4", 210, 297}, {"A3", 297, 420}, {"A2", 420, 594}, {"A1", 594, 841}, {"A0", 841, 1189}};

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// Square paper counts as landscape.
bool landscapeOf(const PageInfo& p) { return p.paperHeight <= p.paperWidth; }

}  // namespace

std::string sheetSectionTitle(const Document& doc) {
    if (doc.pages.size() <= 1) return "L\u00e1mina";
    // The active page index starts at 0, so index 2 of 5 pages reads "Lámina 3 de 5".
    return "L\u00e1mina " + std::to_string(doc.activePage + 1) + " de " + std::to_string(doc.pages.size());
}

std::string paperFormatText(double w, double h) {
    // Sorting the sides makes the match independent of orientation, and half a millimetre of
    // tolerance absorbs rounding: 297.4 by 210 is still "A4". Sizes without a match are printed as
    // width by height, unsorted.
    const double s = std::min(w, h), l = std::max(w, h);
    for (const PaperFormat& p : kFormats)
        if (std::fabs(s - p.shortSide) <= 0.5 && std::fabs(l - p.longSide) <= 0.5) return p.name;
    return formatNumber(w, 2) + " \u00d7 " + formatNumber(h, 2);
}

bool setPaperSize(double w, double h) {
    // NaN, infinities, zero, negatives and sides above 100,000 are refused before the undo
    // snapshot, so a rejected size leaves no step behind.
    auto ok = [](double v) { return std::isfinite(v) && v > 0 && v <= 100000; };
    if (!ok(w) || !ok(h)) return false;
    pushUndo();
    PageInfo& p = activeDocument().page;
    p.paperWidth = w;
    p.paperHeight = h;
    // Comes after both sides are set, so that the view is fitted to the new paper.
    zoomExtents(true);
    return true;
}

std::vector<MenuItem> paperFormatMenu(bool landscape, const std::string& shown) {
    std::vector<MenuItem> items;
    for (const PaperFormat& p : kFormats) {
        const std::string label = std::string(p.name) + "   " + formatNumber(p.shortSide, 2) + " \u00d7 " +
                                  formatNumber(p.longSide, 2) + " mm";
        const double s = p.shortSide, l = p.longSide;
        // Choosing a format keeps the current orientation by swapping the sides for landscape: A3
        // becomes 420 by 297. A custom size matches no name and ticks nothing.
        items.push_back(menuEntry(label, [landscape, s, l] { landscape ? setPaperSize(l, s) : setPaperSize(s, l); },
                                  true, shown == p.name));
    }
    return items;
}

// Expects the short side before the long one; with the arguments reversed, each entry would give
// the opposite orientation.
std::vector<MenuItem> orientationMenu(bool landscape, double s, double l) {
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Horizontal", [s, l] { setPaperSize(l, s); }, true, landscape));
    items.push_back(menuEntry("Vertical", [s, l] { setPaperSize(s, l); }, true, !landscape));
    return items;
}

std::vector<MenuItem> sheetScaleMenu() {
    std::vector<MenuItem> items;
    const double current = activeDocument().page.scale;
    for (double v : {5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01})
        items.push_back(menuEntry(drawingScaleText(v), [v] {
            // The view is refitted only if the scale was accepted.
            if (setSheetScale(v)) zoomExtents(true);
        }, true, std::fabs(v - current) < 1e-9));
    return items;
}

std::vector<MenuItem> sheetTextHeightMenu() {
    std::vector<MenuItem> items;
    const double current = activeDocument().page.textHeight;
    for (double v : {1.8, 2.5, 3.5, 5.0, 7.0, 10.0})
        items.push_back(menuEntry(formatNumber(v, 2) + " mm", [v] { setSheetTextHeight(v); }, true,
                                  std::fabs(v - current) < 1e-9));
    return items;
}

void setSheetName(const std::string& text) {
    // An unchanged name ends here, so confirming the field without editing adds no undo step.
    if (activeDocument().page.name == text) return;
    pushUndo();
    activeDocument().page.name = text;
}

void setSheetTextHeight(double mm) {
    // The negated comparison refuses zero and negative heights; NaN and infinity fail the first
    // test.
    if (!std::isfinite(mm) || !(mm > 0)) return;
    activeDocument().page.textHeight = mm;
    markModified();
}

void setSheetFieldValue(const std::string& key, const std::string& value) {
    // Compares with the stored value first, so leaving a field as it was creates no undo step.
    if (sheetFieldValue(activeDocument().page.fields, key) == value) return;
    pushUndo();
    setSheetField(activeDocument().page.fields, key, value);
}

float drawSheetSection(const PanelFrame& f, float y) {
    const Theme& t = theme();
    const Document& doc = activeDocument();
    const PageInfo& page = doc.page;
    uiText(sheetSectionTitle(doc), f.labelX(), y, t.text, uiFontBold());
    y += px(f, 26);

    // Common geometry of the text fields, starting slightly left of the value column and widened
    // by the same amount so the right edge stays aligned. Its y of 0 is not used; each row passes
    // its own.
    const gfx::Rect field{f.valueX() - px(f, 6), 0, f.valueWidth() + px(f, 6), px(f, 26)};
    panelLabel(f.labelX(), y, "Nombre");
    uiTextField({field.x, y, field.width, field.height}, "sheet-name", page.name, doc.pageName(doc.activePage),
                [](const std::string& text) { setSheetName(text); });
    y += px(f, 31);

    const double w = page.paperWidth, h = page.paperHeight;
    const bool landscape = landscapeOf(page);
    const double s = std::min(w, h), l = std::max(w, h);
    const std::string format = paperFormatText(w, h);
    dropDownRow(f, y, "Formato", format, [landscape, format] { return paperFormatMenu(landscape, format); });
    dropDownRow(f, y, "Posici\u00f3n", landscape ? "Horizontal" : "Vertical",
                [landscape, s, l] { return orientationMenu(landscape, s, l); });
    // The scale row is hidden on a 1:1 sheet without views, and returns as soon as the scale
    // differs or a view is defined.
    if (std::fabs(page.scale - 1) > 1e-12 || !doc.viewDefs.empty())
        dropDownRow(f, y, "Escala", drawingScaleText(page.scale), [] { return sheetScaleMenu(); });
    dropDownRow(f, y, "Texto", formatNumber(page.textHeight, 2) + " mm", [] { return sheetTextHeightMenu(); });

    if (!templateDesignState().active) {
        const std::string tpl = page.sheetTemplate.name;
        dropDownRow(f, y, "Plantilla", tpl.empty() ? std::string("Sin plantilla") : tpl, [] { return templateMenu(); });
        if (!tpl.empty()) {
            for (const auto& [key, label] : sheetFieldTable()) {
                panelLabel(f.labelX(), y, label);
                // The hint is what the empty field suggests: today's date for the date field, 1
                // for the sheet number and a dash for the rest. It is not written to the page.
                const std::string hint = key == "FECHA" ? todayText() + " (hoy)" : key == "LAMINA" ? "1" : "\u2014";
                // The callback captures its own copy of the key, so it does not depend on the
                // loop's binding.
                const std::string k = key;
                uiTextField({field.x, y, field.width, field.height}, "tpl-" + key, sheetFieldValue(page.fields, key),
                            hint, [k](const std::string& text) { setSheetFieldValue(k, text); });
                y += px(f, 31);
            }
        }
    }
    y += px(f, 4);
    gfx::fillRect({f.labelX(), y, f.width - px(f, 24), 1}, t.border);
    return y + px(f, 12);
}
