/*
 * Reduces a curve to one list of points, sampled or stored, and pushes it as a preview line.
 */
#include "tools/common/curve_preview.h"

#include <vector>

#include "workspace/tool_preview.h"

void pushCurvePreview(ToolPreview& preview, const Object& curve) {
    if (curve.isMesh || curve.annot != AnnotNone) return;
    std::vector<Vec3> points;
    // A failed sampling may leave points partly filled; the assignment overwrites them.
    if (curve.prim == PrimNone || !curve.sampleCurve((boxDiagonal(curve.bounds) + 1) * 0.001, points))
        points = curve.points;
    if (points.empty()) return;
    pushPreviewObject(preview, points, closedIf(curve.closed));
}
