#include "view/view_camera.h"

#include <algorithm>
#include <cmath>

#include "workspace/shell_settings.h"

namespace {

constexpr double kTan15 = 0.2679491924311227;
constexpr double kSin15 = 0.25881904510252074;
constexpr double kPitchLimit = 1.55;
constexpr double kMinScale = 1e-4, kMaxScale = 1e5;
constexpr double kMinDistance = 0.001, kMaxDistance = 1e7;
constexpr double kOrbitPerPixel = 0.008;

bool isPaneKind(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 5 || kind == 6; }

// The fixed axes of the side views: right, up, forward.
bool fixedAxes(int32_t kind, Vec3& right, Vec3& up, Vec3& forward) {
    switch (kind) {
    case ViewTop: right = {1, 0, 0}; up = {0, 1, 0}; forward = {0, 0, -1}; return true;
    case ViewFront: right = {1, 0, 0}; up = {0, 0, 1}; forward = {0, 1, 0}; return true;
    case ViewRight: right = {0, 1, 0}; up = {0, 0, 1}; forward = {-1, 0, 0}; return true;
    case ViewBack: right = {-1, 0, 0}; up = {0, 0, 1}; forward = {0, -1, 0}; return true;
    case ViewLeft: right = {0, -1, 0}; up = {0, 0, 1}; forward = {1, 0, 0}; return true;
    default: return false;
    }
}

bool orbits(const View& v) { return v.kind == ViewPerspective || (v.kind == ViewBasis && v.axonometric); }

double aspectOf(const View& v) {
    double w = v.pane.width, h = v.pane.height;
    return h > 1 ? w / h : w;
}

double rowDot(const Mat4& m, int row, Vec3 p) {
    return m[4 * row] * p.x + m[4 * row + 1] * p.y + m[4 * row + 2] * p.z + m[4 * row + 3];
}

Mat4 zeroMatrix() {
    Mat4 m;
    m.m.fill(0);
    return m;
}

// Brings a scale into the range the gestures keep: a value at or past a
// bound becomes that bound.
double limitScale(double s) {
    if (!(s > kMinScale)) return kMinScale;
    if (!(s < kMaxScale)) return kMaxScale;
    return s;
}

}  // namespace

std::array<View, kViewRecordCount>& viewRecords() {
    static std::array<View, kViewRecordCount> records;
    return records;
}

void giveViewRecordsRoles(const std::array<int, 3>& paneKinds) {
    auto& r = viewRecords();
    const int defaults[3] = {ViewTop, ViewFront, ViewRight};
    for (int i = 0; i < 3; ++i) {
        int kind = isPaneKind(paneKinds[i]) ? paneKinds[i] : defaults[i];
        r[i].kind = kind;
        r[i].label = paneKindLabel(kind);
        r[i].displayMode = DisplayWire;
    }
    r[kPerspectiveView].kind = ViewPerspective;
    r[kPerspectiveView].label = "Perspectiva";
    r[kPerspectiveView].displayMode = DisplayShaded;
    r[kSheetView].kind = ViewTop;
    r[kSheetView].label = "Lámina";
    r[kSheetView].isSheet = true;
    r[kViewportWorkView].label = "Ventana";
}

bool setPaneKind(int record, int kind) {
    if (record < 0 || record > 2 || !isPaneKind(kind)) return false;
    View& v = viewRecords()[size_t(record)];
    v.kind = kind;
    v.label = paneKindLabel(kind);
    return true;
}

bool isPerspective(const View& v) { return v.kind == ViewPerspective; }

