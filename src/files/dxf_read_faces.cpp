// Faces and spline sampling of the DXF reader: 3DFACE records and polyface
// faces gather per layer, colour and component into welded mesh objects (one
// per connected piece) in the model, or become outlines on sheets; SPLINE
// records are evaluated as B-spline or NURBS curves (de Boor).

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <numeric>

#include "files/dxf_read_state.h"
#include "mesh/mesh_query.h"
#include "model/object.h"

// On sheets the face becomes a closed outline at once. In the model its corners only join the mesh
// of their group in r.faceMeshes, and no object exists until flushFaces runs.
void readFace(DR& r, const DxfEntity& e) {
    Vec3 c[4] = {r.mm(groupPoint(e, 10)), r.mm(groupPoint(e, 11)), r.mm(groupPoint(e, 12)), r.mm(groupPoint(e, 13))};
    if (r.onSheets()) {
        std::vector<Vec3> pts{c[0], c[1], c[2]};
        // A triangle repeats its third corner as the fourth; pushing it again would give the
        // outline a side of zero length.
        if (vecLength(c[3] - c[2]) > 1e-12) pts.push_back(c[3]);
        addDxfCurve(r, pts, true, e, "Cara");
        return;
    }
    // This only tests the budget. flushFaces charges it, one per connected piece, since the number
    // of objects is unknown until the faces are welded.
    if (r.objectBudget <= 0) {
        r.unread("(demasiados elementos: lo que pasa de 1 millón)");
        return;
    }
    // The corners are placed before they are stored, because the gathered mesh keeps no matrix and
    // flushFaces applies none.
    if (r.insertActive)
        for (Vec3& p : c) p = affinePoint(r.insertMatrix, p);
    int32_t layer = entityLayer(r, e);
    Color3 colour;
    bool own = entityColour(r, e, colour);
    int32_t group = r.insertActive ? r.groupId : 0;
    // Faces come in runs of one layer, colour and component: the mesh of the
    // run is found once.
    DxfFaceRun run{layer, own, own ? colour : Color3{1, 2, 3}, group};
    if (!r.lastFaceMesh || !(run == r.lastFaceRun)) {
        // Layer 4 without a colour of its own in group 7 gives "4//7"; the empty middle part keeps
        // such faces apart from those that carry a colour.
        std::string key = std::to_string(layer) + "/";
        if (own) key += std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
        key += "/" + std::to_string(group);
        r.faceGroups[key] = group;
        r.faceProps[key] = DxfFaceProps{layer, run.colour};
        r.lastFaceMesh = &r.faceMeshes[key];
        r.lastFaceRun = run;
    }
    TriMesh& m = *r.lastFaceMesh;
    ++r.facesAdded;
    // Four vertices are stored even for a triangle. With i = 8 a quad gives (8, 9, 10) and (8, 10,
    // 11); a triangle leaves vertex 11 unused, and flushFaces drops it because pieces take only
    // vertices their triangles name.
    int32_t i = int32_t(m.vertices.size());
    for (Vec3 p : c) m.vertices.push_back(p);
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
    if (vecLength(c[3] - c[2]) > 1e-12 && vecLength(c[3] - c[0]) > 1e-12)
        m.triangles.insert(m.triangles.end(), {i, i + 2, i + 3});
}

namespace {
// Root of v's set in the union-find forest, where a root is its own parent. The second loop hangs
// every vertex passed directly on the root, so later searches stay short.
int32_t findRoot(std::vector<int32_t>& parent, int32_t v) {
    int32_t root = v;
    while (parent[size_t(root)] != root) root = parent[size_t(root)];
    while (parent[size_t(v)] != root) {
        int32_t next = parent[size_t(v)];
        parent[size_t(v)] = root;
        v = next;
    }
    return root;
}
}  // namespace

