/*
 * Merges what the selection holds in one pass: apply sorts it into meshes and open curves, sends
 * each group of two or more to its own routine and shows their sentences as one status. Curves are
 * tried as 2D polylines in the plane of the first and fall back to 3D chains when one does not
 * fit. Both paths keep one order: join, stop if the count did not drop, mark unchanged inputs,
 * take the undo, erase the used curves, add the results. The curve list, the flat or 3D forms and
 * the alone flags share one index, so none may be reordered or filtered by itself.
 */
#include "tools/drawing/join_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "geom/curve_join.h"
#include "geom/curve_object.h"
#include "mesh/polyline_join.h"
#include "model/document.h"
#include "model/trimesh.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

using ObjectList = std::vector<std::shared_ptr<const Object>>;

// End points closer than this meet.
constexpr double kJoinTolerance = kCurveEndTolerance;
// Mesh vertices closer than this become one.
constexpr double kWeldTolerance = 1e-7;

bool near2(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) < kJoinTolerance; }
bool near3(Vec3 a, Vec3 b) { return vecLength(a - b) < kJoinTolerance; }

// Whether a result is one input alone (forwards or backwards): such a
// curve joined nothing and keeps its object.
template <class P, class Near>
bool samePoints(const std::vector<P>& a, const std::vector<P>& b, Near near) {
    // Two empty lists would pass the loop untouched and count as equal, so they are turned away
    // here.
    if (a.size() != b.size() || a.empty()) return false;
    bool forward = true, backward = true;
    // Both readings are tested in one pass that stops once both have failed. With a = P, Q, R and
    // b = R, Q, P, forward fails at i = 0 while backward holds to the end, so the two are the same
    // curve.
    for (size_t i = 0; i < a.size() && (forward || backward); ++i) {
        forward = forward && near(a[i], b[i]);
        backward = backward && near(a[i], b[b.size() - 1 - i]);
    }
    return forward || backward;
}

// The input that stands for a joined result: the first curve, in
// selection order, that went into it (both its ends are points of the
// result); the first curve that joined anything when none is found. The
// result takes its layer and colour, never those of a curve that joined
// nothing.
template <class P, class Near>
size_t memberOf(const std::vector<P>& result, const std::vector<const std::vector<P>*>& inputs,
                const std::vector<bool>& alone, Near near) {
    auto holds = [&](const P& p) {
        return std::any_of(result.begin(), result.end(), [&](const P& q) { return near(p, q); });
    };
    // inputs.size() stands for "none yet". It is also what comes back when every input is alone or
    // empty, so callers must check the result before using it as an index.
    size_t fallback = inputs.size();
    for (size_t c = 0; c < inputs.size(); ++c) {
        if (alone[c] || inputs[c]->empty()) continue;
        if (fallback == inputs.size()) fallback = c;
        // Testing the two ends is enough to pick a source. For a result through 0, 1, 2 made from
        // the inputs 1–2 and 0–1, in that order, index 0 is returned.
        if (holds(inputs[c]->front()) && holds(inputs[c]->back())) return c;
    }
    return fallback;
}

