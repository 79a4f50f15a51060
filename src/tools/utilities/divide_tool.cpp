/*
 * Computes points along each selected curve, by number of parts or by spacing, then draws a cross
 * at each one or cuts the curve there. The preview and the final run share divisionPoints and
 * differ only in how many points they ask for. Planar curves are measured as 2D polylines, the
 * others as straight segments between their own points, and this split carries on into the
 * cutting. The final run collects its results first and changes the document only if there are
 * some.
 */
#include "tools/utilities/divide_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geom/curve_join.h"
#include "geom/curve_measure.h"
#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "model/bulge.h"
#include "model/document.h"
#include "model/polyline3d.h"
#include "tools/common/curve_pick.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// How the curves are divided, kept for the run of the program.
bool divideByDistance = false;
bool divideSplit = false;
int divideCount = 4;
double divideDistance = 100;

// Bounds both the typed number of parts and the points computed for one curve. The message in
// onNumber spells out the same figure, so the two have to change together.
constexpr int kMaxPoints = 10000;
// Applies to each curve separately, not to the whole selection.
constexpr size_t kPreviewPoints = 4000;

// The division points of one curve, in the order of their distance along
// it, with their parameters (segment index plus fraction) and, for a
// planar curve, its plane and polyline.
struct Division {
    bool planar = false;
    Plane plane;
    Polyline2 polyline;
    std::vector<Vec3> points;
    // Runs parallel to points. A value of 2.25 lies a quarter of the way along the segment with
    // index 2.
    std::vector<double> params;
};

// The division of the curve with the current settings, at most `limit`
// points of it. The distances are sorted, so one walk along the segments
// places them all (the same rule as the parameter at a length: a distance
// that ends a segment starts the next one).
Division divisionPoints(const Object& curve, size_t limit) {
    Division d;
    // The call fills the plane and the polyline as well as answering, so both are meaningful only
    // when planar is true.
    d.planar = curveToPolyline2(curve, d.plane, d.polyline);
    if (d.planar) {
        const Polyline2& P = d.polyline;
        const int count = P.segmentCount();
        const std::vector<double> at = divisionDistances(polyline2Length(P), P.closed, divideByDistance, divideCount,
                                                         divideDistance, kMaxPoints);
        // During the walk i is the current segment, a the length before it and b its own length.
        // None of them ever goes back, which is why the distances have to be ascending.
        int i = 0;
        double a = 0, b = count > 0 ? segmentLength(polylineSegment(P, 0)) : 0;
        for (size_t k = 0; k < at.size() && k < limit; ++k) {
            const double l = at[k];
            double t = 0;
            if (count < 1 || !std::isfinite(l) || l <= 0) {
                t = 0;
            } else {
                // With segments of 3 and 5, a distance of 3 fails the test, so the walk steps to i
                // = 1, a = 3 and gives t = 1; a distance of 5 gives 1 + 2 / 5 = 1.4. The small
                // tolerance lets a rounded sum still count as the segment's end, and the clamp
                // below absorbs the slightly negative fraction this can cause.
                while (i < count && !(l < a + b - 1e-12)) {
                    a += b;
                    if (++i < count) b = segmentLength(polylineSegment(P, i));
                }
                // A zero-length segment yields its start instead of dividing by zero, and a
                // distance past the last segment yields count.
                t = i < count ? (b > 0 ? i + std::clamp((l - a) / b, 0.0, 1.0) : i) : count;
            }
            // When t equals count there is no such segment, so the last one is used with fraction
            // 1, which is the end of the curve.
            const int seg = std::min(int(std::floor(t)), count - 1);
            const Vec2 p = count < 1 ? P.points.front()
                                     : segmentPointAt(polylineSegment(P, seg), std::clamp(t - seg, 0.0, 1.0));
            d.points.push_back(planePoint(d.plane, p));
            d.params.push_back(t);
        }
        return d;
    }
    // A curve in space: its own points as a polyline.
    const std::vector<Vec3>& pts = curve.points;
    const size_t n = pts.size();
    if (n < 2) return d;
    // A closed curve has one more segment, from the last point back to the first; the index modulo
    // n makes that step.
    const size_t segments = curve.closed ? n : n - 1;
    // Entry s is the distance from the start of the curve to segment s, and the last entry is the
    // full length. Segments of 2, 3 and 5 give 0, 2, 5, 10.
    std::vector<double> length(segments + 1, 0);
    for (size_t s = 0; s < segments; ++s) length[s + 1] = length[s] + vecDistance(pts[s], pts[(s + 1) % n]);
    const std::vector<double> at = divisionDistances(length[segments], curve.closed, divideByDistance, divideCount,
                                                     divideDistance, kMaxPoints);
    // The walk stops at the last segment, so length[s + 1] stays in range. In the 0, 2, 5, 10
    // example a distance of 5 reaches s = 2 with fraction 0, and a distance of 6 gives the
    // parameter 2.2.
    size_t s = 0;
    for (size_t k = 0; k < at.size() && k < limit; ++k) {
        const double l = at[k];
        while (s + 1 < segments && !(length[s + 1] > l)) ++s;
        const double len = length[s + 1] - length[s];
        // Repeated points make a segment of length zero, which has to be kept out of the division.
        const double t = len > 0 ? (l - length[s]) / len : 0;
        d.points.push_back(pts[s] + (pts[(s + 1) % n] - pts[s]) * t);
        d.params.push_back(double(s) + t);
    }
    return d;
}

