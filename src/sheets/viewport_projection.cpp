/*
 * Projects a window's view of the model into polylines, fills and arcs in sheet units. A request
 * is first looked up in one static cache; on a miss the view parameters become a camera, the
 * camera yields hidden-line segments in view units, and these are cleaned of overlaps, mapped to
 * the sheet, clipped, chained per line set and sorted by class. The point and direction
 * conversions build the same camera afresh and use neither the cache nor the model. Steps that
 * store line set indices depend on that order: chaining comes before the sort and the arc search
 * after it.
 */
#include "sheets/viewport_projection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "mesh/section.h"
#include "model/document.h"
#include "model/model_hash.h"
#include "model/object.h"
#include "sheets/collinear_overlaps.h"
#include "sheets/viewport_arcs.h"

namespace {

constexpr double kPerspectiveFocal = 3.7320508075688776;  // 1/tan 15°: ±1 spans 30° of the frame's height
// More entries than this and a miss clears the cache.
constexpr size_t kCacheLimit = 48;

// The map's elements stay put when others are inserted, so a returned drawing survives later
// misses until the entries are cleared. The run count is not reset with them.
struct ViewportCache {
    std::unordered_map<uint64_t, ViewportDrawing> entries;
    uint64_t runs = 0;
};

ViewportCache& cache() {
    static ViewportCache c;
    return c;
}

// Shared by every caller that passes something other than a window; it never enters the cache, so
// such calls cannot push real drawings out.
const ViewportDrawing& emptyDrawing() {
    static const ViewportDrawing d;
    return d;
}

bool isWindow(const Object& o) { return o.annot == AnnotViewport; }

// With factor 0.02, offsetX 100 and centreX 150, u = 120 lands at (120 − 100)·0.02 + 150 = 150.4.
Vec3 toSheet(const PaperFrame& f, double u, double v) {
    return {(u - f.offsetX) * f.factor + f.centreX, (v - f.offsetY) * f.factor + f.centreY, 0};
}

// Sutherland–Hodgman against the four edges of the box, in the order
// x ≥ min, x ≤ max, y ≥ min, y ≤ max.
std::vector<Vec3> clipPolygon(std::vector<Vec3> poly, const Box3& box) {
    // Each pass clips the result of the one before, so a loop that falls wholly outside one edge
    // ends the work early with an empty polygon.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](Vec3 p) {
            switch (edge) {
            case 0: return p.x >= box.min.x;
            case 1: return p.x <= box.max.x;
            case 2: return p.y >= box.min.y;
            default: return p.y <= box.max.y;
            }
        };
        // Called only for two points on opposite sides of the edge, which keeps the divisor from
        // being zero. From x = −2 to x = 6 against min x = 0, t is 2/8 = 0.25.
        auto cross = [&](Vec3 a, Vec3 b) {
            double t;
            switch (edge) {
            case 0: t = (box.min.x - a.x) / (b.x - a.x); break;
            case 1: t = (box.max.x - a.x) / (b.x - a.x); break;
            case 2: t = (box.min.y - a.y) / (b.y - a.y); break;
            default: t = (box.max.y - a.y) / (b.y - a.y); break;
            }
            return a + (b - a) * t;
        };
        std::vector<Vec3> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            // The index wraps, so the first point is tested against the last and the implicit
            // closing edge is clipped too.
            const Vec3 cur = poly[i], prev = poly[(i + poly.size() - 1) % poly.size()];
            const bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (pi) {
                out.push_back(cross(prev, cur));
            }
        }
        poly.swap(out);
    }
    return poly;
}

// Liang–Barsky: false when the segment lies wholly outside the box.
bool clipSegment(Vec3& a, Vec3& b, const Box3& box) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // A negative p means the segment enters across that edge and raises t0; a positive one means
    // it leaves and lowers t1. From x = −5 to 15 in a box 0 … 10, p is −20 and 20, q is −5 and 15,
    // so the part kept runs from 0.25 to 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.min.x, box.max.x - a.x, a.y - box.min.y, box.max.y - a.y};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge pair, the segment has no crossing to compute: it is either outside
        // for its whole length or not limited by this edge. Lying exactly on the edge counts as
        // inside.
        if (std::fabs(p[i]) < 1e-15) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    if (!(t0 <= t1)) return false;
    // Both new ends are measured from the old start, which the next line overwrites.
    const Vec3 start = a;
    a = start + (b - start) * t0;
    b = start + (b - start) * t1;
    return true;
}

