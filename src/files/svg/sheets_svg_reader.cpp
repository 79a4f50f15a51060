// Reading the sheets SVG file and SVG drawings of other programs.
#include "files/svg/sheets_svg_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "files/sheet_template.h"
#include "files/svg/svg_bytes.h"
#include "files/svg/svg_attributes.h"
#include "files/svg/svg_import.h"
#include "files/svg/svg_values.h"
#include "model/measures.h"
#include "sheets/sheet_fields.h"

namespace {

constexpr int32_t kMaxId = 2000000000;

Document freshSheetDocument() {
    Document d;
    d.holdsSheets = true;
    d.layers.clear();
    return d;
}

// Window ids inside dimension anchors (the first of each triple, negated)
// pass through remap. An id that no object of the file had is forgotten
// when the file stores no ids (it would name whatever object now has that
// number) or when a fresh id took it; otherwise it stays, naming nothing.
void remapAnchors(Object& o, const std::unordered_map<int32_t, int32_t>& remap, bool forgetUnknown,
                  const std::unordered_set<int32_t>& fresh) {
    for (size_t i = 0; i < o.extras->dimAnchors.size(); i += 3) {
        const int32_t a = o.extras->dimAnchors[i];
        if (a >= 0 || a < -kMaxId) continue;
        const auto it = remap.find(-a);
        if (it != remap.end()) o.extras.edit().dimAnchors.edit()[i] = -it->second;
        else if (forgetUnknown || fresh.count(-a)) o.extras.edit().dimAnchors.edit()[i] = 0;
    }
}

// The ids of a section's key plan pieces pass through remap as window ids
// in anchors do; a piece whose id is forgotten is 0, and without its key
// plan's window the link is dropped.
void remapKeyPlan(Object& o, const std::unordered_map<int32_t, int32_t>& remap, bool forgetUnknown,
                  const std::unordered_set<int32_t>& fresh) {
    std::vector<int32_t>& link = o.extras.edit().vp.edit().keyPlan;
    for (int32_t& id : link) {
        if (id <= 0) continue;
        const auto it = remap.find(id);
        if (it != remap.end()) id = it->second;
        else if (forgetUnknown || fresh.count(id)) id = 0;
    }
    if (!link.empty() && link[0] == 0) link.clear();
}

// The source of a detail window passes through remap; a source that no
// object of the sheet had is forgotten, so that the detail never follows
// a window made later under that id.
void remapDetailSource(Object& o, const std::unordered_map<int32_t, int32_t>& remap) {
    const int32_t source = o.extras->vp->detailOf;
    if (source <= 0) return;
    const auto it = remap.find(source);
    o.extras.edit().vp.edit().detailOf = it != remap.end() ? it->second : 0;
}

// Gives the objects of a native sheet the ids the file stored, fresh ids to
// the rest (and to repeated ones), and points the references at them.
void settleNativeIds(SvgImportContext& ctx) {
    Document& doc = ctx.document;
    auto& objects = doc.objects;
    ctx.fileIds.resize(objects.size(), 0);
    std::unordered_map<int32_t, int32_t> remap;  // file id → id
    std::vector<int32_t> ids(objects.size(), 0);
    int32_t top = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const int32_t f = ctx.fileIds[i];
        if (f > 0 && f < kMaxId && remap.emplace(f, f).second) {
            ids[i] = f;
            top = std::max(top, f);
        }
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (ids[i] == 0) ids[i] = top < kMaxId ? ++top : kMaxId;
    const bool forgetUnknown = remap.empty();
    std::unordered_set<int32_t> fresh;
    for (size_t i = 0; i < objects.size(); ++i)
        if (ids[i] != ctx.fileIds[i]) fresh.insert(ids[i]);
    std::vector<std::shared_ptr<const Object>> settled;
    settled.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object& o = *objects[i];
        if (o.id == ids[i] && o.extras->dimAnchors.empty() && o.extras->vp->keyPlan.empty() &&
            o.extras->vp->detailOf == 0) {
            settled.push_back(objects[i]);
            continue;
        }
        Object c = o;
        c.id = ids[i];
        remapAnchors(c, remap, forgetUnknown, fresh);
        if (!o.extras->vp->keyPlan.empty()) remapKeyPlan(c, remap, forgetUnknown, fresh);
        remapDetailSource(c, remap);
        settled.push_back(std::make_shared<const Object>(std::move(c)));
    }
    for (const auto& [groupId, position] : ctx.guides)
        if (Group* g = doc.findGroup(groupId); g && position < ids.size()) g->rule.edit().guideId = ids[position];
    // A new list (new storage) so that the document takes its id bound again.
    objects = std::move(settled);
    doc.nextObjectId = top < kMaxId ? top + 1 : kMaxId;
}

