/*
 * Edits the named measures of the active document together with the object bindings whose text
 * mentions them, sets the sheet scale, words the paper and scale captions, and draws the measures
 * tab. Bindings hold expressions as text, so renaming or removing a measure has to go through
 * every sheet and sometimes the other space's document as well. That is why both start with
 * checkpointAndEditOther, which takes the undo step, and only then change the active document.
 * Objects are shared and const, so an edit swaps in a changed copy. The tab's callbacks carry
 * measure names, which are looked up again when they run.
 */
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
#include "view/layout_notes.h"
#include "view/visibility.h"
#include "view/window_layout_text.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/space_checkpoint.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

namespace {

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// Bytes from 128 up count as letters, so the UTF-8 bytes of an accented letter stay inside their
// word and a name such as "tamaño" is not split.
bool identByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 128;
}

bool identStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 128; }

using ObjectList = std::vector<std::shared_ptr<const Object>>;

// Calls the visitor with every object list of the document: the current
// one and those of the other sheets.
template <typename F>
void forEachList(Document& doc, F visit) {
    // The active sheet's objects are in doc.objects, so its page entry is skipped; visiting both
    // could edit stale objects or count some twice.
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
            if (!slot || slot->extras->bindings.empty()) continue;
            Object copy = *slot;
            // The edit runs on a copy that is thrown away when nothing changed, so untouched
            // objects stay shared and are not counted.
            if (!edit(copy.extras.edit().bindings.edit())) continue;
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

// Takes the undo checkpoint of a change to a measure of the active document
// whose bindings may also sit in the other space: the other document with
// its bindings edited is worked out first, so that when it changes both
// spaces take one joint step (one undo brings both back) and it is put in
// place. Returns the number of objects changed in the other space.
template <typename F>
int checkpointAndEditOther(const std::string& name, F edit) {
    // Must be called before the active document is changed, because the checkpoint taken here has
    // to hold its old state. The caller then applies the same edit to the active document.
    Document* other = otherDocumentFor(name);
    if (!other) {
        pushUndo();
        return 0;
    }
    Document edited = *other;
    const int changed = rewriteBindings(edited, edit);
    if (changed == 0) {
        pushUndo();
        return 0;
    }
    // The edited copy goes in only after the joint checkpoint; the other way round, undo would
    // bring back bindings that were already changed.
    pushJointUndo();
    storedSpace().document = std::move(edited);
    return changed;
}

std::string trimBlanks(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

}  // namespace

// Copies the text piece by piece and swaps only whole words equal to the old name. With "ancho"
// renamed to "b", "2*ancho+anchoTotal" becomes "2*b+anchoTotal": the longer word is compared as a
// whole and kept. An empty old name returns the text as it came.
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

bool renameMeasure(const std::string& from, const std::string& typed, std::string& msg) {
    msg.clear();
    const std::string to = trimBlanks(typed);
    Document& doc = activeDocument();
    if (!findMeasure(doc, from)) {
        msg = "No hay ninguna medida \u00ab" + from + "\u00bb.";
        return false;
    }
    // An unchanged name is a success without an undo step, and it must be tested before the search
    // for duplicates, which would find the measure itself.
    if (from == to) return true;
    if (!isMeasureName(to)) {
        msg = "Nombre no v\u00e1lido: empieza por una letra y usa solo letras, cifras o \u00ab_\u00bb (sin espacios).";
        return false;
    }
    if (findMeasure(doc, to)) {
        msg = "Ya hay una medida que se llama \u00ab" + to + "\u00bb.";
        return false;
    }
    // Run once on the other space's bindings and once on the active document's. The
    // usesMeasureName test keeps unrelated bindings, and the objects that hold only those, as they
    // are.
    auto edit = [&](std::vector<MeasureBinding>& bindings) {
        bool changed = false;
        for (MeasureBinding& b : bindings)
            if (usesMeasureName(b.text, from)) {
                b.text = renameIdentifier(b.text, from, to);
                changed = true;
            }
        return changed;
    };
    checkpointAndEditOther(from, edit);
    // Fetched again after the checkpoint, and the measure is looked up anew, so nothing relies on
    // references taken before it.
    Document& d = activeDocument();
    findMeasure(d, from)->name = to;
    rewriteBindings(d, edit);
    return true;
}

bool removeMeasure(const std::string& name) {
    Document& doc = activeDocument();
    if (!findMeasure(doc, name)) return false;
    auto edit = [&](std::vector<MeasureBinding>& bindings) {
        // Only the binding is erased; the object's own dimensions are left alone, so the piece
        // keeps the size it had. The result tells rewriteBindings whether the object changed.
        return std::erase_if(bindings, [&](const MeasureBinding& b) { return usesMeasureName(b.text, name); }) > 0;
    };
    int n = checkpointAndEditOther(name, edit);
    Document& d = activeDocument();
    std::erase_if(d.measures, [&](const NamedMeasure& m) { return m.name == name; });
    // Adds the active document's objects to those of the other space. A piece with two erased
    // bindings counts once, as objects are counted here.
    n += rewriteBindings(d, edit);
    setStatus(removedMeasureStatus(name, n));
    return true;
}

// Singular and plural differ in the verb too: 1 gives "1 pieza se queda", 3 gives "3 piezas se
// quedan", and 0 leaves the clause out.
std::string removedMeasureStatus(const std::string& name, int kept) {
    std::string out = "Medida \u00ab" + name + "\u00bb quitada";
    if (kept <= 0) return out + ".";
    return out + "; " + (kept == 1 ? std::string("1 pieza se queda") : std::to_string(kept) + " piezas se quedan") +
           " con su valor actual.";
}

bool setMeasureValue(const std::string& name, double mm) {
    // All refusals come before pushUndo, so a bad number or an unknown name leaves no undo step.
    if (!std::isfinite(mm) || std::fabs(mm) >= 1e12 || !findMeasure(activeDocument(), name)) return false;
    pushUndo();
    Document& doc = activeDocument();
    findMeasure(doc, name)->value = mm;
    // The bound pieces follow, and so does every other copy of a component
    // whose piece changed.
    const std::vector<int32_t> changed = refreshBoundObjects(doc, doc.unit > 0 ? doc.unit : 1.0);
    for (int32_t id : changed) syncComponentCopies(id);
    std::string status = "\u00ab" + name + "\u00bb = " + formatLength(mm, 3);
    const size_t m = changed.size();
    if (m > 0)
        status += " \u00b7 " + std::to_string(m) + (m == 1 ? " pieza puesta al d\u00eda" : " piezas puestas al d\u00eda");
    setStatus(status + ".");
    return true;
}

std::string newMeasureName(const Document& doc) {
    if (!findMeasure(doc, "grosor")) return "grosor";
    // Numbering starts at 2 because "grosor" stands as the first name; the next free ones are
    // "medida2", "medida3" and so on.
    for (int i = 2;; ++i) {
        std::string name = "medida" + std::to_string(i);
        if (!findMeasure(doc, name)) return name;
    }
}

void startNewMeasure() {
    const std::string name = newMeasureName(activeDocument());
    const bool first = activeDocument().measures.empty();
    pushUndo();
    Document& doc = activeDocument();
    // The first measure gets 19 mm; later ones get ten work units converted to mm, so a unit of 10
    // mm stores 100. The choice depends on the list being empty, not on the name: "grosor" can
    // come up again later and then gets ten units.
    doc.measures.push_back({name, first ? 19.0 : 10.0 * (doc.unit > 0 ? doc.unit : 1.0)});
    setStatus("Medida \u00ab" + name +
              "\u00bb creada: c\u00e1mbiale el nombre y el valor. Luego escribe su nombre en cualquier campo o en "
              "la barra de \u00f3rdenes.");
}

// Counts bindings, not objects, and looks only at the active sheet's list: a piece with two sides
// tied to the measure adds 2.
int boundParameterCount(const Document& doc, const std::string& name) {
    int k = 0;
    for (const auto& slot : doc.objects)
        if (slot)
            for (const MeasureBinding& b : slot->extras->bindings)
                if (usesMeasureName(b.text, name)) ++k;
    return k;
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

// A square sheet counts as "Horizontal".
std::string paperOrientation(double w, double h) { return h <= w ? "Horizontal" : "Vertical"; }

std::string drawingScaleText(double scale) {
    // Stops zero, negative and non-finite scales before the division below.
    if (!std::isfinite(scale) || !(scale > 0)) return "\u2014";
    if (scale >= 1) return formatNumber(scale, 3) + ":1";
    // Reductions are shown by their inverse: 0.02 gives 1 / 0.02 = 50, shown after "1:".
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
            // Annotations carry the inverse of the sheet scale, so it has to be renewed along with
            // it: at 0.02 each gets 50. Viewports and images are left out by the test above.
            copy.extras.edit().annotScale = 1.0 / scale;
            // The id is read before the copy is moved from, as the order in which arguments are
            // evaluated is not fixed. The loop also counts on replace leaving the list's length
            // alone.
            const int32_t id = copy.id;
            d.replace(id, std::move(copy));
        }
    return true;
}

float drawMeasuresTab(const PanelFrame& f, float y) {
    const Theme& t = theme();
    Document& doc = activeDocument();
    const float x = f.labelX();
    const float width = f.x0 + f.width - px(f, 12) - x;
    if (doc.measures.empty()) {
        uiText("Sin medidas con nombre", x, y, t.textDim, uiFont());
        y += px(f, 22);
    }
    const double u = unitFactor();
    // A copy, because a rename, a new value or a removal made while the rows are drawn may alter
    // doc.measures under the loop.
    const std::vector<NamedMeasure> measures = doc.measures;
    const float nameW = std::floor(0.47f * width);
    for (size_t i = 0; i < measures.size(); ++i) {
        // The callbacks capture this string by value, so they still hold the old name while the
        // measure itself is being renamed.
        const std::string name = measures[i].name;
        panelLayoutNotes() += layoutRectLine("panel medida " + std::to_string(i), {x, y, nameW, px(f, 26)});
        uiTextField({x, y, nameW, px(f, 26)}, "var-n" + std::to_string(i), name, "nombre",
                    [name](const std::string& text) {
                        std::string msg;
                        if (!renameMeasure(name, text, msg) && !msg.empty()) setStatus(msg);
                    });
        // The value is shown in work units and multiplied back to mm when typed. The field ends 30
        // units before the right edge, which leaves a gap of 4 before the 26-wide button.
        uiNumberField({x + nameW + px(f, 4), y, width - nameW - px(f, 34), px(f, 26)}, "var-v" + std::to_string(i),
                      measures[i].value / u, [name, u](double v) { setMeasureValue(name, v * u); }, "");
        if (iconButton({x + width - px(f, 26), y, px(f, 26), px(f, 26)}, 47, false,
                       "Quitar la medida (las piezas atadas se quedan con su valor)")) {
            removeMeasure(name);
            // The list copy no longer matches the document after a removal, so the remaining rows
            // are left out of this pass.
            break;
        }
        y += px(f, 28);
        const int k = boundParameterCount(doc, name);
        // The count line takes room only when something is bound, so y moves 16 units further for
        // such a measure.
        if (k > 0) {
            uiText(std::to_string(k) + (k == 1 ? " par\u00e1metro atado" : " par\u00e1metros atados"), x, y,
                   t.textFaint, uiFontSmall());
            y += px(f, 16);
        }
        y += px(f, 4);
    }
    y += px(f, 4);
    static const char* const help[] = {"Escribe el nombre en cualquier campo", "o en la barra de \u00f3rdenes: \u00abgrosor\u00bb,",
                                       "\u00ab2*grosor + 10\u00bb, \u00ab@ancho,0\u00bb.",
                                       "Un par\u00e1metro escrito as\u00ed queda atado",
                                       "y cambia al cambiar la medida."};
    for (const char* line : help) {
        uiText(line, x, y, t.textFaint, uiFontSmall());
        y += px(f, 15);
    }
    return y + px(f, 10);
}
