// Reading the program's own data-* attributes of sheet objects.
#include "files/svg/svg_attributes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "files/svg/svg_format.h"
#include "files/svg/svg_read_names.h"
#include "model/annotation.h"
#include "model/object_kind.h"
#include "model/sampling.h"
#include "model/spiral.h"

namespace {

// Rebuilds sheet objects from data-* attributes, most of them lists of numbers read by position.
// The importNative functions return true when they have claimed an element and false when the
// caller should read it as ordinary SVG; finished objects go into ctx.document.
// applyNativeObjectAttributes works afterwards on the objects from a given position on, and
// replaces each with a changed copy because the document holds them as shared const objects.
// Layers, group ids and file ids are shared through ctx, so a layer's settings have to be read
// before its curves, whose colour is compared with the layer's.
std::vector<double> numbersOf(const XmlNode& el, const char* name) {
    const std::string* v = xmlAttr(el, name);
    return v ? parseNumberList(*v) : std::vector<double>{};
}

// A nonzero number counts as true, a negative or fractional one included. The fallback is a number
// too: 1 makes a flag on by default, 0 off.
bool flagOf(const XmlNode& el, const char* name, double fallback) { return xmlAttrNumber(el, name, fallback) != 0; }

bool sameColour(Color3 a, Color3 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

Color3 layerColour(const SvgImportContext& ctx, int32_t layer) {
    const auto& ls = ctx.document.layers;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // index outside the list gives black.
    if (layer >= 0 && size_t(layer) < ls.size()) return ls[size_t(layer)].color;
    return Color3{0, 0, 0};
}

// Pairs of numbers from index from on as points with z 0 (an odd last
// number is ignored), at most max of them.
std::vector<Vec3> pairsFrom(const std::vector<double>& n, size_t from, size_t max) {
    std::vector<Vec3> pts;
    // Testing i + 1 instead of n.size() - 1 keeps an empty list from wrapping round the unsigned
    // size. With 7 numbers and from 1, i takes 1, 3 and 5: three points.
    for (size_t i = from; i + 1 < n.size() && pts.size() < max; i += 2) pts.push_back(Vec3{n[i], n[i + 1], 0});
    return pts;
}

double textHeightOf(const SvgImportContext& ctx, const XmlNode& el) {
    return xmlAttrNumber(el, "data-altura", ctx.textHeight);
}

Object annotation(const SvgImportContext& ctx, int32_t kind, const char* name, int32_t layer) {
    Object o;
    o.annot = kind;
    o.name = name;
    o.layer = layer;
    // The inverse of the drawing scale: a ctx.scale of 0.02 gives 50. ctx.scale must therefore not
    // be 0.
    o.extras.edit().annotScale = 1 / ctx.scale;
    return o;
}

// Curves of these attributes take their colour as the plain import does:
// no own colour when it is the layer's.
void addCurve(SvgImportContext& ctx, Object o, int32_t layer, bool ownColour, Color3 colour) {
    o.layer = layer;
    // The layer's colour is looked up at this moment, so a later change of it does not alter
    // hasColor. The colour itself is stored either way.
    o.hasColor = ownColour && !sameColour(colour, layerColour(ctx, layer));
    o.color = colour;
    o.extras.edit().annotScale = 1 / ctx.scale;
    ctx.document.add(std::move(o));
}

void addDimension(SvgImportContext& ctx, const XmlNode& g, int32_t layer, bool ownColour, Color3 colour) {
    const std::vector<double> n = numbersOf(g, "data-cota");
    // One value for p0 and three x y pairs are the least a dimension needs. A shorter list adds
    // nothing, yet importNativeAnnotation still reports the group as taken.
    if (n.size() < 7) return;
    Object o = annotation(ctx, AnnotDimension, kSvgDimensionName, layer);
    o.p0 = n[0];
    o.controlPoints = pairsFrom(n, 1, n.size());
    o.p2 = xmlAttrNumber(g, "data-factor", 0);
    o.extras.edit().dimText = xmlAttrText(g, "data-texto-cota", "");
    // -1 stands for "not given", which keeps it apart from a written 0 (no decimals).
    o.extras.edit().decimals = xmlAttr(g, "data-decimales") ? clampToInt(xmlAttrNumber(g, "data-decimales", 0)) : -1;
    const std::string* sep = xmlAttr(g, "data-separador");
    // Just the exact text "," selects the comma; an absent attribute or another text leaves 0.
    o.extras.edit().decimalSep = sep && *sep == "," ? ',' : 0;
    for (double a : numbersOf(g, "data-anclas")) o.extras.edit().dimAnchors.push_back(clampToInt(a));
    o.textHeight = textHeightOf(ctx, g);
    // Unlike addCurve, this takes ownColour as passed, without comparing it with the layer's
    // colour.
    o.hasColor = ownColour;
    o.color = colour;
    ctx.document.add(std::move(o));
}

void addLeader(SvgImportContext& ctx, const XmlNode& g, int32_t layer, bool ownColour, Color3 colour) {
    const std::vector<double> n = numbersOf(g, "data-directriz");
    if (n.size() < 4) return;
    Object o = annotation(ctx, AnnotLeader, kSvgLeaderName, layer);
    // Four or five numbers give two points, six or more give three; further numbers are ignored.
    // Extra bends come from data-codos below.
    o.controlPoints = pairsFrom(n, 0, 3);
    const std::vector<double> elbows = numbersOf(g, "data-codos");
    if (elbows.size() >= 2)
        for (const Vec3& e : pairsFrom(elbows, 0, elbows.size())) {
            // Each elbow goes in just before the last point, so the end of the leader stays the
            // end and the elbows keep their order: A B C with elbows D and E becomes A B D C, then
            // A B D E C. The size test stops at five points, and its lower bound keeps end() - 1
            // valid.
            if (o.controlPoints.size() < 2 || o.controlPoints.size() > 4) break;
            std::vector<Vec3>& control = o.controlPoints.edit();
            control.insert(control.end() - 1, e);
        }
    // The number is clamped to 0..4 before it is cast to the enum, so 9 becomes 4. Without the
    // attribute the arrow is left as the object has it.
    if (xmlAttr(g, "data-flecha"))
        setLeaderArrow(o, LeaderArrow(std::clamp(clampToInt(xmlAttrNumber(g, "data-flecha", 0)), 0, 4)));
    o.text = xmlAttrText(g, "data-texto", "");
    o.textHeight = textHeightOf(ctx, g);
    // The group carries no stroke of its own; its line does, in the colour
    // the leader is drawn with.
    if (!xmlAttr(g, "stroke")) {
        for (const XmlNode& c : g.children) {
            Color3 line;
            // A polyline whose stroke cannot be read is passed over; the first readable one
            // decides. If there is none, the colour handed in by the caller stays.
            if (c.name == "polyline" && parseSvgColor(xmlAttrText(c, "stroke", ""), line)) {
                // A line drawn in the layer's colour gives a leader without a colour of its own,
                // whatever ownColour was before.
                ownColour = !sameColour(line, layerColour(ctx, layer));
                colour = line;
                break;
            }
        }
    }
    o.hasColor = ownColour;
    o.color = colour;
    ctx.document.add(std::move(o));
}

void addViewport(SvgImportContext& ctx, const XmlNode& g, int32_t layer) {
    const std::vector<double> n = numbersOf(g, "data-ventana");
    const std::vector<double> r = numbersOf(g, "data-rect");
    // The values below are taken by fixed position up to n[25] and r[3], so both lengths are
    // checked before anything is indexed.
    if (n.size() < 26 || r.size() < 4) return;
    Object o = annotation(ctx, AnnotViewport, kSvgWindowName, layer);
    // v refers into o's extras, so it must not be used once o has been moved into the document at
    // the end.
    VpData& v = o.extras.edit().vp.edit();
    v.kind = std::clamp(clampToInt(n[0]), 0, 9);
    v.target = Vec3{n[1], n[2], n[3]};
    // Zero, a negative number and NaN all fail the comparison and give 0.02.
    v.scale = n[4] > 0 ? n[4] : 0.02;
    v.sectionStart = Vec3{n[5], n[6], n[7]};
    v.sectionEnd = Vec3{n[8], n[9], n[10]};
    v.sectionUp = Vec3{n[11], n[12], n[13]};
    v.sectionSide = clampToInt(n[14]);
    v.cutHeight = n[15];
    v.yaw = n[16];
    v.pitch = n[17];
    v.distance = n[18];
    v.showHidden = n[19] != 0;
    v.locked = n[20] != 0;
    v.showFrame = n[21] != 0;
    v.showTitle = n[22] != 0;
    v.showScale = n[23] != 0;
    v.showNorth = n[24] != 0;
    v.scaleBarStyle = clampToInt(n[25]);
    v.name = xmlAttrText(g, "data-nombre", "");
    const std::vector<double> placement = numbersOf(g, "data-colocacion");
    // Just the first number counts; a negative or missing one becomes 0.
    v.placement = placement.empty() ? 0 : std::max(0, clampToInt(placement[0]));
    // The key plan's pieces: four whole ids, 0 for a piece not drawn, the
    // key plan's window named; anything else is no link.
    const std::vector<double> keyPlan = numbersOf(g, "data-esquema");
    if (keyPlan.size() == 4 && keyPlan[0] >= 1 &&
        std::all_of(keyPlan.begin(), keyPlan.end(), [](double id) {
            // The bound 2e9 lies below the int32_t maximum of 2147483647, so the cast further down
            // is exact. One bad id drops the whole list: 3 0 7 12 is kept, 3 0 7.5 12 gives no
            // link at all.
            return std::isfinite(id) && id >= 0 && id <= 2e9 && id == std::floor(id);
        }))
        for (double id : keyPlan) v.keyPlan.push_back(int32_t(id));
    // The window a detail enlarges: one whole id; anything else is no link.
    const std::vector<double> source = numbersOf(g, "data-detalle");
    // The size is tested first because source[0] does not exist in an empty list. Two numbers are
    // refused, not cut down to the first.
    if (source.size() == 1 && std::isfinite(source[0]) && source[0] >= 1 && source[0] <= 2e9 &&
        source[0] == std::floor(source[0]))
        v.detailOf = int32_t(source[0]);
    // The loop variable is a non-const reference into the temporary list so that each name can be
    // moved out. Empty names, such as the middle one of "a||b", are left out.
    for (std::string& name : splitEscapedList(xmlAttrText(g, "data-apagadas", "")))
        if (!name.empty()) v.hiddenLayers.push_back(std::move(name));
    // Two opposite corners become four points in order round the frame: 10 20 110 80 gives
    // (10,20), (110,20), (110,80), (10,80).
    o.points = {Vec3{r[0], r[1], 0}, Vec3{r[2], r[1], 0}, Vec3{r[2], r[3], 0}, Vec3{r[0], r[3], 0}};
    o.closed = true;
    ctx.document.add(std::move(o));
}

void addHatch(SvgImportContext& ctx, const XmlNode& g, const SvgMatrix& matrix, int32_t layer, bool ownColour,
              Color3 colour) {
    const std::vector<double> n = numbersOf(g, "data-sombreado");
    Object o = annotation(ctx, AnnotHatch, kSvgHatchName, layer);
    // Each missing value gets its own default, so a list holding just 3 gives pattern 3, p0 2 and
    // p1 0.
    o.extras.edit().hatchPattern = n.empty() ? 0 : clampToInt(n[0]);
    o.p0 = n.size() > 1 ? n[1] : 2;
    o.p1 = n.size() > 2 ? n[2] : 0;
    // The loops come from path data in the element's coordinates, so they need the element matrix
    // and the sheet map, unlike the numbers above.
    const Mat4 sm = svgToSheetMatrix(ctx, matrix);
    for (const XmlNode& c : g.children) {
        if (c.name != "path") continue;
        for (const SvgSubpath& sp : parsePathData(xmlAttrText(c, "d", ""), ctx.budget)) {
            std::vector<Vec3> loop;
            loop.reserve(sp.points.size());
            for (const Vec3& p : sp.points) {
                Vec3 q = affinePoint(sm, p);
                q.z = 0;
                loop.push_back(q);
            }
            o.extras.edit().hatchLoops.push_back(dedupePoints(loop, true, 1e-9));
        }
        // Reading stops after the first path child; further loops have to be subpaths of that same
        // path.
        break;
    }
    // Without a single loop the hatch is dropped here, before it reaches the document.
    if (o.extras->hatchLoops.empty()) return;
    o.hasColor = ownColour;
    o.color = colour;
    ctx.document.add(std::move(o));
}

// Reads the run of hexadecimal digits at p and leaves p on the first character that is none. ok
// tells a real 0 from "no digit here", in which case p has not moved.
uint64_t hexValue(const char*& p, const char* end, bool& ok) {
    uint64_t v = 0;
    ok = false;
    while (p < end) {
        const char c = *p;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = (v << 4) | uint64_t(d);  // longer texts keep their last 16 digits
        ok = true;
        ++p;
    }
    return v;
}

}  // namespace

std::vector<uint64_t> parseHexKeys(const std::string& text) {
    std::vector<uint64_t> keys;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
        bool ok;
        const uint64_t v = hexValue(p, end, ok);
        // Stops at the end of the text or at a foreign character. Each earlier round has moved p
        // by at least one digit, so the loop ends. A prefix is not understood: "0x10" gives the
        // single key 0 and stops at the x.
        if (!ok) break;
        keys.push_back(v);
    }
    return keys;
}