void readGroupDefinition(SvgImportContext& ctx, const XmlNode& c) {
    Document& doc = ctx.document;
    const int32_t fileId = clampToInt(xmlAttrNumber(c, "data-def-grupo", 0));
    const bool comp = xmlAttr(c, "data-comp") && xmlAttrNumber(c, "data-comp", 0) != 0;
    const int32_t id = doc.addGroup(xmlAttrText(c, "data-nombre", ""), comp);
    Group* g = doc.findGroup(id);
    if (!g) return;
    // Keep the file's id when no other group has it, so that the file's
    // references and a second save stay as they were.
    if (fileId > 0 && fileId < kMaxId && fileId != id && !doc.findGroup(fileId)) {
        g->id = fileId;
        doc.nextGroupId = std::max(doc.nextGroupId, fileId + 1);
    }
    ctx.groupIdMap[fileId] = g->id;
    const std::string* mz = xmlAttr(c, "data-matriz");
    const std::vector<double> m = mz ? parseNumberList(*mz) : std::vector<double>{};
    if (m.size() >= 15) {
        g->isArray = true;
        g->rule.edit().arrayKind = 0;
        for (int k = 0; k < 3; ++k) {
            g->rule.edit().counts[size_t(k)] = clampToInt(m[size_t(k)]);
            g->rule.edit().spacing[size_t(k)] = m[size_t(3 + k)];
            g->rule.edit().axes[size_t(k)] = Vec3{m[size_t(6 + 3 * k)], m[size_t(7 + 3 * k)], m[size_t(8 + 3 * k)]};
        }
    }
    const std::string* mz2 = xmlAttr(c, "data-matriz2");
    const std::vector<double> n = mz2 ? parseNumberList(*mz2) : std::vector<double>{};
    if (n.size() >= 15 && std::isfinite(n[0]) && std::fabs(n[0]) <= 2e9 &&
        (clampToInt(n[0]) == 1 || clampToInt(n[0]) == 2)) {
        g->isArray = true;
        g->rule.edit().arrayKind = clampToInt(n[0]);
        g->rule.edit().centre = Vec3{n[1], n[2], n[3]};
        g->rule.edit().axis = Vec3{n[4], n[5], n[6]};
        g->rule.edit().polarCount = clampToInt(n[7]);
        g->rule.edit().totalAngle = n[8];
        g->rule.edit().rise = n[9];
        g->rule.edit().pathMode = clampToInt(n[10]);
        g->rule.edit().pathCount = clampToInt(n[11]);
        g->rule.edit().pathSpacing = n[12];
        g->rule.edit().tangent = n[13] != 0;
        g->rule.edit().toEnd = n[14] != 0;
    }
    const std::string* base = xmlAttr(c, "data-base");
    const std::vector<double> b = base ? parseNumberList(*base) : std::vector<double>{};
    if (b.size() >= 3) {
        g->hasBasePoint = true;
        g->basePoint = Vec3{b[0], b[1], b[2]};
    }
}

void readViewDefinition(SvgImportContext& ctx, const XmlNode& c) {
    const std::vector<double> n = parseNumberList(xmlAttrText(c, "data-def", ""));
    if (n.size() < 15) return;
    ViewDef v;
    v.id = clampToInt(xmlAttrNumber(c, "data-def-vista", 0));
    v.name = xmlAttrText(c, "data-nombre", "");
    v.kind = clampToInt(n[0]);
    v.lineStart = Vec3{n[1], n[2], n[3]};
    v.lineEnd = Vec3{n[4], n[5], n[6]};
    v.direction = Vec3{n[7], n[8], n[9]};
    v.side = clampToInt(n[10]);
    v.projectionFlag = n[11] != 0;
    v.scale = n[12];
    v.offsetX = n[13];
    v.offsetY = n[14];
    v.suppressed = parseHexKeys(xmlAttrText(c, "data-supr", ""));
    Document& doc = ctx.document;
    if (v.id < kMaxId) doc.nextViewId = std::max(doc.nextViewId, v.id + 1);
    doc.viewDefs.push_back(std::move(v));
}

