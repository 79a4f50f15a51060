/*
 * Draws the rows that describe and edit the current selection, and holds the functions those rows
 * call to change the active document. The drawing entry point collects the selected objects once,
 * then passes a running y through a chain of row functions, each adding its own height. Values
 * typed or picked go the other way: row callbacks carry ids and plain values into the edit
 * functions, which look the object or group up again, take an undo snapshot and store a changed
 * copy. Lengths are held in millimetres and divided by the unit factor only for display, so
 * callbacks multiply typed lengths by the same factor. Volume and mesh check results survive
 * between frames in one shared cache entry.
 */
#include "app/panel/panel_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "app/commands/selection_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_image.h"
#include "app/panel/panel_kind_rows.h"
#include "app/panel/panel_viewport.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "geom/array_ops.h"
#include "geom/curve_object.h"
#include "gfx/shapes.h"
#include "mesh/mesh_report.h"
#include "solids/mesh_check.h"
#include "model/document.h"
#include "model/layer_palette.h"
#include "model/measures.h"
#include "model/number_format.h"
#include "model/object.h"
#include "model/trimesh.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Upper bound on mesh size for the check; meshCheckWanted compares it with a triangle count, not
// with the length of the index array.
constexpr size_t kMeshCheckTriangles = 200000;

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

gfx::Color rgb(Color3 c) { return gfx::Color{c.r, c.g, c.b, 255}; }

// Resolves the selected ids in selection order, skipping ids that no longer find an object, so the
// result can be shorter than the selection. The shared pointers keep the objects alive while rows
// are drawn, even if a callback replaces a document slot in the meantime.
std::vector<std::shared_ptr<const Object>> selectedObjects(const Document& doc) {
    std::vector<std::shared_ptr<const Object>> out;
    for (int32_t id : doc.selection)
        if (auto o = doc.find(id)) out.push_back(std::move(o));
    return out;
}

const char* lineTypeName(int32_t t) {
    switch (t) {
    case 0: return "Continua";
    case 1: return "Trazos";
    case 2: return "Trazo y punto";
    default: return "Puntos";
    }
}

// Replaces every selected object by a copy changed by the edit, in its own
// slot (nothing is recomputed: only attributes change).
void editSelectionInPlace(const std::function<void(Object&)>& edit) {
    Document& doc = activeDocument();
    for (auto& slot : doc.objects) {
        if (!slot || !doc.isSelected(slot->id)) continue;
        // Stored objects are const and shared, so the edit works on a copy and the slot gets a new
        // pointer. Whoever still holds the old pointer keeps the unedited object. No undo snapshot
        // is taken here; callers push it first.
        Object copy = *slot;
        edit(copy);
        slot = std::make_shared<const Object>(std::move(copy));
    }
}

// True for an open, unannotated, non-primitive curve of exactly two points. drawObjectRows gives
// such a line an editable length, drawMeasureRows then leaves out its read-only one, and
// setLineLength refuses anything else.
bool isStraightLine(const Object& o) {
    return !o.isMesh && o.annot == AnnotNone && o.prim == PrimNone && o.points.size() == 2 && !o.closed;
}

// The caches of the volume and of the mesh check, keyed by the object's
// stamp (every edited copy has a new one).
struct MeshCache {
    uint64_t volumeStamp = 0;
    double volume = 0;
    uint64_t checkStamp = 0;
    MeshCheckRow row;
};
MeshCache& meshCache() {
    static MeshCache c;
    return c;
}

void valueText(const PanelFrame& f, float y, const std::string& text, gfx::Color color) {
    uiTextFit(text, {f.valueX(), y, f.valueWidth(), float(px(f, 24))}, color, uiFont());
}

// A row label and a plain value, advancing y.
void infoRow(const PanelFrame& f, float& y, const std::string& label, const std::string& value, gfx::Color color,
             float advance) {
    panelLabel(f.labelX(), y, label);
    valueText(f, y, value, color);
    y += px(f, advance);
}

