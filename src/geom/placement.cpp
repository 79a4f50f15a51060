#include "geom/placement.h"

#include <cmath>
#include <numbers>

namespace {

bool finitePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Written so that NaN counts as not finite too.
bool finiteMatrix(const Mat4& m) {
    for (double v : m.m)
        if (!std::isfinite(v)) return false;
    return true;
}

// The rotation taking the orthonormal frame (a, b, c) onto (d, e, f):
// F_to · F_fromᵀ, with the frames as matrix columns.
Mat4 frameToFrame(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 e, Vec3 f) {
    const Vec3 from[3] = {a, b, c};
    const Vec3 to[3] = {d, e, f};
    auto comp = [](Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += comp(to[k], row) * comp(from[k], col);
            r[4 * row + col] = s;
        }
    return r;
}

}  // namespace

bool placeByPointPairs(const std::vector<Vec3>& refs, const std::vector<Vec3>& targets, bool scale, Mat4& out,
                       std::string& msg) {
    const size_t n = refs.size();
    if (targets.size() != n || n < 1 || n > 3) {
        msg = "Hacen falta de 1 a 3 pares de puntos (referencia y destino).";
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        if (!finitePoint(refs[i]) || !finitePoint(targets[i])) {
            msg = "Punto no válido.";
            return false;
        }
    const Vec3 r0 = refs[0], t0 = targets[0];
    if (n == 1) {
        // Two finite points can still be too far apart for the move to be finite.
        const Mat4 move = translationMatrix(t0 - r0);
        if (!finiteMatrix(move)) {
            msg = "Resultado no válido.";
            return false;
        }
        out = move;
        return true;
    }
    const Vec3 a = refs[1] - r0, b = targets[1] - t0;
    const double na = vecLength(a), nb = vecLength(b);
    // Points so far apart that the length overflows have no usable
    // direction (a / ∞ is zero): refused rather than left unturned.
    if (!std::isfinite(na) || !std::isfinite(nb)) {
        msg = "Resultado no válido.";
        return false;
    }
    if (na < 1e-9 || nb < 1e-9) {
        msg = "El primer y el segundo punto coinciden (en la referencia o en el destino).";
        return false;
    }
    const Vec3 ah = a / na, bh = b / nb;

    Mat4 rot;
    if (n == 2) {
        Vec3 w = vecCross(ah, bh);
        double c = vecDot(ah, bh);
        double lw = vecLength(w);
        if (lw >= 1e-12) {
            rot = axisRotationMatrix({0, 0, 0}, w, std::atan2(lw, c));
        } else if (c <= 0) {
            // Opposite directions: any half turn about a perpendicular axis.
            Vec3 axis = std::fabs(ah.x) < 0.9 ? vecNormalize(vecCross(ah, {1, 0, 0}))
                                                : vecNormalize(vecCross(ah, {0, 1, 0}));
            rot = axisRotationMatrix({0, 0, 0}, axis, std::numbers::pi);
        }
    } else {
        Vec3 nr = vecCross(a, refs[2] - r0);
        Vec3 nt = vecCross(b, targets[2] - t0);
        double lr = vecLength(nr), lt = vecLength(nt);
        // Written so that NaN is refused too.
        if (!(lr >= 1e-9 * na * na) || !(lt >= 1e-9 * nb * nb) || !(lr >= 1e-9) || !(lt >= 1e-9)) {
            msg = "Los tres puntos están alineados (en la referencia o en el destino): no definen un plano.";
            return false;
        }
        Vec3 nrh = nr / lr, nth = nt / lt;
        rot = frameToFrame(ah, vecCross(nrh, ah), nrh, bh, vecCross(nth, bh), nth);
    }

    const double s = scale ? nb / na : 1.0;
    Mat4 sc;
    sc[0] = sc[5] = sc[10] = s;
    Mat4 result = matMul(translationMatrix(t0), matMul(rot, matMul(sc, translationMatrix(-r0))));
    if (!finiteMatrix(result)) {
        msg = "Resultado no válido.";
        return false;
    }
    out = result;
    return true;
}
