/*
 * Leads the user from a picked viewport window to a framed detail of it and a second window
 * showing that detail enlarged. The clicks, typed lines and Enter move one state counter forward,
 * and each handler acts only in the states meant for it; create runs at the end and is the one
 * place that changes the document. The source window is held from the first click, because the
 * proposed scale, the new window's data and its size all derive from it. Preview and stored frame
 * share calloutFramePoints.
 */
#include "tools/utilities/callout_tool.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/sampling.h"
#include "sheets/detail_windows.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "sheets/viewport_window_data.h"
#include "tools/common/sheet_text.h"
#include "tools/common/tool_options.h"
#include "tools/common/typed_scale.h"
#include "tools/utilities/level_tool.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every callout of the run: a circular frame instead of a
// rectangle.
bool calloutCircle = false;

// Typed labels are cut to this many bytes.
constexpr size_t kMaxLabel = 60;

// The box of the frame through the two points.
Box3 frameBox(Vec3 a, Vec3 b) {
    Box3 box;
    if (calloutCircle) {
        // The first point is the centre and the second lies on the circle: (2,3) and (5,7) give r
        // = 5 and a box from (-3,-2) to (7,8).
        const double r = vecLength(b - a);
        box.min = {a.x - r, a.y - r, 0};
        box.max = {a.x + r, a.y + r, 0};
    } else {
        box.min = {std::min(a.x, b.x), std::min(a.y, b.y), 0};
        box.max = {std::max(a.x, b.x), std::max(a.y, b.y), 0};
    }
    return box;
}

// 1 + the detail frames still on the current sheet.
int nextDetailNumber() {
    const Document& doc = activeDocument();
    int n = 1;
    for (const Group& g : doc.groups) {
        if (g.name.rfind(kCalloutGroupPrefix, 0) != 0) continue;
        // Adds 1 when at least one object still belongs to the group and 0 otherwise, so a callout
        // group whose objects were all deleted does not count.
        n += std::any_of(doc.objects.begin(), doc.objects.end(),
                         [&](const std::shared_ptr<const Object>& o) { return o->groupId == g.id; });
    }
    return n;
}

// state_ runs 0 source window, 1 first point, 2 second point, 3 label, 4 scale. It never goes
// back; a refused click leaves it where it is, so the same question stands.
class CalloutTool : public Tool {
public:
    PickMode pickMode() override { return state_ >= 3 ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        switch (state_) {
            case 0: return "Haz clic dentro de la ventana de vista que quieres detallar";
            case 1: return calloutCircle ? "Centro del círculo del detalle" : "Primera esquina del marco del detalle";
            case 2: return calloutCircle ? "Radio del círculo" : "Esquina opuesta";
            case 3: return "Etiqueta <" + label_ + ">  ·  Intro para aceptar";
            default:
                return "Escala de la ampliación " + scaleRatioText(scale_) +
                       "  ·  escribe otra (2:1, 1:5; 50 = 1:50) o Intro para aceptar";
        }
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        const Vec3 p{point.x, point.y, 0};
        if (state_ == 0) {
            window_ = findViewportAt(p);
            Vec3 m;
            if (!window_) {
                // The projection serves only as a test here and m is dropped; create projects
                // again, with the centre of the finished frame.
                setStatus("Ahí no hay ninguna ventana de vista.");
            } else if (!vpPaperToModel(*window_, activeDocument().page.scale, p, m)) {
                setStatus("Las perspectivas no admiten detalles ampliados: usa una planta, un alzado o una sección.");
                // Let go again, so that a refused window is not kept while state 0 waits for
                // another click.
                window_.reset();
            } else {
                state_ = 1;
            }
        } else if (state_ == 1) {
            first_ = p;
            state_ = 2;
        } else if (state_ == 2) {
            second_ = p;
            const Box3 b = frameBox(first_, second_);
            // Both sides must have a length, since the scale proposal and the window size are
            // derived from them. The state stays at 2, and the next click replaces second_.
            if (b.max.x - b.min.x <= 1e-9 || b.max.y - b.min.y <= 1e-9) {
                setStatus("El marco no tiene área.");
                return;
            }
            label_ = "Detalle " + std::to_string(nextDetailNumber());
            // The frame's larger side fills at most 80 mm of paper in the new
            // window, at a standard scale (a drawing's scales come from the
            // list every scale chooser shows, never 2.222:1).
            const double s = window_->extras->vp->scale;
            // The frame's larger side as it measures on paper. With a source at 1:50 (s = 0.02)
            // and d = 40, the scale that fills 80 mm is 0.02 * 80 / 40 = 0.04, or 1:25, which
            // enlargementChoice receives as the wish. A d near zero asks for twice the source
            // scale instead of dividing.
            const double d = activeDocument().page.scale * std::max(b.max.x - b.min.x, b.max.y - b.min.y);
            scale_ = enlargementChoice(scaleChoices(), s, d > 1e-9 ? s * 80 / d : s * 2);
            state_ = 3;
        }
    }

