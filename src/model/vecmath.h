#pragma once

// Value types of all geometry (points, plane coordinates, 4x4 transforms,
// bounding boxes, placement planes) and the small numeric helpers on them.
// Every function here is pure: no state, no allocation, no exceptions.

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { a = a + b; return a; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { a = a - b; return a; }
inline Vec3& operator*=(Vec3& a, double s) { a = a * s; return a; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline double vecDot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Plane coordinates of a point in a Plane, and the vertices of 2D polygons.
// A polygon is closed implicitly: the first vertex is not repeated at the end.
struct Vec2 {
    double x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline Vec2 operator*(double s, Vec2 a) { return {a.x * s, a.y * s}; }
inline Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
inline bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
inline double vecDot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double vecLength(Vec2 a) { return std::hypot(a.x, a.y); }
// Direction of a in radians, counter-clockwise from +x, in (−π, π].
inline double vecAngle(Vec2 a) { return std::atan2(a.y, a.x); }
// An angle (radians) brought into (−π, π].
inline double normalisedAngle(double a) {
    constexpr double pi = std::numbers::pi, twoPi = 2 * pi;
    double r = std::fmod(a, twoPi);
    if (r < 0) r += twoPi;
    if (r > pi) r -= twoPi;
    return r;
}

// 16 doubles, row-major (row r, column c at 4r + c), applied to column
// vectors. An affine transform has the last row (0, 0, 0, 1) and its
// translation at indices 3, 7 and 11. Default-constructed: the identity.
struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double& operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }
};

// Axis-aligned box. The default box is empty (minimum +1e300, maximum -1e300),
// so growing it by one point gives exactly that point. A box is empty when
// min.x is not at most max.x.
struct Box3 {
    Vec3 min{1e300, 1e300, 1e300};
    Vec3 max{-1e300, -1e300, -1e300};
};

inline bool boxIsEmpty(const Box3& b) { return !(b.min.x <= b.max.x); }

// A placement frame: u, v and normal are unit, pairwise perpendicular and
// right-handed (u x v = normal). The default is the world XY plane.
struct Plane {
    Vec3 origin{0, 0, 0};
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    Vec3 normal{0, 0, 1};
};

// Plane coordinates of p: ((p - origin)·u, (p - origin)·v).
inline Vec2 planeCoords(const Plane& pl, Vec3 p) {
    Vec3 d = p - pl.origin;
    return {vecDot(d, pl.u), vecDot(d, pl.v)};
}
// The point origin + x·u + y·v.
inline Vec3 planePoint(const Plane& pl, Vec2 q) { return pl.origin + pl.u * q.x + pl.v * q.y; }

double vecLength(Vec3 a);
double vecDistance(Vec3 a, Vec3 b);
// The unit vector; (0, 0, 0) when the length is not above 1e-300.
Vec3 vecNormalize(Vec3 a);
// The same, scaled first so that components too large or too small for the
// plain length (beyond about 1e154 or below 1e-154) still give a direction;
// (0, 0, 0) for a vector that is not finite or not longer than 1e-300.
Vec3 vecNormalizeScaled(Vec3 a);
Vec3 vecCross(Vec3 a, Vec3 b);
// A unit vector perpendicular to d (d need not be unit); zero for a zero d.
Vec3 anyPerpendicular(Vec3 d);
// Two unit axes at right angles to the normal n and to each other, with
// (a, b, n) right-handed: a = n × X normalised, or n × Z when n × X is
// shorter than 0.1; b = n × a. n is taken as given (unit). Both are zero for
// a zero normal.
void perpendicularAxes(Vec3 n, Vec3& a, Vec3& b);
// A frame with the given normal (normalised); u = anyPerpendicular(normal),
// v = normal x u. A zero normal gives three zero axes.
Plane planeFrameFromNormal(Vec3 origin, Vec3 normal);

void identityMatrix(Mat4& m);
// The translation by d: the identity with d at indices 3, 7 and 11.
inline Mat4 translationMatrix(Vec3 d) {
    Mat4 m;
    m[3] = d.x;
    m[7] = d.y;
    m[11] = d.z;
    return m;
}
// Rotation by angle (radians, counter-clockwise seen from the axis tip) about
// the axis through p with direction k (normalised here). Points on the axis
// stay fixed. A zero axis has no rotation: the result is the identity.
Mat4 axisRotationMatrix(Vec3 p, Vec3 k, double angle);
// Inverse of an affine matrix; the identity when the 3x3 block is singular
// (|det| < 1e-300). The last row of m is not read.
Mat4 inverseAffine(const Mat4& m);
// Applies the top three rows of m (a 3x4 affine matrix) to p.
Vec3 affinePoint(const double* m, Vec3 p);
inline Vec3 affinePoint(const Mat4& m, Vec3 p) { return affinePoint(m.m.data(), p); }
// Matrix product a·b (b applied first).
Mat4 matMul(const Mat4& a, const Mat4& b);

// Grows the box by p; a NaN coordinate leaves its axis unchanged.
void expandBox(Box3& box, Vec3 p);
// Length of the diagonal; 0 for an empty box (or one with NaN).
double boxDiagonal(const Box3& box);
// True when every coordinate is finite and below 1e12 in magnitude.
bool isSanePoint(Vec3 p);

// Signed area (shoelace), positive counter-clockwise; 0 for an empty list.
double polygonArea2d(const std::vector<Vec2>& poly);
// Area vector by Newell's method; zero for an empty list.
Vec3 polygonNormalArea(const std::vector<Vec3>& pts);
// Even-odd rule; an empty polygon contains nothing.
bool pointInPolygon(const std::vector<Vec2>& poly, Vec2 p);

// 0 for NaN or negative, 255 above 255, else the integer part of x + 0.5.
unsigned char colorByte(double x);
// 0 for NaN; clamped to ±2,000,000,000; else rounded, halves away from zero.
int clampToInt(double x);