void drawParamRows(const PanelFrame& f, float& y, const Object& o) {
    const double u = unitFactor();
    // The same three cases are undone in the callback below: angles are stored in radians and
    // shown in degrees, turns are shown without sign, and all other parameters are lengths divided
    // by the unit factor.
    for (const ParamRow& row : paramRowsFor(o.prim)) {
        double shown = objectParam(o, row.index);
        if (row.rule == ParamRule::Angle) shown = shown * 180.0 / std::numbers::pi;
        else if (row.rule == ParamRule::Turns) shown = std::fabs(shown);
        else shown /= u;
        const int32_t id = o.id, index = row.index;
        const ParamRule rule = row.rule;
        numberRow(f, y, row.label, row.key, o.id, shown,
                  [id, index, rule, u](double typed) {
                      double v = 0;
                      // The rule judges the number as typed, and only then is a length scaled.
                      // With a unit factor of 10, a typed 2.5 passes as 2.5 and is stored as 25.
                      // Angles and turns are already in their stored form after ruleValue, so
                      // scaling them would corrupt them.
                      if (!ruleValue(rule, typed, v)) return;
                      if (rule != ParamRule::Angle && rule != ParamRule::Turns) v *= u;
                      setPrimitiveParam(id, index, v, pendingMeasureName());
                  },
                  boundMeasureName(o, row.index));
    }
    drawCoilRows(f, y, o);
}

// Shows the array rows only when the selection is exactly one whole array: each selected object
// must belong to the first one's group, and the group must have no unselected members. With 11 of
// 12 members selected, nothing is drawn.
void drawArrayRows(const PanelFrame& f, float& y, const Document& doc,
                   const std::vector<std::shared_ptr<const Object>>& sel) {
    if (sel.empty()) return;
    const int32_t g = sel.front()->groupId;
    const Group* group = doc.findGroup(g);
    if (!group || !group->isArray) return;
    for (const auto& o : sel)
        if (o->groupId != g) return;
    // Members are counted over the whole document because the selection alone cannot tell whether
    // part of the group was left out.
    size_t members = 0;
    for (const auto& o : doc.objects)
        if (o && o->groupId == g) ++members;
    if (members != sel.size()) return;
    const double u = unitFactor();
    const Theme& t = theme();
    if (group->rule->arrayKind == 1) {
        uiText("Matriz polar", f.labelX(), y, t.text, uiFontBold());
        y += px(f, 24);
        numberRow(f, y, "Elementos", "pn", g, group->rule->polarCount,
                  [g](double v) {
                      editArray(g, [v](Group& gr) { gr.rule.edit().polarCount = polarCountFromTyped(v); });
                  },
                  "");
        numberRow(f, y, "\u00c1ngulo (\u00b0)", "pt", g, group->rule->totalAngle, [g](double v) {
            // The finite test has to come before the clamp, since std::clamp passes NaN through
            // unchanged. After it, a typed 400 becomes 360 and -400 becomes -360; negative sweeps
            // are kept.
            if (!std::isfinite(v)) return;
            editArray(g, [v](Group& gr) { gr.rule.edit().totalAngle = std::clamp(v, -360.0, 360.0); });
        }, "");
        numberRow(f, y, "Avance", "pa", g, group->rule->rise / u, [g, u](double v) {
            if (!std::isfinite(v)) return;
            editArray(g, [v, u](Group& gr) { gr.rule.edit().rise = v * u; });
        }, "");
    } else if (group->rule->arrayKind == 2) {
        uiText("Sobre curva", f.labelX(), y, t.text, uiFontBold());
        y += px(f, 24);
        // The path mode decides which quantity drives the array, so only that one is editable: the
        // spacing for a non-zero mode, the number of copies for mode 0.
        if (group->rule->pathMode != 0) {
            numberRow(f, y, "Separaci\u00f3n", "gd", g, group->rule->pathSpacing / u, [g, u](double v) {
                // Written as a negated comparison so that NaN is refused along with zero and
                // negative spacings; the second test removes infinity.
                if (!(v * u > 0) || !std::isfinite(v)) {
                    setStatus("La separaci\u00f3n debe ser mayor que 0.");
                    return;
                }
                editArray(g, [v, u](Group& gr) { gr.rule.edit().pathSpacing = v * u; });
            }, "");
        } else {
            numberRow(f, y, "Copias", "gn", g, group->rule->pathCount,
                      [g](double v) {
                          editArray(g, [v](Group& gr) { gr.rule.edit().pathCount = pathCountFromTyped(v); });
                      },
                      "");
        }
        // The array stores only the guide's id, so the curve may have been deleted since. The
        // lookup is repeated on each draw and only selects the message and its colour.
        const bool guide = doc.find(group->rule->guideId) != nullptr;
        uiText(guide ? "Gu\u00eda: la curva sigue en el dibujo" : "La curva gu\u00eda ya no existe: no se puede rehacer",
               f.labelX() + px(f, 4), y + px(f, 2), guide ? t.textFaint : t.accent, uiFontSmall());
        y += px(f, 24);
    } else {
        const int axes = sheetsActive() ? 2 : 3;
        for (int i = 0; i < axes; ++i) {
            const Vec3 a = group->rule->axes[size_t(i)];
            // An axis within about 26 degrees of a world axis, in either direction, takes that
            // axis's name; others are numbered from 1. So (-1, 0, 0) is "X", while a first axis of
            // (0.7, 0.7, 0) is "1". The label is also part of the field keys, which keeps the
            // fields of differently labelled axes apart.
            std::string label = std::fabs(a.x) > 0.9   ? "X"
                                : std::fabs(a.y) > 0.9 ? "Y"
                                : std::fabs(a.z) > 0.9 ? "Z (vertical)"
                                                       : std::to_string(i + 1);
            numberRow(f, y, "Elementos " + label, "an" + label, g, group->rule->counts[size_t(i)], [g, i](double v) {
                editArray(g, [v, i](Group& gr) { gr.rule.edit().counts[size_t(i)] = gridCountFromTyped(v); });
            }, "");
            // Spacing has no effect with a single element along the axis, so its row appears only
            // from a count of 2.
            if (group->rule->counts[size_t(i)] > 1)
                numberRow(f, y, "Separaci\u00f3n " + label, "ad" + label, g, group->rule->spacing[size_t(i)] / u,
                          [g, i, u](double v) {
                              if (!std::isfinite(v)) return;
                              editArray(g, [v, i, u](Group& gr) { gr.rule.edit().spacing[size_t(i)] = v * u; });
                          }, "");
        }
    }
}

}  // namespace

