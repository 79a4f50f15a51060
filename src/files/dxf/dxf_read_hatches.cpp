// Hatches of the DXF reader: the boundary paths of a HATCH become closed
// loops (arcs, ellipse arcs and bulges sampled into points) and its pattern
// one of the four hatch kinds the program draws.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files/dxf/dxf_read_state.h"
#include "model/object.h"
#include "model/sampling.h"

namespace {

// Walks the group codes of one HATCH in file order, turns each boundary path into a point loop,
// picks a line pattern and spacing, and hands over a single annotation object. The cursor only
// moves forward, so every read in readHatch must follow the order in which the codes stand. Paths
// are either polylines with bulges or lists of edges that appendEdge joins end to end. Coordinates
// stay in drawing units until a path is finished, then become millimetres. Counts from the file
// are capped, and the points of the loops kept are summed against one limit.
constexpr size_t kMaxPaths = 10000;
constexpr size_t kMaxItems = 100000;
// All the loops of one hatch together: beyond this the rest is not read.
constexpr size_t kMaxHatchPoints = 2000000;

// A cursor over the pairs: each search takes the next pair with the code.
struct Cursor {
    const DxfEntity& e;
    size_t pos = 0;
    // Looks at the current pair alone and does not move. It guards optional codes, where next()
    // would run ahead and take the value of a later item.
    bool found(int code) const { return pos < e.pairs.size() && e.pairs[pos].code == code; }
    // Skips whatever stands before the code. When the code is absent the cursor lands at the end,
    // which also stops the loops that test pos. A value that is not finite is still consumed, but
    // def is returned.
    double next(int code, double def) {
        for (size_t i = pos; i < e.pairs.size(); ++i)
            if (e.pairs[i].code == code) {
                pos = i + 1;
                double v = dxfValueReal(e.pairs[i].value());
                return std::isfinite(v) ? v : def;
            }
        pos = e.pairs.size();
        return def;
    }
    // Zero, negative and missing counts give 0, and a fraction is cut: 2.7 gives 2. The cap is
    // compared as a double, before the cast, because converting a double too large for size_t is
    // undefined.
    size_t count(int code, size_t cap) {
        double v = next(code, 0);
        if (!(v > 0)) return 0;
        return v >= double(cap) ? cap : size_t(v);
    }
};

// Joins an edge to the loop whichever way round it was written. An edge of fewer than two points,
// such as an arc without a valid radius, is skipped and leaves the loop as it was.
void appendEdge(std::vector<Vec3>& loop, std::vector<Vec3> edge, bool& reversedOnce, int& edgeIndex) {
    if (edge.size() < 2) return;
    if (loop.empty()) {
        loop = std::move(edge);
        edgeIndex = 1;
        return;
    }
    // The first edge's direction can be judged only once the second is known. With (0,0)-(1,0)
    // followed by (0,0)-(0,1), the second edge touches the loop's start, so the loop is turned to
    // (1,0),(0,0) before (0,1) is added.
    if (edgeIndex == 1) {
        Vec3 last = loop.back(), first = loop.front();
        double toLast = std::min(vecDistance(edge.front(), last), vecDistance(edge.back(), last));
        double toFirst = std::min(vecDistance(edge.front(), first), vecDistance(edge.back(), first));
        // The margin keeps the written direction on a tie, as with two half circles that share
        // both ends.
        if (toLast - toFirst > 1e-9) std::reverse(loop.begin(), loop.end());
        reversedOnce = true;
    }
    ++edgeIndex;
    Vec3 last = loop.back();
    if (vecDistance(edge.front(), last) - vecDistance(edge.back(), last) > 1e-9) std::reverse(edge.begin(), edge.end());
    // The edge's first point is left out because it stands for the loop's current end.
    loop.insert(loop.end(), edge.begin() + 1, edge.end());
}

std::vector<Vec3> arcEdge(Vec3 centre, double R, double ratio, double phi, double a, double w) {
    std::vector<Vec3> pts;
    if (!(R > 0) || !std::isfinite(R)) return pts;
    // 64 steps to a full turn and at least 2: a sweep of pi/2 gives 16 steps, hence 17 points. The
    // sign of w affects only the direction, not the count.
    int n = std::max(2, int(std::ceil(64 * std::fabs(w) / (2 * std::numbers::pi))));
    Vec3 ax{std::cos(phi), std::sin(phi), 0}, ay{-std::sin(phi), std::cos(phi), 0};
    for (int k = 0; k <= n; ++k) {
        double t = a + k * w / n;
        pts.push_back(centre + ax * (R * std::cos(t)) + ay * (ratio * R * std::sin(t)));
    }
    return pts;
}

}  // namespace

