/*
 * Replaces the text annotations in the selection with curve objects that trace their letters.
 * apply() first checks that there is a text to convert, then takes the undo checkpoint, and then
 * handles each text on its own: outlines, stretch, new curves, removal of the text. The ids of the
 * new curves are gathered along the way and become the selection at the end.
 */
#include "tools/detailing/text_to_curves_tool.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/annotation.h"
#include "model/document.h"
#include "tools/detailing/text_curves.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The kind is tested first, so the text is dereferenced only on text annotations.
bool isFilledText(const Object& o) { return o.annot == AnnotText && !o.text->empty(); }

class TextToCurvesTool : public SelTool {
public:
    TextToCurvesTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los textos que quieres pasar a curvas";
    }

    void apply() override {
        finished = true;
        bool anyText = false;
        for (const auto& o : selected) anyText = anyText || (o && isFilledText(*o));
        if (!anyText) {
            setStatus("En la selección no hay textos.");
            return;
        }
        // Comes after the search for a text, so a selection without one leaves no undo step, and
        // before the first change to the document.
        pushUndo();
        Document& doc = activeDocument();
        std::vector<int32_t> curves;
        int converted = 0;
        for (const auto& o : selected) {
            if (!o || !isFilledText(*o)) continue;
            // The text keeps its paper height and the sheet's factor to
            // model units beside it.
            const double factor = o->extras->annotScale > 0 ? o->extras->annotScale : 1;
            std::vector<std::vector<Vec3>> loops =
                textCurveOutlines(o->text, o->textHeight * factor, Plane{}, o->textAnchor(), o->textAngle());
            // A text that yields no outlines stays in the document and is not counted.
            if (loops.empty()) continue;
            // The characters widen (or turn over) along the line about its
            // start, as the text is drawn.
            if (const double stretch = textWidthFactor(*o); stretch != 1) {
                // Only the part of each offset that lies along the line is scaled. With stretch
                // 1.5 a point 10 along moves 5 further, to 15; with -1 it moves by -20, to -10,
                // which mirrors it about the anchor.
                const Vec3 at = o->textAnchor(), along{std::cos(o->textAngle()), std::sin(o->textAngle()), 0};
                for (auto& loop : loops)
                    for (Vec3& p : loop) p += along * ((stretch - 1) * vecDot(p - at, along));
            }
            const std::vector<int32_t> ids = addTextCurves(loops, *o, o->text);
            curves.insert(curves.end(), ids.begin(), ids.end());
            doc.erase(o->id);
            ++converted;
        }
        if (converted == 0) return;
        doc.selection = std::move(curves);
        setStatus(std::to_string(converted) + (converted == 1 ? " texto pasado" : " textos pasados") +
                  " a curvas (agrupadas). Ya no se editan como texto, pero se pueden rellenar, recortar o llevar al "
                  "3D.");
    }
};

}  // namespace

std::unique_ptr<Tool> newTextToCurvesTool() { return std::make_unique<TextToCurvesTool>(); }
