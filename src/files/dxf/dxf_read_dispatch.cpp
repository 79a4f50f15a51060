// The entity dispatch of the DXF reader: one list of records becomes
// objects. Block references are expanded with their transform (arrays
// included, within the entity budget), dimensions fall back to their drawing
// block, polylines gather their vertices, and every finished object gets the
// shared properties (reference transform, link, group, layer, colour) in
// addEntityObject.

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <numbers>

#include "files/dxf/dxf_read_state.h"
#include "mesh/transformed_copy.h"

namespace {

// Column-major axes as a 4 × 4 matrix (columns x, y, z).
Mat4 axesMatrix(const OcsAxes& a) {
    Mat4 m;
    m[0] = a.ax.x; m[1] = a.ay.x; m[2] = a.n.x;
    m[4] = a.ax.y; m[5] = a.ay.y; m[6] = a.n.y;
    m[8] = a.ax.z; m[9] = a.ay.z; m[10] = a.n.z;
    return m;
}

Mat4 scaling(double sx, double sy, double sz) {
    Mat4 m;
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    return m;
}

Mat4 rotationZ(double a) {
    Mat4 m;
    double c = std::cos(a), s = std::sin(a);
    m[0] = c; m[1] = -s;
    m[4] = s; m[5] = c;
    return m;
}

// True when the matrix's linear part is not the identity.
bool turnsOrScales(const Mat4& m) {
    const Mat4 identity;
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        if (m[i] != identity[i]) return true;
    return false;
}

// The saved insert fields of the reader, restored when a reference ends.
struct InsertState {
    bool insertActive;
    Mat4 insertMatrix;
    double textScale;
    bool keepsPrimitives;
    std::string insertLayer;
    std::string blockPath;
    bool insertColourSet;
    Color3 insertColour;
    int32_t groupId;
    int32_t entityIndex;

