#include "tools/common/curve_pick.h"

#include <cmath>

#include "geom/curve_object.h"
#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "view/pick.h"
#include "view/view_camera.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"

bool isCurveObject(const std::shared_ptr<const Object>& o) {
    return o && !o->isMesh && o->annot == AnnotNone && o->points.size() >= 2;
}

namespace {

// The place on the curve seen at the spot: its segment nearest the ray
// through the spot; with nearOnly, only when that segment shows within the
// pick tolerance of the spot.
bool curveShownAt(const View& view, gfx::Vec2 spot, std::shared_ptr<const Object> curve, bool nearOnly,
                  CurvePick& out) {
    if (!isCurveObject(curve)) return false;
    double param = 0;
    Vec3 near;
    if (!pickSegment(view, spot, *curve, param, near)) return false;
    gfx::Vec2 shown;
    if (nearOnly && (!worldToScreen(view, near, shown) ||
                     std::hypot(double(shown.x - spot.x), double(shown.y - spot.y)) > pickTolerance()))
        return false;
    out.curve = std::move(curve);
    out.param = param;
    out.point = near;
    return true;
}

}  // namespace

bool pickCurveAt(const Vec3& point, CurvePick& out) {
    const View* view = pointerView();
    gfx::Vec2 at;
    if (!view || !worldToScreen(*view, point, at)) return false;
    const Document& doc = activeDocument();
    // The curve under the pointer when the point lies on it too (a click
    // snapped to where two curves cross keeps the one the pointer is on);
    // else the curve seen at the point.
    const int32_t under = pickObject(doc, *view, pointerPosition(), PickKinds::Curves);
    if (under >= 0 && curveShownAt(*view, at, doc.find(under), true, out)) return true;
    const int32_t id = pickObject(doc, *view, at, PickKinds::Curves);
    return id >= 0 && curveShownAt(*view, at, doc.find(id), false, out);
}

bool pickCurveAtOrSay(const Vec3& point, CurvePick& out) {
    if (pickCurveAt(point, out)) return true;
    setStatus("Haz clic sobre una curva.");
    return false;
}

Object plainCurveLike(const Object& like, std::vector<Vec3> points) {
    Object curve = newCurveObject(std::move(points), false, "Curva", activeDocument().currentLayer);
    curve.layer = like.layer;
    curve.hasColor = like.hasColor;
    curve.color = like.color;
    return curve;
}

void replaceWithSpacePieces(const Object& old, const std::vector<Polyline3>& pieces) {
    Document& doc = activeDocument();
    for (const Polyline3& piece : pieces) doc.add(plainCurveLike(old, piece.points));
    doc.erase(old.id);
}

void replaceWithPieces(const Object& old, const Plane& plane, const std::vector<Polyline2>& pieces) {
    Document& doc = activeDocument();
    const int32_t id = old.id;
    // Every piece keeps how the curve was drawn (weight, type) and its group.
    auto pieceOf = [&](const Polyline2& p) {
        Object piece = objectFromPolyline2(old, plane, p);
        piece.lineWeight = old.lineWeight;
        piece.lineType = old.lineType;
        piece.groupId = old.groupId;
        return piece;
    };
    if (pieces.size() == 1) {
        // The one piece is the curve itself, edited: it keeps the id and the
        // link to the other copies of its component, which follow it.
        Object piece = pieceOf(pieces[0]);
        piece.linkId = old.linkId;
        piece.linkTransform = old.linkTransform;
        doc.replace(id, std::move(piece));
        syncComponentCopies(id);
        return;
    }
    for (const Polyline2& p : pieces) doc.add(pieceOf(p));
    doc.erase(id);
}
