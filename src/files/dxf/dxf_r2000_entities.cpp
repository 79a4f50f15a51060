// DXF R2000 entities of one object and the single-entity writers.
#include "files/dxf/dxf_r2000_entities.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "model/annotation.h"
#include "model/document.h"
#include "model/number_format.h"
#include "model/spiral.h"

namespace {

// Degrees per radian: multiply by it to turn radians into degrees, divide by it to go back, as the
// hatch writer does.
constexpr double kDeg = 180.0 / std::numbers::pi;

// Head of an entity inside a block definition: the owner is the block record, not ctx.owner. Layer
// "0" and colour 0 (ByBlock) let the piece take its layer and colour from the entity that shows
// the block. A lineweight of -1 writes no 370 group.
std::string blockEntityHead(EntityContext& ctx, const std::string& owner, const char* type, int lineweight) {
    std::string h = ctx.out.newHandle();
    ctx.out.pair(0, type);
    ctx.out.pair(5, h);
    ctx.out.pair(330, owner);
    ctx.out.pair(100, "AcDbEntity");
    ctx.out.pair(8, "0");
    ctx.out.integer(62, 0);
    if (lineweight != -1) ctx.out.integer(370, lineweight);
    return h;
}

// Tests in plan: z is dropped from the loop and the point alike.
bool insidePolygon2(const std::vector<Vec3>& loop, Vec3 p) {
    std::vector<Vec2> poly;
    poly.reserve(loop.size());
    for (const Vec3& q : loop) poly.push_back({q.x, q.y});
    return pointInPolygon(poly, {p.x, p.y});
}

// A feature-edge set for the invisible-edge flags of 3DFACE entities.
class FeatureEdges {
public:
    // The pairs form one flat list of vertex indices, two per edge; an odd index left at the end
    // is ignored.
    explicit FeatureEdges(const std::vector<int32_t>& pairs) {
        set_.reserve(pairs.size());
        for (size_t e = 0; e + 1 < pairs.size(); e += 2) set_.insert(key(pairs[e], pairs[e + 1]));
    }
    bool has(int32_t a, int32_t b) const { return set_.count(key(a, b)) != 0; }

private:
    // Sorting the ends makes an edge match in either direction: (5, 2) and (2, 5) both give 2 in
    // the upper half and 5 in the lower. The casts through uint32_t keep a negative index from
    // spreading its sign bits over the other half.
    static uint64_t key(int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }
    std::unordered_set<uint64_t> set_;
};

// A flat placement draws the mesh as its feature edges, one LINE each; otherwise every triangle
// with valid indices becomes a 3DFACE. The faces carry no lineweight or line type, so lw and lt
// matter to the flat form alone.
void meshEntities(EntityContext& ctx, const Object& o, const std::string& layer, const Placement& pl, int colour, int lw,
                  int lt) {
    const TriMesh& m = o.mesh;
    const size_t nv = m.vertices.size();
    auto valid = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < nv; };
    auto at = [&](int32_t i) { return placePoint(pl, m.vertices[static_cast<size_t>(i)]); };
    if (pl.flat) {
        for (size_t e = 0; e + 1 < o.extras->featureEdges.size(); e += 2)
            if (valid(o.extras->featureEdges[e]) && valid(o.extras->featureEdges[e + 1]))
                writeLine2000(ctx, layer, at(o.extras->featureEdges[e]), at(o.extras->featureEdges[e + 1]), colour, lw, lt);
        return;
    }
    FeatureEdges features(o.extras->featureEdges);
    for (size_t t = 0; t + 3 <= m.triangles.size(); t += 3) {
        int32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        writeEntityHead(ctx, "3DFACE", layer, colour, -1, -1);
        ctx.out.pair(100, "AcDbFace");
        Vec3 pc = at(c);
        ctx.out.point(10, at(a));
        ctx.out.point(11, at(b));
        ctx.out.point(12, pc);
        // A 3DFACE has four corners, so a triangle repeats its third.
        ctx.out.point(13, pc);
        // Bits 1, 2, 4 and 8 hide the first to fourth edge. The third runs from c to c and is
        // always hidden; the others are hidden unless they are feature edges. A triangle whose
        // single feature edge is a-b gets 4 + 2 + 8 = 14.
        int flags = 4;
        if (!features.has(a, b)) flags |= 1;
        if (!features.has(b, c)) flags |= 2;
        if (!features.has(c, a)) flags |= 8;
        ctx.out.integer(70, flags);
    }
}

