/*
 * Runs a tool of up to three steps: pick a flat face, take an offset for its outline, then take a
 * depth when the result is a recess or a frame. pickFace stores the face's plane and loops, which
 * the offset step turns into either new curves or the profiles that the depth step cuts into or
 * raises from the solid. Clicks, typed numbers and Enter all end in applyOffset or applyDepth, so
 * the checks there cover each kind of input. The preview uses the same offset loops and profiles
 * as the final edit. A refused value leaves the step as it was, so another can be given.
 */
#include "tools/detailing/face_offset_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geom/curve_object.h"
#include "geom/offset.h"
#include "geom/polyline_ops.h"
#include "mesh/mesh_query.h"
#include "model/document.h"
#include "solids/face_contour_offset.h"
#include "solids/material_add_remove.h"
#include "tools/common/face_pick.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The last distance and depth applied, for the whole run of the program.
double gFaceOffsetDistance = 20;
double gFaceOffsetDepth = 5;

// The values index the labels in options() and are cycled modulo 3 there, so the order, the labels
// and the modulus have to change together.
enum Result { CurveOnly = 0, Recess = 1, Frame = 2 };

const char* const kTooWide = "El desfase es demasiado grande para esa cara.";

// The closed curve of a loop in the plane, as a curve object samples it.
std::vector<Vec3> loopPoints(const Plane& plane, const Polyline2& loop) {
    // A default object serves as the template because only the sampled points are kept.
    return objectFromPolyline2(Object{}, plane, loop).points;
}

class FaceOffsetTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    // The face is picked from the pointer itself, so a snapped point has no use until the offset
    // step.
    bool noSnap() override { return step == 0; }

    std::string prompt() override {
        if (step == 0) return "Haz clic en una cara plana de un sólido (marcos, tableros, cercos)";
        if (step == 1)
            return "Distancia del desfase: clic o escribe un número (hacia dentro de la cara; negativo, hacia fuera)";
        return std::string("Profundidad del ") + (resultMode == Recess ? "rebaje" : "marco") +
               ": clic o escribe un número";
    }

    // The first step ignores the point given. The offset step moves it onto the face's plane, and
    // the depth step takes its height above the clicked point along the normal.
    void onPoint(const Vec3& point, const Plane&) override {
        if (step == 0)
            pickFace();
        else if (step == 1)
            applyOffset(offsetFromPoint(cursorOnFacePlane(point)));
        else
            applyDepth(vecDot(point - hitPoint, facePlane.normal));
    }

    bool onNumber(double value) override {
        // Returning false leaves a number unused while there is no face to apply it to.
        if (step == 0) return false;
        if (step == 1)
            applyOffset(value);
        else
            applyDepth(value);
        return true;
    }

    void onEnter() override {
        if (step == 0)
            finished = true;
        else if (step == 1)
            applyOffset(gFaceOffsetDistance);
        else
            applyDepth(gFaceOffsetDepth);
    }

    bool basePoint(Vec3& out) override {
        if (step != 2) return false;
        out = hitPoint;
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane&, std::string& out) override {
        if (step == 1) {
            out = "desfase " + formatLength(offsetFromPoint(cursorOnFacePlane(cursor)), 2);
            return true;
        }
        if (step == 2) {
            out = "profundidad " + formatLength(std::fabs(vecDot(cursor - hitPoint, facePlane.normal)), 2);
            return true;
        }
        return false;
    }

    // The same origin and normal that onPoint and the readout measure the depth with, so a point
    // on this axis gives its full distance as the depth.
    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (step != 2) return false;
        origin = hitPoint;
        direction = facePlane.normal;
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        // The mode is fixed once a depth is asked for, because the profiles were built for that
        // mode in applyOffset.
        if (step == 2) return;
        static const char* const labels[] = {"solo la curva", "rebaje del centro", "marco en relieve"};
        out.push_back({std::string("Resultado: ") + labels[resultMode], [this] { resultMode = (resultMode + 1) % 3; }});
    }

    void drawPreview(const Vec3& cursor, const Plane&, ToolPreview& out) override {
        if (step == 0) {
            previewFaceUnderPointer(out);
        } else if (step == 1) {
            for (const Polyline2& loop : offsetLoops(offsetFromPoint(cursorOnFacePlane(cursor))))
                pushPreviewObject(out, loopPoints(facePlane, loop), PreviewLine::Closed);
        } else {
            double d = std::fabs(vecDot(cursor - hitPoint, facePlane.normal));
            // A recess goes against the face normal and a frame along it. The sign of the
            // pointer's height is dropped first, so moving to either side of the face previews the
            // same result.
            if (resultMode == Recess) d = -d;
            const Vec3 shift = facePlane.normal * d;
            for (const std::vector<Vec3>& profile : profiles) {
                std::vector<Vec3> moved = profile;
                for (Vec3& p : moved) p += shift;
                pushPreviewObject(out, profile, PreviewLine::Closed);
                pushPreviewObject(out, moved, PreviewLine::Closed);
            }
        }
    }

