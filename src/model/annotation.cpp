/*
 * Turns the defining data of an annotation into the geometry that stands for it. buildAnnotation
 * empties the segments first, because the leader and hatch builders only append to them, and then
 * calls the builder for the object's kind. Leaders get line pairs, a head and a place for their
 * text; hatches get either a filled mesh or line pairs cut by hatchLines; texts store no outline,
 * only a request that it be made when read. Sizes of leaders and hatches follow the annotation
 * scale, which counts as 1 when it is not above 0.
 */
#include "model/annotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "model/dimension.h"
#include "model/number_format.h"
#include "model/object.h"
#include "model/planar_fill.h"

namespace {

// Bound on the crossings of one direction of hatch lines with the loops
// (beyond the one or two crossings an edge may add by rounding).
constexpr double kMaxHatchCrossings = 1e6;

// Width of the widest line in characters, at least 1.
int widestLine(const std::string& text) {
    int c = 1;
    for (const std::string& line : splitLines(text)) c = std::max(c, utf8Length(line));
    return c;
}

// The 4 is the number of corners textOutline returns. It returns none for a text without a control
// point, hence the early return: the announced count and the outline must agree.
void buildText(Object& obj) {
    if (obj.controlPoints.empty()) return;
    // The outline follows from the text's place, height and characters and
    // is made when read; the anchor and angle are read from the control
    // point and p0 (Object::textAnchor), so a text stores neither.
    obj.points.makeOnDemand(obj, CurvePoints::TextOutline, 4);
    obj.closed = true;
    if (ObjectExtras* x = obj.extras.editIfStored()) {
        x->textAnchor = Vec3{0, 0, 0};
        x->textAngle = 0;
    }
}

}  // namespace

LeaderArrow leaderArrow(const Object& leader) {
    // Rounded half away from zero; NaN is 0.
    const int n = clampToInt(leader.p0);
    return n >= int(LeaderArrow::Filled) && n <= int(LeaderArrow::Dot) ? LeaderArrow(n) : LeaderArrow::Filled;
}

void setLeaderArrow(Object& leader, LeaderArrow arrow) { leader.p0 = double(static_cast<std::int32_t>(arrow)); }

bool widthFactorHolds(double f) { return std::fabs(f) >= 0.01 && std::fabs(f) <= 100; }  // false for NaN

double textWidthFactor(const Object& obj) {
    const double f = obj.extras->widthFactor;
    return widthFactorHolds(f) ? f : 1.0;
}

std::vector<Vec3> textOutline(const Object& obj) {
    if (obj.annot != AnnotText || obj.controlPoints.empty()) return {};
    double scale = obj.extras->annotScale > 0 ? obj.extras->annotScale : 1.0;
    double h = scale * obj.textHeight;
    std::size_t lines = splitLines(obj.text).size();
    // A mirrored text (negative factor) runs back from its anchor.
    double w = 0.55 * h * widestLine(obj.text) * textWidthFactor(obj);
    // The control point is the lower left of the first line, and further lines hang below it at
    // 1.6 heights each. Two lines, the longer of 10 characters, at height 2 and factor 1 give a
    // width of 11 and reach from 3.2 below the point to 2 above it.
    double below = 1.6 * h * static_cast<double>(lines - 1);
    double a = obj.p0;
    Vec3 along{std::cos(a), std::sin(a), 0}, up{-std::sin(a), std::cos(a), 0};
    Vec3 o = obj.controlPoints[0];
    return {o - up * below, o - up * below + along * w, o + along * w + up * h, o + up * h};
}

// A text answers from its control point; other kinds answer with the stored place, which
// buildLeader fills in for leaders.
Vec3 Object::textAnchor() const {
    if (annot == AnnotText && !controlPoints.empty()) return controlPoints[0];
    return extras->textAnchor;
}

double Object::textAngle() const {
    if (annot == AnnotText && !controlPoints.empty()) return p0;
    return extras->textAngle;
}

