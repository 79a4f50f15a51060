/*
 * Makes pipes along the selected curves from radii that are clicked or typed, in one of three
 * ways: one radius, a start and an end radius, or a radius at each of several positions. Clicks
 * and numbers both end in takeRadius or takePosition, which store the value and move to the next
 * question; the last radius builds the meshes and adds them. The first selected curve is the ruler
 * for all: radii are measured from its start and positions along it, while the results apply to
 * every curve. The preview calls the same build as the final step.
 */
#include "tools/drawing/pipe_tool.h"

#include <cmath>
#include <string>
#include <vector>

#include "mesh/loft.h"
#include "mesh/mesh_query.h"
#include "mesh/sweep.h"
#include "model/document.h"
#include "tools/common/size_check.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTiny = 1e-9;

std::string yesNo(bool on) { return on ? "Sí" : "No"; }

class PipeTool : public SelTool {
public:
    PipeTool() {
        kindFilter = PickKinds::Curves;
        minCount = 1;
        selectionPrompt = "Selecciona las curvas para la tubería";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        const std::string hint = "  ·  marca un punto o escribe el valor";
        // These branches must follow the same state as takeRadius and takePosition, or the prompt
        // would ask for one value while the tool takes another.
        if (stationsMode_) {
            if (!askingRadius_)
                return "Punto de la curva (o distancia desde su inicio) donde cambia el radio  ·  Intro = fijar el "
                       "radio del extremo final";
            if (final_) return "Radio del EXTREMO FINAL" + hint;
            if (stations_.empty()) return "Radio en el INICIO de la curva" + hint;
            return "Radio en ese punto (" + std::to_string(long(std::lround(100 * position_))) + " % de la curva)" +
                   hint;
        }
        if (tapered_) {
            if (startRadius_ <= 0) return "Radio INICIAL (en el principio de la curva)" + hint;
            return "Radio FINAL de la tubería (el inicial es " + formatLength(startRadius_, 2) + ")" + hint;
        }
        return "Radio de la tubería" + hint;
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        out.push_back({"Tapar: " + yesNo(cap_), [this] { cap_ = !cap_; }});
        // The two modes exclude each other, so each switch turns the other off and drops the
        // values already given. A start radius of 0 means it is still to be asked.
        out.push_back({"Radio inicial y final: " + yesNo(tapered_), [this] {
                           tapered_ = !tapered_;
                           stationsMode_ = false;
                           startRadius_ = 0;
                       }});
        // Turning this on or off restarts the questions: no stations, and a radius asked first,
        // which becomes the one at the start.
        out.push_back({"Varios radios a lo largo: " + yesNo(stationsMode_), [this] {
                           stationsMode_ = !stationsMode_;
                           tapered_ = false;
                           stations_.clear();
                           position_ = 0;
                           askingRadius_ = true;
                           final_ = false;
                       }});
    }

    bool basePoint(Vec3& out) override {
        if (selecting || !curveStart(out)) return false;
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (stationsMode_ && !askingRadius_) {
            const auto& first = selected.front();
            // The click is turned into a fraction of the first curve, at the point of it closest
            // to the click.
            takePosition(fractionAtClosestPoint(first->points, first->closed, point));
            return;
        }
        Vec3 start;
        if (curveStart(start)) takeRadius(vecLength(point - start));
    }

    bool onNumber(double value) override {
        if (selecting) return false;
        if (stationsMode_ && !askingRadius_) {
            const auto& first = selected.front();
            const double length = polylineLength(first->points, first->closed);
            // A typed distance becomes a fraction: 5 on a curve 20 long gives 0.25. A curve of no
            // length is left out to avoid dividing by zero, and the number still counts as taken.
            if (length > kTiny) takePosition(std::fabs(value) / length);
            return true;
        }
        takeRadius(std::fabs(value));
        return true;
    }

