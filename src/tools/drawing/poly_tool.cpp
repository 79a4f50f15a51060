#include "tools/drawing/poly_tool.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geom/curve_object.h"
#include "model/bulge.h"
#include "model/document.h"
#include "model/sampling.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Points closer than this are one point.
constexpr double kTiny = 1e-9;
// A bulge at most this large is a straight segment.
constexpr double kStraight = 1e-12;
// Samples of the smooth curve per span between two points.
constexpr int kSamplesPerSpan = 16;

bool isArcBulge(double b) { return std::fabs(b) > kStraight; }

class PolyTool : public Tool {
public:
    explicit PolyTool(bool smooth) : smooth_(smooth) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (points_.empty()) return smooth_ ? "Primer punto de la curva" : "Primer punto de la polilínea";
        if (arcMode_) return "Final del arco (tangente al tramo anterior)  ·  Intro o clic derecho para terminar";
        return "Siguiente punto  ·  Intro o clic derecho para terminar";
    }

    bool basePoint(Vec3& out) override {
        if (points_.empty()) return false;
        out = points_.back();
        return true;
    }

    // With three points or more the first one snaps, so a click can close
    // the chain on it.
    void extraSnapPoints(std::vector<Vec3>& out) override {
        if (points_.size() >= 3) out.push_back(points_.front());
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        if (points_.empty()) {
            plane_ = plane;
            plane_.origin = point;
        }
        const Vec3 q = constrained(point);
        if (!points_.empty() && vecDistance(q, points_.back()) < kTiny) return;
        if (points_.size() >= 3 && vecDistance(q, points_.front()) < kTiny) {
            finish(true, arcMode_ && !smooth_ ? tangentBulge(q) : 0.0);
            return;
        }
        if (points_.size() == 1) bulges_.push_back(0);
        if (points_.size() >= 2) bulges_.push_back(arcMode_ ? tangentBulge(q) : 0.0);
        points_.push_back(q);
    }

    void onEnter() override { finish(false, 0); }

    void options(std::vector<ToolOpt>& out) override {
        if (!smooth_ && points_.size() >= 2)
            out.push_back({arcMode_ ? "Línea" : "Arco", [this] { arcMode_ = !arcMode_; }});
        if (points_.size() >= 3) out.push_back({"Cerrar", [this] { finish(true, 0); }});
        if (!points_.empty())
            out.push_back({"Deshacer punto", [this] {
                               points_.pop_back();
                               if (!bulges_.empty()) bulges_.pop_back();
                           }});
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (points_.empty()) return;
        if (smooth_) {
            std::vector<Vec3> chain = points_;
            chain.push_back(cursor);
            pushPreviewObject(out, interpolateCurvePoints(chain, false, kSamplesPerSpan), PreviewLine::Open);
            out.markers.insert(out.markers.end(), points_.begin(), points_.end());
            return;
        }
        const Vec3 q = constrained(cursor);
        std::vector<Vec3> chain = points_;
        std::vector<double> bulges = bulges_;
        bulges.push_back(arcMode_ && points_.size() >= 2 ? tangentBulge(q) : 0.0);
        chain.push_back(q);
        // With a single point there is no segment yet: the bulge list is
        // one short, as onPoint keeps it.
        if (points_.size() == 1) bulges = {0};
        pushPreviewObject(out, buildPolyline(chain, bulges, false, 0).points, PreviewLine::Open);
    }

private:
    // Once the chain has arcs (or will have one), its points lie in the
    // plane of the first point; before that they stay free 3D points.
    Vec3 constrained(const Vec3& q) const {
        bool onPlane = arcMode_;
        for (double b : bulges_) onPlane = onPlane || isArcBulge(b);
        if (!onPlane || points_.empty()) return q;
        return q - plane_.normal * vecDot(q - plane_.origin, plane_.normal);
    }

    // The bulge of an arc from the last point to q that leaves the last
    // segment tangentially; 0 without a segment, or when q lies straight
    // back along the tangent.
    double tangentBulge(const Vec3& q) const {
        if (points_.size() < 2 || bulges_.empty()) return 0;
        const Vec2 p = planeCoords(plane_, points_[points_.size() - 2]);
        const Vec2 l = planeCoords(plane_, points_.back());
        const Vec2 n = planeCoords(plane_, q);
        const double tangent = vecAngle(l - p) + 2 * std::atan(bulges_.back());
        const Vec2 t{std::cos(tangent), std::sin(tangent)};
        const Vec2 c = n - l;
        const double turn = std::atan2(t.x * c.y - t.y * c.x, vecDot(t, c));
        if (std::fabs(std::fabs(turn) - std::numbers::pi) < kTiny) return 0;
        return std::tan(turn / 2);
    }

    // The curve object of a chain: plain points without arcs, the
    // bulge-polyline primitive in the plane with them.
    Object buildPolyline(const std::vector<Vec3>& chain, const std::vector<double>& bulges, bool closed,
                         double closingBulge) const {
        bool arcs = isArcBulge(closingBulge);
        for (double b : bulges) arcs = arcs || isArcBulge(b);
        if (!arcs) return newCurveObject(chain, closed, "Polilínea", activeDocument().currentLayer);
        Polyline2 pl;
        for (const Vec3& p : chain) pl.points.push_back(planeCoords(plane_, p));
        pl.bulges = bulges;
        pl.bulges.resize(chain.size() - 1, 0.0);
        if (closed) pl.bulges.push_back(closingBulge);
        pl.closed = closed;
        Object made = objectFromPolyline2(newCurveObject({}, false, "Polilínea",
                                                         activeDocument().currentLayer), plane_, pl);
        made.name = "Polilínea";
        return made;
    }

    void finish(bool closed, double closingBulge) {
        finished = true;
        if (points_.size() < (closed ? 3u : 2u)) return;
        pushUndo();
        Document& doc = activeDocument();
        if (!smooth_) {
            doc.add(buildPolyline(points_, bulges_, closed, closingBulge));
            return;
        }
        Object curve = newCurveObject(interpolateCurvePoints(points_, closed, kSamplesPerSpan), closed, "Curva",
                                      activeDocument().currentLayer);
        if (points_.size() > 2) {
            // Kept as the points it passes through, so it is evaluated
            // from them again.
            curve.prim = PrimFreeCurve;
            curve.controlPoints = dedupePoints(points_, closed, kTiny);
        }
        doc.add(std::move(curve));
    }

    bool smooth_;
    bool arcMode_ = false;
    std::vector<Vec3> points_;
    std::vector<double> bulges_;
    Plane plane_;
};

}  // namespace

std::unique_ptr<Tool> newPolyTool(bool smooth) { return std::make_unique<PolyTool>(smooth); }