// Drops the points of a chain that make no real turn, and those closer than
// minLength to the point kept before them.
std::vector<Vec3> simplifyChain(const std::vector<Vec3>& pts, bool closed, double minLength) {
    const size_t n = pts.size();
    std::vector<Vec3> kept;
    auto consider = [&](size_t i) {
        const Vec3 p = pts[i];
        // Measured from the last point kept, not the direct neighbour, so a run of tiny steps is
        // judged by its total length. In a closed chain the first point looks back to the last
        // one, so a start in the middle of a straight side is dropped as well.
        const Vec3 prev = !kept.empty() ? kept.back() : pts[(i + n - 1) % n];
        const Vec3 next = pts[(i + 1) % n];
        const Vec3 d1 = p - prev, d2 = next - p;
        const double a = std::hypot(d1.x, d1.y);
        // Written as a negated comparison so that a NaN distance drops the point too.
        if (!(a >= minLength)) return;
        const double turn = std::fabs(d1.x * d2.y - d1.y * d2.x);
        // The cross product is the product of both lengths and the sine of the turn, so the test
        // keeps turns whose sine exceeds about 1e-9, whatever the lengths.
        const bool real = turn > std::hypot(d2.x, d2.y) * a * 1e-9 + 1e-18;
        // A chain that doubles back on itself has a zero cross product but a real corner; the sign
        // of the dot product saves it.
        const bool back = d1.x * d2.x + d1.y * d2.y <= 0;
        if (real || back) kept.push_back(p);
    };
    if (closed) {
        for (size_t i = 0; i < n; ++i) consider(i);
    } else {
        // The ends of an open chain are kept unconditionally, so its extent never shrinks and at
        // least two points come back. A closed chain has no such guarantee.
        kept.push_back(pts.front());
        for (size_t i = 1; i + 1 < n; ++i) consider(i);
        kept.push_back(pts.back());
    }
    return kept;
}