void setupView(View& v, const Box3& sceneBox) {
    // Axes and eye.
    if (fixedAxes(v.kind, v.right, v.up, v.forward)) {
        v.eye = v.target;
    } else if (v.kind == ViewBasis && !v.axonometric) {
        v.eye = v.target;
    } else {
        v.pitch = std::clamp(v.pitch, -kPitchLimit, kPitchLimit);
        double cy = std::cos(v.yaw), sy = std::sin(v.yaw), cp = std::cos(v.pitch), sp = std::sin(v.pitch);
        v.eye = v.target + Vec3{cy * cp, sy * cp, sp} * v.distance;
        v.forward = vecNormalize(v.target - v.eye);
        if (v.forward == Vec3{0, 0, 0}) {
            v.right = v.up = {0, 0, 0};
        } else {
            v.right = vecNormalize(vecCross(v.forward, {0, 0, 1}));
            v.up = vecCross(v.right, v.forward);
        }
        if (v.kind != ViewPerspective) v.eye = v.target;
    }

    // Scene radius: the origin always lies inside the clipping range.
    double radius = vecLength(v.target);
    if (!boxIsEmpty(sceneBox)) {
        for (int c = 0; c < 8; ++c) {
            Vec3 corner{(c & 1) ? sceneBox.max.x : sceneBox.min.x, (c & 2) ? sceneBox.max.y : sceneBox.min.y,
                        (c & 4) ? sceneBox.max.z : sceneBox.min.z};
            radius = std::max(radius, vecDistance(corner, v.target));
        }
    }

    // View matrix.
    Mat4 view = zeroMatrix();
    const Vec3 rows[3] = {v.right, v.up, -v.forward};
    for (int r = 0; r < 3; ++r) {
        view[4 * r] = rows[r].x;
        view[4 * r + 1] = rows[r].y;
        view[4 * r + 2] = rows[r].z;
        view[4 * r + 3] = -vecDot(rows[r], v.eye);
    }
    view[15] = 1;
    v.viewMatrix = view;

    // Projection.
    Mat4 proj = zeroMatrix();
    double w = v.pane.width, h = v.pane.height;
    if (isPerspective(v)) {
        double n = 0.01 * v.distance;
        double f = std::max(30 * v.distance, 1.3 * (v.distance + radius));
        proj[0] = 1 / (aspectOf(v) * kTan15);
        proj[5] = 1 / kTan15;
        proj[10] = -(f + n) / (f - n);
        proj[11] = -2 * f * n / (f - n);
        proj[14] = -1;
        v.nearDist = n;
        v.farDist = f;
    } else {
        double e = 2 * radius + 100;
        proj[0] = 2 * v.scale / w;
        proj[5] = 2 * v.scale / h;
        proj[10] = -1 / e;
        proj[15] = 1;
        v.nearDist = -e;
        v.farDist = e;
    }
    v.projection = proj;
    // The combined matrix that takes world points to clip space.
    v.viewProjection = matMul(proj, view);
}

Plane viewPlane(const View& v) {
    Plane p;
    switch (v.kind) {
    case ViewTop: return p;
    case ViewFront: p.u = {1, 0, 0}; p.v = {0, 0, 1}; p.normal = {0, -1, 0}; return p;
    case ViewRight: p.u = {0, 1, 0}; p.v = {0, 0, 1}; p.normal = {1, 0, 0}; return p;
    case ViewBack: p.u = {-1, 0, 0}; p.v = {0, 0, 1}; p.normal = {0, 1, 0}; return p;
    case ViewLeft: p.u = {0, -1, 0}; p.v = {0, 0, 1}; p.normal = {-1, 0, 0}; return p;
    case ViewPerspective: return v.hasCustomPlane && !v.isSheet ? v.customPlane : p;
    case ViewBasis:
        if (v.axonometric) return p;
        p.origin = v.planeOrigin;
        p.u = v.right;
        p.v = v.up;
        p.normal = vecCross(v.right, v.up);
        return p;
    default: return p;
    }
}

bool worldToScreen(const View& v, Vec3 p, gfx::Vec2& screen, double* depth) {
    const Mat4& m = v.viewProjection;
    double w = rowDot(m, 3, p);
    if (!(w > 1e-9)) return false;
    double x = rowDot(m, 0, p) / w, y = rowDot(m, 1, p) / w;
    screen.x = float((x * 0.5 + 0.5) * v.pane.width + v.pane.x);
    screen.y = float((0.5 - y * 0.5) * v.pane.height + v.pane.y);
    if (depth) *depth = rowDot(m, 2, p) / w;
    return true;
}

