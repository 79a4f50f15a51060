/*
 * Places linear dimensions from two measured points and a line position, singly or as a chain.
 * Until the first dimension is placed, the number of points held decides what a click means; after
 * that chaining_ takes over and each click measures from the last point. The type and line
 * position of the first dimension are kept for the links that follow. Clicks and preview share
 * dimensionObject, so the ghost matches what would be added.
 */
#include "tools/editing/dim_tool.h"

#include <cmath>
#include <utility>
#include <vector>

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Points closer than this are the same point.
constexpr double kTiny = 1e-9;

// The dimension from a to b with its line through p, of the given type, in
// the style of the current sheet; not added.
Object dimensionObject(const Vec3& a, const Vec3& b, const Vec3& p, DimKind type) {
    return newDimensionObject({a, b, p}, type);
}

class DimTool : public Tool {
public:
    explicit DimTool(bool aligned) : aligned_(aligned) {}

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        if (chaining_) return "Siguiente punto de la cadena  ·  Intro para terminar";
        if (points_.empty()) return "Primer punto de la cota";
        if (points_.size() == 1) return "Segundo punto de la cota";
        return "Posición de la línea de cota";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (chaining_) {
            // While chaining, points_ holds exactly one entry: the end of the last link.
            if (vecDistance(point, points_.front()) < kTiny) return;
            // Each link takes its own undo step, so they can be undone one at a time.
            pushUndo();
            addDimension(dimensionObject(points_.front(), point, chainLinePos_, chainType_));
            points_ = {point};
            return;
        }
        if (points_.empty()) {
            points_.push_back(point);
            return;
        }
        if (points_.size() == 1) {
            if (vecDistance(point, points_.front()) >= kTiny) points_.push_back(point);
            return;
        }
        pushUndo();
        // Worked out while points_ still has both measured points, which typeFor reads; chain mode
        // cuts the list to one below.
        chainType_ = typeFor(point);
        addDimension(dimensionObject(points_[0], points_[1], point, chainType_));
        // Read only at this click: switching the option off later does not stop a chain already
        // running, Enter does.
        if (dimChainMode()) {
            chaining_ = true;
            chainLinePos_ = point;
            // The braces copy the point before the list is overwritten, so reading from the same
            // list is fine.
            points_ = {points_[1]};
        } else {
            finished = true;
        }
    }

    // Ends the tool at any stage; points without a placed line are dropped and the document stays
    // as it was.
    void onEnter() override { finished = true; }

    bool basePoint(Vec3& out) override {
        if (!chaining_ && points_.size() != 1) return false;
        out = points_.front();
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (chaining_) {
            if (vecDistance(cursor, points_.front()) > kTiny)
                addGhost(out, dimensionObject(points_.front(), cursor, chainLinePos_, chainType_));
        } else if (points_.size() == 1) {
            pushPreviewObject(out, {points_.front(), cursor}, PreviewLine::Open);
        } else if (points_.size() == 2) {
            addGhost(out, dimensionObject(points_[0], points_[1], cursor, typeFor(cursor)));
        }
    }

    void options(std::vector<ToolOpt>& out) override {
        out.push_back({dimChainMode() ? "En cadena: sí" : "En cadena: no", [] { dimChainMode() = !dimChainMode(); }});
    }

private:
    // Aligned, or by where the line lies from the midpoint of the two
    // points: mostly above or below gives a horizontal dimension (a tie
    // too), mostly beside a vertical one.
    DimKind typeFor(const Vec3& p) const {
        if (aligned_) return DimKind::Aligned;
        // For points (0,0) and (10,0) the midpoint is (5,0). A line position at (6,4) lies 4 up
        // and 1 across, so horizontal; (12,3) lies 3 up and 7 across, so vertical. Z plays no
        // part.
        double mx = (points_[0].x + points_[1].x) / 2, my = (points_[0].y + points_[1].y) / 2;
        return std::fabs(p.y - my) >= std::fabs(p.x - mx) ? DimKind::Horizontal : DimKind::Vertical;
    }

    static void addDimension(Object o) {
        // Anchoring changes the object, so it has to come before the object is moved into the
        // document.
        anchorNewDimension(o);
        activeDocument().add(std::move(o));
    }

    static void addGhost(ToolPreview& out, Object o) {
        o.recompute();
        out.ghostObjects.push_back(std::move(o));
    }

    bool aligned_;
    std::vector<Vec3> points_;
    bool chaining_ = false;
    Vec3 chainLinePos_{0, 0, 0};
    DimKind chainType_ = DimKind::Horizontal;
};

}  // namespace

std::unique_ptr<Tool> newDimTool(bool aligned) { return std::make_unique<DimTool>(aligned); }

// Returns a reference to the one stored flag, so the option button toggles it for every tool at
// once.
bool& dimChainMode() {
    static bool chain = false;
    return chain;
}

