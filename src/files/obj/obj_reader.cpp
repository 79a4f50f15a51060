#include "files/obj/obj_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "files/obj/obj_format.h"
#include "model/images.h"
#include "model/object_recompute_work.h"
#include "platform/parallel_work.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line without trailing blanks, tabs and carriage returns, from its
// first character that is neither a blank nor a tab; empty when there is
// none.
std::string_view keyedLine(const char* begin, const char* end) {
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    while (begin < end && isBlank(*begin)) ++begin;
    return {begin, static_cast<size_t>(end - begin)};
}

Color3 vertexColor(double r, double g, double b) {
    auto byte = [](double c) -> unsigned char {
        const double v = c * 255 + 0.5;
        if (std::isnan(v) || v >= 255) return 255;
        if (!(v > 0)) return 0;
        return static_cast<unsigned char>(static_cast<int>(v));
    };
    return {byte(r), byte(g), byte(b)};
}

// What one thread makes of its stretch of lines.
struct Chunk {
    // Polygon: a face of more than three corners. Seam: a "#@costura" line,
    // its pairs read here already. Skip: a face or polyline naming a vertex
    // that does not exist.
    enum Kind : uint8_t { State, Polygon, Polyline, Seam, Skip };
    // (32 bytes: a file of tiny objects holds one for each.)
    struct Record {
        Kind kind;
        bool joined = false;     // State: the range is in `joined`, not in the text
        uint32_t localVertices;  // vertices of this stretch before the line
        size_t triangles;        // triangle faces of this stretch before the line
        size_t from, to;         // State: byte range of the line; Seam: range in seams; else range in raw
    };
    // From triangle face `first` of the stretch on, `vertices` vertices of
    // the stretch come before each one (a new entry whenever that changes).
    struct Stamp {
        size_t first;
        uint32_t vertices;
    };
    std::vector<Vec3> vertices;
    // Both empty until the stretch's first vertex with a colour, then one
    // per vertex.
    std::vector<Color3> colors;
    std::vector<uint8_t> hasColor;
    // Triangle faces, three numbers each: as written, then resolved (a first
    // number below 0 marks one naming a missing vertex). Nearly every face of
    // a large file is one, so they carry no record of their own.
    std::vector<int32_t> tris;
    std::vector<Stamp> stamps;
    size_t skippedTriangles = 0;
    std::vector<int32_t> raw;  // other faces and polylines: numbers as written, then resolved
    std::vector<Vec3> seams;   // the finite pairs of the "#@costura" lines
    std::vector<Record> records;
    // State lines joined from lines continued with a backslash.
    std::string joined;
    // The text's last line has no line feed and does not read whole.
    bool endsEarly = false;
    // Faces of more than three corners and polylines naming a missing
    // vertex, and face and polyline lines left out for too few readable
    // vertex numbers (the cut last line aside, which endsEarly tells).
    size_t unreadableFaces = 0;
};

// The text of a state line.
std::string_view stateText(std::string_view text, const Chunk& ch, const Chunk::Record& r) {
    return r.joined ? std::string_view(ch.joined).substr(r.from, r.to - r.from) : text.substr(r.from, r.to - r.from);
}

// Whether a line goes on in the next one: it ends with a backslash (blanks,
// tabs and carriage returns after it aside) and is not a comment (a comment
// ending in a backslash, a folder name for one, must not swallow the
// geometry line after it). Decided by each line on its own, so that the
// threaded split of the text, which never cuts after such a line, agrees.
bool continuesLine(std::string_view raw) {
    std::string_view line = keyedLine(raw.data(), raw.data() + raw.size());
    return !line.empty() && line.front() != '#' && line.back() == '\\';
}

// Integer tokens of a face or polyline line: after each integer the rest of
// the token (texture and normal references after slashes) is skipped; a
// token that does not begin with an integer ends the list. True when every
// token was read.
bool scanIndexTokens(std::string_view s, std::vector<int32_t>& out) {
    for (;;) {
        size_t i = 0;
        while (i < s.size() && isBlank(s[i])) ++i;
        s.remove_prefix(i);
        if (s.empty()) return true;
        int32_t v = 0;
        // Only an integer at the very start of the token counts.
        if (s[0] == ' ' || s[0] == '\t' || !scanObjInt(s, v)) return false;
        out.push_back(v);
        size_t j = 0;
        while (j < s.size() && !isBlank(s[j])) ++j;
        s.remove_prefix(j);
    }
}