namespace {

// The screen position of a world point in double precision, as worldToScreen
// computes it; false when it lies at or behind the eye plane.
bool projectExact(const View& v, Vec3 p, double& x, double& y) {
    const Mat4& m = v.viewProjection;
    const double w = rowDot(m, 3, p);
    if (!(w > 1e-9)) return false;
    x = (rowDot(m, 0, p) / w * 0.5 + 0.5) * v.pane.width + v.pane.x;
    y = (0.5 - rowDot(m, 1, p) / w * 0.5) * v.pane.height + v.pane.y;
    return true;
}

// How far apart across a segment its ends may lie for it to count as
// running along a pixel row or column: a rounding error of the projection,
// never a slope. A long shallow piece (of an arc, say) less than a pixel out
// of level keeps its slope; put onto one row, a run of them would draw as
// level steps.
constexpr double kLevelTolerance = 1.0 / 64;

// Both coordinates onto the centre of the pixel under their mean when they
// lie within kLevelTolerance of each other. A hair is added before rounding
// down so that a mean a rounding error short of a pixel edge counts as on it.
// True when it did.
bool alignPair(double& a, double& b) {
    if (!(std::fabs(a - b) <= kLevelTolerance)) return false;
    const double centre = std::floor((a + b) / 2 + 1.0 / 1024) + 0.5;
    a = b = centre;
    return true;
}

// alignSegmentToPixelCentres, saying which coordinates it put on pixel
// centres.
void alignEnds(double& ax, double& ay, double& bx, double& by, bool& alignedX, bool& alignedY) {
    alignedX = alignedY = false;
    // A segment shorter than a pixel both ways (a step of a small circle)
    // stays as it is: put onto one pixel centre both ways it would shrink to
    // a point, which draws nothing. An edge seen end on is a point already.
    const double dx = std::fabs(ax - bx), dy = std::fabs(ay - by);
    if (!(dx >= 1) && !(dy >= 1) && (dx > 1e-6 || dy > 1e-6)) return;
    alignedX = alignPair(ax, bx);
    alignedY = alignPair(ay, by);
}

}  // namespace

void alignSegmentToPixelCentres(double& ax, double& ay, double& bx, double& by) {
    bool alignedX, alignedY;
    alignEnds(ax, ay, bx, by, alignedX, alignedY);
}

void alignSegmentToPixels(const View& v, Vec3& a, Vec3& b) {
    if (isPerspective(v) || !(v.scale > 0)) return;
    double ax, ay, bx, by;
    if (!projectExact(v, a, ax, ay) || !projectExact(v, b, bx, by)) return;
    const double ax0 = ax, ay0 = ay, bx0 = bx, by0 = by;
    alignSegmentToPixelCentres(ax, ay, bx, by);
    // One pixel is 1 / scale along the view's right and up; screen y runs down.
    const double k = 1 / v.scale;
    a += v.right * ((ax - ax0) * k) - v.up * ((ay - ay0) * k);
    b += v.right * ((bx - bx0) * k) - v.up * ((by - by0) * k);
}

// Scratch kept for the next call up to this many ends.
constexpr std::size_t kKeptMoves = 1 << 14;

void alignSegmentsToPixels(const View& v, std::vector<Vec3>& ends) {
    if (isPerspective(v) || !(v.scale > 0)) return;
    const std::size_t count = ends.size() / 2;
    if (count == 0) return;
    // Each end's move on screen, and whether its own segment put it on a
    // pixel centre across (x) or along (y).
    struct Move {
        double x = 0, y = 0;
        bool alignedX = false, alignedY = false;
    };
    thread_local std::vector<Move> moves;
    moves.assign(count * 2, Move{});
    for (std::size_t i = 0; i < count; ++i) {
        double ax, ay, bx, by;
        if (!projectExact(v, ends[2 * i], ax, ay) || !projectExact(v, ends[2 * i + 1], bx, by)) continue;
        const double ax0 = ax, ay0 = ay, bx0 = bx, by0 = by;
        bool alignedX, alignedY;
        alignEnds(ax, ay, bx, by, alignedX, alignedY);
        moves[2 * i] = {ax - ax0, ay - ay0, alignedX, alignedY};
        moves[2 * i + 1] = {bx - bx0, by - by0, alignedX, alignedY};
    }
    // The joints: a coordinate aligned on one side only carries its move
    // over to the other side's end.
    auto join = [&](std::size_t end, std::size_t start) {
        if (!(ends[end] == ends[start])) return;
        Move &e = moves[end], &s = moves[start];
        if (e.alignedX && !s.alignedX) s.x = e.x;
        if (s.alignedX && !e.alignedX) e.x = s.x;
        if (e.alignedY && !s.alignedY) s.y = e.y;
        if (s.alignedY && !e.alignedY) e.y = s.y;
    };
    for (std::size_t i = 0; i + 1 < count; ++i) join(2 * i + 1, 2 * i + 2);
    if (count > 2) join(2 * count - 1, 0);
    // One pixel is 1 / scale along the view's right and up; screen y runs down.
    const double k = 1 / v.scale;
    for (std::size_t j = 0; j < count * 2; ++j) ends[j] += v.right * (moves[j].x * k) - v.up * (moves[j].y * k);
    // The moves of a large mesh's edges are not kept between frames.
    if (moves.capacity() > kKeptMoves) std::vector<Move>().swap(moves);
}