std::string volumeText(double v) {
    // The sign is dropped before the unit is chosen; a negative volume would otherwise fail both
    // thresholds and be printed in mm³ whatever its size.
    v = std::fabs(v);
    if (v >= 1000000) return formatTrimmed(v / 1000000, 3) + " dm\u00b3";
    if (v >= 1000) return formatTrimmed(v / 1000, 2) + " cm\u00b3";
    return formatTrimmed(v, 2) + " mm\u00b3";
}

std::string selectionTypeText(const std::vector<const Object*>& objects) {
    if (objects.empty()) return {};
    if (objects.size() > 1) return std::to_string(objects.size()) + " fendros";
    const Object& o = *objects.front();
    // Indexed directly by the annotation code, so the order must follow codes 1 to 6. The empty
    // entry fills slot 0, which the range test below never reads.
    static const char* kinds[] = {"", "Texto", "Cota", "Sombreado", "Ventana de vista", "Directriz",
                                  "Imagen de referencia"};
    if (o.annot >= 1 && o.annot <= 6) return kinds[o.annot];
    if (o.isMesh) {
        const char* kind = o.solidClosed ? "S\u00f3lido" : "Superficie";
        // A free mesh still named by its kind shows what it is now; one
        // with a name of its own shows the name too.
        if ((o.kind == ObjectKind::Solid || o.kind == ObjectKind::Surface) && hasKindNoun(o)) return kind;
        // A closed mesh named "Tapa", for example, reads "Tapa · sólido".
        return o.name + (o.solidClosed ? " \u00b7 s\u00f3lido" : " \u00b7 superficie");
    }
    return o.name + (o.closed ? " \u00b7 cerrada" : " \u00b7 abierta");
}

std::string rectangularArrayName(const std::array<int32_t, 3>& c) {
    // 96 bytes leave ample room: the fixed text, three 32-bit counts and two multiplication signs
    // of two UTF-8 bytes each need fewer than 50.
    char buf[96];
    std::string third = c[2] >= 2 ? "\u00d7" + std::to_string(c[2]) : std::string();
    std::snprintf(buf, sizeof buf, "Matriz %d\u00d7%d%s", int(c[0]), int(c[1]), third.c_str());
    return buf;
}

MeshCheckRow meshCheckRow(const MeshReport& r) {
    MeshCheckRow row;
    row.correct = r.triangleCount > 0 && r.nonManifoldEdges == 0 && r.openEdges == 0 && r.misorientedEdges == 0 &&
                  !r.inward && r.shortEdges == 0 && r.degenerateTriangles == 0 && r.invalidVertices == 0;
    row.tooltip = meshCheckText(r);
    // The value is copied from the tooltip before the menu hint is appended, so the row shows the
    // bare sentence and only the tooltip carries the hint. Swapping these lines would put the hint
    // into the row.
    row.value = row.correct ? "Correcta" : row.tooltip;
    if (!row.correct) row.tooltip += "  (Medir \u2192 Comprobar malla los marca en las vistas)";
    return row;
}

