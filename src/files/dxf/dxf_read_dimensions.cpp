// Dimensions of the DXF reader: a DIMENSION entity becomes one editable
// dimension object with the style values of its dimension style and its own
// overrides, or is declined (the dispatcher then draws its block).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files/dxf/dxf_read_state.h"
#include "model/annotation.h"
#include "model/dimension.h"
#include "model/images.h"
#include "model/object.h"

namespace {

// Changes only the letters a to z, so the bytes of accented UTF-8 letters pass through as they
// are. Style names and arrowhead names are compared in this form, which makes their lookup ignore
// case.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// A point counts as present only with both its x (group c) and its y (group c + 10). Since
// groupReal falls back to 0, a missing coordinate would otherwise put the point on an axis
// unnoticed.
bool hasGroupXY(const DxfEntity& e, int c) { return hasGroup(e, c) && hasGroup(e, c + 10); }

// The result is in millimetres with z dropped. The entity's own axes are not applied, so callers
// must first have refused tilted extrusions, as readDimension does.
Vec3 point2d(const DR& r, const DxfEntity& e, int c) {
    return Vec3{groupReal(e, c, 0) * r.mmPerUnit, groupReal(e, c + 10, 0) * r.mmPerUnit, 0};
}

double cross2(Vec3 a, Vec3 b) { return a.x * b.y - a.y * b.x; }

// Counts the bytes that do not continue a UTF-8 character (10xxxxxx): "é" has two bytes and counts
// once. The estimate of the text width relies on this.
size_t codePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Gives the end of an angle's leg on the ray from V along dir: the farther of a and b, projected
// onto that ray. With V at 0 and ends at -2 and 5 along dir, h is 5. When neither end lies ahead
// of V, half the distance from V to the arc point serves instead.
Vec3 legPoint(Vec3 V, Vec3 dir, Vec3 a, Vec3 b, Vec3 arc) {
    double h = std::max(vecDot(a - V, dir), vecDot(b - V, dir));
    if (!(h > 1e-9)) h = vecLength(arc - V) / 2;
    return V + dir * h;
}

// Both comparisons fail for a NaN or an infinity as well as for huge values. z is not looked at.
bool sanePoint(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e12 && std::fabs(p.y) <= 1e12; }

}  // namespace

void visitDimStyleOverrides(const DxfEntity& e, const std::function<bool(int32_t, const DxfPair&)>& visit) {
    bool inStyle = false;
    for (size_t i = 0; i < e.pairs.size(); ++i) {
        const DxfPair& p = e.pairs[i];
        if (p.code == 1000 && p.value() == "DSTYLE") { inStyle = true; continue; }
        if (!inStyle) continue;
        if (p.code == 1002) {
            if (p.value() == "}") break;
            continue;
        }
        // The list alternates a 1070 pair holding the variable's number with a pair holding its
        // value: 1070/140 then 1040/3.5 calls visit(140, the 1040 pair). When visit answers true,
        // the value pair is consumed too. A 1070 that ends the entity has no value and is not
        // visited.
        if (p.code == 1070 && i + 1 < e.pairs.size() && visit(dxfValueInt(p.value()), e.pairs[i + 1])) ++i;
    }
}

