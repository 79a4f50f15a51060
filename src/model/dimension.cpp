/*
 * Turns a dimension's control points into what is drawn: line segments stored as pairs of points,
 * and one text with an anchor and an angle. buildDimension picks the kind, clears the object's
 * points and calls one builder for the shape. Each builder sets obj.text before it places the text
 * or sizes a line to it, because the width is estimated from the characters. Segments are only
 * appended here, so old ones remain unless they are cleared before the call.
 */
#include "model/dimension.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "model/number_format.h"
#include "model/object.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Strokes, gaps and arrowheads scale with v alone; text extents and the level mark use v * h.
struct Sizes {
    double v;  // size factor
    double h;  // text height
};

void addSegment(Object& obj, Vec3 a, Vec3 b) {
    obj.extras.edit().segments.push_back(a);
    obj.extras.edit().segments.push_back(b);
}

// Angle into [0, 2π): remainder with the dividend's sign, then 2π added to a
// negative one.
double wrapTurn(double a) {
    double r = std::fmod(a, kTwoPi);
    return r < 0 ? r + kTwoPi : r;
}

// Text never reads upside down.
double foldRotation(double t) {
    // At most one half turn is added or taken, so the input must lie within 3π/2 of zero. 135°
    // becomes -45°, and -90° becomes 90°; the tolerance makes both vertical directions read the
    // same way despite rounding.
    if (t > std::numbers::pi / 2 + 1e-9) return t - std::numbers::pi;
    if (t <= -std::numbers::pi / 2 + 1e-9) return t + std::numbers::pi;
    return t;
}

// An estimate of 0.55 text heights per character, halved: 10 characters at v = 1, h = 2.5 give
// 6.875.
double halfTextWidth(const Object& obj, Sizes sz) { return 0.275 * sz.v * sz.h * utf8Length(obj.text); }

// Text with rotation t centred a little above m.
void placeAbove(Object& obj, Sizes sz, Vec3 m, double t) {
    double hw = halfTextWidth(obj, sz);
    Vec3 along{std::cos(t), std::sin(t), 0}, up{-std::sin(t), std::cos(t), 0};
    obj.extras.edit().textAnchor = m - along * hw + up * (0.8 * sz.v);
    obj.extras.edit().textAngle = t;
}

// Text with rotation t centred on the point the user chose.
void placeOn(Object& obj, Sizes sz, Vec3 q, double t) {
    double hw = halfTextWidth(obj, sz);
    Vec3 along{std::cos(t), std::sin(t), 0}, up{-std::sin(t), std::cos(t), 0};
    obj.extras.edit().textAnchor = q - along * hw - up * (0.5 * sz.v * sz.h);
    obj.extras.edit().textAnchor.z = q.z;
    obj.extras.edit().textAngle = t;
}

// Oblique stroke through p along dir turned 45° counter-clockwise in XY.
void obliqueStroke(Object& obj, Sizes sz, Vec3 p, Vec3 dir) {
    // A 45° turn maps (x, y) to (x - y, x + y) / √2; normalising takes care of the √2. The stroke
    // reaches 1.3 v to each side of p.
    Vec3 j = vecNormalize({dir.x - dir.y, dir.x + dir.y, dir.z}) * (1.3 * sz.v);
    addSegment(obj, p - j, p + j);
}

// Open arrowhead with its tip at tip and its wings around g.
void arrowhead(Object& obj, Sizes sz, Vec3 tip, Vec3 g, Vec3 n) {
    addSegment(obj, tip, g + n * (0.8 * sz.v));
    addSegment(obj, tip, g - n * (0.8 * sz.v));
}

std::string shownText(const Object& obj, const std::string& prefix, double value, int decimals,
                      const std::string& suffix) {
    return dimensionText(obj, prefix + formatMeasure(obj, value, decimals) + suffix);
}