// The triangle array is a flat list with three indices per triangle, so the limit is reached at
// 600,000 indices. The isMesh test comes first because the mesh is read only for mesh objects.
bool meshCheckWanted(const Object& obj) { return obj.isMesh && obj.mesh->triangles.size() / 3 <= kMeshCheckTriangles; }

// The index of a row is the parameter number that objectParam reads and setObjectParam writes, so
// it has to agree with them; the list order only sets the drawing order. Keys are unique within
// one kind and, with the object id, identify the number field. Heights use NotZero because a
// negative height is accepted.
std::vector<ParamRow> paramRowsFor(int32_t prim) {
    using R = ParamRule;
    switch (prim) {
    case PrimCircle:
    case PrimSphere: return {{"Radio", "r", 0, R::Positive}};
    case PrimArc: return {{"Radio", "r", 0, R::Positive}, {"\u00c1ngulo", "a", 2, R::Angle}};
    case PrimEllipse: return {{"Semieje A", "ea", 0, R::Positive}, {"Semieje B", "eb", 1, R::Positive}};
    case PrimBox:
        return {{"Ancho", "bw", 10, R::Positive}, {"Fondo", "bd", 11, R::Positive}, {"Altura", "h", 0, R::NotZero}};
    case PrimCylinder:
    case PrimCone: return {{"Radio", "r", 0, R::Positive}, {"Altura", "h", 1, R::NotZero}};
    case PrimTorus: return {{"Radio mayor", "r", 0, R::Positive}, {"Radio tubo", "r2", 1, R::Positive}};
    case PrimSpiral:
        return {{"Radio inicial", "r0", 0, R::ZeroAllowed},
                {"Radio final", "r1", 1, R::Positive},
                {"Vueltas", "nv", 2, R::Turns}};
    case PrimHelix:
        return {{"Radio", "r", 0, R::Positive},
                {"Altura", "h", 1, R::NotZero},
                {"Paso", "hp", 12, R::NotZero},
                {"Vueltas", "nv", 2, R::Turns}};
    default: return {};
    }
}

// On refusal the output is left untouched, so callers must test the result before using it. The
// plain rules only filter and share the assignment at the end, while Angle and Turns convert the
// number and return directly. For Angle, 90 gives π/2, and 720 is cut to 2π.
bool ruleValue(ParamRule rule, double typed, double& value) {
    if (!std::isfinite(typed)) return false;
    switch (rule) {
    case ParamRule::Positive:
        if (!(typed > 0)) return false;
        break;
    case ParamRule::NotZero:
        if (typed == 0) return false;
        break;
    case ParamRule::ZeroAllowed: break;
    case ParamRule::Angle:
        if (typed == 0) return false;
        value = std::clamp(typed * std::numbers::pi / 180.0, -kTwoPi, kTwoPi);
        return true;
    case ParamRule::Turns:
        if (typed == 0) return false;
        value = std::fabs(typed);
        return true;
    }
    value = typed;
    return true;
}

namespace {
int32_t roundedClamp(double v, int32_t lo, int32_t hi, int32_t nanValue) {
    // NaN must be caught first: it would pass through the clamp, and converting it to an integer
    // is undefined. Clamping before the conversion also keeps infinities and huge numbers in
    // range. With polar limits, 2.5 rounds to 3 and 1000 becomes 720.
    if (std::isnan(v)) return nanValue;
    return int32_t(std::clamp(std::round(v), double(lo), double(hi)));
}
}  // namespace

int32_t polarCountFromTyped(double v) { return roundedClamp(v, 2, 720, 2); }
int32_t gridCountFromTyped(double v) { return roundedClamp(v, 1, 200, 1); }
int32_t pathCountFromTyped(double v) { return roundedClamp(v, 1, 4000, 1); }

void setSelectionLayer(int32_t layer) {
    Document& doc = activeDocument();
    // Bad input is turned away before the snapshot, so a call that changes nothing leaves no empty
    // undo step.
    if (doc.selection.empty() || layer < 0 || size_t(layer) >= doc.layers.size()) return;
    pushUndo();
    editSelectionInPlace([layer](Object& o) { o.layer = layer; });
}

