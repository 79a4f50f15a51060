/*
 * Moves the points of selected objects, one held point at a time or several chosen with a
 * rectangle. apply() keeps the editable objects and fills pointLists_, whose entries match
 * selected by index; held points and chosen_ refer to both by index, so lists and selection have
 * to change together. A click picks the nearest marked point and the next one moves it through
 * movePoint, while a rectangle with several points goes on to a base point and a destination
 * handled by movedChosen. Previews run the same edits on copies, and a real move opens an undo
 * step, replaces the record under its id and updates its component copies.
 */
#include "tools/editing/point_edit_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geom/scale_ops.h"
#include "mesh/sculpt.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "tools/common/pointer_view.h"
#include "tools/common/transform_objects.h"
#include "view/point_grips.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

// Displacements shorter than this move nothing.
constexpr double kNoMove = 1e-12;
// Vertices within this (scaled by the model size) of a moved grip go with it.
constexpr double kSameVertex = 1e-9;
// Points offered to object snapping, per object.
constexpr size_t kMaxSnapPoints = 4000;
// Lists longer than this show only the points near the pointer.
constexpr size_t kMaxMarkedPoints = 2500;
// Meshes previewed while moving chosen points.
constexpr size_t kMaxPreviewTriangles = 60000;

// Scales a pixel size by the interface scale and rounds it: 160 at a scale of 1.5 gives
// int(240.5), that is 240.
int px(double base) { return int(base * uiScale() + 0.5); }

// What an edited mesh loses: it is no longer a primitive and nothing of
// its parameters holds.
void becomePlainMesh(Object& o) {
    o.prim = PrimNone;
    o.controlPoints.clear();
    o.bulges.clear();
    if (ObjectExtras* x = o.extras.editIfStored()) x->bindings.clear();
}

// Decides what apply() keeps. A dimension needs at least three control points and an image exactly
// four; a curve needs two points and must be plain, a free curve or a bulge polyline. Curves of
// other primitive kinds are refused.
bool isEditableKind(const Object& o) {
    if (o.isMesh) return true;
    if (o.annot == AnnotDimension) return o.controlPoints.size() >= 3;
    if (o.annot == AnnotImage) return o.controlPoints.size() == 4;
    if (o.annot != AnnotNone || o.points.size() < 2) return false;
    return o.prim == PrimNone || o.prim == PrimFreeCurve || o.prim == PrimBulgePolyline;
}

// A point of a curve (not a mesh or an image) set to p by the rules of its
// kind; the points are rebuilt by the caller.
void setCurvePoint(Object& o, int k, const Vec3& p) {
    if (o.annot == AnnotDimension) {
        o.controlPoints.edit()[size_t(k)] = Vec3{p.x, p.y, 0};
        // The moved point is no longer tied to the model; a list that does
        // not match the points cannot say which entry it was.
        if (o.extras->dimAnchors.size() == o.controlPoints.size() * 3) {
            // dimAnchors holds three entries per control point, so point 2 clears entries 6, 7 and
            // 8 and the other points keep their ties.
            std::vector<int32_t>& a = o.extras.edit().dimAnchors.edit();
            a[size_t(k) * 3] = a[size_t(k) * 3 + 1] = a[size_t(k) * 3 + 2] = 0;
        } else {
            if (ObjectExtras* x = o.extras.editIfStored()) x->dimAnchors.clear();
        }
    } else if (o.prim == PrimFreeCurve) {
        o.controlPoints.edit()[size_t(k)] = p;
    } else if (o.prim == PrimBulgePolyline) {
        // The polyline stays planar: the point goes onto its plane.
        const Plane& pl = o.frame.get();
        // Subtracts the part of the offset along the normal, which relies on a unit normal. On the
        // plane z = 0, the point (3, 4, 5) becomes (3, 4, 0).
        o.controlPoints.edit()[size_t(k)] = p - pl.normal * vecDot(p - pl.origin, pl.normal);
    } else {
        o.points[size_t(k)] = p;
        // The stored snap points belong to the old shape.
        o.snapPoints.clear();
    }
}

// Rebuilds the points of a curve whose control points changed.
void rebuildCurve(Object& o) {
    // Plain curves are skipped because their points were written directly, and dimensions because
    // only their control points change here.
    if (o.annot == AnnotNone && (o.prim == PrimFreeCurve || o.prim == PrimBulgePolyline)) o.tessellate();
}

