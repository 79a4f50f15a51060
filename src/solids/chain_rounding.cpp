#include "solids/chain_rounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#include "mesh/boolean.h"
#include "mesh/triangulate.h"
#include "solids/boolean_chain.h"
#include "solids/edge_prisms.h"
#include "solids/min_distance.h"
#include "solids/sliver_flip.h"

namespace {

constexpr double kMinAngle = 0.3490658503988659;  // 20°
constexpr double kMaxAngle = 2.792526803190927;   // 160°
constexpr size_t kMaxProfilePoints = 2000000;

bool finite(Vec3 p) {
    return std::fabs(p.x) <= 1.7976931348623157e308 && std::fabs(p.y) <= 1.7976931348623157e308 &&
           std::fabs(p.z) <= 1.7976931348623157e308;
}

bool fail(SolidEditOutcome& outcome, SolidEditStatus status, bool chamfer = false) {
    outcome = {status};
    outcome.chamfer = chamfer;
    return false;
}

double sizeOf(const TriMesh& mesh) {
    Box3 box;
    for (Vec3 v : mesh.vertices) expandBox(box, v);
    const double d = boxDiagonal(box);
    return d >= 1e-12 ? d : 1e-12;
}

// Whether every point lies within tol of a triangle of the mesh, in one
// pass over the triangles. Triangles whose corners all lie more than tol to
// one side of the points' box along an axis, or of a point, are passed over
// without computing their closest point.
bool allNearMesh(const TriMesh& mesh, const std::vector<Vec3>& points, double tol) {
    Box3 reach;
    for (Vec3 p : points) expandBox(reach, p);
    std::vector<char> near(points.size(), 0);
    size_t left = points.size();
    if (left == 0) return true;
    auto apart = [tol](const Vec3& a, const Vec3& b, const Vec3& c, Vec3 low, Vec3 high) {
        return (a.x < low.x - tol && b.x < low.x - tol && c.x < low.x - tol) ||
               (a.x > high.x + tol && b.x > high.x + tol && c.x > high.x + tol) ||
               (a.y < low.y - tol && b.y < low.y - tol && c.y < low.y - tol) ||
               (a.y > high.y + tol && b.y > high.y + tol && c.y > high.y + tol) ||
               (a.z < low.z - tol && b.z < low.z - tol && c.z < low.z - tol) ||
               (a.z > high.z + tol && b.z > high.z + tol && c.z > high.z + tol);
    };
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    const int32_t* t = mesh.triangles.data();
    for (size_t i = 0; i + 2 < mesh.triangles.size() && left > 0; i += 3) {
        if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= nv || t[i + 1] >= nv || t[i + 2] >= nv) continue;
        const Vec3 a = mesh.vertices[static_cast<size_t>(t[i])], b = mesh.vertices[static_cast<size_t>(t[i + 1])],
                   c = mesh.vertices[static_cast<size_t>(t[i + 2])];
        if (apart(a, b, c, reach.min, reach.max)) continue;
        for (size_t k = 0; k < points.size(); ++k) {
            if (near[k] || apart(a, b, c, points[k], points[k])) continue;
            if (vecDistance(points[k], closestPointOnTriangle(points[k], a, b, c)) <= tol) {
                near[k] = 1;
                --left;
            }
        }
    }
    return left == 0;
}

// Whether a mesh that isClosedMesh accepts is a clean solid, as the
// report of mesh_report.h would judge it: no degenerate triangle (an index
// out of range, a repeated corner, an area vector not longer than 1e-12 of
// the squared size of its box) and a volume that is not negative. (With
// every directed edge once and its reverse present, no edge is
// non-manifold or misoriented.)
bool cleanClosedSolid(const TriMesh& mesh, double volume) {
    Box3 box;
    bool any = false;
    bool finiteAll = true;
    for (const Vec3& p : mesh.vertices) {
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
            finiteAll = false;
            continue;
        }
        expandBox(box, p);
        any = true;
    }
    double scale = 1;
    if (any) {
        const double d = boxDiagonal(box);
        scale = std::isfinite(d) ? std::max(d, 1e-12) : std::numeric_limits<double>::max();
    }
    const int64_t nv = static_cast<int64_t>(mesh.vertices.size());
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int32_t* c = &mesh.triangles[t];
        if (c[0] < 0 || c[0] >= nv || c[1] < 0 || c[1] >= nv || c[2] < 0 || c[2] >= nv) return false;
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
        const Vec3 a = mesh.vertices[static_cast<size_t>(c[0])], b = mesh.vertices[static_cast<size_t>(c[1])],
                   d = mesh.vertices[static_cast<size_t>(c[2])];
        if (!(vecLength(vecCross(b - a, d - a)) / scale / scale > 1e-12)) return false;
    }
    return !finiteAll || volume >= 0;
}

