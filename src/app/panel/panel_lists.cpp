#include "app/panel/panel_lists.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "app/commands/selection_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/panel_properties.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "gfx/input.h"
#include "gfx/render.h"
#include "gfx/shapes.h"
#include "model/categories.h"
#include "model/document.h"
#include "model/measures.h"
#include "model/number_format.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

namespace {

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

bool identByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 128;
}

bool identStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 128; }

using ObjectList = std::vector<std::shared_ptr<const Object>>;

// Calls the visitor with every object list of the document: the current
// one and those of the other sheets.
template <typename F>
void forEachList(Document& doc, F visit) {
    visit(doc.objects);
    for (size_t p = 0; p < doc.pages.size(); ++p)
        if (int32_t(p) != doc.activePage) visit(doc.pages[p].objects);
}

// Rewrites the bindings of every list with the edit, which returns whether
// it changed an object's binding list; returns the number of objects
// changed.
template <typename F>
int rewriteBindings(Document& doc, F edit) {
    int changed = 0;
    forEachList(doc, [&](ObjectList& list) {
        for (auto& slot : list) {
            if (!slot || slot->bindings.empty()) continue;
            Object copy = *slot;
            if (!edit(copy.bindings.edit())) continue;
            slot = std::make_shared<const Object>(std::move(copy));
            ++changed;
        }
    });
    return changed;
}

// The other space's document, unless it keeps a measure of that name itself
// (its bindings then name its own measure).
Document* otherDocumentFor(const std::string& name) {
    Document& other = storedSpace().document;
    return findMeasure(other, name) ? nullptr : &other;
}

void refreshAfterMeasures() {
    Document& doc = activeDocument();
    refreshBoundObjects(doc, doc.unit > 0 ? doc.unit : 1.0);
}

}  // namespace

std::vector<ObjectListRow> objectListRows(const Document& doc) {
    std::vector<ObjectListRow> rows;
    std::map<int32_t, size_t> groupRow;
    std::map<int32_t, int> groupCount;
    size_t extra = 0;
    for (auto it = doc.objects.rbegin(); it != doc.objects.rend(); ++it) {
        const Object* o = it->get();
        if (!o) continue;
        if (o->groupId != 0 && doc.findGroup(o->groupId)) {
            ++groupCount[o->groupId];
            if (groupRow.count(o->groupId)) continue;
            if (rows.size() >= kObjectListRowLimit) {
                ++extra;
                groupRow[o->groupId] = SIZE_MAX;
                continue;
            }
            groupRow[o->groupId] = rows.size();
            ObjectListRow r;
            r.groupId = o->groupId;
            r.objectId = o->id;
            rows.push_back(r);
            continue;
        }
        if (rows.size() >= kObjectListRowLimit) {
            ++extra;
            continue;
        }
        ObjectListRow r;
        r.objectId = o->id;
        r.label = (o->name.empty() ? categoryName(objectCategory(*o)) : o->name);
        rows.push_back(r);
    }
    for (ObjectListRow& r : rows)
        if (r.groupId != 0) {
            const Group* g = doc.findGroup(r.groupId);
            r.label = (g && !g->name.empty() ? g->name : std::string("Grupo")) + " (" +
                      std::to_string(groupCount[r.groupId]) + ")";
        }
    if (extra > 0) {
        ObjectListRow more;
        more.more = true;
        more.label = "\u2026 y " + std::to_string(extra) + " m\u00e1s";
        rows.push_back(more);
    }
    return rows;
}

std::string renameIdentifier(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (identStart(c)) {
            size_t j = i;
            while (j < text.size() && identByte(static_cast<unsigned char>(text[j]))) ++j;
            const std::string word = text.substr(i, j - i);
            out += word == from ? to : word;
            i = j;
        } else if (c >= '0' && c <= '9') {
            // A number with its letters ("2ancho", "1e5") is never a name.
            size_t j = i;
            while (j < text.size() && identByte(static_cast<unsigned char>(text[j]))) ++j;
            out += text.substr(i, j - i);
            i = j;
        } else {
            out += char(c);
            ++i;
        }
    }
    return out;
}