// The tool has no fields of its own: its settings are the variables at the top of the file, so a
// new instance starts with the last values used.
class DivideTool : public SelTool {
public:
    DivideTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas que dividir";
    }

    // Keeps only the curves of the selection, and ends the tool at once if none remain.
    void apply() override {
        std::vector<std::shared_ptr<const Object>> curves;
        for (const auto& o : selected)
            if (isCurveObject(o)) curves.push_back(o);
        selected = std::move(curves);
        if (selected.empty()) {
            setStatus("No hay curvas en la selección.");
            finished = true;
        }
    }

    // A valid number is stored and the division runs straight away, without a further Enter. A
    // number out of range counts as handled, but only shows a message and leaves the setting as it
    // was.
    bool onNumber(double value) override {
        if (selecting || !std::isfinite(value)) return false;
        if (divideByDistance) {
            if (value <= 0) {
                setStatus("La distancia debe ser mayor que 0.");
                return true;
            }
            divideDistance = value;
        } else {
            // The range is tested before rounding, so 1.6 is refused rather than taken as 2, while
            // 4.6 becomes 5.
            if (value < 2 || value > kMaxPoints) {
                setStatus("Entre 2 y 10000 partes.");
                return true;
            }
            divideCount = int(std::lround(value));
        }
        run();
        return true;
    }

    bool numberIsLength() override { return divideByDistance; }

    std::string promptAfter() override {
        if (divideByDistance)
            return "Distancia entre puntos <" + formatLength(divideDistance, 2) + ">  ·  Intro para aceptar";
        return "Número de partes <" + std::to_string(divideCount) + ">  ·  Intro para aceptar";
    }

    void onEnterAfter() override { run(); }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        addToolOpt(out, choiceLabel("Partes", !divideByDistance), [] { divideByDistance = false; });
        addToolOpt(out, choiceLabel("Distancia", divideByDistance), [] { divideByDistance = true; });
        addToolOpt(out, choiceLabel("Marcas", !divideSplit), [] { divideSplit = false; });
        addToolOpt(out, choiceLabel("Partir", divideSplit), [] { divideSplit = true; });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        for (const auto& o : selected) {
            const Division d = divisionPoints(*o, kPreviewPoints);
            out.markers.insert(out.markers.end(), d.points.begin(), d.points.end());
        }
    }