std::vector<MeasureBinding> parseMeasureBindings(const std::string& text) {
    std::vector<MeasureBinding> out;
    size_t start = 0;
    // With <= an empty text still makes one round, whose empty piece has no colon and adds
    // nothing. After the last piece start is text.size() + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        // The first colon splits, so a name may hold colons but no semicolon: "2:a:b" gives param
        // 2 and text "a:b".
        const size_t colon = piece.find(':');
        if (colon != std::string::npos) {
            const std::string index = piece.substr(0, colon);
            // strtoll gives 0 for text without a leading number and the limits of long long on
            // overflow; the clamp then brings the value into int32_t range.
            const long long v = std::strtoll(index.c_str(), nullptr, 10);
            MeasureBinding b;
            b.param = int32_t(std::clamp<long long>(v, -2000000000LL, 2000000000LL));
            b.text = piece.substr(colon + 1);
            out.push_back(std::move(b));
        }
        start = end + 1;
    }
    return out;
}

bool importNativeAnnotation(SvgImportContext& ctx, const XmlNode& g, const SvgMatrix& matrix, int32_t layer,
                            bool ownColour, Color3 colour) {
    // Presence decides, not content: an empty or too short attribute still claims the group, and
    // its children are then not read.
    if (xmlAttr(g, "data-cota")) {
        addDimension(ctx, g, layer, ownColour, colour);
    } else if (xmlAttr(g, "data-directriz")) {
        addLeader(ctx, g, layer, ownColour, colour);
    } else if (xmlAttr(g, "data-ventana")) {
        addViewport(ctx, g, layer);
    } else if (const std::string* model = xmlAttr(g, "data-modelo")) {
        // Adds no object; when several groups carry this attribute, the last one read stays.
        ctx.document.companionFile = *model;
    } else if (xmlAttr(g, "data-sombreado")) {
        addHatch(ctx, g, matrix, layer, ownColour, colour);
    } else {
        return false;
    }
    return true;
}