    bool onNumber(double value) override {
        if (state_ != 4 || !std::isfinite(value) || value <= 0 || value > 1e6) return false;
        // From 1 upwards the number is the denominator, so 50 becomes 0.02; below 1 it is the
        // factor itself, so 0.5 stays 1:2.
        scale_ = value >= 1 ? 1 / value : value;
        create();
        return true;
    }

    // A typed "a:b" is the scale itself, an enlargement (2:1) as well as a
    // reduction (1:5).
    bool onTextCommand(const std::string& line) override {
        if (state_ != 4) return false;
        return takeTypedScale(line, [this](double factor) {
            scale_ = factor;
            create();
        });
    }

    // The only number taken here is a scale, which has no length unit.
    bool numberIsLength() override { return false; }

    // Accepts the proposed label in state 3 and the proposed scale in state 4. While a frame point
    // is awaited (states 1 and 2) it does nothing.
    void onEnter() override {
        if (state_ == 0)
            finished = true;
        else if (state_ == 3)
            state_ = 4;
        else if (state_ == 4)
            create();
    }

    bool basePoint(Vec3& out) override {
        if (state_ != 2) return false;
        out = first_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        // The second corner follows the cursor until it is clicked; after that the frame stands
        // still at second_ while label and scale are typed.
        if (state_ == 2)
            pushPreviewObject(out, calloutFramePoints(first_, {cursor.x, cursor.y, 0}, calloutCircle), PreviewLine::Closed);
        else if (state_ >= 3)
            pushPreviewObject(out, calloutFramePoints(first_, second_, calloutCircle), PreviewLine::Closed);
    }

    void options(std::vector<ToolOpt>& out) override {
        // The shape can be switched only before the first point is set, because that point is a
        // corner for the rectangle but the centre for the circle.
        if (state_ > 1) return;
        addToolOpt(out, choiceLabel("Rectángulo", !calloutCircle), [] { calloutCircle = false; });
        addToolOpt(out, choiceLabel("Círculo", calloutCircle), [] { calloutCircle = true; });
    }

    // The label is free text, so the line is asked for raw in this state alone; a label such as
    // 2:1 is then not meant as a scale.
    bool wantsRawText() override { return state_ == 3; }