// Writes a dimension in two parts: its drawn picture as an anonymous block, kept in ctx.dims, and
// a DIMENSION entity in the normal output that names this block and carries the defining points.
// Needs ctx.dims set and a valid d; the caller checks both.
void dimensionEntities(EntityContext& ctx, const Object& o, const std::string& layer, const Placement& pl, int colour,
                       const DxfDimension& d) {
    DxfDimCollector& dims = *ctx.dims;
    DxfDimBlock block;
    block.record = ctx.out.newHandle();
    block.begin = ctx.out.newHandle();
    block.end = ctx.out.newHandle();
    // The number comes from the count of blocks so far, so names stay unique as long as blocks are
    // appended and never removed.
    block.name = "*D" + std::to_string(dims.blocks.size() + 1);
    const std::string style = collectDimStyle(dims.styles, d);
    // The style's name must hold its 1-based number from the eighth character on: a "3" there
    // selects dims.styles[2]. The reference stays good because no style is added after this point.
    const DxfDimension& s = dims.styles[static_cast<size_t>(std::stoi(style.substr(7)) - 1)];

    // From here to the second swap all output lands in the block's own text, while handles still
    // come from the shared counter and stay unique in the file. A return between the two swaps
    // would leave the main text in the block.
    std::swap(ctx.out.text, block.text);
    for (size_t i = 0; i + 1 < o.extras->segments.size(); i += 2) {
        blockEntityHead(ctx, block.record, "LINE", 13);
        ctx.out.pair(100, "AcDbLine");
        ctx.out.point(10, placePoint(pl, o.extras->segments[i]));
        ctx.out.point(11, placePoint(pl, o.extras->segments[i + 1]));
    }
    if (!o.text.empty()) {
        blockEntityHead(ctx, block.record, "TEXT", -1);
        ctx.out.pair(100, "AcDbText");
        ctx.out.point(10, placePoint(pl, o.textAnchor()));
        // The height comes from the collected style, not from the object, so the picture agrees
        // with the style the DIMENSION names.
        ctx.out.real(40, s.textHeight * s.scale);
        ctx.out.pair(1, dxfTextSymbols(*o.text));
        if (std::fabs(o.textAngle()) > 1e-12) ctx.out.real(50, o.textAngle() * kDeg);
        ctx.out.pair(7, "Standard");
        ctx.out.pair(100, "AcDbText");
    }
    std::swap(ctx.out.text, block.text);
    // Copied before the block is moved away, as the DIMENSION below still needs the name.
    const std::string name = block.name;
    dims.blocks.push_back(std::move(block));

    writeEntityHead(ctx, "DIMENSION", layer, colour, -1, -1);
    ctx.out.pair(100, "AcDbDimension");
    ctx.out.pair(2, name);
    ctx.out.point(10, d.defPoint);
    ctx.out.point(11, d.textMid);
    // The kind plus flags: 32 says the block belongs to this dimension alone, 128 that the text
    // sits where the user put it. A dimension of type 0 with placed text gives 160, one of type 1
    // without gives 33.
    ctx.out.integer(70, d.type + 32 + (d.textPlaced ? 128 : 0));
    ctx.out.integer(71, 5);
    ctx.out.integer(72, 1);
    ctx.out.real(41, 1);
    // Written just for an override; without this group a reader shows the measured value.
    if (!d.textOverride.empty()) ctx.out.pair(1, dxfTextSymbols(d.textOverride));
    ctx.out.pair(3, style);
    // Each kind has its own subclass and points. A rotated dimension (0) is an aligned one (1)
    // followed by a further subclass marker, so the two share a case and the marker must come
    // last.
    switch (d.type) {
        case 0:
        case 1:
            ctx.out.pair(100, "AcDbAlignedDimension");
            ctx.out.point(13, d.ext1);
            ctx.out.point(14, d.ext2);
            ctx.out.real(50, d.angle);
            if (d.type == 0) ctx.out.pair(100, "AcDbRotatedDimension");
            break;
        case 3:
        case 4:
            ctx.out.pair(100, d.type == 3 ? "AcDbDiametricDimension" : "AcDbRadialDimension");
            ctx.out.point(15, d.arcPoint);
            ctx.out.real(40, d.leaderLength);
            break;
        default:
            ctx.out.pair(100, "AcDb3PointAngularDimension");
            ctx.out.point(13, d.ext1);
            ctx.out.point(14, d.ext2);
            ctx.out.point(15, d.arcPoint);
            break;
    }
}

// Places the boundary loops and hands them to writeDxfHatch2000, as a pattern or as a solid fill.
void hatchEntities(EntityContext& ctx, const Document& doc, const Object& o, const std::string& layer,
                   const Placement& pl, int colour, double v) {
    std::vector<std::vector<Vec3>> loops;
    loops.reserve(o.extras->hatchLoops.size());
    for (const auto& loop : o.extras->hatchLoops) {
        std::vector<Vec3> placed;
        placed.reserve(loop.size());
        for (const Vec3& p : loop) placed.push_back(placePoint(pl, p));
        loops.push_back(std::move(placed));
    }
    if (o.extras->hatchPattern != 0) {
        // A nonzero pattern outside 1 to 3 is drawn as pattern 1. The spacing is p0, or 2 when p0
        // is not above 0, times v.
        int pattern = o.extras->hatchPattern >= 1 && o.extras->hatchPattern <= 3 ? o.extras->hatchPattern : 1;
        writeDxfHatch2000(ctx, layer, loops, pattern, (o.p0 > 0 ? o.p0 : 2) * v, colour);
        return;
    }
    // A solid fill doesn't use the colour passed in: its index is worked out from the object's
    // resolved colour in the document and p1.
    writeDxfHatch2000(ctx, layer, loops, 0, 0, solidFillAci(doc.colorOf(o), o.p1));
}

