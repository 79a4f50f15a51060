#include "model/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/sampling.h"

namespace {

void reverseTriangles(TriMesh& m) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
}

// Beyond this a revolution would need gigabytes; no caller asks for it.
constexpr double kMaxRevolutionVertices = 5e7;

}  // namespace

TriMesh revolveProfile(const std::vector<Vec3>& P, bool closedProfile, Vec3 A, Vec3 axisDir, double angle,
                       int segments) {
    TriMesh mesh;
    const size_t n = P.size();
    if (n <= 1 || segments < 1 || !std::isfinite(angle)) return mesh;
    if (static_cast<double>(n) * (static_cast<double>(segments) + 1) > kMaxRevolutionVertices) return mesh;
    Vec3 D = vecNormalizeScaled(axisDir);
    // Without a direction (zero or not finite) or a finite point there is no
    // axis: every ring would fall on the profile itself and the result would
    // be a surface of flat, zero-area triangles.
    if (D == Vec3{0, 0, 0} || !std::isfinite(A.x) || !std::isfinite(A.y) || !std::isfinite(A.z)) return mesh;

    const bool fullTurn = std::fabs(angle) >= 6.283185306179586;
    if (fullTurn) angle = std::copysign(2 * std::numbers::pi, angle);
    const int rings = fullTurn ? segments : segments + 1;

    Box3 box;
    for (const Vec3& p : P) expandBox(box, p);
    Vec3 boxCentre = (box.min + box.max) * 0.5;
    double tol = (vecLength(boxCentre - A) + boxDiagonal(box)) * 1e-9 + 1e-12;

    // Profile-major vertices: one at the foot for a point on the axis, one
    // per ring otherwise. The slots are laid out first and the rings filled
    // one rotation at a time, so no table of a matrix per ring is held.
    std::vector<int32_t> base(n);
    std::vector<char> onAxis(n);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 foot = A + D * vecDot(D, P[i] - A);
        base[i] = static_cast<int32_t>(count);
        onAxis[i] = vecLength(P[i] - foot) <= tol;
        count += onAxis[i] ? 1 : static_cast<size_t>(rings);
    }
    mesh.vertices.resize(count);
    for (size_t i = 0; i < n; ++i)
        if (onAxis[i]) mesh.vertices[base[i]] = A + D * vecDot(D, P[i] - A);
    for (int k = 0; k < rings; ++k) {
        Mat4 rot = axisRotationMatrix(A, D, k * angle / segments);
        for (size_t i = 0; i < n; ++i)
            if (!onAxis[i]) mesh.vertices[base[i] + k] = affinePoint(rot, P[i]);
    }
    auto vertexOf = [&](size_t i, int ring) { return onAxis[i] ? base[i] : base[i] + ring; };

    const size_t m = closedProfile ? n : n - 1;
    mesh.triangles.reserve(static_cast<size_t>(segments) * m * 6);
    auto emit = [&](int32_t a, int32_t b, int32_t c) {
        if (a == b || b == c || a == c) return;
        mesh.triangles.push_back(a);
        mesh.triangles.push_back(b);
        mesh.triangles.push_back(c);
    };
    for (int r = 1; r <= segments; ++r) {
        int cur = r - 1, nxt = (fullTurn && r == segments) ? 0 : r;
        for (size_t i = 1; i <= m; ++i) {
            size_t i0 = i - 1, i1 = i % n;
            int32_t a = vertexOf(i0, cur), b = vertexOf(i1, cur), c = vertexOf(i1, nxt), d = vertexOf(i0, nxt);
            emit(a, b, c);
            emit(a, c, d);
        }
    }
    if (isClosedMesh(mesh) && meshVolume(mesh) < 0) reverseTriangles(mesh);
    return mesh;
}

TriMesh boxMesh(const Plane& plane, Vec3 a, Vec3 b, double h) {
    TriMesh mesh;
    std::vector<Vec3> base = rectangleCorners(plane, a, b);
    mesh.vertices = base;
    for (const Vec3& p : base) mesh.vertices.push_back(p + plane.normal * h);
    static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& q : faces) mesh.triangles.insert(mesh.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    if (meshVolume(mesh) < 0) reverseTriangles(mesh);
    return mesh;
}

TriMesh sphereMesh(const Plane& plane, Vec3 c, double r) {
    std::vector<Vec3> profile(25);
    for (int i = 0; i < 25; ++i) {
        double phi = i * std::numbers::pi / 24;
        profile[i] = c + plane.u * (r * std::sin(phi)) - plane.normal * (r * std::cos(phi));
    }
    // Exact poles, so they fall on the axis whatever the rounding of sin π.
    profile.front() = c - plane.normal * r;
    profile.back() = c + plane.normal * r;
    return revolveProfile(profile, false, c, plane.normal, 2 * std::numbers::pi, 48);
}

TriMesh cylinderMesh(const Plane& plane, Vec3 c, double r, double h) {
    Vec3 side = plane.u * r, up = plane.normal * h;
    return revolveProfile({c, c + side, c + side + up, c + up}, false, c, plane.normal, 2 * std::numbers::pi, 64);
}

TriMesh coneMesh(const Plane& plane, Vec3 c, double r, double h) {
    return revolveProfile({c, c + plane.u * r, c + plane.normal * h}, false, c, plane.normal, 2 * std::numbers::pi, 64);
}

TriMesh torusMesh(const Plane& plane, Vec3 c, double R, double r) {
    // The tube circle lies in the plane spanned by u and the normal.
    Plane tube;
    tube.u = plane.u;
    tube.v = plane.normal;
    std::vector<Vec3> circle = circlePoints(tube, c + plane.u * R, r, 24);
    return revolveProfile(circle, true, c, plane.normal, 2 * std::numbers::pi, 64);
}
