/*
 * Draws the bottom strip of the window and applies its clicks in the same pass. drawStatusBar
 * splits the height given by the window layout between drawNoticeStrip and drawBar. drawBar places
 * the unit pill first, decides from togglesWidth what still fits, then walks x from left to right
 * over the coordinates, the grid step and the switches, and gives what remains to the right-hand
 * text. The switches write straight into snapSettings(), while the unit menu goes through
 * setWorkUnit, which changes the document under an undo step. The text helpers at the end use only
 * their arguments.
 */
#include "app/bars/status_bar.h"
#include "app/settings/preferences_file.h"

#include <cmath>

#include "app/dialogs/popup_menu.h"
#include "app/dialogs/update_notice.h"
#include "app/input/view_input.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "model/number_format.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "update/update_settings.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

const char* const kSnapToggleLabels[kSnapToggleCount] = {"Forzado", "Orto", "Ref. fendros", "Fin",   "Medio", "Centro",
                                                         "Int",     "Cerca", "Perp",         "Tan",   "Gu\u00edas"};

namespace {

// In the order of kSnapToggleLabels; statusToggle reads both tables and snapSwitch with one index,
// so a new switch needs an entry at the same place in all three.
const char* const kSnapTooltips[kSnapToggleCount] = {
    "El cursor salta a los puntos de la rejilla",
    "Restringe a horizontal / vertical (May\u00fas lo invierte)",
    "El cursor se engancha a puntos de los fendros",
    "Extremos, esquinas y v\u00e9rtices",
    "Puntos medios",
    "Centros y cuadrantes",
    "Intersecciones entre curvas",
    "Cualquier punto sobre una curva o arista",
    "Pie de la perpendicular desde el punto base",
    "Punto de tangencia en c\u00edrculos y arcos desde el punto base",
    "Alineaci\u00f3n con los puntos de referencia por los que pasa el cursor",
};
// These two indexes split the switches into groups: 0 to 2 and 10 are shown at all times, 3 to 9
// only while object snaps are on. Moving a label means moving these as well.
constexpr int kObjectSnapsIndex = 2;
constexpr int kTrackingIndex = 10;
constexpr const char* kSeparator = "   \u00b7   ";
constexpr const char* kEllipsis = "\u2026";

float px(float base) { return float(uiPx(base)); }

void publishTooltip(gfx::Rect r, const std::string& text, bool below) {
    if (uiHover(r)) uiTooltip(r, text, below);
}

// The flag of snapSettings() that the switch of that index (in
// kSnapToggleLabels order) flips.
bool& snapSwitch(int index) {
    SnapSettings& s = snapSettings();
    // The table holds pointers into snapSettings(), so the returned reference stays good after the
    // table is gone. The index is not checked and must lie in 0 to kSnapToggleCount - 1.
    bool* const flags[kSnapToggleCount] = {&s.gridSnap,         &s.ortho,    &s.objectSnaps,       &s.snapEnd,
                                           &s.snapMid,          &s.snapCentre, &s.snapIntersection, &s.snapNear,
                                           &s.snapPerpendicular, &s.snapTangent, &s.tracking};
    return *flags[index];
}

// One snapping switch: a pill that flips its flag; x advances past it.
void statusToggle(int index, float& x, gfx::Rect bar) {
    const char* label = kSnapToggleLabels[index];
    const gfx::Font& font = uiFontSmall();
    gfx::Rect pill{x, bar.y + px(4), uiTextWidth(label, font) + px(18), bar.height - px(8)};
    bool& flag = snapSwitch(index);
    if (uiPillButton(pill, label, flag)) flag = !flag;
    publishTooltip(pill, kSnapTooltips[index], false);
    x += pill.width + px(5);
}

// The room the switches take, gaps included, as statusToggle places them.
float togglesWidth(bool kinds) {
    const gfx::Font& font = uiFontSmall();
    float w = 0;
    for (int i = 0; i < kSnapToggleCount; ++i) {
        const bool kind = i > kObjectSnapsIndex && i < kTrackingIndex;
        if (kind && !kinds) continue;
        w += uiTextWidth(kSnapToggleLabels[i], font) + px(18) + px(5);
    }
    return w + px(6) + (kinds ? px(6) : 0);
}

void drawNoticeStrip(gfx::Rect strip) {
    const Theme& t = theme();
    gfx::fillRect(strip, t.accentTint);
    gfx::fillRect({strip.x, strip.y, strip.width, 1}, t.border);
    // The band is painted before this test, so the strip's area is filled even when there is no
    // notice to write in it.
    if (!updateNoticeShown()) return;
    const std::string version = updateOffer().version;
    const std::string& summary = updateOffer().summary;
    const gfx::Font& font = uiFont();
    const float h = px(22);
    const float y = strip.y + (strip.height - h) / 2;
    const float closeW = uiTextWidth("Cerrar", font) + px(20);
    // Laid out from the right: first the close button, then the news button left of it, and the
    // message gets what is left between the margin and the news button.
    gfx::Rect close{strip.x + strip.width - px(10) - closeW, y, closeW, h};
    const float newsW = uiTextWidth("Ver novedades", font) + px(20);
    gfx::Rect news{close.x - px(6) - newsW, y, newsW, h};
    if (uiButton(close, "Cerrar", false)) {
        // Remembers the offered version and saves the configuration at once, so the dismissal is
        // kept with the other settings.
        updateSettings().dismissedVersion = version;
        saveConfig();
    }
    if (uiButton(news, "Ver novedades", true)) openNewsPage();
    std::string message = "Fendro " + version + " disponible";
    if (!summary.empty()) message += " \u2014 " + summary;
    const float left = strip.x + px(12);
    message = fitWithEllipsis(message, news.x - px(14) - left,
                              [&](std::string_view s) { return uiTextWidth(s, font); });
    uiText(message, left, strip.y + (strip.height - float(font.baseSize)) / 2, t.text, font);
}

void openUnitMenu(gfx::Rect pill) {
    // A factor that is not positive counts as millimetres, so the first entry is ticked for it as
    // well, which matches how setWorkUnit reads the old factor.
    const double f = activeDocument().unit;
    const std::vector<MenuItem> entries{
        menuEntry("Mil\u00edmetros (mm)", [] { setWorkUnit(1); }, true, !(f > 0) || f == 1),
        menuEntry("Cent\u00edmetros (cm)", [] { setWorkUnit(10); }, true, f == 10),
        menuEntry("Metros (m)", [] { setWorkUnit(1000); }, true, f == 1000),
    };
    // Opens 110 scaled pixels above the pill, as there is no room below a bar at the window's
    // bottom edge.
    openPopup(gfx::Vec2{pill.x, pill.y - px(110)}, entries);
}

void drawBar(gfx::Rect bar) {
    const Theme& t = theme();
    const WindowLayout& layout = windowLayout();
    gfx::fillRect(bar, t.control);
    gfx::fillRect({bar.x, bar.y, bar.width, 1}, t.border);
    const gfx::Font& font = uiFontSmall();
    const float textY = bar.y + (bar.height - float(font.baseSize)) / 2;

    // The work-unit pill at the right end, placed first: the rest keeps
    // clear of it.
    const float W = float(layout.windowWidth);
    std::string unitLabel = "Unidad: " + workUnitName();
    const float pillW = uiTextWidth(unitLabel, font) + px(18);
    const gfx::Rect pill{W - px(10) - pillW, bar.y + px(4), pillW, bar.height - px(8)};

    // In a narrow window the switches keep their room: first the grid step
    // goes, then the coordinates move from under the left toolbars to the
    // window's edge.
    const float switches = togglesWidth(snapSwitch(kObjectSnapsIndex));
    float x = layout.leftZoneWidth + px(12);
    bool showGrid = true;
    // Both tests sum the same parts as the drawing below: three coordinates of 78 each, 110 for
    // the grid step, then the switches, with 8 kept free before the pill. The second leaves out
    // the 110, since the grid step is already gone when it succeeds.
    if (x + 3 * px(78) + px(110) + switches > pill.x - px(8)) showGrid = false;
    if (x + 3 * px(78) + switches > pill.x - px(8)) x = px(12);

    // Coordinates of the snapped cursor point.
    const SnappedCursor& cursor = snappedCursor();
    const bool valid = cursor.valid;
    const Vec3 p = cursor.point;
    const double factor = activeDocument().unit;
    const char* letters[3] = {"X", "Y", "Z"};
    const double values[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        uiText(letters[i], x, textY, t.textFaint, font);
        // With no valid cursor point a dash takes the number's place; x still advances by 78, so
        // the switches to the right do not shift.
        uiText(valid ? statusCoordinateText(values[i], factor) : std::string("\u2014"), x + px(12), textY, t.textDim,
               font);
        x += px(78);
    }

    // Grid step of the view under the cursor, else of the active view.
    const ViewSelection& sel = viewSelection();
    // The hovered index is range-checked before it is preferred. The active view is checked in the
    // next condition, so without a usable view no grid step is written, but its room stays
    // reserved.
    int gridView = sel.hoveredView >= 0 && sel.hoveredView < kViewRecordCount ? sel.hoveredView : sel.activeView;
    if (showGrid && gridView >= 0 && gridView < kViewRecordCount)
        uiText("Rejilla " + formatLength(gridStep(viewRecords()[size_t(gridView)]), 4), x, textY, t.textFaint,
               font);

    // Snapping switches; the kinds only while object snaps are on.
    if (showGrid) x += px(110);
    for (int i = 0; i <= kObjectSnapsIndex; ++i) statusToggle(i, x, bar);
    // Read again here because the loop above may just have flipped it: the kinds then appear or
    // vanish in the same frame.
    if (snapSwitch(kObjectSnapsIndex)) {
        x += px(6);
        for (int i = kObjectSnapsIndex + 1; i < kTrackingIndex; ++i) statusToggle(i, x, bar);
    }
    x += px(6);
    statusToggle(kTrackingIndex, x, bar);

    // Work-unit pill at the right end.
    if (uiPillButton(pill, unitLabel, false)) openUnitMenu(pill);
    publishTooltip(pill, "Unidad en la que escribes y lees las medidas (el archivo siempre guarda mil\u00edmetros)",
                   false);

    // Selection count and sheet scale, ending left of the pill and never
    // reaching over the switches: cut short ("…") in a narrow window.
    const Document& doc = activeDocument();
    std::string right = statusRightText(int(doc.selection.size()), sheetsActive(), doc.page.scale);
    if (!right.empty()) {
        const float end = W - px(14) - pillW - px(12);
        const float start = x + px(12);
        // Room for less than two ellipsis widths shows nothing, since the cut text would hardly be
        // more than the ellipsis. This also covers a negative room, when the switches already
        // reach the pill.
        if (end - start >= uiTextWidth(kEllipsis, font) * 2) {
            right = fitWithEllipsis(right, end - start, [&](std::string_view s) { return uiTextWidth(s, font); });
            uiText(right, end - uiTextWidth(right, font), textY, t.textDim, font);
        }
    }
}

}  // namespace

