/*
 * Turns pairs of clicked points into one placement matrix for the selection and applies it through
 * transformObjects. Clicks go alternately to refs_ and dests_, so refs_ is as long as dests_ or
 * one longer; the prompt, the base point and the preview are worked out from those two lengths.
 * The first and second pairs are only tested for a placement, while the third pair, or Enter,
 * applies it and ends the tool.
 */
#include "tools/editing/orient_tool.h"

#include <string>
#include <vector>

#include "geom/placement.h"
#include "tools/common/tool_options.h"
#include "tools/common/transform_objects.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

class OrientTool : public SelTool {
public:
    OrientTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros que quieres orientar";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        const size_t n = refs_.size(), k = dests_.size();
        if (n == 0) return "Punto de referencia 1 (sobre el fendro)";
        if (k < n) {
            const std::string s = std::to_string(n);
            return "Punto de destino " + s + " (donde debe ir el punto " + s + " de referencia)";
        }
        return "Punto de referencia " + std::to_string(k + 1) + "  ·  Intro para colocar con " + std::to_string(k) +
               (k == 1 ? " par" : " pares");
    }

    // Typed distances and directions start at the last point clicked: the pending reference while
    // its destination is awaited, otherwise the last destination.
    bool basePoint(Vec3& out) override {
        if (selecting || refs_.empty()) return false;
        out = dests_.size() == refs_.size() ? dests_.back() : refs_.back();
        return true;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (refs_.size() == dests_.size()) {
            if (refs_.size() < 3) refs_.push_back(point);
            return;
        }
        dests_.push_back(point);
        Mat4 m;
        std::string msg;
        // The matrix is computed after each pair to test it, but applied here only for the third.
        if (!placeByPointPairs(refs_, dests_, scale_, m, msg)) {
            // The failed pair is asked again.
            setStatus(msg);
            // Both lists lose their last point, so they are equally long again and the earlier
            // pairs stay.
            dests_.pop_back();
            refs_.pop_back();
            return;
        }
        if (dests_.size() == 3) place(m);
    }

    void onEnterAfter() override {
        if (dests_.empty() || dests_.size() < refs_.size()) {
            setStatus("Falta el punto de destino.");
            return;
        }
        Mat4 m;
        std::string msg;
        // Computed again because the scale option may have been switched since the last pair was
        // accepted.
        if (!placeByPointPairs(refs_, dests_, scale_, m, msg)) {
            setStatus(msg);
            return;
        }
        place(m);
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        addToolOpt(out, std::string("Copiar: ") + (copy_ ? "sí" : "no"), [this] { copy_ = !copy_; });
        addToolOpt(out, std::string("Escala: ") + (scale_ ? "sí" : "no"), [this] { scale_ = !scale_; });
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        for (const Vec3& p : refs_) out.markers.push_back(p);
        for (const Vec3& p : dests_) out.markers.push_back(p);
        for (size_t i = 0; i < dests_.size(); ++i) pushPreviewObject(out, {refs_[i], dests_[i]}, PreviewLine::Open);
        if (dests_.size() < refs_.size()) {
            pushPreviewObject(out, {refs_.back(), cursor}, PreviewLine::Open);
            Mat4 m;
            if (tentativePlacement(&cursor, m)) addMovedPreview(out, selected, m);
        }
    }

private:
    // The placement of the pairs so far, the extra point standing in for a
    // missing destination.
    bool tentativePlacement(const Vec3* extra, Mat4& m) const {
        // Works on copies so that the cursor never enters the real lists. With two references and
        // one destination, the cursor becomes the second destination and two pairs are placed.
        std::vector<Vec3> r = refs_, d = dests_;
        if (extra && d.size() < r.size()) d.push_back(*extra);
        r.resize(d.size());
        std::string msg;
        return placeByPointPairs(r, d, scale_, m, msg);
    }

    void place(const Mat4& m) {
        transformObjects(selected, m, copy_);
        finished = true;
    }

    std::vector<Vec3> refs_, dests_;
    bool copy_ = false;
    bool scale_ = false;
};

}  // namespace

std::unique_ptr<Tool> newOrientTool() { return std::make_unique<OrientTool>(); }
