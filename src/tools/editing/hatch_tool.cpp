/*
 * Turns selected closed curves into one hatch object in the active document. After the selection
 * phase apply() cuts the selection down to usable contours, the option buttons change the shared
 * settings, and drawPreview() and onEnterAfter() both call build(), so the ghost and the added
 * object come from the same values. Pattern and spacing live in one static HatchSettings, so a
 * change made during one use carries over to the next.
 */
#include "tools/editing/hatch_tool.h"

#include <string>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Indexed by patternIndex(); the position is also the number stored in the hatch, so reordering
// the names would mislabel it.
constexpr const char* kPatternNames[4] = {"Sólido", "Rayado", "Rayado inverso", "Cruzado"};

// The spacing button's steps, in millimetres of paper.
double nextSpacing(double spacing) {
    static const double kSteps[] = {1, 1.5, 2, 3, 5};
    // Exact comparison works because the button assigns values from this table: 2 gives 3, 5 wraps
    // to 1, and a spacing not listed here falls to 1.5.
    for (size_t i = 0; i < 5; ++i)
        if (spacing == kSteps[i]) return kSteps[(i + 1) % 5];
    return 1.5;
}

class HatchTool : public SelTool {
public:
    HatchTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas cerradas que delimitan el sombreado (las interiores son huecos)";
    }

    void apply() override {
        std::vector<std::shared_ptr<const Object>> kept;
        for (const auto& o : selected)
            if (o->closed && o->annot == AnnotNone && o->points.size() >= 3) kept.push_back(o);
        selected = std::move(kept);
        if (selected.empty()) {
            setStatus("Hacen falta curvas cerradas. Usa Unir si el contorno está hecho de tramos sueltos.");
            finished = true;
        }
    }

    std::string promptAfter() override { return "Sombreado: elige el tipo a la derecha  ·  Intro para aceptar"; }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        HatchSettings& s = hatchSettings();
        out.push_back({std::string("Tipo: ") + kPatternNames[patternIndex()],
                       [] { hatchSettings().pattern = (patternIndex() + 1) % 4; }});
        if (patternIndex() != 0)
            out.push_back({"Separación: " + formatNumber(s.spacing, 2) + " mm",
                           [] { hatchSettings().spacing = nextSpacing(hatchSettings().spacing); }});
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting || selected.empty()) return;
        Object hatch = build();
        // The ghost does not go through Document::add(), so it is recomputed here.
        hatch.recompute();
        out.ghostObjects.push_back(std::move(hatch));
    }

    void onEnterAfter() override {
        if (selected.empty()) return;
        pushUndo();
        activeDocument().add(build());
        finished = true;
    }

private:
    static int patternIndex() {
        // Out-of-range settings count as 0: a stored 7 shows as solid, and the next press of the
        // button gives 1.
        int p = hatchSettings().pattern;
        return p >= 0 && p < 4 ? p : 0;
    }

    Object build() const {
        const HatchSettings& s = hatchSettings();
        Object o = newCurveObject({}, false, "Sombreado", activeDocument().currentLayer);
        o.annot = AnnotHatch;
        // The spacing stays in millimetres of paper; the factor to model units is stored beside it
        // instead of being multiplied in.
        o.p0 = s.spacing;
        o.extras.edit().hatchPattern = patternIndex();
        o.extras.edit().annotScale = paperToModelFactor();
        std::vector<std::vector<Vec3>> loops;
        for (const auto& curve : selected) loops.push_back(curve->points);
        o.extras.edit().hatchLoops = std::move(loops);
        return o;
    }
};

}  // namespace

HatchSettings& hatchSettings() {
    static HatchSettings settings;
    return settings;
}

std::unique_ptr<Tool> newHatchTool() { return std::make_unique<HatchTool>(); }
