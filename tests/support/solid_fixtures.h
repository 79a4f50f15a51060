#pragma once

// Solids that tests and benchmarks of the solid operations share.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mesh/extrude.h"
#include "model/primitives.h"
#include "model/sampling.h"
#include "solids/material_add_remove.h"
#include "model/trimesh.h"

namespace fixtures {

// The surface of a set of unit cubes scaled by size: two triangles per open
// cube face, so flat faces come finely divided.
inline TriMesh voxelSolid(const std::set<std::array<int, 3>>& cells, double size) {
    TriMesh m;
    std::map<std::array<int, 3>, int32_t> ids;
    auto vertex = [&](std::array<int, 3> g) {
        auto [it, added] = ids.try_emplace(g, static_cast<int32_t>(m.vertices.size()));
        if (added) m.vertices.push_back({g[0] * size, g[1] * size, g[2] * size});
        return it->second;
    };
    const int offs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cells) {
        for (int a = 0; a < 3; ++a) {
            for (int s : {1, -1}) {
                std::array<int, 3> n = c;
                n[a] += s;
                if (cells.count(n)) continue;
                std::array<int32_t, 4> q;
                for (int i = 0; i < 4; ++i) {
                    std::array<int, 3> g = c;
                    if (s > 0) g[a] += 1;
                    g[(a + 1) % 3] += offs[i][0];
                    g[(a + 2) % 3] += offs[i][1];
                    q[i] = vertex(g);
                }
                if (s > 0) m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                else m.triangles.insert(m.triangles.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
            }
        }
    }
    return m;
}

// The outline of a star of `tips` tips with radii 50 and 30 at height z.
inline std::vector<Vec3> starOutline(int tips, double z = 0) {
    std::vector<Vec3> outline;
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = i * std::numbers::pi / tips, r = i % 2 ? 30 : 50;
        outline.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    return outline;
}

// That star extruded 40 high: many face directions, so a many-sided
// eroding body when it is shelled.
inline TriMesh starPrism(int tips) {
    std::string msg;
    return extrudeCurves({starOutline(tips)}, {true}, {0, 0, 40}, true, msg);
}

// ------------------------------------------------------------ boolean chains

// The plate drilled by the chain: 200 × 100 × 10 from the origin.
inline TriMesh drillPlate() { return boxMesh(Plane{}, {0, 0, 0}, {200, 100, 0}, 10); }

// Drill k of 50 (k from 0): a 64-sided cylinder of radius 6 standing 5 below
// to 5 above the plate, on a 10 × 5 grid 20 apart.
inline TriMesh drill(int k) {
    const Vec3 centre{10.0 + 20 * (k % 10), 10.0 + 20 * (k / 10 % 5), -5};
    return cylinderMesh(Plane{}, centre, 6, 20);
}

// The plate's volume after n drills: each takes a 64-gon of radius 6 (its
// corners on the circle) through the 10 of the plate.
inline double drilledPlateVolume(int n) {
    const double gon = 0.5 * 64 * 36 * std::sin(2 * std::numbers::pi / 64);
    return 200.0 * 100 * 10 - n * gon * 10;
}

// Its triangles once every flat face is triangulated over its outline: top
// and bottom each hold b = 4 + 64n outline corners and n holes (b + 2n − 2
// triangles each), each hole wall 128, the four sides 2 each.
inline size_t drilledPlateTriangles(int n) { return 2 * (66 * static_cast<size_t>(n) + 2) + 128 * n + 8; }

// An 80 × 40 × 10 plate from the origin with a through hole of radius r
// centred at (x, y), drilled as the drill tool drills: the circle's 48
// points on the top face, material removed through the plate. Empty when the
// removal fails.
inline TriMesh plateWithHole(double x, double y, double r) {
    const TriMesh plate = boxMesh(Plane{}, {0, 0, 0}, {80, 40, 0}, 10);
    Plane top;
    top.origin = {x, y, 10};
    TriMesh out;
    std::string msg;
    if (!addRemoveMaterial(plate, {circlePoints(top, top.origin, r, 48)}, {0, 0, 1}, 200, false, out, msg)) return {};
    return out;
}

// A coarse sphere: meridians × (2 bands − 2) triangles.
inline TriMesh coarseSphere(Vec3 c, double r, int meridians = 16, int bands = 8) {
    std::vector<Vec3> profile(bands + 1);
    for (int i = 0; i <= bands; ++i) {
        const double phi = i * std::numbers::pi / bands;
        profile[i] = c + Vec3{r * std::sin(phi), 0, -r * std::cos(phi)};
    }
    profile.front() = c - Vec3{0, 0, r};
    profile.back() = c + Vec3{0, 0, r};
    return revolveProfile(profile, false, c, {0, 0, 1}, 2 * std::numbers::pi, meridians);
}

// Sphere k of the chain of overlapping spheres: radius 1, centres 0.6 apart
// along a slow spiral, so each overlaps the few before it.
inline TriMesh chainSphere(int k, int meridians = 16, int bands = 8) {
    const double a = 0.7 * k;
    return coarseSphere({0.6 * k, std::cos(a), std::sin(a)}, 1, meridians, bands);
}

// A coarse cylinder along z: sides, base centre c, radius r, height h.
inline TriMesh coarseCylinder(Vec3 c, double r, double h, int sides = 12) {
    const std::vector<Vec3> profile = {c, c + Vec3{r, 0, 0}, c + Vec3{r, 0, h}, c + Vec3{0, 0, h}};
    return revolveProfile(profile, false, c, {0, 0, 1}, 2 * std::numbers::pi, sides);
}

// Random solids for chains: boxes, cylinders and spheres with every
// coordinate on a grid of 0.5 in a cube of side 3, so that operands often
// share faces, edges and corners. Deterministic for a seed on every
// platform (only the engine's raw output is used).
class RandomSolids {
public:
    explicit RandomSolids(uint32_t seed) : gen_(seed) {}