void setSelectionColor(bool own, Color3 color) {
    if (activeDocument().selection.empty()) return;
    pushUndo();
    // Objects going back to the layer colour are given black, so no earlier colour of their own
    // stays behind the cleared flag.
    if (!own) color = Color3{0, 0, 0};
    editSelectionInPlace([own, color](Object& o) {
        o.hasColor = own;
        o.color = color;
    });
}

// The two flags choose which attribute is written and the other argument is ignored, so one menu
// can change the weight without touching the line types. Negative values mean that the layer
// decides.
void setSelectionStroke(double weight, int32_t lineType, bool setWeight, bool setType) {
    pushUndo();
    editSelectionInPlace([=](Object& o) {
        if (setWeight) o.lineWeight = weight;
        if (setType) o.lineType = lineType;
    });
}

void setHatchOpacity(int32_t objectId, double value) {
    Document& doc = activeDocument();
    auto o = doc.find(objectId);
    if (!o || !std::isfinite(value)) return;
    pushUndo();
    Object copy = *o;
    // The opacity of a solid hatch is stored here as a fraction from 0 to 1, so a value of 1.5
    // becomes 1.
    copy.p1 = std::clamp(value, 0.0, 1.0);
    activeDocument().replace(objectId, std::move(copy));
}

// Works on a copy and pushes the undo snapshot only once setObjectParam has accepted the value, so
// a refusal leaves document and history alone. The value is expected in stored units: millimetres,
// radians or turns. Linked component copies are synchronised last because they must see the
// replaced object.
bool setPrimitiveParam(int32_t objectId, int32_t index, double value, const std::string& boundText) {
    Document& doc = activeDocument();
    auto o = doc.find(objectId);
    if (!o || !std::isfinite(value)) return false;
    Object copy = *o;
    if (!setObjectParam(copy, index, value)) {
        setStatus("Ese valor no vale para este par\u00e1metro.");
        return false;
    }
    // Any earlier binding of this parameter goes first, which serves both cases: a plain number
    // ends up unbound, and a measure name replaces the old one instead of adding a second binding.
    std::erase_if(copy.extras.edit().bindings.edit(), [index](const MeasureBinding& b) { return b.param == index; });
    if (!boundText.empty()) copy.extras.edit().bindings.push_back({index, boundText});
    pushUndo();
    activeDocument().replace(objectId, std::move(copy));
    syncComponentCopies(objectId);
    if (!boundText.empty())
        setStatus("Atado a \u00ab" + boundText +
                  "\u00bb: al cambiar esa medida (pesta\u00f1a Medidas) cambia la pieza.");
    return true;
}

// Keeps the first point and slides the second along the existing direction. For (0,0,0) to (3,4,0)
// and a length of 10, the current length is 5, the factor 2 and the new end (6,8,0).
bool setLineLength(int32_t objectId, double mm) {
    Document& doc = activeDocument();
    auto o = doc.find(objectId);
    if (!o || !isStraightLine(*o) || !std::isfinite(mm) || !(mm > 0) || mm >= 1e12) return false;
    const Vec3 a = o->points[0], b = o->points[1];
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Coincident points give no direction to stretch along, and dividing by their distance would
    // produce infinities or NaN.
    if (!(len > 1e-12)) return false;
    Object copy = *o;
    const double k = mm / len;
    copy.points[1] = Vec3{a.x + d.x * k, a.y + d.y * k, a.z + d.z * k};
    pushUndo();
    activeDocument().replace(objectId, std::move(copy));
    return true;
}

bool editArray(int32_t groupId, const std::function<void(Group&)>& edit) {
    Document& doc = activeDocument();
    if (!doc.findGroup(groupId)) return false;
    // A copy by value, since the edit changes the group in place and a failed rebuild needs the
    // old rule back. The group is looked up again after the snapshot and after the rebuild, so no
    // pointer is carried across those calls.
    const Group saved = *doc.findGroup(groupId);
    pushUndo();
    Document& d = activeDocument();
    Group* g = d.findGroup(groupId);
    edit(*g);
    // Tested after the edit: a group that is not an array, or that the edit has just turned into a
    // plain group, keeps its change and needs no rebuild.
    if (!g->isArray) return true;
    std::string msg;
    if (!rebuildArray(d, groupId, msg)) {
        setStatus(msg);
        if (Group* back = d.findGroup(groupId)) *back = saved;
        return false;
    }
    g = d.findGroup(groupId);
    // Only kind 0, the rectangular array, has its counts in its name, so the name is refreshed
    // after a successful rebuild; the other kinds keep theirs.
    if (g && g->rule->arrayKind == 0) g->name = rectangularArrayName(g->rule->counts);
    return true;
}