// The block record of the standard arrowhead block drawn like the head, made
// on first use at unit size, its tip at the origin and pointing along +x;
// "" for the closed filled head (the default, no block) and for none (the
// LEADER's flag says it), and outside the sheets.
std::string arrowBlockRecord(EntityContext& ctx, LeaderArrow head) {
    const char* name = head == LeaderArrow::Open      ? "_OPEN"
                       : head == LeaderArrow::Oblique ? "_OBLIQUE"
                       : head == LeaderArrow::Dot     ? "_DOT"
                                                      : nullptr;
    if (!name || !ctx.dims) return "";
    // One block serves all leaders with the same head, so a later call finds it here and adds
    // nothing.
    for (const DxfDimBlock& b : ctx.dims->arrows)
        if (b.name == name) return b.record;
    DxfDimBlock block;
    block.record = ctx.out.newHandle();
    block.begin = ctx.out.newHandle();
    block.end = ctx.out.newHandle();
    block.name = name;
    // The same redirection as for dimension blocks: the shapes go into the block's text until the
    // swap back.
    std::swap(ctx.out.text, block.text);
    auto line = [&](Vec3 a, Vec3 b) {
        blockEntityHead(ctx, block.record, "LINE", -1);
        ctx.out.pair(100, "AcDbLine");
        ctx.out.point(10, a);
        ctx.out.point(11, b);
    };
    if (head == LeaderArrow::Open) {
        line({-1, 1.0 / 6, 0}, {0, 0, 0});
        line({0, 0, 0}, {-1, -1.0 / 6, 0});
    } else if (head == LeaderArrow::Oblique) {
        line({-0.5, -0.5, 0}, {0.5, 0.5, 0});
    } else {
        // A filled dot of diameter 1: a closed polyline of two half circles
        // as wide as their radius.
        blockEntityHead(ctx, block.record, "LWPOLYLINE", -1);
        ctx.out.pair(100, "AcDbPolyline");
        ctx.out.integer(90, 2);
        ctx.out.integer(70, 1);
        ctx.out.real(43, 0.5);
        for (double x : {-0.25, 0.25}) {
            ctx.out.real(10, x);
            ctx.out.real(20, 0);
            ctx.out.real(42, 1);
        }
    }
    std::swap(ctx.out.text, block.text);
    ctx.dims->arrows.push_back(std::move(block));
    return ctx.dims->arrows.back().record;
}

