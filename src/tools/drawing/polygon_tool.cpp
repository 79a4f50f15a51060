/*
 * The polygon comes from two points, the first of which also fixes the work plane. Until that
 * point is given, typed numbers set the count of sides; afterwards the tool leaves them to be used
 * as lengths. The mode selects the prompt, the readout and the way the vertices are built. Preview
 * and final click both go through `verticesTo`, so the outline shown is the one that gets created.
 */
#include "tools/drawing/polygon_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "geom/shapes.h"
#include "mesh/bezier.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTiny = 1e-9;

// Rows follow the mode and columns tell whether the first point is given. Each text must hold
// exactly one %d, because `prompt` passes only the count of sides.
constexpr const char* kPrompts[3][2] = {
    {"Centro del polígono  ·  lados = %d (escribe un número para cambiarlo)",
     "Vértice del polígono de %d lados  ·  o escribe el radio"},
    {"Centro del polígono  ·  lados = %d (escribe un número para cambiarlo)",
     "Punto medio de un lado del polígono de %d lados  ·  o escribe el apotema"},
    {"Primer vértice del lado  ·  lados = %d (escribe un número para cambiarlo)",
     "Segundo vértice del lado (el polígono sale a la izquierda)  ·  lados = %d"}};

class PolygonTool : public Tool {
public:
    // An unknown mode falls back to 0, since `mode_` is used as an index into `kPrompts`.
    explicit PolygonTool(int mode) : mode_(mode >= kPolygonByVertex && mode <= kPolygonByEdge ? mode : 0) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        char text[160];
        std::snprintf(text, sizeof text, kPrompts[mode_][firstGiven_ ? 1 : 0], sides_);
        return text;
    }

    // Before the first point a number is a count of sides, taken as typed.
    bool numberIsLength() override { return firstGiven_; }

    bool basePoint(Vec3& out) override {
        if (firstGiven_) out = first_;
        return firstGiven_;
    }

    bool onNumber(double value) override {
        // Below, 2 becomes 3, 8 stays 8 and 100 becomes 64.
        if (firstGiven_) return false;
        // Rounded halves away from zero; NaN and huge values land on a limit.
        sides_ = std::clamp(clampToInt(value), 3, 64);
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        if (!firstGiven_) {
            first_ = p;
            // The plane of this click is kept for the whole polygon; the plane that comes with the
            // second click is ignored.
            plane_ = plane;
            firstGiven_ = true;
            return;
        }
        // A second click on the first point gives no size or direction, so the tool goes on
        // waiting.
        if (vecDistance(p, first_) < kTiny) return;
        std::vector<Vec3> vertices = verticesTo(p);
        if (vertices.size() < 3) return;
        pushUndo();
        Object o = newCurveObject(std::move(vertices), true, "Polígono", activeDocument().currentLayer);
        // When drawing by edge the first point is a corner of the polygon, not its centre, so it
        // gets no such snap point.
        if (mode_ != kPolygonByEdge) o.snapPoints = std::vector<SnapPoint>{SnapPoint{first_, 'c'}};
        activeDocument().add(std::move(o));
        finished = true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        if (!firstGiven_) return false;
        double d = vecDistance(cursor, first_);
        // The negated form also turns away a NaN distance.
        if (!(d >= kTiny)) return false;
        // Half a side spans an angle of pi / sides at the centre. For six sides a radius of 10
        // gives a side of 2 * 10 * sin(30°) = 10, and an apothem of 10 gives 2 * 10 * tan(30°) =
        // 11.55.
        if (mode_ == kPolygonByVertex)
            out = "R " + formatLength(d, 2) + "   lado " + formatLength(2 * d * std::sin(std::numbers::pi / sides_), 2);
        else if (mode_ == kPolygonByApothem)
            out = "Apotema " + formatLength(d, 2) + "   lado " + formatLength(2 * d * std::tan(std::numbers::pi / sides_), 2);
        else
            out = "Lado " + formatLength(d, 2);
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!firstGiven_ || !(vecDistance(cursor, first_) > kTiny)) return;
        std::vector<Vec3> vertices = verticesTo(cursor);
        if (!vertices.empty()) pushPreviewObject(out, vertices, PreviewLine::Closed);
    }

private:
    // The meaning of `p` depends on the mode: the middle of a side, the other end of the first
    // edge, or a vertex. It sets the rotation of the polygon as well as its size.
    std::vector<Vec3> verticesTo(Vec3 p) const {
        switch (mode_) {
            case kPolygonByApothem: return regularPolygonCircumscribed(plane_, first_, p, sides_);
            case kPolygonByEdge: return regularPolygonByEdge(plane_, first_, p, sides_);
            default: return inscribedPolygonPoints(plane_, first_, p, sides_);
        }
    }

    int mode_;
    // While this is false, `first_` and `plane_` hold nothing usable.
    bool firstGiven_ = false;
    // Stays between 3 and 64, and starts as a hexagon.
    int sides_ = 6;
    Vec3 first_{0, 0, 0};
    Plane plane_;
};

}  // namespace

std::unique_ptr<Tool> newPolygonTool(int mode) { return std::make_unique<PolygonTool>(mode); }
