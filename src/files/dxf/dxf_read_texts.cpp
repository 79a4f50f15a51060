// Texts and leaders of the DXF reader: TEXT, visible ATTRIB and MTEXT become
// one text object per line on sheets (counted and skipped in the model);
// LEADER becomes a leader object on sheets, a plain curve in the model.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files/dxf/dxf_read_state.h"
#include "model/annotation.h"
#include "model/object.h"
#include "model/sampling.h"
#include "model/sanitize.h"

namespace {

size_t codePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void trimRight(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
}

// Every 3 in file order, then the 1.
std::string mtextRaw(const DxfEntity& e) {
    std::string raw;
    for (const DxfPair& p : e.pairs)
        if (p.code == 3) raw += p.value();
    raw += groupText(e, 1);
    return raw;
}

}  // namespace

void readText(DR& r, const DxfEntity& e, bool isMText) {
    if (!r.onSheets()) {
        ++r.report.textsIgnored;
        return;
    }
    double S = r.sheetScale();
    double h = groupReal(e, 40, 2.5) * r.mmPerUnit;
    double rot = groupReal(e, 50, 0) * std::numbers::pi / 180;
    Vec3 at = groupPoint(e, 10);
    std::string raw = isMText ? mtextRaw(e) : std::string(groupText(e, 1));
    if (isMText && hasGroup(e, 11)) {
        Vec3 dir = groupPoint(e, 11);
        if (vecLength(dir) > 1e-12) rot = std::atan2(dir.y, dir.x);
    }
    OcsAxes axes = arbitraryAxis(groupExtrusion(e));
    if (!isMText) at = ocsToWcs(axes, at);
    std::string decoded = r.text(raw);
    std::vector<std::string> lines = isMText ? mtextLines(decoded) : std::vector<std::string>{decoded};
    size_t m = 1;
    for (const std::string& l : lines) m = std::max(m, codePoints(l));
    double nLines = double(lines.size());
    Vec3 base = at * r.mmPerUnit;
    double c = std::cos(rot), s = std::sin(rot);
    Vec3 dir{c, s, 0}, up{-s, c, 0};
    // The characters' width relative to their usual one; negative for a
    // text that runs back along its baseline (mirrored).
    double widthFactor = 1;
    if (!isMText) {
        int32_t h72 = groupInt(e, 72, 0), v73 = groupInt(e, 73, 0);
        // The width factor stretches every character along the line.
        widthFactor = groupReal(e, 41, 1);
        if (!(widthFactor > 0) || !std::isfinite(widthFactor)) widthFactor = 1;
        // The text's run and up directions are those of its object
        // coordinate system seen from above, each turned over by the
        // generation flags (2 backwards, 4 upside down): an extrusion of
        // (0, 0, -1) mirrors the text, which then runs to the left.
        const int32_t generation = groupInt(e, 71, 0);
        Vec3 run = ocsToWcs(axes, Vec3{c, s, 0} * ((generation & 2) ? -1.0 : 1.0));
        Vec3 rise = ocsToWcs(axes, Vec3{-s, c, 0} * ((generation & 4) ? -1.0 : 1.0));
        run.z = rise.z = 0;
        bool mirrored = false;
        if (vecLength(run) > 1e-9 && vecLength(rise) > 1e-9) {
            dir = vecNormalize(run);
            mirrored = dir.x * rise.y - dir.y * rise.x < 0;
        }
        auto upOf = [&](Vec3 d) { return mirrored ? Vec3{d.y, -d.x, 0} : Vec3{-d.y, d.x, 0}; };
        up = upOf(dir);
        const double W = double(std::max<size_t>(1, codePoints(decoded))) * h * 0.55 * widthFactor;
        const Vec3 second = hasGroup(e, 11) ? ocsToWcs(axes, groupPoint(e, 11)) * r.mmPerUnit : base;
        const double length = vecLength(Vec3{second.x - base.x, second.y - base.y, 0});
        if ((h72 == 3 || h72 == 5) && hasGroup(e, 11) && length > 1e-12 && std::isfinite(length)) {
            // Aligned and fitted texts run from the first point to the
            // second, on the baseline. An aligned text's height follows from
            // the run (its characters keep their proportions); a fitted one
            // keeps its height and its characters widen to fill the run.
            dir = Vec3{second.x - base.x, second.y - base.y, 0} / length;
            up = upOf(dir);
            if (h72 == 3)
                h = length / (W / h);
            else
                widthFactor *= length / W;
        } else if ((h72 != 0 || v73 != 0) && hasGroup(e, 11)) {
            base = second;
            if (h72 == 1 || h72 == 4) base -= dir * (W / 2);
            else if (h72 == 2) base -= dir * W;
            if (v73 == 2 || h72 == 4) base -= up * (h / 2);
            else if (v73 == 3) base -= up * h;
        }
        // Our text turns by the angle of its up direction less a quarter
        // turn; a mirrored one runs against that angle's direction.
        rot = std::atan2(up.y, up.x) - std::numbers::pi / 2;
        if (mirrored) widthFactor = -widthFactor;
    } else {
        int32_t a = groupInt(e, 71, 1);
        int32_t col = ((a - 1) % 3 + 3) % 3, row = (a - 1) / 3;
        base -= dir * (0.55 * double(m) * h * col / 2);
        base -= up * h;
        if (row == 1) base += up * (nLines * 1.6 * h / 2);
        else if (row == 2) base += up * (nLines * 1.6 * h - 0.6 * h);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        trimRight(line);
        if (line.empty()) continue;
        Vec3 p = base - up * (double(i) * 1.6 * h);
        p.z = 0;
        Object o;
        o.annot = AnnotText;
        o.controlPoints = {p};
        o.p0 = rot;
        o.text = std::move(line);
        o.textHeight = h * S;
        o.extras.edit().annotScale = 1 / S;
        o.extras.edit().widthFactor = widthFactor;
        o.name = "Texto";
        addEntityObject(r, std::move(o), e);
    }
}

