#include "mesh/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "mesh/caps.h"
#include "mesh/loft.h"
#include "model/sampling.h"

namespace {

constexpr int kPipeSides = 24;
constexpr const char* kBadPipe = "Curva o radio no válidos.";
constexpr const char* kOpenEnds = "No se han podido tapar los extremos: la superficie queda abierta.";

bool allSane(const std::vector<Vec3>& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Vec3 p) { return isSanePoint(p); });
}

// A radius we can build with: positive, finite and of a model size.
bool goodRadius(double r) { return r > 0 && r < 1e12; }

Vec3 centroid(const std::vector<Vec3>& pts) {
    Vec3 sum{0, 0, 0};
    for (Vec3 p : pts) sum += p;
    return sum / static_cast<double>(pts.size());
}

// Moves every point of the section along t onto the plane through p with
// normal d; a direction nearly in the plane slides onto the plane normal to
// t instead, so that the section does not shoot off to infinity.
void slideOntoPlane(std::vector<Vec3>& section, Vec3 t, Vec3 p, Vec3 d) {
    double td = vecDot(t, d);
    if (std::fabs(td) < 0.1) {
        d = t;
        td = 1;
    }
    for (Vec3& q : section) q += t * (vecDot(p - q, d) / td);
}

// The circle a pipe sweeps, around the first point of the path and square
// to its first segment. Empty when the radius is so small that the sweep
// would merge its points (they must stay 1e-9 apart): the pipe then fails
// for its radius instead of for a missing profile.
std::vector<Vec3> pipeCircle(const std::vector<Vec3>& path, double radius) {
    Plane plane = planeFrameFromNormal(path[0], path[1] - path[0]);
    std::vector<Vec3> circle = circlePoints(plane, path[0], radius, kPipeSides);
    if (dedupePoints(circle, true, 1e-9).size() != circle.size()) circle.clear();
    return circle;
}

}  // namespace

TriMesh sweepProfile(std::vector<Vec3>& rail, bool railClosed, const std::vector<Vec3>& given, bool profileClosed,
                     bool caps, std::string& msg) {
    rail = dedupePoints(rail, railClosed, 1e-9);
    // A repeated profile point (a double click) would leave the caps, which
    // merge coincident points, without the walls' edges there.
    const std::vector<Vec3> profile = dedupePoints(given, profileClosed, 1e-9);
    if (rail.size() < 2 || profile.size() < 2) {
        msg = "Hace falta un carril y un perfil.";
        return {};
    }
    if (!allSane(rail) || !allSane(profile)) {
        msg = "Las curvas tienen coordenadas no válidas.";
        return {};
    }
    const size_t n = rail.size();
    if (n > kMaxSkinVertices / profile.size()) {
        msg = "La superficie tendría demasiados puntos.";
        return {};
    }

    const Vec3 g = centroid(profile);
    if (railClosed) {
        size_t nearest = 0;
        for (size_t i = 1; i < n; ++i)
            if (vecDistance(rail[i], g) < vecDistance(rail[nearest], g)) nearest = i;
        std::rotate(rail.begin(), rail.begin() + static_cast<std::ptrdiff_t>(nearest), rail.end());
    } else if (vecDistance(g, rail.front()) > vecDistance(g, rail.back())) {
        std::reverse(rail.begin(), rail.end());
    }
    const size_t segments = railClosed ? n : n - 1;

    std::vector<Vec3> dir(segments);
    for (size_t i = 0; i < segments; ++i) dir[i] = vecNormalize(rail[(i + 1) % n] - rail[i]);

    std::vector<std::vector<Vec3>> sections;
    sections.reserve(n);
    sections.push_back(profile);
    if (railClosed) slideOntoPlane(sections[0], dir[0], rail[0], vecNormalize(dir[0] + dir[segments - 1]));
    for (size_t i = 1; i < n; ++i) {
        Vec3 mitre = i < segments ? vecNormalize(dir[i - 1] + dir[i]) : dir[i - 1];
        std::vector<Vec3> next = sections.back();
        slideOntoPlane(next, dir[i - 1], rail[i], mitre);
        sections.push_back(std::move(next));
    }

    TriMesh mesh;
    skinSections(mesh, sections, profileClosed, railClosed);
    const bool wantCaps = caps && !railClosed && profileClosed;
    if (wantCaps) capPlanarHoles(mesh);
    const bool solid = isClosedMesh(mesh);
    if (solid && meshVolume(mesh) < 0) flipTriangles(mesh);
    if (wantCaps && !solid) msg = kOpenEnds;
    return mesh;
}

