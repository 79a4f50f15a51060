/*
 * Builds 4x4 transforms and projections, multiplies them and applies them to points. Most builders
 * start from the identity and set just the elements that differ, by row and column, which keeps
 * the storage order out of the formulas. Points are columns, so in a * b the matrix b acts first.
 * Products are summed in double and rounded to float when stored.
 */
#include "gfx/types.h"

#include <cmath>
#include <numbers>

namespace gfx {

Mat4 Mat4::fromRows(const float rows[16]) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = rows[i * 4 + j];
    return r;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.at(0, 3) = x;
    r.at(1, 3) = y;
    r.at(2, 3) = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

// Uses the axis-angle formula on the unit axis; 90 degrees about z takes (1, 0, 0) to (0, 1, 0).
Mat4 Mat4::rotation(float degrees, float ax, float ay, float az) {
    double len = std::sqrt(double(ax) * ax + double(ay) * ay + double(az) * az);
    if (len <= 0) return {};
    double x = ax / len, y = ay / len, z = az / len;
    double a = degrees * std::numbers::pi / 180.0;
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r;
    r.at(0, 0) = float(t * x * x + c);
    r.at(0, 1) = float(t * x * y - s * z);
    r.at(0, 2) = float(t * x * z + s * y);
    r.at(1, 0) = float(t * x * y + s * z);
    r.at(1, 1) = float(t * y * y + c);
    r.at(1, 2) = float(t * y * z - s * x);
    r.at(2, 0) = float(t * x * z - s * y);
    r.at(2, 1) = float(t * y * z + s * x);
    r.at(2, 2) = float(t * z * z + c);
    return r;
}

// Opposite bounds must differ, or the divisions fail. They may be swapped: bottom 600 and top 0
// send y = 0 to 1 and y = 600 to -1, so y grows downwards.
Mat4 Mat4::ortho(double l, double r, double b, double t, double n, double f) {
    Mat4 m;
    m.at(0, 0) = float(2.0 / (r - l));
    m.at(1, 1) = float(2.0 / (t - b));
    m.at(2, 2) = float(-2.0 / (f - n));
    m.at(0, 3) = float(-(r + l) / (r - l));
    m.at(1, 3) = float(-(t + b) / (t - b));
    m.at(2, 3) = float(-(f + n) / (f - n));
    return m;
}

Mat4 Mat4::frustum(double l, double r, double b, double t, double n, double f) {
    Mat4 m;
    m.at(0, 0) = float(2 * n / (r - l));
    m.at(1, 1) = float(2 * n / (t - b));
    m.at(0, 2) = float((r + l) / (r - l));
    m.at(1, 2) = float((t + b) / (t - b));
    m.at(2, 2) = float(-(f + n) / (f - n));
    // Makes the resulting w equal to -z, so the later division shrinks what is farther away; the
    // identity's 1 in the corner must go for that.
    m.at(3, 2) = -1;
    m.at(2, 3) = float(-2 * f * n / (f - n));
    m.at(3, 3) = 0;
    return m;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a.at(i, k)) * b.at(k, j);
            r.at(i, j) = float(s);
        }
    return r;
}

Vec3 transformPoint(const Mat4& m, Vec3 p) {
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = double(m.at(i, 0)) * p.x + double(m.at(i, 1)) * p.y + double(m.at(i, 2)) * p.z + m.at(i, 3);
    // A w of 1 needs no division, and with w = 0 the coordinates are returned undivided.
    if (v[3] != 0 && v[3] != 1) return {float(v[0] / v[3]), float(v[1] / v[3]), float(v[2] / v[3])};
    return {float(v[0]), float(v[1]), float(v[2])};
}

}  // namespace gfx