std::vector<MenuItem> paletteItems(const std::function<void(Color3)>& pick) {
    std::vector<MenuItem> items;
    for (size_t i = 0; i < kLayerPaletteSize; ++i) {
        MenuItem m;
        m.swatch = int(i);
        const Color3 c = layerPalette()[i];
        // Each entry holds its own copy of the callback and colour, so the menu can outlive this
        // call. An empty callback makes the entry do nothing instead of throwing.
        m.action = [pick, c] { if (pick) pick(c); };
        items.push_back(std::move(m));
    }
    return items;
}

namespace {

using Selection = std::vector<std::shared_ptr<const Object>>;

// "Sin selección" and the number of objects of the document; the height
// below them.
float drawEmptySelection(const PanelFrame& f, float y, const Document& doc) {
    const Theme& t = theme();
    uiText("Sin selecci\u00f3n", f.labelX(), y, t.textDim, uiFont());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d fendro%s en el modelo", int(doc.objects.size()),
                  doc.objects.size() == 1 ? "" : "s");
    uiText(buf, f.labelX(), y + px(f, 20), t.textFaint, uiFontSmall());
    return y + px(f, 40);
}

// Tipo, Capa and Color of the selection.
void drawIdentityRows(const PanelFrame& f, float& y, const Document& doc, const Selection& sel) {
    const Theme& t = theme();
    std::vector<const Object*> raw;
    for (const auto& o : sel) raw.push_back(o.get());
    const Object& first = *sel.front();

    // Tipo.
    infoRow(f, y, "Tipo", selectionTypeText(raw), t.text, 28);

    // Capa.
    bool sameLayer = true;
    for (const auto& o : sel) sameLayer = sameLayer && o->layer == first.layer;
    // The layer index is checked before it is used on the layer list. An index out of range falls
    // back to "(varias)" without a colour chip, the same as a selection spread over several
    // layers.
    const bool layerOk = first.layer >= 0 && size_t(first.layer) < doc.layers.size();
    const std::string layerName = sameLayer && layerOk ? doc.layers[size_t(first.layer)].name : "(varias)";
    // With mixed layers the value is -1, which matches no index in the menu, so no entry is
    // ticked.
    const int32_t shared = sameLayer ? first.layer : -1;
    const gfx::Color layerChip = layerOk ? rgb(doc.layers[size_t(first.layer)].color) : t.control;
    dropDownRow(f, y, "Capa", layerName, [shared] {
        std::vector<MenuItem> items;
        const Document& d = activeDocument();
        for (size_t i = 0; i < d.layers.size(); ++i) {
            MenuItem m;
            m.label = d.layers[i].name;
            m.ticked = int32_t(i) == shared;
            m.hasChip = true;
            m.chipColor = d.layers[i].color;
            m.action = [i] { setSelectionLayer(int32_t(i)); };
            items.push_back(std::move(m));
        }
        return items;
    }, sameLayer && layerOk ? &layerChip : nullptr);
    // Color.
    const bool own = first.hasColor;
    const gfx::Color colorChip = rgb(doc.colorOf(first));
    dropDownRow(f, y, "Color", own ? "Propio" : "Por capa", [own] {
        std::vector<MenuItem> items;
        MenuItem byLayer;
        byLayer.label = "Por capa";
        byLayer.ticked = !own;
        byLayer.action = [] { setSelectionColor(false, {}); };
        items.push_back(byLayer);
        for (MenuItem& m : paletteItems([](Color3 c) { setSelectionColor(true, c); })) items.push_back(std::move(m));
        return items;
    }, &colorChip);
    y += px(f, 3);
}