// Writes the text as an MTEXT, then the LEADER that refers to it, then the pieces of the drawn
// head. The MTEXT goes first because the LEADER's 340 group needs its handle. Expects at least two
// control points.
void leaderEntities(EntityContext& ctx, const Object& o, const std::string& layer, const Placement& pl, int colour,
                    int lw, int lt, double v) {
    const double m = o.extras->annotScale > 0 ? o.extras->annotScale : 1.0;
    const double h = o.textHeight;
    std::string joined;
    auto lines = splitLines(o.text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // "\P" is MTEXT's paragraph break. It is joined in after dxfText has treated each line, so
        // it doesn't pass through that conversion.
        if (i) joined += "\\P";
        joined += dxfText(lines[i]);
    }
    const std::string mtext = ctx.out.newHandle();
    ctx.out.pair(0, "MTEXT");
    ctx.out.pair(5, mtext);
    ctx.out.pair(330, ctx.owner);
    ctx.out.pair(100, "AcDbEntity");
    if (ctx.paper) ctx.out.integer(67, 1);
    ctx.out.pair(8, layer);
    if (colour != 0) ctx.out.integer(62, colour);
    ctx.out.pair(100, "AcDbMText");
    // The MTEXT hangs from its top left corner (71 = 1), so the anchor is raised by one text
    // height. The lift is h * m, not h * v, because the placement brings in its own scale: with h
    // 2.5, m 50 and pl.s 0.02 it is 125 before placing and 2.5 after, equal to the height written
    // below.
    ctx.out.point(10, placePoint(pl, o.textAnchor() + Vec3{0, h * m, 0}));
    ctx.out.real(40, h * v);
    ctx.out.real(41, 0);
    ctx.out.integer(71, 1);
    ctx.out.integer(72, 1);
    // An empty text becomes one space, so the MTEXT the leader refers to still has content.
    ctx.out.pair(1, joined.empty() ? std::string(" ") : joined);
    ctx.out.pair(7, "Standard");

    const std::string leader = writeEntityHead(ctx, "LEADER", layer, colour, lw, lt);
    ctx.out.pair(100, "AcDbLeader");
    ctx.out.pair(3, "Standard");
    // The arrowhead flag: set for every head the leader is drawn with but
    // none (its shape itself follows as lines and solids).
    ctx.out.integer(71, leaderArrow(o) == LeaderArrow::None ? 0 : 1);
    for (int code = 72; code <= 75; ++code) ctx.out.integer(code, 0);
    ctx.out.real(40, h * v);
    ctx.out.real(41, 0);
    ctx.out.integer(76, static_cast<long long>(o.controlPoints.size()));
    for (const Vec3& p : o.controlPoints) ctx.out.point(10, placePoint(pl, p));
    ctx.out.pair(340, mtext);
    // A head other than the default closed filled one (or none) travels as
    // the leader's override of DIMLDRBLK, the block of its arrowhead.
    const std::string arrow = arrowBlockRecord(ctx, leaderArrow(o));
    // In this override list the 1070 value names the dimension style group being replaced (341)
    // and the 1005 value is the handle of the block record.
    if (!arrow.empty()) {
        ctx.out.pair(1001, "ACAD");
        ctx.out.pair(1000, "DSTYLE");
        ctx.out.pair(1002, "{");
        ctx.out.integer(1070, 341);
        ctx.out.pair(1005, arrow);
        ctx.out.pair(1002, "}");
    }

    // The head: the segments after the leader's own lines, and its filled
    // shapes, each marked with our application's data naming the leader.
    auto markHeadPiece = [&] {
        // Extended data belongs to the entity written just before it, so this must run straight
        // after each piece.
        ctx.out.pair(1001, kDxfOwnApp);
        ctx.out.pair(1005, leader);
    };
    // With n control points the leader's own n - 1 lines fill the first 2 * (n - 1) segment
    // points; for three points the head starts at index 4. An empty control point list would wrap
    // this unsigned subtraction.
    for (size_t i = 2 * (o.controlPoints.size() - 1); i + 1 < o.extras->segments.size(); i += 2) {
        writeLine2000(ctx, layer, placePoint(pl, o.extras->segments[i]), placePoint(pl, o.extras->segments[i + 1]), colour, lw, lt);
        markHeadPiece();
    }
    // Each filled shape is cut into a fan of triangles from its first corner, so five corners give
    // three SOLIDs. Loops of fewer than three points have no area and are skipped.
    for (const auto& loop : o.extras->hatchLoops) {
        if (loop.size() <= 2) continue;
        for (size_t i = 2; i < loop.size(); ++i) {
            Vec3 a = placePoint(pl, loop[0]), b = placePoint(pl, loop[i - 1]), c = placePoint(pl, loop[i]);
            writeSolid2000(ctx, layer, a, b, c, c, colour);
            markHeadPiece();
        }
    }
}

