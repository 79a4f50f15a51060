/*
 * Moves detail windows and their callouts after the windows they were taken from have changed.
 * followDetailSources indexes the old windows by id and settles each detail through Follow, which
 * compares the old and new source, works out the displacement and replaces the changed objects in
 * the sheet. A detail's source is settled before the detail itself, so the order of objects in the
 * sheet does not matter. The objects are immutable and shared, so a change means a new object
 * under the same id.
 */
#include "sheets/detail_windows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/window_axis_lines.h"
#include "sheets/window_circle_dims.h"

namespace {

bool isWindow(const std::shared_ptr<const Object>& o) { return o && o->annot == AnnotViewport; }

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The top left corner of a window's frame: the one the view update keeps.
Vec3 topLeft(const Object& window) {
    const Box3 b = viewportFrameBox(window);
    return {b.min.x, b.max.y, 0};
}

// The state of one run. The maps and the claimed list fill up as details are settled, so an
// instance serves a single call.
struct Follow {
    Follow(Document& s, const Document* m) : sheets(s), model(m) {}
    Document& sheets;
    const Document* model;
    double drawingScale = 1;
    double tolerance = 1e-6;  // sheet units
    std::unordered_map<int32_t, std::shared_ptr<const Object>> before;  // windows by id
    std::unordered_map<int32_t, int> state;                             // 1 being settled, 2 settled
    std::vector<int32_t> claimed;                                       // callout groups moved
    int32_t moved = 0;

    void settle(int32_t id) {
        int& s = state[id];
        if (s != 0) return;
        // Marked before the work starts: in a loop of links the recursion comes back to this id,
        // finds 1 and returns.
        s = 1;
        settleDetail(id);
        state[id] = 2;
    }

    // The callout group of the sheet centred on the paper point, not moved
    // yet; 0 when there is none.
    int32_t calloutAt(Vec3 centre) const {
        // A claimed group is passed over, so two details centred on the same point each take a
        // callout of their own. Only closed plain curves are measured, since a label's box need
        // not be centred there.
        for (const Group& g : sheets.groups) {
            if (g.name.rfind(kCalloutGroupPrefix, 0) != 0 ||
                std::find(claimed.begin(), claimed.end(), g.id) != claimed.end())
                continue;
            for (const std::shared_ptr<const Object>& o : sheets.objects) {
                if (!o || o->groupId != g.id || o->annot != AnnotNone || !o->closed || o->isMesh) continue;
                const Vec3 middle = (o->bounds.min + o->bounds.max) * 0.5;
                if (std::fabs(middle.x - centre.x) <= tolerance && std::fabs(middle.y - centre.y) <= tolerance)
                    return g.id;
            }
        }
        return 0;
    }

    void moveGroup(int32_t group, Vec3 shift) {
        claimed.push_back(group);
        // The ids are gathered first, so no replacement happens while sheets.objects is being
        // walked.
        std::vector<int32_t> members;
        for (const std::shared_ptr<const Object>& o : sheets.objects)
            if (o && o->groupId == group) members.push_back(o->id);
        const Mat4 m = translationMatrix(shift);
        for (int32_t id : members) {
            const std::shared_ptr<const Object> o = sheets.find(id);
            Object copy = transformedObject(*o, m);
            copy.id = id;
            sheets.replace(id, std::move(copy));
            ++moved;
        }
    }

    void settleDetail(int32_t id) {
        // Holding this pointer keeps vp valid while other objects are replaced below.
        const std::shared_ptr<const Object> detail = sheets.find(id);
        if (!isWindow(detail)) return;
        const VpData& vp = detail->extras->vp;
        if (vp.detailOf <= 0 || vp.detailOf == id) return;
        // A source that is itself a detail follows its own source first; a
        // loop of links (a damaged file) stops where it closes.
        const std::shared_ptr<const Object> linked = sheets.find(vp.detailOf);
        if (isWindow(linked) && linked->extras->vp->detailOf > 0) settle(vp.detailOf);
        // Looked up again, because settling the source may have put a new object in its place.
        const std::shared_ptr<const Object> source = sheets.find(vp.detailOf);
        const auto found = before.find(vp.detailOf);
        // The same pointer before and after means the source was not replaced, so there is nothing
        // to follow.
        if (!isWindow(source) || found == before.end() || found->second == source) return;
        const Object& was = *found->second;

        // How far the kept corner moved on the sheet; a shift that is not finite counts as none.
        Vec3 shift = topLeft(*source) - topLeft(was);
        if (!finite(shift)) shift = {0, 0, 0};
        // d starts as the plain movement of the source's centre and stands when the way through
        // the paper fails; no callout is looked for then.
        Vec3 paper, from, to, d = source->extras->vp->target - was.extras->vp->target;
        int32_t callout = 0;
        if (vpModelToPaper(was, drawingScale, vp.target, paper) && vpPaperToModel(was, drawingScale, paper, from) &&
            vpPaperToModel(*source, drawingScale, paper + shift, to) && finite(to - from)) {
            // Example in a plan view: the source's centre goes from x = 0 to 30 with corner and
            // scale unchanged. The paper point that showed x = 100 now shows 130, so d is 30 and a
            // detail centred on 100 moves to 130.
            d = to - from;
            callout = calloutAt(paper);
        }
        // The callout stays on the source's frame even when the detail's
        // framing is the user's (locked).
        if (callout != 0 && vecLength(shift) > tolerance) moveGroup(callout, shift);
        // Written as "not greater" so that a NaN length also stops here; finite then rejects
        // infinite values.
        if (vp.locked || !(vecLength(d) > 1e-9) || !finite(d)) return;
        Object copy = *detail;
        copy.extras.edit().vp.edit().target = vp.target + d;
        // Both calls need the old and the new window, so they come before the replacement.
        carryWindowCircleDimensions(sheets, *detail, copy, model);
        carryWindowAxisLines(sheets, *detail, copy);
        sheets.replace(id, std::move(copy));
        ++moved;
    }
};

}  // namespace

int32_t followDetailSources(Document& sheets, const std::vector<std::shared_ptr<const Object>>& before,
                            const Document* model) {
    Follow f(sheets, model);
    const double ds = sheets.page.scale;
    // The tolerance divides by this scale, so a zero, negative or non-finite one counts as 1. At
    // 0.01 the tolerance is 0.0001 sheet units.
    f.drawingScale = ds > 0 && std::isfinite(ds) ? ds : 1;
    // A millionth of a paper millimetre, in sheet units.
    f.tolerance = 1e-6 / f.drawingScale;
    for (const std::shared_ptr<const Object>& o : before)
        if (isWindow(o)) f.before.emplace(o->id, o);
    // Settling replaces objects in the sheet, so the ids are listed beforehand.
    std::vector<int32_t> details;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (isWindow(o) && o->extras->vp->detailOf > 0) details.push_back(o->id);
    for (int32_t id : details) f.settle(id);
    return f.moved;
}