    void onEnterAfter() override {
        // Enter has a meaning only while a position is being asked: it skips to the radius of the
        // far end. In the other states it does nothing.
        if (stationsMode_ && !askingRadius_) {
            askingRadius_ = true;
            final_ = true;
        }
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        // No radius is being chosen at this moment, so the cursor distance would have no meaning
        // as one. The same holds below until the start radius is known.
        if (stationsMode_ && !askingRadius_) return;
        if (tapered_ && startRadius_ <= 0) return;
        Vec3 start;
        if (!curveStart(start)) return;
        const double r = vecLength(cursor - start);
        if (!(r > kTiny)) return;
        std::string message;
        for (const TriMesh& mesh : build(r, message)) addMeshPreview(out, mesh);
    }

private:
    bool curveStart(Vec3& out) const {
        if (selected.empty() || selected.front()->points.empty()) return false;
        out = selected.front()->points.front();
        return true;
    }

    void takePosition(double f) {
        // Positions must rise strictly along the curve and stay short of its end, which has its
        // own radius. After a station at 0.25, a value of 0.2 or 1.0 is refused and the question
        // stays open.
        const double last = stations_.empty() ? 0.0 : stations_.back().t;
        if (!std::isfinite(f) || f <= last + 1e-6 || f >= 0.999999) {
            setStatus(
                "Esa posición cae antes del radio anterior o en el extremo final: elige un punto intermedio (Intro "
                "fija el extremo).");
            return;
        }
        position_ = f;
        askingRadius_ = true;
    }

    void takeRadius(double r) {
        if (!sizeGiven(r, "El radio", kTiny)) return;
        // Each radius before the final one is only stored, after which a position is asked again.
        // Radius 2, position 0.5, radius 3, Enter, radius 1 gives the stations (0, 2), (0.5, 3),
        // (1, 1).
        if (stationsMode_ && !final_) {
            stations_.push_back({stations_.empty() ? 0.0 : position_, r});
            askingRadius_ = false;
            return;
        }
        // The first radius of a tapered pipe is kept as the start; the second falls through and
        // builds.
        if (tapered_ && startRadius_ <= 0) {
            startRadius_ = r;
            return;
        }
        std::string message;
        std::vector<TriMesh> pipes = build(r, message);
        // Nothing has been changed yet, so the tool stays open with its stations or start radius
        // kept, and another last radius can be tried.
        if (pipes.empty()) {
            if (!message.empty()) setStatus(message);
            return;
        }
        // One checkpoint comes before the loop, so a single undo removes the pipes of all curves
        // together.
        pushUndo();
        for (const TriMesh& mesh : pipes) activeDocument().add(newMeshObject(mesh, "Tubería",
                                                                             activeDocument().currentLayer));
        finished = true;
    }

    // The pipes along every selected curve with r as the last radius; the
    // first message of the kernel when a pipe could not be made.
    std::vector<TriMesh> build(double r, std::string& firstMessage) const {
        std::vector<TriMesh> pipes;
        for (const auto& o : selected) {
            std::string message;
            TriMesh mesh;
            if (stationsMode_) {
                std::vector<RadiusStation> stations = stations_;
                // While an inner radius is being previewed, r is used both at position_ and at the
                // end, so the pipe keeps that width from there on. With (0, 2) stored and position
                // 0.5, a cursor radius of 3 gives (0, 2), (0.5, 3), (1, 3).
                if (!final_) stations.push_back({position_, r});
                stations.push_back({1.0, r});
                mesh = pipeAlongCurve(o->points, o->closed, stations, cap_, message);
            } else if (tapered_ && startRadius_ > 0) {
                mesh = pipeTapered(o->points, o->closed, startRadius_, r, cap_, message);
            } else {
                mesh = pipeUniform(o->points, o->closed, r, cap_, message);
            }
            // A curve that gives no pipe is passed over and the others still go ahead. Only the
            // first message is kept, so the caller must pass in an empty string.
            if (mesh.triangles.empty()) {
                if (firstMessage.empty()) firstMessage = message;
                continue;
            }
            pipes.push_back(std::move(mesh));
        }
        return pipes;
    }

    bool cap_ = true;
    bool tapered_ = false;
    double startRadius_ = 0;
    bool stationsMode_ = false;
    std::vector<RadiusStation> stations_;
    // Fraction of the first curve, from 0 to just under 1, that the radius being asked belongs to.
    double position_ = 0;
    // Read only in the mode with several radii: true while a radius is awaited, false while a
    // position is.
    bool askingRadius_ = true;
    bool final_ = false;
};

}  // namespace

std::unique_ptr<Tool> newPipeTool() { return std::make_unique<PipeTool>(); }