bool importNativePath(SvgImportContext& ctx, const XmlNode& path, const SvgMatrix&, int32_t layer, bool ownColour,
                      Color3 colour) {
    if (const std::string* arcs = xmlAttr(path, "data-arcos")) {
        const std::vector<double> n = parseNumberList(*arcs);
        // data-arcos claims the path even when too short, so nothing is added and d is not read as
        // plain geometry. An unusable spiral below does fall back to d.
        if (n.size() < 6) return true;
        Object o;
        o.name = kSvgPolylineName;
        o.prim = PrimBulgePolyline;
        // Numbers come in threes: x, y, bulge. Eight numbers give two points, and the two left
        // over are ignored.
        for (size_t i = 0; i + 2 < n.size(); i += 3) {
            o.controlPoints.push_back(Vec3{n[i], n[i + 1], 0});
            o.bulges.push_back(n[i + 2]);
        }
        const std::string d = xmlAttrText(path, "d", "");
        o.closed = d.find_first_of("Zz") != std::string::npos;
        // Each bulge belongs to the segment that starts at its point. An open line has one segment
        // fewer than points, so the last bulge goes; a closed one needs it for the segment back to
        // the start. closed must be known before this step, and both before tessellate().
        if (!o.closed && !o.bulges.empty()) o.bulges.edit().pop_back();
        o.tessellate();
        addCurve(ctx, std::move(o), layer, ownColour, colour);
        return true;
    }
    const std::vector<double> k = numbersOf(path, "data-espiral");
    if (k.size() >= 7) {
        Object o;
        o.name = kSvgSpiralName;
        o.prim = PrimSpiral;
        o.frame.edit().origin = Vec3{k[0], k[1], 0};
        o.frame.edit().u = Vec3{k[2], k[3], 0};
        // v is u turned a quarter to the left: u (1,0) gives v (0,1), u (0,1) gives v (-1,0).
        o.frame.edit().v = Vec3{-k[3], k[2], 0};
        o.p0 = k[4];
        o.p1 = k[5];
        o.p2 = k[6];
        SpiralParams sp;
        // The order matters: the frame is put right first, then spiralParams fills sp, and isValid
        // looks at the filled values. If one step fails, o is discarded and the path is read from
        // d.
        if (orthonormalizeFrame(o.frame.edit()) && o.spiralParams(sp) && sp.isValid()) {
            o.tessellate();
            addCurve(ctx, std::move(o), layer, ownColour, colour);
            return true;
        }
    }
    return false;
}

