/*
 * Twists the selected meshes around an axis, over their whole length or only within a span along
 * it. The control runs through step_: axis origin (0), axis direction (1), angle (2) and, for a
 * limited twist, the two ends of the span (3 and 4). Points, numbers and Enter each advance only
 * the steps they apply to, and afterAngle chooses between asking for the span and running at once.
 * The preview twists copies under tighter limits, while run twists the originals and replaces them
 * in the document.
 */
#include "tools/utilities/twist_tool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "solids/twist.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/view_camera.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// The total angle in degrees and whether only a span is twisted, kept for
// the run of the program.
double twistAngle = 90;
bool twistLimited = false;

// Counts the twists tried for previews, failed ones included, over all the twist tools of the run.
long previewBuilds = 0;

// Limits of the live copy: it must follow the mouse.
constexpr size_t kPreviewPieces = 20;
// Used twice: a source mesh above it gets no live copy, and it is also the triangle limit handed
// to twistMesh for the copy. Neither affects the final twist.
constexpr size_t kPreviewTriangles = 20000;

class TwistTool : public SelTool {
public:
    TwistTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona los sólidos o superficies que torcer";
    }

    void apply() override {
        selected = editableMeshes(selected);
        if (selected.empty()) {
            setStatus("La torsión es para sólidos y superficies (las curvas no se tuercen en esta versión).");
            finished = true;
        }
    }

    PickMode pickModeAfter() override { return step_ == 2 ? PickMode::TypedInput : PickMode::Points; }
    bool numberIsLength() override { return false; }

    std::string promptAfter() override {
        switch (step_) {
            case 0: return "Primer punto del eje de torsión";
            case 1: return "Segundo punto del eje  ·  Intro: el eje es la normal del plano de trabajo";
            case 2:
                return "Ángulo total en grados <" + formatNumber(twistAngle, 2) +
                       "> (mano derecha sobre el eje)  ·  Intro para aceptar";
            case 3: return "Inicio del tramo que se tuerce (antes, sin giro)";
            default: return "Final del tramo (después, giro completo)";
        }
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (step_ == 0) {
            axisOrigin_ = point;
            step_ = 1;
        } else if (step_ == 1) {
            const Vec3 d = point - axisOrigin_;
            const double len = vecLength(d);
            // A second point on top of the first gives no direction, so it is ignored and the step
            // stays at 1.
            if (len < 1e-9) return;
            axisDir_ = d * (1.0 / len);
            step_ = 2;
        } else if (step_ == 3) {
            spanStart_ = point;
            // Signed distance along the axis; the offset to the side doesn't count. With the
            // origin at 0 and the axis along Z, the point (3, 4, 5) gives 5.
            spanLow_ = vecDot(point - axisOrigin_, axisDir_);
            step_ = 4;
        } else if (step_ == 4) {
            spanHigh_ = vecDot(point - axisOrigin_, axisDir_);
            // The ends may be picked in either order: 8 and then 3 gives the span 3 to 8.
            if (spanLow_ > spanHigh_) std::swap(spanLow_, spanHigh_);
            if (spanHigh_ - spanLow_ < 1e-9) {
                setStatus("El tramo no tiene longitud a lo largo del eje.");
                // Both ends are asked for again, as the first one may be the wrong one.
                step_ = 3;
                return;
            }
            run();
        }
    }

    bool onNumber(double value) override {
        if (selecting || step_ != 2 || !std::isfinite(value)) return false;
        // A refused angle returns true, so the number counts as handled, and the last accepted
        // angle stays.
        if (std::fabs(value) < 1e-9 || std::fabs(value) > 36000) {
            setStatus("El ángulo va de −36000° a 36000° (y no puede ser 0).");
            return true;
        }
        twistAngle = value;
        afterAngle();
        return true;
    }

    // Enter at step 0 leaves the tool, at step 1 takes the working plane's normal as the axis, and
    // at step 2 accepts the angle shown in the prompt. At steps 3 and 4 it does nothing, because
    // the span needs its points.
    void onEnterAfter() override {
        if (step_ == 0) {
            finished = true;
        } else if (step_ == 1) {
            const View* v = pointerView();
            // Without a view under the pointer the axis is the world's Z.
            const Vec3 n = v ? viewPlane(*v).normal : Vec3{0, 0, 1};
            const double len = vecLength(n);
            axisDir_ = len > 1e-300 ? n * (1.0 / len) : Vec3{0, 0, 0};
            step_ = 2;
        } else if (step_ == 2) {
            afterAngle();
        }
    }

    bool basePoint(Vec3& out) override {
        if (selecting || step_ < 1) return false;
        out = step_ == 4 ? spanStart_ : axisOrigin_;
        return true;
    }

    // The choice is read afresh by afterAngle, drawPreview and run, so a change made while the
    // span is being picked still counts in the final twist.
    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        addToolOpt(out, choiceLabel("Toda la pieza", !twistLimited), [] { twistLimited = false; });
        addToolOpt(out, choiceLabel("Con límites", twistLimited), [] { twistLimited = true; });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting || step_ == 0) return;
        if (step_ == 1) {
            pushPreviewObject(out, {axisOrigin_, cursor}, PreviewLine::Open);
            return;
        }
        // Half the length of the axis line drawn: a selection with a diagonal of 10 gets 7 to each
        // side of the origin, and the added 1 keeps the line visible for tiny pieces.
        const double h = 0.6 * boxDiagonal(unionOfBounds(selected)) + 1;
        pushPreviewObject(out, {axisOrigin_ - axisDir_ * h, axisOrigin_ + axisDir_ * h}, PreviewLine::Open);

        bool ranged = false;
        // The key sums up the angle and the span, so that the meshes are twisted again only when
        // these change and not on every draw. At 90 degrees it is 90000 without a span, and 14 +
        // 65 + 90000 + 1 = 90080 for the span 2 to 5.
        double low = 0, high = 0, key = 1000 * twistAngle;
        if (step_ == 4 && twistLimited) {
            const double s = vecDot(cursor - axisOrigin_, axisDir_);
            // The cursor stands in for the second end, on either side of the first.
            low = std::min(spanLow_, s);
            high = std::max(spanLow_, s);
            ranged = true;
            key = 7 * low + 13 * high + 1000 * twistAngle + 1;
        }
        // Written as a negated equality because previewKey_ starts as NaN, which equals nothing:
        // the first draw always builds.
        if (!(key == previewKey_) || step_ != previewStep_) {
            previewMeshes_.clear();
            const double angle = twistAngle * std::numbers::pi / 180;
            for (size_t i = 0; i < selected.size() && i < kPreviewPieces; ++i) {
                const TriMesh& mesh = selected[i]->mesh.get();
                // Three entries of the list make one triangle, hence the division.
                if (mesh.triangles.size() / 3 > kPreviewTriangles) continue;
                TriMesh twisted;
                std::string message;
                ++previewBuilds;
                if (twistMesh(mesh, axisOrigin_, axisDir_, angle, ranged, low, high, int64_t(kPreviewTriangles),
                              twisted, message, nullptr, 30))
                    previewMeshes_.push_back(std::move(twisted));
            }
            previewKey_ = key;
            previewStep_ = step_;
        }
        for (const TriMesh& m : previewMeshes_) {
            if (m.triangles.empty()) continue;
            Object ghost;
            ghost.isMesh = true;
            // Copied, not moved, since the cached mesh serves the following draws too.
            ghost.mesh = m;
            ghost.recompute();
            out.ghostObjects.push_back(std::move(ghost));
        }
    }

