// DXF R12 writer.
#include "files/dxf/dxf_r12.h"

#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "files/dxf/dxf_common.h"
#include "model/annotation.h"
#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"

namespace {

// The document's angles are in radians while DXF group 50 takes degrees, so text angles are
// multiplied by this on the way out: π/2 becomes 90.
constexpr double kDeg = 180.0 / std::numbers::pi;

// What write() works out for a dimension before any output: its DXF geometry, the block that holds
// its drawn picture and its style name. blocks() and entity() both read it, so the DIMENSION
// entity and its block agree on the name.
struct CollectedDim {
    DxfDimension dim;
    std::string block;
    std::string style;
};

// Writes one document as R12 text. write() first fixes the layer names and, for sheet documents,
// the dimensions with their blocks and styles, because the TABLES and BLOCKS sections come before
// the entities that refer to them. The section methods then append to out_ in file order. The
// collected lists only grow and the text is moved out at the end, so an instance serves for a
// single write().
class R12Writer {
public:
    // Keeps a reference to the document, which must outlive the writer. A document that holds
    // sheets is written flat, with z dropped.
    explicit R12Writer(const Document& doc) : doc_(doc), flat_(doc.holdsSheets) {}

    std::string write();

private:
    void header(const Box3& ext);
    void tables();
    void blocks();
    void entities();

    // Drops z for sheet documents. Code that already has object-plane coordinates calls out_.point
    // directly instead.
    void point(int code, Vec3 p) { out_.point(code, flat_ ? Vec3{p.x, p.y, 0} : p); }
    // The front() fallback needs at least one layer name. Objects reach this through entities(),
    // which has already checked with writable() that their layer exists.
    const std::string& layerOf(const Object& o) const {
        return o.layer >= 0 && static_cast<size_t>(o.layer) < layerNames_.size()
                   ? layerNames_[static_cast<size_t>(o.layer)]
                   : layerNames_.front();
    }
    // Leaves out objects whose layer index is out of range or whose layer is a construction layer.
    // Hidden layers do not matter here: their objects are written, and tables() marks the layer as
    // off.
    bool writable(const Object& o) const {
        return o.layer >= 0 && static_cast<size_t>(o.layer) < doc_.layers.size() &&
               !doc_.layers[static_cast<size_t>(o.layer)].construction;
    }
    // A colour of 0 means "no override": the object's own colour is then used if it has one, and
    // otherwise group 62 is left out so that the entity takes its layer's colour.
    void entityHead(const char* type, const Object& o, int colour);
    void line(const Object& o, Vec3 a, Vec3 b);
    // widthFactor: group 41 (its magnitude), and 71 = 2 (backwards) when
    // negative.
    void text(const Object& o, Vec3 at, double height, std::string_view value, double angle, double widthFactor = 1);
    void polyline(const Object& o, const std::vector<Vec3>& pts, bool closed);
    void entity(const Object& o);
    void mesh(const Object& o);
    void hatch(const Object& o);
    bool curve(const Object& o);

