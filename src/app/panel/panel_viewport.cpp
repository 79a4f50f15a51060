/*
 * Draws the rows for one selected viewport window and turns clicks and typed values into edits of
 * its record. The rows and menus keep the window's id, not a pointer, because an action runs after
 * its list was built; the window is then found again by id. Item lists are built when a row is
 * clicked, so their ticks show the state of that moment. The drawing order sets the layout: a row
 * moves y down and the next one starts there. The north bypasses the window and changes the
 * model's space, with a checkpoint of its own.
 */
#include "app/panel/panel_viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/commands/viewport_work.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "gfx/input.h"
#include "model/document.h"
#include "model/number_format.h"
#include "model/object.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "sheets/viewport_window_data.h"
#include "app/sheets/viewport_scales_commands.h"
#include "tools/paper/viewport_window_edit.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/space_checkpoint.h"
#include "workspace/spaces.h"

namespace {

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// The model's millimetres per work unit (1 when not positive) and its name.
double modelUnit() {
    // NaN fails u > 0 and infinity fails isfinite, so viewportPanel can divide a distance or a cut
    // height by the result.
    const double u = modelDocument().unit;
    return u > 0 && std::isfinite(u) ? u : 1.0;
}
const char* modelUnitName() {
    const double u = modelUnit();
    return u == 10 ? "cm" : u == 1000 ? "m" : "mm";
}

// Null for a missing id or an object that is not a viewport window. The pointer is borrowed from
// the document, so callers read it at once and keep the id for later. They go on to extras->vp
// without a test: an object marked AnnotViewport must carry that record.
const Object* windowObject(int32_t id) {
    const auto o = activeDocument().find(id);
    return o && o->annot == AnnotViewport ? o.get() : nullptr;
}

// A row of up to three pill switches, one per (label, flag); an empty label
// leaves its place empty. A click toggles the flag of the window.
struct Toggle {
    const char* label;
    bool on;
    // A pointer to member, so one row can flip different switches of the record without a case for
    // each.
    bool VpData::*flag;
};
void toggleRow(const PanelFrame& f, float& y, int32_t id, const std::vector<Toggle>& toggles) {
    const float width = f.width - px(f, 24);
    const float w = (width - px(f, 8)) / 3;
    for (size_t i = 0; i < toggles.size() && i < 3; ++i) {
        const Toggle& t = toggles[i];
        // Skipping without closing up keeps later pills in their column, since i still counts the
        // empty place.
        if (!t.label || !*t.label) continue;
        const gfx::Rect r{f.labelX() + float(i) * (w + px(f, 4)), y, w, px(f, 24)};
        if (uiPillButton(r, t.label, t.on)) {
            bool VpData::*flag = t.flag;
            // Flips the value held when the edit runs, not the drawn t.on.
            editViewportData(id, [flag](VpData& d) { d.*flag = !(d.*flag); });
        }
    }
    y += px(f, 30);
}

}  // namespace

std::string windowLayersText(const VpData& record, const Document& model) {
    const size_t n = model.layers.size();
    size_t shown = 0;
    // Counts from the model's side, so a hidden name that no layer bears has no effect. With 5
    // layers and one of them hidden the text is "4 de 5"; with only unmatched names hidden it is
    // "Todas (5)".
    for (const Layer& l : model.layers)
        if (std::find(record.hiddenLayers.begin(), record.hiddenLayers.end(), l.name) == record.hiddenLayers.end())
            ++shown;
    if (shown == n) return "Todas (" + std::to_string(n) + ")";
    return std::to_string(shown) + " de " + std::to_string(n);
}

double shownYawDegrees(double yaw) {
    if (!std::isfinite(yaw)) return 0;
    // Ten full turns are added because fmod keeps the sign of its dividend: -90° becomes 3510 and
    // then 270. Below -3600° the remainder can still be negative, which the next line lifts:
    // -4000° gives -40, then 320.
    const double d = std::fmod(yaw * 180.0 / std::numbers::pi + 3600.0, 360.0);
    return d < 0 ? d + 360.0 : d;
}