    void onText(const std::string& line) override {
        if (state_ != 3) return;
        label_ = line;
        truncateUtf8(label_, kMaxLabel);
        state_ = 4;
    }

private:
    void create() {
        Document& doc = activeDocument();
        const double k = doc.page.scale;
        const Box3 b = frameBox(first_, second_);
        const Vec3 centre{(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, 0};
        Vec3 m;
        // m receives the model point under the frame's centre, which later becomes the target of
        // the new window. Failure ends the tool before pushUndo, so the document is left
        // untouched.
        if (!window_ || !vpPaperToModel(*window_, k, centre, m)) {
            setStatus("No se ha podido crear el detalle.");
            finished = true;
            return;
        }
        // Everything added below, the group, the frame, its label and the window, falls under this
        // one undo step.
        pushUndo();
        // The tag keeps the names of several details apart.
        char tag[32];
        // The seconds are shifted 16 bits up and combined with the next object id, so two details
        // made within the same second still get different tags as long as that id has moved on.
        std::snprintf(tag, sizeof tag, "#%llx",
                      static_cast<unsigned long long>(int64_t(doc.nextObjectId) ^ (int64_t(std::time(nullptr)) << 16)));
        const int32_t group = doc.addGroup(std::string(kCalloutGroupPrefix) + " «" + label_ + "» " + tag, false);
        Object frame = newCurveObject(calloutFramePoints(first_, second_, calloutCircle), true, "Marco de detalle",
                                      activeDocument().currentLayer);
        frame.layer = doc.currentLayer;
        frame.groupId = group;
        doc.add(std::move(frame));
        const double f = paperToModelFactor();
        // Stands 1.5 paper units right of and above the upper right corner of the box; for a
        // circle that is the corner of its bounding square, not a point on the curve.
        Object text = makeTextObject({b.max.x + 1.5 * f, b.max.y + 1.5 * f, 0}, label_, doc.page.textHeight);
        text.groupId = group;
        doc.add(std::move(text));

        // Starts as a copy of the source's data, so whatever is not overwritten below stays as in
        // the source view.
        VpData data = *window_->extras->vp;
        data.target = m;
        data.scale = scale_;
        data.name = label_;
        data.locked = false;
        // The detail is a window of its own: it joins neither the source's
        // placing (the view update would size it to the whole model and
        // move the placing's windows around it) nor its key plan.
        data.placement = 0;
        data.keyPlan.clear();
        // It follows its source: when the view update centres the source
        // on the moved model again, the detail keeps showing the part
        // under its callout frame.
        data.detailOf = window_->id;
        // The window grows by the same ratio as the drawing in it, so it holds just the framed
        // part: from 0.02 to 0.04 the ratio is 2, and a frame of 3 by 2 gets a window of 6 by 4.
        const double ratio = scale_ / std::max(1e-12, window_->extras->vp->scale);
        double w = (b.max.x - b.min.x) * ratio, h = (b.max.y - b.min.y) * ratio;
        const double pw = doc.page.paperWidth / (k > 0 ? k : 1), ph = doc.page.paperHeight / (k > 0 ? k : 1);
        if (w > pw || h > ph) {
            // Brings the window to 80 percent of the sheet along its tighter side and keeps its
            // proportions: 600 by 300 on a sheet of 420 by 297 gives 0.8 * 0.7 = 0.56, so 336 by
            // 168. The chosen scale is not reduced with it.
            const double shrink = 0.8 * std::min(ph / h, pw / w);
            w *= shrink;
            h *= shrink;
        }
        addViewportWindow(doc, data, w, h, nullptr);
        setStatus("«" + label_ + "»: marco en la vista y ventana ampliada a " + scaleRatioText(scale_) +
                  ". Muévela donde quieras.");
        finished = true;
    }

    // Null until a usable window is clicked. The shared pointer keeps that object alive until
    // create has read its scale and id.
    std::shared_ptr<const Object> window_;
    int state_ = 0;
    Vec3 first_{0, 0, 0}, second_{0, 0, 0};
    std::string label_;
    double scale_ = 1;
};

}  // namespace

std::vector<Vec3> calloutFramePoints(Vec3 first, Vec3 second, bool circle) {
    if (circle) return circlePoints(Plane{}, {first.x, first.y, 0}, vecLength(second - first), 48);
    // The first corner is not repeated at the end; the preview and create both mark the loop as
    // closed themselves.
    return {{first.x, first.y, 0}, {second.x, first.y, 0}, {second.x, second.y, 0}, {first.x, second.y, 0}};
}

std::unique_ptr<Tool> newCalloutTool() { return std::make_unique<CalloutTool>(); }