    const Document& doc_;
    bool flat_;
    DxfOut out_;
    // Parallel to doc_.layers: the same index gives the layer and its DXF name.
    std::vector<std::string> layerNames_;
    std::vector<DxfDimension> styles_;
    std::unordered_map<const Object*, CollectedDim> dims_;
    // The keys of dims_ in document order. The map has no fixed order, so blocks() walks this list
    // to write *D1, *D2 and so on in sequence.
    std::vector<const Object*> dimOrder_;
};

void R12Writer::entityHead(const char* type, const Object& o, int colour) {
    out_.pair(0, type);
    out_.pair(8, layerOf(o));
    if (colour != 0) out_.integer(62, colour);
    else if (o.hasColor) out_.integer(62, rgbToAci(o.color));
}

void R12Writer::line(const Object& o, Vec3 a, Vec3 b) {
    entityHead("LINE", o, 0);
    point(10, a);
    point(11, b);
}

void R12Writer::text(const Object& o, Vec3 at, double height, std::string_view value, double angle,
                     double widthFactor) {
    entityHead("TEXT", o, 0);
    point(10, at);
    out_.real(40, height);
    out_.pair(1, dxfText(value));
    // Rotation and width factor are written only when they differ from the DXF defaults of 0 and
    // 1.
    if (std::fabs(angle) > 1e-12) out_.real(50, angle * kDeg);
    if (std::fabs(widthFactor) != 1) out_.real(41, std::fabs(widthFactor));
    out_.pair(7, "STANDARD");
    if (widthFactor < 0) out_.integer(71, 2);
}

// Picks the simplest entity that holds the points: nothing for fewer than two, a LINE for two open
// ones, otherwise a POLYLINE with its VERTEX records and the closing SEQEND. Two points with
// closed set still go as a POLYLINE.
void R12Writer::polyline(const Object& o, const std::vector<Vec3>& pts, bool closed) {
    if (pts.size() < 2) return;
    if (pts.size() == 2 && !closed) {
        line(o, pts[0], pts[1]);
        return;
    }
    // One vertex more than 1e-9 away from the first one's height makes the polyline 3D. Smaller
    // differences are treated as noise, and every vertex then takes the first one's z.
    bool is3d = false;
    if (!flat_)
        for (const Vec3& p : pts)
            if (std::fabs(p.z - pts[0].z) > 1e-9) is3d = true;
    const std::string& layer = layerOf(o);
    entityHead("POLYLINE", o, 0);
    out_.integer(66, 1);
    // A planar polyline carries its elevation in the z of this point; a 3D one carries z in its
    // vertices, so 0 goes here.
    out_.point(10, {0, 0, is3d || flat_ ? 0.0 : pts[0].z});
    // Bit 1 is closed and bit 8 is 3D, so a closed 3D polyline gives 9. Each vertex of a 3D
    // polyline must then carry flag 32 as well.
    out_.integer(70, (closed ? 1 : 0) + (is3d ? 8 : 0));
    for (const Vec3& p : pts) {
        out_.pair(0, "VERTEX");
        out_.pair(8, layer);
        point(10, is3d || flat_ ? p : Vec3{p.x, p.y, pts[0].z});
        if (is3d) out_.integer(70, 32);
    }
    out_.pair(0, "SEQEND");
    out_.pair(8, layer);
}

// On a sheet a mesh is reduced to its feature edges, drawn as lines. In a model each triangle
// becomes a 3DFACE, with the edges that are not feature edges marked invisible so that the
// triangulation does not show. Triangles with an index out of range are skipped.
void R12Writer::mesh(const Object& o) {
    const TriMesh& m = o.mesh;
    const size_t nv = m.vertices.size();
    auto valid = [&](int32_t i) { return i >= 0 && static_cast<size_t>(i) < nv; };
    if (flat_) {
        for (size_t e = 0; e + 1 < o.extras->featureEdges.size(); e += 2)
            if (valid(o.extras->featureEdges[e]) && valid(o.extras->featureEdges[e + 1]))
                line(o, m.vertices[static_cast<size_t>(o.extras->featureEdges[e])],
                     m.vertices[static_cast<size_t>(o.extras->featureEdges[e + 1])]);
        return;
    }
    std::unordered_set<uint64_t> features;
    // Puts the smaller index in the high half, so that an edge has the same key from both of its
    // triangles: (5, 2) and (2, 5) both give 2 in the high half and 5 in the low. Going through
    // uint32_t keeps a negative index from spreading its sign bits over the other half.
    auto key = [](int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    for (size_t e = 0; e + 1 < o.extras->featureEdges.size(); e += 2) features.insert(key(o.extras->featureEdges[e], o.extras->featureEdges[e + 1]));
    for (size_t t = 0; t + 3 <= m.triangles.size(); t += 3) {
        int32_t a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        entityHead("3DFACE", o, 0);
        Vec3 pc = m.vertices[static_cast<size_t>(c)];
        point(10, m.vertices[static_cast<size_t>(a)]);
        point(11, m.vertices[static_cast<size_t>(b)]);
        point(12, pc);
        point(13, pc);
        // A 3DFACE has four corners, so c is written twice and the third edge, from c to c, has no
        // length; its bit, 4, is always set as hidden. The others are 1 for a–b, 2 for b–c and 8
        // for c–a. With a–b as the only feature edge the flags are 4 + 2 + 8 = 14.
        int flags = 4;
        if (!features.count(key(a, b))) flags |= 1;
        if (!features.count(key(b, c))) flags |= 2;
        if (!features.count(key(c, a))) flags |= 8;
        out_.integer(70, flags);
    }
}

// A solid hatch (pattern 0) is written as one SOLID per fill triangle. The boundary loops and
// pattern segments follow whatever the pattern is, so they come after the fill in the file.
void R12Writer::hatch(const Object& o) {
    const TriMesh& m = o.mesh;
    if (o.extras->hatchPattern == 0 && m.triangles.size() >= 3) {
        // As the fill shows over the paper at its opacity (a title block's
        // fills are opaque, a hatch of no set opacity shows at a quarter).
        const int aci = solidFillAci(doc_.colorOf(o), o.p1);
        const size_t nv = m.vertices.size();
        for (size_t t = 0; t + 3 <= m.triangles.size(); t += 3) {
            int32_t i[3] = {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]};
            bool ok = true;
            for (int32_t k : i) ok = ok && k >= 0 && static_cast<size_t>(k) < nv;
            if (!ok) continue;
            entityHead("SOLID", o, aci);
            point(10, m.vertices[static_cast<size_t>(i[0])]);
            point(11, m.vertices[static_cast<size_t>(i[1])]);
            point(12, m.vertices[static_cast<size_t>(i[2])]);
            // SOLID takes four corners; repeating the third makes it a triangle.
            point(13, m.vertices[static_cast<size_t>(i[2])]);
        }
    }
    for (const auto& loop : o.extras->hatchLoops) polyline(o, loop, true);
    for (size_t i = 0; i + 1 < o.extras->segments.size(); i += 2) line(o, o.extras->segments[i], o.extras->segments[i + 1]);
}

// Circles, arcs and bulge polylines keep their true form when they can;
// false when the object must go as a polyline of its points.
bool R12Writer::curve(const Object& o) {
    const bool parallel = std::fabs(std::fabs(o.frame->normal.z) - 1) <= 1e-9;
    // On a sheet, a circle or bulge in a plane tilted against the paper does not keep its round
    // form once z is dropped, so it goes as a polyline of its points.
    if (flat_ && !parallel) return false;
    Vec3 n = flat_ ? Vec3{0, 0, 1} : o.frame->normal;
    OcsAxes axes = arbitraryAxis(n);
    // True only on a sheet, for an object whose normal points down: n is then forced to +Z, so the
    // turning sense is reversed and bulges and sweep change sign. In a model n is the object's own
    // normal and nothing is reversed.
    const bool against = vecDot(o.frame->normal, n) < 0;
    // Readers assume an extrusion of (0, 0, 1), so it is written only when the normal differs from
    // that.
    const bool writeExtrusion = !flat_ && std::fabs(n.z - 1) > 1e-12;
    auto extrusion = [&] {
        if (writeExtrusion) out_.point(210, n);
    };
    // The frame origin in object coordinates. Its z is the elevation of the object's plane, which
    // the polyline vertices below share.
    Vec3 centre = wcsToOcs(axes, o.frame->origin);
    if (flat_) centre.z = 0;
    if (o.prim == PrimBulgePolyline && o.controlPoints.size() >= 2) {
        const std::string& layer = layerOf(o);
        entityHead("POLYLINE", o, 0);
        out_.integer(66, 1);
        out_.point(10, {0, 0, centre.z});
        out_.integer(70, o.closed ? 1 : 0);
        extrusion();
        for (size_t i = 0; i < o.controlPoints.size(); ++i) {
            Vec3 q = wcsToOcs(axes, o.controlPoints[i]);
            out_.pair(0, "VERTEX");
            out_.pair(8, layer);
            out_.point(10, {q.x, q.y, centre.z});
            // The list of bulges may be shorter than that of the points; a vertex without one, or
            // with one near zero, starts a straight segment.
            if (i < o.bulges.size()) {
                double b = against ? -o.bulges[i] : o.bulges[i];
                if (std::fabs(b) > 1e-12) out_.real(42, b);
            }
        }
        out_.pair(0, "SEQEND");
        out_.pair(8, layer);
        return true;
    }
    if (o.prim == PrimCircle || o.prim == PrimArc) {
        const bool arc = o.prim == PrimArc;
        entityHead(arc ? "ARC" : "CIRCLE", o, 0);
        out_.point(10, centre);
        out_.real(40, o.p0);
        if (arc) {
            std::vector<Vec3> made;  // the arc's points, not kept
            // entity() turns away objects with fewer than two points before it calls curve(), so
            // front() and back() exist.
            const std::vector<Vec3>& ends = o.points.read(made);
            double a = ocsAngle(axes, o, ends.front()), b = ocsAngle(axes, o, ends.back());
            double sweep = against ? -o.p2 : o.p2;
            // A DXF arc runs counter-clockwise from group 50 to group 51, so a clockwise arc has
            // its ends exchanged: one from 90° to 0° with a sweep of −90° is written as 0 to 90.
            if (sweep < 0) std::swap(a, b);
            out_.real(50, a);
            out_.real(51, b);
        }
        extrusion();
        return true;
    }
    return false;
}

// Chooses the DXF form of one object. Annotations are tried first, then meshes, then true curves,
// and what remains goes as a polyline. An annotation scale of 0 or less counts as 1.
void R12Writer::entity(const Object& o) {
    const double m = o.extras->annotScale > 0 ? o.extras->annotScale : 1.0;
    switch (o.annot) {
        case AnnotText: {
            if (o.controlPoints.empty()) return;
            const Vec3 p = o.controlPoints[0];
            const double th = o.p0, h = o.textHeight;
            auto lines = splitLines(o.text);
            for (size_t i = 0; i < lines.size(); ++i) {
                // R12 TEXT holds a single line, so each line gets its own entity. A blank one
                // writes nothing but still counts in i, which keeps the gap.
                if (lines[i].empty()) continue;
                // Steps at right angles to the text direction, downwards: at angle 0 with height
                // 2.5 and scale 1, line i = 1 lies 1.6 · 2.5 = 4 below the first.
                Vec3 at = p + Vec3{std::sin(th), -std::cos(th), 0} * (1.6 * h * m * static_cast<double>(i));
                text(o, at, h * m, lines[i], th, textWidthFactor(o));
            }
            return;
        }
        case AnnotDimension: {
            // Found only for sheet dimensions with a valid DXF form. The others, including those
            // of a model, are drawn as plain lines and text further down.
            auto it = dims_.find(&o);
            if (it != dims_.end()) {
                const DxfDimension& d = it->second.dim;
                entityHead("DIMENSION", o, 0);
                out_.pair(2, it->second.block);
                point(10, d.defPoint);
                point(11, d.textMid);
                // A radius dimension whose text the user placed gives 4 + 128 = 132.
                out_.integer(70, d.type + (d.textPlaced ? 128 : 0));
                // Without group 1 the reader shows the value it measures itself.
                if (!d.textOverride.empty()) out_.pair(1, dxfTextSymbols(d.textOverride));
                out_.pair(3, it->second.style);
                if (d.type == 0 || d.type == 1 || d.type == 5) {
                    point(13, d.ext1);
                    point(14, d.ext2);
                }
                if (d.type == 3 || d.type == 4 || d.type == 5) point(15, d.arcPoint);
                if (d.type == 3 || d.type == 4) out_.real(40, d.leaderLength);
                if (d.type == 0 || d.type == 1) out_.real(50, d.angle);
                return;
            }
            for (size_t i = 0; i + 1 < o.extras->segments.size(); i += 2) line(o, o.extras->segments[i], o.extras->segments[i + 1]);
            if (!o.text.empty()) text(o, o.textAnchor(), o.textHeight * m, *o.text, o.textAngle());
            return;
        }
        case AnnotHatch: hatch(o); return;
        default: break;
    }
    if (o.isMesh) {
        mesh(o);
        return;
    }
    if (o.points.size() < 2) return;
    // Only plain objects are tried as true curves; an annotation that gets this far is written as
    // a polyline.
    if (o.annot == AnnotNone && curve(o)) return;
    std::vector<Vec3> made;  // a curve's points made for the writing, not kept
    polyline(o, o.points.read(made), o.closed);
}

void R12Writer::header(const Box3& ext) {
    out_.pair(999, "Fendro - DXF R12, unidades: mm");
    out_.pair(0, "SECTION");
    out_.pair(2, "HEADER");
    out_.pair(9, "$ACADVER");
    out_.pair(1, "AC1009");
    out_.pair(9, "$DWGCODEPAGE");
    out_.pair(3, "ANSI_1252");
    out_.pair(9, "$INSBASE");
    out_.point(10, {0, 0, 0});
    out_.pair(9, "$EXTMIN");
    out_.point(10, ext.min);
    out_.pair(9, "$EXTMAX");
    out_.point(10, ext.max);
    out_.pair(9, "$MEASUREMENT");
    out_.integer(70, 1);
    out_.pair(9, "$INSUNITS");
    out_.integer(70, 4);
    out_.pair(0, "ENDSEC");
}

void R12Writer::tables() {
    out_.pair(0, "SECTION");
    out_.pair(2, "TABLES");

    out_.pair(0, "TABLE");
    out_.pair(2, "LTYPE");
    out_.integer(70, 5);
    for (const DxfLineType& lt : dxfLineTypes()) {
        out_.pair(0, "LTYPE");
        out_.pair(2, lt.name);
        out_.integer(70, 0);
        out_.pair(3, lt.description);
        out_.integer(72, 65);
        out_.integer(73, static_cast<long long>(lt.elements.size()));
        // The pattern length counts dashes and gaps alike, and gaps are negative, hence the
        // absolute values: elements of 6 and −3 would give 9.
        double total = 0;
        for (double e : lt.elements) total += std::fabs(e);
        out_.real(40, total);
        for (double e : lt.elements) out_.real(49, e);
    }
    out_.pair(0, "ENDTAB");

    // Layer "0" has to be in the table because the block contents are put on it. It is added, and
    // counted, only when no document layer already has that name; three layers without it give a
    // count of 4.
    bool hasZero = false;
    for (const std::string& n : layerNames_) hasZero = hasZero || n == "0";
    out_.pair(0, "TABLE");
    out_.pair(2, "LAYER");
    out_.integer(70, static_cast<long long>(doc_.layers.size()) + (hasZero ? 0 : 1));
    if (!hasZero) {
        out_.pair(0, "LAYER");
        out_.pair(2, "0");
        out_.integer(70, 0);
        out_.integer(62, 7);
        out_.pair(6, "CONTINUOUS");
    }
    for (size_t i = 0; i < doc_.layers.size(); ++i) {
        const Layer& l = doc_.layers[i];
        out_.pair(0, "LAYER");
        out_.pair(2, layerNames_[i]);
        out_.integer(70, l.locked ? 4 : 0);
        int aci = rgbToAci(l.color);
        // A negative colour index marks the layer as switched off while keeping its colour.
        out_.integer(62, l.visible ? aci : -aci);
        out_.pair(6, dxfLineTypeNameR12(l.lineType));
    }
    out_.pair(0, "ENDTAB");

    out_.pair(0, "TABLE");
    out_.pair(2, "STYLE");
    out_.integer(70, 1);
    out_.pair(0, "STYLE");
    out_.pair(2, "STANDARD");
    out_.integer(70, 0);
    out_.real(40, 0);
    out_.real(41, 1);
    out_.real(50, 0);
    out_.integer(71, 0);
    out_.real(42, 2.5);
    out_.pair(3, "txt");
    out_.pair(4, "");
    out_.pair(0, "ENDTAB");

    out_.pair(0, "TABLE");
    out_.pair(2, "DIMSTYLE");
    out_.integer(70, static_cast<long long>(styles_.size()) + 1);
    DxfDimension standard;
    standard.textHeight = 2.5;
    // Entry 0 is STANDARD, which is not in styles_; entry i is styles_[i − 1] under the name
    // FENDRO_i. This has to match the 1-based names collectDimStyle gave to the dimensions.
    for (size_t i = 0; i <= styles_.size(); ++i) {
        const DxfDimension& s = i == 0 ? standard : styles_[i - 1];
        out_.pair(0, "DIMSTYLE");
        out_.pair(2, i == 0 ? std::string("STANDARD") : "FENDRO_" + std::to_string(i));
        out_.integer(70, 0);
        for (int code = 3; code <= 7; ++code) out_.pair(code, "");
        out_.real(40, s.scale);
        out_.real(41, 2.2);
        out_.real(42, 1);
        out_.real(43, 3.75);
        out_.real(44, 1.5);
        out_.real(45, 0);
        out_.real(46, s.radial ? 0 : 1.5);
        out_.real(47, 0);
        out_.real(48, 0);
        out_.real(140, s.textHeight);
        // A tick size of 0 makes readers draw arrowheads, so radial dimensions get arrows and the
        // others oblique strokes.
        out_.real(141, 0);
        out_.real(142, s.radial ? 0 : 1.3);
        out_.real(143, 25.4);
        out_.real(144, s.linearFactor);
        out_.real(145, 0);
        out_.real(146, 1);
        out_.real(147, 0.8);
        for (int code = 71; code <= 76; ++code) out_.integer(code, 0);
        out_.integer(77, 1);
        out_.integer(78, 8);
        out_.integer(170, 0);
        out_.integer(171, 2);
        for (int code = 172; code <= 178; ++code) out_.integer(code, 0);
    }
    out_.pair(0, "ENDTAB");
    out_.pair(0, "ENDSEC");
}

// Writes one block per collected dimension with the picture the program itself draws, its segments
// and text. The DIMENSION entity names this block in group 2.
void R12Writer::blocks() {
    out_.pair(0, "SECTION");
    out_.pair(2, "BLOCKS");
    for (const Object* o : dimOrder_) {
        const CollectedDim& c = dims_.at(o);
        out_.pair(0, "BLOCK");
        out_.pair(8, "0");
        out_.pair(2, c.block);
        out_.integer(70, 1);
        out_.point(10, {0, 0, 0});
        out_.pair(3, c.block);
        for (size_t i = 0; i + 1 < o->extras->segments.size(); i += 2) {
            out_.pair(0, "LINE");
            out_.pair(8, "0");
            // Colour 0 means "by block": lines and text take the colour of the DIMENSION that
            // shows them.
            out_.integer(62, 0);
            point(10, o->extras->segments[i]);
            point(11, o->extras->segments[i + 1]);
        }
        if (!o->text.empty()) {
            out_.pair(0, "TEXT");
            out_.pair(8, "0");
            out_.integer(62, 0);
            point(10, o->textAnchor());
            out_.real(40, o->extras->annotScale > 0 ? o->textHeight * o->extras->annotScale : o->textHeight);
            out_.pair(1, dxfTextSymbols(*o->text));
            if (std::fabs(o->textAngle()) > 1e-12) out_.real(50, o->textAngle() * kDeg);
            out_.pair(7, "STANDARD");
        }
        out_.pair(0, "ENDBLK");
        out_.pair(8, "0");
    }
    out_.pair(0, "ENDSEC");
}

void R12Writer::entities() {
    out_.pair(0, "SECTION");
    out_.pair(2, "ENTITIES");
    // Hatches go in the first pass and everything else in the second, so that fills come earlier
    // in the file and lie under the lines and texts drawn after them.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& ptr : doc_.objects) {
            if (!ptr || !writable(*ptr)) continue;
            if ((ptr->annot == AnnotHatch) != (pass == 0)) continue;
            entity(*ptr);
        }
    out_.pair(0, "ENDSEC");
}