void readLeader(DR& r, const DxfEntity& e) {
    std::vector<Vec3> verts;
    std::vector<double> xs, ys, zs;
    for (const DxfPair& p : e.pairs) {
        if (p.code == 10 && xs.size() < 1000) xs.push_back(dxfValueReal(p.value()));
        else if (p.code == 20 && ys.size() < 1000) ys.push_back(dxfValueReal(p.value()));
        else if (p.code == 30 && zs.size() < 1000) zs.push_back(dxfValueReal(p.value()));
    }
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        verts.push_back(r.mm(Vec3{xs[i], ys[i], i < zs.size() ? zs[i] : 0}));
    // A vertex that is no number would vanish in the merging below.
    if (!dxfPointsHold(r, verts, e)) return;
    verts = dedupePoints(verts, false, 1e-9);
    if (verts.size() < 2) return;
    if (!r.onSheets()) {
        addDxfCurve(r, verts, false, e, "Directriz");
        return;
    }
    double S = r.sheetScale();
    Object o;
    o.annot = AnnotLeader;
    o.controlPoints.push_back(verts.front());
    for (size_t i = 1; i <= 3 && i + 1 < verts.size(); ++i) o.controlPoints.push_back(verts[i]);
    o.controlPoints.push_back(verts.back());
    setLeaderArrow(o, dxfLeaderHead(r, e));
    double hUnits = groupReal(e, 40, 2.5);
    double h = hUnits * r.mmPerUnit;
    auto it = r.mtextByHandle.find(groupText(e, 340));
    if (!groupText(e, 340).empty() && it != r.mtextByHandle.end()) {
        std::vector<std::string> lines = mtextLines(r.text(mtextRaw(*it->second)));
        // An empty first line adds nothing; later empty lines stay.
        std::string text;
        bool started = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string l = lines[i];
            trimRight(l);
            if (i == 0 && l.empty()) continue;
            if (started) text += '\n';
            text += l;
            started = true;
        }
        o.text = std::move(text);
        h = groupReal(*it->second, 40, hUnits) * r.mmPerUnit;
    }
    if (auto* text = o.text.editIfStored()) clampLeaderText(*text);
    o.textHeight = (h > 0 && std::isfinite(h)) ? h * S : 3.5;
    o.extras.edit().annotScale = 1 / S;
    o.name = "Directriz";
    const size_t before = r.doc.objects.size();
    addEntityObject(r, std::move(o), e);
    std::string_view handle = groupText(e, 5);
    if (r.doc.objects.size() > before && !handle.empty()) r.leadersRead.emplace(handle);
}

std::string_view dxfHeadPieceLeader(const DxfEntity& e) {
    bool own = false;
    for (const DxfPair& p : e.pairs) {
        if (p.code == 1001) own = p.value() == kDxfOwnApp;
        else if (own && p.code == 1005) return p.value();
    }
    return {};
}
