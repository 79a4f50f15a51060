/*
 * Implements the vector, matrix, box and polygon helpers on which the geometry code rests.
 * Degenerate input is answered with a neutral value: normalising gives the zero vector, and the
 * matrix builders fall back to the identity. The frame helpers rely on that, passing their
 * direction through vecNormalize, so a zero normal gives zero axes and not NaN. Many limit tests
 * are written as a negated comparison, because a NaN then takes the rejecting branch.
 */
#include "model/vecmath.h"

#include <algorithm>
#include <cmath>

double vecLength(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

double vecDistance(Vec3 a, Vec3 b) { return vecLength(a - b); }

Vec3 vecNormalize(Vec3 a) {
    double l = vecLength(a);
    // Also catches NaN: a vector of unknown length has no direction.
    if (!(l > 1e-300)) return {0, 0, 0};
    return a / l;
}

// Dividing by the largest component first keeps the squares inside vecLength from overflowing or
// vanishing: (3e200, 4e200, 0) becomes (0.75, 1, 0) with length 1.25, giving (0.6, 0.8, 0).
Vec3 vecNormalizeScaled(Vec3 a) {
    const double m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)});
    if (!std::isfinite(m) || !(m > 0)) return {0, 0, 0};
    const Vec3 scaled = a / m;
    const double len = vecLength(scaled);
    // m * len is the length of the original vector. A NaN component that std::max passed over
    // makes len NaN and is caught here.
    if (!(m * len > 1e-300)) return {0, 0, 0};
    return scaled / len;
}

Vec3 vecCross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 anyPerpendicular(Vec3 d) {
    if (std::fabs(d.x) < 0.9) return vecNormalize({0, d.z, -d.y});
    return vecNormalize({-d.z, 0, d.x});
}

void perpendicularAxes(Vec3 n, Vec3& a, Vec3& b) {
    Vec3 c = vecCross(n, {1, 0, 0});
    // When n is nearly parallel to X, n × X is too short to give a precise direction, so Z takes
    // over. For n = (1, 0, 0) the first product is zero and the second is (0, -1, 0).
    if (vecLength(c) < 0.1) c = vecCross(n, {0, 0, 1});
    a = vecNormalize(c);
    b = vecCross(n, a);
}

Plane planeFrameFromNormal(Vec3 origin, Vec3 normal) {
    Plane p;
    p.origin = origin;
    p.normal = vecNormalize(normal);
    p.u = anyPerpendicular(p.normal);
    p.v = vecCross(p.normal, p.u);
    return p;
}

void identityMatrix(Mat4& m) { m = Mat4{}; }

Mat4 axisRotationMatrix(Vec3 p, Vec3 axis, double angle) {
    Mat4 r;
    Vec3 k = vecNormalize(axis);
    // Without an axis there is no rotation; the plain formula would scale by cos.
    if (k.x == 0 && k.y == 0 && k.z == 0) return r;
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    r[0] = c + k.x * k.x * t;
    r[1] = k.x * k.y * t - k.z * s;
    r[2] = k.x * k.z * t + k.y * s;
    r[4] = k.x * k.y * t + k.z * s;
    r[5] = c + k.y * k.y * t;
    r[6] = k.y * k.z * t - k.x * s;
    r[8] = k.x * k.z * t - k.y * s;
    r[9] = k.y * k.z * t + k.x * s;
    r[10] = c + k.z * k.z * t;
    // The translation is p minus the rotated p, which keeps p fixed. A quarter turn about Z
    // through (1, 0, 0) takes p to (0, 1, 0), so the translation is (1, -1, 0).
    r[3] = p.x - (r[0] * p.x + r[1] * p.y + r[2] * p.z);
    r[7] = p.y - (r[4] * p.x + r[5] * p.y + r[6] * p.z);
    r[11] = p.z - (r[8] * p.x + r[9] * p.y + r[10] * p.z);
    return r;
}

