/*
 * Lengthens a planar curve at the end nearer to each click and puts the result back in the
 * document. A typed number or an option sets the mode and length, which live outside the tool and
 * so outlast it. Each click then runs on its own: pick, checks, extension, undo step, replacement.
 * The first check that fails sets a status message and leaves the drawing as it was.
 */
#include "tools/utilities/extend_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/curve_extend.h"
#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/bulge.h"
#include "model/document.h"
#include "tools/common/curve_pick.h"
#include "tools/common/tool_options.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

namespace {

// Up to the nearest curve, or by a length; kept for the run of the program.
bool extendByLength = false;
double extendLength = 10;

class ExtendTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    bool noSnap() override { return true; }

    std::string prompt() override {
        if (extendByLength)
            return "Clic junto al extremo que alargar " + formatLength(extendLength, 2) +
                   "  ·  escribe otra longitud  ·  Intro para terminar";
        return "Clic junto al extremo que alargar hasta la curva más próxima  ·  Intro para terminar";
    }

    bool onNumber(double value) override {
        // Zero must never be stored, because onPoint passes 0 to extendCurve to ask for the
        // nearest limit instead of a length.
        if (!std::isfinite(value) || value <= 0) return false;
        extendLength = value;
        extendByLength = true;
        return true;
    }

    void onEnter() override { finished = true; }

    void options(std::vector<ToolOpt>& out) override {
        addToolOpt(out, choiceLabel("Hasta un límite", !extendByLength), [] { extendByLength = false; });
        addToolOpt(out, choiceLabel("Longitud " + formatLength(extendLength, 2), extendByLength),
                   [] { extendByLength = true; });
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        CurvePick pick;
        if (!pickCurveAt(point, pick)) {
            setStatus("Haz clic sobre una curva, cerca del extremo que quieres alargar.");
            return;
        }
        Document& doc = activeDocument();
        const Object& curve = *pick.curve;
        if (!doc.isEditable(curve)) {
            setStatus("La curva está en una capa bloqueada.");
            return;
        }
        Plane frame;
        Polyline2 poly;
        if (!curveToPolyline2(curve, frame, poly)) {
            setStatus("Solo se extienden curvas planas (rectas, arcos y polilíneas).");
            return;
        }
        // The end nearer by parameter (segments, not length) is the one
        // that grows.
        const double t = polyline2ClosestParam(poly, planeCoords(frame, pick.point));
        // With 4 segments, a click at parameter 1.7 is below 2 and grows the start; exactly 2 also
        // goes to the start.
        const bool atEnd = t > 0.5 * poly.segmentCount();
        // Curves on locked layers still count as limits, since only visibility is tested; the
        // curve itself is left out by id.
        std::vector<const Object*> boundaries;
        for (const auto& o : doc.objects)
            if (o->id != curve.id && isCurveObject(o) && isShown(doc, *o)) boundaries.push_back(o.get());
        Polyline2 longer;
        std::string message;
        if (!extendCurve(poly, frame, atEnd, extendByLength ? extendLength : 0, boundaries, longer, message)) {
            setStatus(message);
            return;
        }
        // Taken only once the extension has succeeded, so a refused click adds no undo step.
        pushUndo();
        replaceWithPieces(curve, frame, {longer});
        setStatus("Curva extendida.");
    }
};

}  // namespace

std::unique_ptr<Tool> newExtendTool() { return std::make_unique<ExtendTool>(); }