// The finite pairs of the numbers after "#@costura", as readSeams takes
// them (a line of fewer than six numbers adds nothing).
void scanSeamPairs(std::string_view rest, std::vector<double>& n, std::vector<Vec3>& out) {
    n.clear();
    if (scanObjNumbers(rest, n) < 6) return;
    growLarge(out, n.size() / 3);
    for (size_t i = 0; i + 6 <= n.size(); i += 6) {
        bool finite = true;
        for (size_t k = 0; k < 6; ++k) finite = finite && std::isfinite(n[i + k]);
        if (!finite) continue;
        out.push_back({n[i], n[i + 1], n[i + 2]});
        out.push_back({n[i + 3], n[i + 4], n[i + 5]});
    }
}

// Reserves what the stretch will need, from a quick count of its lines by
// their first byte: growing the lists while parsing would copy them over and
// over, and fresh pages are costly.
void reserveStretch(std::string_view text, size_t begin, size_t end, Chunk& out) {
    const char* base = text.data();
    size_t vertices = 0, faces = 0, state = 0;
    for (size_t pos = begin; pos < end;) {
        const char c = base[pos];
        if (c == 'v') ++vertices;
        else if (c == 'f') ++faces;
        else if (c == '#' || c == 'o' || c == 'g' || c == 'l') ++state;
        const void* nl = std::memchr(base + pos, '\n', end - pos);
        if (!nl) break;
        pos = static_cast<size_t>(static_cast<const char*>(nl) - base) + 1;
    }
    reserveLarge(out.vertices, vertices);
    reserveLarge(out.tris, faces * 3);
    reserveLarge(out.records, state);
}

void parseStretch(std::string_view text, size_t begin, size_t end, Chunk& out) {
    reserveStretch(text, begin, end, out);
    const char* base = text.data();
    size_t pos = begin;
    double nums[6];
    std::vector<double> scratch;
    auto record = [&](Chunk::Kind kind, size_t from, size_t to) {
        growLarge(out.records, 1);
        out.records.push_back({kind, false, static_cast<uint32_t>(out.vertices.size()), out.tris.size() / 3, from, to});
    };
    std::string statement;
    while (pos < end) {
        const void* nl = std::memchr(base + pos, '\n', end - pos);
        size_t lineEnd = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : end;
        std::string_view line = keyedLine(base + pos, base + lineEnd);
        pos = lineEnd + 1;
        // Only the text's last line can lack a line feed: a stretch ends
        // after one.
        bool lastUnended = !nl;
        bool joined = false;
        if (continuesLine(line)) {
            // The line and those it goes on in, each backslash made a blank.
            joined = true;
            statement.assign(line.substr(0, line.size() - 1));
            for (;;) {
                if (pos >= end) {
                    lastUnended = true;  // goes on in a line that is not there
                    break;
                }
                nl = std::memchr(base + pos, '\n', end - pos);
                lineEnd = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : end;
                const std::string_view piece(base + pos, lineEnd - pos);
                pos = lineEnd + 1;
                lastUnended = !nl;
                statement += ' ';
                if (!continuesLine(piece)) {
                    statement += piece;
                    break;
                }
                const std::string_view kept = keyedLine(piece.data(), piece.data() + piece.size());
                statement.append(kept.substr(0, kept.size() - 1));
            }
            line = keyedLine(statement.data(), statement.data() + statement.size());
            if (lastUnended && !nl) out.endsEarly = true;
        }
        if (line.empty()) continue;
        const char key = line[0];
        const char next = line.size() > 1 ? line[1] : '\0';
        if (key == 'v' && isBlank(next)) {
            std::string_view s = line.substr(1);
            int n = 0;
            while (n < 6 && scanObjNumber(s, nums[n])) ++n;
            if (n < 3) {
                if (lastUnended) out.endsEarly = true;
                continue;
            }
            if (n == 6 && out.colors.empty()) {
                // The stretch's first colour: the vertices before it had none.
                reserveLarge(out.colors, out.vertices.capacity());
                reserveLarge(out.hasColor, out.vertices.capacity());
                out.colors.assign(out.vertices.size(), Color3{0, 0, 0});
                out.hasColor.assign(out.vertices.size(), 0);
            }
            out.vertices.push_back({nums[0], nums[1], nums[2]});
            if (n == 6) {
                out.colors.push_back(vertexColor(nums[3], nums[4], nums[5]));
                out.hasColor.push_back(1);
            } else if (!out.colors.empty()) {
                out.colors.push_back({0, 0, 0});
                out.hasColor.push_back(0);
            }
        } else if ((key == 'f' || key == 'l') && isBlank(next)) {
            // A token takes two bytes at least.
            growLarge(out.raw, line.size() / 2 + 1);
            const size_t from = out.raw.size();
            const bool whole = scanIndexTokens(line.substr(1), out.raw);
            const size_t count = out.raw.size() - from;
            if (lastUnended && (!whole || count < (key == 'f' ? 3u : 2u))) out.endsEarly = true;
            if (count < (key == 'f' ? 3u : 2u)) {
                if (!lastUnended) ++out.unreadableFaces;
                out.raw.resize(from);
                continue;
            }
            if (key == 'f' && count == 3) {
                const auto vertices = static_cast<uint32_t>(out.vertices.size());
                if (out.stamps.empty() || out.stamps.back().vertices != vertices)
                    out.stamps.push_back({out.tris.size() / 3, vertices});
                growLarge(out.tris, 3);
                out.tris.insert(out.tris.end(), out.raw.begin() + static_cast<ptrdiff_t>(from), out.raw.end());
                out.raw.resize(from);
                continue;
            }
            record(key == 'f' ? Chunk::Polygon : Chunk::Polyline, from, out.raw.size());
        } else if (key == '#' && line.starts_with("#@costura")) {
            const size_t from = out.seams.size();
            scanSeamPairs(line.substr(9), scratch, out.seams);
            record(Chunk::Seam, from, out.seams.size());
        } else if ((key == '#' && next == '@') || (key == 'o' && isBlank(next)) ||
                   (key == 'g' && (isBlank(next) || line.size() == 1))) {
            if (joined) {
                const size_t at = out.joined.size();
                out.joined += line;
                record(Chunk::State, at, out.joined.size());
                out.records.back().joined = true;
            } else {
                record(Chunk::State, static_cast<size_t>(line.data() - base),
                       static_cast<size_t>(line.data() - base) + line.size());
            }
        }
    }
}