bool importNativeFreeCurve(SvgImportContext& ctx, const XmlNode& path, bool closed, const SvgMatrix&, int32_t layer,
                           bool ownColour, Color3 colour) {
    const std::vector<double> n = numbersOf(path, "data-cp");
    // Four numbers are two control points, the least for a curve. Returning false lets importPath
    // go on with the points it has already read.
    if (n.size() < 4) return false;
    Object o;
    o.name = kSvgCurveName;
    o.prim = PrimFreeCurve;
    o.controlPoints = pairsFrom(n, 0, n.size());
    o.closed = closed;
    o.tessellate();
    addCurve(ctx, std::move(o), layer, ownColour, colour);
    return true;
}

void readNativeLayerSettings(SvgImportContext& ctx, const XmlNode& g, int32_t layer) {
    if (layer < 0 || size_t(layer) >= ctx.document.layers.size()) return;
    Layer& l = ctx.document.layers[size_t(layer)];
    const std::vector<double> c = numbersOf(g, "data-color");
    // With fewer than three numbers the layer keeps the colour it had.
    if (c.size() >= 3) l.color = Color3{colorByte(c[0]), colorByte(c[1]), colorByte(c[2])};
    // From here on a missing attribute sets the default instead of keeping the old value. When two
    // groups name the same layer, the settings of the later one stand.
    l.visible = flagOf(g, "data-visible", 1);
    l.locked = flagOf(g, "data-bloqueada", 0);
    l.lineType = clampToInt(xmlAttrNumber(g, "data-trazo", 0));
    l.construction = flagOf(g, "data-construccion", 0);
    l.lineWeight = xmlAttrNumber(g, "stroke-width", 0.25);
}