double northFieldValue(double north) {
    if (!std::isfinite(north)) return 0;
    // The inverse of commitNorthAngle: a north of 105 reads 15, and a north of 0 gives 630 and
    // then 270.
    const double d = std::fmod(north - 90.0 + 720.0, 360.0);
    return d < 0 ? d + 360.0 : d;
}

std::vector<MenuItem> viewKindMenu(int32_t id) {
    std::vector<MenuItem> items;
    const Object* w = windowObject(id);
    if (!w) return items;
    const int32_t kind = w->extras->vp->kind;
    // Kinds 4 and 5 are not among the choices below, so a window can leave them through this menu
    // but not return to them.
    if (kind == 4 || kind == 5) items.push_back(menuEntry(viewKindName(kind), {}, true, true));
    for (int32_t k : {0, 9, 1, 6, 2, 3, 7, 8})
        items.push_back(menuEntry(viewKindName(k), [id, k] { changeWindowViewKind(id, k); }, true, k == kind));
    return items;
}

std::vector<MenuItem> windowScaleMenu(int32_t id) {
    std::vector<MenuItem> items;
    const Object* w = windowObject(id);
    if (!w) return items;
    const double current = w->extras->vp->scale;
    // A current scale that matches no choice leaves the list without a tick.
    for (double s : scaleChoices())
        items.push_back(menuEntry(scaleRatioText(s), [id, s] { editViewportData(id, [s](VpData& d) { d.scale = s; }); },
                                  true, std::fabs(s - current) < 1e-12));
    items.push_back(menuSeparator());
    items.push_back(menuEntry("Ajustar al marco", [id] { fitVpScale(id); }));
    items.push_back(menuEntry("Otra escala\u2026", [id] { askWindowScale(id); }));
    return items;
}

std::vector<MenuItem> scaleBarStyleMenu(int32_t id) {
    std::vector<MenuItem> items;
    const Object* w = windowObject(id);
    if (!w) return items;
    for (int32_t s = 0; s < 3; ++s)
        items.push_back(menuEntry(scaleBarStyleName(s),
                                  [id, s] { editViewportData(id, [s](VpData& d) { d.scaleBarStyle = s; }); }, true,
                                  w->extras->vp->scaleBarStyle == s));
    return items;
}

void toggleWindowLayer(int32_t id, const std::string& name) {
    // Names rather than indices, so reordering the model's layers does not change which ones are
    // hidden. Erasing one match is enough while the list holds a name once, which this toggle
    // keeps by appending only what it did not find.
    editViewportData(id, [name](VpData& d) {
        auto it = std::find(d.hiddenLayers.begin(), d.hiddenLayers.end(), name);
        if (it != d.hiddenLayers.end()) d.hiddenLayers.erase(it);
        else d.hiddenLayers.push_back(name);
    });
}

std::vector<MenuItem> windowLayersMenu(int32_t id) {
    std::vector<MenuItem> items;
    const Object* w = windowObject(id);
    if (!w) return items;
    const std::vector<std::string>& hidden = w->extras->vp->hiddenLayers;
    for (const Layer& l : modelDocument().layers) {
        const bool shown = std::find(hidden.begin(), hidden.end(), l.name) == hidden.end();
        // A copy for the action, which runs after this loop's layer reference is gone.
        const std::string name = l.name;
        items.push_back(menuEntry(name, [id, name] { toggleWindowLayer(id, name); }, true, shown));
    }
    items.push_back(menuSeparator());
    // Enabled by the list itself, not by the layers: a hidden name that matches no layer still
    // enables it.
    items.push_back(menuEntry("Mostrar todas", [id] { editViewportData(id, [](VpData& d) { d.hiddenLayers.clear(); }); },
                              !hidden.empty()));
    return items;
}

void changeWindowViewKind(int32_t id, int32_t kind) {
    if (!windowObject(id)) return;
    const VpData fresh = newVpData(kind);
    // fresh is captured by reference, so this relies on editViewportData calling the function
    // before it returns. The kind must also be stored before centerVp runs, as that looks the
    // window up again and chooses its way of framing from the new kind.
    editViewportData(id, [kind, &fresh](VpData& d) {
        d.kind = kind;
        if (kind == 9) d.cutHeight = fresh.cutHeight;
        // The camera is overwritten even when the window already has this kind, so picking the
        // ticked entry resets it. Other kinds leave the stored angles untouched.
        if (kind == 7 || kind == 8) {
            d.yaw = fresh.yaw;
            d.pitch = fresh.pitch;
            d.distance = fresh.distance;
        }
    });
    centerVp(id);
}