// Builds the drawing of a window whose camera is known into out.
void buildDrawing(const Object& window, const Document& model, double s, bool clip, const ViewCamera& camera,
                  ViewportDrawing& out) {
    const VpData& vp = window.extras->vp;
    // One byte per model layer, 1 for shown. Names are compared exactly: a hidden name that
    // matches no layer does nothing, and layers sharing a name are hidden together.
    std::vector<uint8_t> mask(model.layers.size(), 1);
    for (size_t i = 0; i < model.layers.size(); ++i)
        for (const std::string& name : vp.hiddenLayers)
            if (model.layers[i].name == name) mask[i] = 0;
    // Counted before the result is known, so a view with nothing to show also adds a run.
    ++cache().runs;
    const ViewLines lines = cameraLinework(model, camera, vp.showHidden, &mask);
    if (lines.empty) return;

    const PaperFrame frame = viewportPaperFrame(window, camera, s);
    const Box3 box = viewportFrameBox(window);
    // Lines closer than t count as one. A perspective's lines passing near the
    // eye's plane reach far out: its picture is measured by what it shows.
    double extent = std::hypot(lines.maxX - lines.minX, lines.maxY - lines.minY);
    if (camera.frame.perspective) {
        const ViewBox2 picture = perspectivePicture(camera.frame);
        if (picture.minX <= picture.maxX) extent = std::hypot(picture.maxX - picture.minX, picture.maxY - picture.minY);
    }
    // Tolerance in view units: an extent of 2000 gives 0.002. The floor keeps it positive for a
    // drawing of almost no size.
    const double t = std::max(1e-6 * extent, 1e-9);

    std::map<std::pair<int32_t, int32_t>, int32_t> setIndex;
    // Returns an index, not a reference, because the vector grows while sets are still being
    // added. A set is made at the first use of its group and class, so those without segments get
    // none.
    auto lineSetFor = [&](int32_t group, int32_t cls) {
        auto [it, added] = setIndex.try_emplace({group, cls}, static_cast<int32_t>(out.lineSets.size()));
        if (!added) return it->second;
        LineSet set;
        const bool known = group >= 0 && static_cast<size_t>(group) < lines.groupLayers.size();
        set.layer = known ? lines.groupLayers[group] : 0;
        set.lineClass = cls;
        double weight = 0.25;
        int32_t type = 0;
        if (set.layer >= 0 && static_cast<size_t>(set.layer) < model.layers.size()) {
            const Layer& l = model.layers[set.layer];
            set.color = l.color;
            weight = l.lineWeight;
            type = l.lineType;
        }
        // A negative group value means the layer's own applies. Zero counts as an own weight and
        // then receives the default width of its class.
        if (known && lines.groupWeights[group] >= 0) {
            weight = lines.groupWeights[group];
            set.ownWeight = true;
        }
        if (known && lines.groupLineTypes[group] >= 0) {
            type = lines.groupLineTypes[group];
            set.ownLineType = true;
        }
        set.width = viewLineWidth(weight, cls);
        // Class outranks type here: hidden lines are dashed and section outlines continuous even
        // when the group has its own line type.
        set.lineType = cls == LineHidden ? 1 : cls == LineSection ? 0 : type;
        out.lineSets.push_back(std::move(set));
        return it->second;
    };

    std::vector<TaggedSegment> segs;
    for (size_t g = 0; g < lines.visible.size(); ++g) {
        if (!lines.visible[g].empty()) {
            const int32_t set = lineSetFor(static_cast<int32_t>(g), LineVisible);
            for (const ViewSegment& v : lines.visible[g]) segs.push_back({{v.x1, v.y1}, {v.x2, v.y2}, set, TagVisible});
        }
        if (g < lines.hidden.size() && !lines.hidden[g].empty()) {
            const int32_t set = lineSetFor(static_cast<int32_t>(g), LineHidden);
            for (const ViewSegment& v : lines.hidden[g]) segs.push_back({{v.x1, v.y1}, {v.x2, v.y2}, set, TagHidden});
        }
    }
    for (const SectionCut& cut : lines.sections) {
        const int32_t set = lineSetFor(cut.group >= 0 ? cut.group : cut.layer, LineSection);
        SectionFill fill;
        fill.layer = out.lineSets[set].layer;
        fill.color = out.lineSets[set].color;
        for (size_t c = 0; c < cut.chains.size(); ++c) {
            const std::vector<Vec2>& chain = cut.chains[c];
            const bool closed = c < cut.closed.size() && cut.closed[c];
            if (chain.size() >= 2) {
                for (size_t k = 1; k < chain.size(); ++k) segs.push_back({chain[k - 1], chain[k], set, TagSection});
                // With only two points the closing segment would run back over the one already
                // added.
                if (closed && chain.size() >= 3) segs.push_back({chain.back(), chain.front(), set, TagSection});
            }
            if (!closed || chain.size() < 3) continue;
            std::vector<Vec3> loop;
            loop.reserve(chain.size());
            for (Vec2 p : chain) loop.push_back(toSheet(frame, p.x, p.y));
            // The loop is already in sheet units, as the box is. Clipping it as a polygon keeps
            // the fill closed along the frame, which clipping its segments one by one would not.
            if (clip) loop = clipPolygon(std::move(loop), box);
            if (loop.size() >= 3) fill.loops.push_back(std::move(loop));
        }
        if (!fill.loops.empty()) out.fills.push_back(std::move(fill));
    }

    // Done before mapping and clipping, since t is measured in view units.
    const std::vector<TaggedSegment> kept = removeCollinearOverlaps(segs, t);
    // A thousandth of the chaining tolerance, in sheet units: factor 0.02 and t = 0.002 give 4e-8,
    // against 4e-5 for chaining.
    const double minLength = 0.001 * std::max(frame.factor * t, 1e-9);
    std::vector<std::vector<Segment3>> perSet(out.lineSets.size());
    for (const TaggedSegment& k : kept) {
        Vec3 a = toSheet(frame, k.p0.x, k.p0.y), b = toSheet(frame, k.p1.x, k.p1.y);
        if (clip && !clipSegment(a, b, box)) continue;
        if (!(std::hypot(b.x - a.x, b.y - a.y) >= minLength)) continue;
        perSet[k.lineSet].push_back({a, b});
    }
    const double chainTol = std::max(frame.factor * t, 1e-9);
    for (size_t i = 0; i < out.lineSets.size(); ++i) {
        // Each line set is chained by itself, so no polyline mixes layers or classes.
        for (Polyline3& chain : chainSegments(perSet[i], chainTol)) {
            if (chain.points.size() >= 3) {
                std::vector<Vec3> simple = simplifyChain(chain.points, chain.closed, minLength);
                // A closed chain can be thinned to fewer than two points; its unsimplified points
                // are then kept.
                if (simple.size() >= 2) chain.points = std::move(simple);
            }
            if (chain.points.size() >= 2) out.lineSets[i].polylines.push_back({std::move(chain.points), chain.closed});
        }
    }
    auto rank = [](const LineSet& l) { return l.lineClass == LineHidden ? 0 : l.lineClass == LineVisible ? 1 : 2; };
    // Stable, so sets of one class keep the order in which they were made. It invalidates every
    // earlier line set index, and the arcs found below record indices, so they must be searched
    // afterwards.
    std::stable_sort(out.lineSets.begin(), out.lineSets.end(),
                     [&](const LineSet& x, const LineSet& y) { return rank(x) < rank(y); });
    // Circles and arcs keep their true size only in a parallel projection.
    if (!camera.frame.perspective) findViewportArcs(out, frame, chainTol);
    // Not empty even when clipping left nothing: the model had something to show.
    out.empty = false;
}

}  // namespace