TriMesh pipeUniform(const std::vector<Vec3>& path, bool closed, double radius, bool caps, std::string& msg) {
    std::vector<Vec3> rail = dedupePoints(path, closed, 1e-9);
    if (rail.size() < 2 || !goodRadius(radius) || !allSane(rail)) {
        msg = kBadPipe;
        return {};
    }
    const std::vector<Vec3> circle = pipeCircle(rail, radius);
    if (circle.empty()) {
        msg = kBadPipe;
        return {};
    }
    return sweepProfile(rail, closed, circle, true, caps, msg);
}

TriMesh pipeAlongCurve(const std::vector<Vec3>& path, bool closed, std::vector<RadiusStation>& stations, bool caps,
                       std::string& msg) {
    if (stations.empty()) {
        msg = "Hacen falta al menos dos radios.";
        return {};
    }
    for (const RadiusStation& s : stations)
        if (!goodRadius(s.radius) || !std::isfinite(s.t)) {
            msg = kBadPipe;
            return {};
        }
    if (stations.size() == 1) {
        msg = "Hacen falta al menos dos radios.";
        return {};
    }
    std::stable_sort(stations.begin(), stations.end(),
                     [](const RadiusStation& a, const RadiusStation& b) { return a.t < b.t; });
    for (RadiusStation& s : stations) s.t = std::clamp(s.t, 0.0, 1.0);
    stations.front().t = 0;
    stations.back().t = 1;

    const double r0 = stations.front().radius;
    const bool uniform = std::all_of(stations.begin(), stations.end(), [r0](const RadiusStation& s) {
        return std::fabs(s.radius - r0) <= std::max(r0, s.radius) * 1e-12;
    });
    if (uniform) return pipeUniform(path, closed, r0, caps, msg);
    if (closed) {
        msg = "Una curva cerrada no puede dar una tubería cónica: usa el mismo radio al inicio y al final.";
        return {};
    }

    const std::vector<Vec3> line = dedupePoints(path, false, 1e-9);
    if (line.size() < 2 || !allSane(line)) {
        msg = kBadPipe;
        return {};
    }
    const std::vector<Vec3> circle = pipeCircle(line, r0);
    if (circle.empty()) {
        msg = kBadPipe;
        return {};
    }
    std::vector<Vec3> rail = line;
    std::string sweepMsg;
    TriMesh mesh = sweepProfile(rail, false, circle, true, false, sweepMsg);
    const size_t n = line.size();
    if (mesh.vertices.size() != kPipeSides * n || rail.size() != n) {
        msg = sweepMsg.empty() ? "No se ha podido construir la tubería." : sweepMsg;
        return {};
    }
    // The circle sits on the first point, so the sweep keeps the path's
    // direction; should rounding have turned it (a path that ends where it
    // starts), ring k lies around the path's point from the other end.
    const bool turned = rail != line;

    std::vector<double> along(n, 0.0);
    for (size_t k = 1; k < n; ++k) along[k] = along[k - 1] + vecDistance(line[k], line[k - 1]);
    const double total = along.back();
    if (!(total > 0)) {
        msg = kBadPipe;
        return {};
    }

    for (size_t ring = 0; ring < n; ++ring) {
        const size_t k = turned ? n - 1 - ring : ring;
        const double s = along[k] / total;
        size_t l = 1;
        while (l < stations.size() - 1 && stations[l].t < s) ++l;
        const RadiusStation &lo = stations[l - 1], &hi = stations[l];
        const double span = hi.t - lo.t;
        const double f = span > 1e-12 ? std::clamp((s - lo.t) / span, 0.0, 1.0) : 1.0;
        const double scale = (lo.radius + (hi.radius - lo.radius) * f) / r0;
        for (size_t v = 0; v < kPipeSides; ++v) {
            Vec3& p = mesh.vertices[ring * kPipeSides + v];
            p = line[k] + (p - line[k]) * scale;
        }
    }

    if (caps) capPlanarHoles(mesh);
    const bool solid = isClosedMesh(mesh);
    if (solid && meshVolume(mesh) < 0) flipTriangles(mesh);
    if (caps && !solid) msg = kOpenEnds;
    return mesh;
}

TriMesh pipeTapered(const std::vector<Vec3>& path, bool closed, double startRadius, double endRadius, bool caps,
                    std::string& msg) {
    std::vector<RadiusStation> stations = {{0, startRadius}, {1, endRadius}};
    return pipeAlongCurve(path, closed, stations, caps, msg);
}
