/*
 * Replaces each selected object that can be split with its separate pieces. piecesOf does the
 * splitting without changing the document; apply decides which objects qualify, swaps them for
 * their pieces and reports the outcome in one status message. Objects that are skipped or yield
 * fewer than two pieces stay as they were.
 */
#include "tools/drawing/explode_tool.h"

#include <cstdio>
#include <string>
#include <vector>

#include "geom/curve_object.h"
#include "geom/polyline_ops.h"
#include "mesh/caps.h"
#include "mesh/polyline_join.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The pieces of one object, not yet in the document; fewer than two leave
// the object as it is.
std::vector<Object> piecesOf(const Object& o) {
    std::vector<Object> pieces;
    // Handled first, from its segments rather than its points, so that arcs stay arcs. Each
    // segment j becomes a curve from vertex j to j + 1: three segments give three pieces.
    if (o.prim == PrimBulgePolyline) {
        Plane plane;
        Polyline2 curve;
        if (!curveToPolyline2(o, plane, curve)) return pieces;
        const int segments = curve.segmentCount();
        for (int j = 0; j < segments; ++j)
            pieces.push_back(objectFromPolyline2(o, plane, subCurve(curve, j, j + 1)));
        return pieces;
    }
    if (o.isMesh) {
        std::vector<TriMesh> faces = explodeMesh(o);
        // A mesh with a single face has nothing to separate, so the empty result leaves it whole.
        if (faces.size() < 2) return pieces;
        for (const TriMesh& face : faces) pieces.push_back(newMeshObject(face, ObjectKind::Surface,
                                                                         activeDocument().currentLayer));
        return pieces;
    }
    for (const Polyline3& piece : splitAtCorners(o.points, o.closed))
        pieces.push_back(newCurveObject(piece.points, piece.closed, "Curva", activeDocument().currentLayer));
    return pieces;
}

class ExplodeTool : public SelTool {
public:
    ExplodeTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros a descomponer";
    }

    void apply() override {
        finished = true;
        Document& doc = activeDocument();
        int added = 0, coils = 0, windows = 0, annotations = 0;
        bool undoTaken = false;
        for (const auto& source : selected) {
            // Tested before splitting, because piecesOf would otherwise treat a coil as an
            // ordinary curve and cut it at its corners.
            if (source->prim == PrimSpiral || source->prim == PrimHelix) {
                ++coils;
                continue;
            }
            // A viewport window, a text, a leader or an image is not a
            // curve: its outline is all that splitting would keep of it.
            if (source->annot == AnnotViewport) {
                // Counted apart from the other annotations, so this test must come before the
                // general one, which would match windows too.
                ++windows;
                continue;
            }
            if (source->annot != AnnotNone) {
                ++annotations;
                continue;
            }
            std::vector<Object> pieces = piecesOf(*source);
            if (pieces.size() < 2) continue;
            // The checkpoint waits for the first object that really splits and is taken once, so
            // one undo covers the whole selection and a run without effect adds no step.
            if (!undoTaken) {
                pushUndo();
                undoTaken = true;
            }
            // Pieces come with the current layer, so the source's layer and colour are copied over
            // it. This is done before the source is erased.
            for (Object& piece : pieces) {
                piece.layer = source->layer;
                piece.hasColor = source->hasColor;
                piece.color = source->color;
                doc.add(std::move(piece));
                ++added;
            }
            doc.erase(source->id);
        }
        std::string message;
        // The number counts pieces, not sources: two objects split into 3 and 4 report 7. Notes
        // about skipped kinds are added after either sentence.
        if (added > 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Descompuesto en %d fendros.", added);
            message = text;
        } else {
            message = "No hay nada que descomponer.";
        }
        if (coils > 0)
            message += " Las espirales y hélices son una sola curva suave: no se descomponen (Partir sí las divide).";
        if (windows > 0) message += " Las ventanas de vista no son curvas: se quedan enteras.";
        if (annotations > 0)
            message += " Los textos, cotas, flechas, sombreados e imágenes no son curvas: se quedan enteros.";
        setStatus(message);
    }
};

}  // namespace

std::unique_ptr<Tool> newExplodeTool() { return std::make_unique<ExplodeTool>(); }