LeaderArrow dxfLeaderHead(const DR& r, const DxfEntity& e) {
    if (groupInt(e, 71, 1) == 0) return LeaderArrow::None;
    std::string styleName(groupText(e, 3));
    if (styleName.empty()) styleName = r.dimStyleName;
    auto sit = r.dimStyles.find(upperAscii(styleName));
    // The style gives the starting handle, and the header's values stand in when the style is not
    // in the table. An override below replaces it.
    std::string handle = sit == r.dimStyles.end() ? r.headerDimStyle.leaderHeadHandle : sit->second.leaderHeadHandle;
    std::string name;
    // DIMLDRBLK (group 341) overridden: by the handle of the block record,
    // or (as some writers do) by the block's name.
    visitDimStyleOverrides(e, [&](int32_t var, const DxfPair& p) {
        if (var != 341) return false;
        // Name and handle exclude each other: the one not given is cleared, because a handle that
        // resolves below would overwrite the name.
        if (p.code == 1000) {
            name.assign(p.value());
            handle.clear();
        } else {
            handle.assign(p.value());
            name.clear();
        }
        return true;
    });
    if (!handle.empty()) {
        auto it = r.blockRecordNames.find(handle);
        // The second search covers a handle written with lowercase hexadecimal digits where the
        // table has uppercase ones. A handle found in neither form leaves the name as it was.
        if (it == r.blockRecordNames.end()) it = r.blockRecordNames.find(upperAscii(handle));
        if (it != r.blockRecordNames.end()) name = it->second;
    }
    std::string key = upperAscii(name);
    // "_OPEN30" and "OPEN30" thus match the same entry. An empty or unlisted name falls through to
    // the filled head.
    if (!key.empty() && key.front() == '_') key.erase(0, 1);
    static const struct {
        const char* name;
        LeaderArrow head;
    } kHeads[] = {{"OPEN", LeaderArrow::Open},       {"OPEN30", LeaderArrow::Open}, {"OPEN90", LeaderArrow::Open},
                  {"OBLIQUE", LeaderArrow::Oblique}, {"ARCHTICK", LeaderArrow::Oblique},
                  {"DOT", LeaderArrow::Dot},         {"DOTSMALL", LeaderArrow::Dot},
                  {"NONE", LeaderArrow::None}};
    for (const auto& h : kHeads)
        if (key == h.name) return h.head;
    return LeaderArrow::Filled;
}