Mat4 inverseAffine(const Mat4& m) {
    Mat4 r;
    double a = m[0], b = m[1], c = m[2];
    double d = m[4], e = m[5], f = m[6];
    double g = m[8], h = m[9], i = m[10];
    double c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    double det = a * c00 + b * c01 + c * c02;
    // Expanding along the first row reuses its three cofactors, which also form the first column
    // of the inverse. A NaN determinant fails the test too and yields the identity.
    if (!(std::fabs(det) >= 1e-300)) return r;
    double inv = 1.0 / det;
    // Inverse = adjugate / det (the adjugate is the transposed cofactor matrix).
    r[0] = c00 * inv;
    r[1] = -(b * i - c * h) * inv;
    r[2] = (b * f - c * e) * inv;
    r[4] = c01 * inv;
    r[5] = (a * i - c * g) * inv;
    r[6] = -(a * f - c * d) * inv;
    r[8] = c02 * inv;
    r[9] = -(a * h - b * g) * inv;
    r[10] = (a * e - b * d) * inv;
    double tx = m[3], ty = m[7], tz = m[11];
    // Undoing y = M·x + t gives x = M⁻¹·y - M⁻¹·t, so the inverted 3x3 block must be filled before
    // this. Scaling by 2 and then moving 10 along x inverts to scaling by 0.5 and moving -5.
    r[3] = -(r[0] * tx + r[1] * ty + r[2] * tz);
    r[7] = -(r[4] * tx + r[5] * ty + r[6] * tz);
    r[11] = -(r[8] * tx + r[9] * ty + r[10] * tz);
    return r;
}

Vec3 affinePoint(const double* m, Vec3 p) {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

Mat4 matMul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[4 * row + k] * b[4 * k + col];
            r[4 * row + col] = s;
        }
    return r;
}

void expandBox(Box3& box, Vec3 p) {
    // Comparisons with NaN are false, so a NaN coordinate changes nothing.
    if (p.x < box.min.x) box.min.x = p.x;
    if (p.y < box.min.y) box.min.y = p.y;
    if (p.z < box.min.z) box.min.z = p.z;
    // These are separate tests, not else branches of the ones above: the first point put into an
    // empty box must set both the minimum and the maximum.
    if (p.x > box.max.x) box.max.x = p.x;
    if (p.y > box.max.y) box.max.y = p.y;
    if (p.z > box.max.z) box.max.z = p.z;
}

double boxDiagonal(const Box3& box) {
    // Without this test the inverted limits of a default box would overflow to an infinite length.
    if (boxIsEmpty(box)) return 0;
    return vecLength(box.max - box.min);
}

bool isSanePoint(Vec3 p) {
    // Written so that NaN fails every test.
    return std::fabs(p.x) < 1e12 && std::fabs(p.y) < 1e12 && std::fabs(p.z) < 1e12;
}

double polygonArea2d(const std::vector<Vec2>& poly) {
    size_t n = poly.size();
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[(i + 1) % n];
        // The modulo above pairs the last vertex with the first. The unit square taken
        // counter-clockwise sums to 2, hence the half in the result.
        s += a.x * b.y - b.x * a.y;
    }
    return 0.5 * s;
}

Vec3 polygonNormalArea(const std::vector<Vec3>& pts) {
    size_t n = pts.size();
    Vec3 s{0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const Vec3& a = pts[i];
        const Vec3& b = pts[(i + 1) % n];
        s.x += (a.y - b.y) * (a.z + b.z);
        s.y += (a.z - b.z) * (a.x + b.x);
        s.z += (a.x - b.x) * (a.y + b.y);
    }
    return s * 0.5;
}

bool pointInPolygon(const std::vector<Vec2>& poly, Vec2 p) {
    size_t n = poly.size();
    bool inside = false;
    // j trails i by one, starting at the last vertex for the closing edge. With no vertices n - 1
    // wraps around, but the body never runs.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        // An edge counts only if its ends lie on different sides of p.y, so horizontal edges drop
        // out and the division never meets zero. A vertex exactly at p.y belongs to the upper
        // side, so two edges meeting there are not miscounted.
        if ((p.y < a.y) != (p.y < b.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

unsigned char colorByte(double x) {
    if (!(x >= 0)) return 0;
    if (x > 255) return 255;
    return static_cast<unsigned char>(x + 0.5 > 255 ? 255 : static_cast<int>(x + 0.5));
}

int clampToInt(double x) {
    if (std::isnan(x)) return 0;
    // Both limits fit in a 32-bit int, so the cast below stays defined; infinities end here as
    // well.
    if (x > 2e9) return 2000000000;
    if (x < -2e9) return -2000000000;
    return static_cast<int>(std::round(x));
}
