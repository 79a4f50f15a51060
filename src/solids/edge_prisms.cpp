#include "solids/edge_prisms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "mesh/mesh_query.h"
#include "mesh/triangulate.h"
#include "solids/boolean_chain.h"
#include "solids/mesh_adjacency.h"
#include "solids/solid_edit_status.h"

namespace {

constexpr double kArcStep = 0.09817477042468103;  // π/32

// The face's direction across the edge (unit N × u, turned toward the side
// the face reaches farther) and, in width, how far it reaches.
Vec3 faceDirectionAndWidth(Vec3 u, const TriMesh& mesh, Vec3 a, const std::vector<int32_t>& face, Vec3 normal,
                           double& width) {
    Vec3 d = vecNormalize(vecCross(normal, u));
    if (face.empty()) {
        width = -1e300;
        return d;
    }
    double hi = -1e300, lo = 1e300;
    for (int32_t t : face)
        for (int k = 0; k < 3; ++k) {
            const double p = vecDot(mesh.vertices[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])] - a, d);
            hi = std::max(hi, p);
            lo = std::min(lo, p);
        }
    if (hi < -lo) {
        width = -lo;
        return -d;
    }
    width = hi;
    return d;
}

}  // namespace

int32_t filletArcSegments(double bend) {
    // The small allowance keeps an arc of exactly k steps, rounded up by a
    // last bit of its angle, at k.
    const double steps = std::ceil(bend / kArcStep - 1e-9);
    return steps > 4 ? static_cast<int32_t>(std::min(steps, 1e6)) : 4;
}

bool edgeInfo(const TriMesh& mesh, int32_t a, int32_t b, EdgeInfo& info, std::string& msg) {
    // The adjacency, closedness and size of the mesh are kept between calls
    // (a hover asks about the same solid every frame).
    const std::shared_ptr<const MeshFacts> facts = meshFacts(mesh);
    const MeshAdjacency& adj = facts->adj;
    std::vector<int32_t> uses;
    edgeTriangles(adj, a, b, uses);
    if (uses.size() != 2) {
        msg = "Esa arista no está entre dos caras de un sólido.";
        return false;
    }
    if (!facts->closed) {
        msg = statusText(SolidEditOutcome{SolidEditStatus::RoundingNeedsSolid});
        return false;
    }
    const int32_t t1 = uses[0], t2 = uses[1];
    const double diagonal = facts->diagonal;
    const std::vector<int32_t> f1 = flatFaceRegion(mesh, *facts, t1);
    const std::vector<int32_t> f2 = flatFaceRegion(mesh, *facts, t2);
    if (std::binary_search(f1.begin(), f1.end(), t2)) {
        msg = "Esa línea está dentro de una cara plana, no es una arista.";
        return false;
    }
    const Vec3 n1 = vecNormalize(triangleNormal(mesh, t1)), n2 = vecNormalize(triangleNormal(mesh, t2));
    const Vec3 pa = mesh.vertices[static_cast<size_t>(a)];
    const Vec3 u = vecNormalize(mesh.vertices[static_cast<size_t>(b)] - pa);
    if (vecLength(vecCross(n1, n2)) < 1e-6) {
        msg = "Las dos caras son paralelas: no hay arista que redondear.";
        return false;
    }
    // The whole straight edge: the edges between the two faces that lie on
    // the picked edge's line.
    const double tol = (1 + diagonal) * 1e-7;
    // The square of the distance decides where it is clearly apart from
    // tol², sparing the root; near the bound the length itself does.
    const double tolSqLow = tol * tol * (1 - 1e-6), tolSqHigh = tol * tol * (1 + 1e-6);
    auto onLine = [&](Vec3 p) {
        const Vec3 w = p - pa;
        const Vec3 off = w - u * vecDot(w, u);
        const double sq = vecDot(off, off);
        if (sq > tolSqHigh) return false;
        if (sq < tolSqLow) return true;
        return vecLength(off) <= tol;
    };
    double pmin = 1e300, pmax = -1e300;
    std::vector<char> inF2(mesh.triangles.size() / 3, 0), cornerOfF2(mesh.vertices.size(), 0);
    for (int32_t t : f2) {
        inF2[static_cast<size_t>(t)] = 1;
        for (int k = 0; k < 3; ++k) cornerOfF2[static_cast<size_t>(mesh.triangles[3 * static_cast<size_t>(t) + k])] = 1;
    }
    for (int32_t t : f1)
        for (int k = 0; k < 3; ++k) {
            const int32_t v = mesh.triangles[3 * static_cast<size_t>(t) + k];
            const int32_t w = mesh.triangles[3 * static_cast<size_t>(t) + (k + 1) % 3];
            // An edge shared with f2 has both ends on f2's corners: the
            // rest are passed over before looking across them.
            if (!cornerOfF2[static_cast<size_t>(v)] || !cornerOfF2[static_cast<size_t>(w)]) continue;
            const Vec3 pv = mesh.vertices[static_cast<size_t>(v)], pw = mesh.vertices[static_cast<size_t>(w)];
            if (!onLine(pv) || !onLine(pw)) continue;
            int32_t other = triangleAcross(adj, v, w, t);
            if (other < 0) {
                edgeTriangles(adj, v, w, uses);
                if (uses.size() != 2) continue;
                other = uses[0] == t ? uses[1] : uses[0];
            }
            if (!inF2[static_cast<size_t>(other)]) continue;
            for (Vec3 p : {pv, pw}) {
                pmin = std::min(pmin, vecDot(p - pa, u));
                pmax = std::max(pmax, vecDot(p - pa, u));
            }
        }
    if (!(pmax - pmin >= tol)) {
        msg = "No se encuentra la arista.";
        return false;
    }
    info.edgeStart = pa + u * pmin;
    info.edgeEnd = pa + u * pmax;
    info.normal1 = n1;
    info.normal2 = n2;
    info.direction1 = faceDirectionAndWidth(u, mesh, pa, f1, n1, info.width1);
    info.direction2 = faceDirectionAndWidth(u, mesh, pa, f2, n2, info.width2);
    info.sharp = vecDot(n2, info.direction1) < 0;
    return true;
}