// Every return of false comes before addEntityObject, so a declined dimension leaves no object and
// no count behind. Keep new checks ahead of that call, or the dimension could be drawn twice.
bool readDimension(DR& r, const DxfEntity& e) {
    int32_t flags = groupInt(e, 70, 0);
    // The low three bits are the kind and the higher ones are flags: 163 = 128 + 32 + 3 is a
    // diameter.
    int32_t type = flags & 7;
    OcsAxes axes = arbitraryAxis(groupExtrusion(e));
    // The points are flattened to x and y from here on, so only an extrusion close to +Z is
    // accepted.
    if (axes.n.z < 0.999) return false;

    std::string styleName(groupText(e, 3));
    if (styleName.empty()) styleName = r.dimStyleName;
    auto sit = r.dimStyles.find(upperAscii(styleName));
    // A copy, so that the overrides of this entity do not reach other dimensions of the same
    // style.
    DxfDimStyle st = sit == r.dimStyles.end() ? r.headerDimStyle : sit->second;

    // Overrides of the entity's extended data ("DSTYLE" list).
    visitDimStyleOverrides(e, [&st](int32_t var, const DxfPair& p) {
        std::string_view v = p.value();
        switch (var) {
            case 3: st.suffix.assign(v); break;
            case 40: st.scale = dxfValueReal(v); break;
            case 140: st.textHeight = dxfValueReal(v); break;
            case 144: st.lengthFactor = dxfValueReal(v); break;
            case 179: st.angleDecimals = dxfValueInt(v); break;
            case 271: st.decimals = dxfValueInt(v); break;
            case 278: st.decimalSeparator = dxfValueInt(v); break;
            default: return false;
        }
        return true;
    });

    bool hasTextPoint = hasGroupXY(e, 11);
    Vec3 textPoint{0, 0, 0};
    if (hasTextPoint) {
        // The text point is given in the entity's own coordinate system, hence the conversion that
        // point2d does without.
        textPoint = ocsToWcs(axes, groupPoint(e, 11)) * r.mmPerUnit;
        textPoint.z = 0;
    }

    Object o;
    o.annot = AnnotDimension;
    o.name = "Cota";
    DimKind kind = DimKind::Horizontal;
    std::vector<Vec3> pts;
    switch (type) {
        case 3:
        case 4: {
            if (!hasGroupXY(e, 10) || !hasGroupXY(e, 15)) return false;
            Vec3 p10 = point2d(r, e, 10), p15 = point2d(r, e, 15);
            if (vecLength(p15 - p10) < 1e-9) return false;
            // For a radius, group 10 is the centre. For a diameter, 10 and 15 are opposite points
            // of the circle: (0, 0) and (10, 0) give the centre (5, 0).
            Vec3 centre = type == 4 ? p10 : (p10 + p15) * 0.5;
            Vec3 tp = textPoint;
            if (!hasTextPoint) {
                tp = p15;
                double leader = groupReal(e, 40, 0);
                if (leader > 0) tp = p15 + vecNormalize(p15 - centre) * (leader * r.mmPerUnit);
            }
            pts = {centre, p15, tp};
            kind = type == 4 ? DimKind::Radius : DimKind::Diameter;
            break;
        }
        case 5: {
            for (int c : {13, 14, 15, 10})
                if (!hasGroupXY(e, c)) return false;
            Vec3 p13 = point2d(r, e, 13), p14 = point2d(r, e, 14), p15 = point2d(r, e, 15), p10 = point2d(r, e, 10);
            if (vecLength(p13 - p15) < 1e-9 || vecLength(p14 - p15) < 1e-9 || vecLength(p10 - p15) < 1e-9) return false;
            double a1 = std::atan2(p13.y - p15.y, p13.x - p15.x), a2 = std::atan2(p14.y - p15.y, p14.x - p15.x);
            // The sweep runs anticlockwise from p13 to p14 and ends up above 0 and at most a full
            // turn. Directions of 170° and -170° differ by -340°, which becomes 20°, with the
            // middle at 180°. Equal directions count as a full turn.
            double d = std::fmod(a2 - a1, 2 * std::numbers::pi);
            if (d < 0) d += 2 * std::numbers::pi;
            if (!(d > 0)) d += 2 * std::numbers::pi;
            double rad = vecLength(p10 - p15);
            // Only the distance of p10 from the vertex is used; the arc point itself is set on the
            // middle of the sweep.
            Vec3 arc = p15 + Vec3{std::cos(a1 + d / 2), std::sin(a1 + d / 2), 0} * rad;
            pts = {p15, p13, p14, arc};
            kind = DimKind::Angle;
            break;
        }
        case 2: {
            for (int c : {13, 14, 15, 10, 16})
                if (!hasGroupXY(e, c)) return false;
            Vec3 p13 = point2d(r, e, 13), p14 = point2d(r, e, 14), p15 = point2d(r, e, 15), p10 = point2d(r, e, 10),
                 p16 = point2d(r, e, 16);
            Vec3 d1 = p14 - p13, d2 = p10 - p15;
            double l1 = vecLength(d1), l2 = vecLength(d2);
            if (l1 < 1e-9 || l2 < 1e-9) return false;
            double cr = cross2(d1, d2);
            // The cross product is l1 * l2 * sine, so this refuses nearly parallel lines whatever
            // their length, before the division by cr.
            if (std::fabs(cr) < l1 * l2 * 1e-12) return false;
            // Solves for the place on the first line where the second crosses it. For (0, 0)–(4,
            // 0) and (6, -1)–(6, 1), cr is 8 and t is 12 / 8 = 1.5, so V is (6, 0), beyond the end
            // of the first line.
            double t = cross2(p15 - p13, d2) / cr;
            Vec3 V = p13 + d1 * t;
            if (vecLength(p16 - V) < 1e-9) return false;
            Vec3 q = vecNormalize(p16 - V);
            Vec3 u1 = d1 / l1, u2 = d2 / l2;
            if (vecDot(u1, q) < -1e-12) u1 = -u1;
            if (vecDot(u2, q) < -1e-12) u2 = -u2;
            pts = {V, legPoint(V, u1, p13, p14, p16), legPoint(V, u2, p15, p10, p16), p16};
            kind = DimKind::Angle;
            break;
        }
        case 0:
        case 1: {
            for (int c : {13, 14, 10})
                if (!hasGroupXY(e, c)) return false;
            Vec3 p13 = point2d(r, e, 13), p14 = point2d(r, e, 14), p10 = point2d(r, e, 10);
            if (type == 0) {
                double rot = groupReal(e, 50, 0) * std::numbers::pi / 180;
                if (std::fabs(std::sin(rot)) < 1e-6) {
                    kind = DimKind::Horizontal;
                } else if (std::fabs(std::cos(rot)) < 1e-6) {
                    kind = DimKind::Vertical;
                } else {
                    kind = DimKind::Aligned;
                    Vec3 dir{std::cos(rot), std::sin(rot), 0};
                    // A rotated dimension measures only the part along its direction, so p14 is
                    // moved to its projection and the result treated as aligned. From (0, 0) to
                    // (10, 0) at 60° the measure is 5. Points square to the direction project onto
                    // each other and are declined.
                    p14 = p13 + dir * vecDot(p14 - p13, dir);
                    if (vecLength(p14 - p13) < 1e-9) return false;
                }
            } else {
                if (vecLength(p14 - p13) < 1e-9) return false;
                kind = DimKind::Aligned;
            }
            pts = {p13, p14, p10};
            break;
        }
        default:
            return false;
    }
    setDimensionKind(o, kind);
    o.controlPoints = pts;

    // The text.
    std::string text;
    if (hasGroup(e, 1)) {
        std::vector<std::string> lines = mtextLines(r.text(groupText(e, 1)));
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) text += ' ';
            text += lines[i];
        }
        // "<>" alone stands for the measured value, which an empty dimText expresses here.
        if (text == "<>") text.clear();
    }
    if (text.empty() && !st.suffix.empty()) {
        std::string suffix = r.text(st.suffix);
        // A suffix without the placeholder goes after the value: " mm" becomes "<> mm", while
        // "R<>" stays as it is.
        text = suffix.find("<>") != std::string::npos ? suffix : "<>" + suffix;
    }
    truncateUtf8(text, 256);
    o.extras.edit().dimText = text;

    bool angle = type == 2 || type == 5;
    if (angle) {
        // A setting of 1 for angles, or 2 for lengths, is not stored, nor is one outside 0 to 8.
        // An angle setting of -1 defers to the decimals for lengths.
        if (st.angleDecimals >= 0 && st.angleDecimals <= 8 && st.angleDecimals != 1) o.extras.edit().decimals = st.angleDecimals;
        else if (st.angleDecimals == -1 && st.decimals >= 0 && st.decimals <= 8 && st.decimals != 1) o.extras.edit().decimals = st.decimals;
    } else if (st.decimals >= 0 && st.decimals <= 8 && st.decimals != 2) {
        o.extras.edit().decimals = st.decimals;
    }
    if (st.decimalSeparator == 44) o.extras.edit().decimalSep = ',';

    double S = r.sheetScale();
    double scale = st.scale > 0 && std::isfinite(st.scale) ? st.scale : 1;
    double th = st.textHeight > 0 && std::isfinite(st.textHeight) ? st.textHeight : 2.5;
    // The height is kept as on paper, and annotScale below takes it back to model size. Style
    // scale 50, height 2.5, 1 mm per unit and S = 0.02 give 2.5 here and an annotScale of 50.
    o.textHeight = std::clamp(scale * th * r.mmPerUnit * S, 0.1, 1000.0);
    double lf = st.lengthFactor > 0 && std::isfinite(st.lengthFactor) ? st.lengthFactor : 1;
    // Millimetres per displayed unit: a drawing in metres with length factor 1 gives 1000, and
    // with length factor 1000 gives 1, which is stored as 0.
    o.p2 = r.mmPerUnit / lf;
    if (std::fabs(o.p2 - 1) <= 1e-12) o.p2 = 0;
    o.extras.edit().annotScale = 1 / S;

    for (Vec3 p : o.controlPoints)
        if (!sanePoint(p)) return false;
    if (!std::isfinite(o.p2) || (hasTextPoint && !(std::isfinite(textPoint.x) && std::isfinite(textPoint.y)))) return false;

    if (hasTextPoint) {
        // The layout is built on a copy, just to learn the final text and where it falls by
        // default.
        Object laid = o;
        buildAnnotation(laid);
        double hp = o.textHeight / S;
        double W = double(codePoints(*laid.text)) * hp * 0.55;
        if (kind == DimKind::Radius || kind == DimKind::Diameter) {
            // Moves the third point from the middle of the text to its lower left, less a 0.8 mm
            // paper gap. With S = 1, height 2.5 and W = 8.25, a text point of (20, 10) gives
            // (15.075, 7.95).
            o.controlPoints.edit()[2] = Vec3{textPoint.x - W / 2 - 0.8 / S, textPoint.y - 0.8 / S - hp / 2, 0};
        } else if (flags & 128) {
            double rho = laid.extras->textAngle;
            Vec3 centre = laid.extras->textAnchor + Vec3{std::cos(rho), std::sin(rho), 0} * (W / 2) +
                          Vec3{-std::sin(rho), std::cos(rho), 0} * (hp / 2);
            centre.z = 0;
            // A text placed by the user adds one more control point, but only when it lies over a
            // quarter of its height from the default place; smaller differences keep the automatic
            // layout.
            if (vecLength(textPoint - centre) > hp / 4) o.controlPoints.push_back(textPoint);
        }
    }
    addEntityObject(r, std::move(o), e);
    ++r.report.editableDimensions;
    return true;
}