// Turns the numbers of one face or polyline into 0-based vertex indices in
// place, when every number names a vertex read before the line (n of them);
// false otherwise.
bool resolveIndices(int32_t* raw, size_t count, int64_t n) {
    for (size_t k = 0; k < count; ++k) {
        const int64_t v = raw[k];
        const int64_t i = v > 0 ? v - 1 : n + v;
        if (v == 0 || i < 0 || i >= n) return false;
        raw[k] = static_cast<int32_t>(i);
    }
    return true;
}

// Resolves every face and polyline of the chunk, whose first vertex is the
// file's vertex number base; those naming a missing vertex become Skip (a
// triangle gets −1 as its first number).
void resolveChunk(Chunk& ch, size_t base) {
    const size_t triangles = ch.tris.size() / 3;
    for (size_t s = 0; s < ch.stamps.size(); ++s) {
        const size_t to = s + 1 < ch.stamps.size() ? ch.stamps[s + 1].first : triangles;
        const auto n = static_cast<int64_t>(base + ch.stamps[s].vertices);
        for (size_t k = ch.stamps[s].first; k < to; ++k) {
            int32_t* t = ch.tris.data() + 3 * k;
            if (!resolveIndices(t, 3, n)) {
                t[0] = -1;
                ++ch.skippedTriangles;
            }
        }
    }
    for (Chunk::Record& r : ch.records) {
        if (r.kind != Chunk::Polygon && r.kind != Chunk::Polyline) continue;
        if (!resolveIndices(ch.raw.data() + r.from, r.to - r.from, static_cast<int64_t>(base + r.localVertices))) {
            r.kind = Chunk::Skip;
            ++ch.unreadableFaces;
        }
    }
}

// Whether a state line ends the current object ("o" and "g" lines).
bool endsObject(std::string_view text, const Chunk& ch, const Chunk::Record& r) {
    if (r.kind != Chunk::State || r.to <= r.from) return false;
    const char key = stateText(text, ch, r)[0];
    return key == 'o' || key == 'g';
}

void setOwnColour(std::string_view s, CollectedObject& o) {
    int32_t r, g, b;
    if (!scanObjInt(s, r) || s.empty() || s[0] != ',') return;
    s.remove_prefix(1);
    if (!scanObjInt(s, g) || s.empty() || s[0] != ',') return;
    s.remove_prefix(1);
    if (!scanObjInt(s, b)) return;
    o.hasColor = true;
    o.color = {static_cast<unsigned char>(r & 255), static_cast<unsigned char>(g & 255),
               static_cast<unsigned char>(b & 255)};
}