// Circles, arcs, bulge polylines and spirals in their own DXF form; false
// when the object must go as a polyline of its points.
bool trueCurve(EntityContext& ctx, const Object& o, const std::string& layer, const Placement& pl, int colour, int lw,
               int lt) {
    // Whether the curve's plane is level, its normal pointing up or down. Seen flat, a tilted
    // circle is an ellipse, so tilted circles, arcs, bulge polylines and spirals are left to the
    // sampled polyline.
    const bool parallel = std::fabs(std::fabs(o.frame->normal.z) - 1) <= 1e-9;
    if (o.prim == PrimCircle || o.prim == PrimArc || (o.prim == PrimBulgePolyline && o.controlPoints.size() >= 2)) {
        if (pl.flat && !parallel) return false;
        const Vec3 n = pl.flat ? Vec3{0, 0, 1} : o.frame->normal;
        // DXF stores these entities in a coordinate system derived from their normal, so every
        // point goes through wcsToOcs before it is written.
        const OcsAxes axes = arbitraryAxis(n);
        // True when a flattened curve faced down. Looking at it from above reverses its turning
        // sense, so bulges change sign and the arc's sweep is negated below. Without flattening n
        // is the curve's own normal and this stays false.
        const bool against = vecDot(o.frame->normal, n) < 0;
        // The 210 group is left out for a normal of +z, which is its default.
        const bool extrusion = !pl.flat && std::fabs(n.z - 1) > 1e-12;
        if (o.prim == PrimBulgePolyline) {
            std::vector<Vec3> pts;
            std::vector<double> bulges;
            for (size_t i = 0; i < o.controlPoints.size(); ++i) {
                Vec3 q = wcsToOcs(axes, placePoint(pl, o.controlPoints[i]));
                if (pl.flat) q.z = 0;
                pts.push_back(q);
                // Missing bulges count as 0, a straight segment.
                double b = i < o.bulges.size() ? o.bulges[i] : 0;
                bulges.push_back(against ? -b : b);
            }
            // writeLwPolyline2000 writes no normal, so a tilted polyline is written out here
            // instead, with its 210 group at the end.
            if (!extrusion) {
                writeLwPolyline2000(ctx, layer, pts, o.closed, bulges, colour, lw, lt);
                return true;
            }
            writeEntityHead(ctx, "LWPOLYLINE", layer, colour, lw, lt);
            ctx.out.pair(100, "AcDbPolyline");
            ctx.out.integer(90, static_cast<long long>(pts.size()));
            ctx.out.integer(70, o.closed ? 1 : 0);
            // An LWPOLYLINE has one elevation for all its vertices, here the first one's z in the
            // entity's own system.
            ctx.out.real(38, pts[0].z);
            for (size_t i = 0; i < pts.size(); ++i) {
                ctx.out.real(10, pts[i].x);
                ctx.out.real(20, pts[i].y);
                if (std::fabs(bulges[i]) > 1e-12) ctx.out.real(42, bulges[i]);
            }
            ctx.out.point(210, n);
            return true;
        }
        const bool arc = o.prim == PrimArc;
        Vec3 centre = wcsToOcs(axes, placePoint(pl, o.frame->origin));
        if (pl.flat) centre.z = 0;
        writeEntityHead(ctx, arc ? "ARC" : "CIRCLE", layer, colour, lw, lt);
        ctx.out.pair(100, "AcDbCircle");
        ctx.out.point(10, centre);
        ctx.out.real(40, o.p0 * pl.s);
        if (extrusion) ctx.out.point(210, n);
        if (arc) {
            std::vector<Vec3> made;  // the arc's points, not kept
            const std::vector<Vec3>& ends = o.points.read(made);
            double a = ocsAngleScaled(pl, axes, o, ends.front()), b = ocsAngleScaled(pl, axes, o, ends.back());
            // A DXF arc runs counterclockwise from 50 to 51, so a clockwise one swaps its ends: an
            // arc drawn from 90 down to 0 degrees is written as 0 to 90.
            if ((against ? -o.p2 : o.p2) < 0) std::swap(a, b);
            ctx.out.pair(100, "AcDbArc");
            ctx.out.real(50, a);
            ctx.out.real(51, b);
        }
        return true;
    }
    // Spirals and helices become splines. A flattened helix is excluded and goes on as a polyline,
    // as do spirals and helices whose parameters can't be read or aren't valid.
    if (o.prim == PrimSpiral || (o.prim == PrimHelix && !pl.flat)) {
        SpiralParams sp;
        if (!o.spiralParams(sp) || !sp.isValid()) return false;
        if (o.prim == PrimSpiral && pl.flat && !parallel) return false;
        std::vector<Vec3> pts = spiralToBeziers(o.frame, sp);
        for (Vec3& p : pts) p = placePoint(pl, p);
        // A helix keeps the zero vector, which writeSpline2000 takes as "not planar"; a spiral
        // passes a unit normal.
        Vec3 normal{0, 0, 0};
        if (o.prim == PrimSpiral) normal = pl.flat ? Vec3{0, 0, 1} : vecNormalize(o.frame->normal);
        writeSpline2000(ctx, layer, pts, normal, colour, lw, lt);
        return true;
    }
    return false;
}

}  // namespace

// Common head of an entity owned by ctx.owner; returns the handle so that other entities can refer
// to it. Colour 0, a negative lineweight and a line type outside 0 to 3 write no group, which
// leaves the property to the layer. The caller adds the subclass data right after.
std::string writeEntityHead(EntityContext& ctx, const char* type, const std::string& layer, int colour, int lineweight,
                            int lineType) {
    std::string h = ctx.out.newHandle();
    ctx.out.pair(0, type);
    ctx.out.pair(5, h);
    ctx.out.pair(330, ctx.owner);
    ctx.out.pair(100, "AcDbEntity");
    // Group 67 marks an entity of paper space; model space is the default.
    if (ctx.paper) ctx.out.integer(67, 1);
    ctx.out.pair(8, layer);
    if (lineType >= 0 && lineType <= 3) ctx.out.pair(6, dxfLineTypeName2000(lineType));
    if (colour != 0) ctx.out.integer(62, colour);
    if (lineweight >= 0) ctx.out.integer(370, lineweight);
    return h;
}

void writeLine2000(EntityContext& ctx, const std::string& layer, Vec3 a, Vec3 b, int colour, int lineweight,
                   int lineType) {
    writeEntityHead(ctx, "LINE", layer, colour, lineweight, lineType);
    ctx.out.pair(100, "AcDbLine");
    ctx.out.point(10, a);
    ctx.out.point(11, b);
}

// Takes the corners in order around the shape. SOLID stores the last two crosswise, so p4 goes to
// group 12 and p3 to 13; in the order given a rectangle would come out as a bow tie. A triangle
// passes its last corner twice.
void writeSolid2000(EntityContext& ctx, const std::string& layer, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, int colour) {
    writeEntityHead(ctx, "SOLID", layer, colour, -1, -1);
    ctx.out.pair(100, "AcDbTrace");
    ctx.out.point(10, p1);
    ctx.out.point(11, p2);
    ctx.out.point(12, p4);
    ctx.out.point(13, p3);
}