void centerVp(int32_t id) {
    const Object* w = windowObject(id);
    if (!w) return;
    const Document& model = modelDocument();
    Vec3 centre{0, 0, 0};
    if (w->extras->vp->kind == 8) {
        const Box3 box = model.bounds(false);
        // An empty box has no midpoint, so the target stays as it was.
        if (boxIsEmpty(box)) return;
        centre = (box.min + box.max) * 0.5;
    } else {
        // Width and height are outputs the call needs; just the centre is used here.
        double width = 0, height = 0;
        if (!viewportModelExtent(w->extras->vp, model, width, height, centre)) return;
    }
    editViewportData(id, [centre](VpData& d) { d.target = centre; });
}

void commitNorthAngle(double v) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return;
    // The model is the stored space while the sheets are active and the active one otherwise.
    // Taking activeSpace() in both cases would turn the north of the sheets' document.
    SpaceState& model = sheetsActive() ? storedSpace() : activeSpace();
    // An ordinary checkpoint of the model's space: a later redo there must
    // not bring back a model without this north.
    pushUndoOf(model);
    // Runs after the checkpoint, which therefore holds the old north. 90 is up the plan: typing 15
    // stores 105, and typing -1000 gives -190, which the next line lifts to 170.
    model.document.north = std::fmod(90.0 + v + 720.0, 360.0);
    if (model.document.north < 0) model.document.north += 360.0;
    setStatus("Norte del proyecto girado " + formatNumber(v, 1) + "\u00b0 (antihorario) desde arriba de la planta.");
}