// The text after key in line, when key occurs in it.
bool findKey(std::string_view line, std::string_view key, std::string_view& after) {
    size_t at = line.find(key);
    if (at == std::string_view::npos) return false;
    after = line.substr(at + key.size());
    return true;
}

void readObjectAttributes(std::string_view line, CollectedObject& o) {
    std::string_view v;
    if (findKey(line, "capa=", v)) o.layerIndex = objIntOr0(v);
    if (findKey(line, "grupo=", v)) o.groupId = objIntOr0(v);
    if (findKey(line, "guia=", v)) o.guideGroupId = objIntOr0(v);
    if (findKey(line, "trazo=", v)) o.lineType = objIntOr0(v);
    // A kind that is no number stands for none given.
    if (findKey(line, "clase=", v) && !scanObjInt(v, o.kind)) o.kind = -1;
    if (line.find("oculto=1") != std::string_view::npos) o.hidden = true;
    if (line.find("copia=1") != std::string_view::npos) o.isCopy = true;
    if (findKey(line, "color=", v)) setOwnColour(v, o);
    if (findKey(line, "grosor=", v)) o.lineWeight = objAtof(v);
    // The id of the object when it was written; only a key standing on its
    // own counts (never the tail of another key).
    for (size_t at = line.find("id="); at != std::string_view::npos; at = line.find("id=", at + 1))
        if (at > 0 && isBlank(line[at - 1])) {
            int32_t id = objIntOr0(line.substr(at + 3));
            o.fileId = id > 0 ? id : 0;
            break;
        }
}

void readLayer(std::string_view line, ObjCollection& c) {
    std::string_view name, rest;
    if (!splitObjQuoted(line, name, rest)) return;
    Layer l;
    l.name = std::string(name);
    l.color = {0, 0, 0};
    // "%d %d %d %d %d %d %lf %d %d": fields that do not parse keep their
    // defaults, and reading stops at the first of them.
    int32_t ints[6] = {0, 0, 0, 1, 0, 0};
    double weight = 0.25;
    int32_t lineType = 0, opacity = 100;
    int field = 0;
    for (; field < 6; ++field)
        if (!scanObjInt(rest, ints[field])) break;
    if (field == 6 && scanObjNumber(rest, weight) && scanObjInt(rest, lineType)) scanObjInt(rest, opacity);
    l.color = {static_cast<unsigned char>(ints[0] & 255), static_cast<unsigned char>(ints[1] & 255),
               static_cast<unsigned char>(ints[2] & 255)};
    l.visible = ints[3] != 0;
    l.locked = ints[4] != 0;
    l.construction = ints[5] != 0;
    l.lineWeight = weight > 0 ? weight : 0.25;
    l.lineType = lineType >= 0 && lineType <= 3 ? lineType : 0;
    l.opacity = std::clamp(opacity, 5, 100);
    c.layers.push_back(std::move(l));
}

void readPrimitive(std::string_view rest, CollectedObject& o) {
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 13) return;
    Object& p = o.prim.edit();
    p.prim = kindNumber(clampToInt(n[0]));
    p.frame.edit().origin = {n[1], n[2], n[3]};
    p.frame.edit().u = {n[4], n[5], n[6]};
    p.frame.edit().v = {n[7], n[8], n[9]};
    p.frame.edit().normal = vecCross(p.frame->u, p.frame->v);
    p.p0 = n[10];
    p.p1 = n[11];
    p.p2 = n[12];
    for (size_t i = 13; i + 3 <= n.size(); i += 3) p.controlPoints.push_back({n[i], n[i + 1], n[i + 2]});
}

void readBinding(std::string_view rest, CollectedObject& o) {
    int32_t index = 0;
    if (!scanObjInt(rest, index)) return;
    while (!rest.empty() && isBlank(rest[0])) rest.remove_prefix(1);
    if (rest.empty() || index < 0 || index > 99) return;
    o.prim.edit().extras.edit().bindings.push_back({index, std::string(rest)});
}

void readSeams(std::string_view rest, CollectedObject& o) {
    if (o.seamPoints.size() / 2 >= kMaxObjSeamEdges) return;
    std::vector<double> n;
    scanSeamPairs(rest, n, o.seamPoints);
}

void readLink(std::string_view rest, CollectedObject& o) {
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 13) return;
    o.prim.edit().linkId = clampToInt(n[0]);
    Mat4 link;
    identityMatrix(link);
    for (int i = 0; i < 12; ++i) link[i] = n[size_t(i) + 1];
    o.prim.edit().linkTransform = link;
}

