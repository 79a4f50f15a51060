/*
 * Picks the feature edge under the cursor by projecting mesh segments to the screen and ranking
 * them by screen distance, then depth, and tells whether a measured straight edge is already in a
 * list. The pick yields a raw vertex pair; it has to be measured with edgeInfo before it can be
 * matched against other edges.
 */
#include "tools/detailing/edge_pick.h"

#include <algorithm>
#include <string>

#include "model/document.h"
#include "view/pick.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/shell_services.h"

bool pickFeatureEdge(const Document& doc, const View& view, gfx::Vec2 cursor, int32_t onlyId, PickedEdge& out) {
    // Rounded to whole pixels: a UI scale of 1.5 gives int(14.0), so 14.
    double reach = int(9 * uiScale() + 0.5);
    double bestDepth = 1e300;
    bool found = false;
    for (const auto& obj : doc.objects) {
        if (!obj || !obj->isMesh || !isPickable(doc, *obj)) continue;
        if (onlyId >= 0 && obj->id != onlyId) continue;
        const std::vector<int32_t>& edges = obj->extras->featureEdges;
        const std::vector<Vec3>& vertices = obj->mesh->vertices;
        const int32_t count = int32_t(vertices.size());
        for (size_t i = 0; i + 1 < edges.size(); i += 2) {
            const int32_t a = edges[i], b = edges[i + 1];
            if (a < 0 || b < 0 || a >= count || b >= count) continue;
            gfx::Vec2 sa, sb;
            double da = 0, db = 0;
            // A segment with either end refused by the projection is skipped whole, not clipped.
            if (!worldToScreen(view, vertices[size_t(a)], sa, &da) || !worldToScreen(view, vertices[size_t(b)], sb, &db))
                continue;
            const double g = screenSegmentDistance(cursor, sa, sb);
            const double h = (da + db) / 2;
            // Clearly nearer on screen, or about as near and nearer the eye.
            if (g < reach - 0.5 || (g <= reach + 0.5 && h < bestDepth)) {
                // The minimum keeps a tie from widening the reach: with a best of 4, a segment at
                // 4.3 nearer the eye wins, yet later ones are still compared with 4.
                reach = std::min(reach, g);
                bestDepth = h;
                out.object = obj;
                out.pair = {a, b};
                found = true;
            }
        }
    }
    return found;
}

bool sameStraightEdge(const EdgeInfo& a, const EdgeInfo& b) {
    auto near = [](Vec3 p, Vec3 q) { return vecDistance(p, q) <= 1e-9; };
    return (near(a.edgeStart, b.edgeStart) && near(a.edgeEnd, b.edgeEnd)) ||
           (near(a.edgeStart, b.edgeEnd) && near(a.edgeEnd, b.edgeStart));
}

// Stored pairs are measured again, so another segment of the same straight edge still matches.
int findChosenEdge(const TriMesh& mesh, const std::vector<EdgePair>& edges, const EdgeInfo& info) {
    for (size_t i = 0; i < edges.size(); ++i) {
        EdgeInfo other;
        std::string msg;
        if (!edgeInfo(mesh, edges[i].first, edges[i].second, other, msg)) continue;
        if (sameStraightEdge(other, info)) return int(i);
    }
    return -1;
}
