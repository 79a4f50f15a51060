#include "tools/common/curve_pick.h"

#include "geom/curve_object.h"
#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "view/pick.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"

bool isCurveObject(const std::shared_ptr<const Object>& o) {
    return o && !o->isMesh && o->annot == AnnotNone && o->points.size() >= 2;
}

bool pickCurveUnderCursor(CurvePick& out) {
    const View* view = pointerView();
    if (!view) return false;
    const gfx::Vec2 mouse = pointerPosition();
    const Document& doc = activeDocument();
    const int32_t id = pickObject(doc, *view, mouse, PickKinds::Curves);
    if (id < 0) return false;
    std::shared_ptr<const Object> curve = doc.find(id);
    if (!isCurveObject(curve)) return false;
    double param = 0;
    Vec3 point;
    if (!pickSegment(*view, mouse, *curve, param, point)) return false;
    out.curve = std::move(curve);
    out.param = param;
    out.point = point;
    return true;
}

bool pickCurveOrSay(CurvePick& out) {
    if (pickCurveUnderCursor(out)) return true;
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
