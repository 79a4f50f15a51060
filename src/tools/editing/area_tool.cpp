/*
 * Adds up area, perimeter and volume over a list of objects and puts the totals into one sentence.
 * The tool only sets the selection rules and hands its selection to areaReport, which also works
 * by itself on a list from elsewhere.
 */
#include "tools/editing/area_tool.h"

#include <cmath>

#include "geom/curve_object.h"
#include "model/number_format.h"
#include "model/polyline3d.h"
#include "model/trimesh.h"
#include "workspace/shell_services.h"
#include "workspace/work_units.h"

namespace {

class AreaTool : public SelTool {
public:
    AreaTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona curvas cerradas, superficies o s\u00f3lidos";
    }
    void apply() override {
        setStatus(areaReport(selected));
        finished = true;
    }
};

// The area (mm²) in the unit that suits its size.
std::string areaText(double area) {
    // 25000 mm² is divided by 100 and shown as 250 cm²; 2500000 mm² becomes 2.5 m².
    if (area >= 1000000) return formatNumber(area / 1000000, 4) + " m\u00b2";
    if (area >= 10000) return formatNumber(area / 100, 2) + " cm\u00b2";
    return formatNumber(area, 2) + " mm\u00b2";
}

}  // namespace

std::string areaReport(const std::vector<std::shared_ptr<const Object>>& objects) {
    double area = 0, perimeter = 0, volume = 0;
    int counted = 0;
    for (const auto& o : objects) {
        if (!o) continue;
        if (o->isMesh) {
            area += meshArea(*o->mesh);
            // The sign of a mesh volume depends on how its faces are wound; the absolute value
            // keeps one solid from cancelling another.
            if (o->solidClosed) volume += std::fabs(meshVolume(*o->mesh));
            ++counted;
        } else if (o->closed && o->annot == AnnotNone) {
            area += curveArea(*o);
            perimeter += curveLength(*o);
            ++counted;
        }
    }
    // Tests the count, not the area, so a counted object of zero area still gets a report.
    if (counted == 0) return "No hay curvas cerradas ni superficies en la selecci\u00f3n.";
    std::string text = "\u00c1rea: " + areaText(area);
    if (perimeter > 0) text += "   \u00b7   Per\u00edmetro: " + formatLength(perimeter, 2);
    if (volume > 0) text += "   \u00b7   Volumen: " + formatNumber(volume / 1000, 2) + " cm\u00b3";
    return text;
}

std::unique_ptr<Tool> newAreaTool() { return std::make_unique<AreaTool>(); }