void screenRay(const View& v, gfx::Vec2 screen, Vec3& origin, Vec3& direction) {
    double w = v.pane.width, h = v.pane.height;
    double nx = (double(screen.x) - v.pane.x) / w * 2 - 1;
    double ny = 1 - (double(screen.y) - v.pane.y) / h * 2;
    if (isPerspective(v)) {
        origin = v.eye;
        direction = vecNormalize(v.right * (nx * kTan15 * aspectOf(v)) + v.forward + v.up * (ny * kTan15));
    } else {
        origin = v.target + v.right * (nx * w / (2 * v.scale)) + v.up * (ny * h / (2 * v.scale)) -
                 v.forward * v.farDist;
        direction = v.forward;
    }
}

double gridStep(const View& v) {
    double pixels = isPerspective(v) ? v.pane.height / (2 * v.distance * kTan15) : v.scale;
    double step = std::pow(10.0, std::ceil(std::log10(9 / pixels)));
    return std::isfinite(step) && step > 0 ? step : 10;
}

void zoomAt(View& v, gfx::Vec2 cursor, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) return;
    double dx = double(cursor.x) - (v.pane.x + v.pane.width / 2);
    double dy = double(cursor.y) - (v.pane.y + v.pane.height / 2);
    if (isPerspective(v)) {
        double d = std::clamp(v.distance / factor, kMinDistance, kMaxDistance);
        if (v.pane.height > 0) {
            double m = 2 * kTan15 / v.pane.height;
            v.target += (v.right * (dx * m) - v.up * (dy * m)) * (v.distance - d);
        }
        v.distance = d;
    } else {
        double s = limitScale(v.scale * factor);
        double k = 1 / v.scale - 1 / s;
        v.target += v.right * (dx * k) - v.up * (dy * k);
        v.scale = s;
    }
}

void panBy(View& v, gfx::Vec2 delta) {
    double u = isPerspective(v) ? 2 * v.distance * kTan15 / v.pane.height : 1 / v.scale;
    if (!std::isfinite(u)) return;
    v.target += v.up * (double(delta.y) * u) - v.right * (double(delta.x) * u);
}

void orbitBy(View& v, gfx::Vec2 delta) {
    if (!orbits(v)) return;
    v.yaw -= kOrbitPerPixel * double(delta.x);
    v.pitch += kOrbitPerPixel * double(delta.y);
}

void fitViewToBounds(View& v, const Box3& box) {
    if (boxIsEmpty(box)) {
        v.target = {0, 0, 0};
        v.scale = 1.2;
        v.distance = 900;
        return;
    }
    v.target = (box.min + box.max) * 0.5;
    if (isPerspective(v)) {
        v.distance = std::max(1.0, 1.15 * (boxDiagonal(box) / 2) / kSin15);
        return;
    }
    Vec3 d = box.max - box.min;
    double height = std::fabs(v.up.x) * d.x + std::fabs(v.up.y) * d.y + std::fabs(v.up.z) * d.z;
    double width = std::fabs(v.right.x) * d.x + std::fabs(v.right.y) * d.y + std::fabs(v.right.z) * d.z;
    double s = std::min(v.pane.height / (height * 1.25 + 1e-6), v.pane.width / (width * 1.25 + 1e-6));
    v.scale = limitScale(s);
}