void buildLinear(Object& obj, Sizes sz, DimKind type, double divisor) {
    const auto& cp = obj.controlPoints;
    Vec3 a = cp[0], b = cp[1], k = cp[2];
    Vec3 d{1, 0, 0};
    if (type == DimKind::Vertical) {
        d = {0, 1, 0};
    } else if (type != DimKind::Horizontal) {
        double len = vecLength(b - a);
        if (len > 1e-300) d = (b - a) / len;
    }
    Vec3 n{-d.y, d.x, 0};
    // Moves p along the normal n onto the dimension line through k and keeps p's own z. For a
    // horizontal dimension with p = (0, 0) and k = (5, 3) the foot is (0, 3).
    auto foot = [&](Vec3 p) {
        double along = (k.x - p.x) * n.x + (k.y - p.y) * n.y;
        return Vec3{p.x + along * n.x, p.y + along * n.y, p.z};
    };
    Vec3 fa = foot(a), fb = foot(b);
    // Puts fa before fb along d, so the overshoots below point outwards. The measured points swap
    // too, or the extension lines would cross over to the wrong feet.
    if (vecDot(fb - fa, d) < 0) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    extensionLine(obj, sz.v, 1.5 * sz.v, a, fa);
    extensionLine(obj, sz.v, 1.5 * sz.v, b, fb);
    addSegment(obj, fa - d * (1.5 * sz.v), fb + d * (1.5 * sz.v));
    obliqueStroke(obj, sz, fa, d);
    obliqueStroke(obj, sz, fb, d);

    // The distance between the feet, not the points: in one plane, (0, 0) and (3, 4) give 3
    // horizontally, 4 vertically and 5 aligned, before the divisor.
    obj.text = shownText(obj, "", vecDistance(fa, fb) / divisor, 2, "");
    double t = foldRotation(std::atan2(d.y, d.x));
    if (cp.size() >= 4) placeOn(obj, sz, cp[3], t);
    else placeAbove(obj, sz, (fa + fb) * 0.5, t);
}

void buildRadial(Object& obj, Sizes sz, bool diameter, double divisor) {
    const auto& cp = obj.controlPoints;
    Vec3 a = cp[0], b = cp[1], k = cp[2];
    Vec3 u = vecNormalize(b - a);
    Vec3 n{-u.y, u.x, 0};
    double radius = vecDistance(b, a);
    if (!diameter) {
        addSegment(obj, b, k);
        // The arrow lies along the line: outside the circle when the text
        // stands on the arc's side of the centre, inside it when the line
        // comes to the arc through the centre.
        const double side = vecDot(k - a, u) < 0 ? -1.0 : 1.0;
        arrowhead(obj, sz, b, b + u * (side * 2.2 * sz.v), n);
        obj.text = shownText(obj, "R ", radius / divisor, 2, "");
    } else {
        // The point b mirrored through the centre a: a = (2, 0) and b = (5, 0) give (-1, 0).
        Vec3 opposite = a * 2.0 - b;
        addSegment(obj, opposite, b);
        // The diameter line already covers the inside of the circle, so a leader to the text is
        // needed only when k lies outside.
        if (vecDistance(k, a) > radius) addSegment(obj, b, k);
        arrowhead(obj, sz, b, b - u * (2.2 * sz.v), n);
        arrowhead(obj, sz, opposite, opposite + u * (2.2 * sz.v), n);
        obj.text = shownText(obj, "Ø ", 2 * radius / divisor, 2, "");
    }
    obj.extras.edit().textAnchor = k + Vec3{0.8 * sz.v, 0.8 * sz.v, 0};
    obj.extras.edit().textAngle = 0;
}