// The format must hold exactly two %d, filled in the order a, b. Text beyond 95 characters is cut.
std::string countText(const char* format, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

class JoinTool : public SelTool {
public:
    JoinTool() {
        kindFilter = PickKinds::Any;
        minCount = 2;
        selectionPrompt = "Selecciona las curvas o mallas a unir (al menos dos)";
    }

    void apply() override {
        finished = true;
        ObjectList meshes, curves;
        for (const auto& o : selected) {
            // Closed curves fall through both branches: they have no free end to join and stay
            // untouched.
            if (o->isMesh)
                meshes.push_back(o);
            else if (!o->closed)
                curves.push_back(o);
        }
        std::string message;
        // The minimum of two counts objects of any kind, so one mesh with one open curve gets this
        // far, reaches neither join and ends in "Nada que unir."
        if (curves.size() >= 2) message += joinCurves(curves);
        if (meshes.size() >= 2) message += joinMeshes(meshes);
        setStatus(message.empty() ? std::string("Nada que unir.") : message);
    }

private:
    // Called by each routine just before its first change to the document. The flag makes a run
    // that joins both curves and meshes take one checkpoint, and a run that changes nothing takes
    // none.
    void takeUndo() {
        if (undoTaken_) return;
        pushUndo();
        undoTaken_ = true;
    }

    // Replaces the curves that joined by the joined results; the message
    // part of the curves.
    std::string joinCurves(const ObjectList& curves) {
        Plane plane;
        std::vector<Polyline2> flat(curves.size());
        // The first curve sets the plane, and the others are then expressed in that same frame.
        // The loop stops at the first that does not fit, and the partly filled flat list is then
        // left unused.
        bool planar = curveToPolyline2(*curves[0], plane, flat[0]);
        for (size_t i = 1; planar && i < curves.size(); ++i) planar = polyline2InFrame(*curves[i], plane, flat[i]);
        return planar ? joinFlat(curves, plane, flat) : joinInSpace(curves);
    }

    std::string joinFlat(const ObjectList& curves, const Plane& plane, const std::vector<Polyline2>& flat) {
        std::vector<Polyline2> joined = joinPolylines2(flat, kJoinTolerance);
        // Each join lowers the number of curves, so a count that has not dropped means nothing
        // met. Leaving here, before takeUndo, keeps the undo history unchanged.
        if (joined.size() >= curves.size()) return "Las curvas no se tocan por sus extremos. ";
        std::vector<bool> alone(curves.size(), false);
        std::vector<bool> keepResult(joined.size(), false);
        // Three curves of which the first two meet give two results: the third input is marked
        // alone and its result is kept out of the adding loop, so used is 2, made is 1 and the
        // third object is never touched.
        markAlone(joined.size(), curves.size(), alone, keepResult, [&](size_t r, size_t c) {
            return joined[r].closed == flat[c].closed && samePoints(joined[r].points, flat[c].points, near2);
        });
        takeUndo();
        Document& doc = activeDocument();
        // The erased curves are still read below for their properties; the shared pointers in
        // curves keep them alive.
        int used = eraseJoined(curves, alone);
        int made = 0;
        std::vector<const std::vector<Vec2>*> inputs;
        for (const Polyline2& f : flat) inputs.push_back(&f.points);
        for (size_t r = 0; r < joined.size(); ++r) {
            if (keepResult[r]) continue;
            const size_t member = memberOf(joined[r].points, inputs, alone, near2);
            // memberOf may return the size of the list, and the first curve then stands in as the
            // source.
            doc.add(objectFromPolyline2(*curves[member < curves.size() ? member : 0], plane, joined[r]));
            ++made;
        }
        return countText("%d curvas unidas en %d. ", used, made);
    }

    std::string joinInSpace(const ObjectList& curves) {
        std::vector<Polyline3> lines;
        for (const auto& o : curves) lines.push_back({o->points, false});
        std::vector<Polyline3> chains = joinPolylines3d(lines, kJoinTolerance);
        if (chains.size() >= curves.size()) return "Las curvas no se tocan por sus extremos. ";
        std::vector<bool> alone(curves.size(), false);
        std::vector<bool> keepResult(chains.size(), false);
        markAlone(chains.size(), curves.size(), alone, keepResult, [&](size_t r, size_t c) {
            // Every input was passed in as open, so a chain that came back closed has changed even
            // if its points match.
            return !chains[r].closed && samePoints(chains[r].points, lines[c].points, near3);
        });
        takeUndo();
        Document& doc = activeDocument();
        int used = eraseJoined(curves, alone);
        int made = 0;
        std::vector<const std::vector<Vec3>*> inputs;
        for (const Polyline3& l : lines) inputs.push_back(&l.points);
        for (size_t r = 0; r < chains.size(); ++r) {
            if (keepResult[r]) continue;
            const size_t member = memberOf(chains[r].points, inputs, alone, near3);
            Object chain = newCurveObject(chains[r].points, chains[r].closed, "Curva", activeDocument().currentLayer);
            // The chain is created on the current layer, then moved to that of its source curve.
            chain.layer = curves[member < curves.size() ? member : 0]->layer;
            doc.add(std::move(chain));
            ++made;
        }
        return countText("%d curvas unidas en %d. ", used, made);
    }

    // Pairs each result that is one input unchanged with that input.
    template <class Same>
    static void markAlone(size_t results, size_t inputs, std::vector<bool>& alone, std::vector<bool>& keepResult,
                          Same same) {
        // Each result takes at most one input and each input serves one result. Two identical
        // curves that both come back unchanged are thus paired one to one, instead of both results
        // claiming the first.
        for (size_t r = 0; r < results; ++r)
            for (size_t c = 0; c < inputs; ++c)
                if (!alone[c] && same(r, c)) {
                    alone[c] = true;
                    keepResult[r] = true;
                    break;
                }
    }

    // Erases the curves that went into a join; returns their number.
    static int eraseJoined(const ObjectList& curves, const std::vector<bool>& alone) {
        Document& doc = activeDocument();
        int used = 0;
        for (size_t c = 0; c < curves.size(); ++c) {
            if (alone[c]) continue;
            doc.erase(curves[c]->id);
            ++used;
        }
        return used;
    }

    std::string joinMeshes(const ObjectList& meshes) {
        takeUndo();
        TriMesh all;
        for (const auto& o : meshes) appendMesh(all, o->mesh.get());
        // Welding waits until all meshes are in one list, since the vertices to be merged lie on
        // the borders between different meshes.
        weldVertices(all, kWeldTolerance);
        Object merged = newMeshObject(all, "Malla", activeDocument().currentLayer);
        // The first mesh in selection order decides the layer, as the source curve does for joined
        // curves.
        merged.layer = meshes[0]->layer;
        Document& doc = activeDocument();
        for (const auto& o : meshes) doc.erase(o->id);
        doc.add(std::move(merged));
        return std::to_string(meshes.size()) + " mallas unidas en una.";
    }

    bool undoTaken_ = false;
};

}  // namespace

std::unique_ptr<Tool> newJoinTool() { return std::make_unique<JoinTool>(); }