// y is advanced in the caller's variable and also returned, so the caller must not add the height
// a second time.
float viewportPanel(const PanelFrame& f, float& y, const Object& window) {
    const Theme& t = theme();
    const VpData& vp = window.extras->vp;
    const int32_t id = window.id;
    const double u = modelUnit();
    const std::string ids = std::to_string(id);
    // A template for the fields placed here: its y of 0 is not used, and the fields put in the
    // current y.
    const gfx::Rect field{f.valueX() - px(f, 6), 0, f.valueWidth() + px(f, 6), px(f, 26)};

    // Nombre.
    panelLabel(f.labelX(), y, "Nombre");
    uiTextField({field.x, y, field.width, field.height}, "vp-name" + ids, vp.name, viewKindName(vp.kind),
                [id](const std::string& text) {
                    // Looks the window up when the text is committed, as it may be gone by then,
                    // and takes no undo step when the name is unchanged.
                    const Object* w = windowObject(id);
                    if (w && w->extras->vp->name != text) editViewportData(id, [text](VpData& d) { d.name = text; });
                });
    y += px(f, 31);

    dropDownRow(f, y, "Vista", viewKindName(vp.kind), [id] { return viewKindMenu(id); });
    if (vp.kind != 8)
        dropDownRow(f, y, "Escala", scaleRatioText(vp.scale), [id] { return windowScaleMenu(id); });
    // Stored in millimetres, shown in work units: with u = 1000 a distance of 12000 reads 12, and
    // typing 15 stores 15000. Zero and negative distances are refused.
    if (vp.kind == 8)
        numberRow(f, y, "Distancia", "vp-dist", id, vp.distance / u, [id, u](double v) {
            if (std::isfinite(v) && v > 0 && v * u < 1e12) editViewportData(id, [v, u](VpData& d) { d.distance = v * u; });
        }, "");
    if (vp.kind == 9) {
        // Kept because numberRow moves y down and the unit is drawn into the row afterwards.
        const float rowY = y;
        numberRow(f, y, "Corte a", "vp-cut", id, vp.cutHeight / u, [id, u](double v) {
            // Unlike the distance, a cut may lie at zero or below, so just its size is limited.
            if (std::isfinite(v) && std::fabs(v * u) < 1e12)
                editViewportData(id, [v, u](VpData& d) { d.cutHeight = v * u; });
        }, "");
        const char* unit = modelUnitName();
        uiText(unit, field.x + field.width - px(f, 8) - uiTextWidth(unit, uiFontSmall()), rowY + px(f, 6), t.textFaint,
               uiFontSmall());
    }
    if (vp.kind == 7 || vp.kind == 8) {
        panelLabel(f.labelX(), y, "Giro");
        const float half = (f.valueWidth() + px(f, 6)) / 2 - px(f, 2);
        uiNumberField({field.x, y, half, field.height}, "vp-yaw" + ids, shownYawDegrees(vp.yaw), [id](double v) {
            // Stored as typed, not reduced to one turn: 450 puts 2.5 pi in the record and reads
            // 90.
            if (std::isfinite(v) && std::fabs(v) < 1e9) editViewportData(id, [v](VpData& d) { d.yaw = v * std::numbers::pi / 180.0; });
        }, "");
        uiNumberField({field.x + field.width - half, y, half, field.height}, "vp-pitch" + ids, vp.pitch * 180.0 / std::numbers::pi,
                      [id](double v) {
                          if (!std::isfinite(v)) return;
                          // Typing 95 stores 89°, about 1.553 radians.
                          const double p = std::clamp(v, -89.0, 89.0) * std::numbers::pi / 180.0;
                          editViewportData(id, [p](VpData& d) { d.pitch = p; });
                      }, "");
        y += px(f, 31);
    }

    toggleRow(f, y, id,
              {{"Ocultas", vp.showHidden, &VpData::showHidden},
               {"Bloqueada", vp.locked, &VpData::locked},
               {"Marco", vp.showFrame, &VpData::showFrame}});
    const bool plan = vp.kind == 0 || vp.kind == 9;
    toggleRow(f, y, id,
              {{"T\u00edtulo", vp.showTitle, &VpData::showTitle},
               {vp.kind != 8 ? "Escala" : "", vp.showScale, &VpData::showScale},
               {plan ? "Norte" : "", vp.showNorth, &VpData::showNorth}});

    // Tests the kind as well as the flag, because showScale stays set when a window is changed to
    // kind 8.
    if (vp.kind != 8 && vp.showScale)
        dropDownRow(f, y, "E. gr\u00e1fica", scaleBarStyleName(vp.scaleBarStyle), [id] { return scaleBarStyleMenu(id); });
    if (plan && vp.showNorth) {
        const float rowY = y;
        // The key takes 0 instead of the window's id, as the value is the model's and the same for
        // all windows.
        numberRow(f, y, "Norte", "vp-north", 0, northFieldValue(modelDocument().north),
                  [](double v) { commitNorthAngle(v); }, "");
        uiText("\u00b0", field.x + field.width - px(f, 14), rowY + px(f, 4), t.textDim, uiFont());
        const gfx::Rect box{field.x, rowY, field.width, field.height};
        if (uiHover(box))
            uiTooltip(box, "Giro del norte en grados, antihorario, desde arriba de la planta (0 = norte hacia arriba). "
                           "Es del modelo.");
    }
    dropDownRow(f, y, "Capas", windowLayersText(vp, modelDocument()), [id] { return windowLayersMenu(id); });

    // The buttons and the hint.
    y += px(f, 4);
    const float width = f.width - px(f, 24);
    const float bw = (width - px(f, 6)) / 2;
    // The buttons come after the rows that read vp. Below them nothing of window is read, so the
    // rest of the drawing does not depend on what their actions do to the object.
    if (uiButton({f.labelX(), y, bw, px(f, 28)}, "Centrar el modelo", false)) centerVp(id);
    if (uiButton({f.labelX() + bw + px(f, 6), y, bw, px(f, 28)}, "Trabajar dentro", true)) {
        enterViewport(id);
    }
    y += px(f, 36);
    uiText("Doble clic dentro de la ventana: trabajar en el modelo", f.labelX(), y, t.textFaint, uiFontSmall());
    y += px(f, 20);
    return y;
}