void buildAngle(Object& obj, Sizes sz) {
    const auto& cp = obj.controlPoints;
    Vec3 a = cp[0], b = cp[1], k = cp[2], d = cp[3];
    // The lower limit keeps the radius above zero when D falls on the vertex.
    double r = std::max(vecDistance(d, a), 1e-9);
    double a1 = std::atan2(b.y - a.y, b.x - a.x);
    double a2 = std::atan2(k.y - a.y, k.x - a.x);
    double aD = std::atan2(d.y - a.y, d.x - a.x);
    // The counter-clockwise turn from the first arm to the second. With arms at 0° and 90°, D at
    // 45° keeps 90°; D at 200° switches to the 270° that start at the second arm.
    double sweep = wrapTurn(a2 - a1);
    double start = a1;
    // The arc always passes through D: when D is outside the turn from the
    // first arm to the second, the other side of the full turn is meant.
    if (wrapTurn(aD - a1) > sweep) {
        sweep = kTwoPi - sweep;
        start = a2;
    }
    auto arcPoint = [&](double th) { return Vec3{a.x + r * std::cos(th), a.y + r * std::sin(th), a.z}; };
    // 64 chords per full turn, so a quarter turn gets 16; small angles still get 4.
    int count = std::max(4, static_cast<int>(std::floor(64 * sweep / kTwoPi)));
    for (int i = 0; i < count; ++i)
        addSegment(obj, arcPoint(start + i * sweep / count), arcPoint(start + (i + 1) * sweep / count));

    for (Vec3 x : {b, k}) {
        double rho = vecDistance(x, a);
        Vec3 w = rho > 1e-300 ? (x - a) / rho : Vec3{0, 0, 0};
        // Both arms end the arc; normalising may turn an arm a rounding step
        // short of the start, which must not read as an arm behind the vertex.
        double offset = wrapTurn(std::atan2(w.y, w.x) - start);
        bool reversed = offset > sweep + 1e-9 && offset < kTwoPi - 1e-9;
        if (reversed) w = -w;
        // An arm that already reaches the arc needs no extension. With v = 1, rho = 4 and r = 10
        // the line runs from 5 to 11.5 away from the vertex.
        if (r > rho) addSegment(obj, a + w * (reversed ? sz.v : rho + sz.v), a + w * (r + 1.5 * sz.v));
    }
    for (double th : {start, start + sweep}) {
        // The radial direction turned by 45° has length √2 here, hence the division; the half
        // length is 1.3 v as in obliqueStroke.
        Vec3 j = Vec3{std::cos(th) - std::sin(th), std::cos(th) + std::sin(th), 0} * (1.3 * sz.v / std::sqrt(2.0));
        addSegment(obj, arcPoint(th) - j, arcPoint(th) + j);
    }

    obj.text = shownText(obj, "", 180 * sweep / std::numbers::pi, 1, "°");
    double mid = start + sweep / 2;
    // A quarter turn back from the radius at mid gives the tangent, so text at the top of the arc
    // (mid = 90°) is level.
    double t = foldRotation(mid - std::numbers::pi / 2);
    // The fourth control point is D here, so the chosen text position is the fifth.
    if (cp.size() >= 5) placeOn(obj, sz, cp[4], t);
    else placeAbove(obj, sz, arcPoint(mid), t);
}

void buildLevel(Object& obj, Sizes sz) {
    const auto& cp = obj.controlPoints;
    Vec3 p = cp[0], a = cp[1], b = cp[2];
    double len2 = vecDot(b - a, b - a);
    // The position of p projected on the line from a to b, 0 at a and 1 at b. With a = (0, 0), b =
    // (0, 2) and p = (5, 3), t is 6 / 4 = 1.5 and the value 1500, however far p lies to the side.
    double t = len2 > 1e-300 ? vecDot(p - a, b - a) / len2 : 0;
    double value = 1000 * t;
    if (obj.p2 > 0) value /= obj.p2;
    int axis = obj.extras->dimAnchors.size() >= 6 ? obj.extras->dimAnchors[4] : 0;
    std::string shown = levelValueText(value, obj.extras->decimalSep);
    if (axis == 1) shown = "X " + shown;
    else if (axis == 2) shown = "Y " + shown;
    if (!obj.extras->dimText.empty()) {
        std::string text = obj.extras->dimText;
        // Only the first "<>" takes the value; a text without it replaces the value altogether.
        std::size_t at = text.find("<>");
        if (at != std::string::npos) text.replace(at, 2, shown);
        shown = text;
    }
    obj.text = shown;

    double s = 0.9 * sz.v * sz.h;
    double w = 0.55 * sz.v * sz.h * utf8Length(obj.text);
    if (axis == 1 || axis == 2) {
        addSegment(obj, {p.x - s / 2, p.y, p.z}, {p.x + s / 2, p.y, p.z});
        addSegment(obj, {p.x, p.y - s / 2, p.z}, {p.x, p.y + s / 2, p.z});
        obj.extras.edit().textAnchor = {p.x + 0.7 * s, p.y + 0.4 * s, p.z};
    } else {
        Vec3 q1{p.x - 0.6 * s, p.y + s, p.z}, q2{p.x + 0.6 * s, p.y + s, p.z};
        addSegment(obj, p, q1);
        addSegment(obj, q1, q2);
        addSegment(obj, q2, p);
        // Runs on from the triangle's top edge beneath the text, ending 0.7 s past its estimated
        // end.
        addSegment(obj, q2, {p.x + 1.6 * s + w, p.y + s, p.z});
        obj.extras.edit().textAnchor = {p.x + 0.9 * s, p.y + 1.35 * s, p.z};
    }
    obj.extras.edit().textAngle = 0;
}

}  // namespace