Box3 viewportFrameBox(const Object& window) {
    Box3 box;
    for (Vec3 p : window.points) {
        box.min.x = std::min(box.min.x, p.x);
        box.max.x = std::max(box.max.x, p.x);
        box.min.y = std::min(box.min.y, p.y);
        box.max.y = std::max(box.max.y, p.y);
        box.min.z = 0;
        box.max.z = 0;
    }
    return box;
}

double viewportPaperScale(const Object& window, double s) {
    if (window.extras->vp->kind == 8) return 1;
    // A drawing scale that is zero, negative or NaN leaves the window's scale undivided.
    return s > 0 ? window.extras->vp->scale / s : window.extras->vp->scale;
}

bool viewportCamera(const VpData& vp, ViewCamera& cam) {
    // Starts from defaults so that nothing of a reused camera survives. Kind 9 relies on this: it
    // sets only the cut plane and keeps the default axes.
    cam = ViewCamera{};
    ViewFrame& f = cam.frame;
    switch (vp.kind) {
    case 0:
    case 1:
    case 2:
    case 3: f = viewAxes(vp.kind); return true;
    case 6: f.xAxis = {-1, 0, 0}; f.yAxis = {0, 0, 1}; f.depthAxis = {0, -1, 0}; return true;
    case 9:
        cam.sectionMode = SectionCutView;
        cam.planePoint = {0, 0, vp.cutHeight};
        return true;
    case 4:
    case 5: {
        const double upLen = vecLength(vp.sectionUp);
        const Vec3 n = upLen > 1e-300 ? vp.sectionUp / upLen : Vec3{0, 0, 0};
        const Vec3 d = vp.sectionEnd - vp.sectionStart;
        // Removes the part of the section line that runs along the up direction, so the view stays
        // upright even when the two picked points differ in height.
        Vec3 w = d - n * vecDot(d, n);
        const double wl = vecLength(w);
        // The first test catches a line parallel to up, the second a zero up vector, which was
        // left as a zero n above.
        if (!(wl >= 1e-9) || !(vecLength(n) >= 0.5)) return false;
        w = w / wl;
        f.yAxis = n;
        f.depthAxis = vecCross(n, w);
        // The flip comes before xAxis is derived, so looking the other way swaps left and right
        // instead of mirroring the picture. For a line along +x with up +z, depth is +y and xAxis
        // +x; a negative side gives −y and −x.
        if (vp.sectionSide < 0) f.depthAxis = -f.depthAxis;
        f.xAxis = vecCross(f.depthAxis, n);
        cam.sectionMode = vp.kind == 4 ? SectionOnly : SectionCutView;
        cam.planePoint = vp.sectionStart;
        return true;
    }
    case 7:
    case 8: {
        // The limit lies just short of a right angle, so cos(th) stays positive (about 0.02) and
        // the horizontal vector below keeps a direction to normalise. At pitch 0 and yaw 0, e is
        // +x, the view looks along −x, xAxis is +y and yAxis +z.
        const double th = std::clamp(vp.pitch, -1.55, 1.55), ps = vp.yaw;
        const Vec3 e{std::cos(th) * std::cos(ps), std::cos(th) * std::sin(ps), std::sin(th)};
        f.depthAxis = -e;
        Vec3 x = vecNormalize(Vec3{-std::cos(th) * std::sin(ps), std::cos(th) * std::cos(ps), 0});
        if (!(vecLength(x) >= 0.5)) x = {1, 0, 0};
        f.xAxis = x;
        f.yAxis = vecCross(x, f.depthAxis);
        if (vp.kind == 8) {
            if (!(vp.distance > 0)) return false;
            f.perspective = true;
            f.eye = vp.target + e * vp.distance;
            f.focal = kPerspectiveFocal;
        }
        return true;
    }
    default: return false;
    }
}

