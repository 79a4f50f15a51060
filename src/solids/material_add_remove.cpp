/*
 * Finds the mesh triangle a flat profile rests on, and turns profiles into prisms that a boolean
 * unites with a solid or cuts from it. The edit is a chain of checks on depth, solid, prisms and
 * boolean, in that order; the first to fail fills the outcome and ends it. The overload with a
 * message runs the same chain.
 */
#include "solids/material_add_remove.h"

#include <cmath>

#include "mesh/boolean.h"
#include "mesh/extrude.h"
#include "mesh/mesh_query.h"
#include "model/sampling.h"

int32_t triangleUnderProfile(const TriMesh& mesh, const std::vector<Vec3>& profile) {
    if (profile.size() < 3) return -1;
    Plane plane;
    if (!planeOfPoints(profile, plane, 1e-6)) return -1;
    const Vec3 p = vecNormalize(plane.normal);
    const size_t nt = mesh.triangles.size() / 3, nv = mesh.vertices.size();
    if (nt == 0) return -1;
    // Grows with the mesh, and the added 1 keeps it above zero for tiny ones: a diagonal of 99
    // gives 1e-4.
    const double E = 1e-6 * (meshDiagonal(mesh) + 1);
    const Vec3 q0 = profile.front();
    for (size_t t = 0; t < nt; ++t) {
        const int32_t* idx = &mesh.triangles[3 * t];
        bool inRange = true;
        for (int k = 0; k < 3; ++k) inRange = inRange && idx[k] >= 0 && static_cast<size_t>(idx[k]) < nv;
        if (!inRange) continue;
        const Vec3 A = mesh.vertices[static_cast<size_t>(idx[0])], B = mesh.vertices[static_cast<size_t>(idx[1])],
                   D = mesh.vertices[static_cast<size_t>(idx[2])];
        Vec3 N = vecCross(B - A, D - A);
        // Written negated so that a NaN length is skipped too, before the division by it.
        if (!(vecLength(N) >= 1e-300)) continue;
        N = vecNormalize(N);
        // The cross product of two unit vectors has the sine of their angle as length, so opposite
        // normals pass as well.
        if (!(vecLength(vecCross(p, N)) <= 1e-6)) continue;
        if (!(std::fabs(vecDot(q0 - A, N)) <= E)) continue;
        const Vec3 corners[3] = {A, B, D};
        for (const Vec3& q : profile) {
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                const Vec3 e0 = corners[k], e1 = corners[(k + 1) % 3];
                // The left side is edge length times signed distance from the edge, hence the
                // scaled tolerance: with an edge of 10 and E of 1e-4, a point 5e-5 outside gives
                // -5e-4, above -1e-3, and counts as inside.
                inside = vecDot(vecCross(e1 - e0, q - e0), N) >= -vecLength(e1 - e0) * E;
            }
            if (inside) return static_cast<int32_t>(t);
        }
    }
    return -1;
}

bool addRemoveMaterial(const TriMesh& solid, const std::vector<std::vector<Vec3>>& profiles, Vec3 direction,
                       double depth, bool add, TriMesh& out, SolidEditOutcome& outcome) {
    if (!(depth > 0) || !std::isfinite(depth)) {
        outcome = {SolidEditStatus::BadDepth};
        return false;
    }
    if (!isClosedMesh(solid)) {
        outcome = {SolidEditStatus::NotClosedSolid};
        return false;
    }
    Vec3 n = vecNormalizeScaled(direction);
    if (!add) n = -n;
    const double overlap = 1e-5 * (meshDiagonal(solid) + 1);
    // Each prism starts `overlap` behind the face and ends depth in front of
    // it, so that the boolean never meets two coincident faces.
    std::vector<std::vector<Vec3>> moved = profiles;
    for (auto& profile : moved)
        for (Vec3& p : profile) p -= n * overlap;
    std::string extrudeMsg;
    // The overlap is added to the length so the far end stays at depth: from -0.001, a length of
    // 5.001 ends at 5.
    TriMesh prisms = extrudeCurves(moved, std::vector<bool>(moved.size(), true), n * (overlap + depth), true, extrudeMsg);
    // A profile without area (two points, or points on a line) sweeps a
    // band that closes on itself around no volume.
    orientOutward(prisms);
    const double reach = meshDiagonal(prisms);
    // The volume limit scales with the cube of the prisms' size: a diagonal of 10 demands more
    // than 1e-9.
    if (prisms.triangles.empty() || !isClosedMesh(prisms) || !(meshVolume(prisms) > 1e-12 * reach * reach * reach)) {
        outcome = {SolidEditStatus::BadProfiles};
        // Set after the assignment above, which replaces the whole outcome.
        outcome.detail = extrudeMsg;
        return false;
    }
    TriMesh result;
    const BooleanOutcome boolean = booleanSolids({&solid}, {&prisms}, add ? BoolUnion : BoolDifference, result);
    if (!boolean.done()) {
        outcome = {SolidEditStatus::Boolean, boolean};
        return false;
    }
    out = std::move(result);
    return true;
}

bool addRemoveMaterial(const TriMesh& solid, const std::vector<std::vector<Vec3>>& profiles, Vec3 direction,
                       double depth, bool add, TriMesh& out, std::string& msg) {
    SolidEditOutcome outcome;
    const bool done = addRemoveMaterial(solid, profiles, direction, depth, add, out, outcome);
    // On success msg keeps its old text.
    if (!done) msg = statusText(outcome);
    return done;
}
