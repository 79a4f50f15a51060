/*
 * Measures the shortest distance between two objects and can leave the joining segment in the
 * drawing as a curve. The pair comes either from a selection of exactly two objects at start() or
 * from successive picks in onSelectionChanged(); both paths end in measure(). A successful measure
 * sets measured_, which switches the tool from picking objects to typed input and turns on the
 * preview and the option button. A failed one forgets both objects, so picking starts again.
 */
#include "tools/utilities/min_dist_tool.h"

#include <string>
#include <vector>

#include "model/document.h"
#include "solids/min_distance.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The geometry of an object as the distance search sees it: the triangles
// of a mesh, the segments of a curve (a primitive through its finely
// sampled points), nothing for an annotation.
DistanceSet distanceSetOf(const Object& o) {
    DistanceSet set;
    if (o.isMesh) {
        addMeshToDistanceSet(o.mesh.get(), set);
    } else if (o.annot == AnnotNone) {
        std::vector<Vec3> points;
        if (o.prim != PrimNone) {
            // The sampling tolerance grows with the object: a box diagonal of 999 gives 0.1, an
            // empty box 0.0001. If sampling fails, the stored points stand in.
            const double diagonal = boxIsEmpty(o.bounds) ? 0 : boxDiagonal(o.bounds);
            if (!o.sampleCurve((diagonal + 1) * 1e-4, points)) points = o.points;
        } else {
            points = o.points;
        }
        addPolylineToDistanceSet(points, o.closed, set);
    }
    return set;
}

class MinDistTool : public Tool {
public:
    void start() override {
        const Document& doc = activeDocument();
        // With any other number selected nothing is taken here, and the pair has to come through
        // onSelectionChanged().
        if (doc.selection.size() != 2) return;
        first_ = doc.find(doc.selection[0]);
        second_ = doc.find(doc.selection[1]);
        if (first_ && second_)
            measure();
        else
            first_.reset(), second_.reset();
    }

    PickMode pickMode() override { return measured_ ? PickMode::TypedInput : PickMode::Objects; }

    std::string prompt() override {
        if (measured_) return "Distancia mínima: " + formatLength(distance_, 2) + "  ·  Intro para terminar";
        return first_ ? "Selecciona el segundo fendro" : "Selecciona el primer fendro (curva, superficie o sólido)";
    }

    void onEnter() override { finished = true; }

    void onSelectionChanged() override {
        Document& doc = activeDocument();
        if (measured_ || doc.selection.empty()) return;
        const auto picked = doc.find(doc.selection.back());
        if (!picked) return;
        if (!first_) {
            first_ = picked;
            // The next pick must be seen as new.
            doc.selection.clear();
            return;
        }
        // Picking the first object again is ignored, so the tool goes on waiting for a different
        // one.
        if (picked->id == first_->id) return;
        second_ = picked;
        measure();
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (!measured_) return;
        pushPreviewObject(out, {pointA_, pointB_}, PreviewLine::Open);
        out.markers.push_back(pointA_);
        out.markers.push_back(pointB_);
    }

    void options(std::vector<ToolOpt>& out) override {
        if (measured_) addToolOpt(out, "Dibujar la línea", [this] { addLine(); });
    }

private:
    void measure() {
        Document& doc = activeDocument();
        std::string message;
        // Both pointers must be set here, since they are dereferenced unchecked; the two callers
        // see to that.
        const bool ok = minDistance(distanceSetOf(*first_), distanceSetOf(*second_), kMinDistancePairLimit,
                                    distance_, pointA_, pointB_, message);
        doc.selection.clear();
        if (!ok) {
            // Back to the first pick.
            setStatus(message);
            first_.reset();
            second_.reset();
            return;
        }
        measured_ = true;
        setStatus("Distancia mínima entre los dos fendros: " + formatLength(distance_, 2) +
                  (distance_ <= 1e-9 ? " (se tocan o se cortan)." : "."));
    }

    void addLine() {
        // Objects that touch give two coincident ends and no segment to draw, so the tool stays
        // open without an undo step.
        if (distance_ <= 1e-12) return;
        pushUndo();
        activeDocument().add(newCurveObject({pointA_, pointB_}, false, "Distancia mínima",
                                            activeDocument().currentLayer));
        setStatus("Línea de la distancia mínima añadida (" + formatLength(distance_, 2) + ").");
        finished = true;
    }

    // The selection is cleared between picks, so these pointers are what remembers the first
    // object.
    std::shared_ptr<const Object> first_, second_;
    bool measured_ = false;
    Vec3 pointA_{0, 0, 0}, pointB_{0, 0, 0};
    double distance_ = 0;
};

}  // namespace

std::unique_ptr<Tool> newMinDistTool() { return std::make_unique<MinDistTool>(); }