void readDefinitions(SvgImportContext& ctx, const XmlNode& sheet) {
    Document& doc = ctx.document;
    for (const XmlNode& c : sheet.children) {
        if (const std::string* u = xmlAttr(c, "data-unidad")) doc.unit = std::atof(u->c_str());
        if (const std::string* name = xmlAttr(c, "data-medida")) {
            const bool taken = std::any_of(doc.measures.begin(), doc.measures.end(),
                                           [&](const NamedMeasure& m) { return m.name == *name; });
            if (isMeasureName(*name) && !taken) doc.measures.push_back({*name, xmlAttrNumber(c, "data-valor", 0)});
        }
        if (xmlAttr(c, "data-plantilla")) {
            readTemplateGroup(c, doc.page.sheetTemplate);
            for (const auto& [key, value] : c.attributes)
                if (key.rfind("data-campo-", 0) == 0 && isSheetFieldKey(key.substr(11)))
                    setSheetField(doc.page.fields, key.substr(11), value);
        }
        if (xmlAttr(c, "data-def-grupo")) readGroupDefinition(ctx, c);
        if (xmlAttr(c, "data-def-vista")) readViewDefinition(ctx, c);
    }
}

// The objects of a sheet to be merged after others: their ids where free,
// fresh ones otherwise, and every reference to a window of the sheet (the
// anchors of dimensions, the pieces of a key plan, the source of a detail)
// moved with them. A reference to an id the sheet does not hold is
// forgotten when one of the sheet's objects has taken that id.
std::vector<std::shared_ptr<const Object>> mergedObjects(const Document& sheet, std::unordered_set<int32_t>& used,
                                                        int32_t& top, const std::vector<int32_t>& layerTable,
                                                        std::unordered_map<int32_t, int32_t>& remap) {
    std::unordered_set<int32_t> fresh;
    for (const auto& o : sheet.objects) {
        int32_t id = o->id;
        if (id <= 0 || used.count(id)) id = top < kMaxId ? ++top : kMaxId;
        used.insert(id);
        top = std::max(top, id);
        remap[o->id] = id;
        if (id != o->id) fresh.insert(id);
    }
    std::vector<std::shared_ptr<const Object>> out;
    out.reserve(sheet.objects.size());
    for (const auto& o : sheet.objects) {
        Object c = *o;
        c.id = remap[o->id];
        if (c.layer >= 0 && size_t(c.layer) < layerTable.size()) c.layer = layerTable[size_t(c.layer)];
        remapAnchors(c, remap, false, fresh);
        if (!o->extras->vp->keyPlan.empty()) remapKeyPlan(c, remap, false, fresh);
        remapDetailSource(c, remap);
        out.push_back(std::make_shared<const Object>(std::move(c)));
    }
    return out;
}

void mergeSheets(std::vector<Document>& sheets, const XmlNode& root, Document& target) {
    Document M = sheets[0];
    M.holdsSheets = true;
    std::unordered_set<int32_t> used;
    int32_t top = 0;
    for (const auto& o : M.objects) {
        used.insert(o->id);
        top = std::max(top, o->id);
    }
    for (size_t k = 1; k < sheets.size(); ++k) {
        Document& S = sheets[k];
        std::vector<int32_t> table(S.layers.size(), 0);
        for (size_t i = 0; i < S.layers.size(); ++i) {
            int32_t found = -1;
            for (size_t j = 0; j < M.layers.size(); ++j)
                if (M.layers[j].name == S.layers[i].name) found = int32_t(j);
            if (found < 0) {
                M.layers.push_back(S.layers[i]);
                found = int32_t(M.layers.size() - 1);
            }
            table[i] = found;
        }
        for (const ViewDef& v : S.viewDefs)
            if (v.id < kMaxId) M.nextViewId = std::max(M.nextViewId, v.id + 1);
        Page page;
        page.info = S.page;
        std::unordered_map<int32_t, int32_t> remap;
        page.objects = mergedObjects(S, used, top, table, remap);
        page.viewDefs = S.viewDefs;
        page.images = S.sheetImages;
        // Guides of arrays recorded on a later sheet (the groups are the
        // document's, written with every sheet).
        for (const Group& g : S.groups)
            if (g.rule->guideId != 0)
                if (Group* mg = M.findGroup(g.id); mg && mg->rule->guideId == 0)
                    if (const auto it = remap.find(g.rule->guideId); it != remap.end())
                        mg->rule.edit().guideId = it->second;
        if (M.pages.empty()) M.pages.emplace_back();
        M.pages.push_back(std::move(page));
    }
    if (top < kMaxId) M.nextObjectId = std::max(M.nextObjectId, top + 1);
    M.activePage = 0;
    M.renumberPages();
    const std::string* active = xmlAttr(root, "data-pagina-activa");
    if (active) {
        double a = 0;
        const char* end = active->data() + active->size();
        if (scanSvgNumber(active->data(), end, a) != active->data()) {
            const int32_t i = clampToInt(a);
            if (i >= 1 && size_t(i) < M.pages.size()) M.setActivePage(i);
        }
    }
    target = std::move(M);
}

}  // namespace

