/*
 * Turns a view definition, a section line or a camera into a ViewFrame, passes it to
 * hiddenLineView and packs the outcome with packViewLines. viewportLinework chooses by kind
 * between the standard and the section route. viewDirectionAxes works out the drawing axes without
 * running the classification, so its section branch must keep giving the same right and up as
 * sectionViewLinework.
 */
#include "sheets/view_lines.h"

#include <cmath>

#include "model/document.h"
#include "model/sheet_records.h"

namespace {

// The unit up direction, or zero when it is too short.
Vec3 unitUp(Vec3 up) {
    const double len = vecLength(up);
    return len > 1e-300 ? up / len : Vec3{0, 0, 0};
}

// The section line's direction with its component along up removed; false
// when nothing is left.
bool sectionAcross(Vec3 first, Vec3 second, Vec3 up, Vec3& across) {
    const Vec3 d = second - first;
    const Vec3 a = d - up * vecDot(d, up);
    const double len = vecLength(a);
    // Negated so that a NaN length fails as well as one too short to divide by.
    if (!(len > 1e-300)) return false;
    across = a / len;
    return true;
}

}  // namespace

bool viewDirectionAxes(const ViewDef& def, Vec3& right, Vec3& up) {
    if (def.kind <= 3) {
        const ViewFrame f = viewAxes(def.kind);
        right = f.xAxis;
        up = f.yAxis;
        return true;
    }
    const Vec3 n = unitUp(def.direction);
    Vec3 across;
    if (!sectionAcross(def.lineStart, def.lineEnd, n, across)) return false;
    up = n;
    // The inner product is the depth axis, the outer one the drawing's x, as in
    // sectionViewLinework: up (0, 0, 1) and across (1, 0, 0) give depth (0, 1, 0) and right (1, 0,
    // 0).
    right = vecCross(vecCross(n, across), n);
    if (def.side < 0) right = -right;
    return true;
}

ViewLines packViewLines(ProjectedView&& view) {
    ViewLines out;
    // NaN compares false, so it needs its own tests; the early return leaves the default record,
    // with empty still true.
    if (view.minX > view.maxX || std::isnan(view.minX) || std::isnan(view.maxX)) return out;
    out.visible = std::move(view.visible);
    out.hidden = std::move(view.hidden);
    out.groupLayers = std::move(view.groupLayers);
    out.groupLineTypes = std::move(view.groupLineTypes);
    out.groupWeights = std::move(view.groupWeights);
    out.sections = std::move(view.sections);
    out.minX = view.minX;
    out.minY = view.minY;
    out.maxX = view.maxX;
    out.maxY = view.maxY;
    out.empty = false;
    return out;
}

ViewLines standardViewLinework(const Document& doc, int32_t kind, bool showHidden) {
    return packViewLines(hiddenLineView(doc, viewAxes(kind), showHidden, SectionNone, {0, 0, 0}, nullptr));
}

ViewLines sectionViewLinework(const Document& doc, Vec3 first, Vec3 second, Vec3 up, int32_t cutSide,
                              bool showHidden) {
    const Vec3 n = unitUp(up);
    Vec3 across;
    if (!sectionAcross(first, second, n, across)) return {};
    ViewFrame f;
    f.depthAxis = vecCross(n, across);
    // Turning the depth axis before xAxis is derived from it reverses the drawing's x too, so the
    // frame keeps its handedness.
    if (cutSide < 0) f.depthAxis = -f.depthAxis;
    f.xAxis = vecCross(f.depthAxis, n);
    f.yAxis = n;
    const int32_t mode = cutSide == 0 ? SectionOnly : SectionCutView;
    return packViewLines(hiddenLineView(doc, f, showHidden, mode, first, nullptr));
}

ViewLines viewportLinework(const Document& doc, const ViewDef& def) {
    if (def.kind <= 3) return standardViewLinework(doc, def.kind, def.projectionFlag);
    // Side 0 makes sectionViewLinework choose SectionOnly.
    const int32_t side = def.kind == 4 ? 0 : def.side;
    return sectionViewLinework(doc, def.lineStart, def.lineEnd, def.direction, side, def.projectionFlag);
}

ViewLines cameraLinework(const Document& doc, const ViewCamera& camera, bool showHidden,
                         const std::vector<uint8_t>* layerMask) {
    return packViewLines(
        hiddenLineView(doc, camera.frame, showHidden, camera.sectionMode, camera.planePoint, layerMask));
}