class PointEditTool : public SelTool {
public:
    PointEditTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona curvas, superficies, sólidos, cotas o imágenes cuyos puntos quieres mover";
    }

    // Takes the selection without messages and holds a point, as a grip
    // press does; false when that point is not there.
    bool holdFromGrip(int32_t objectId, int pointIndex) {
        retake(false);
        if (selecting || finished) return false;
        for (size_t i = 0; i < selected.size(); ++i) {
            // The object is looked up by id, since its place in selected is not known to the
            // caller. pointLists_ is read at the same index, so the lists must be built by then.
            if (selected[i]->id != objectId) continue;
            if (pointIndex < 0 || size_t(pointIndex) >= pointLists_[i].size()) return false;
            held_ = 1;
            heldObject_ = int(i);
            heldPoint_ = pointIndex;
            fromGrip_ = true;
            return true;
        }
        return false;
    }

    // A tool of a grip press has its selection and point already.
    void start() override {
        if (!fromGrip_) SelTool::start();
    }

    void apply() override {
        const Document& doc = activeDocument();
        std::vector<std::shared_ptr<const Object>> kept;
        bool refusedCurve = false;
        for (const auto& o : selected) {
            // Objects that can no longer be picked are dropped silently; only a refused kind that
            // is not a mesh changes the message shown when nothing is left.
            if (!o || !isPickable(doc, *o)) continue;
            if (isEditableKind(*o))
                kept.push_back(o);
            else if (!o->isMesh)
                refusedCurve = true;
        }
        selected = std::move(kept);
        if (selected.empty()) {
            setStatus(refusedCurve ? "Los círculos, arcos, elipses, espirales y hélices se editan con sus valores en "
                                     "Propiedades."
                                   : "No hay nada con puntos que mover en la selección.");
            finished = true;
            return;
        }
        rebuildLists();
    }

    PickMode pickModeAfter() override { return PickMode::Points; }

    std::string promptAfter() override {
        if (boxStep_ == 1)
            return std::to_string(chosen_.size()) + " puntos: punto base del desplazamiento  ·  Intro para soltarlos";
        if (boxStep_ == 2) return "Destino (o @x,y,z)  ·  Ctrl: en vertical  ·  Intro para soltarlos";
        if (held_) {
            if (selected[size_t(heldObject_)]->isMesh)
                return "Nueva posición del vértice (el resto del sólido se queda donde está)  ·  Ctrl: en vertical";
            return "Nueva posición del punto  ·  Ctrl: en vertical";
        }
        return "Haz clic en un punto (o arrástralo) para moverlo; con un rectángulo, varios  ·  Intro para terminar";
    }

    // With points chosen by a rectangle, Enter only drops that choice and the tool goes on.
    // Otherwise it ends the tool, even with a point held, and nothing is moved.
    void onEnterAfter() override {
        if (boxStep_ != 0) {
            chosen_.clear();
            boxStep_ = 0;
            return;
        }
        finished = true;
    }

    // The held point's own old position is the base, so a relative entry is a displacement of that
    // point; in the rectangle's last step it is the clicked base point.
    bool basePoint(Vec3& out) override {
        if (selecting) return false;
        if (boxStep_ == 2) {
            out = boxBase_;
            return true;
        }
        if (held_) {
            out = pointLists_[size_t(heldObject_)][size_t(heldPoint_)];
            return true;
        }
        return false;
    }

    void extraSnapPoints(std::vector<Vec3>& out) override {
        // Nothing is offered while a point is held, so it cannot snap back onto its own old
        // position. In the rectangle steps the points stay on offer, which lets the base point be
        // one of them.
        if (selecting || held_) return;
        for (const auto& list : pointLists_)
            if (list.size() <= kMaxSnapPoints) out.insert(out.end(), list.begin(), list.end());
    }

    // Exactly one kind of drag applies at a time: with a point held, a drag moves it; with nothing
    // held and no rectangle choice, a drag draws a rectangle.
    bool acceptsDragPoints() override { return !selecting && held_ && boxStep_ == 0; }
    bool wantsBoxDrag() override { return !selecting && !held_ && boxStep_ == 0; }

    void onBox(const View& view, const gfx::Rect& box, bool crossing, int mode) override {
        (void)crossing;
        if (selecting) return;
        chosen_.clear();
        if (mode == 2) return;
        for (size_t i = 0; i < pointLists_.size(); ++i)
            for (size_t k = 0; k < pointLists_[i].size(); ++k) {
                gfx::Vec2 s;
                if (!worldToScreen(view, pointLists_[i][k], s)) continue;
                // The left and top edges belong to the rectangle and the right and bottom edges do
                // not. A box from x = 10 with width 5 takes 10 up to just under 15.
                if (s.x >= box.x && s.x < box.x + box.width && s.y >= box.y && s.y < box.y + box.height)
                    chosen_.push_back({int(i), int(k)});
            }
        if (chosen_.empty()) {
            setStatus("No hay puntos dentro del rectángulo.");
        } else if (chosen_.size() == 1) {
            // A single point needs no base point, so it is held as if it had been clicked and
            // chosen_ is emptied to keep the two ways of moving apart.
            held_ = 1;
            heldObject_ = chosen_[0].first;
            heldPoint_ = chosen_[0].second;
            chosen_.clear();
        } else {
            boxStep_ = 1;
            setStatus(std::to_string(chosen_.size()) + " puntos elegidos.");
        }
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (boxStep_ == 1) {
            boxBase_ = point;
            boxStep_ = 2;
            return;
        }
        if (boxStep_ == 2) {
            // The displacement is the destination less the base point, so the base point need not
            // be one of the chosen points.
            moveChosen(point - boxBase_);
            return;
        }
        if (held_) {
            moveHeld(point);
            return;
        }
        pickPoint();
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting) return;
        if (boxStep_ != 0) {
            for (const auto& [i, k] : chosen_) out.markers.push_back(pointLists_[size_t(i)][size_t(k)]);
            if (boxStep_ == 2) {
                for (Object& o : chosenMoved(cursor - boxBase_)) previewObject(out, std::move(o));
            }
            return;
        }
        const View* view = pointerView();
        const gfx::Vec2 mouse = pointerPosition();
        const double near = px(160);
        for (const auto& list : pointLists_) {
            for (const Vec3& p : list) {
                // The limit is tested per object: a long list shows only points near the pointer,
                // and none without a view, while a short list beside it is shown whole.
                if (list.size() > kMaxMarkedPoints) {
                    gfx::Vec2 s;
                    if (!view || !worldToScreen(*view, p, s) || std::hypot(s.x - mouse.x, s.y - mouse.y) > near)
                        continue;
                }
                out.markers.push_back(p);
            }
        }
        if (held_) {
            Object o = *selected[size_t(heldObject_)];
            // movePoint works on the copy o, so the preview follows the rules of the final move;
            // when it refuses the cursor position, no moved shape is drawn.
            if (movePoint(o, heldPoint_, cursor)) previewObject(out, std::move(o));
        }
    }