// One chain against the chain's current solid; the result becomes current
// only when every check passes.
bool roundOneChain(BooleanChain& current, const EdgeChain& chain, double r, bool chamfer, SolidEditOutcome& outcome) {
    const size_t n = chain.points.size();
    bool valid = n > 1 && chain.normals1.size() == n && chain.normals2.size() == n && chain.directions1.size() == n &&
                 chain.directions2.size() == n;
    for (size_t k = 0; valid && k < n; ++k)
        valid = finite(chain.points[k]) && finite(chain.normals1[k]) && finite(chain.normals2[k]) &&
                finite(chain.directions1[k]) && finite(chain.directions2[k]);
    if (!valid) return fail(outcome, SolidEditStatus::BadChain);
    const TriMesh& mesh = current.mesh();
    const double size = sizeOf(mesh);

    // Angles, setbacks and the largest bend.
    std::vector<double> theta(n), setback(n);
    double bend = 0;
    for (size_t k = 0; k < n; ++k) {
        const double c = vecDot(chain.directions1[k], chain.directions2[k]);
        if (c >= 1 || c <= -1 || std::acos(c) < kMinAngle || std::acos(c) > kMaxAngle)
            return fail(outcome, SolidEditStatus::FacesAngle);
        theta[k] = std::acos(c);
        setback[k] = chamfer ? r : r / std::tan(theta[k] / 2);
        bend = std::max(bend, std::numbers::pi - theta[k]);
    }
    const int32_t m = chamfer ? 1 : filletArcSegments(bend);
    const size_t P = chamfer ? 5 : static_cast<size_t>(m) + 4;
    if (n * P > kMaxProfilePoints) return fail(outcome, SolidEditStatus::ChainTooLong);

    // The profiles: around the wedge between the edge and the rounding,
    // reaching U beyond both faces (out of the solid for a sharp chain, into
    // it for a concave one).
    const double U = (chain.sharp ? 1 : -1) * (0.05 * r + 1e-6);
    // The tangent of the chain at each point, for the retries below.
    std::vector<Vec3> tangents(n);
    for (size_t k = 0; k < n; ++k) {
        Vec3 t{0, 0, 0};
        if (chain.closed || k > 0) t += vecNormalize(chain.points[k] - chain.points[(k + n - 1) % n]);
        if (chain.closed || k < n - 1) t += vecNormalize(chain.points[(k + 1) % n] - chain.points[k]);
        tangents[k] = vecNormalize(t);
    }
    // An open concave chain's filling ends flush with the faces that close
    // the chain at its ends (square to the chain where no face does).
    const Vec3 t0 = vecNormalize(chain.points[1] - chain.points[0]);
    const Vec3 t1 = vecNormalize(chain.points[n - 1] - chain.points[n - 2]);
    Vec3 endNormals[2];
    bool endFaces[2] = {false, false};
    if (!chain.closed && !chain.sharp) {
        const double tol = (1 + size) * 1e-7;
        endFaces[0] = edgeEndFaceNormal(mesh, chain.points[0], t0, chain.normals1[0], chain.normals2[0], tol,
                                        endNormals[0]);
        endFaces[1] = edgeEndFaceNormal(mesh, chain.points[n - 1], t1, chain.normals1[n - 1],
                                        chain.normals2[n - 1], tol, endNormals[1]);
    }
    TriMesh tool;
    tool.vertices.resize(n * P);
    // Writes every profile, reaching u beyond the faces and slid by slide
    // along the chain.
    auto placeProfiles = [&](double u, double slide) {
        for (size_t k = 0; k < n; ++k) {
            const Vec3 W = chain.points[k];
            Vec3 N1 = chain.normals1[k], N2 = chain.normals2[k], D1 = chain.directions1[k], D2 = chain.directions2[k];
            double angle = theta[k], e = setback[k];
            // At an end that meets a face, the profile is drawn in that
            // face's plane, so the filling's end covers no more of the face
            // than the rounding itself.
            const int end = chain.closed ? -1 : k == 0 ? 0 : k == n - 1 ? 1 : -1;
            if (end >= 0 && endFaces[end]) {
                const Vec3 f = endNormals[end];
                auto inPlane = [f](Vec3 v) { return vecNormalize(v - f * vecDot(v, f)); };
                const Vec3 d1 = inPlane(D1), d2 = inPlane(D2);
                const double a = std::acos(std::clamp(vecDot(d1, d2), -1.0, 1.0));
                if (a >= kMinAngle && a <= kMaxAngle) {
                    N1 = inPlane(N1), N2 = inPlane(N2), D1 = d1, D2 = d2;
                    angle = a;
                    e = chamfer ? r : r / std::tan(a / 2);
                }
            }
            const Vec3 T1 = W + D1 * e, T2 = W + D2 * e;
            Vec3* out = &tool.vertices[k * P];
            size_t q = 0;
            out[q++] = T1 + N1 * u;
            out[q++] = T1;
            if (!chamfer) {
                const Vec3 Z = W + vecNormalize(D1 + D2) * (r / std::sin(angle / 2));
                const Vec3 a = vecNormalize(T1 - Z), b0 = vecNormalize(T2 - Z);
                const double ab = std::clamp(vecDot(a, b0), -1.0, 1.0);
                const double phi = std::acos(ab);
                const Vec3 b = vecNormalize(b0 - a * ab);
                for (int32_t i = 1; i < m; ++i) {
                    const double t = i * phi / m;
                    out[q++] = Z + (a * std::cos(t) + b * std::sin(t)) * r;
                }
            }
            out[q++] = T2;
            out[q++] = T2 + N2 * u;
            out[q++] = W + (N1 + N2) * u;
            // An open sharp chain's tool reaches a little beyond both of its
            // ends; a concave one's ends lie on the faces there.
            Vec3 shift = tangents[k] * slide;
            if (!chain.closed && chain.sharp && k == 0) shift -= t0 * (1e-4 * r);
            if (!chain.closed && chain.sharp && k == n - 1) shift += t1 * (1e-4 * r);
            for (size_t c = 0; c < P; ++c) out[c] += shift;
            if (end >= 0 && endFaces[end]) {
                std::vector<Vec3> ends(out, out + P);
                slideOntoPlane(ends, end == 0 ? t0 : t1, W, endNormals[end]);
                std::copy(ends.begin(), ends.end(), out);
            }
        }
    };
    placeProfiles(U, 0);

    // The value must fit on the faces: the tangent points of a few sampled
    // chain points must lie on the mesh.
    const size_t triCount = mesh.triangles.size() / 3;
    const size_t samples = std::min<size_t>(triCount <= 400000 ? 16 : 4, n);
    const double tol = 0.03 * r + 1e-9 * size;
    std::vector<Vec3> tangentPoints;
    for (size_t s = 0; s < samples; ++s) {
        const size_t k = s * n / samples;
        for (Vec3 d : {chain.directions1[k], chain.directions2[k]})
            tangentPoints.push_back(chain.points[k] + d * setback[k]);
    }
    if (!allNearMesh(mesh, tangentPoints, tol))
        return fail(outcome, SolidEditStatus::ValueOverFace, chamfer);

    // The tool must not overlap itself where the chain bends: no profile may
    // reach 0.9 of the way to the centre of the chain's curvature.
    const double s4 = size * size * size * size;
    for (size_t i = 0; i < n; ++i) {
        if (!chain.closed && (i == 0 || i == n - 1)) continue;
        const Vec3 p = chain.points[(i + n - 1) % n], c = chain.points[i], x = chain.points[(i + 1) % n];
        const Vec3 A = c - p, B = x - p, AxB = vecCross(A, B);
        const double K = vecDot(AxB, AxB);
        if (K <= 1e-24 * s4) continue;
        const Vec3 O = p + (vecCross(AxB, A) * vecDot(B, B) + vecCross(B, AxB) * vecDot(A, A)) / (2 * K);
        const double R = vecLength(A) * vecLength(B) * vecLength(x - c) / (2 * std::sqrt(K));
        const Vec3 g = vecNormalize(O - c);
        double h = 0;
        for (size_t q = 0; q < P; ++q) h = std::max(h, vecDot(tool.vertices[i * P + q] - c, g));
        if (h > 0.9 * R)
            return fail(outcome, SolidEditStatus::ValueOverCurvature, chamfer);
    }

    // The tube along the chain.
    const size_t segments = chain.closed ? n : n - 1;
    tool.triangles.reserve(6 * segments * P + 6 * P);
    for (size_t j = 0; j < segments; ++j) {
        const int32_t A0 = static_cast<int32_t>(j * P), B0 = static_cast<int32_t>(((j + 1) % n) * P);
        for (size_t c = 0; c < P; ++c) {
            const int32_t c0 = static_cast<int32_t>(c), c1 = static_cast<int32_t>((c + 1) % P);
            tool.triangles.insert(tool.triangles.end(), {A0 + c0, A0 + c1, B0 + c1, A0 + c0, B0 + c1, B0 + c0});
        }
    }
    // The end faces of an open chain's tube, in whichever of the two
    // windings closes it.
    if (!chain.closed) {
        const std::vector<Vec3> first(tool.vertices.begin(), tool.vertices.begin() + static_cast<std::ptrdiff_t>(P));
        const std::vector<Vec3> last(tool.vertices.end() - static_cast<std::ptrdiff_t>(P), tool.vertices.end());
        std::vector<int32_t> capA, capB;
        if (!tryTriangulatePolygon3d(first, capA) || !tryTriangulatePolygon3d(last, capB))
            return fail(outcome, SolidEditStatus::ToolNotClosed);
        const int32_t L0 = static_cast<int32_t>((n - 1) * P);
        bool capped = false;
        for (int orientation = 0; orientation < 2 && !capped; ++orientation) {
            TriMesh candidate = tool;
            for (size_t t = 0; t + 2 < capA.size(); t += 3) {
                const int32_t i = capA[t], j = capA[t + 1], k = capA[t + 2];
                if (orientation == 0) candidate.triangles.insert(candidate.triangles.end(), {i, k, j});
                else candidate.triangles.insert(candidate.triangles.end(), {i, j, k});
            }
            for (size_t t = 0; t + 2 < capB.size(); t += 3) {
                const int32_t i = L0 + capB[t], j = L0 + capB[t + 1], k = L0 + capB[t + 2];
                if (orientation == 0) candidate.triangles.insert(candidate.triangles.end(), {i, j, k});
                else candidate.triangles.insert(candidate.triangles.end(), {i, k, j});
            }
            if (isClosedMesh(candidate)) {
                tool = std::move(candidate);
                capped = true;
            }
        }
        if (!capped) return fail(outcome, SolidEditStatus::ToolNotClosed);
    }
    if (!isClosedMesh(tool)) return fail(outcome, SolidEditStatus::ToolNotBuilt);
    const double toolVolume = meshVolume(tool);
    if (!(std::fabs(toolVolume) > 1e-12 * size * size * size))
        return fail(outcome, SolidEditStatus::ToolNoVolume);
    if (toolVolume < 0)
        for (size_t t = 0; t + 2 < tool.triangles.size(); t += 3) std::swap(tool.triangles[t + 1], tool.triangles[t + 2]);

    // The volume the rounding should take away or add: each point's share
    // of the chain's length times the area of the profile's material part.
    double expected = 0;
    for (size_t k = 0; k < n; ++k) {
        double length = 0;
        if (chain.closed || k > 0) length += 0.5 * vecDistance(chain.points[k], chain.points[(k + n - 1) % n]);
        if (chain.closed || k < n - 1) length += 0.5 * vecDistance(chain.points[k], chain.points[(k + 1) % n]);
        const double area = chamfer ? setback[k] * setback[k] * std::sin(theta[k]) / 2
                                    : r * r * (1 / std::tan(theta[k] / 2) - (std::numbers::pi - theta[k]) / 2);
        expected += length * area;
    }

    const double before = meshVolume(mesh);
    Solid result;
    BooleanOutcome first;
    bool combined = false;
    // The tool's tangent points lie on the solid's edges, so the engine's
    // result rounded to doubles can come out crossing itself for one tool
    // and not for a nearly equal one: a failed boolean is tried again with
    // the hidden part of the tool reaching farther, and with the profiles
    // slid by a thousandth of the value along the chain.
    const std::pair<double, double> tries[] = {{1.0, 0.0}, {1.37, 0.0}, {1.0, 1e-3 * r}};
    for (const auto& [factor, slide] : tries) {
        if (factor != 1.0 || slide != 0.0) placeProfiles(U * factor, slide);
        const BooleanOutcome boolean = current.combine(tool, chain.sharp ? BoolDifference : BoolUnion, result);
        combined = boolean.done();
        if (combined) break;
        if (first.done()) first = boolean;
        if (boolean.status != BooleanStatus::Failed) break;
    }
    if (!combined) {
        fail(outcome, SolidEditStatus::RoundingFailed, chamfer);
        outcome.boolean = first;
        return false;
    }
    // The tool's tangent points lie on the solid's edges, where the engine
    // leaves flat slivers: they are flipped away before the result is judged
    // (the same threshold as the report's degenerate triangles).
    const double resultSize = sizeOf(result.mesh);
    flipSlivers(result.mesh, 1e-12 * resultSize * resultSize);
    const double after = meshVolume(result.mesh);
    const double change = chain.sharp ? before - after : after - before;
    if (!isClosedMesh(result.mesh) || !cleanClosedSolid(result.mesh, after))
        return fail(outcome, SolidEditStatus::ResultNotClean);
    if (!(0.4 * expected < change && change < 1.8 * expected))
        return fail(outcome, SolidEditStatus::VolumeUnexpected, chamfer);
    current.commit(std::move(result));
    return true;
}