void writeText2000(EntityContext& ctx, const std::string& layer, std::string_view text, Vec3 at, double height,
                   double rotationDegrees, int colour, double widthFactor) {
    if (text.empty()) return;
    writeEntityHead(ctx, "TEXT", layer, colour, -1, -1);
    ctx.out.pair(100, "AcDbText");
    ctx.out.point(10, at);
    ctx.out.real(40, height);
    ctx.out.pair(1, dxfText(text));
    if (std::fabs(rotationDegrees) > 1e-9) ctx.out.real(50, rotationDegrees);
    // The sign of the width factor stands for mirroring and its size for the width: -0.8 writes 41
    // = 0.8 and 71 = 2, text running backwards.
    if (std::fabs(widthFactor) != 1) ctx.out.real(41, std::fabs(widthFactor));
    ctx.out.pair(7, "Standard");
    if (widthFactor < 0) ctx.out.integer(71, 2);
    // The TEXT entity requires this subclass marker a second time, after its first group of data.
    ctx.out.pair(100, "AcDbText");
}

// Writes a polyline in one plane. Fewer than two points write nothing; bulges may be shorter than
// pts or empty, and missing ones are straight.
void writeLwPolyline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, bool closed,
                         const std::vector<double>& bulges, int colour, int lineweight, int lineType) {
    if (pts.size() < 2) return;
    // Two open points without a bulge become a LINE. The first bulge alone is checked because in
    // an open polyline the last vertex starts no segment.
    if (pts.size() == 2 && !closed && !(bulges.size() > 0 && std::fabs(bulges[0]) > 1e-12)) {
        writeLine2000(ctx, layer, pts[0], pts[1], colour, lineweight, lineType);
        return;
    }
    writeEntityHead(ctx, "LWPOLYLINE", layer, colour, lineweight, lineType);
    ctx.out.pair(100, "AcDbPolyline");
    ctx.out.integer(90, static_cast<long long>(pts.size()));
    ctx.out.integer(70, closed ? 1 : 0);
    if (std::fabs(pts[0].z) > 1e-12) ctx.out.real(38, pts[0].z);
    for (size_t i = 0; i < pts.size(); ++i) {
        ctx.out.real(10, pts[i].x);
        ctx.out.real(20, pts[i].y);
        if (i < bulges.size() && std::fabs(bulges[i]) > 1e-12) ctx.out.real(42, bulges[i]);
    }
}

// Points level to within 1e-9 of the first go out as an LWPOLYLINE; otherwise this writes a
// POLYLINE followed by one VERTEX per point and a closing SEQEND.
void write3dPolyline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, bool closed,
                         int colour, int lineweight, int lineType) {
    if (pts.size() < 2) return;
    bool level = true;
    for (const Vec3& p : pts) level = level && std::fabs(p.z - pts[0].z) <= 1e-9;
    if (level) {
        writeLwPolyline2000(ctx, layer, pts, closed, {}, colour, lineweight, lineType);
        return;
    }
    const std::string poly = writeEntityHead(ctx, "POLYLINE", layer, colour, lineweight, lineType);
    ctx.out.pair(100, "AcDb3dPolyline");
    ctx.out.integer(66, 1);
    ctx.out.point(10, {0, 0, 0});
    // 8 marks a 3D polyline and 1 a closed one, so a closed one gets 9.
    ctx.out.integer(70, 8 + (closed ? 1 : 0));
    // Head of the records that follow the polyline. Their owner is the polyline's handle, not
    // ctx.owner, which is why writeEntityHead isn't used.
    auto tail = [&](const char* type) {
        ctx.out.pair(0, type);
        ctx.out.pair(5, ctx.out.newHandle());
        ctx.out.pair(330, poly);
        ctx.out.pair(100, "AcDbEntity");
        if (ctx.paper) ctx.out.integer(67, 1);
        ctx.out.pair(8, layer);
    };
    for (const Vec3& p : pts) {
        tail("VERTEX");
        ctx.out.pair(100, "AcDbVertex");
        ctx.out.pair(100, "AcDb3dPolylineVertex");
        ctx.out.point(10, p);
        ctx.out.integer(70, 32);
    }
    tail("SEQEND");
}