void readImage(std::string_view line, ObjCollection& c) {
    std::string_view ref, rest;
    if (!splitObjQuoted(line, ref, rest)) return;
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 12) return;
    // A reference from a file may name anything: network paths, web
    // addresses, absolute paths and climbs out of the project are dropped
    // here, and what remains is opened only through readImageFile.
    std::string reference(ref);
    if (isUnsafeReference(reference)) return;
    SheetImage im;
    im.reference = std::move(reference);
    im.frame.origin = {n[0], n[1], n[2]};
    im.frame.u = {n[3], n[4], n[5]};
    im.frame.v = {n[6], n[7], n[8]};
    im.frame.normal = vecCross(im.frame.u, im.frame.v);
    im.width = n[9];
    im.height = n[10];
    im.opacity = n[11];
    im.layer = n.size() > 12 ? clampToInt(n[12]) : 0;
    c.images.push_back(std::move(im));
}

void readGroup(std::string_view rest, ObjCollection& c) {
    Group g;
    std::string_view s = rest;
    int32_t id = 0, component = 0;
    if (scanObjInt(s, id)) scanObjInt(s, component);
    g.id = id;
    g.isComponent = component != 0;
    std::string_view name, after;
    if (splitObjQuoted(rest, name, after)) g.name = std::string(name);
    c.groups.push_back(std::move(g));
}

// Calls visit on every group read so far whose file id is id (the last
// first): the index of ObjCollection, brought up to date with the list.
template <class Visit>
void forGroupsOfId(ObjCollection& c, int32_t id, Visit visit) {
    for (size_t i = c.previousGroupOfId.size(); i < c.groups.size(); ++i) {
        const auto [at, fresh] = c.lastGroupOfId.try_emplace(c.groups[i].id, i);
        c.previousGroupOfId.push_back(fresh ? SIZE_MAX : at->second);
        at->second = i;
    }
    const auto it = c.lastGroupOfId.find(id);
    for (size_t i = it == c.lastGroupOfId.end() ? SIZE_MAX : it->second; i != SIZE_MAX; i = c.previousGroupOfId[i])
        visit(c.groups[i]);
}

void readRectArray(std::string_view rest, ObjCollection& c) {
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 16) return;
    const int32_t id = clampToInt(n[0]);
    forGroupsOfId(c, id, [&](Group& g) {
        g.isArray = true;
        for (size_t k = 0; k < 3; ++k) {
            g.rule.edit().counts[k] = clampToInt(n[1 + k]);
            g.rule.edit().spacing[k] = n[4 + k];
            g.rule.edit().axes[k] = {n[7 + 3 * k], n[8 + 3 * k], n[9 + 3 * k]};
        }
    });
}

void readOtherArray(std::string_view rest, ObjCollection& c) {
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 16) return;
    const int32_t id = clampToInt(n[0]), kind = clampToInt(n[1]);
    if (kind != 1 && kind != 2) return;
    forGroupsOfId(c, id, [&](Group& g) {
        g.isArray = true;
        g.rule.edit().arrayKind = kind;
        g.rule.edit().centre = {n[2], n[3], n[4]};
        g.rule.edit().axis = {n[5], n[6], n[7]};
        g.rule.edit().polarCount = clampToInt(n[8]);
        g.rule.edit().totalAngle = n[9];
        g.rule.edit().rise = n[10];
        g.rule.edit().pathMode = clampToInt(n[11]);
        g.rule.edit().pathCount = clampToInt(n[12]);
        g.rule.edit().pathSpacing = n[13];
        g.rule.edit().tangent = n[14] != 0;
        g.rule.edit().toEnd = n[15] != 0;
    });
}

void readBase(std::string_view rest, ObjCollection& c) {
    std::vector<double> n;
    if (scanObjNumbers(rest, n) < 4) return;
    forGroupsOfId(c, clampToInt(n[0]), [&](Group& g) {
        g.hasBasePoint = true;
        g.basePoint = {n[1], n[2], n[3]};
    });
}

void readView(std::string_view rest, ObjCollection& c) {
    const size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return;
    std::vector<double> n;
    if (scanObjNumbers(rest.substr(0, quote), n) < 6) return;
    std::string_view name, after;
    if (!splitObjQuoted(rest, name, after)) return;
    SavedView v;
    v.name = std::string(name);
    v.target = {n[0], n[1], n[2]};
    v.yaw = n[3];
    v.pitch = n[4];
    v.distance = n[5];
    c.views.push_back(std::move(v));
}