std::string levelValueText(double value, char decimalSep) {
    const char point = decimalSep == ',' ? ',' : '.';
    // Comes first because NaN fails every comparison below and would end up with a minus sign.
    if (std::isnan(value)) return "—";
    // Such a value would round to 0.00, so it gets neither plus nor minus: 0.004 shows ±0.00,
    // while -0.006 shows −0.01.
    if (std::fabs(value) < 0.005) return std::string("±0") + point + "00";
    std::string sign = value > 0 ? "+" : "−";
    double mag = std::fabs(value);
    if (std::isinf(mag)) return sign + "∞";
    char buf[64];
    // Fixed notation of a huge double can need over 300 digits; changing to scientific at 1e12
    // keeps the text well within the buffer.
    auto res = mag < 1e12 ? std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, 2)
                          : std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 2);
    std::string digits(buf, res.ec == std::errc() ? res.ptr : buf);
    for (char& c : digits)
        if (c == '.') c = point;
    return sign + digits;
}

void extensionLine(Object& obj, double gap, double overshoot, Vec3 x, Vec3 f) {
    double len = vecDistance(f, x);
    // Written as a negated test so that a NaN length returns as well.
    if (!(len >= 1e-9)) return;
    Vec3 e = (f - x) / len;
    // The gap takes at most half the length: gap 1 on a length of 1.2 starts the line at 0.6.
    addSegment(obj, x + e * std::min(gap, len / 2), f + e * overshoot);
}

DimKind dimensionKind(const Object& dim) {
    // Rounded half away from zero; NaN is 0 and anything huge an aligned one.
    const int n = clampToInt(dim.p0);
    return n >= int(DimKind::Horizontal) && n <= int(DimKind::Level) ? DimKind(n) : DimKind::Aligned;
}

void setDimensionKind(Object& dim, DimKind kind) { dim.p0 = double(static_cast<std::int32_t>(kind)); }

void buildDimension(Object& obj) {
    Sizes sz{obj.extras->annotScale > 0 ? obj.extras->annotScale : 1.0, obj.textHeight};
    const DimKind type = dimensionKind(obj);
    if (type == DimKind::Level) obj.points.clear();
    // With too few control points nothing is built: a level has lost its points by now, while the
    // other kinds keep theirs.
    if (obj.controlPoints.size() < 3) return;
    obj.points.clear();
    double divisor = obj.p2 > 0 ? obj.p2 : 1.0;
    switch (type) {
        case DimKind::Level: buildLevel(obj, sz); break;
        case DimKind::Radius: buildRadial(obj, sz, false, divisor); break;
        case DimKind::Diameter: buildRadial(obj, sz, true, divisor); break;
        case DimKind::Angle:
            if (obj.controlPoints.size() >= 4) buildAngle(obj, sz);
            else buildLinear(obj, sz, DimKind::Aligned, divisor);
            break;
        default: buildLinear(obj, sz, type, divisor); break;
    }
}