bool valueIsValid(double r, SolidEditOutcome& outcome) {
    if (r > 0 && r <= 1.7976931348623157e308) return true;
    return fail(outcome, SolidEditStatus::ValueNotPositive);
}

}  // namespace

bool roundEdgeChains(const TriMesh& mesh, const std::vector<EdgeChain>& chains, double r, bool chamfer, TriMesh& out,
                     SolidEditOutcome& outcome) {
    if (!valueIsValid(r, outcome)) return false;
    if (chains.empty()) return fail(outcome, SolidEditStatus::NoEdges);
    if (!isClosedMesh(mesh)) return fail(outcome, SolidEditStatus::RoundingNeedsSolid);
    BooleanChain current(mesh);
    for (const EdgeChain& chain : chains)
        if (!roundOneChain(current, chain, r, chamfer, outcome)) return false;
    out = current.take();
    return true;
}

bool roundEdgeChain(const TriMesh& mesh, const EdgeChain& chain, double r, bool chamfer, TriMesh& out,
                    SolidEditOutcome& outcome) {
    if (!valueIsValid(r, outcome)) return false;
    BooleanChain current(mesh);
    if (!roundOneChain(current, chain, r, chamfer, outcome)) return false;
    out = current.take();
    return true;
}

bool roundEdgeChains(const TriMesh& mesh, const std::vector<EdgeChain>& chains, double r, bool chamfer, TriMesh& out,
                     std::string& msg) {
    SolidEditOutcome outcome;
    const bool done = roundEdgeChains(mesh, chains, r, chamfer, out, outcome);
    if (!done) msg = statusText(outcome);
    return done;
}

bool roundEdgeChain(const TriMesh& mesh, const EdgeChain& chain, double r, bool chamfer, TriMesh& out,
                    std::string& msg) {
    SolidEditOutcome outcome;
    const bool done = roundEdgeChain(mesh, chain, r, chamfer, out, outcome);
    if (!done) msg = statusText(outcome);
    return done;
}