// Turns the gathered meshes into objects: weld, drop flat triangles, join corners that share a
// triangle, then split by root. Each source mesh is left empty, so a second call adds nothing for
// faces already flushed.
void flushFaces(DR& r) {
    r.lastFaceMesh = nullptr;
    for (auto& [key, source] : r.faceMeshes) {
        TriMesh mesh = std::move(source);
        source = TriMesh{};
        // readFace gives every face its own vertices, so without welding no two faces would share
        // an index and each would end as a separate object.
        weldVertices(mesh, 1e-7);
        std::vector<int32_t> tris;
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            Vec3 a = mesh.vertices[size_t(mesh.triangles[t])], b = mesh.vertices[size_t(mesh.triangles[t + 1])],
                 c = mesh.vertices[size_t(mesh.triangles[t + 2])];
            // The cross product's length is twice the area, so triangles whose corners fell
            // together in the weld go here.
            if (vecLength(vecCross(b - a, c - a)) > 1e-18)
                tris.insert(tris.end(), {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]});
        }
        if (tris.empty()) continue;
        std::vector<int32_t> parent(mesh.vertices.size());
        std::iota(parent.begin(), parent.end(), 0);
        // Triangles (0, 1, 2) and (2, 3, 4) both end under root 0 through vertex 2, while (5, 6,
        // 7) keeps root 5: two pieces.
        for (size_t t = 0; t < tris.size(); t += 3) {
            int32_t ra = findRoot(parent, tris[t]);
            parent[size_t(findRoot(parent, tris[t + 1]))] = ra;
            ra = findRoot(parent, tris[t]);
            parent[size_t(findRoot(parent, tris[t + 2]))] = ra;
        }
        // The pieces in the order of their roots, each with its vertices
        // numbered in order of first use (what welding the piece's own
        // corners again would give: welded vertices lie more than the
        // tolerance apart).
        std::vector<int32_t> pieceOf(mesh.vertices.size(), -1);
        // Zero is only a mark for roots that own triangles; the next loop replaces it with the
        // piece's index. Vertices no triangle uses keep -1 and make no piece.
        for (size_t t = 0; t < tris.size(); t += 3) pieceOf[size_t(findRoot(parent, tris[t]))] = 0;
        std::vector<TriMesh> pieces;
        for (size_t v = 0; v < pieceOf.size(); ++v)
            if (pieceOf[v] == 0 && parent[v] == int32_t(v)) {
                pieceOf[v] = int32_t(pieces.size());
                pieces.emplace_back();
            }
        // One table serves all the pieces, as a welded vertex belongs to exactly one of them.
        std::vector<int32_t> local(mesh.vertices.size(), -1);
        for (size_t t = 0; t < tris.size(); t += 3) {
            TriMesh& piece = pieces[size_t(pieceOf[size_t(findRoot(parent, tris[t]))])];
            for (int k = 0; k < 3; ++k) {
                size_t v = size_t(tris[t + size_t(k)]);
                if (local[v] < 0) {
                    local[v] = int32_t(piece.vertices.size());
                    piece.vertices.push_back(mesh.vertices[v]);
                }
                piece.triangles.push_back(local[v]);
            }
        }
        mesh = TriMesh{};
        const DxfFaceProps& props = r.faceProps[key];
        for (TriMesh& piece : pieces) {
            if (r.objectBudget <= 0) {
                r.unread("(demasiados elementos: lo que pasa de 1 millón)");
                // Leaves this group only; a later group with triangles meets the same test and is
                // reported too.
                break;
            }
            --r.objectBudget;
            // The winding is made consistent first, so that turning a closed piece outward acts on
            // faces that already agree.
            unifyWinding(piece);
            if (isClosedMesh(piece)) orientOutward(piece);
            Object o;
            o.isMesh = true;
            o.mesh = std::move(piece);
            o.name = "Malla DXF";
            o.layer = props.layer;
            o.groupId = r.faceGroups[key];
            // Colour 1, 2, 3 is readFace's mark for faces without a colour of their own. A colour
            // equal to the layer's is stored but not flagged as the object's own.
            if (!(props.color == Color3{1, 2, 3})) {
                o.color = props.color;
                o.hasColor = !(props.color == r.doc.layers[size_t(props.layer)].color);
            }
            r.doc.add(std::move(o));
            ++r.report.elements;
        }
    }
}