// Writes joined cubic Bezier pieces as one degree 3 spline. Neighbours share their end point, so m
// pieces need 3m + 1 points; any other count writes nothing. A zero normal means the curve isn't
// planar.
void writeSpline2000(EntityContext& ctx, const std::string& layer, const std::vector<Vec3>& pts, Vec3 normal,
                     int colour, int lineweight, int lineType) {
    const size_t n = pts.size();
    if (n < 4 || (n - 1) % 3 != 0) return;
    const size_t m = (n - 1) / 3;
    writeEntityHead(ctx, "SPLINE", layer, colour, lineweight, lineType);
    ctx.out.pair(100, "AcDbSpline");
    int flag = 0;
    if (vecLength(normal) > 0.5) {
        ctx.out.point(210, normal);
        flag = 8;
    }
    ctx.out.integer(70, flag);
    ctx.out.integer(71, 3);
    // Knots are control points plus degree plus one. For two pieces: 7 points and the 11 knots 0 0
    // 0 0 1 1 1 2 2 2 2. The triple inner knots make the curve pass through each joint, as the
    // Bezier pieces do.
    ctx.out.integer(72, static_cast<long long>(n + 4));
    ctx.out.integer(73, static_cast<long long>(n));
    ctx.out.integer(74, 0);
    ctx.out.real(42, 1e-10);
    ctx.out.real(43, 1e-10);
    for (int k = 0; k < 4; ++k) ctx.out.real(40, 0);
    for (size_t i = 1; i < m; ++i)
        for (int k = 0; k < 3; ++k) ctx.out.real(40, static_cast<double>(i));
    for (int k = 0; k < 4; ++k) ctx.out.real(40, static_cast<double>(m));
    for (const Vec3& p : pts) ctx.out.point(10, p);
}

// Cleans the loops, sorts out which lie inside others, then writes boundary, pattern lines and a
// seed point. Pattern 0 is solid, 1 is ANSI31, 2 the same turned by 90 degrees, 3 is ANSI37 with
// crossed lines. Spacing is the distance between lines; a solid fill ignores it.
void writeDxfHatch2000(EntityContext& ctx, const std::string& layer, const std::vector<std::vector<Vec3>>& loops,
                       int pattern, double spacing, int colour) {
    std::vector<std::vector<Vec3>> kept;
    for (const auto& loop : loops) {
        if (loop.size() < 3) continue;
        std::vector<Vec3> pts;
        for (const Vec3& p : loop) {
            Vec3 q{p.x, p.y, 0};
            // Drops points that repeat the last kept one, then below those at the end that repeat
            // the first: the boundary is flagged closed, so a repeated end would add an edge of no
            // length. A loop left with fewer than three points is dropped.
            if (!pts.empty() && std::fabs(q.x - pts.back().x) + std::fabs(q.y - pts.back().y) <= 1e-12) continue;
            pts.push_back(q);
        }
        while (pts.size() > 1 && std::fabs(pts.back().x - pts[0].x) + std::fabs(pts.back().y - pts[0].y) <= 1e-12)
            pts.pop_back();
        if (pts.size() >= 3) kept.push_back(std::move(pts));
    }
    if (kept.empty()) return;
    if (pattern > 3) pattern = 1;
    const bool solid = pattern == 0;
    // The kept loops have lost their z, so the elevation comes from the first loop as given.
    const double z = loops.front().empty() ? 0 : loops.front().front().z;
    writeEntityHead(ctx, "HATCH", layer, colour, solid ? -1 : 13, -1);
    ctx.out.pair(100, "AcDbHatch");
    ctx.out.point(10, {0, 0, z});
    ctx.out.point(210, {0, 0, 1});
    ctx.out.pair(2, solid ? "SOLID" : pattern == 3 ? "ANSI37" : "ANSI31");
    ctx.out.integer(70, solid ? 1 : 0);
    ctx.out.integer(71, 0);
    ctx.out.integer(91, static_cast<long long>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        // Depth is the number of other loops that contain this one's first vertex, which supposes
        // that loops don't cross. Every boundary is a polyline (2); depth 0 adds external and
        // outermost, even depths add external. An outline, its hole and an island in the hole get
        // 19, 2 and 3.
        int containing = 0;
        for (size_t j = 0; j < kept.size(); ++j)
            if (j != i && insidePolygon2(kept[j], kept[i][0])) ++containing;
        int flags = 2;
        if (containing == 0) flags += 16 + 1;
        else if (containing % 2 == 0) flags += 1;
        ctx.out.integer(92, flags);
        ctx.out.integer(72, 0);
        ctx.out.integer(73, 1);
        ctx.out.integer(93, static_cast<long long>(kept[i].size()));
        for (const Vec3& p : kept[i]) {
            ctx.out.real(10, p.x);
            ctx.out.real(20, p.y);
        }
        ctx.out.integer(97, 0);
    }
    ctx.out.integer(75, 0);
    ctx.out.integer(76, 1);
    if (!solid) {
        // Scale that turns the base distance of 3.175 into the wanted spacing: 6.35 gives 2. A
        // spacing of practically zero falls back to scale 1.
        const double k = spacing > 1e-9 ? spacing / 3.175 : 1;
        const double angle = pattern == 2 ? 90 : 0;
        ctx.out.real(52, angle);
        ctx.out.real(41, k);
        ctx.out.integer(77, 0);
        // ANSI31 lines lie at 45 degrees to the pattern angle, so pattern 2 draws them at 135;
        // pattern 3 has both directions.
        std::vector<double> lines = pattern == 3 ? std::vector<double>{45, 135} : std::vector<double>{angle + 45};
        ctx.out.integer(78, static_cast<long long>(lines.size()));
        for (double a : lines) {
            const double r = a / kDeg;
            ctx.out.real(53, a);
            ctx.out.real(43, 0);
            ctx.out.real(44, 0);
            // Step from one line to the next, at right angles to the line and as long as the
            // spacing: for 45 degrees and spacing 2 it is (-1.414, 1.414).
            ctx.out.real(45, -std::sin(r) * 3.175 * k);
            ctx.out.real(46, std::cos(r) * 3.175 * k);
            ctx.out.integer(79, 0);
        }
    }
    ctx.out.integer(98, 1);
    Vec3 mean{0, 0, 0};
    for (const Vec3& p : kept[0]) mean += p;
    mean = mean / static_cast<double>(kept[0].size());
    // The seed has to lie in the hatched outline. The mean of the corners can fall outside a
    // concave one, such as a U, and then the first corner is used.
    Vec3 seed = insidePolygon2(kept[0], mean) ? mean : kept[0][0];
    ctx.out.real(10, seed.x);
    ctx.out.real(20, seed.y);
}

