/*
 * Turns typed text into letter curves in three steps held in one counter: 0 waits for the start
 * point, 1 for the text, 2 for the height. Each handler checks the step, and the counter only
 * moves forward. The preview and the final build both get their outlines from textCurveOutlines
 * with the same plane and start, so they differ only in height.
 */
#include "tools/detailing/text_3d_tool.h"

#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "tools/detailing/text_curves.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

namespace {

// The letter height of the last build, for the whole run of the program.
double gText3DHeight = 50;

class Text3DTool : public Tool {
public:
    PickMode pickMode() override { return step == 0 ? PickMode::Points : PickMode::TypedInput; }

    std::string prompt() override {
        if (step == 0) return "Punto de inicio del texto (sobre el plano de trabajo)";
        if (step == 1) return "Escribe el texto y pulsa Intro (Mayús + Intro: otra línea)";
        return "Altura de las letras: escribe un número o Intro (" + formatLength(gText3DHeight, 2) + ")";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (step != 0) return;
        startPoint = point;
        textPlane = plane;
        // Moves the plane's origin to the click, so the text's plane and its insertion point
        // agree.
        textPlane.origin = point;
        step = 1;
    }

    bool onNumber(double value) override {
        if (step != 2) return false;
        // The negated test also refuses NaN. The step stays at 2, so another height can be typed,
        // and the number counts as handled either way.
        if (!(value > 0))
            setStatus("La altura tiene que ser positiva.");
        else
            build(value);
        return true;
    }

    // An empty line in the text step reaches the tool as Enter: it ends
    // the tool, as an empty text does.
    void onEnter() override {
        if (step == 2)
            build(gText3DHeight);
        else
            finished = true;
    }

    bool wantsRawText() override { return step == 1; }

    void onText(const std::string& line) override {
        if (step != 1) return;
        if (line.empty()) {
            finished = true;
            return;
        }
        text = line;
        step = 2;
    }

    void drawPreview(const Vec3&, const Plane&, ToolPreview& out) override {
        if (step == 0) return;
        // While typing, the unfinished command line is shown; afterwards, the accepted text. Both
        // use the last built height, as a new one is not known until build runs.
        const std::string& shown = step == 1 ? commandText() : text;
        if (shown.empty()) return;
        // The outlines are kept while the text and the height stay: a
        // long text costs its glyphs once, not every frame.
        if (shown != previewText || gText3DHeight != previewHeight) {
            // The plane and start point need no place in this key, since onPoint refuses changes
            // after step 0. previewText starts empty and shown is not, so the first text is
            // outlined.
            previewText = shown;
            previewHeight = gText3DHeight;
            previewLoops = textCurveOutlines(shown, gText3DHeight, textPlane, startPoint, 0);
        }
        for (const std::vector<Vec3>& loop : previewLoops) pushPreviewObject(out, loop, PreviewLine::Closed);
    }

private:
    void build(double height) {
        // Remembered before the outlines are made, so a text that yields no curves still changes
        // the height offered next.
        gText3DHeight = height;
        const std::vector<std::vector<Vec3>> loops = textCurveOutlines(text, height, textPlane, startPoint, 0);
        if (loops.empty()) {
            setStatus("No se ha podido dibujar ese texto.");
            finished = true;
            return;
        }
        // Taken here because addTextCurves takes no undo step, and only once there are loops, so a
        // failure leaves no empty step.
        pushUndo();
        // Only its layer and colour are carried over to the letters; addTextCurves makes each
        // curve itself.
        const Object templ = newCurveObject({}, false, "Letra", activeDocument().currentLayer);
        std::vector<int32_t> ids = addTextCurves(loops, templ, text);
        activeDocument().selection = std::move(ids);
        setStatus("Texto en curvas cerradas (agrupadas): con «Extruir» salen letras corpóreas; con «Quitar "
                  "material», grabadas.");
        finished = true;
    }

    int step = 0;
    Vec3 startPoint{0, 0, 0};
    Plane textPlane;
    std::string text;
    std::string previewText;
    double previewHeight = 0;
    std::vector<std::vector<Vec3>> previewLoops;
};

}  // namespace

std::unique_ptr<Tool> newText3DTool() { return std::make_unique<Text3DTool>(); }

double lastText3DHeight() { return gText3DHeight; }