    int below(int n) { return static_cast<int>(gen_() % static_cast<uint32_t>(n)); }
    double grid(int steps) { return 0.5 * below(steps + 1); }

    TriMesh next() {
        switch (below(3)) {
            case 0: {
                const Vec3 lo{grid(4), grid(4), grid(4)};
                const Vec3 size{0.5 + grid(2), 0.5 + grid(2), 0.5 + grid(2)};
                return boxMesh(Plane{}, lo, {lo.x + size.x, lo.y + size.y, lo.z}, size.z);
            }
            case 1: {
                const double r = 0.5 * (1 + below(2));
                return coarseCylinder({1 + grid(2), 1 + grid(2), grid(4)}, r, 0.5 + grid(2));
            }
            default: {
                const double r = 0.5 * (1 + below(2));
                return coarseSphere({1 + grid(2), 1 + grid(2), 1 + grid(2)}, r, 12, 6);
            }
        }
    }

private:
    std::mt19937 gen_;
};

// The operands of a modelling chain: a box first, then spheres, cylinders
// and boxes in random turn. Placed freely, every size and position is a
// random double in a cube of side 4; snapped, every one is a whole unit (a
// person drawing on a grid), so that operands share faces, edges and
// corners with the result so far. Deterministic for a seed on every
// platform (the draws are integers of mt19937, turned into doubles here).
class ChainOperands {
public:
    ChainOperands(uint32_t seed, bool snapped, bool fine = false) : gen_(seed), snapped_(snapped), fine_(fine) {}

    TriMesh next() {
        const int kind = count_++ == 0 ? 0 : below(3);
        switch (kind) {
            case 0: {
                const Vec3 lo{coord(0, 3), coord(0, 3), coord(0, 3)};
                const Vec3 size{coord(1, 3), coord(1, 3), coord(1, 3)};
                return boxMesh(Plane{}, lo, {lo.x + size.x, lo.y + size.y, lo.z}, size.z);
            }
            case 1: {
                const double r = coord(1, 2);
                const Vec3 c{coord(1, 3), coord(1, 3), coord(0, 3)};
                const double h = coord(1, 3);
                return fine_ ? cylinderMesh(Plane{}, c, r, h) : coarseCylinder(c, r, h, 8 + 4 * below(3));
            }
            default: {
                const double r = coord(1, 2);
                const Vec3 c{coord(1, 3), coord(1, 3), coord(1, 3)};
                return fine_ ? sphereMesh(Plane{}, c, r) : coarseSphere(c, r, 8 + 4 * below(3), 4 + 2 * below(2));
            }
        }
    }

private:
    int below(int n) { return static_cast<int>(gen_() % static_cast<uint32_t>(n)); }
    // A whole number from lo to hi, or a double in [lo, hi) with all 53
    // bits of its fraction drawn.
    double coord(int lo, int hi) {
        if (snapped_) return lo + below(hi - lo + 1);
        const uint64_t bits = (static_cast<uint64_t>(gen_() >> 5) << 26) | (gen_() >> 6);
        return lo + (hi - lo) * std::ldexp(static_cast<double>(bits), -53);
    }

    std::mt19937 gen_;
    bool snapped_, fine_;
    int count_ = 0;
};

}  // namespace fixtures