// With factor 10, 1234 mm reads 123.4. A factor that is not positive leaves the value in
// millimetres.
std::string statusCoordinateText(double millimetres, double unitFactor) {
    return formatTrimmed(unitFactor > 0 ? millimetres / unitFactor : millimetres, 2);
}

// Both parts end with the separator, so they join without a special case. With 3 selected at scale
// 0.02 the count comes first and then "Escala 1:50", from 1 / 0.02. The 1e-12 tolerance hides a
// scale that differs from 1 only by rounding.
std::string statusRightText(int selected, bool sheetsSpace, double w) {
    std::string scalePart;
    // A scale that is not positive (a damaged file) has no ratio to show.
    if (sheetsSpace && w > 0 && std::isfinite(w) && std::fabs(w - 1) > 1e-12)
        scalePart = "Escala " + (w >= 1 ? formatNumber(w, 2) + ":1" : "1:" + formatNumber(1 / w, 2)) + kSeparator;
    if (selected <= 0) return scalePart;
    return std::to_string(selected) + " seleccionado" + (selected == 1 ? "" : "s") + kSeparator + scalePart;
}

// Tries ever shorter prefixes, calling width once for each. For "año" the candidates are "añ…" and
// then "a…", and the last is returned even if it is still too wide. An empty text that does not
// fit gives just "…".
std::string fitWithEllipsis(std::string_view text, float available,
                            const std::function<float(std::string_view)>& width) {
    if (width(text) <= available) return std::string(text);
    size_t end = text.size();
    for (;;) {
        // Step back over one whole UTF-8 character.
        size_t prev = end;
        while (prev > 0) {
            --prev;
            // UTF-8 continuation bytes have the form 10xxxxxx; going back until a byte is not one
            // lands on the start of a character, so "ñ" is removed as two bytes and never split.
            if ((static_cast<unsigned char>(text[prev]) & 0xC0) != 0x80) break;
        }
        if (prev == 0) break;  // one character left
        end = prev;
        std::string candidate = std::string(text.substr(0, end)) + kEllipsis;
        if (width(candidate) <= available) return candidate;
    }
    return std::string(text.substr(0, end)) + kEllipsis;
}