// Weight and line type of plain geometry (a selection without annotations).
void drawStrokeRows(const PanelFrame& f, float& y, const Document& doc, const Selection& sel) {
    const Object& first = *sel.front();
    bool plain = true, sameWeight = true, sameType = true;
    for (const auto& o : sel) {
        // One annotation anywhere in the selection is enough to hide both stroke rows.
        plain = plain && o->annot == AnnotNone;
        sameWeight = sameWeight && o->lineWeight == first.lineWeight;
        sameType = sameType && o->lineType == first.lineType;
    }
    if (plain) {
        std::string w = !sameWeight ? "(varios)"
                        : first.lineWeight < 0
                            ? "Por capa (" + formatNumber(doc.weightOf(first), 2) + " mm)"
                            : formatNumber(first.lineWeight, 2) + " mm";
        const double fw = first.lineWeight;
        dropDownRow(f, y, "Grosor", w, [sameWeight, fw] {
            std::vector<MenuItem> items;
            MenuItem byLayer;
            byLayer.label = "Por capa";
            byLayer.ticked = sameWeight && fw < 0;
            byLayer.action = [] { setSelectionStroke(-1, 0, true, false); };
            items.push_back(byLayer);
            for (double v : {0.09, 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0}) {
                MenuItem m;
                m.label = formatNumber(v, 2) + " mm";
                // Menu weights are compared with a tolerance because stored weights are floating
                // point. A weight outside the list simply leaves all entries unticked.
                m.ticked = sameWeight && std::fabs(fw - v) < 1e-9;
                m.action = [v] { setSelectionStroke(v, 0, true, false); };
                items.push_back(std::move(m));
            }
            return items;
        });
        std::string lt = !sameType ? "(varios)"
                         : first.lineType < 0 ? std::string("Por capa (") + lineTypeName(doc.lineTypeOf(first)) + ")"
                                              : lineTypeName(first.lineType);
        const int32_t ft = first.lineType;
        dropDownRow(f, y, "Tipo l\u00ednea", lt, [sameType, ft] {
            std::vector<MenuItem> items;
            MenuItem byLayer;
            byLayer.label = "Por capa";
            byLayer.ticked = sameType && ft < 0;
            byLayer.action = [] { setSelectionStroke(0, -1, false, true); };
            items.push_back(byLayer);
            for (int32_t i = 0; i < 4; ++i) {
                MenuItem m;
                m.label = lineTypeName(i);
                m.ticked = sameType && ft == i;
                m.action = [i] { setSelectionStroke(0, i, false, true); };
                items.push_back(std::move(m));
            }
            return items;
        });
    }
}

// The opacity of one solid hatch.
void drawHatchOpacityRow(const PanelFrame& f, float& y, const Object& first) {
    if (first.annot != AnnotHatch || first.extras->hatchPattern != 0) return;
    // A stored opacity of 0 or less is read as the default of 25 %, which is also the entry ticked
    // in the menu.
    const double op = first.p1 > 0 ? first.p1 : 0.25;
    const int32_t id = first.id;
    dropDownRow(f, y, "Opacidad", formatNumber(100 * op, 0) + " %", [id, op] {
        std::vector<MenuItem> items;
        for (double v : {0.25, 0.5, 0.75, 1.0}) {
            MenuItem m;
            m.label = formatNumber(100 * v, 0) + " %" + (v == 1.0 ? "  (relleno opaco)" : "");
            m.ticked = std::fabs(op - v) < 1e-9;
            m.action = [id, v] { setHatchOpacity(id, v); };
            items.push_back(std::move(m));
        }
        return items;
    });
}

// The rows of one selected object: its parameters and annotation data, the
// length of a straight line, its linked copies.
void drawObjectRows(const PanelFrame& f, float& y, const Document& doc, const Object& first) {
    const Theme& t = theme();
    drawParamRows(f, y, first);
    drawAnnotationRows(f, y, first);
    if (isStraightLine(first)) {
        const int32_t id = first.id;
        const double u = unitFactor();
        numberRow(f, y, "Longitud", "len", id, curveLength(first) / u,
                  [id, u](double v) {
                      // The typed length is converted back to millimetres for setLineLength. With
                      // a unit factor of 10, a 25 mm line shows 2.5, and typing 3 makes it 30 mm
                      // long.
                      if (std::isfinite(v) && v > 0) setLineLength(id, v * u);
                  },
                  "");
    }
    if (first.linkId != 0) {
        // The count includes the object itself, so 1 means it is linked but has no copies yet.
        int n = 0;
        for (const auto& o : doc.objects)
            if (o && o->linkId == first.linkId) ++n;
        panelLabel(f.labelX(), y, "V\u00ednculo");
        uiText(n < 2 ? std::string("Listo para copiar") : std::to_string(n) + " copias vinculadas", f.valueX(),
               y + px(f, 3), t.accent, uiFont());
        y += px(f, 28);
    }
}