private:
    void pickFace() {
        FacePick pick;
        const FaceToEdit found = pickEditableFaceUnderPointer(pick);
        if (found != FaceToEdit::Found) {
            setStatus(found == FaceToEdit::None ? "No hay ninguna cara bajo el cursor." : kLockedLayerText);
            return;
        }
        Plane plane;
        std::vector<Polyline2> loops;
        std::string msg;
        // An offset of 0 gives the face's own outline, along with the plane its 2D loops lie in.
        if (!offsetFaceContour(pick.object->mesh.get(), pick.triangle, 0, plane, loops, msg)) {
            setStatus(msg);
            return;
        }
        // The loop enclosing the largest area, the outer one, goes first.
        size_t outer = 0;
        // Starting below zero lets even a loop of area 0 be taken as the first candidate.
        double largest = -1;
        for (size_t i = 0; i < loops.size(); ++i) {
            const double area = curveArea(objectFromPolyline2(Object{}, plane, loops[i]));
            if (area > largest) {
                largest = area;
                outer = i;
            }
        }
        // Brings the outer loop to the front and keeps the others in order: with loops A, B, C and
        // C the largest, the result is C, A, B. offsetFromPoint and offsetLoops rely on index 0
        // being the outer loop.
        std::rotate(loops.begin(), loops.begin() + long(outer), loops.begin() + long(outer) + 1);
        faceObject = pick.object;
        faceTriangle = pick.triangle;
        facePlane = plane;
        hitPoint = pick.point;
        faceLoops = std::move(loops);
        sampledLoops.clear();
        // Inside tests need plain polygons, so each loop is sampled to points and brought back to
        // plane coordinates. The order stays that of faceLoops.
        for (const Polyline2& loop : faceLoops) {
            std::vector<Vec2> flat;
            for (Vec3 p : loopPoints(facePlane, loop)) flat.push_back(planeCoords(facePlane, p));
            sampledLoops.push_back(std::move(flat));
        }
        // Only the outer loop counts here. The value sets the scale of the tolerance in
        // offsetLoops.
        reach = 0;
        for (Vec2 p : faceLoops.front().points) reach = std::max(reach, vecLength(p));
        setStatus("");
        step = 1;
    }

    // Where the pointer's ray meets the face's plane; the point dropped onto
    // the plane when the ray runs along it or there is no view.
    Vec3 cursorOnFacePlane(const Vec3& point) const {
        const Vec3 n = facePlane.normal;
        Vec3 origin, dir;
        if (pointerRay(origin, dir)) {
            // Solves for the ray parameter at the plane. With the ray starting 10 above the plane
            // and pointing straight down, along is -1 and the other product is -10, so the
            // parameter is 10. A value of along near 0 would make the division blow up.
            const double along = vecDot(dir, n);
            if (std::fabs(along) > 1e-9) return origin + dir * (vecDot(facePlane.origin - origin, n) / along);
        }
        return point - n * vecDot(point - facePlane.origin, n);
    }

    // The distance from the point to the face's outline: positive inside
    // the face, negative outside it or inside a hole.
    double offsetFromPoint(const Vec3& p) const {
        // The size is the distance to the nearest loop, whether border or hole, and the sign is
        // decided separately. A point 5 inside the border and 20 from a hole gives 5; one within a
        // hole, 2 from its edge, gives -2.
        const Vec2 q = planeCoords(facePlane, p);
        double m = 1e300;
        for (const Polyline2& loop : faceLoops) {
            double d = 1e300;
            polyline2ClosestParam(loop, q, &d);
            m = std::min(m, d);
        }
        // Inside means within the outer polygon and within none of the holes; the loop below stops
        // at the first hole that holds the point.
        bool inside = !sampledLoops.empty() && pointInPolygon(sampledLoops.front(), q);
        for (size_t i = 1; inside && i < sampledLoops.size(); ++i) inside = !pointInPolygon(sampledLoops[i], q);
        return inside ? m : -m;
    }

    // Every loop of the face offset by d, in order; a loop whose offset
    // collapses is left out, the outer one as much as a hole. outerKept
    // tells whether the first result is the outer loop's offset.
    std::vector<Polyline2> offsetLoops(double d, bool* outerKept = nullptr) const {
        std::vector<Polyline2> out;
        if (outerKept) *outerKept = false;
        // The tolerance grows with the size of the face and of the offset: a reach of 500 and an
        // offset of 20 give 1e-7 × 521, about 0.00005.
        const double tol = 1e-7 * (reach + std::fabs(d) + 1);
        for (size_t i = 0; i < faceLoops.size(); ++i) {
            Polyline2 moved;
            // A zero offset copies the loop as it is and skips both the offsetting and its check.
            if (std::fabs(d) < 1e-12)
                moved = faceLoops[i];
            else if (!offsetPolyline(faceLoops[i], d, moved) || !isTrueOffset(faceLoops[i], moved, d, tol))
                continue;
            if (moved.points.size() < 2) continue;
            // Set only when loop 0 gets this far, so a caller can tell an outer result from a hole
            // that merely comes first in the list.
            if (i == 0 && outerKept) *outerKept = true;
            out.push_back(std::move(moved));
        }
        return out;
    }

    // Used for clicks, typed values and Enter alike. Curves are added at once and end the tool;
    // the other two modes only store profiles and move on to the depth, leaving the document
    // alone.
    void applyOffset(double x) {
        bool outerKept = false;
        const std::vector<Polyline2> loops = offsetLoops(x, &outerKept);
        // A recess is cut inside the offset outer border: without it, a
        // grown hole alone would cut around the hole instead.
        if (loops.empty() || (resultMode != CurveOnly && !outerKept)) {
            setStatus(kTooWide);
            return;
        }
        // Kept for the status text that applyDepth writes at the end.
        offset = x;
        // Remembered as soon as the offset is accepted, even if the depth step is then cancelled.
        gFaceOffsetDistance = x;
        if (resultMode == Recess) {
            profiles.clear();
            // Holes that survive the offset go in as profiles too, after the outer one.
            for (const Polyline2& loop : loops) profiles.push_back(loopPoints(facePlane, loop));
            step = 2;
            return;
        }
        if (resultMode == Frame) {
            // The ring between the border and its offset; holes play no part.
            profiles = {loopPoints(facePlane, faceLoops.front()), loopPoints(facePlane, loops.front())};
            step = 2;
            return;
        }
        // The undo step is taken only after the offset has succeeded, so a refused distance leaves
        // no empty step behind.
        pushUndo();
        Document& doc = activeDocument();
        // A group is made only for two or more curves; a single one keeps group id 0.
        const int32_t group = loops.size() > 1 ? doc.addGroup("Contorno desfasado", false) : 0;
        const Object templ = newCurveObject({}, false, "Curva", activeDocument().currentLayer);
        std::vector<int32_t> ids;
        for (const Polyline2& loop : loops) {
            Object curve = objectFromPolyline2(templ, facePlane, loop);
            curve.groupId = group;
            ids.push_back(doc.add(std::move(curve))->id);
        }
        // The new curves become the selection, replacing what was selected before.
        doc.selection = std::move(ids);
        setStatus("Contorno desfasado " + formatLength(x, 2) +
                  ". Con «Quitar material» o «Empujar y tirar» haces el tablero o el marco.");
        finished = true;
    }

    void applyDepth(double value) {
        const double x = std::fabs(value);
        // Written as a negated comparison so that NaN is refused as well as values near 0.
        if (!(x >= 1e-9)) {
            setStatus("La profundidad no puede ser cero.");
            return;
        }
        Document& doc = activeDocument();
        // Looked up again by id because the document may have changed since the face was picked.
        // When the object is gone the tool just ends.
        const std::shared_ptr<const Object> solid = faceObject ? doc.find(faceObject->id) : nullptr;
        if (!solid) {
            finished = true;
            return;
        }
        // The layer may have been locked since the face was picked.
        if (!doc.isEditable(*solid)) {
            setStatus(kLockedLayerText);
            return;
        }
        TriMesh result;
        std::string msg;
        // The result is built in a local mesh, so a failure here leaves the document and the undo
        // history untouched and the tool still waiting for a depth.
        if (!addRemoveMaterial(solid->mesh.get(), profiles, facePlane.normal, x, resultMode == Frame, result, msg)) {
            setStatus(msg);
            return;
        }
        pushUndo();
        const int32_t id = solid->id;
        // The object is replaced under its own id, and only then are the component copies
        // synchronised, since that call is given nothing but the id.
        doc.replace(id, meshEditedCopy(*solid, std::move(result)));
        syncComponentCopies(id);
        // Only a depth that worked becomes the value offered for Enter.
        gFaceOffsetDepth = x;
        setStatus(std::string(resultMode == Recess ? "Rebaje de " : "Marco en relieve de ") + formatLength(x, 2) +
                  " a " + formatLength(offset, 2) + " del borde.");
        finished = true;
    }

    // The flat face under the pointer, shaded, with its outline; the
    // outline is kept while the pointer stays on the same face.
    void previewFaceUnderPointer(ToolPreview& out) {
        FacePick pick;
        // A face the tool would refuse is not offered.
        if (pickEditableFaceUnderPointer(pick) != FaceToEdit::Found) return;
        // Grows the triangle hit into the list of triangles of its flat face; an empty list means
        // there is nothing to shade.
        const std::vector<int32_t> region = flatFaceOfObject(*pick.object, pick.triangle);
        if (region.empty()) return;
        const TriMesh& mesh = pick.object->mesh.get();
        for (int32_t t : region)
            for (size_t k = 0; k < 3; ++k)
                out.fillTriangles.push_back(mesh.vertices[size_t(mesh.triangles[size_t(t) * 3 + k])]);
        // The object pointer and the region's first triangle identify the face. Holding the shared
        // pointer keeps the old object alive, so a new object cannot appear at the same address
        // and be mistaken for it.
        if (pick.object != hoverObject || region.front() != hoverFirst) {
            hoverObject = pick.object;
            hoverFirst = region.front();
            hoverLoops = regionBoundaryLoops(mesh, region);
        }
        for (const std::vector<Vec3>& loop : hoverLoops) pushPreviewObject(out, loop, PreviewLine::Closed);
    }

    // 0 picks the face, 1 takes the offset, 2 takes the depth. The fields below, apart from the
    // mode and the hover cache, are filled on the way from one step to the next.
    int step = 0;
    int resultMode = CurveOnly;
    // The object as it was when picked; applyDepth uses only its id and works on the current
    // version.
    std::shared_ptr<const Object> faceObject;
    int32_t faceTriangle = -1;
    Plane facePlane;
    Vec3 hitPoint{0, 0, 0};
    // The outer loop is at index 0, followed by any holes.
    std::vector<Polyline2> faceLoops;
    std::vector<std::vector<Vec2>> sampledLoops;  // faceLoops as curves sample them, for inside tests
    double reach = 0;                            // farthest outline point from the plane's origin
    double offset = 0;
    // World-space outlines for the depth step. For a recess they are the offset loops; for a
    // frame, exactly two: the border, then its offset.
    std::vector<std::vector<Vec3>> profiles;
    std::shared_ptr<const Object> hoverObject;
    int32_t hoverFirst = -1;
    std::vector<std::vector<Vec3>> hoverLoops;
};

}  // namespace

std::unique_ptr<Tool> newFaceOffsetTool() { return std::make_unique<FaceOffsetTool>(); }

double lastFaceOffsetDistance() { return gFaceOffsetDistance; }
double lastFaceOffsetDepth() { return gFaceOffsetDepth; }
