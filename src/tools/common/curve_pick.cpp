#include "tools/common/curve_pick.h"

#include "geom/curve_object.h"
#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "view/pick.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"

bool pickCurveUnderCursor(CurvePick& out) {
    const View* view = pointerView();
    if (!view) return false;
    const gfx::Vec2 mouse = pointerPosition();
    const Document& doc = activeDocument();
    const int32_t id = pickObject(doc, *view, mouse, kPickCurves);
    if (id < 0) return false;
    std::shared_ptr<const Object> curve = doc.find(id);
    if (!curve || curve->isMesh || curve->annot != AnnotNone || curve->points.size() < 2) return false;
    double param = 0;
    Vec3 point;
    if (!pickSegment(*view, mouse, *curve, param, point)) return false;
    out.curve = std::move(curve);
    out.param = param;
    out.point = point;
    return true;
}

void replaceWithPieces(const Object& old, const Plane& plane, const std::vector<Polyline2>& pieces) {
    Document& doc = activeDocument();
    const int32_t id = old.id;
    if (pieces.size() == 1) {
        Object piece = objectFromPolyline2(old, plane, pieces[0]);
        piece.linkId = old.linkId;
        piece.linkTransform = old.linkTransform;
        piece.groupId = old.groupId;
        doc.replace(id, std::move(piece));
        syncComponentCopies(id);
        return;
    }
    for (const Polyline2& p : pieces) doc.add(objectFromPolyline2(old, plane, p));
    doc.erase(id);
}