namespace {

// A leader's hatchLoops are derived (its filled head or dot), so they are emptied before each
// rebuild. In buildHatch the same field is the input and must be kept.
void buildLeader(Object& obj, double scale) {
    if (ObjectExtras* x = obj.extras.editIfStored()) x->hatchLoops.clear();
    obj.points.clear();
    const auto& cp = obj.controlPoints;
    if (cp.size() < 2) return;
    obj.points = cp;
    obj.closed = false;
    // Segments are pairs of points, so inner points go in twice: A, B, C becomes A B, B C.
    for (std::size_t i = 0; i + 1 < cp.size(); ++i) {
        obj.extras.edit().segments.push_back(cp[i]);
        obj.extras.edit().segments.push_back(cp[i + 1]);
    }

    double v = scale * obj.textHeight;
    Vec3 tip = cp[0];
    double len = vecDistance(cp[1], tip);
    // Without a direction from the tip there is no head; this also keeps the division by len from
    // a zero length.
    if (len > 1e-12) {
        Vec3 d = (cp[1] - tip) / len;
        // The head is as long as the scaled text height but covers at most half of the first
        // stretch: v = 2 and len = 3 give a = 1.5 and w = 0.525.
        double a = std::min(v, len / 2), w = 0.35 * a;
        Vec3 n{-d.y, d.x, 0};
        switch (leaderArrow(obj)) {
            case LeaderArrow::Open:
                obj.extras.edit().segments.edit().insert(obj.extras.edit().segments.edit().end(), {tip, tip + d * a + n * w, tip, tip + d * a - n * w});
                break;
            case LeaderArrow::Oblique: {
                // For a leader in the XY plane this is d turned by 45 degrees: d = (1, 0, 0) gives
                // a stroke along (1, 1, 0), 0.35 v to each side of the tip.
                Vec3 k = vecNormalize({d.x - d.y, d.x + d.y, d.z}) * (0.35 * v);
                obj.extras.edit().segments.edit().insert(obj.extras.edit().segments.edit().end(), {tip - k, tip + k});
                break;
            }
            case LeaderArrow::None: break;
            case LeaderArrow::Dot: {
                // Eight points 45 degrees apart; the loop closes itself, so the first is not
                // repeated.
                double rho = std::min(0.25 * len, 0.25 * v);
                std::vector<Vec3> dot;
                for (int i = 0; i < 8; ++i) {
                    double t = i * std::numbers::pi / 4;
                    dot.push_back(tip + Vec3{std::cos(t), std::sin(t), 0} * rho);
                }
                obj.extras.edit().hatchLoops.push_back(std::move(dot));
                break;
            }
            case LeaderArrow::Filled: obj.extras.edit().hatchLoops.push_back({tip, tip + d * a + n * w, tip + d * a - n * w}); break;
        }
    }

    Vec3 end = cp.back(), before = cp[cp.size() - 2];
    int c = widestLine(obj.text);
    // The text stands on the side the last stretch runs to. To the left it has to start a full
    // text width earlier, at the 0.55 heights a character of textOutline: end.x = -10, v = 2 and 5
    // characters start it at -17.1. A vertical stretch falls to the right.
    if (end.x < before.x - 1e-12) obj.extras.edit().textAnchor = {end.x - 0.8 * v - 0.55 * v * c, end.y - 0.5 * v, end.z};
    else obj.extras.edit().textAnchor = {end.x + 0.8 * v, end.y - 0.5 * v, end.z};
    obj.extras.edit().textAngle = 0;
}

void buildHatch(Object& obj, double scale) {
    obj.points.clear();
    obj.mesh.reset();
    if (obj.extras->hatchLoops.empty()) return;
    if (obj.extras->hatchPattern == 0) {
        std::string unused;
        obj.mesh = fillClosedLoops(obj.extras->hatchLoops, unused);
        return;
    }
    // p0 is the spacing here, 2 when it is not above 0. Pattern 3 passes both tests below, so the
    // second call appends its lines to the first's and they cross.
    double spacing = (obj.p0 > 0 ? obj.p0 : 2.0) * scale;
    if (obj.extras->hatchPattern == 1 || obj.extras->hatchPattern == 3)
        hatchLines(obj.extras->hatchLoops, std::numbers::pi / 4, spacing, obj.extras.edit().segments.edit());
    if (obj.extras->hatchPattern == 2 || obj.extras->hatchPattern == 3)
        hatchLines(obj.extras->hatchLoops, -std::numbers::pi / 4, spacing, obj.extras.edit().segments.edit());
}

void buildImage(Object& obj) {
    if (ObjectExtras* x = obj.extras.editIfStored()) x->hatchLoops.clear();
    obj.points = obj.controlPoints;
    // Only a full set of four corners makes a closed outline.
    obj.closed = obj.controlPoints.size() == 4;
}

}  // namespace

