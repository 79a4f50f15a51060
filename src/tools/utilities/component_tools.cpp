/*
 * Two tools that work on one whole group: one sets or removes its base point, the other inserts
 * copies of it by that point. Both pass the selection through wholeGroupOfSelection, which returns
 * the group id or reports the reason and returns 0, and then end at once on 0. They keep the id
 * and look the group up in the active document when they need it. The first finishes after one
 * click, while the second keeps inserting until Enter.
 */
#include "tools/utilities/component_tools.h"

#include <cmath>
#include <map>
#include <string>

#include "geom/array_ops.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "model/object_copy.h"
#include "tools/common/transform_objects.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// One test covers all three coordinates, since an infinity or NaN in any of them makes the sum
// non-finite.
bool finitePoint(const Vec3& p) { return std::isfinite(p.x + p.y + p.z); }

std::string groupName(int32_t id) {
    const Group* g = activeDocument().findGroup(id);
    return g ? g->name : std::string();
}

class BasePointTool : public SelTool {
public:
    BasePointTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona el grupo o componente al que poner el punto base";
    }

    void apply() override {
        group_ = wholeGroupOfSelection(selected);
        // The reason already stands in the status line if the selection was refused.
        if (group_ == 0) finished = true;
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        const Group* g = activeDocument().findGroup(group_);
        std::string p = "Punto base de «" + groupName(group_) + "»: haz clic donde se agarra al insertarlo";
        if (g && g->hasBasePoint) p += "  ·  Intro lo quita";
        return p;
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting || !finitePoint(point)) return;
        Group* g = activeDocument().findGroup(group_);
        if (!g) {
            finished = true;
            return;
        }
        pushUndo();
        // Looked up again after pushUndo, so that no pointer obtained before the undo step is
        // written through.
        g = activeDocument().findGroup(group_);
        g->basePoint = point;
        // Sheets are flat, so a height picked up with the point is dropped.
        if (sheetsActive()) g->basePoint.z = 0;
        g->hasBasePoint = true;
        setStatus("Punto base fijado. Se ve como una cruz con rombo mientras el grupo está seleccionado.");
        finished = true;
    }

    void onEnterAfter() override {
        const Group* g = activeDocument().findGroup(group_);
        // Without a stored base point there is nothing to take away, and Enter ends the tool
        // without leaving an empty undo step.
        if (g && g->hasBasePoint) {
            pushUndo();
            activeDocument().findGroup(group_)->hasBasePoint = false;
            setStatus("Punto base quitado: al insertar se usará el centro de la cara inferior.");
        }
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (!selecting) out.markers.push_back(cursor);
    }

private:
    int32_t group_ = 0;
};

class InsertComponentTool : public SelTool {
public:
    InsertComponentTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona el componente que quieres insertar";
    }

    void apply() override {
        group_ = wholeGroupOfSelection(selected);
        const Document& doc = activeDocument();
        // Fills base_ with the point the copies are held by; without one there is nothing to
        // place, and the tool ends.
        if (group_ == 0 || !componentBasePoint(doc, group_, base_)) {
            finished = true;
            return;
        }
        // Collected once, before anything is inserted. Every insertion therefore copies the
        // original members, and onPoint can add to the document while it walks this separate list.
        members_.clear();
        for (const std::shared_ptr<const Object>& o : doc.objects)
            if (o->groupId == group_) members_.push_back(o);
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        const Group* g = activeDocument().findGroup(group_);
        return "Dónde va el punto base de «" + groupName(group_) + "» (" +
               (g && g->hasBasePoint ? "su punto base" : "el centro de su cara inferior") + ")  ·  Intro para terminar";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        const Vec3 t = offsetTo(point);
        // Tests the offset rather than the point, which also catches a base point that is not
        // finite, and does so before the undo step is taken.
        if (!finitePoint(t)) return;
        const Mat4 m = translationMatrix(t);
        pushUndo();
        // One pass per insertion: the copy gets a group of its own, named and
        // flagged as the inserted one, its base point carried along.
        CopyPass pass;
        pass.objects = &members_;
        pass.matrix = &m;
        Document& doc = activeDocument();
        std::map<int32_t, int32_t> copies;
        for (const std::shared_ptr<const Object>& member : members_) {
            Object copy = transformedObject(*member, m);
            // The copy must not carry the id of its source; the id it has after doc.add goes into
            // the map, under the source's id.
            copy.id = 0;
            if (ObjectExtras* x = copy.extras.editIfStored()) x->isCopy = false;
            detachFromGeneratedView(copy);
            remapCopyGroup(pass, copy);
            copies[member->id] = doc.add(std::move(copy))->id;
        }
        // Runs after the loop because a window may refer to a member that is copied later than
        // itself; only now does the map hold every pair of old and new ids.
        relinkCopiedWindows(doc, copies);
        ++count_;
        setStatus("Insertado (" + std::to_string(count_) + "). Marca otro punto o pulsa Intro para terminar.");
    }

    void onEnterAfter() override { finished = true; }

    bool basePoint(Vec3& out) override {
        if (selecting) return false;
        out = base_;
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        // Uses the same offset as the click, so the preview shows where the copies will land.
        const Vec3 t = offsetTo(cursor);
        if (finitePoint(t)) addMovedPreview(out, members_, translationMatrix(t));
    }

private:
    // The move that puts the insertion point on p (flat on the sheets).
    Vec3 offsetTo(const Vec3& p) const {
        // With the base at (2,0,0) and a click at (10,5,0) the offset is (8,5,0), and a member's
        // corner at (3,1,0) lands on (11,6,0).
        Vec3 t = p - base_;
        if (sheetsActive()) t.z = 0;
        return t;
    }

    int32_t group_ = 0;
    std::vector<std::shared_ptr<const Object>> members_;
    Vec3 base_{0, 0, 0};
    int count_ = 0;
};

}  // namespace

// Works in two passes: first every selected object must share one group other than 0, the value
// for no group, then the document's members of that group are counted. With 5 members and 4 of
// them selected, 5 > 4 refuses the selection. An empty selection returns 0 without a message.
std::int32_t wholeGroupOfSelection(const std::vector<std::shared_ptr<const Object>>& selected) {
    if (selected.empty()) return 0;
    // A null first entry yields 0 here, which the loop below then refuses.
    const int32_t g = selected[0] ? selected[0]->groupId : 0;
    for (const std::shared_ptr<const Object>& o : selected)
        if (!o || o->groupId != g || g == 0) {
            setStatus("Selecciona un grupo o componente entero.");
            return 0;
        }
    size_t members = 0;
    for (const std::shared_ptr<const Object>& o : activeDocument().objects) members += o->groupId == g;
    if (members > selected.size()) {
        setStatus("Selecciona el grupo o componente entero (no solo una pieza).");
        return 0;
    }
    return g;
}

std::unique_ptr<Tool> newBasePointTool() { return std::make_unique<BasePointTool>(); }
std::unique_ptr<Tool> newInsertComponentTool() { return std::make_unique<InsertComponentTool>(); }