PaperFrame viewportPaperFrame(const Object& window, const ViewCamera& cam, double s) {
    PaperFrame pf;
    const Box3 box = viewportFrameBox(window);
    // Stays negative when the window has no points, which tells a missing frame from one of zero
    // height.
    double half = -1;
    if (box.min.x <= box.max.x) {
        pf.centreX = (box.min.x + box.max.x) / 2;
        pf.centreY = (box.min.y + box.max.y) / 2;
        half = (box.max.y - box.min.y) / 2;
    }
    if (cam.frame.perspective) {
        // Picture coordinates run from −1 to 1 over the frame's height, so half the height is the
        // factor: in a frame 200 high, v = 0.5 lies 50 above the centre. The offsets stay zero
        // because the target is on the view axis.
        pf.factor = half >= 0 ? half : 1;
    } else {
        pf.factor = viewportPaperScale(window, s);
        // Subtracting the target's own view coordinates puts the target at the centre of the
        // frame.
        pf.offsetX = vecDot(cam.frame.xAxis, window.extras->vp->target);
        pf.offsetY = vecDot(cam.frame.yAxis, window.extras->vp->target);
    }
    return pf;
}

bool vpModelToPaper(const Object& window, double s, Vec3 p, Vec3& sheet) {
    ViewCamera cam;
    // The kind is tested first because only then are the window's extras read.
    if (!isWindow(window) || !viewportCamera(window.extras->vp, cam)) return false;
    const ViewFrame& f = cam.frame;
    double u, v;
    if (f.perspective) {
        const Vec3 d = p - f.eye;
        const double z = vecDot(f.depthAxis, d);
        if (!(z > 1e-9)) return false;
        u = vecDot(f.xAxis, d) * f.focal / z;
        v = vecDot(f.yAxis, d) * f.focal / z;
    } else {
        u = vecDot(f.xAxis, p);
        v = vecDot(f.yAxis, p);
    }
    sheet = toSheet(viewportPaperFrame(window, cam, s), u, v);
    return true;
}

bool vpPaperToModel(const Object& window, double s, Vec3 sheet, Vec3& model) {
    ViewCamera cam;
    if (!isWindow(window) || !viewportCamera(window.extras->vp, cam) || cam.frame.perspective) return false;
    const PaperFrame pf = viewportPaperFrame(window, cam, s);
    // The mapping is inverted by dividing by the factor, so a zero or non-finite scale has no
    // inverse.
    if (!(std::fabs(pf.factor) > 1e-300) || !std::isfinite(pf.factor)) return false;
    const double u = (sheet.x - pf.centreX) / pf.factor + pf.offsetX;
    const double v = (sheet.y - pf.centreY) / pf.factor + pf.offsetY;
    const Vec3 n = vecNormalize(cam.frame.depthAxis);
    // Projection lost the depth, so the target's is used. A model point mapped to the sheet and
    // back therefore returns to itself only if it lay at that depth.
    const double w = vecDot(window.extras->vp->target, n);
    const Vec3 r = cam.frame.xAxis * u + cam.frame.yAxis * v + n * w;
    // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all three.
    // The output is left untouched on failure.
    if (!std::isfinite(r.x + r.y + r.z)) return false;
    model = r;
    return true;
}