private:
    void rebuildLists() {
        pointLists_.clear();
        for (const auto& o : selected) pointLists_.push_back(editablePoints(*o));
    }

    // Each way out of a held move ends here or sets finished itself. A tool started from a grip
    // ends with its point; one started normally waits for the next.
    void release() {
        held_ = 0;
        heldObject_ = heldPoint_ = -1;
        if (fromGrip_) finished = true;
    }

    // The marked point under the pointer, nearest on screen, the one
    // nearer to the eye when two lie within a pixel of each other.
    void pickPoint() {
        const View* view = pointerView();
        if (view) {
            const gfx::Vec2 mouse = pointerPosition();
            const double tolerance = px(12);
            double best = tolerance, bestDepth = 1e300;
            int winObject = -1, winPoint = -1;
            for (size_t i = 0; i < pointLists_.size(); ++i)
                for (size_t k = 0; k < pointLists_[i].size(); ++k) {
                    gfx::Vec2 s;
                    double depth = 0;
                    if (!worldToScreen(*view, pointLists_[i][k], s, &depth)) continue;
                    const double d = std::hypot(s.x - mouse.x, s.y - mouse.y);
                    // A point nearer by more than a pixel wins outright. Within a pixel of the
                    // best, it wins only when it is closer to the eye and inside the tolerance.
                    // With a tolerance of 12, a first point at 11.5 fails the first test but
                    // passes the second, as bestDepth starts huge.
                    if (d < best - 1 || (d < best + 1 && d < tolerance && depth < bestDepth)) {
                        best = d;
                        bestDepth = depth;
                        winObject = int(i);
                        winPoint = int(k);
                    }
                }
            if (winObject >= 0) {
                held_ = 1;
                heldObject_ = winObject;
                heldPoint_ = winPoint;
                return;
            }
        }
        setStatus("Haz clic sobre uno de los puntos marcados.");
    }

    void moveHeld(const Vec3& point) {
        const Vec3 old = pointLists_[size_t(heldObject_)][size_t(heldPoint_)];
        // Putting the point back where it was releases it without an undo step or a change to the
        // document.
        if (vecDistance(point, old) < kNoMove) {
            release();
            return;
        }
        // Keeps the old record alive after selected receives the new one; its id and its former
        // closed state are still needed below.
        const std::shared_ptr<const Object> source = selected[size_t(heldObject_)];
        Object moved = *source;
        if (!movePoint(moved, heldPoint_, point)) {
            release();
            return;
        }
        const bool wasClosed = source->isMesh && source->solidClosed;
        Document& doc = activeDocument();
        // The undo step is opened only after movePoint has succeeded, so a refused edit leaves
        // none behind, and before replace, so it covers the change.
        pushUndo();
        doc.replace(source->id, std::move(moved));
        syncComponentCopies(source->id);
        std::shared_ptr<const Object> now = doc.find(source->id);
        if (!now) {
            finished = true;
            return;
        }
        // The document now holds another record under this id. Keeping the old one would make the
        // next move start from the shape before this edit.
        selected[size_t(heldObject_)] = now;
        if (now->isMesh)
            setStatus(wasClosed && now->solidClosed ? "Vértice movido: el sólido sigue cerrado." : "Vértice movido.");
        rebuildLists();
        release();
    }

    // The selected objects with their chosen points moved by d, each with
    // the index of its object.
    std::vector<std::pair<int, Object>> movedChosen(Vec3 d) const {
        // Starts from the stored records and lists, not from an earlier result, so the preview can
        // call it for every cursor position without adding up displacements.
        std::vector<std::pair<int, Object>> out;
        for (size_t i = 0; i < selected.size(); ++i) {
            std::vector<int> ks;
            for (const auto& [oi, k] : chosen_)
                if (oi == int(i)) ks.push_back(k);
            if (ks.empty()) continue;
            Object o = *selected[i];
            const std::vector<Vec3>& list = pointLists_[i];
            if (o.isMesh) {
                // The chosen vertices are passed in one call. Moving them one after another could
                // catch a vertex again where it had just landed on another chosen one.
                std::vector<Vec3> from;
                for (int k : ks) from.push_back(list[size_t(k)]);
                o.mesh = translateVerticesNear(o.mesh.get(), from, d, kSameVertex);
                becomePlainMesh(o);
            } else if (o.annot == AnnotImage) {
                // An image changes as a whole: with its centre among the
                // chosen points (a box around all of it) it moves with them,
                // otherwise the first chosen corner or handle decides.
                const bool centre = std::find(ks.begin(), ks.end(), 4) != ks.end();
                const int k = centre ? 4 : ks.front();
                // One edit is enough because it rebuilds all four corners; a second would start
                // from corners that no longer match the list.
                editImagePoint(o, k, list[size_t(k)] + d);
            } else {
                // Targets come from the list of old positions, so the order of the points does not
                // matter, and the curve is rebuilt once after all of them.
                for (int k : ks) setCurvePoint(o, k, list[size_t(k)] + d);
                rebuildCurve(o);
            }
            out.push_back({int(i), std::move(o)});
        }
        return out;
    }

    std::vector<Object> chosenMoved(Vec3 d) const {
        std::vector<Object> out;
        for (auto& [i, o] : movedChosen(d)) out.push_back(std::move(o));
        return out;
    }

    void moveChosen(Vec3 d) {
        // Written in the negative so that a NaN length is refused too. The tool stays in the
        // destination step with its points still chosen.
        if (!(vecLength(d) >= kNoMove)) return;
        std::vector<std::pair<int, Object>> moved = movedChosen(d);
        Document& doc = activeDocument();
        // One undo step is opened before the loop and covers all the objects moved together.
        pushUndo();
        for (auto& [i, o] : moved) {
            const int32_t id = selected[size_t(i)]->id;
            doc.replace(id, std::move(o));
            syncComponentCopies(id);
        }
        std::vector<std::shared_ptr<const Object>> again;
        for (const auto& o : selected)
            if (auto now = doc.find(o->id)) again.push_back(now);
        // Records missing from the document are dropped, which shifts the indices. chosen_ is
        // therefore emptied and the lists are rebuilt before another point can be picked.
        selected = std::move(again);
        setStatus(std::to_string(chosen_.size()) + " puntos movidos.");
        chosen_.clear();
        boxStep_ = 0;
        if (selected.empty()) {
            finished = true;
            return;
        }
        rebuildLists();
    }

    static void previewObject(ToolPreview& out, Object o) {
        if (o.isMesh) {
            // The index list has three entries per triangle. A mesh at or above the limit gets no
            // moved preview, though the move itself still works.
            if (o.mesh->triangles.size() / 3 < kMaxPreviewTriangles) addMeshPreview(out, o.mesh.get());
            return;
        }
        // Dimensions and images are drawn through their control points, an image as a closed
        // outline; other curves use their points.
        const std::vector<Vec3>& pts = o.annot == AnnotDimension || o.annot == AnnotImage ? o.controlPoints.get() : o.points;
        pushPreviewObject(out, pts, closedIf(o.closed || o.annot == AnnotImage));
    }

    int held_ = 0;
    // Index into selected and pointLists_; this and heldPoint_ are valid only while held_ is not
    // 0.
    int heldObject_ = -1;
    int heldPoint_ = -1;
    bool fromGrip_ = false;
    std::vector<std::vector<Vec3>> pointLists_;
    // Pairs of object index and point index, both into pointLists_.
    std::vector<std::pair<int, int>> chosen_;
    // 0 without a rectangle choice, 1 while the base point is awaited, 2 while the destination is.
    int boxStep_ = 0;
    Vec3 boxBase_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newPointEditTool() { return std::make_unique<PointEditTool>(); }

