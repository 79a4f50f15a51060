#include "app/sheets/view_placement.h"
#include "app/commands/space_switch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "model/document.h"
#include "sheets/key_plans.h"
#include "sheets/placed_windows.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "sheets/viewport_window_data.h"
#include "tools/common/sheet_text.h"
#include "tools/paper/viewport_window_edit.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"

namespace {

// The sheet's paper in mm (W, H), the room for views (A, B) and e, one paper
// millimetre in sheet units.
struct SheetRoom {
    double W = 420, H = 297, A = 380, B = 237, e = 1;
};

SheetRoom sheetRoom(const Document& sheets) {
    SheetRoom r;
    r.W = sheets.page.paperWidth;
    r.H = sheets.page.paperHeight;
    r.A = r.W - 40;
    r.B = r.H - 60;
    const double s = sheets.page.scale;
    r.e = s > 0 && std::isfinite(1 / s) ? 1 / s : 1;
    return r;
}

// No window and no generated view on the sheet yet.
bool sheetIsFree(const Document& sheets) {
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport || o->extras->viewId != 0) return false;
    return true;
}

bool hasWindow(const Document& sheets) {
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport) return true;
    return false;
}

// The scale the user chose stays, unless it is "Ajustar" (0 or less) or the
// sheet is still empty and the drawing would not fit on it at that scale;
// then the fitting one. Beside other windows the chosen scale always stays:
// the user is matching them.
template <typename Fits, typename Fitting>
double placingScale(double chosen, bool sheetEmpty, Fits fitsAt, Fitting fitting) {
    if (chosen > 0 && !(sheetEmpty && !fitsAt(chosen))) return chosen;
    return fitting();
}

// Switches to the sheets and takes the checkpoint of the placing.
void enterSheetsForPlacing() {
    if (!sheetsActive()) switchSpace(true);
    pushUndo();
}

std::string placeOneView(int32_t kind, bool hiddenDashed, double scale) {
    Document& sheets = activeDocument();
    const SheetRoom r = sheetRoom(sheets);
    VpData record = newVpData(kind);
    record.showHidden = hiddenDashed;
    double w = 0, h = 0;
    Vec3 middle{0, 0, 0};
    viewportModelExtent(record, modelDocument(), w, h, middle);
    const double s = placingScale(
        scale, sheetIsFree(sheets), [&](double f) { return f * w <= r.A && f * h <= r.B; },
        [&] { return fitScaleChoice(w, h, r.A - 12, r.B - 12); });
    record.scale = s;
    record.target = middle;
    // The frame follows the model at the view update (not a perspective's).
    if (kind != 8) record.placement = nextPlacement(sheets);
    const double margins = 2 * kPlacedFrameMargin;
    const double fw = kind == 8 ? std::min(r.A, 180.0) * r.e : (s * w + margins) * r.e;
    const double fh = kind == 8 ? std::min(r.B, 120.0) * r.e : (s * h + margins) * r.e;
    addViewportWindow(record, fw, fh, std::nullopt);
    return "Ventana \u00ab" + viewKindName(kind) + "\u00bb a " + scaleRatioText(s) + ".";
}

std::string placeThreeViews(bool hiddenDashed, double scale, const Box3& box) {
    Document& sheets = activeDocument();
    const SheetRoom r = sheetRoom(sheets);
    const bool free = sheetIsFree(sheets);
    const double dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
    const Vec3 c = (box.min + box.max) * 0.5;
    // The group takes both widths side by side and both heights stacked,
    // with the margins of its three frames and the gaps between them.
    const auto groupFits = [&](double f) {
        return r.A >= f * (dx + dy) + 24 + 14 && r.B >= f * (dy + dz) + 24 + 14 + 14;
    };
    const double s = placingScale(scale, free, groupFits, [&] {
        const std::vector<double> choices = scaleChoices();
        for (double f : choices)
            if (groupFits(f)) return f;
        return choices.empty() ? 0.02 : choices.back();
    });
    const double e = r.e;
    const double margins = 2 * kPlacedFrameMargin;
    const double wx = (s * dx + margins) * e, wy = (s * dy + margins) * e, wz = (s * dz + margins) * e;
    Vec3 elevation{20 * e, (r.H - 15) * e - wz, 0};
    Vec3 profile{20 * e + wx + 14 * e, elevation.y, 0};
    Vec3 plan{20 * e, elevation.y - 28 * e - wy, 0};
    if (!free) {
        const Vec3 place = findWindowPlace(sheets, wx + 14 * e + wy, wz + 28 * e + wy);
        const Vec3 shift = place - plan;
        elevation = elevation + shift;
        profile = profile + shift;
        plan = plan + shift;
    }
    struct One {
        int32_t kind;
        double w, h;
        Vec3 corner;
    };
    // One placing: the view update frames the three again, keeping them aligned.
    const int32_t placement = nextPlacement(sheets);
    for (const One& v : {One{1, wx, wz, elevation}, One{0, wx, wy, plan}, One{3, wy, wz, profile}}) {
        VpData record = newVpData(v.kind);
        record.placement = placement;
        record.showHidden = hiddenDashed;
        record.scale = s;
        record.target = c;
        addViewportWindow(record, v.w, v.h, v.corner);
    }
    return "Alzado, planta y perfil a " + scaleRatioText(s) + ", alineados.";
}