void hatchLines(const std::vector<std::vector<Vec3>>& loops, double angle, double spacing, std::vector<Vec3>& out) {
    if (!(spacing > 0)) return;
    double ca = std::cos(angle), sa = std::sin(angle);
    // Loop points turned by −angle, so that the lines run along x.
    std::vector<std::vector<Vec2>> turned(loops.size());
    double ymin = 1e300, ymax = -1e300;
    for (std::size_t l = 0; l < loops.size(); ++l) {
        for (Vec3 p : loops[l]) {
            Vec2 q{p.x * ca + p.y * sa, -p.x * sa + p.y * ca};
            turned[l].push_back(q);
            ymin = std::min(ymin, q.y);
            ymax = std::max(ymax, q.y);
        }
    }
    // Still the starting values, and so false, when the loops hold no points.
    if (!(ymin <= ymax)) return;
    if ((ymax - ymin) / spacing > 4000) spacing = (ymax - ymin) / 4000;
    // A zigzag outline crosses each line many times over: the crossings, and
    // so the segments, grow with the total rise of the edges over the
    // spacing, which is widened until that stays bounded as well.
    double rise = 0;
    for (const auto& loop : turned)
        for (std::size_t k = 0; k < loop.size(); ++k) rise += std::fabs(loop[(k + 1) % loop.size()].y - loop[k].y);
    // An outline whose edges rise 20 in all at spacing 1 is crossed about 20 times, which is the
    // number bounded here.
    if (rise / spacing > kMaxHatchCrossings) spacing = rise / kMaxHatchCrossings;
    // Lines lie at whole numbers plus a half times the spacing, counted from zero and not from the
    // outline, so hatches of equal angle and spacing line up. With ymin = 3.2 and spacing 1, base
    // is 3 and the first line is at 3.5.
    double base = std::floor(ymin / spacing);
    auto lineY = [&](long i) { return (base + 0.5 + static_cast<double>(i)) * spacing; };
    // The widened spacing leaves about 4000 lines; the few more allow for rounding and keep the
    // loop finite.
    long count = 0;
    while (count < 4003 && lineY(count) < ymax) ++count;
    if (count == 0) return;

    // Every edge drops its crossings into the lines it spans, so the work is
    // the edges plus the crossings rather than every line against every edge.
    std::vector<std::vector<double>> crossings(static_cast<std::size_t>(count));
    for (const auto& loop : turned) {
        std::size_t n = loop.size();
        for (std::size_t k = 0; k < n; ++k) {
            Vec2 p1 = loop[k], p2 = loop[(k + 1) % n];
            double lo = std::min(p1.y, p2.y), hi = std::max(p1.y, p2.y);
            // An edge along the lines crosses none of them and would divide by zero below.
            if (!(lo < hi)) continue;
            // One line more at each end makes up for rounding in the divisions; the test on y
            // inside the loop decides. The clamps keep the index within crossings.
            long first = std::max(0L, static_cast<long>(std::floor(lo / spacing - base - 0.5)) - 1);
            long last = std::min(count - 1, static_cast<long>(std::ceil(hi / spacing - base - 0.5)) + 1);
            for (long i = first; i <= last; ++i) {
                double y = lineY(i);
                // A point exactly on the line counts as below it. An outline passing through the
                // line at a vertex is thus counted once, and one merely touching it there twice or
                // not at all, which keeps the pairing below in step.
                if ((p1.y > y) == (p2.y > y)) continue;
                crossings[static_cast<std::size_t>(i)].push_back(p1.x + (p2.x - p1.x) * (y - p1.y) / (p2.y - p1.y));
            }
        }
    }
    double z = !loops.empty() && !loops[0].empty() ? loops[0][0].z : 0.0;
    auto back = [&](double x, double y) { return Vec3{x * ca - y * sa, x * sa + y * ca, z}; };
    for (long i = 0; i < count; ++i) {
        auto& xs = crossings[static_cast<std::size_t>(i)];
        // Sorted crossings of all loops pair up as enter and leave: an outer loop at 0 and 10 with
        // a hole at 4 and 6 draws 0 to 4 and 6 to 10.
        std::sort(xs.begin(), xs.end());
        double y = lineY(i);
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
            out.push_back(back(xs[k], y));
            out.push_back(back(xs[k + 1], y));
        }
    }
}

void buildAnnotation(Object& obj) {
    double scale = obj.extras->annotScale > 0 ? obj.extras->annotScale : 1.0;
    if (ObjectExtras* x = obj.extras.editIfStored()) x->segments.clear();
    switch (obj.annot) {
        case AnnotText: buildText(obj); break;
        case AnnotLeader: buildLeader(obj, scale); break;
        case AnnotHatch: buildHatch(obj, scale); break;
        case AnnotImage: buildImage(obj); break;
        case AnnotDimension: buildDimension(obj); break;
        default: break;
    }
}
