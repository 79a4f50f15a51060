#include "tools/detailing/edge_box_choice.h"

#include <algorithm>
#include <set>
#include <memory>

#include "mesh/mesh_query.h"
#include "solids/edge_chains.h"
#include "solids/mesh_adjacency.h"
#include "tools/common/face_pick.h"
#include "model/document.h"
#include "model/number_format.h"
#include "view/pick.h"
#include "view/view_camera.h"
#include "view/visibility.h"

namespace {

struct EdgeHit {
    std::shared_ptr<const Object> object;
    EdgePair pair;
    EdgeInfo info;
};

// The size of the scene the shown meshes make (at least 1), which sets the
// reach of the rays, and whether there is any mesh to hide an edge at all.
struct Occluders {
    bool any = false;
    double size = 1;
};

Occluders gatherOccluders(const Document& doc) {
    Occluders o;
    Box3 all;
    for (const auto& obj : doc.objects) {
        if (!obj || !obj->isMesh || !isShown(doc, *obj) || boxIsEmpty(obj->bounds)) continue;
        o.any = true;
        expandBox(all, obj->bounds.min);
        expandBox(all, obj->bounds.max);
    }
    o.size = std::max(1.0, boxDiagonal(all));
    return o;
}

// Whether some shown mesh hides the point from the viewer: the nearest face
// along the ray from the viewer lies clearly before it. The faces are
// found through the kept ray trees of the face picking.
bool pointHidden(const Document& doc, const View& view, const Occluders& occ, Vec3 p, bool& visibleAtOnce) {
    Vec3 origin, dir;
    double reach;
    if (isPerspective(view)) {
        reach = vecDistance(view.eye, p);
        if (reach < 1e-12) {
            visibleAtOnce = true;
            return false;
        }
        origin = view.eye;
        dir = (p - view.eye) / reach;
    } else {
        dir = vecNormalize(view.forward);
        reach = 4 * occ.size;
        origin = p - dir * reach;
    }
    FacePick hit;
    if (!pickFaceAlongRay(doc, origin, dir, hit)) return false;
    return vecDot(hit.point - origin, dir) < reach - (occ.size + reach) * 1e-6;
}

// Whether one of five points along the segment can be seen.
bool segmentVisible(const Document& doc, const View& view, const Occluders& occ, Vec3 a, Vec3 b) {
    if (!occ.any) return true;
    for (double t : {0.5, 0.25, 0.75, 0.05, 0.95}) {
        bool atOnce = false;
        if (!pointHidden(doc, view, occ, a + (b - a) * t, atOnce) || atOnce) return true;
    }
    return false;
}

// Whether the segment lies on the straight edge measured: both ends on its
// line, between its ends.
bool onStraightEdge(const EdgeInfo& edge, Vec3 a, Vec3 b, double tol) {
    const Vec3 d = edge.edgeEnd - edge.edgeStart;
    const double len2 = vecDot(d, d);
    if (!(len2 > 0)) return false;
    for (Vec3 p : {a, b}) {
        const double t = vecDot(p - edge.edgeStart, d) / len2;
        if (t < -1e-9 || t > 1 + 1e-9) return false;
        if (vecDistance(edge.edgeStart + d * t, p) > tol) return false;
    }
    return true;
}

// Whether every triangle along the segment faces away from the viewer. The
// triangles of the edge come from the mesh's kept adjacency (solids/
// mesh_adjacency.h), built once per mesh rather than once per gesture.
bool onBackFacesOnly(const View& view, const TriMesh& mesh, const MeshAdjacency& adj, EdgePair pair, Vec3 mid,
                     std::vector<int32_t>& uses) {
    edgeTriangles(adj, pair.first, pair.second, uses);
    if (uses.empty()) return false;
    const Vec3 towardViewer = isPerspective(view) ? view.eye - mid : -view.forward;
    for (int32_t t : uses)
        if (!(vecDot(triangleNormal(mesh, t), towardViewer) < 0)) return false;
    return true;
}

}  // namespace