// The key plan of a section next to its window, with the section line and
// its letters; the section's record keeps their ids so that the view
// update keeps them in step with the section. True when the line was drawn.
bool addKeyPlan(int32_t sectionId, const VpData& section, const std::string& letter, const SheetRoom& r) {
    Document& sheets = activeDocument();
    const Document& model = modelDocument();
    VpData key = newVpData(0);
    double kw = 0, kh = 0;
    if (!frameKeyPlan(key, model, r.e, kw, kh)) return false;
    key.name = "Esquema \u00b7 " + section.name;
    key.showScale = false;
    key.showNorth = true;
    std::vector<int32_t> link = {0, 0, 0, 0};
    std::optional<Vec3> corner;
    const auto window = sheets.find(sectionId);
    if (window) corner = keyPlanCorner(sheets, sectionId, viewportFrameBox(*window), kw, kh, {});
    link[0] = addViewportWindow(key, kw, kh, corner);
    const auto keyWindow = sheets.find(link[0]);
    KeyPlanMarks marks;
    const bool drawn = keyWindow && keyPlanMarks(*keyWindow, section, model, sheets.page.scale, marks);
    if (drawn) {
        Object line = newCurveObject({marks.start, marks.end}, false, "L\u00ednea de corte", activeDocument().currentLayer);
        line.layer = keyWindow->layer;
        line.lineType = 2;
        line.lineWeight = 0.35;
        link[1] = sheets.add(std::move(line))->id;
        for (const auto& [slot, at, text] : {std::tuple{2, marks.startLetter, letter}, std::tuple{3, marks.endLetter, letter + "'"}}) {
            Object label = makeTextObject(at, text, 3.5);
            label.layer = keyWindow->layer;
            link[size_t(slot)] = sheets.add(std::move(label))->id;
        }
    }
    if (window && keyWindow) {
        Object linked = *window;
        linked.extras.edit().vp.edit().keyPlan = link;
        sheets.replace(sectionId, std::move(linked));
    }
    return drawn;
}

}  // namespace

std::string sectionLetter(int objectCount, int sections) {
    if (objectCount == 0 || sections < 0) return "A";
    std::string letter(1, char('A' + sections % 26));
    if (sections >= 26) letter += std::to_string(sections / 26);
    return letter;
}

void placeModelViews(int32_t kind, bool hiddenDashed, double scale) {
    if (templateDesignState().active) return;
    const Box3 box = modelDocument().bounds(false);
    if (boxIsEmpty(box)) {
        setStatus("El modelo est\u00e1 vac\u00edo: no hay nada que llevar a la l\u00e1mina.");
        return;
    }
    enterSheetsForPlacing();
    reportNewWindow(kind < 0 ? placeThreeViews(hiddenDashed, scale, box) : placeOneView(kind, hiddenDashed, scale));
}

void placeSectionView(Vec3 start, Vec3 end, Vec3 up, int32_t side, bool hiddenDashed, double scale) {
    if (templateDesignState().active) return;
    VpData record = newVpData(side != 0 ? 5 : 4);
    record.sectionStart = start;
    record.sectionEnd = end;
    record.sectionUp = up;
    record.sectionSide = side != 0 ? side : 1;
    record.showHidden = hiddenDashed;
    double w = 0, h = 0;
    Vec3 middle{0, 0, 0};
    if (!viewportModelExtent(record, modelDocument(), w, h, middle)) {
        setStatus("El plano no corta nada del modelo.");
        return;
    }
    enterSheetsForPlacing();
    Document& sheets = activeDocument();
    const SheetRoom r = sheetRoom(sheets);
    const double s = placingScale(
        scale, !hasWindow(sheets), [&](double f) { return f * w <= r.A - 12 && f * h <= r.B - 12; },
        [&] { return fitScaleChoice(w, h, r.A - 12, r.B - 12); });
    record.scale = s;
    record.target = middle;
    int sections = 0;
    for (const auto& o : sheets.objects)
        if (o->annot == AnnotViewport && (o->extras->vp->kind == 4 || o->extras->vp->kind == 5)) ++sections;
    const std::string letter = sectionLetter(int(sheets.objects.size()), sections);
    record.name = std::string(side != 0 ? "Corte " : "Secci\u00f3n ") + letter + "-" + letter + "'";
    record.placement = nextPlacement(sheets);
    const double margins = 2 * kPlacedFrameMargin;
    const int32_t id = addViewportWindow(record, (s * w + margins) * r.e, (s * h + margins) * r.e, std::nullopt);
    bool keyLine = false;
    const Vec3 run{end.x - start.x, end.y - start.y, 0};
    const double upLength = vecLength(up);
    if (vecLength(run) > 1e-9 && upLength > 1e-300 && std::fabs(up.z) / upLength > 0.999)
        keyLine = addKeyPlan(id, record, letter, r);
    reportNewWindow(record.name + " a " + scaleRatioText(s) + (keyLine ? ", con su esquema en planta." : "."));
}