std::unique_ptr<Tool> newPointEditTool(int32_t objectId, int pointIndex) {
    auto tool = std::make_unique<PointEditTool>();
    // The unfinished tool is destroyed when the point cannot be held, so the caller gets null
    // instead of a tool without a point.
    if (!tool->holdFromGrip(objectId, pointIndex)) return nullptr;
    tool->name = "Editar puntos";
    return tool;
}

bool movePoint(Object& o, int index, const Vec3& p) {
    if (index < 0) return false;
    if (o.annot == AnnotImage) return editImagePoint(o, index, p);
    if (o.isMesh) {
        // Taken before the mesh is replaced: the old position of the grip tells moveVerticesNear
        // which vertices go with it.
        const std::vector<Vec3> grips = editablePoints(o);
        if (size_t(index) >= grips.size()) return false;
        o.mesh = moveVerticesNear(o.mesh.get(), grips[size_t(index)], p, kSameVertex);
        becomePlainMesh(o);
        return true;
    }
    const size_t n = o.annot == AnnotDimension || o.prim == PrimFreeCurve || o.prim == PrimBulgePolyline
                         ? o.controlPoints.size()
                         : o.points.size();
    if (size_t(index) >= n) return false;
    setCurvePoint(o, index, p);
    rebuildCurve(o);
    return true;
}