void readHatch(DR& r, const DxfEntity& e) {
    Cursor cur{e};
    size_t start = e.pairs.size();
    // Paths start after the first 91; the cursor is set just past it, so codes standing earlier
    // are not taken for boundary data.
    for (size_t i = 0; i < e.pairs.size(); ++i)
        if (e.pairs[i].code == 91) {
            start = i;
            break;
        }
    double nPaths = start < e.pairs.size() ? dxfValueReal(e.pairs[start].value()) : 0;
    if (!(nPaths > 0)) {
        r.unread("HATCH sin contorno");
        return;
    }
    cur.pos = start + 1;
    size_t paths = nPaths >= double(kMaxPaths) ? kMaxPaths : size_t(nPaths);
    bool approximated = false;
    std::vector<std::vector<Vec3>> loops;
    size_t totalPoints = 0;
    for (size_t pi = 0; pi < paths && cur.pos < e.pairs.size(); ++pi) {
        int32_t flags = clampToInt(cur.next(92, 0));
        std::vector<Vec3> loop;
        if (flags & 2) {
            double hasBulge = cur.next(72, 0);
            cur.next(73, 0);
            size_t n = cur.count(93, kMaxItems);
            std::vector<Vec3> v;
            std::vector<double> b;
            for (size_t k = 0; k < n && cur.pos < e.pairs.size(); ++k) {
                double x = cur.next(10, 0), y = cur.next(20, 0);
                double bulge = 0;
                // Only a 42 right after the vertex belongs to it; a vertex without one stays
                // straight.
                if (hasBulge != 0 && cur.found(42)) {
                    bulge = dxfValueReal(e.pairs[cur.pos].value());
                    bulge = std::isfinite(bulge) ? std::clamp(bulge, -1000.0, 1000.0) : 0;
                    ++cur.pos;
                }
                v.push_back(Vec3{x, y, 0});
                b.push_back(bulge);
            }
            for (size_t k = 0; k < v.size(); ++k) {
                loop.push_back(v[k]);
                // The modulo lets the last vertex's bulge curve the closing side back to the first
                // vertex.
                Vec3 a = v[k], c = v[(k + 1) % v.size()];
                double chord = vecDistance(a, c);
                if (std::fabs(b[k]) > 1e-9 && chord > 1e-12) {
                    // The bulge is the tangent of a quarter of the swept angle. From (0,0) to
                    // (2,0) with bulge 1, theta is pi, R is 1 and the centre is (1,0). Past a half
                    // turn the cosine goes negative and moves the centre to the other side of the
                    // chord.
                    double theta = 4 * std::atan(b[k]);
                    double R = chord / (2 * std::sin(std::fabs(theta) / 2));
                    Vec3 mid = (a + c) * 0.5;
                    Vec3 dir = (c - a) / chord;
                    Vec3 left{-dir.y, dir.x, 0};
                    double off = R * std::cos(std::fabs(theta) / 2);
                    Vec3 centre = mid + left * (theta > 0 ? off : -off);
                    double a0 = std::atan2(a.y - centre.y, a.x - centre.x);
                    std::vector<Vec3> arc = arcPoints(Plane{}, centre, R, a0, theta);
                    // Both arc ends are dropped, since the vertices themselves are already pushed
                    // by this loop.
                    if (arc.size() > 2) loop.insert(loop.end(), arc.begin() + 1, arc.end() - 1);
                }
            }
        } else {
            size_t edges = cur.count(93, kMaxItems);
            bool rev = false;
            int edgeIndex = 0;
            for (size_t k = 0; k < edges && cur.pos < e.pairs.size(); ++k) {
                double type = cur.next(72, NAN);
                if (!std::isfinite(type)) break;
                std::vector<Vec3> edge;
                if (type == 1) {
                    double x0 = cur.next(10, 0), y0 = cur.next(20, 0), x1 = cur.next(11, 0), y1 = cur.next(21, 0);
                    edge = {Vec3{x0, y0, 0}, Vec3{x1, y1, 0}};
                } else if (type == 2 || type == 3) {
                    // Braces evaluate left to right, so 10 is read before 20; the forward cursor
                    // depends on that.
                    Vec3 centre{cur.next(10, 0), cur.next(20, 0), 0};
                    double R = 0, ratio = 1, phi = 0;
                    if (type == 2) {
                        R = cur.next(40, 0);
                    } else {
                        double mx = cur.next(11, 0), my = cur.next(21, 0);
                        // The major axis comes as a vector from the centre: (3,4) gives R 5.
                        R = std::hypot(mx, my);
                        phi = std::atan2(my, mx);
                        ratio = cur.next(40, 1);
                    }
                    double s = cur.next(50, 0) * std::numbers::pi / 180, en = cur.next(51, 0) * std::numbers::pi / 180;
                    double ccw = cur.next(73, 1);
                    // Brings the sweep into a positive turn: 350 to 10 degrees gives -340, then
                    // 20. Equal ends, or 0 to 360, give 0 and so become a full turn.
                    double diff = std::fmod(en - s, 2 * std::numbers::pi);
                    if (diff < 0) diff += 2 * std::numbers::pi;
                    if (!(diff > 1e-9)) diff += 2 * std::numbers::pi;
                    double a = s, w = diff;
                    if (ccw == 0) {
                        // Clockwise edges have their angles mirrored: 30 to 90 degrees runs from
                        // -30 to -90.
                        a = -s;
                        w = -diff;
                    }
                    edge = arcEdge(centre, R, ratio, phi, a, w);
                } else if (type == 4) {
                    // Degree, rational, periodic and the two counts stand
                    // before the knots, in whatever order a writer put them.
                    double degree = 3, rational = 0;
                    size_t nk = 0, nc = 0;
                    for (bool header = true; header && cur.pos < e.pairs.size();) {
                        const DxfPair& h = e.pairs[cur.pos];
                        const double v = dxfValueReal(h.value());
                        const size_t n = std::isfinite(v) && v > 0 ? (v >= double(kMaxItems) ? kMaxItems : size_t(v)) : 0;
                        switch (h.code) {
                            case 94: degree = std::isfinite(v) ? v : 3; break;
                            case 73: rational = std::isfinite(v) ? v : 0; break;
                            case 74: break;
                            case 95: nk = n; break;
                            case 96: nc = n; break;
                            // The continue skips the advance below, so the first pair that is not
                            // part of the header is left for the knot loop.
                            default: header = false; continue;
                        }
                        ++cur.pos;
                    }
                    std::vector<double> knots, weights;
                    for (size_t q = 0; q < nk && cur.found(40); ++q) knots.push_back(cur.next(40, 0));
                    std::vector<Vec3> ctrl, fit;
                    for (size_t q = 0; q < nc && cur.pos < e.pairs.size(); ++q) {
                        double x = cur.next(10, 0), y = cur.next(20, 0);
                        ctrl.push_back(Vec3{x, y, 0});
                        // If a weight is missing, the number no longer matches the control points
                        // and sampleDxfSpline gives them all weight 1.
                        if (rational != 0 && cur.found(42)) weights.push_back(cur.next(42, 1));
                    }
                    if (cur.found(97)) {
                        size_t nf = cur.count(97, kMaxItems);
                        for (size_t q = 0; q < nf && cur.pos < e.pairs.size(); ++q) {
                            double x = cur.next(11, 0), y = cur.next(21, 0);
                            fit.push_back(Vec3{x, y, 0});
                        }
                    }
                    // The start and end tangents of the fit points.
                    if (cur.found(12)) cur.pos = std::min(cur.pos + 2, e.pairs.size());
                    if (cur.found(13)) cur.pos = std::min(cur.pos + 2, e.pairs.size());
                    // The curve as the spline reader samples it; only fit
                    // points (no control points) make a polygon through them.
                    // Sampled only within the caps: the spline reader's on
                    // control points, and the points the hatch may still take.
                    const size_t samples = std::max<size_t>(16, 12 * ctrl.size()) + 1;
                    if (ctrl.size() > size_t(kDxfMaxSplinePoints) ||
                        totalPoints + loop.size() + samples > kMaxHatchPoints)
                        break;
                    if (ctrl.size() >= 2)
                        edge = sampleDxfSpline(int32_t(std::clamp(degree, 1.0, 25.0)), ctrl, std::move(knots),
                                               rational != 0 ? std::move(weights) : std::vector<double>{});
                    else
                        edge = fit;
                    approximated = true;
                } else {
                    // An unknown edge type ends this path with the edges gathered so far; the next
                    // path's search for 92 skips the remaining pairs.
                    break;
                }
                if (totalPoints + loop.size() + edge.size() > kMaxHatchPoints) break;
                appendEdge(loop, std::move(edge), rev, edgeIndex);
            }
        }
        if (cur.found(97)) {
            size_t sources = cur.count(97, kMaxItems);
            for (size_t q = 0; q < sources && cur.found(330); ++q) ++cur.pos;
        }
        if (totalPoints + loop.size() > kMaxHatchPoints) {
            r.unread("HATCH (contorno de más de 2 millones de puntos)");
            break;
        }
        for (Vec3& p : loop) p = Vec3{p.x * r.mmPerUnit, p.y * r.mmPerUnit, 0};
        // Runs after scaling, so the tolerance is in millimetres. Loops left with fewer than three
        // points enclose nothing and are dropped.
        loop = dedupePoints(loop, true, 1e-9);
        if (loop.size() >= 3) {
            totalPoints += loop.size();
            loops.push_back(std::move(loop));
        }
    }
    if (loops.empty()) {
        r.unread("HATCH sin contorno");
        return;
    }

    Object o;
    o.annot = AnnotHatch;
    o.name = "Sombreado";
    o.extras.edit().hatchLoops = std::move(loops);
    std::string name(groupText(e, 2));
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (groupInt(e, 70, 0) == 1 || name == "SOLID") {
        o.extras.edit().hatchPattern = 0;
        o.p1 = 1;
    } else {
        std::vector<double> angles;
        double spacing = -1;
        for (size_t i = 0; i < e.pairs.size(); ++i) {
            if (e.pairs[i].code != 53) continue;
            // A line's direction repeats every 180 degrees, so -45 and 135 are the same angle.
            double a = std::fmod(dxfValueReal(e.pairs[i].value()), 180.0);
            if (a < 0) a += 180;
            angles.push_back(a);
            if (spacing < 0 && i + 4 < e.pairs.size() && e.pairs[i + 3].code == 45 && e.pairs[i + 4].code == 46) {
                double rad = a * std::numbers::pi / 180;
                double dx = dxfValueReal(e.pairs[i + 3].value()), dy = dxfValueReal(e.pairs[i + 4].value());
                // Projects the offset between lines onto their normal: at angle 0, an offset of
                // (1,3) gives 3, as the shift along the line does not count. The first line family
                // with both offsets sets the spacing.
                spacing = std::fabs(std::cos(rad) * dy - std::sin(rad) * dx);
            }
        }
        if (angles.empty()) {
            if (name == "ANSI37") {
                angles = {45, 135};
            } else {
                // Without line definitions the base is 45 degrees plus the hatch's rotation: 90
                // gives 495, folded to 135.
                angles = {std::fmod(groupReal(e, 52, 0) + 45 + 360, 180.0)};
            }
            double sc = groupReal(e, 41, 1);
            spacing = sc > 0 ? 3.175 * sc : 3.175;
        }
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1; };
        bool has45 = false, has135 = false, other = false;
        for (double a : angles) {
            if (near(a, 45)) has45 = true;
            else if (near(a, 135)) has135 = true;
            else other = true;
        }
        // 3 is both diagonals, 2 is 135 alone, and 1 takes the rest, so a horizontal pattern also
        // gets 1 and is counted as approximated.
        o.extras.edit().hatchPattern = has45 && has135 ? 3 : (has135 && !has45) ? 2 : 1;
        if (other) approximated = true;
        double p0 = spacing * r.mmPerUnit * (r.insertActive ? r.textScale : 1) * r.sheetScale();
        // Also catches the -1 left when angles were found but no offsets.
        if (!std::isfinite(p0) || !(p0 > 0))
            p0 = 2;
        else
            p0 = std::clamp(p0, 0.2, 50.0);
        o.p0 = p0;
    }
    addEntityObject(r, std::move(o), e);
    ++r.report.hatches;
    if (approximated) ++r.report.approximatedHatches;
}