SvgReadStatus readSheetSvg(const XmlNode& element, bool native, Document& document, bool nested,
                  SvgPointBudget& budget) {
    SvgImportContext ctx;
    ctx.document = freshSheetDocument();
    ctx.native = native;
    ctx.budget = &budget;

    const std::vector<double> vb = parseNumberList(xmlAttrText(element, "viewBox", ""));
    const bool hasViewBox = vb.size() >= 4;
    double W = hasViewBox ? 25.4 * vb[2] / 96 : 210;
    double H = hasViewBox ? 25.4 * vb[3] / 96 : 297;
    const std::string width = xmlAttrText(element, "width", ""), height = xmlAttrText(element, "height", "");
    if (!width.empty()) W = parseSvgLength(width, W);
    if (!height.empty()) H = parseSvgLength(height, H);
    // Given one size only, the page takes the other from the view box's
    // proportions, as SVG sizes a drawing (a percentage counts as not given).
    if (hasViewBox && vb[2] > 0 && vb[3] > 0) {
        const bool hasWidth = !width.empty() && width.find('%') == std::string::npos;
        const bool hasHeight = !height.empty() && height.find('%') == std::string::npos;
        if (hasWidth && !hasHeight) H = W * vb[3] / vb[2];
        else if (hasHeight && !hasWidth) W = H * vb[2] / vb[3];
    }
    if (nested) {
        W = xmlAttrNumber(element, "width", 210);
        H = xmlAttrNumber(element, "height", 297);
    }
    SvgMatrix base;
    if (hasViewBox && vb[2] > 0 && vb[3] > 0 && W > 0 && H > 0 && std::isfinite(W + H)) {
        // The view box fitted into the page as preserveAspectRatio says,
        // in millimetres; a user unit is as many millimetres as the fit
        // scales x by, and y keeps its own share of that when the two
        // differ ("none").
        const double box[4] = {vb[0], vb[1], vb[2], vb[3]};
        const SvgMatrix fit = svgViewBoxFit(box, W, H, xmlAttrText(element, "preserveAspectRatio", "xMidYMid meet"));
        ctx.mmPerUnit = fit.a;
        base.d = fit.d / fit.a;
        base.e = fit.e / fit.a;
        base.f = fit.f / fit.a;
    } else {
        ctx.mmPerUnit = 25.4 / 96;
    }
    ctx.paperHeight = H;
    ctx.viewportWidth = hasViewBox && vb[2] > 0 ? vb[2] : W / ctx.mmPerUnit;
    ctx.viewportHeight = hasViewBox && vb[3] > 0 ? vb[3] : H / ctx.mmPerUnit;
    ctx.root = &element;
    if (native) {
        ctx.scale = xmlAttrNumber(element, "data-escala", 1);
        if (!(ctx.scale > 0)) ctx.scale = 1;
    }
    PageInfo& page = ctx.document.page;
    page.paperWidth = W;
    page.paperHeight = H;
    page.scale = ctx.scale;
    page.textHeight = xmlAttrNumber(element, "data-texto", 3.5);
    ctx.textHeight = page.textHeight;

    if (!native) ctx.document.layers.push_back(defaultSheetLayer());
    else readDefinitions(ctx, element);

    for (const XmlNode& child : element.children) importSvgNode(ctx, child, base, 0, false, Color3{0, 0, 0}, 1);
    if (budget.exceeded) return SvgReadStatus::TooLarge;
    Document& doc = ctx.document;
    if (native) settleNativeIds(ctx);
    if (doc.layers.empty()) doc.layers.push_back(defaultSheetLayer());
    if (!native && doc.layers.size() > 1 &&
        std::none_of(doc.objects.begin(), doc.objects.end(), [](const auto& o) { return o->layer == 0; })) {
        doc.layers.erase(doc.layers.begin());
        std::vector<std::shared_ptr<const Object>> lowered;
        lowered.reserve(doc.objects.size());
        for (auto& o : doc.objects) {
            const bool onDemand = o->points.madeOnDemand() && o->points.makesSnapPoints();
            Object c = *o;
            // Each old record goes as its copy comes, so that the list is
            // never held twice.
            o.reset();
            c.layer -= 1;
            // The copy stores the points of a circle, arc or ellipse kept as
            // its numbers: it makes them on demand again, so that a drawing
            // of many circles stays small.
            if (onDemand) c.tessellate();
            lowered.push_back(std::make_shared<const Object>(std::move(c)));
        }
        doc.objects = std::move(lowered);
    }
    const int32_t current = clampToInt(xmlAttrNumber(element, "data-actual", 0));
    doc.currentLayer = current < 1 ? 0 : std::min(current, int32_t(doc.layers.size()) - 1);
    page.name = xmlAttrText(element, "data-nombre-lamina", "");
    doc.convertSheetImages();
    if (!doc.objects.empty() || native) {
        document = std::move(doc);
        return SvgReadStatus::Done;
    }
    return SvgReadStatus::NoGeometry;
}

