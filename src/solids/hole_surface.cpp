#include "solids/hole_surface.h"

#include <cmath>

#include "mesh/caps.h"
#include "mesh/mesh_query.h"
#include "model/planar_fill.h"
#include "model/sampling.h"

namespace {

// Σ of the triangles' area vectors (twice their areas, as cross products);
// triangles with an index out of range are left out.
Vec3 areaVector(const TriMesh& mesh) {
    Vec3 sum;
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    for (size_t t = 0; t < nt; ++t) {
        const int32_t a = mesh.triangles[3 * t], b = mesh.triangles[3 * t + 1], c = mesh.triangles[3 * t + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= nv || static_cast<size_t>(b) >= nv ||
            static_cast<size_t>(c) >= nv)
            continue;
        const Vec3 p = mesh.vertices[static_cast<size_t>(a)];
        sum += vecCross(mesh.vertices[static_cast<size_t>(b)] - p, mesh.vertices[static_cast<size_t>(c)] - p);
    }
    return sum;
}

// The total area of the triangles, each counted positive along n.
double areaAlong(const TriMesh& mesh, Vec3 n) { return 0.5 * std::fabs(vecDot(areaVector(mesh), n)); }

}  // namespace

bool openHole(const TriMesh& surface, const std::vector<std::vector<Vec3>>& profiles, TriMesh& out, std::string& msg) {
    std::vector<std::vector<Vec3>> loops = openEdgeLoops(surface);
    if (loops.empty()) {
        msg = "La superficie no tiene contorno libre (es un sólido): usa Quitar material.";
        return false;
    }
    std::vector<Vec3> outlinePoints;
    for (const auto& loop : loops) outlinePoints.insert(outlinePoints.end(), loop.begin(), loop.end());
    Plane plane;
    const std::string notFlat = "Solo se pueden hacer huecos en superficies planas.";
    if (!planeOfPoints(outlinePoints, plane, 1e-6)) {
        msg = notFlat;
        return false;
    }
    // A dome with a flat rim has flat outlines: every vertex the triangles
    // use must lie on that plane too, else the dome would come back flat.
    Box3 box;
    for (Vec3 p : outlinePoints) expandBox(box, p);
    const size_t nv = surface.vertices.size();
    std::vector<char> used(nv, 0);
    for (size_t i = 0; i + 2 < surface.triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const int32_t v = surface.triangles[i + k];
            if (v >= 0 && static_cast<size_t>(v) < nv) used[static_cast<size_t>(v)] = 1;
        }
    for (size_t v = 0; v < nv; ++v)
        if (used[v]) expandBox(box, surface.vertices[v]);
    const double flatTol = 1e-6 * boxDiagonal(box) + 1e-9;
    for (size_t v = 0; v < nv; ++v)
        if (used[v] && !(std::fabs(vecDot(surface.vertices[v] - plane.origin, plane.normal)) <= flatTol)) {
            msg = notFlat;
            return false;
        }

    // Every profile must lie on the surface's plane, inside the surface and
    // off its holes; the fill would otherwise make a loose disc of it.
    const std::string outside = "El perfil tiene que estar dentro de la superficie.";
    std::vector<std::vector<Vec2>> flat;
    for (const auto& loop : loops) {
        std::vector<Vec2> f;
        for (Vec3 p : loop) f.push_back(planeCoords(plane, p));
        flat.push_back(std::move(f));
    }
    double profileArea = 0;
    for (const auto& profile : profiles) {
        std::vector<Vec2> f;
        for (Vec3 p : profile) {
            if (!(std::fabs(vecDot(p - plane.origin, plane.normal)) <= flatTol)) {
                msg = outside;
                return false;
            }
            const Vec2 q = planeCoords(plane, p);
            int count = 0;
            for (const auto& l : flat) count += pointInPolygon(l, q) ? 1 : 0;
            if (count % 2 == 0) {
                msg = outside;
                return false;
            }
            f.push_back(q);
        }
        profileArea += std::fabs(polygonArea2d(f));
    }

    loops.insert(loops.end(), profiles.begin(), profiles.end());
    std::string fillMsg;
    TriMesh result = fillClosedLoops(loops, fillMsg);
    if (result.triangles.empty()) {
        msg = fillMsg.empty() ? outside : fillMsg;
        return false;
    }
    // Profiles that cross the outline or one another are not cut as drawn
    // (the fill then leaves them out or makes islands): the new surface must
    // have lost exactly the profiles' area.
    const double before = areaAlong(surface, plane.normal), after = areaAlong(result, plane.normal);
    if (!(std::fabs(before - profileArea - after) <= 1e-6 * (before + 1e-300) + 1e-12)) {
        msg = outside;
        return false;
    }
    if (vecDot(areaVector(surface), areaVector(result)) < 0) flipTriangles(result);
    out = std::move(result);
    return true;
}
