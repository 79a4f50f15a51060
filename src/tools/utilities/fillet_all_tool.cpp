/*
 * Rounds or chamfers the corners of the selected planar curves in one go. Once the selection is
 * made, apply keeps the curves that have a corner to work on, clicks then gather vertices, and
 * Enter or a typed number calls run. That method computes every new polyline first and only then
 * changes the document, under a single undo step. The mode and value are shared by all instances
 * of the tool, while the chosen vertices belong to one use of it.
 */
#include "tools/utilities/fillet_all_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "geom/curve_extend.h"
#include "geom/curve_object.h"
#include "model/bulge.h"
#include "model/document.h"
#include "tools/common/curve_pick.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Fillet or chamfer, and the radius or distance, kept for the run of the
// program.
bool filletAllChamfer = false;
double filletAllValue = 5;

// The vertices of a planar curve in space, in polyline order; empty when
// the curve is not planar.
std::vector<Vec3> curveVertices(const Object& o) {
    Plane plane;
    Polyline2 poly;
    std::vector<Vec3> out;
    if (!curveToPolyline2(o, plane, poly)) return out;
    for (const Vec2& p : poly.points) out.push_back(planePoint(plane, p));
    return out;
}

class FilletAllTool : public SelTool {
public:
    FilletAllTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las polilíneas o curvas con arcos";
    }

    // A corner needs two segments to meet, so a plain line, with one, is dropped while a
    // rectangle, with four, stays. If nothing is left the tool ends here.
    void apply() override {
        std::vector<std::shared_ptr<const Object>> curves;
        for (const auto& o : selected) {
            Plane plane;
            Polyline2 poly;
            if (isCurveObject(o) && curveToPolyline2(*o, plane, poly) && poly.segmentCount() >= 2)
                curves.push_back(o);
        }
        selected = std::move(curves);
        if (selected.empty()) {
            setStatus("Hace falta una curva plana con al menos dos tramos (polilínea, rectángulo…).");
            finished = true;
        }
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        std::string p = std::string(filletAllChamfer ? "Distancia del chaflán <" : "Radio <") +
                        formatLength(filletAllValue, 2) + ">  ·  ";
        if (chosen_.empty())
            p += "clic en vértices para elegirlos (si no, todos)";
        else
            p += std::to_string(chosen_.size()) + " vértices elegidos";
        return p + "  ·  Intro para aplicar";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        double best = 1e300, largest = 0;
        Vec3 nearest{0, 0, 0};
        bool found = false;
        for (const auto& o : selected) {
            largest = std::max(largest, boxDiagonal(o->bounds));
            for (const Vec3& v : curveVertices(*o)) {
                const double d = vecDistance(v, point);
                if (d < best) {
                    best = d;
                    nearest = v;
                    found = true;
                }
            }
        }
        // The reach is 3% of the largest box diagonal among the selected curves: with diagonals of
        // 200 and 10, a click up to 6 units from a vertex counts, even on the small curve. The
        // tiny addition keeps the reach above zero when the boxes have no size.
        if (!found || best > 0.03 * largest + 1e-9) {
            setStatus("Haz clic sobre un vértice de las curvas elegidas.");
            return;
        }
        // A click on a vertex already chosen takes it out again. Vertices of different curves at
        // the same place share one entry.
        for (size_t i = 0; i < chosen_.size(); ++i)
            if (vecDistance(chosen_[i], nearest) <= 1e-9) {
                chosen_.erase(chosen_.begin() + long(i));
                return;
            }
        chosen_.push_back(nearest);
    }

    bool onNumber(double value) override {
        if (selecting) return false;
        if (!std::isfinite(value) || value <= 0) {
            setStatus("El valor debe ser mayor que 0.");
            return true;
        }
        // A number is applied at once, without Enter. The value stays even if run fails, and the
        // tool then remains open for another one.
        filletAllValue = value;
        run();
        return true;
    }

    void onEnterAfter() override { run(); }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        out.markers.insert(out.markers.end(), chosen_.begin(), chosen_.end());
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        addToolOpt(out, choiceLabel("Empalme", !filletAllChamfer), [] { filletAllChamfer = false; });
        addToolOpt(out, choiceLabel("Chaflán", filletAllChamfer), [] { filletAllChamfer = true; });
        // Emptying the list is enough, because run treats no chosen vertices as all of them.
        if (!chosen_.empty()) addToolOpt(out, "Todos los vértices", [this] { chosen_.clear(); });
    }

    void extraSnapPoints(std::vector<Vec3>& out) override {
        if (selecting) return;
        for (const auto& o : selected) {
            const std::vector<Vec3> v = curveVertices(*o);
            out.insert(out.end(), v.begin(), v.end());
        }
    }