std::string chooseEdgesInBox(const Document& doc, const View& view, const gfx::Rect& box, bool crossing, int mode,
                             const char* verb, EdgeChoice& choice) {
    const bool filtering = view.displayMode == DisplayShaded && !view.isSheet;
    Occluders occ;
    if (filtering) occ = gatherOccluders(doc);

    std::vector<EdgeHit> hits;
    int hidden = 0, nonStraight = 0;
    for (const auto& obj : doc.objects) {
        if (!obj || !obj->isMesh || !isPickable(doc, *obj)) continue;
        const TriMesh& mesh = obj->mesh;
        const bool backFaces = filtering && obj->solidClosed;
        std::shared_ptr<const MeshFacts> facts;
        if (backFaces) facts = meshFacts(mesh);
        std::vector<int32_t> uses;
        // Segments of the curved borders met so far: the chain search runs
        // once per border, not once per segment.
        std::set<std::pair<int32_t, int32_t>> onChains;
        const size_t firstHitOfObject = hits.size();
        const double tol = (1 + boxDiagonal(obj->bounds)) * 1e-7;
        const std::vector<int32_t>& edges = obj->extras->featureEdges;
        const int32_t count = int32_t(mesh.vertices.size());
        for (size_t i = 0; i + 1 < edges.size(); i += 2) {
            const EdgePair pair{edges[i], edges[i + 1]};
            if (pair.first < 0 || pair.second < 0 || pair.first >= count || pair.second >= count) continue;
            const Vec3 a = mesh.vertices[size_t(pair.first)], b = mesh.vertices[size_t(pair.second)];
            gfx::Vec2 sa, sb;
            if (!worldToScreen(view, a, sa) || !worldToScreen(view, b, sb)) continue;
            if (!segmentInSelectRect(sa, sb, box, !crossing)) continue;
            if (backFaces && onBackFacesOnly(view, mesh, facts->adj, pair, (a + b) * 0.5, uses)) {
                ++hidden;
                continue;
            }
            if (filtering && !segmentVisible(doc, view, occ, a, b)) {
                ++hidden;
                continue;
            }
            // A further segment of a straight edge already collected: the
            // edge counts once, and measuring it again costs a walk of the
            // whole mesh.
            if (std::any_of(hits.begin() + long(firstHitOfObject), hits.end(),
                            [&](const EdgeHit& h) { return onStraightEdge(h.info, a, b, tol); }))
                continue;
            const std::pair<int32_t, int32_t> key{std::min(pair.first, pair.second), std::max(pair.first, pair.second)};
            if (onChains.count(key)) {
                ++nonStraight;
                continue;
            }
            EdgeInfo info;
            std::string msg;
            if (!edgeInfo(mesh, pair.first, pair.second, info, msg)) {
                ++nonStraight;
                continue;
            }
            // A segment of a curved border lies between two flat facets too,
            // but it is no straight edge: borders are chosen by a click.
            EdgeChain chain;
            if (findEdgeChains(mesh, pair.first, pair.second, chain, msg) == 1) {
                const std::vector<int32_t>& v = chain.vertexIndices;
                for (size_t k = 0; k < v.size(); ++k) {
                    if (k + 1 < v.size())
                        onChains.insert({std::min(v[k], v[k + 1]), std::max(v[k], v[k + 1])});
                    else if (chain.closed && v.size() > 1)
                        onChains.insert({std::min(v[k], v[0]), std::max(v[k], v[0])});
                }
                ++nonStraight;
                continue;
            }
            bool seen = std::any_of(hits.begin(), hits.end(), [&](const EdgeHit& h) { return sameStraightEdge(h.info, info); });
            if (!seen) hits.push_back({obj, pair, info});
        }
    }

    // The target: the chosen solid, else the one with most hits (the first
    // met on a tie).
    int32_t target = choice.solidId;
    if (target == -1 && !hits.empty()) {
        std::vector<std::pair<int32_t, int>> counts;  // in order of first hit
        for (const EdgeHit& h : hits) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == h.object->id; });
            if (it == counts.end())
                counts.push_back({h.object->id, 1});
            else
                ++it->second;
        }
        int best = 0;
        for (const auto& c : counts)
            if (c.second > best) {
                best = c.second;
                target = c.first;
            }
    }
    const std::shared_ptr<const Object> targetObject = target >= 0 ? doc.find(target) : nullptr;

    // The chosen edges measured once for the whole gesture (a pair edgeInfo
    // refuses keeps an entry that matches nothing).
    std::vector<std::pair<bool, EdgeInfo>> chosen;
    if (targetObject)
        for (const EdgePair& e : choice.edges) {
            EdgeInfo info;
            std::string msg;
            const bool ok = edgeInfo(targetObject->mesh, e.first, e.second, info, msg);
            chosen.push_back({ok, info});
        }
    int added = 0, removed = 0, others = 0;
    for (const EdgeHit& h : hits) {
        if (h.object->id != target) {
            ++others;
            continue;
        }
        int at = -1;
        for (size_t i = 0; i < chosen.size() && at < 0; ++i)
            if (chosen[i].first && sameStraightEdge(chosen[i].second, h.info)) at = int(i);
        if ((mode == 2 || mode == 3) && at >= 0) {
            choice.edges.erase(choice.edges.begin() + at);
            chosen.erase(chosen.begin() + at);
            ++removed;
        } else if ((mode == 1 || mode == 3) && at < 0) {
            choice.edges.push_back(h.pair);
            chosen.push_back({true, h.info});
            ++added;
        }
    }
    if (choice.edges.empty() && !choice.hasChains)
        choice.solidId = -1;
    else if (targetObject)
        choice.solidId = targetObject->id;

    std::string status;
    const bool changed = added > 0 || removed > 0;
    if (changed) {
        if (added > 0 && removed > 0)
            status = "Añadidas " + plural(added, " arista", " aristas") + " y quitadas " + std::to_string(removed);
        else if (added > 0)
            status = "Añadidas " + plural(added, " arista", " aristas");
        else
            status = "Quitadas " + plural(removed, " arista", " aristas");
        if (targetObject) status += " de «" + targetObject->name + "»";
        status += ".";
    } else if (hits.empty() && nonStraight > 0) {
        status = std::string("Las aristas del rectángulo no se pueden ") + verb +
                 " (tienen que ser rectas y entre caras planas; los bordes curvos se eligen con un clic).";
    } else if (hits.empty()) {
        status = "No hay aristas vivas en el rectángulo.";
    } else {
        status = "Nada que cambiar con ese rectángulo.";
    }
    if (others > 0)
        status += std::string(others == 1 ? " Se ignora " : " Se ignoran ") + std::to_string(others) +
                  " de otras piezas (todas tienen que ser del mismo sólido).";
    if (changed && nonStraight > 0)
        status += nonStraight == 1 ? std::string(" Se ignora 1 tramo que no es arista recta entre caras planas.")
                                   : " Se ignoran " + std::to_string(nonStraight) +
                                         " tramos que no son aristas rectas entre caras planas.";
    if (hidden > 0)
        status += " No entran " + plural(hidden, " arista oculta", " aristas ocultas") + " (en alámbrico, sí).";
    return status;
}
