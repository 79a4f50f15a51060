#include "mesh/loft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "mesh/caps.h"
#include "model/sampling.h"

namespace {

Vec3 centroid(const std::vector<Vec3>& pts) {
    Vec3 sum{0, 0, 0};
    for (Vec3 p : pts) sum += p;
    return pts.empty() ? sum : sum / static_cast<double>(pts.size());
}

double squaredLength(Vec3 a) { return vecDot(a, a); }

// Start index of a closed section that best matches the previous one about
// their centroids; only every step-th point is compared on long sections.
size_t bestStart(const std::vector<Vec3>& prev, const std::vector<Vec3>& cur) {
    const size_t n = cur.size();
    const size_t step = n < 32 ? 1 : n / 16;
    const Vec3 cP = centroid(prev), cT = centroid(cur);
    size_t best = 0;
    double bestCost = 0;
    for (size_t j = 0; j < n; ++j) {
        double cost = 0;
        for (size_t v = 0; v < n; v += step) cost += squaredLength((cur[(v + j) % n] - cT) - (prev[v] - cP));
        if (j == 0 || cost < bestCost) {
            best = j;
            bestCost = cost;
        }
    }
    return best;
}

void lineUp(const std::vector<Vec3>& prev, std::vector<Vec3>& cur, bool closed) {
    if (closed) {
        if (vecDot(polygonNormalArea(prev), polygonNormalArea(cur)) < 0) std::reverse(cur.begin(), cur.end());
        size_t j = bestStart(prev, cur);
        std::rotate(cur.begin(), cur.begin() + static_cast<std::ptrdiff_t>(j), cur.end());
        return;
    }
    Vec3 pf = prev.front(), pl = prev.back(), tf = cur.front(), tl = cur.back();
    if (vecDistance(tf, pf) + vecDistance(tl, pl) > vecDistance(tf, pl) + vecDistance(tl, pf))
        std::reverse(cur.begin(), cur.end());
}

// Index of the first section that cannot take part in a loft, or -1.
// bad is set to 1 for a zero length, 2 for an unusable coordinate.
int badSection(const std::vector<std::vector<Vec3>>& sections, const std::vector<bool>& closed, int& bad) {
    for (size_t i = 0; i < sections.size(); ++i) {
        for (Vec3 p : sections[i])
            if (!isSanePoint(p)) {
                bad = 2;
                return static_cast<int>(i);
            }
        if (!(polylineLength(sections[i], closed[i]) > 0)) {
            bad = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The rows of a smooth loft: a natural spline down every column of matching
// points, parameterised by the mean distance between neighbouring sections.
std::vector<std::vector<Vec3>> smoothRows(const std::vector<std::vector<Vec3>>& sections, size_t c) {
    const size_t n = sections.size();
    std::vector<double> u(n, 0.0);
    for (size_t j = 1; j < n; ++j) {
        double sum = 0;
        for (size_t k = 0; k < c; ++k) sum += vecDistance(sections[j - 1][k], sections[j][k]);
        u[j] = u[j - 1] + std::max(1e-9, sum / static_cast<double>(c));
    }
    const size_t rowCount = 8 * (n - 1) + 1;
    std::vector<std::vector<Vec3>> rows(rowCount, std::vector<Vec3>(c));
    std::vector<Vec3> column(n);
    for (size_t k = 0; k < c; ++k) {
        for (size_t j = 0; j < n; ++j) column[j] = sections[j][k];
        std::vector<Vec3> samples = sampleNaturalSpline(column, u, 8);
        for (size_t m = 0; m < rowCount && m < samples.size(); ++m) rows[m][k] = samples[m];
    }
    return rows;
}

// False when some point of one ring lies farther than the welding distance
// from every point of the other: the bounds of the two then differ by more.
bool ringsMayCoincide(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    Box3 ba, bb;
    for (Vec3 p : a) expandBox(ba, p);
    for (Vec3 p : b) expandBox(bb, p);
    const Vec3 dmin = ba.min - bb.min, dmax = ba.max - bb.max;
    for (double d : {dmin.x, dmin.y, dmin.z, dmax.x, dmax.y, dmax.z})
        if (!(std::fabs(d) <= 2e-9)) return false;
    return true;
}

// The point count matchSectionCurves brings every section to.
size_t commonCount(const std::vector<std::vector<Vec3>>& sections) {
    size_t most = 0;
    bool equal = true;
    for (const auto& s : sections) {
        most = std::max(most, s.size());
        equal = equal && s.size() == sections.front().size();
    }
    return equal ? most : std::clamp<size_t>(most, 48, 160);
}

}  // namespace

double polylineLength(const std::vector<Vec3>& pts, bool closed) {
    if (pts.size() < 2) return 0;
    double length = 0;
    for (size_t i = 1; i < pts.size(); ++i) length += vecDistance(pts[i - 1], pts[i]);
    if (closed) length += vecDistance(pts.back(), pts.front());
    return length;
}

std::vector<Vec3> resampleByLength(const std::vector<Vec3>& pts, bool closed, int count) {
    std::vector<Vec3> path = pts;
    if (closed && !path.empty()) path.push_back(path.front());
    const double total = polylineLength(path, false);
    if (path.size() < 2 || !(total > 0)) return pts;
    if (count < 1) return {};
    if (count == 1) return {pts.front()};

    std::vector<Vec3> out;
    out.reserve(static_cast<size_t>(count));
    const double divisor = closed ? count : count - 1;
    const size_t lastSegment = path.size() - 2;
    size_t seg = 0;
    double before = 0;  // length of the path ahead of segment seg
    for (int j = 0; j < count; ++j) {
        const double s = j * total / divisor;
        while (seg < lastSegment && before + vecDistance(path[seg], path[seg + 1]) < s) {
            before += vecDistance(path[seg], path[seg + 1]);
            ++seg;
        }
        const Vec3 a = path[seg], b = path[seg + 1];
        const double u = vecDistance(a, b);
        const double f = u > 0 ? std::clamp((s - before) / u, 0.0, 1.0) : 0.0;
        out.push_back(a + (b - a) * f);
    }
    return out;
}

int matchSectionCurves(std::vector<std::vector<Vec3>>& sections, bool closed) {
    if (sections.empty()) return 0;
    const size_t count = commonCount(sections);
    bool equal = true;
    for (const auto& s : sections) equal = equal && s.size() == sections.front().size();
    if (!equal) {
        for (auto& s : sections) {
            s = resampleByLength(s, closed, static_cast<int>(count));
            // A section without length comes back as it was: repeat its point
            // so that it lines up with the others rather than running short.
            if (!s.empty() && s.size() < count) s.resize(count, s.back());
            if (s.size() > count) s.resize(count);
        }
    }
    for (size_t i = 1; i < sections.size(); ++i) {
        const auto& prev = sections[i - 1];
        auto& cur = sections[i];
        if (prev.size() != count || cur.size() != count || count == 0) continue;
        lineUp(prev, cur, closed);
    }
    return static_cast<int>(count);
}

void skinSections(TriMesh& mesh, const std::vector<std::vector<Vec3>>& rings, bool ringsClosed, bool wrap) {
    if (rings.empty()) return;
    const size_t c = rings.front().size();
    for (const auto& ring : rings)
        if (ring.size() != c) return;
    // Triangles hold 32-bit indices: a skin they cannot number is not begun.
    if (c != 0 && rings.size() > (static_cast<size_t>(INT32_MAX) - mesh.vertices.size()) / c) return;
    const int32_t base = static_cast<int32_t>(mesh.vertices.size());
    for (const auto& ring : rings) mesh.vertices.insert(mesh.vertices.end(), ring.begin(), ring.end());

    const size_t r = rings.size();
    if (r < 2 || c < 2) return;
    const size_t bands = wrap ? r : r - 1;
    const size_t quads = ringsClosed ? c : c - 1;
    mesh.triangles.reserve(mesh.triangles.size() + 6 * bands * quads);
    for (size_t k = 0; k < bands; ++k) {
        const size_t d = (k + 1) % r;
        for (size_t j = 0; j < quads; ++j) {
            const size_t j1 = (j + 1) % c;
            const int32_t a = base + static_cast<int32_t>(k * c + j), b = base + static_cast<int32_t>(k * c + j1);
            const int32_t e = base + static_cast<int32_t>(d * c + j1), f = base + static_cast<int32_t>(d * c + j);
            mesh.triangles.insert(mesh.triangles.end(), {a, b, e, a, e, f});
        }
    }
}

TriMesh loftCurves(std::vector<std::vector<Vec3>>& sections, const std::vector<bool>& closedFlags, bool smooth,
                   bool endCaps, std::string& msg) {
    if (sections.size() < 2) {
        msg = "Selecciona al menos dos curvas.";
        return {};
    }
    if (closedFlags.size() < sections.size()) {
        msg = "Faltan datos de las curvas: no se puede hacer la transición.";
        return {};
    }
    const bool closed = closedFlags[0];
    for (size_t i = 1; i < sections.size(); ++i)
        if (closedFlags[i] != closed) {
            msg = "Las curvas deben ser todas abiertas o todas cerradas.";
            return {};
        }
    int bad = 0;
    int which = badSection(sections, closedFlags, bad);
    if (which >= 0) {
        msg = "La curva " + std::to_string(which + 1) +
              (bad == 1 ? " tiene longitud cero y no puede ser una sección." : " tiene coordenadas no válidas.");
        return {};
    }

    // Sized before matching, so a refused loft leaves the sections as given.
    const bool splined = smooth && sections.size() >= 3;
    const size_t rowCount = splined ? 8 * (sections.size() - 1) + 1 : sections.size();
    const size_t expected = commonCount(sections);
    if (expected == 0 || rowCount > kMaxSkinVertices / expected) {
        msg = "La superficie tendría demasiados puntos.";
        return {};
    }
    const size_t c = static_cast<size_t>(matchSectionCurves(sections, closed));

    TriMesh mesh;
    if (splined) skinSections(mesh, smoothRows(sections, c), closed, false);
    else skinSections(mesh, sections, closed, false);

    const bool wantCaps = endCaps && closed;
    bool closesItself = false;
    if (wantCaps && ringsMayCoincide(sections.front(), sections.back())) {
        // A loft whose last section comes back onto the first is a ring that
        // closes without caps; caps there would be walls across its inside.
        TriMesh bare = mesh;
        weldVertices(bare, 1e-9);
        closesItself = isClosedMesh(bare);
        if (closesItself) mesh = std::move(bare);
    }
    if (wantCaps && !closesItself) capPlanarHoles(mesh);
    if (!closesItself) weldVertices(mesh, 1e-9);
    const bool solid = isClosedMesh(mesh);
    if (solid && meshVolume(mesh) < 0) flipTriangles(mesh);
    if (wantCaps && !solid) msg = "No se han podido tapar los extremos: la superficie queda abierta.";
    return mesh;
}