SvgReadStatus readSvgSheets(const std::string& bytes, Document& sheets, SvgReadNotes* notes, size_t maxItems) {
    if (notes) *notes = SvgReadNotes{};
    if (bytes.size() > kSvgMaxBytes) return SvgReadStatus::TooLarge;
    // A compressed or UTF-16 file is first made the UTF-8 text it holds.
    std::string decoded;
    const bool decode = svgBytesNeedDecoding(bytes);
    if (decode) {
        if (const SvgReadStatus status = decodeSvgBytes(bytes, decoded); status != SvgReadStatus::Done) return status;
    }
    const std::string& text = decode ? decoded : bytes;
    // A cap of the caller's below the general ones stops the parse, and the
    // points of path data, at that many items.
    const bool ownCap = maxItems < kXmlMaxItems;
    XmlNode root;
    XmlParseFacts facts;
    const bool any = parseXml(text, root, facts, ownCap ? maxItems : kXmlMaxItems, XmlBareElements::Drop);
    if (facts.tooLarge) return ownCap ? SvgReadStatus::OverItemBudget : SvgReadStatus::TooLarge;
    if (facts.tooDeep) return SvgReadStatus::TooDeep;
    if (notes) notes->cutOff = facts.cutOff;
    if (!any) return SvgReadStatus::NotSvg;
    const XmlNode* svg = nullptr;
    for (const XmlNode& c : root.children)
        if (c.name == "svg") svg = &c;
    if (!svg) return SvgReadStatus::NoSvgElement;
    SvgPointBudget budget;
    if (ownCap) budget.remaining = std::min(budget.remaining, int64_t(maxItems));
    // Past the caller's cap the refusal says so, not that the file is large.
    const auto capped = [&](SvgReadStatus status) {
        return ownCap && status == SvgReadStatus::TooLarge && budget.exceeded ? SvgReadStatus::OverItemBudget : status;
    };
    if (!xmlAttr(*svg, "data-fendro")) {
        const SvgReadStatus status = readSheetSvg(*svg, false, sheets, false, budget);
        if (notes) notes->unreadUses = budget.unreadUses;
        return capped(status);
    }
    if (!xmlAttr(*svg, "data-paginas")) return capped(readSheetSvg(*svg, true, sheets, false, budget));
    std::vector<Document> read;
    for (const XmlNode& c : svg->children) {
        if (c.name != "svg" || !xmlAttr(c, "data-lamina")) continue;
        Document d;
        if (readSheetSvg(c, true, d, true, budget) != SvgReadStatus::Done) {
            if (budget.exceeded) return capped(SvgReadStatus::TooLarge);
            d = Document{};
        }
        read.push_back(std::move(d));
    }
    if (read.empty()) return SvgReadStatus::NoSheets;
    mergeSheets(read, *svg, sheets);
    return SvgReadStatus::Done;
}

SvgReadOutcome readDocumentSvg(const std::string& text, Document& sheets) {
    return readDocumentSvg(text, sheets, kXmlMaxItems);
}

SvgReadOutcome readDocumentSvg(const std::string& text, Document& sheets, size_t maxItems) {
    Document read;
    read.holdsSheets = true;
    SvgReadOutcome outcome;
    outcome.status = readSvgSheets(text, read, &outcome.notes, maxItems);
    if (!outcome.done()) return outcome;
    const uint64_t before = read.totalObjectCount();
    read.sanitize();
    sheets = std::move(read);
    if (before > 0 && sheets.totalObjectCount() == 0) outcome.status = SvgReadStatus::NoValidCoordinates;
    return outcome;
}

bool readDocumentSvg(const std::string& text, Document& sheets, std::string& message) {
    const SvgReadOutcome outcome = readDocumentSvg(text, sheets);
    if (!outcome.done()) {
        message = statusText(outcome);
        return false;
    }
    if (std::string note = svgReadNote(outcome.notes); !note.empty()) message = std::move(note);
    return true;
}