private:
    void afterAngle() {
        if (twistLimited)
            step_ = 3;
        else
            run();
    }

    // Pieces are twisted one by one. A piece that fails is skipped and the others go on; its
    // message is shown only if none succeeds.
    void run() {
        // The snapshot is taken first, even when no piece can be twisted.
        pushUndo();
        Document& doc = activeDocument();
        const double angle = twistAngle * std::numbers::pi / 180;
        int done = 0, capped = 0;
        std::string lastMessage;
        for (const auto& o : selected) {
            TriMesh twisted;
            std::string message;
            bool cap = false;
            if (!twistMesh(o->mesh.get(), axisOrigin_, axisDir_, angle, twistLimited, spanLow_, spanHigh_, 300000,
                           twisted, message, &cap, 10)) {
                lastMessage = message;
                continue;
            }
            // The loop holds shared pointers, so the old object stays valid after it is replaced.
            // The copies are synchronised afterwards, by id, and must find the new mesh in the
            // document.
            doc.replace(o->id, meshEditedCopy(*o, std::move(twisted)));
            syncComponentCopies(o->id);
            ++done;
            if (cap) ++capped;
        }
        if (done == 0) {
            setStatus(lastMessage.empty() ? "No se ha podido torcer." : lastMessage);
            // Back to the angle with the axis kept, so that another value can be tried.
            step_ = 2;
            return;
        }
        std::string status = "Torsión de " + formatNumber(twistAngle, 2) + "° aplicada a " + std::to_string(done) +
                             (done == 1 ? " pieza" : " piezas") + " (ahora malla libre).";
        if (capped > 0) status += " Se llegó al tope de triángulos: la torsión puede verse facetada.";
        setStatus(status);
        finished = true;
    }

    int step_ = 0;
    Vec3 axisOrigin_{0, 0, 0};
    Vec3 axisDir_{0, 0, 0};
    Vec3 spanStart_{0, 0, 0};
    // Distances from axisOrigin_ along axisDir_. They are meaningful only once both ends have been
    // picked; before that spanLow_ holds the first end alone.
    double spanLow_ = 0, spanHigh_ = 0;
    std::vector<TriMesh> previewMeshes_;
    double previewKey_ = std::numeric_limits<double>::quiet_NaN();
    int previewStep_ = -1;
};

}  // namespace

std::unique_ptr<Tool> newTwistTool() { return std::make_unique<TwistTool>(); }

long twistPreviewBuilds() { return previewBuilds; }