private:
    void run() {
        if (selected.empty()) {
            setStatus("No cabe en ningún vértice.");
            return;
        }
        Document& doc = activeDocument();
        struct Rounded {
            std::shared_ptr<const Object> curve;
            Plane plane;
            Polyline2 polyline;
        };
        std::vector<Rounded> done;
        std::string lastMessage;
        int skipped = 0;
        for (const auto& chosen : selected) {
            // The curve as it is now: it may have changed while the tool
            // waited.
            const std::shared_ptr<const Object> o = doc.find(chosen->id);
            Plane plane;
            Polyline2 poly;
            // Locked layers are tested here and not in apply, so such a curve is passed over
            // without a message of its own.
            if (!isCurveObject(o) || !doc.isEditable(*o) || !curveToPolyline2(*o, plane, poly)) continue;
            // Left empty, this asks roundCorners for every corner of the curve.
            std::vector<int> corners;
            if (!chosen_.empty()) {
                // The tolerance grows with the curve: a box diagonal of 99 gives 0.0001.
                const double tol = (boxDiagonal(o->bounds) + 1) * 1e-6;
                for (size_t i = 0; i < poly.points.size(); ++i) {
                    const Vec3 p = planePoint(plane, poly.points[i]);
                    for (const Vec3& c : chosen_)
                        if (vecDistance(p, c) < tol) {
                            // A vertex near two chosen points is one corner.
                            corners.push_back(int(i));
                            break;
                        }
                }
                // Without this, a curve holding none of the chosen vertices would go on with an
                // empty list and have all its corners rounded.
                if (corners.empty()) continue;
            }
            Polyline2 rounded;
            int undone = 0;
            std::string message;
            if (roundCorners(poly, corners, filletAllValue, filletAllChamfer, rounded, &undone, message)) {
                done.push_back({o, plane, std::move(rounded)});
            } else {
                lastMessage = message;
            }
            // Corners that did not fit are added up even for a curve that failed, so the final
            // count can include curves left unchanged.
            skipped += undone;
        }
        // The tool stays open with its chosen vertices, so another value can be tried. When
        // several curves failed, the message of the last one is shown.
        if (done.empty()) {
            setStatus(lastMessage.empty() ? "No cabe en ningún vértice." : lastMessage);
            return;
        }
        // One step covers all the curves, and nothing is recorded when none could be rounded.
        pushUndo();
        for (const Rounded& r : done) replaceWithPieces(*r.curve, r.plane, {r.polyline});
        std::string status = filletAllChamfer ? "Chaflán aplicado." : "Empalme aplicado.";
        if (skipped > 0)
            status += " " + std::to_string(skipped) + (skipped == 1 ? " vértice saltado" : " vértices saltados") +
                      " (no cabe).";
        setStatus(status);
        finished = true;
    }

    // Positions in space rather than indices, so one entry can match vertices of several curves,
    // and run looks them up again in each curve as it then stands.
    std::vector<Vec3> chosen_;
};

}  // namespace

std::unique_ptr<Tool> newFilletAllTool() { return std::make_unique<FilletAllTool>(); }