std::vector<Vec3> edgeToolProfile(const EdgeInfo& edge, double r, bool chamfer) {
    std::vector<Vec3> profile;
    const Vec3 s0 = edge.edgeStart, n1 = edge.normal1, n2 = edge.normal2, d1 = edge.direction1, d2 = edge.direction2;
    const double c = vecDot(d1, d2);
    if (!(c < 1 && c > -1)) return profile;
    const double theta = std::acos(c);
    if (theta < 1e-4 || theta > 3.141492653589793) return profile;
    const double e = chamfer ? r : r / std::tan(theta / 2);
    const double w = (edge.sharp ? 1 : -1) * (0.05 * r + 1e-6);
    const Vec3 t1 = s0 + d1 * e, t2 = s0 + d2 * e;
    profile.push_back(t1 + n1 * w);
    profile.push_back(t1);
    if (!chamfer) {
        const Vec3 z = s0 + vecNormalize(d1 + d2) * (r / std::sin(theta / 2));
        const Vec3 p = vecNormalize(t1 - z), q0 = vecNormalize(t2 - z);
        const double pq = std::clamp(vecDot(p, q0), -1.0, 1.0);
        const double phi = std::acos(pq);
        const Vec3 q = vecNormalize(q0 - p * pq);
        const int32_t m = filletArcSegments(phi);
        for (int32_t i = 1; i < m; ++i) {
            const double a = i * phi / m;
            profile.push_back(z + (p * std::cos(a) + q * std::sin(a)) * r);
        }
    }
    profile.push_back(t2);
    profile.push_back(t2 + n2 * w);
    profile.push_back(s0 + (n1 + n2) * w);
    return profile;
}

bool edgeEndFaceNormal(const TriMesh& mesh, Vec3 end, Vec3 along, Vec3 normal1, Vec3 normal2, double tol,
                       Vec3& normal) {
    double best = 0.2;
    bool found = false;
    const size_t nv = mesh.vertices.size();
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int32_t* c = &mesh.triangles[t];
        bool valid = true, touches = false;
        for (int k = 0; k < 3; ++k) {
            valid = valid && c[k] >= 0 && static_cast<size_t>(c[k]) < nv;
            if (valid) touches = touches || vecDistance(mesh.vertices[static_cast<size_t>(c[k])], end) <= tol;
        }
        if (!valid || !touches) continue;
        const Vec3 a = mesh.vertices[static_cast<size_t>(c[0])];
        const Vec3 n = vecNormalize(vecCross(mesh.vertices[static_cast<size_t>(c[1])] - a,
                                             mesh.vertices[static_cast<size_t>(c[2])] - a));
        if (vecLength(vecCross(n, normal1)) < 1e-6 || vecLength(vecCross(n, normal2)) < 1e-6) continue;
        const double along_n = std::fabs(vecDot(n, along));
        if (along_n > best) {
            best = along_n;
            normal = n;
            found = true;
        }
    }
    return found;
}