void readExtension(ObjCollection& c, std::string_view line) {
    auto take = [&line](std::string_view prefix, std::string_view& rest) {
        if (!line.starts_with(prefix)) return false;
        rest = line.substr(prefix.size());
        return true;
    };
    CollectedObject& o = c.current;
    std::string_view rest;
    const bool z = !c.upY;
    if (take("#@fendro", rest)) {
        c.ownFile = true;
        c.upY = false;
    } else if (take("#@arriba", rest)) {
        c.upY = rest.find('Y') != std::string_view::npos;
    } else if (take("#@capa ", rest)) {
        readLayer(rest, c);
    } else if (take("#@actual", rest)) {
        c.currentLayer = objIntOr0(rest);
    } else if (z && take("#@prim ", rest)) {
        readPrimitive(rest, o);
    } else if (z && take("#@atado ", rest)) {
        readBinding(rest, o);
    } else if (take("#@medida ", rest)) {
        std::string_view name, after;
        if (splitObjQuoted(rest, name, after)) c.measures.push_back({std::string(name), objAtof(after)});
    } else if (z && take("#@costura", rest)) {
        readSeams(rest, o);
    } else if (z && take("#@curv", rest)) {
        std::vector<double> bulges;
        scanObjNumbers(rest, bulges);
        o.prim.edit().bulges = std::move(bulges);
    } else if (z && take("#@vinc ", rest)) {
        readLink(rest, o);
    } else if (z && take("#@imagen ", rest)) {
        readImage(rest, c);
    } else if (take("#@unidad", rest)) {
        const double u = objAtof(rest);
        if (u > 0) c.unit = u;
    } else if (take("#@norte", rest)) {
        c.north = objAtof(rest);
    } else if (take("#@laminas ", rest)) {
        std::string_view name, after;
        if (splitObjQuoted(rest, name, after)) c.sheetsFile = std::string(name);
    } else if (take("#@grupo ", rest)) {
        readGroup(rest, c);
    } else if (take("#@matriz ", rest)) {
        readRectArray(rest, c);
    } else if (take("#@matriz2 ", rest)) {
        readOtherArray(rest, c);
    } else if (take("#@base ", rest)) {
        readBase(rest, c);
    } else if (take("#@vista ", rest)) {
        readView(rest, c);
    } else if (take("#@obj", rest)) {
        readObjectAttributes(rest, o);
    }
}

void turnYUp(std::vector<Vec3>& v, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) v[i] = {v[i].x, -v[i].z, v[i].y};
}

}  // namespace

// The last object holds no face or line while vertices after every vertex
// any object uses are there: the file was cut between the object's vertices
// and its faces.
void noteLostLastObject(ObjCollection& c) {
    if (c.current.hasGeometry() || c.vertices.empty()) return;
    int64_t used = -1;
    for (const CollectedObject& o : c.objects) {
        for (int32_t k : o.faceIndices) used = std::max<int64_t>(used, k);
        for (int32_t k : o.lineIndices) used = std::max<int64_t>(used, k);
    }
    if (used + 1 >= static_cast<int64_t>(c.vertices.size())) return;
    c.lostLastObject = true;
    c.lostObjectName = c.current.objectName;
}

