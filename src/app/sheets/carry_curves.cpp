#include "app/sheets/carry_curves.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/object_copy.h"
#include "model/sampling.h"
#include "workspace/shell_services.h"
#include "workspace/space_checkpoint.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"

namespace {

// The flattened copy of a model curve as seen in plan: false when it
// collapses to fewer than two points (a vertical line).
bool flattenForSheet(Object& c, double sheetScale) {
    const Plane plane = c.frame.get();
    if (std::fabs(std::fabs(plane.normal.z) - 1) >= 1e-9 || c.prim == PrimHelix) {
        // Seen in plan, a curve in a tilted plane is no longer that curve.
        c.prim = PrimNone;
        c.frame = Plane{};
        c.controlPoints.clear();
        c.bulges.clear();
    }
    for (Vec3& p : c.points) p.z = 0;
    if (auto* control = c.controlPoints.editIfStored())
        for (Vec3& p : *control) p.z = 0;
    if (auto* snaps = c.snapPoints.editIfStored())
        for (SnapPoint& p : *snaps) p.pos.z = 0;
    if (c.prim != PrimNone) {
        Plane flat = plane;
        flat.origin.z = 0;
        c.frame = flat;
    }
    c.points = dedupePoints(c.points, c.closed, 1e-9);
    if (c.points.size() < 2) return false;
    c.extras.edit().annotScale = 1 / (sheetScale > 0 ? sheetScale : 1);
    return true;
}

// The index of the target's layer named like the source layer (the last of
// several), appending a copy of the source layer when there is none.
int32_t layerFor(Document& target, const Document& source, int32_t sourceLayer) {
    if (sourceLayer < 0 || size_t(sourceLayer) >= source.layers.size()) return target.currentLayer;
    const Layer& from = source.layers[size_t(sourceLayer)];
    for (size_t i = target.layers.size(); i-- > 0;)
        if (target.layers[i].name == from.name) return int32_t(i);
    target.layers.push_back(from);
    return int32_t(target.layers.size() - 1);
}

}  // namespace

void carryCurves() {
    const bool fromSheet = sheetsActive();
    const Document& source = activeDocument();
    const auto curves = editableSelection(source, PickKinds::Curves, hiddenCategoriesForTools());
    if (curves.empty()) {
        setStatus(fromSheet ? "Selecciona las curvas de la l\u00e1mina que quieres llevar al modelo."
                            : "Selecciona las curvas del modelo que quieres llevar a la l\u00e1mina.");
        return;
    }
    SpaceState& targetSpace = storedSpace();
    // The carry is built on a copy, which replaces the target only when
    // something was carried; the target as it was becomes its undo step.
    Document target = targetSpace.document;
    const double sheetScale = fromSheet ? 1 : target.page.scale;
    int carried = 0;
    for (const auto& curve : curves) {
        Object c = *curve;
        c.id = 0;
        c.groupId = 0;
        detachFromGeneratedView(c);
        c.linkId = 0;
        c.linkTransform = Mat4{};
        if (!fromSheet && !flattenForSheet(c, sheetScale)) continue;
        c.layer = layerFor(target, source, curve->layer);
        target.add(std::move(c));
        ++carried;
    }
    if (carried == 0) {
        setStatus("No se ha llevado nada: vistas en planta, las curvas seleccionadas se quedan en un punto (son "
                  "verticales).");
        return;
    }
    pushUndoOf(targetSpace);
    targetSpace.document = std::move(target);
    const bool one = carried == 1;
    std::string text = one ? "1 curva llevada" : std::to_string(carried) + " curvas llevadas";
    text += fromSheet ? " al modelo 3D (en el plano XY). Cambia al espacio 3D para verla"
                      : " a la l\u00e1mina, vista en planta. Cambia al espacio 2D para verla";
    text += one ? "." : "s.";
    setStatus(text);
}