bool renameMeasure(const std::string& from, const std::string& to, std::string& msg) {
    Document& doc = activeDocument();
    if (!findMeasure(doc, from)) {
        msg = "No hay ninguna medida \u00ab" + from + "\u00bb.";
        return false;
    }
    if (from == to) return true;
    if (!isMeasureName(to)) {
        msg = "\u00ab" + to + "\u00bb no vale como nombre de medida: empieza por una letra y usa letras, cifras o _.";
        return false;
    }
    if (findMeasure(doc, to)) {
        msg = "Ya hay una medida \u00ab" + to + "\u00bb.";
        return false;
    }
    Document* other = otherDocumentFor(from);
    pushUndo();
    Document& d = activeDocument();
    findMeasure(d, from)->name = to;
    auto edit = [&](std::vector<MeasureBinding>& bindings) {
        bool changed = false;
        for (MeasureBinding& b : bindings)
            if (usesMeasureName(b.text, from)) {
                b.text = renameIdentifier(b.text, from, to);
                changed = true;
            }
        return changed;
    };
    rewriteBindings(d, edit);
    if (other && rewriteBindings(*other, edit) > 0) storedSpace().modified = true;
    msg.clear();
    return true;
}

bool removeMeasure(const std::string& name) {
    Document& doc = activeDocument();
    if (!findMeasure(doc, name)) return false;
    Document* other = otherDocumentFor(name);
    pushUndo();
    Document& d = activeDocument();
    std::erase_if(d.measures, [&](const NamedMeasure& m) { return m.name == name; });
    auto edit = [&](std::vector<MeasureBinding>& bindings) {
        return std::erase_if(bindings, [&](const MeasureBinding& b) { return usesMeasureName(b.text, name); }) > 0;
    };
    int n = rewriteBindings(d, edit);
    if (other) {
        const int m = rewriteBindings(*other, edit);
        if (m > 0) storedSpace().modified = true;
        n += m;
    }
    setStatus("Medida \u00ab" + name + "\u00bb quitada; " + std::to_string(n) +
              (n == 1 ? " pieza se queda con su valor actual." : " piezas se quedan con su valor actual."));
    return true;
}

bool setMeasureValue(const std::string& name, double mm) {
    if (!std::isfinite(mm) || std::fabs(mm) >= 1e12 || !findMeasure(activeDocument(), name)) return false;
    pushUndo();
    findMeasure(activeDocument(), name)->value = mm;
    refreshAfterMeasures();
    return true;
}

void startNewMeasure() {
    Document& doc = activeDocument();
    std::string name;
    for (int i = 1;; ++i) {
        name = "medida" + std::to_string(i);
        if (!findMeasure(doc, name)) break;
    }
    pushUndo();
    activeDocument().measures.push_back({name, 100.0});
    setStatus("Medida \u00ab" + name + "\u00bb creada: c\u00e1mbiale el nombre y el valor en la pesta\u00f1a Medidas.");
}

std::string paperSizeName(double w, double h) {
    struct Size {
        const char* name;
        double a, b;
    };
    static const Size sizes[] = {{"A4", 297, 210}, {"A3", 420, 297}, {"A2", 594, 420}, {"A1", 841, 594},
                                 {"A0", 1189, 841}};
    for (const Size& s : sizes)
        if ((std::fabs(w - s.a) <= 1 && std::fabs(h - s.b) <= 1) || (std::fabs(w - s.b) <= 1 && std::fabs(h - s.a) <= 1))
            return s.name;
    return "Personalizado";
}

std::string paperOrientation(double w, double h) { return h <= w ? "Horizontal" : "Vertical"; }

std::string drawingScaleText(double scale) {
    if (!std::isfinite(scale) || !(scale > 0)) return "\u2014";
    if (scale >= 1) return formatNumber(scale, 3) + ":1";
    return "1:" + formatNumber(1.0 / scale, 3);
}

bool setSheetScale(double scale) {
    if (!std::isfinite(scale) || !(scale > 0) || scale > 1e6) return false;
    pushUndo();
    Document& d = activeDocument();
    d.page.scale = scale;
    for (auto& slot : d.objects)
        if (slot && slot->annot != AnnotNone && slot->annot != AnnotViewport && slot->annot != AnnotImage) {
            Object copy = *slot;
            copy.annotScale = 1.0 / scale;
            const int32_t id = copy.id;
            d.replace(id, std::move(copy));
        }
    return true;
}