size_t objLineCount(std::string_view text) {
    size_t lines = 0;
    for (const char* p = text.data(), *end = p + text.size(); p < end; ++lines) {
        const void* nl = std::memchr(p, '\n', size_t(end - p));
        p = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    return lines;
}

void flushObject(ObjCollection& c) {
    CollectedObject& cur = c.current;
    CollectedObject fresh;
    fresh.objectName = cur.objectName;
    fresh.layerName = cur.layerName;
    if (cur.hasGeometry()) c.objects.push_back(std::move(cur));
    cur = std::move(fresh);
}

void applyObjStateLine(ObjCollection& c, std::string_view line) {
    if (line.empty()) return;
    const char key = line[0];
    const char next = line.size() > 1 ? line[1] : '\0';
    if (key == '#' && next == '@') {
        readExtension(c, line);
    } else if (key == 'o' && isBlank(next)) {
        flushObject(c);
        c.current.objectName = std::string(line.substr(2));
    } else if (key == 'g' && (isBlank(next) || line.size() == 1)) {
        flushObject(c);
        c.current.layerName = line.size() > 2 ? std::string(line.substr(2)) : std::string();
    }
}

ObjCollection collectObjLines(std::string_view text, unsigned threads) {
    // A UTF-8 byte-order mark (some Windows programs write one) is no part
    // of the first line: read with it, a first "v" line would be lost and
    // every face after it would take the wrong vertices.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Stretches of whole lines, about 4 MiB at least each.
    constexpr size_t kMinStretch = size_t(4) << 20;
    if (threads == 0) {
        const unsigned hw = availableProcessors();
        threads = static_cast<unsigned>(std::min<size_t>({hw, 16, text.size() / kMinStretch + 1}));
    }
    threads = std::max(1u, std::min(threads, 64u));
    // A stretch never holds more vertices than a uint32 counts.
    std::vector<size_t> cuts{0};
    for (unsigned t = 1; t < threads; ++t) {
        size_t at = text.size() / threads * t;
        at = std::max(at, cuts.back());
        for (;;) {
            const void* nl = at < text.size() ? std::memchr(text.data() + at, '\n', text.size() - at) : nullptr;
            if (!nl) {
                at = text.size();
                break;
            }
            const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(nl) - text.data());
            // The start of the line that ends here.
            const size_t lineStart = text.rfind('\n', lineEnd == 0 ? 0 : lineEnd - 1);
            const size_t from = lineStart == std::string_view::npos || lineStart >= lineEnd ? 0 : lineStart + 1;
            at = lineEnd + 1;
            if (!continuesLine(text.substr(from, lineEnd - from))) break;
        }
        cuts.push_back(at);
    }
    cuts.push_back(text.size());

    std::vector<Chunk> chunks(threads);
    runInParts(threads, threads, [&](unsigned t, size_t, size_t) { parseStretch(text, cuts[t], cuts[t + 1], chunks[t]); });

    // Each stretch's first vertex number, then its faces and polylines
    // resolved and its vertices put in place, stretch by stretch in parallel.
    ObjCollection c;
    std::vector<size_t> bases(chunks.size() + 1, 0);
    for (size_t t = 0; t < chunks.size(); ++t) bases[t + 1] = bases[t] + chunks[t].vertices.size();
    const size_t totalVertices = bases.back();
    for (const Chunk& ch : chunks) {
        c.anyVertexColor = c.anyVertexColor || !ch.colors.empty();
        c.endsEarly = c.endsEarly || ch.endsEarly;
    }
    runInParts(threads, threads, [&](unsigned t, size_t, size_t) { resolveChunk(chunks[t], bases[t]); });

    // The objects the text makes at most: one per stretch between two "o"
    // or "g" lines that has a face, and one per polyline. Past the cap
    // nothing more is built.
    size_t meshes = 0, curves = 0;
    bool faces = false;
    for (const Chunk& ch : chunks) {
        size_t triangles = 0;
        for (const Chunk::Record& r : ch.records) {
            faces = faces || r.triangles > triangles;
            triangles = r.triangles;
            if (endsObject(text, ch, r)) {
                meshes += faces;
                faces = false;
            } else if (r.kind == Chunk::Polygon) {
                faces = true;
            } else if (r.kind == Chunk::Polyline) {
                ++curves;
            }
        }
        faces = faces || ch.tris.size() / 3 > triangles;
    }
    meshes += faces;
    if (!objObjectsFit(meshes, curves, text.size())) {
        ObjCollection refused;
        refused.tooManyObjects = true;
        return refused;
    }

    if (chunks.size() == 1) {
        c.vertices = std::move(chunks[0].vertices);
        c.vertexColors = std::move(chunks[0].colors);
        c.vertexHasColor = std::move(chunks[0].hasColor);
    } else {
        reserveLarge(c.vertices, totalVertices);
        c.vertices.resize(totalVertices);
        if (c.anyVertexColor) {
            reserveLarge(c.vertexColors, totalVertices);
            c.vertexColors.resize(totalVertices);
            reserveLarge(c.vertexHasColor, totalVertices);
            c.vertexHasColor.resize(totalVertices);
        }
    }
    runInParts(threads, threads, [&](unsigned t, size_t, size_t) {
        Chunk& ch = chunks[t];
        if (chunks.size() == 1) return;
        const auto at = static_cast<ptrdiff_t>(bases[t]);
        std::copy(ch.vertices.begin(), ch.vertices.end(), c.vertices.begin() + at);
        if (!ch.colors.empty()) {
            std::copy(ch.colors.begin(), ch.colors.end(), c.vertexColors.begin() + at);
            std::copy(ch.hasColor.begin(), ch.hasColor.end(), c.vertexHasColor.begin() + at);
        }
        ch.vertices = {};
        ch.colors = {};
        ch.hasColor = {};
    });

    // How many face and polyline numbers each object (the lines between two
    // "o" or "g" lines) may take, so that its lists are made once.
    struct Need {
        size_t faceIndices = 0, polygons = 0, lineIndices = 0, lines = 0;
    };
    std::vector<Need> needs(1);
    for (const Chunk& ch : chunks) {
        size_t triangles = 0;
        for (const Chunk::Record& r : ch.records) {
            needs.back().faceIndices += 3 * (r.triangles - triangles);
            triangles = r.triangles;
            if (endsObject(text, ch, r)) {
                needs.emplace_back();
            } else if (r.kind == Chunk::Polygon) {
                needs.back().faceIndices += r.to - r.from;
                ++needs.back().polygons;
            } else if (r.kind == Chunk::Polyline) {
                needs.back().lineIndices += r.to - r.from;
                ++needs.back().lines;
            }
        }
        needs.back().faceIndices += ch.tris.size() - 3 * triangles;
    }
    // Room for the objects at once, one per stretch with a face or a
    // polyline (a list grown one object at a time would copy them over and
    // over, and hold the old list and the new one at once).
    c.objects.reserve(size_t(std::count_if(needs.begin(), needs.end(), [](const Need& n) {
        return n.faceIndices > 0 || n.lines > 0;
    })));
    size_t segment = 0;
    auto reserveObject = [&] {
        const Need& n = needs[std::min(segment, needs.size() - 1)];
        CollectedObject& o = c.current;
        reserveLarge(o.faceIndices, o.faceIndices.size() + n.faceIndices);
        reserveLarge(o.polygons, o.polygons.size() + n.polygons);
        reserveLarge(o.lineIndices, o.lineIndices.size() + n.lineIndices);
        reserveLarge(o.lineEnds, o.lineEnds.size() + n.lines);
    };
    reserveObject();

    // The state lines in file order, with the faces and polylines between
    // them; the up axis in force when a vertex was read decides how it is
    // turned (vertices below settled have their final coordinates).
    size_t settled = 0;
    auto settle = [&](size_t to) {
        if (c.upY) turnYUp(c.vertices, settled, to);
        settled = to;
    };
    for (size_t t = 0; t < chunks.size(); ++t) {
        Chunk& ch = chunks[t];
        // The triangle faces of the stretch up to face `to` join the current
        // object, those naming a missing vertex left out.
        size_t taken = 0;
        auto takeTriangles = [&](size_t to) {
            if (to <= taken) return;
            std::vector<int32_t>& list = c.current.faceIndices;
            const int32_t* first = ch.tris.data() + 3 * taken;
            const int32_t* last = ch.tris.data() + 3 * to;
            if (ch.skippedTriangles == 0) {
                list.insert(list.end(), first, last);
            } else {
                for (const int32_t* k = first; k != last; k += 3)
                    if (k[0] >= 0) list.insert(list.end(), k, k + 3);
            }
            taken = to;
        };
        for (const Chunk::Record& r : ch.records) {
            takeTriangles(r.triangles);
            CollectedObject& o = c.current;
            switch (r.kind) {
            case Chunk::Skip:
                break;
            case Chunk::State:
                settle(bases[t] + r.localVertices);
                applyObjStateLine(c, stateText(text, ch, r));
                if (endsObject(text, ch, r)) {
                    ++segment;
                    reserveObject();
                }
                break;
            case Chunk::Seam:
                // What readSeams does with the pairs read already.
                if (!c.upY && r.to > r.from && o.seamPoints.size() / 2 < kMaxObjSeamEdges) {
                    growLarge(o.seamPoints, r.to - r.from);
                    o.seamPoints.insert(o.seamPoints.end(), ch.seams.begin() + static_cast<ptrdiff_t>(r.from),
                                        ch.seams.begin() + static_cast<ptrdiff_t>(r.to));
                }
                break;
            case Chunk::Polygon:
                o.polygons.push_back({o.faceIndices.size(), r.to - r.from});
                o.faceIndices.insert(o.faceIndices.end(), ch.raw.begin() + static_cast<ptrdiff_t>(r.from),
                                     ch.raw.begin() + static_cast<ptrdiff_t>(r.to));
                break;
            case Chunk::Polyline:
                o.lineIndices.insert(o.lineIndices.end(), ch.raw.begin() + static_cast<ptrdiff_t>(r.from),
                                     ch.raw.begin() + static_cast<ptrdiff_t>(r.to));
                o.lineEnds.push_back(o.lineIndices.size());
                break;
            }
        }
        takeTriangles(ch.tris.size() / 3);
        c.droppedFaces += ch.skippedTriangles + ch.unreadableFaces;
        settle(bases[t + 1]);
        ch = Chunk{};
    }
    noteLostLastObject(c);
    flushObject(c);
    return c;
}
