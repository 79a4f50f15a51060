/*
 * Shifts or copies the selected objects by the vector from an origin to a destination, with the
 * same steps for both tools and for a drag. copy_ decides whether the first destination ends the
 * tool or more may follow. The origin comes from the first point, or from startDrag, which must
 * run before the tool is handed over.
 */
#include "tools/drawing/move_tool.h"

#include <string>

#include "model/document.h"
#include "tools/common/transform_objects.h"
#include "workspace/shell_services.h"
#include "workspace/tool_preview.h"

namespace {

// A destination nearer than this to the origin moves nothing.
constexpr double kSamePoint = 1e-12;

class MoveTool : public SelTool {
public:
    explicit MoveTool(bool copy) : copy_(copy) {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = copy ? "Selecciona los fendros a copiar" : "Selecciona los fendros a mover";
    }

    // The drag of the selection: already past the selection phase, with
    // the press point as origin.
    void startDrag(std::vector<std::shared_ptr<const Object>> objects, const Vec3& from) {
        selected = std::move(objects);
        selecting = false;
        drag_ = true;
        origin_ = from;
        originSet_ = true;
    }

    void apply() override {}
    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        if (!originSet_) return "Punto de origen";
        return copy_ ? "Punto de destino  ·  Intro para terminar" : "Punto de destino  ·  o escribe una distancia";
    }

    // Enter changes nothing in the document; it ends a series of copies, or drops a move that has
    // no destination yet.
    void onEnterAfter() override { finished = true; }

    bool basePoint(Vec3& out) override {
        if (selecting || !originSet_) return false;
        out = origin_;
        return true;
    }

    // True only after startDrag, so a tool started by newMoveTool goes on waiting for separate
    // clicks.
    bool takesDragRelease() override { return drag_; }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (!originSet_) {
            origin_ = point;
            originSet_ = true;
            return;
        }
        const Vec3 d = point - origin_;
        // Written as a negated comparison so that a distance that is not a number is turned away
        // too.
        if (!(vecLength(d) >= kSamePoint)) return;
        // Every destination copies the selected objects, never the last
        // copies, always from the same origin.
        transformObjects(selected, translationMatrix(d), copy_);
        // With the origin at x = 0, copies sent to x = 5 and x = 8 lie 5 and 8 from the sources,
        // not 5 and 13.
        if (!copy_) finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting || !originSet_) return;
        addMovedPreview(out, selected, translationMatrix(cursor - origin_));
    }

private:
    bool copy_;
    bool drag_ = false;
    bool originSet_ = false;
    Vec3 origin_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newMoveTool(bool copy) { return std::make_unique<MoveTool>(copy); }

std::unique_ptr<Tool> newDragMoveTool(const Vec3& from) {
    auto objects = editableSelection(activeDocument(), PickKinds::Any, hiddenCategoriesForTools());
    if (objects.empty()) return nullptr;
    // Kept as a MoveTool until it is set up, because startDrag is not part of the Tool interface.
    auto tool = std::make_unique<MoveTool>(false);
    tool->startDrag(std::move(objects), from);
    tool->name = "Mover";
    return tool;
}