float drawObjectsTab(const PanelFrame& f, float y) {
    const Theme& t = theme();
    Document& doc = activeDocument();
    // Categories with objects: name, count, and an eye that hides or shows them.
    const auto counts = countByCategory(doc, false);
    const uint32_t hidden = hiddenCategories();
    for (int32_t c = 0; c < kCategoryCount; ++c) {
        if (counts[size_t(c)] == 0) continue;
        const bool isHidden = (hidden >> c) & 1u;
        uiText(categoryName(c), f.labelX(), y + px(f, 4), isHidden ? t.textFaint : t.text, uiFont());
        uiText(std::to_string(counts[size_t(c)]), f.x0 + f.width - px(f, 80), y + px(f, 6), t.textDim, uiFontSmall());
        if (iconButton({f.x0 + f.width - px(f, 38), y, px(f, 24), px(f, 24)}, isHidden ? 43 : 42, false,
                       isHidden ? "Mostrar" : "Ocultar", true, false, isHidden))
            setHiddenCategories(hidden ^ (1u << c));
        y += px(f, 26);
    }
    y += px(f, 4);
    gfx::fillRect({f.labelX(), y, f.width - px(f, 24), 1}, t.border);
    y += px(f, 6);
    if (doc.objects.empty()) {
        uiText("El documento est\u00e1 vac\u00edo.", f.labelX(), y, t.textFaint, uiFontSmall());
        return y + px(f, 24);
    }
    const std::vector<ObjectListRow> rows = objectListRows(doc);
    const float rowH = px(f, 24);
    const float maxH = std::max(0.0f, std::floor(0.30f * f.usableHeight / rowH) * rowH);
    const float listH = std::min(maxH, float(rows.size()) * rowH);
    RightPanelState& st = rightPanelState();
    const gfx::Rect rect{f.x0, y, f.width, listH};
    const float maxScroll = std::max(0.0f, float(rows.size()) * rowH - listH);
    if (uiHover(rect)) st.objectScroll -= gfx::mouseWheel() * rowH;
    if (!std::isfinite(st.objectScroll)) st.objectScroll = 0;
    st.objectScroll = std::clamp(st.objectScroll, 0.0f, maxScroll);
    if (listH > 0) {
        gfx::setScissor(int(rect.x), int(rect.y), int(rect.width), int(rect.height));
        const size_t first = size_t(st.objectScroll / rowH);
        for (size_t i = first; i < rows.size(); ++i) {
            const float ry = y + float(i) * rowH - st.objectScroll;
            if (ry >= y + listH) break;
            const ObjectListRow& r = rows[i];
            const gfx::Rect box{f.x0 + px(f, 6), ry, f.width - px(f, 12), rowH};
            const bool sel = !r.more && doc.isSelected(r.objectId);
            if (sel) uiRoundRect(box, px(f, 5), t.accentTint);
            else if (uiHover(box)) uiRoundRect(box, px(f, 5), t.hover);
            uiTextFit(r.label, {box.x + px(f, 8), ry, box.width - px(f, 16), rowH}, r.more ? t.textFaint : t.text,
                      uiFont());
            FrameInput& in = frameInput();
            if (!r.more && in.leftPressed && !in.clickTaken && uiHover(box)) {
                in.clickTaken = true;
                std::vector<int32_t> ids{r.objectId};
                if (r.groupId != 0) expandToGroups(ids);
                applySelection(ids, 0);
            }
        }
        gfx::resetScissor();
    }
    return y + listH + px(f, 8);
}

float drawMeasuresTab(const PanelFrame& f, float y) {
    const Theme& t = theme();
    Document& doc = activeDocument();
    if (doc.measures.empty()) {
        uiText("Sin medidas: \u00abNueva medida\u00bb crea una.", f.labelX(), y, t.textFaint, uiFontSmall());
        return y + px(f, 24);
    }
    const double u = unitFactor();
    const std::vector<NamedMeasure> measures = doc.measures;
    for (size_t i = 0; i < measures.size(); ++i) {
        const std::string name = measures[i].name;
        const float nameW = px(f, 90);
        uiTextField({f.labelX(), y, nameW, px(f, 26)}, "mn" + std::to_string(i), name, "nombre",
                    [name](const std::string& text) {
                        std::string msg;
                        if (!renameMeasure(name, text, msg) && !msg.empty()) setStatus(msg);
                    });
        const float vx = f.labelX() + nameW + px(f, 6);
        uiNumberField({vx, y, f.x0 + f.width - px(f, 40) - vx, px(f, 26)}, "mv" + std::to_string(i),
                      measures[i].value / u, [name, u](double v) { setMeasureValue(name, v * u); }, "");
        if (iconButton({f.x0 + f.width - px(f, 36), y, px(f, 26), px(f, 26)}, 47, false, "Quitar la medida")) {
            removeMeasure(name);
            break;
        }
        y += px(f, 31);
    }
    return y;
}