void applyNativeObjectAttributes(SvgImportContext& ctx, const XmlNode& el, size_t first) {
    auto& objects = ctx.document.objects;
    // The element added no object, so there is nothing to apply.
    if (first >= objects.size()) return;
    // fileIds runs parallel to objects; new places hold 0, which means no id recorded.
    if (ctx.fileIds.size() < objects.size()) ctx.fileIds.resize(objects.size(), 0);
    // Children are handled before the group around them, so an id a child has already recorded is
    // not overwritten by the group's.
    if (xmlAttr(el, "data-id") && ctx.fileIds[first] == 0) {
        const int32_t id = clampToInt(xmlAttrNumber(el, "data-id", 0));
        if (id > 0) ctx.fileIds[first] = id;
    }
    for (double g : numbersOf(el, "data-guia")) {
        // The file's group number is translated to the document's; a number that is not in the map
        // guides nothing.
        const auto it = ctx.groupIdMap.find(clampToInt(g));
        if (it != ctx.groupIdMap.end()) ctx.guides.emplace_back(it->second, first);
    }

    const int32_t group = clampToInt(xmlAttrNumber(el, "data-grupo", 0));
    const int32_t view = clampToInt(xmlAttrNumber(el, "data-vista", 0));
    const bool hidden = flagOf(el, "data-oculto", 0);
    const bool copy = flagOf(el, "data-copia", 0);
    const bool retouched = flagOf(el, "data-retocado", 0);
    uint64_t genKey = 0;
    if (const std::string* g = xmlAttr(el, "data-gen")) {
        const std::vector<uint64_t> keys = parseHexKeys(*g);
        if (!keys.empty()) genKey = keys[0];
    }
    // -1 means "not given", so a written weight of 0 still counts. The line type below follows the
    // same rule.
    const double weight = xmlAttr(el, "data-grosor") ? xmlAttrNumber(el, "data-grosor", -1) : -1;
    const int32_t lineType = xmlAttr(el, "data-trazo-propio") ? clampToInt(xmlAttrNumber(el, "data-trazo-propio", 0)) : -1;
    const std::vector<MeasureBinding> bindings = parseMeasureBindings(xmlAttrText(el, "data-atado", ""));
    const int32_t link = clampToInt(xmlAttrNumber(el, "data-vinculo", 0));
    const std::vector<double> linkMatrix = numbersOf(el, "data-vinculo-matriz");
    // The object's own name where its element would name it otherwise, and
    // its kind where that name does not tell it; files without them read
    // back as before, named after their elements.
    const std::string* name = xmlAttr(el, "data-nombre-objeto");
    ObjectKind kind = ObjectKind::Other;
    const bool hasKind = xmlAttr(el, "data-clase") &&
                         objectKindFromNumber(clampToInt(xmlAttrNumber(el, "data-clase", -1)), kind);
    // Leaving here spares the copies and also keeps flags set by an inner element, since the loop
    // below writes hidden, isCopy, genKey and retouched even when they are off. !(weight >= 0)
    // also treats NaN as not given.
    if (group == 0 && view == 0 && !hidden && !copy && genKey == 0 && !retouched && bindings.empty() &&
        !(weight >= 0) && lineType < 0 && link == 0 && !name && !hasKind)
        return;
    int32_t mappedGroup = 0;
    if (group != 0) {
        const auto it = ctx.groupIdMap.find(group);
        // A group number missing from the map leaves mappedGroup 0; the file's own number is not
        // carried over.
        if (it != ctx.groupIdMap.end()) mappedGroup = it->second;
    }
    for (size_t i = first; i < objects.size(); ++i) {
        Object c = *objects[i];
        if (group != 0) c.groupId = mappedGroup;
        if (view != 0) c.extras.edit().viewId = view;
        c.hidden = hidden;
        c.extras.edit().isCopy = copy;
        c.extras.edit().genKey = genKey;
        c.extras.edit().retouched = retouched;
        if (!bindings.empty()) c.extras.edit().bindings = bindings;
        if (weight >= 0) c.lineWeight = weight;
        if (lineType >= 0) c.lineType = kindNumber(lineType);
        if (name) c.name = *name;
        // An explicit kind wins over one told by the name. The name has to be set first, because
        // kindOfSavedName reads it from c.
        if (hasKind) c.kind = kind;
        else if (name) c.kind = kindOfSavedName(c.name);
        if (link != 0) {
            c.linkId = link;
            if (linkMatrix.size() >= 16) {
                // This matrix hides the id of the same name, which has been stored just above.
                // With fewer than 16 numbers the id is set and the transform stays as it was.
                Mat4 link;
                for (int k = 0; k < 16; ++k) link[k] = linkMatrix[size_t(k)];
                c.linkTransform = link;
            }
        }
        objects[i] = std::make_shared<const Object>(std::move(c));
    }
}
