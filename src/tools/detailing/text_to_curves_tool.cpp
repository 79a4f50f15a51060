#include "tools/detailing/text_to_curves_tool.h"

#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "tools/detailing/text_curves.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

bool isFilledText(const Object& o) { return o.annot == AnnotText && !o.text->empty(); }

class TextToCurvesTool : public SelTool {
public:
    TextToCurvesTool() {
        kindFilter = 0;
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
        pushUndo();
        Document& doc = activeDocument();
        std::vector<int32_t> curves;
        int converted = 0;
        for (const auto& o : selected) {
            if (!o || !isFilledText(*o)) continue;
            // The text keeps its paper height and the sheet's factor to
            // model units beside it.
            const double factor = o->extras->annotScale > 0 ? o->extras->annotScale : 1;
            const std::vector<std::vector<Vec3>> loops =
                textCurveOutlines(o->text, o->textHeight * factor, Plane{}, o->textAnchor(), o->textAngle());
            if (loops.empty()) continue;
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