bool editImagePoint(Object& image, int index, const Vec3& p) {
    // Six indices for four control points: the centre and the handle are derived by
    // editablePoints, not stored as control points.
    if (image.controlPoints.size() != 4 || index < 0 || index >= 6) return false;
    const std::vector<Vec3> pts = editablePoints(image);
    const std::vector<Vec3>& c = image.controlPoints.get();
    Mat4 m;
    if (index < 4) {
        // The opposite corner is two places on, so corner 3 is scaled about corner 1. Only
        // distances from it count: 5 before and 10 now doubles the image, in whatever direction p
        // lies.
        const Vec3 anchor = c[size_t((index + 2) % 4)];
        const double b = vecDistance(anchor, c[size_t(index)]);
        const double d = vecDistance(anchor, p);
        if (!(b > 1e-12) || !(d > 1e-9) || !std::isfinite(d)) return false;
        m = scaleMatrixAbout(anchor, d / b, d / b, d / b);
    } else if (index == 4) {
        m = translationMatrix(p - pts[4]);
    } else {
        const Vec3 centre = pts[4];
        const Vec3 n = vecNormalize(vecCross(c[1] - c[0], c[3] - c[0]));
        Vec3 h = pts[5] - centre, q = p - centre;
        // Both arms are flattened into the image plane, so a point above or below the image turns
        // it only by its direction within that plane.
        h = h - n * vecDot(h, n);
        q = q - n * vecDot(q, n);
        if (!(vecLength(h) >= 1e-12) || !(vecLength(q) >= 1e-12) || !(vecLength(n) > 0.5)) return false;
        // The signed angle from the old arm to the new one, counterclockwise about n. With n along
        // z, an arm (0, 2, 0) moved to (-3, 0, 0) gives atan2(6, 0), a quarter turn; the arm
        // lengths do not matter.
        const double angle = std::atan2(vecDot(vecCross(h, q), n), vecDot(h, q));
        m = axisRotationMatrix(centre, n, angle);
    }
    // The id is kept across the assignment, so callers can replace the record under it. The
    // reference c points into the old image and must not be used after this.
    const int32_t id = image.id;
    image = transformedObject(image, m);
    image.id = id;
    image.recompute();
    return true;
}