// Chooses the form of an object: annotations by their kind, then meshes, then true curves, and a
// polyline for whatever remains. Colour 0 and lineweight -1 mean the object has none of its own.
void writeDxfEntities2000(EntityContext& ctx, const Document& doc, const Object& o, const std::string& layer,
                          const Placement& pl) {
    const int colour = o.hasColor ? rgbToAci(o.color) : 0;
    const int lw = o.lineWeight >= 0 ? nearestLineweight(o.lineWeight) : -1;
    const int lt = o.lineType;
    // Factor from annotation sizes to output units: the annotation scale, 1 when not set, times
    // the scale of the placement.
    const double v = (o.extras->annotScale > 0 ? o.extras->annotScale : 1.0) * pl.s;
    switch (o.annot) {
        case AnnotText: {
            if (o.controlPoints.empty()) return;
            const Vec3 p = placePoint(pl, o.controlPoints[0]);
            const double th = o.p0, h = o.textHeight;
            auto lines = splitLines(o.text);
            // Each line is a TEXT of its own, moved 1.6 text heights at right angles to the
            // baseline: without rotation the third line sits 3.2 heights below the first. An empty
            // line writes nothing but still takes its step.
            for (size_t i = 0; i < lines.size(); ++i)
                writeText2000(ctx, layer, lines[i],
                              p + Vec3{std::sin(th), -std::cos(th), 0} * (1.6 * h * v * static_cast<double>(i)),
                              h * v, th * kDeg, colour, textWidthFactor(o));
            return;
        }
        case AnnotViewport: return;
        case AnnotImage: return;
        case AnnotDimension: {
            // A real dimension needs the collector and valid geometry. If either is missing, the
            // drawn lines and the text are written as loose entities below.
            if (ctx.dims) {
                Vec3 off = pl.o;
                if (pl.flat) off.z = 0;
                DxfDimension d = dimensionGeometry(o, pl.s, off);
                if (d.valid) {
                    dimensionEntities(ctx, o, layer, pl, colour, d);
                    return;
                }
            }
            for (size_t i = 0; i + 1 < o.extras->segments.size(); i += 2)
                writeLine2000(ctx, layer, placePoint(pl, o.extras->segments[i]), placePoint(pl, o.extras->segments[i + 1]), colour, 13,
                              -1);
            writeText2000(ctx, layer, *o.text, placePoint(pl, o.textAnchor()), o.textHeight * v, o.textAngle() * kDeg, colour);
            return;
        }
        case AnnotHatch: hatchEntities(ctx, doc, o, layer, pl, colour, v); return;
        case AnnotLeader:
            if (o.controlPoints.size() >= 2) leaderEntities(ctx, o, layer, pl, colour, lw, lt, v);
            return;
        default: break;
    }
    if (o.isMesh) {
        meshEntities(ctx, o, layer, pl, colour, lw, lt);
        return;
    }
    if (o.points.size() < 2) return;
    if (trueCurve(ctx, o, layer, pl, colour, lw, lt)) return;
    std::vector<Vec3> pts;
    if (o.prim != PrimNone) {
        // Sampling happens before placing, so a tolerance of 0.02 in the output is divided by the
        // scale: at 0.02 (1:50) it is 1. For scales below 1e-9 it stays at 2e7, the value reached
        // at that limit, which also avoids dividing by zero.
        const double tol = pl.s < 1e-9 ? 2e7 : 0.02 / pl.s;
        // When the curve can't be sampled, its stored points are used.
        if (!o.sampleCurve(tol, pts)) o.points.copyTo(pts);
    } else {
        o.points.copyTo(pts);
    }
    for (Vec3& p : pts) p = placePoint(pl, p);
    write3dPolyline2000(ctx, layer, pts, o.closed, colour, lw, lt);
}