void slideOntoPlane(std::vector<Vec3>& points, Vec3 along, Vec3 planePoint, Vec3 normal) {
    const double across = vecDot(along, normal);
    if (std::fabs(across) < 1e-12) return;
    for (Vec3& p : points) p += along * (vecDot(planePoint - p, normal) / across);
}

namespace {

// The solid between two closed planar polygons whose points correspond one
// to one (the second an affine image of the first), facing outward. Empty
// when the first does not triangulate.
TriMesh polygonsJoined(const std::vector<Vec3>& first, const std::vector<Vec3>& second) {
    TriMesh prism;
    const size_t n = first.size();
    if (n < 3 || second.size() != n) return prism;
    std::vector<int32_t> cap;
    if (!tryTriangulatePolygon3d(first, cap)) return prism;
    const int32_t ni = static_cast<int32_t>(n);
    prism.vertices = first;
    prism.vertices.insert(prism.vertices.end(), second.begin(), second.end());
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        const int32_t i = cap[t], j = cap[t + 1], k = cap[t + 2];
        prism.triangles.insert(prism.triangles.end(), {i, k, j, ni + i, ni + j, ni + k});
    }
    for (int32_t i = 0; i < ni; ++i) {
        const int32_t i1 = (i + 1) % ni;
        prism.triangles.insert(prism.triangles.end(), {i, i1, ni + i1, i, ni + i1, ni + i});
    }
    orientOutward(prism);
    return prism;
}

// The tool of one edge for the profile drawn at its start. A sharp edge's
// prism reaches 1e-4 r beyond both ends, so the cut runs clean through the
// faces there. A concave corner's filling must not stand proud of the faces
// that close the edge: each end of it is slid onto the face at that end of
// the edge (it stays square to the edge where no face closes it).
TriMesh edgeTool(const TriMesh& mesh, const EdgeInfo& edge, const std::vector<Vec3>& profile, double r) {
    const Vec3 run = edge.edgeEnd - edge.edgeStart;
    const Vec3 u = vecNormalize(run);
    std::vector<Vec3> start = profile, end = profile;
    if (edge.sharp) {
        for (Vec3& p : start) p -= u * (1e-4 * r);
        for (Vec3& p : end) p += run + u * (1e-4 * r);
        return polygonsJoined(start, end);
    }
    for (Vec3& p : end) p += run;
    Box3 box;
    for (Vec3 v : mesh.vertices) expandBox(box, v);
    const double tol = (1 + boxDiagonal(box)) * 1e-7;
    Vec3 n;
    if (edgeEndFaceNormal(mesh, edge.edgeStart, u, edge.normal1, edge.normal2, tol, n))
        slideOntoPlane(start, u, edge.edgeStart, n);
    if (edgeEndFaceNormal(mesh, edge.edgeEnd, u, edge.normal1, edge.normal2, tol, n))
        slideOntoPlane(end, u, edge.edgeEnd, n);
    return polygonsJoined(start, end);
}

}  // namespace

TriMesh extrudePolygon(const std::vector<Vec3>& polygon, Vec3 vec) {
    std::vector<Vec3> moved = polygon;
    for (Vec3& p : moved) p += vec;
    return polygonsJoined(polygon, moved);
}

bool roundEdgesByPrisms(const TriMesh& mesh, const std::vector<EdgeInfo>& edges, double r, bool chamfer, TriMesh& out,
                        std::string& msg) {
    if (!(r > 0) || !std::isfinite(r)) {
        msg = statusText(SolidEditOutcome{SolidEditStatus::ValueNotPositive});
        return false;
    }
    BooleanChain chain(mesh);
    for (const EdgeInfo& edge : edges) {
        const std::vector<Vec3> profile = edgeToolProfile(edge, r, chamfer);
        if (profile.empty()) {
            msg = "Las caras de esa arista son casi paralelas.";
            return false;
        }
        if (edge.sharp) {
            const double theta = std::acos(vecDot(edge.direction1, edge.direction2));
            const double e = chamfer ? r : r / std::tan(theta / 2);
            if (e > edge.width1 * 1.000000001 || e > 1.000000001 * edge.width2) {
                msg = std::string(chamfer ? "El chaflán" : "El radio") + " es mayor que una de las caras de la arista.";
                return false;
            }
        }
        const TriMesh prism = edgeTool(mesh, edge, profile, r);
        if (prism.triangles.empty()) {
            msg = "No se ha podido construir el prisma de esa arista.";
            return false;
        }
        const BooleanOutcome outcome = chain.apply(prism, edge.sharp ? BoolDifference : BoolUnion);
        if (!outcome.done()) {
            msg = statusText(outcome);
            return false;
        }
    }
    out = chain.take();
    return true;
}