std::string R12Writer::write() {
    std::unordered_set<std::string> taken;
    // The shared taken set keeps names distinct when two layers reduce to the same DXF name. Every
    // layer gets a name, construction layers too, so that the indices stay aligned.
    for (const Layer& l : doc_.layers) layerNames_.push_back(uniqueDxfName(l.name, taken));
    if (flat_) {
        for (const auto& ptr : doc_.objects) {
            if (!ptr || ptr->annot != AnnotDimension || !writable(*ptr)) continue;
            DxfDimension d = dimensionGeometry(*ptr, 1, {0, 0, 0});
            if (!d.valid) continue;
            CollectedDim c;
            // Numbered by the dimensions collected so far, so one without a valid DXF form leaves
            // no gap.
            c.block = "*D" + std::to_string(dimOrder_.size() + 1);
            c.style = collectDimStyle(styles_, d);
            c.dim = std::move(d);
            dims_.emplace(ptr.get(), std::move(c));
            dimOrder_.push_back(ptr.get());
        }
    }
    Box3 ext = doc_.bounds(false);
    // A drawing without extent would put the limits of an empty box into the header; zeros are
    // written instead.
    if (boxIsEmpty(ext)) ext.min = ext.max = {0, 0, 0};
    header(ext);
    tables();
    blocks();
    entities();
    out_.pair(0, "EOF");
    return std::move(out_.text);
}

}  // namespace

std::string writeDxfR12(const Document& doc) {
    // The image-free copy is a temporary that the writer holds by reference. It lives until the
    // end of this full expression, so write() must be called here and the writer not kept in a
    // variable.
    if (hasImages(doc)) return R12Writer(withoutImages(doc)).write();
    return R12Writer(doc).write();
}