// Returns true with points sampled along the curve. With fewer than two control points it returns
// false and leaves the fit points to the caller, as read and without the r.mm conversion that
// points gets.
bool sampleSplineEntity(DR& r, const DxfEntity& e, std::vector<Vec3>& points, bool& closed, std::vector<Vec3>& fit) {
    points.clear();
    fit.clear();
    int32_t degree = groupInt(e, 71, 3);
    int32_t flags = groupInt(e, 70, 0);
    closed = (flags & 1) != 0 || (flags & 2) != 0;
    std::vector<Vec3> cps;
    std::vector<double> knots, weights;
    bool tooMany = false;
    // Codes 10 and 11 open a new point, and the y and z codes after them fill the last one opened,
    // so this relies on the pairs' file order.
    for (const DxfPair& p : e.pairs) {
        switch (p.code) {
            case 10:
                if (cps.size() >= size_t(kDxfMaxSplinePoints)) {
                    tooMany = true;
                    break;
                }
                cps.push_back(Vec3{dxfValueReal(p.value()), 0, 0});
                break;
            case 20: if (!cps.empty() && !tooMany) cps.back().y = dxfValueReal(p.value()); break;
            case 30: if (!cps.empty() && !tooMany) cps.back().z = dxfValueReal(p.value()); break;
            case 11:
                if (fit.size() < size_t(kDxfMaxSplinePoints)) fit.push_back(Vec3{dxfValueReal(p.value()), 0, 0});
                break;
            case 21: if (!fit.empty()) fit.back().y = dxfValueReal(p.value()); break;
            case 31: if (!fit.empty()) fit.back().z = dxfValueReal(p.value()); break;
            case 40: if (knots.size() < size_t(kDxfMaxSplinePoints) * 2 + 64) knots.push_back(dxfValueReal(p.value())); break;
            // One weight more than the point cap may be stored, so an overlong list can't match
            // the point count and falls back to equal weights below.
            case 41: if (weights.size() <= size_t(kDxfMaxSplinePoints)) weights.push_back(dxfValueReal(p.value())); break;
            default: break;
        }
    }
    if (tooMany) {
        // Past the cap the curve is not built (12 samples per control point
        // would be unbounded).
        r.unread("SPLINE (más de 20000 puntos de control)");
        fit.clear();
        return false;
    }
    int n = int(cps.size());
    if (n < 2) return false;
    // A curve of degree p needs at least p + 1 control points: degree 3 with 3 points is lowered
    // to 2.
    int p = std::max(1, std::min({degree, 25, n - 1}));
    // A knot list of the wrong length is replaced by a uniform one clamped at both ends. For n = 5
    // and p = 3 it is 0 0 0 0 1 2 2 2 2, nine knots.
    if (int(knots.size()) != n + p + 1) {
        knots.clear();
        for (int i = 0; i <= p; ++i) knots.push_back(0);
        for (int i = 1; i <= n - p - 1; ++i) knots.push_back(i);
        for (int i = 0; i <= p; ++i) knots.push_back(n - p);
    }
    if (int(weights.size()) != n) weights.assign(size_t(n), 1.0);
    int segments = std::max(16, 12 * n);
    // The curve is defined between these two knots only, 0 to 2 in that example.
    double t0 = knots[size_t(p)], t1 = knots[size_t(n)];
    std::vector<std::array<double, 4>> d(size_t(p) + 1);
    points.reserve(size_t(segments) + 1);
    for (int s = 0; s <= segments; ++s) {
        double t = t0 + (t1 - t0) * s / segments;
        if (s == segments) t = t1;
        // Finds the span holding t: 1.5 gives k = 4 there. The bound n - 1 keeps the end parameter
        // in the last span.
        int k = p;
        while (k < n - 1 && t >= knots[size_t(k) + 1]) ++k;
        for (int j = 0; j <= p; ++j) {
            int idx = std::clamp(k - p + j, 0, n - 1);
            double w = weights[size_t(idx)];
            // Coordinates are multiplied by their weight and carry it along as a fourth value, so
            // rational curves need just one division at the end.
            d[size_t(j)] = {cps[size_t(idx)].x * w, cps[size_t(idx)].y * w, cps[size_t(idx)].z * w, w};
        }
        for (int rr = 1; rr <= p; ++rr) {
            // j runs downward because each step needs d[j - 1] still from the previous level.
            for (int j = p; j >= rr; --j) {
                int i = k - p + j;
                double lo = knots[size_t(std::clamp(i, 0, int(knots.size()) - 1))];
                double hi = knots[size_t(std::clamp(i + p - rr + 1, 0, int(knots.size()) - 1))];
                double den = hi - lo;
                // Repeated knots give an interval of no length; the factor 0 avoids dividing by
                // it.
                double a = den > 1e-300 ? (t - lo) / den : 0;
                for (int c = 0; c < 4; ++c) d[size_t(j)][size_t(c)] = (1 - a) * d[size_t(j) - 1][size_t(c)] + a * d[size_t(j)][size_t(c)];
            }
        }
        const auto& h = d[size_t(p)];
        Vec3 pt = h[3] != 0 ? Vec3{h[0] / h[3], h[1] / h[3], h[2] / h[3]} : Vec3{h[0], h[1], h[2]};
        points.push_back(r.mm(pt));
    }
    return true;
}