// Tamaño: the extent of the selection's bounds.
void drawSizeRows(const PanelFrame& f, float& y, const Selection& sel) {
    const Theme& t = theme();
    Box3 box;
    bool any = false;
    for (const auto& o : sel) {
        // A box whose maximum lies below its minimum is empty; merging it would spoil the total.
        // If no object has a real box, the size rows are left out.
        if (o->bounds.max.x < o->bounds.min.x) continue;
        // The first valid box is taken whole, because merging it with the untouched start box
        // could bring in coordinates that belong to no object. Boxes spanning 0 to 10 and 5 to 30
        // in X give an extent of 30.
        if (!any) box = o->bounds;
        else {
            box.min = {std::min(box.min.x, o->bounds.min.x), std::min(box.min.y, o->bounds.min.y),
                       std::min(box.min.z, o->bounds.min.z)};
            box.max = {std::max(box.max.x, o->bounds.max.x), std::max(box.max.y, o->bounds.max.y),
                       std::max(box.max.z, o->bounds.max.z)};
        }
        any = true;
    }
    if (any) {
        panelLabel(f.labelX(), y, "Tama\u00f1o");
        uiText("X  " + formatLength(box.max.x - box.min.x, 2), f.valueX(), y + px(f, 3), t.text, uiFont());
        uiText("Y  " + formatLength(box.max.y - box.min.y, 2), f.valueX(), y + px(f, 23), t.text, uiFont());
        uiText("Z  " + formatLength(box.max.z - box.min.z, 2), f.valueX(), y + px(f, 43), t.text, uiFont());
        y += px(f, 40) + px(f, 26);
    }
}

// The measures of one selected object: the length of a curve, the volume
// of a closed solid and the check of a mesh.
void drawMeasureRows(const PanelFrame& f, float& y, const Object& first) {
    const Theme& t = theme();
    if (!first.isMesh && first.annot == AnnotNone) {
        if (!isStraightLine(first))
            infoRow(f, y, "Longitud", formatLength(curveLength(first), 2), t.text, 26);
    } else if (first.isMesh) {
        MeshCache& c = meshCache();
        if (first.solidClosed) {
            // Computed only when the stamp differs from the cached one, since the panel is redrawn
            // far more often than the mesh changes. The absolute value is stored because the sign
            // of a mesh volume depends on triangle orientation.
            if (c.volumeStamp != first.stamp.value) {
                c.volumeStamp = first.stamp.value;
                c.volume = std::fabs(meshVolume(first.mesh));
            }
            infoRow(f, y, "Volumen", volumeText(c.volume), t.text, 26);
        }
        if (meshCheckWanted(first)) {
            if (c.checkStamp != first.stamp.value) {
                c.checkStamp = first.stamp.value;
                c.row = meshCheckRow(analyzeMesh(first.mesh, 0));
            }
            panelLabel(f.labelX(), y, "Malla");
            const gfx::Rect r{f.valueX(), y, f.x0 + f.width - px(f, 12) - f.valueX(), float(px(f, 24))};
            uiTextFit(c.row.value, r, c.row.correct ? t.textDim : gfx::Color{200, 70, 40, 255}, uiFont());
            if (uiHover(r)) uiTooltip(r, c.row.tooltip);
            y += px(f, 26);
        }
    }
}

}  // namespace

float drawPropertiesSection(const PanelFrame& f, float y) {
    const Document& doc = activeDocument();
    const Selection sel = selectedObjects(doc);
    if (sel.empty()) return drawEmptySelection(f, y, doc);
    // This reference stays valid for the whole function because the selection vector owns a share
    // of the object.
    const Object& first = *sel.front();
    drawIdentityRows(f, y, doc, sel);

    // A viewport window and a reference image have sections of their own.
    if (sel.size() == 1 && first.annot == AnnotViewport) {
        viewportPanel(f, y, first);
        return y;
    }
    if (sel.size() == 1 && first.annot == AnnotImage) {
        imagePanel(f, y, first);
        return y;
    }

    drawStrokeRows(f, y, doc, sel);
    if (sel.size() == 1) {
        drawHatchOpacityRow(f, y, first);
        drawObjectRows(f, y, doc, first);
    }
    drawArrayRows(f, y, doc, sel);
    drawSizeRows(f, y, sel);
    if (sel.size() == 1) drawMeasureRows(f, y, first);
    return y;
}