    explicit InsertState(const DR& r)
        : insertActive(r.insertActive), insertMatrix(r.insertMatrix), textScale(r.textScale),
          keepsPrimitives(r.keepsPrimitives), insertLayer(r.insertLayer), blockPath(r.blockPath),
          insertColourSet(r.insertColourSet), insertColour(r.insertColour), groupId(r.groupId),
          entityIndex(r.entityIndex) {}
    void restore(DR& r) const {
        r.insertActive = insertActive;
        r.insertMatrix = insertMatrix;
        r.textScale = textScale;
        r.keepsPrimitives = keepsPrimitives;
        r.insertLayer = insertLayer;
        r.blockPath = blockPath;
        r.insertColourSet = insertColourSet;
        r.insertColour = insertColour;
        r.groupId = groupId;
        r.entityIndex = entityIndex;
    }
};

// Layer and colour of a reference or a dimension for the content it draws.
void takeReferenceLayerAndColour(DR& r, const DxfEntity& e) {
    std::string layer = r.text(groupText(e, 8));
    if (layer != "0" || r.insertLayer.empty()) r.insertLayer = layer.empty() ? "0" : layer;
    Color3 c;
    if (entityColour(r, e, c)) {
        r.insertColourSet = true;
        r.insertColour = c;
    }
}

// What one entity makes, reckoned before anything is made: objects, and
// points of their curves (a circle or an arc is sampled at 64 segments, a
// bulge of a polyline at up to 64, a spline at 12 a control point).
struct MakeCost {
    int64_t objects = 0, points = 0;
};

constexpr int64_t kCostCap = int64_t(1) << 50;

int64_t capCost(int64_t v) { return std::min(v, kCostCap); }

int64_t pairsWith(const DxfEntity& e, int code) {
    int64_t n = 0;
    for (const DxfPair& p : e.pairs) n += p.code == code;
    return n;
}

// The copies a reference asks for (codes 70 and 71, each 1 … 10000).
int64_t requestedCopies(const DxfEntity& e) {
    return int64_t(std::clamp<int32_t>(groupInt(e, 70, 1), 1, 10000)) *
           int64_t(std::clamp<int32_t>(groupInt(e, 71, 1), 1, 10000));
}

MakeCost blockCost(DR& r, const DxfBlock& block, std::vector<const DxfBlock*>& open);

MakeCost entityCost(DR& r, const DxfEntity& e, std::vector<const DxfBlock*>& open) {
    const std::string_view t = e.type;
    if (t == "VERTEX") return {0, 1 + 64 * (groupReal(e, 42, 0) != 0)};
    if (t == "SEQEND" || t == "ATTDEF" || t == "VIEWPORT") return {};
    if (t == "LINE") return {1, 2};
    if (t == "CIRCLE" || t == "ARC" || t == "ELLIPSE") return {1, 65};
    if (t == "LWPOLYLINE") return {1, pairsWith(e, 10) + 64 * pairsWith(e, 42)};
    if (t == "SPLINE") return {1, 12 * std::max(pairsWith(e, 10), pairsWith(e, 11)) + 17};
    if (t == "HATCH") return {1, pairsWith(e, 10) + 64 * pairsWith(e, 72)};
    if (t == "INSERT") {
        auto it = r.blocks.find(groupText(e, 2));
        if (it == r.blocks.end() || std::find(open.begin(), open.end(), &it->second) != open.end() ||
            open.size() >= size_t(kDxfMaxBlockDepth))
            return {};
        const MakeCost one = blockCost(r, it->second, open);
        const int64_t copies = std::min(requestedCopies(e), kDxfMaxArrayCopies);
        return {capCost(one.objects * copies), capCost(one.points * copies)};
    }
    return {1, 4};
}

MakeCost blockCost(DR& r, const DxfBlock& block, std::vector<const DxfBlock*>& open) {
    auto known = r.blockCosts.find(&block);
    if (known != r.blockCosts.end()) return {known->second.first, known->second.second};
    open.push_back(&block);
    MakeCost sum;
    for (const DxfEntity& e : block.entities) {
        const MakeCost c = entityCost(r, e, open);
        sum.objects = capCost(sum.objects + c.objects);
        sum.points = capCost(sum.points + c.points);
    }
    open.pop_back();
    r.blockCosts.emplace(&block, std::make_pair(sum.objects, sum.points));
    return sum;
}

// Why the block a reference or a dimension names cannot be read at this
// depth (missing, already open further out, or too deep); nullptr when it can.
const char* blockRefusal(const DR& r, std::map<std::string, DxfBlock, std::less<>>::const_iterator it, int depth,
                         const char* missing) {
    if (it == r.blocks.end()) return missing;
    if (r.blockIsOpen(&it->second)) return kDxfBlockCycleKind;
    if (depth >= kDxfMaxBlockDepth) return kDxfBlockTooDeepKind;
    return nullptr;
}

void readInsert(DR& r, const DxfEntity& e, int depth) {
    std::string_view name = groupText(e, 2);
    auto it = r.blocks.find(name);
    if (const char* why = blockRefusal(r, it, depth, kDxfMissingBlockKind)) {
        r.unread(why);
        return;
    }
    const DxfBlock& block = it->second;
    if (depth == 0) ++r.report.blocksAsComponents;
    double sx = groupReal(e, 41, 1), sy = groupReal(e, 42, 1), sz = groupReal(e, 43, 1);
    double theta = groupReal(e, 50, 0) * std::numbers::pi / 180.0;
    int64_t columns = std::clamp<int32_t>(groupInt(e, 70, 1), 1, 10000);
    int64_t rows = std::clamp<int32_t>(groupInt(e, 71, 1), 1, 10000);
    double dx = groupReal(e, 44, 0), dy = groupReal(e, 45, 0);
    Vec3 p = groupPoint(e, 10);
    Mat4 A = axesMatrix(arbitraryAxis(groupExtrusion(e)));
    Mat4 U = scaling(r.mmPerUnit, r.mmPerUnit, r.mmPerUnit);
    Mat4 Uinv = scaling(1 / r.mmPerUnit, 1 / r.mmPerUnit, 1 / r.mmPerUnit);
    Vec3 b = block.base;

    InsertState saved(r);
    // The outer reference's link transform, handed back when this one ends
    // (moved, not copied: the copies of this reference set their own).
    struct OuterLink {
        DR& r;
        LinkTransform link;
        ~OuterLink() { r.insertLink = std::move(link); }
    } outerLink{r, std::move(r.insertLink)};
    std::string blockName(name);
    if (depth == 0) {
        r.groupId = r.addGroup(blockName, true);
        r.blockPath = blockName;
    } else {
        r.blockPath = saved.blockPath + ">" + blockName;
    }
    takeReferenceLayerAndColour(r, e);

    if (block.entities.empty()) {
        // Instances of an empty block draw nothing: the budget is paid at
        // once instead of instance by instance.
        int64_t take = std::min<int64_t>(r.entityBudget, rows * columns);
        r.entityBudget -= take;
        if (take < rows * columns && !r.unreadCounts.count(kDxfBudgetKind)) r.unread(kDxfBudgetKind);
        if (depth == 0 && !r.doc.groups.empty() && r.doc.groups.back().id == r.groupId) r.dropLastGroup();
        saved.restore(r);
        return;
    }
    Mat4 head = matMul(matMul(matMul(U, A), translationMatrix(p)), rotationZ(theta));
    Mat4 tail = matMul(matMul(scaling(sx, sy, sz), translationMatrix(b * -1.0)), Uinv);
    double cube = std::cbrt(std::fabs(sx * sy * sz));
    bool similar = std::fabs(std::fabs(sx) - std::fabs(sy)) < (std::fabs(sx) + 1) * 1e-9 &&
                   std::fabs(std::fabs(sx) - std::fabs(sz)) < (std::fabs(sx) + 1) * 1e-9;
    // rows × columns may reach 10^8: what the copies would make is reckoned
    // from the block first, and only as many copies as the array caps allow
    // are made (row by row); the rest is counted as not read. Every copy
    // made is paid from the budget too.
    int64_t allowed = rows * columns;
    if (allowed > 1) {
        std::vector<const DxfBlock*> open(r.openBlocks);
        const MakeCost one = blockCost(r, block, open);
        allowed = std::min(allowed, kDxfMaxArrayCopies);
        if (one.points > 0) allowed = std::min(allowed, std::max<int64_t>(1, kDxfMaxArrayPoints / one.points));
        const int64_t cut = rows * columns - allowed;
        if (cut > 0) {
            r.report.arrayCopiesCut = int32_t(std::min<int64_t>(int64_t(r.report.arrayCopiesCut) + cut, INT32_MAX));
            r.unread(kDxfArrayCutKind, int32_t(std::min<int64_t>(cut, INT32_MAX)));
        }
    }
    int64_t done = 0;
    r.openBlocks.push_back(&block);
    for (int64_t row = 0; row < rows && r.pointBudget >= 0 && done < allowed; ++row) {
        for (int64_t col = 0; col < columns && r.pointBudget >= 0 && done < allowed; ++col) {
            if (r.entityBudget < 1 || (depth > 0 && ++r.nestedCopies > kDxfMaxNestedCopies)) {
                if (!r.unreadCounts.count(kDxfBudgetKind)) r.unread(kDxfBudgetKind);
                row = rows;
                break;
            }
            --r.entityBudget;
            Mat4 M = matMul(matMul(head, translationMatrix(Vec3{double(col) * dx, double(row) * dy, 0})), tail);
            r.insertMatrix = saved.insertActive ? matMul(saved.insertMatrix, M) : M;
            // A reference that turns or scales keeps its whole matrix, once
            // for all the objects of the copy; a plain move keeps three
            // offsets in each object, as cheap as a share.
            if (turnsOrScales(r.insertMatrix))
                r.insertLink = r.insertMatrix;
            else
                r.insertLink.reset();
            r.insertActive = true;
            r.textScale = cube * saved.textScale;
            r.keepsPrimitives = saved.keepsPrimitives && similar;
            if (depth == 0) {
                if (done > 0) r.groupId = r.addGroup(blockName, true);
                if (Group* g = r.findGroup(r.groupId)) {
                    Vec3 bp = b * r.mmPerUnit;
                    if (r.onSheets()) bp.z = 0;
                    Vec3 at = affinePoint(r.insertMatrix, bp);
                    if (std::isfinite(at.x + at.y + at.z)) {
                        g->basePoint = at;
                        g->hasBasePoint = true;
                    }
                }
            }
            size_t objectsBefore = r.doc.objects.size();
            int64_t facesBefore = r.facesAdded;
            readDxfEntity(r, block.entities, depth + 1);
            // An instance that drew nothing leaves no empty component behind,
            // so a huge array of an empty block cannot pile up groups.
            if (depth == 0 && r.doc.objects.size() == objectsBefore && r.facesAdded == facesBefore &&
                !r.doc.groups.empty() && r.doc.groups.back().id == r.groupId)
                r.dropLastGroup();
            ++done;
        }
    }
    r.openBlocks.pop_back();
    saved.restore(r);
}

void readDimensionBlock(DR& r, const DxfEntity& e, int depth) {
    auto it = r.blocks.find(groupText(e, 2));
    if (const char* why = blockRefusal(r, it, depth, kDxfDimensionWithoutBlockKind)) {
        r.unread(why);
        return;
    }
    InsertState saved(r);
    takeReferenceLayerAndColour(r, e);
    size_t before = r.doc.objects.size();
    int32_t elements = r.report.elements;
    r.openBlocks.push_back(&it->second);
    readDxfEntity(r, it->second.entities, depth + 1);
    r.openBlocks.pop_back();
    std::vector<int32_t> added;
    for (size_t i = before; i < r.doc.objects.size(); ++i) added.push_back(r.doc.objects[i]->id);
    saved.restore(r);
    if (added.empty()) return;
    int32_t g = r.addGroup("Cota (DXF)", false);
    for (int32_t id : added) r.doc.setObjectGroup(id, g);
    ++r.report.dimensionsAsGeometry;
    r.report.elements = elements + 1;
}

std::string fmt17(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A face record of a polyface mesh: its four corners under 10 to 13 and the
// polyline's layer and colour pairs.
DxfEntity faceRecord(const DxfEntity& polyline, const Vec3 (&c)[4]) {
    auto storage = std::make_shared<DxfRecordStorage>();
    std::vector<std::pair<int32_t, size_t>> spans;  // code, start in the text
    std::vector<size_t> lengths;
    auto put = [&](int32_t code, std::string_view v) {
        spans.emplace_back(code, storage->text.size());
        lengths.push_back(v.size());
        storage->text += v;
    };
    for (int k = 0; k < 4; ++k) {
        put(10 + k, fmt17(c[k].x));
        put(20 + k, fmt17(c[k].y));
        put(30 + k, fmt17(c[k].z));
    }
    for (const DxfPair& p : polyline.pairs)
        if (p.code == 8 || p.code == 62 || p.code == 420) put(p.code, p.value());
    // The views are taken once the text has stopped growing.
    for (size_t i = 0; i < spans.size(); ++i)
        storage->pairs.push_back(
            DxfPair{spans[i].first, std::string_view(storage->text).substr(spans[i].second, lengths[i])});
    DxfEntity f;
    f.type = "3DFACE";
    f.pairs = storage->pairs;
    f.storage = std::move(storage);
    return f;
}

// The POLYLINE at list[i] with its vertices; returns the index after them.
size_t readPolylineFamily(DR& r, const std::vector<DxfEntity>& list, size_t i) {
    const DxfEntity& pl = list[i];
    int32_t flags = groupInt(pl, 70, 0);
    size_t j = i + 1;
    size_t firstVertex = j;
    while (j < list.size() && list[j].type == "VERTEX") ++j;
    size_t endVertex = j;
    if (j < list.size() && list[j].type == "SEQEND") ++j;
    if (flags & 64) {
        if (r.onSheets()) {
            r.unread("POLYFACE");
            return j;
        }
        std::vector<Vec3> positions;
        for (size_t k = firstVertex; k < endVertex; ++k)
            if (groupInt(list[k], 70, 0) & 64) positions.push_back(groupPoint(list[k], 10));
        for (size_t k = firstVertex; k < endVertex; ++k) {
            int32_t vf = groupInt(list[k], 70, 0);
            if (!(vf & 128) || (vf & 64)) continue;
            int64_t i1 = std::abs(int64_t(groupInt(list[k], 71, 0))), i2 = std::abs(int64_t(groupInt(list[k], 72, 0)));
            int64_t i3 = std::abs(int64_t(groupInt(list[k], 73, 0))), i4 = std::abs(int64_t(groupInt(list[k], 74, 0)));
            int64_t n = int64_t(positions.size());
            if (i1 == 0 || i2 == 0 || i3 == 0 || std::max({i1, i2, i3}) > n) continue;
            Vec3 c[4] = {positions[i1 - 1], positions[i2 - 1], positions[i3 - 1], positions[i3 - 1]};
            if (i4 != 0 && i4 <= n) c[3] = positions[i4 - 1];
            readFace(r, faceRecord(pl, c));
        }
        // The faces count as elements once they become meshes.
        return j;
    }
    if (flags & 16) {
        r.unread("POLYLINE (malla M×N)");
        return j;
    }
    std::vector<Vec3> verts;
    std::vector<double> bulges;
    bool is3d = (flags & 8) != 0;
    OcsAxes axes = is3d ? arbitraryAxis(Vec3{0, 0, 1}) : arbitraryAxis(groupExtrusion(pl));
    double elevation = groupReal(pl, 30, 0);
    for (size_t k = firstVertex; k < endVertex; ++k) {
        Vec3 v = groupPoint(list[k], 10);
        if (!is3d) v.z = elevation;
        verts.push_back(v);
        bulges.push_back(is3d ? 0 : groupReal(list[k], 42, 0));
    }
    addDxfPolyline(r, std::move(verts), std::move(bulges), (flags & 1) != 0, axes, pl);
    return j;
}

}  // namespace

void readDxfEntity(DR& r, const std::vector<DxfEntity>& list, int depth) {
    for (const DxfEntity& e : list) {
        if (!r.leadersPossible) break;
        if (e.type == "LEADER") {
            std::string_view h = groupText(e, 340);
            if (!h.empty()) r.leaderTextHandles.emplace(h);
        } else if (e.type == "MTEXT") {
            std::string_view h = groupText(e, 5);
            if (!h.empty()) r.mtextByHandle[std::string(h)] = &e;
        }
    }
    bool ranOut = false;
    for (size_t i = 0; i < list.size();) {
        const DxfEntity& e = list[i];
        if (r.pointBudget < 0) break;
        if (r.entityBudget == 0) ranOut = true;
        --r.entityBudget;
        if (r.entityBudget < 0) {
            r.entityBudget = 0;
            ranOut = true;
            break;
        }
        r.entityIndex = depth > 0 ? int32_t(i) : 0;
        if (groupInt(e, 67, 0) == 1 && !r.paperMode) {
            r.unread("espacio papel");
            ++i;
            continue;
        }
        // A piece of the head of a leader read as a leader: the leader draws
        // its head itself.
        if (!r.leadersRead.empty() && r.leadersRead.count(dxfHeadPieceLeader(e))) {
            ++i;
            continue;
        }
        const std::string_view t = e.type;
        if (t == "POLYLINE") {
            i = readPolylineFamily(r, list, i);
            continue;
        }
        if (t == "LINE") {
            addDxfCurve(r, {r.mm(groupPoint(e, 10)), r.mm(groupPoint(e, 11))}, false, e, "Línea");
        } else if (t == "LWPOLYLINE") {
            readLwPolyline(r, e);
        } else if (t == "CIRCLE") {
            readCircleArc(r, e, false);
        } else if (t == "ARC") {
            readCircleArc(r, e, true);
        } else if (t == "ELLIPSE") {
            readEllipse(r, e);
        } else if (t == "SPLINE") {
            readSpline(r, e);
        } else if (t == "HELIX") {
            readHelix(r, e);
        } else if (t == "LEADER") {
            readLeader(r, e);
        } else if (t == "MTEXT") {
            if (!(r.onSheets() && r.leaderTextHandles.count(groupText(e, 5)))) readText(r, e, true);
        } else if (t == "TEXT") {
            readText(r, e, false);
        } else if (t == "ATTRIB") {
            if (!(groupInt(e, 70, 0) & 1)) readText(r, e, false);
        } else if (t == "3DFACE") {
            readFace(r, e);
        } else if (t == "SOLID" || t == "TRACE") {
            addDxfCurve(r,
                        {r.mm(groupPoint(e, 10)), r.mm(groupPoint(e, 11)), r.mm(groupPoint(e, 13)),
                         r.mm(groupPoint(e, 12))},
                        true, e, "Contorno");
        } else if (t == "INSERT") {
            readInsert(r, e, depth);
        } else if (t == "DIMENSION") {
            if (r.onSheets()) {
                if (!readDimension(r, e)) readDimensionBlock(r, e, depth);
            } else {
                ++r.report.dimensionsIgnored;
            }
        } else if (t == "ARC_DIMENSION" || t == "LARGE_RADIAL_DIMENSION") {
            if (r.onSheets())
                readDimensionBlock(r, e, depth);
            else
                ++r.report.dimensionsIgnored;
        } else if (t == "POINT") {
            if (groupText(e, 8) != "Defpoints") r.unread("POINT");
        } else if (t == "HATCH") {
            if (r.onSheets())
                readHatch(r, e);
            else
                r.unread("HATCH");
        } else if (t == "VIEWPORT") {
            if (r.paperMode && depth == 0 && groupInt(e, 69, 2) != 1) ++r.report.viewportsNotRebuilt;
        } else if (t == "SEQEND" || t == "VERTEX" || t == "ATTDEF") {
        } else {
            r.unread(t);
        }
        ++i;
    }
    if (ranOut && !r.unreadCounts.count(kDxfBudgetKind)) r.unread(kDxfBudgetKind);
}

int32_t entityLayer(DR& r, const DxfEntity& e) {
    std::string_view raw = groupText(e, 8);
    // A name of plain ASCII without escapes reads as itself: found in the
    // cache without decoding it into a new string.
    bool plain = true;
    for (char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '%' || c == '\\') {
            plain = false;
            break;
        }
    if (plain) {
        std::string_view key = raw.empty() ? std::string_view("0") : raw;
        if (key == "0" && !r.insertLayer.empty()) key = r.insertLayer;
        auto hit = r.layerCache.find(key);
        if (hit != r.layerCache.end()) return hit->second;
    }
    std::string name = r.text(raw);
    // A missing name is layer 0; layer 0 inside a block reference is the
    // reference's layer.
    if (name.empty() || name == "0") {
        if (r.insertLayer.empty())
            name.assign(1, '0');
        else
            name = r.insertLayer;
    }
    auto it = r.layerCache.find(name);
    if (it != r.layerCache.end()) return it->second;
    int32_t index = r.findLayer(name);
    if (index < 0) {
        Layer l;
        l.name = name;
        auto c = r.layerColours.find(name);
        l.color = c == r.layerColours.end() ? Color3{0, 0, 0} : c->second;
        l.visible = true;
        l.locked = false;
        l.lineWeight = 0.25;
        l.lineType = 0;
        l.construction = false;
        l.opacity = 100;
        index = r.appendLayer(l);
    }
    r.layerCache.emplace(name, index);
    return index;
}

bool entityColour(const DR& r, const DxfEntity& e, Color3& out) {
    if (hasGroup(e, 420)) {
        int32_t c = dxfValueInt(groupText(e, 420));
        out = Color3{uint8_t((c >> 16) & 255), uint8_t((c >> 8) & 255), uint8_t(c & 255)};
        return true;
    }
    int32_t aci = groupInt(e, 62, 256);
    if (aci >= 256) return false;
    if (aci == 0) {
        if (!r.insertColourSet) return false;
        out = r.insertColour;
        return true;
    }
    out = aciToRgb(aci);
    return true;
}

std::string badCoordinatesKind(std::string_view type) {
    return std::string(type) + " (coordenadas no válidas)";
}

namespace {

void refuseForCoordinates(DR& r, const DxfEntity& e) {
    r.unread(badCoordinatesKind(e.type));
    ++r.badCoordinates;
}

bool saneNumber(double v) { return std::fabs(v) < 1e12; }  // false for NaN

// Whether every coordinate the object holds is finite and below 1e12 in
// magnitude (what the repair after the reading asks): stored points, control
// points, hatch loops, mesh vertices and the frame. A curve that makes its
// points on demand lies within its radii of its centre.
bool coordinatesHold(const Object& o) {
    auto all = [](const auto& list) {
        for (const Vec3& p : list)
            if (!isSanePoint(p)) return false;
        return true;
    };
    const Plane& f = o.frame;
    if (!isSanePoint(f.origin) || !isSanePoint(f.u) || !isSanePoint(f.v) || !isSanePoint(f.normal)) return false;
    if (o.points.kept()) {
        if (!all(o.points.get())) return false;
    } else if (o.points.kind() == CurvePoints::BulgePolyline) {
        // Its arcs may reach far past its vertices (a bulge near a whole
        // turn over a short chord): the points are made for the check.
        std::vector<Vec3> made;
        if (!all(o.points.read(made))) return false;
    } else if (o.points.makesSnapPoints()) {
        const double reach = std::max(std::fabs(o.p0), std::fabs(o.p1));
        if (!saneNumber(reach) || !isSanePoint(f.origin + Vec3{reach, reach, reach})) return false;
    }
    if (!all(o.controlPoints) || !all(o.mesh->vertices)) return false;
    for (const auto& loop : o.extras->hatchLoops)
        if (!all(loop)) return false;
    return true;
}

}  // namespace

bool dxfPointsHold(DR& r, std::span<const Vec3> points, const DxfEntity& e) {
    for (const Vec3& p : points)
        if (!isSanePoint(p)) {
            refuseForCoordinates(r, e);
            return false;
        }
    return true;
}

void addEntityObject(DR& r, Object&& obj, const DxfEntity& e) {
    if (r.objectBudget <= 0) {
        r.unread("(demasiados elementos: lo que pasa de 1 millón)");
        return;
    }
    // A few hundred bytes of nested block references can ask for millions of
    // curves of many points each; their points are capped as well as their
    // number, so such a file cannot take gigabytes.
    const int64_t points = int64_t(obj.points.size());
    if (r.pointBudget < 0) return;
    if (points > r.pointBudget) {
        // The rest of the file is not converted (a negative budget stops
        // every entity list and reference array): counted once.
        r.unread("(demasiados puntos: lo que pasa de 16 millones)");
        r.pointBudget = -1;
        return;
    }
    r.pointBudget -= points;
    --r.objectBudget;
    if (r.insertActive) {
        if (!r.keepsPrimitives) obj.prim = PrimNone;
        if (obj.annot == AnnotText) obj.textHeight *= r.textScale;
        // The copy made under the reference's transform stores the points and
        // snap points of a curve that made them on demand; a curve that is
        // still the same kind of primitive makes them on demand again, from
        // its transformed numbers.
        const bool onDemand = obj.points.makesSnapPoints();
        obj = transformedObject(obj, r.insertMatrix);
        if (onDemand && (obj.prim == PrimCircle || obj.prim == PrimArc || obj.prim == PrimEllipse ||
                         obj.prim == PrimBulgePolyline))
            obj.tessellate();
        if (r.insertLink.stored())
            obj.linkTransform = r.insertLink;
        else
            obj.linkTransform = r.insertMatrix;
        obj.groupId = r.groupId;
        std::string key = r.blockPath + "/" + std::to_string(r.entityIndex);
        auto it = r.linkIds.find(key);
        if (it == r.linkIds.end()) it = r.linkIds.emplace(key, r.doc.nextLinkId++).first;
        obj.linkId = it->second;
    }
    // An object the repair after the reading would remove for its
    // coordinates is not made: it is named as left out instead of counted.
    if (!coordinatesHold(obj)) {
        r.pointBudget += points;
        ++r.objectBudget;
        refuseForCoordinates(r, e);
        return;
    }
    obj.layer = entityLayer(r, e);
    Color3 c;
    if (entityColour(r, e, c)) {
        const Color3 lc = r.doc.layers[size_t(obj.layer)].color;
        if (!(c.r == lc.r && c.g == lc.g && c.b == lc.b)) {
            obj.hasColor = true;
            obj.color = c;
        }
    }
    if (r.onSheets()) {
        // A curve that makes its points from a flat frame at height 0 makes
        // them at height 0 already; any other is flattened point by point.
        const Plane& f = obj.frame;
        if (!obj.points.madeOnDemand() || f.origin.z != 0 || f.u.z != 0 || f.v.z != 0)
            for (Vec3& p : obj.points) p.z = 0;
        if (auto* control = obj.controlPoints.editIfStored())
            for (Vec3& p : *control) p.z = 0;
        if (Plane* frame = obj.frame.editIfStored()) frame->origin.z = 0;
        obj.extras.edit().annotScale = 1 / r.sheetScale();
    }
    r.doc.add(std::move(obj));
    ++r.report.elements;
}
