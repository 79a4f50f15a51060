/*
 * Turns stored float lists into the segments to draw for one object in one view.
 * objectPixelsPerMillimetre supplies the zoom from which both the curve tolerance and the dash
 * lengths are derived, so curves stay smooth and dashes keep their size as the view changes.
 * Sampled curves are cached in the render record, while dashes and silhouettes go into lists the
 * caller owns.
 */
#include "view/scene_lines.h"

#include <algorithm>
#include <cmath>

#include "model/object.h"
#include "view/render_cache.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"

namespace {

constexpr double kTan15 = 0.2679491924311227;

void pushPoint(std::vector<float>& out, Vec3 p) {
    out.push_back(float(p.x));
    out.push_back(float(p.y));
    out.push_back(float(p.z));
}

Vec3 at(const std::vector<float>& v, std::size_t i) { return {v[i], v[i + 1], v[i + 2]}; }

// Pattern lengths of the line types, in dash units.
struct Pattern {
    double parts[4];
    // Parts past this count are padding. Even places are drawn and odd places are gaps, so the
    // count must be even for the cycle to alternate.
    int count;
};
const Pattern* patternOf(int32_t lineType) {
    static const Pattern dashed{{8, 5, 0, 0}, 2}, dashDot{{14, 4, 1.5, 4}, 4}, dotted{{1.2, 4, 0, 0}, 2};
    switch (lineType) {
    case 1: return &dashed;
    case 2: return &dashDot;
    case 3: return &dotted;
    default: return nullptr;
    }
}

}  // namespace

double objectPixelsPerMillimetre(const View& view, const Object& obj) {
    if (!isPerspective(view) || boxIsEmpty(obj.bounds)) return view.scale;
    const Vec3 centre = (obj.bounds.min + obj.bounds.max) * 0.5;
    const double away = vecDistance(view.eye, centre) - boxDiagonal(obj.bounds) / 2;
    // The floor of 2 % of the camera distance keeps the divisor positive when the eye is inside
    // the bounds. An 800 pixel pane with the object 1000 mm away gives 800 / (2 × 1000 × 0.268),
    // about 1.49 pixels per millimetre.
    return view.pane.height / (2 * std::max(0.02 * view.distance, away) * kTan15);
}

const std::vector<float>& curveLinesForView(const View& view, const Object& obj, RenderRecord& record) {
    if (obj.isMesh || obj.prim == PrimNone || obj.annot != AnnotNone || boxIsEmpty(obj.bounds))
        return record.edgeLines;
    const double c = objectPixelsPerMillimetre(view, obj);
    // The negated comparison sends NaN to the coarse fallback too. At 10 pixels per millimetre tol
    // is 0.03 and its log2 about -5.06, so the level is -6 and the curve is sampled at 2^-6 =
    // 0.0156.
    const double tol = !(c >= 1e-12) ? 3e11 : std::max(1e-12, 0.3 / c);
    const int32_t level = int32_t(std::floor(std::log2(tol)));
    for (const CurveLevel& e : record.curveLevels)
        if (e.level == level) return e.lines.empty() ? record.edgeLines : e.lines;

    if (record.curveLevels.size() >= kMaxCurveLevels) record.curveLevels.erase(record.curveLevels.begin());
    // Stored before sampling, so a failed curve leaves an empty list and later calls at this level
    // return the edge lines without trying again.
    record.curveLevels.push_back({level, {}});
    CurveLevel& entry = record.curveLevels.back();
    std::vector<Vec3> pts;
    if (obj.sampleCurve(std::ldexp(1.0, level), pts) && pts.size() >= 2) {
        entry.lines.reserve(pts.size() * 6);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            pushPoint(entry.lines, pts[i]);
            pushPoint(entry.lines, pts[i + 1]);
        }
        if (obj.closed && pts.size() > 2) {
            pushPoint(entry.lines, pts.back());
            pushPoint(entry.lines, pts.front());
        }
    }
    return entry.lines.empty() ? record.edgeLines : entry.lines;
}

void buildDashLines(const View& view, const Object& obj, int32_t lineType, const std::vector<float>& lines,
                    std::vector<float>& out) {
    // The output is emptied before lines is read, so the two must be different lists.
    out.clear();
    const Pattern* pattern = patternOf(lineType);
    const double c = objectPixelsPerMillimetre(view, obj);
    if (!pattern || !(c > 0) || !std::isfinite(c) || lines.size() / 6 > kMaxDashSegments) {
        out = lines;
        return;
    }
    // At uiScale 1 and 2.6 pixels per millimetre the unit is 0.5 mm, so type 1 is 4 mm on and 2.5
    // mm off. A 10 mm segment gets dashes at 0 to 4 and 6.5 to 10, and the 0.5 mm left over starts
    // the next segment.
    const double unit = uiScale() * 1.3 / c;
    int j = 0;
    double remaining = pattern->parts[0] * unit;
    std::size_t steps = 0;
    for (std::size_t i = 0; i + 5 < lines.size(); i += 6) {
        const Vec3 a = at(lines, i), b = at(lines, i + 3), d = b - a;
        const double len = vecLength(d);
        if (len <= 1e-12) continue;
        if (++steps > kMaxDashSteps) return;
        double x = 0;
        for (;;) {
            const double piece = std::min(len - x, remaining), y = x + piece;
            if (j % 2 == 0) {
                pushPoint(out, a + d * (x / len));
                pushPoint(out, a + d * (y / len));
            }
            remaining -= piece;
            if (remaining <= 1e-12) {
                j = (j + 1) % pattern->count;
                remaining = pattern->parts[j] * unit;
            }
            if (y >= len - 1e-12) break;
            if (++steps > kMaxDashSteps) return;
            x = y;
        }
    }
}

void appendSilhouetteEdges(const std::vector<float>& candidates, const View& view, std::vector<float>& out) {
    if (candidates.size() < 12) return;
    const bool perspective = isPerspective(view);
    const Vec3 forward = view.forward, eye = view.eye;
    for (std::size_t i = 0; i + 11 < candidates.size(); i += 12) {
        const Vec3 e = at(candidates, i), f = at(candidates, i + 3);
        const Vec3 na = at(candidates, i + 6), nb = at(candidates, i + 9);
        const Vec3 d = perspective ? (e + f) * 0.5 - eye : forward;
        // One triangle faces the viewer and the other does not; a product of exactly 0 counts as
        // facing away.
        if ((vecDot(na, d) < 0) != (vecDot(nb, d) < 0)) {
            out.insert(out.end(), candidates.begin() + std::ptrdiff_t(i), candidates.begin() + std::ptrdiff_t(i + 6));
        }
    }
}
