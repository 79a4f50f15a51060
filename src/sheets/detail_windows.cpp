#include "sheets/detail_windows.h"

#include <cmath>
#include <unordered_map>

#include "model/document.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/window_circle_dims.h"

namespace {

bool isWindow(const std::shared_ptr<const Object>& o) { return o && o->annot == AnnotViewport; }

// The model displacement under the paper place of the point seen at
// `target` through the source as it was (`was`) and as it is (`now`): the
// point the old source showed there against the one the new one shows. A
// source that maps no paper point back to the model (a perspective) gives
// its view centre's displacement.
Vec3 displacementUnder(const Object& was, const Object& now, Vec3 target, double drawingScale) {
    Vec3 paper, from, to;
    if (vpModelToPaper(was, drawingScale, target, paper) && vpPaperToModel(was, drawingScale, paper, from) &&
        vpPaperToModel(now, drawingScale, paper, to)) {
        const Vec3 d = to - from;
        if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) return d;
    }
    return now.extras->vp->target - was.extras->vp->target;
}

struct Follow {
    Document& sheets;
    const Document* model;
    std::unordered_map<int32_t, std::shared_ptr<const Object>> before;  // windows by id
    std::unordered_map<int32_t, int> state;                             // 1 being settled, 2 settled
    int32_t moved = 0;

    void settle(int32_t id) {
        int& s = state[id];
        if (s != 0) return;
        s = 1;
        settleDetail(id);
        state[id] = 2;
    }

    void settleDetail(int32_t id) {
        const std::shared_ptr<const Object> detail = sheets.find(id);
        if (!isWindow(detail)) return;
        const VpData& vp = detail->extras->vp;
        if (vp.detailOf <= 0 || vp.detailOf == id || vp.locked) return;
        // A source that is itself a detail follows its own source first; a
        // loop of links (a damaged file) stops where it closes.
        const std::shared_ptr<const Object> linked = sheets.find(vp.detailOf);
        if (isWindow(linked) && linked->extras->vp->detailOf > 0) settle(vp.detailOf);
        const std::shared_ptr<const Object> source = sheets.find(vp.detailOf);
        const auto was = before.find(vp.detailOf);
        if (!isWindow(source) || was == before.end() || was->second == source) return;
        const double ds = sheets.page.scale;
        const Vec3 d = displacementUnder(*was->second, *source, vp.target, ds > 0 && std::isfinite(ds) ? ds : 1);
        if (!(vecLength(d) > 1e-9)) return;
        Object copy = *detail;
        copy.extras.edit().vp.edit().target = vp.target + d;
        carryWindowCircleDimensions(sheets, *detail, copy, model);
        sheets.replace(id, std::move(copy));
        ++moved;
    }
};

}  // namespace

int32_t followDetailSources(Document& sheets, const std::vector<std::shared_ptr<const Object>>& before,
                            const Document* model) {
    Follow f{sheets, model, {}, {}, 0};
    for (const std::shared_ptr<const Object>& o : before)
        if (isWindow(o)) f.before.emplace(o->id, o);
    std::vector<int32_t> details;
    for (const std::shared_ptr<const Object>& o : sheets.objects)
        if (isWindow(o) && o->extras->vp->detailOf > 0) details.push_back(o->id);
    for (int32_t id : details) f.settle(id);
    return f.moved;
}