private:
    // The two strokes of an X at p whose arms run along the diagonals of
    // the axes u and v, g from p.
    static void addMark(std::vector<Object>& marks, Vec3 p, Vec3 u, Vec3 v, double g) {
        // With p at the origin and g = 1, the strokes run from (-1, -1) to (1, 1) and from (-1, 1)
        // to (1, -1) in the u, v axes. Each stroke is a separate object, so one division point
        // adds two.
        marks.push_back(newCurveObject({p - (u + v) * g, p + (u + v) * g}, false, "Marca",
                                       activeDocument().currentLayer));
        marks.push_back(newCurveObject({p + (v - u) * g, p + (u - v) * g}, false, "Marca",
                                       activeDocument().currentLayer));
    }

    void run() {
        Document& doc = activeDocument();
        struct PlanarSplit {
            std::shared_ptr<const Object> curve;
            Plane plane;
            std::vector<Polyline2> pieces;
        };
        struct SpaceSplit {
            std::shared_ptr<const Object> curve;
            std::vector<Polyline3> pieces;
        };
        // Marks and pieces wait here until all curves have been handled, so a run without results
        // leaves the document and the undo history untouched.
        std::vector<Object> marks;
        std::vector<PlanarSplit> planar;
        std::vector<SpaceSplit> space;
        int curves = 0, made = 0;
        for (const auto& chosen : selected) {
            // The curve as it is now (it may have been edited or removed
            // while the tool waited).
            const std::shared_ptr<const Object> o = doc.find(chosen->id);
            if (!isCurveObject(o)) continue;
            const Division d = divisionPoints(*o, size_t(kMaxPoints));
            if (d.points.empty()) continue;
            ++curves;
            if (!divideSplit) {
                const double diagonal = boxDiagonal(o->bounds);
                // The mark is sized to its curve: a diagonal of 500 gives g = 6. The lower limit
                // equals 0.012 times 1e-6, so the size does not jump at the threshold, and a curve
                // of almost no extent still gets strokes with some length.
                const double g = boxIsEmpty(o->bounds) ? 0.012 : diagonal < 1e-6 ? 1.2e-8 : 0.012 * diagonal;
                Vec3 u = d.plane.u, v = d.plane.v;
                // A curve in space has no plane of its own, so its crosses lie in the plane of the
                // view under the pointer.
                if (!d.planar) {
                    const View* view = pointerView();
                    const Plane p = view ? viewPlane(*view) : Plane{};
                    u = p.u;
                    v = p.v;
                }
                for (const Vec3& p : d.points) addMark(marks, p, u, v, g);
                made += int(d.points.size());
                continue;
            }
            // Checked only when splitting, because marks are new objects and leave the curve as it
            // is.
            if (!doc.isEditable(*o)) continue;
            if (d.planar) {
                std::vector<Polyline2> pieces = splitPolyline2At(d.polyline, d.params);
                // An open curve has to give at least two pieces to count as divided. A closed one
                // may give a single piece, having been cut at one place.
                if (pieces.size() >= 2 || (d.polyline.closed && pieces.size() == 1)) {
                    made += int(pieces.size());
                    planar.push_back({o, d.plane, std::move(pieces)});
                }
            } else {
                std::vector<Polyline3> pieces = splitPolylineAt(o->points, o->closed, d.params);
                if (pieces.size() >= 2) {
                    made += int(pieces.size());
                    space.push_back({o, std::move(pieces)});
                }
            }
        }
        // Returns without setting finished, so the tool stays open for another number or mode.
        if (made == 0) {
            setStatus(divideByDistance ? "La distancia es mayor que la curva: no hay puntos."
                                       : "No se ha podido dividir.");
            return;
        }
        // Precedes every add, replacement and erase below, so that a single undo step covers all
        // the curves.
        pushUndo();
        for (Object& m : marks) doc.add(std::move(m));
        for (const PlanarSplit& s : planar) replaceWithPieces(*s.curve, s.plane, s.pieces);
        for (const SpaceSplit& s : space) {
            for (const Polyline3& piece : s.pieces) {
                Object c = newCurveObject(piece.points, piece.closed, "Curva", activeDocument().currentLayer);
                // The new object starts on the current layer; these lines give it the layer and
                // line style of the curve it replaces.
                c.layer = s.curve->layer;
                c.hasColor = s.curve->hasColor;
                c.color = s.curve->color;
                c.lineWeight = s.curve->lineWeight;
                c.lineType = s.curve->lineType;
                doc.add(std::move(c));
            }
            // Erased once all its pieces have been added. The shared pointer in the list keeps the
            // old curve readable until then.
            doc.erase(s.curve->id);
        }
        // The count means pieces when splitting and division points when marking, not strokes.
        const std::string m = std::to_string(made);
        if (divideSplit)
            setStatus(curves == 1 ? "1 curva partida en " + m + " tramos."
                                  : std::to_string(curves) + " curvas partidas en " + m + " tramos.");
        else
            setStatus(m + " marcas en la capa actual.");
        finished = true;
    }
};

}  // namespace

std::unique_ptr<Tool> newDivideTool() { return std::make_unique<DivideTool>(); }