void setWorkUnit(double factor) {
    // Negating the comparison refuses NaN along with zero and negative factors; isfinite then
    // refuses infinity.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    Document& current = activeDocument();
    const double old = current.unit > 0 ? current.unit : 1.0;
    if (factor == old) return;
    // Taken before the first change, so that one undo step covers both the factor and the rescaled
    // dimensions. The returns above come earlier, so a refused or unchanged factor adds no step.
    pushUndo();
    Document& doc = activeDocument();
    doc.unit = factor;
    // The ids are gathered first, so that replace is not called while doc.objects is being
    // iterated.
    std::vector<int32_t> dimensions;
    for (const auto& obj : doc.objects)
        if (obj && obj->annot == AnnotDimension) dimensions.push_back(obj->id);
    for (int32_t id : dimensions) {
        Object copy = *doc.find(id);
        // The divisor keeps its ratio to the unit. From mm to cm a p2 of 1 becomes 1 / 1 * 10 =
        // 10; a dimension with its own p2 of 2 becomes 20. A p2 that is not positive is taken as
        // 1.
        copy.p2 = (copy.p2 > 0 ? copy.p2 : 1.0) / old * factor;
        doc.replace(id, std::move(copy));
    }
    const char* name = factor == 10 ? "cm" : factor == 1000 ? "m" : "mm";
    setStatus(std::string("Unidad de trabajo: ") + name + ". Las medidas se escriben y se leen en esta unidad.");
}

void drawStatusBar() {
    const WindowLayout& layout = windowLayout();
    const float W = float(layout.windowWidth), H = float(layout.windowHeight);
    // The first height is the total and includes the strip: with 54 and 26 the strip takes the
    // upper 26 px and the bar the 28 below it.
    const float m = layout.statusBarHeight, f = layout.updateStripHeight;
    if (m <= 0) return;
    if (f > 0) drawNoticeStrip({0, H - m, W, f});
    drawBar({0, H - m + f, W, m - f});
}