bool vpModelDirToPaper(const Object& window, Vec3 dir, Vec3& sheetDir) {
    ViewCamera cam;
    if (!isWindow(window) || !viewportCamera(window.extras->vp, cam) || cam.frame.perspective) return false;
    // Position, offset and scale play no part in a direction, so no paper frame is needed.
    // Components 3 and 4 become (0.6, 0.8).
    const double cx = vecDot(cam.frame.xAxis, dir), cy = vecDot(cam.frame.yAxis, dir);
    const double len = std::hypot(cx, cy);
    if (!(len >= 1e-9)) return false;
    sheetDir = {cx / len, cy / len, 0};
    return true;
}

// A weight of 0.5 gives 0.25 hidden and 1 section; 0.1 meets both lower limits and gives 0.09 and
// 0.35.
double viewLineWidth(double w, int32_t cls) {
    switch (cls) {
    case LineHidden: return w > 0 ? std::max(w / 2, 0.09) : 0.125;
    case LineSection: return w > 0 ? std::clamp(2 * w, 0.35, 2.0) : 0.5;
    default: return w > 0 ? w : 0.25;
    }
}

// Whatever changes the drawing has to be mixed in here: a parameter left out would let a stale
// drawing be returned after it is edited.
uint64_t viewportKey(const Object& window, double s, bool clip) {
    const VpData& vp = window.extras->vp;
    const uint64_t P = kHashPrime;
    uint64_t h = (kHashSeed ^ static_cast<uint64_t>(static_cast<int64_t>(vp.kind))) * P;
    auto mixMicro = [&](double v) { h = hashMixDouble(h, v * 1e6) * P; };
    for (Vec3 p : {vp.target}) { mixMicro(p.x); mixMicro(p.y); mixMicro(p.z); }
    mixMicro(vp.scale);
    for (Vec3 p : {vp.sectionStart, vp.sectionEnd, vp.sectionUp}) { mixMicro(p.x); mixMicro(p.y); mixMicro(p.z); }
    h = (h ^ static_cast<uint64_t>(static_cast<int64_t>(vp.sectionSide) + 7)) * P;
    for (double v : {vp.cutHeight, vp.yaw, vp.pitch, vp.distance}) mixMicro(v);
    h = (h ^ (vp.showHidden ? 1u : 0u)) * P;
    for (const std::string& name : vp.hiddenLayers) {
        for (unsigned char b : name) h = (h ^ b) * P;
        // Ends each name, so that the lists "ab", "c" and "a", "bc" feed different bytes into the
        // hash. The order of the names counts too.
        h = (h ^ 0xFFu) * P;
    }
    for (Vec3 p : window.points) { mixMicro(p.x); mixMicro(p.y); }
    h = hashMixDouble(h, s * 1e6);
    return ((h * P) ^ (clip ? 1u : 0u)) * 0x1F00000034ADull;
}

const ViewportDrawing* projectViewport(const Object& window, const Document& model, double s, bool clip) {
    if (!isWindow(window)) return &emptyDrawing();
    // A changed model gives new keys, and its old drawings are not found again; they stay in
    // memory until the cache is cleared.
    const uint64_t key = modelChangeHash(model) + viewportKey(window, s, clip);
    ViewportCache& c = cache();
    auto found = c.entries.find(key);
    if (found != c.entries.end()) return &found->second;
    // Must come before the new entry is made, or the reference taken next would be destroyed. With
    // 49 entries held, a miss leaves just the new one.
    if (c.entries.size() > kCacheLimit) c.entries.clear();
    ViewportDrawing& out = c.entries[key];
    ViewCamera cam;
    // The default entry is already stored, so a window without a valid camera is answered from the
    // cache next time.
    if (!viewportCamera(window.extras->vp, cam)) return &out;
    buildDrawing(window, model, s, clip, cam, out);
    return &out;
}

size_t viewportCacheSize() { return cache().entries.size(); }
uint64_t viewportProjectionRuns() { return cache().runs; }
// Ends the life of every drawing pointer handed out from the cache.
void clearViewportCache() { cache().entries.clear(); }
