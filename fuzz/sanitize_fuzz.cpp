// A document built at random from raw bytes goes through the repair after
// reading: it must never crash, and what it leaves must hold the promises the
// rest of the program relies on (sane coordinates, valid layer indices and
// kinds, counters above every id). The image conversion, the generation keys
// and the signature then run on the repaired document.
//
// The bytes are consumed as a stream of choices: small counts, kinds and
// numbers taken from a table of awkward values (NaN, infinities, the 1e12
// border, huge and tiny magnitudes) or from raw 64-bit patterns. A missing
// byte reads as 0, so every input builds some document.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/images.h"
#include "model/sanitize.h"
#include "model/signature.h"

namespace {

// Builds one Document from the input, repairs it and aborts when a promise is broken. The random
// builders all draw from one Bytes passed by reference, so the order of the draws is the input
// format: adding, removing or moving one changes what the later bytes of a saved input mean. The
// entry point draws whether images are converted before or after the repair, and checkRepaired
// judges the result. The bytes still left then feed the leader text and the arguments of the
// geometry hash.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    bool done() const { return pos >= size; }
    // Gives 0 to n - 1 from one byte, so an n above 256 would never yield more than 255. When n is
    // 0 or less no byte is consumed.
    int32_t small(int32_t n) { return n <= 0 ? 0 : byte() % n; }
    int32_t integer() {
        static const int32_t table[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 12, -1, -2, 40, 720, 721, 4001,
                                        std::numeric_limits<int32_t>::max(),
                                        std::numeric_limits<int32_t>::min()};
        uint8_t b = byte();
        // The first byte both chooses the table and indexes it: 199 % 18 is 1, which gives the
        // value 1. From 200 up, four more bytes form the number, highest byte first.
        if (b < 200) return table[b % (sizeof table / sizeof *table)];
        int32_t v = 0;
        // The shift is done unsigned because shifting a negative or overflowing signed value was
        // undefined before C++20. Bytes FF FF FF FE give -2.
        for (int i = 0; i < 4; ++i) v = int32_t(uint32_t(v) << 8 | byte());
        return v;
    }
    double number() {
        static const double table[] = {0, 1, -1, 0.5, 2.5, 10, -10, 1e-13, 0.001, 0.01, 7, 500, 800,
                                       1e6, 1e9, 2e9, 9.99e11, 1e12, -1e12, 1e20, 1e300,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::denorm_min()};
        uint8_t b = byte();
        if (b < 160) return table[b % (sizeof table / sizeof *table)];
        // A signed byte times 3.25 gives ordinary finite values from -416 to 412.75; byte FF gives
        // -3.25.
        if (b < 240) return double(int8_t(byte())) * 3.25;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
        double d;
        // Copying the bits keeps every pattern possible, NaN payloads and denormals included,
        // without breaking the aliasing rules.
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    Vec3 point() {
        Vec3 p;
        p.x = number();
        p.y = number();
        p.z = number();
        return p;
    }
    std::vector<Vec3> points(int32_t most) {
        // The limit itself can come out, hence the + 1: points(8) gives 0 to 8 points.
        std::vector<Vec3> pts(size_t(small(most + 1)));
        // Most points are whole numbers from 0 to 255 on z = 0, so that many shapes reach the
        // deeper repair steps intact. The braces fix the order of the draws, x before y.
        for (Vec3& p : pts) p = byte() < 200 ? Vec3{double(byte()), double(byte()), 0} : point();
        return pts;
    }
    std::string text() {
        static const char* table[] = {"", "a.png", "fotos/b.png", "../c.png", "/etc/passwd",
                                      "http://x/a.png", "\\\\srv\\a.png", "C:\\img\\a.png", "a\tb",
                                      "uno\ndos\ntres", "\xC3\xB1", "\xC3", "<> mm"};
        uint8_t b = byte();
        if (b < 200) return table[b % (sizeof table / sizeof *table)];
        // Long texts reach 255 * 1024 = 261120 bytes, well past the 100000 that checkRepaired
        // accepts. Only the first 64 bytes come from the input; the rest stay 'x', so a short
        // input can still make a huge text.
        std::string s(size_t(byte()) * (b >= 250 ? 1024 : 1), 'x');
        for (size_t i = 0; i < s.size() && i < 64; ++i) s[i] = char(byte());
        if (b >= 250)
            for (size_t i = 0; i < s.size(); i += 37) s[i] = '\n';
        return s;
    }
};

Object randomObject(Bytes& in) {
    Object o;
    o.id = in.integer();
    o.layer = in.integer();
    // One value in eight of the first draw takes any integer; the others stay within 0 to 6, the
    // range checkRepaired accepts. The next line does the same for prim with 0 to 12.
    o.annot = in.small(8) == 7 ? in.integer() : in.small(7);
    o.prim = in.small(16) == 15 ? in.integer() : in.small(13);
    o.isMesh = in.small(2);
    o.closed = in.small(2);
    o.lineType = in.integer();
    o.lineWeight = in.number();
    o.p0 = in.number();
    o.p1 = in.number();
    o.p2 = in.number();
    o.points = in.points(8);
    if (in.small(16) == 0) {
        // Holds 100001 or 100000 points. Missing bytes read as 0, so an object whose input ends
        // before this draw gets the 100001.
        o.controlPoints.edit().assign(size_t(100001) - size_t(in.small(2)), Vec3{1, 2, 3});
    } else {
        o.controlPoints = in.points(9);
    }
    // The count is drawn apart from those of the points, so the lists may disagree in length.
    o.bulges.resize(size_t(in.small(10)));
    for (double& b : o.bulges.edit()) b = in.number();
    if (in.small(2)) o.frame.edit().origin = in.point();
    if (in.small(2)) o.frame.edit().u = in.point();
    if (in.small(2)) o.frame.edit().v = in.point();
    if (in.small(2)) o.frame.edit().normal = in.point();
    o.mesh.edit().vertices = in.points(6);
    // Up to 9 indices, often not a multiple of three, though checkRepaired demands whole
    // triangles.
    o.mesh.edit().triangles.resize(size_t(in.small(10)));
    // There are at most 6 vertices, so index 6 is out of range even without the wild integers.
    for (int32_t& t : o.mesh.edit().triangles) t = in.small(4) == 3 ? in.integer() : in.small(7);
    o.mesh.edit().seams.resize(size_t(in.small(5)));
    for (int32_t& s : o.mesh.edit().seams) s = in.small(8) - 1;
    o.text = in.text();
    o.extras.edit().dimText = in.text();
    o.extras.edit().decimals = in.integer();
    o.extras.edit().decimalSep = char(in.byte());
    o.textHeight = in.number();
    o.extras.edit().annotScale = in.number();
    o.extras.edit().hatchPattern = in.integer();
    o.extras.edit().hatchLoops.resize(size_t(in.small(3)));
    if (o.extras->hatchLoops.stored())
        for (auto& loop : o.extras.edit().hatchLoops.edit()) loop = in.points(5);
    o.linkId = in.integer();
    // Since C++17 the right side of an assignment runs first, so the value is drawn before the
    // index. An input that has run out writes 0 into entry 0.
    if (in.small(4) == 0) o.linkTransform.edit()[in.small(16)] = in.number();
    o.groupId = in.integer();
    o.extras.edit().viewId = in.integer();
    o.extras.edit().dimAnchors.resize(size_t(in.small(8)));
    o.snapPoints.resize(size_t(in.small(3)));
    for (SnapPoint& s : o.snapPoints.edit()) s.pos = in.point();
    if (in.small(2)) {
        VpData& vp = o.extras.edit().vp.edit();
        vp.kind = in.integer();
        vp.scale = in.number();
        vp.target = in.point();
        vp.sectionUp = in.point();
        vp.sectionSide = in.integer();
        vp.yaw = in.number();
        vp.distance = in.number();
        vp.scaleBarStyle = in.integer();
    }
    return o;
}

SheetImage randomPlacement(Bytes& in) {
    SheetImage s;
    s.reference = in.text();
    s.frame.origin = in.point();
    s.width = in.number();
    s.height = in.number();
    s.opacity = in.number();
    s.layer = in.integer();
    return s;
}

void randomObjects(Bytes& in, std::vector<std::shared_ptr<const Object>>& list) {
    int32_t n = in.small(12);
    // Stopping at the end of the input keeps the rest of the count from becoming null entries,
    // since small(32) would then read 0.
    for (int32_t i = 0; i < n && !in.done(); ++i)
        list.push_back(in.small(32) == 0 ? nullptr : std::make_shared<const Object>(randomObject(in)));
}

Document randomDocument(Bytes& in) {
    Document doc;
    // May leave no layers at all, while checkRepaired requires at least one and a current layer
    // within them.
    doc.layers.resize(size_t(in.small(4)));
    for (Layer& l : doc.layers) {
        l.lineType = in.integer();
        l.opacity = in.integer();
        l.lineWeight = in.number();
    }
    doc.currentLayer = in.integer();
    doc.unit = in.number();
    doc.north = in.number();
    doc.page.paperWidth = in.number();
    doc.page.scale = in.number();
    // The counters are drawn independently of the ids, so an id may equal or exceed its counter
    // before the repair.
    doc.nextObjectId = in.integer();
    doc.nextLinkId = in.integer();
    doc.nextGroupId = in.integer();
    doc.nextViewId = in.integer();
    randomObjects(in, doc.objects);
    doc.pages.resize(size_t(in.small(4)));
    // Unrelated to the number of pages just made, so it can be negative or past the end.
    doc.activePage = in.integer();
    for (Page& p : doc.pages) {
        p.info.textHeight = in.number();
        randomObjects(in, p.objects);
        p.images.resize(size_t(in.small(3)));
        for (SheetImage& s : p.images) s = randomPlacement(in);
        p.viewDefs.resize(size_t(in.small(2)));
        for (ViewDef& d : p.viewDefs) d.id = in.integer();
    }
    doc.sheetImages.resize(size_t(in.small(4)));
    for (SheetImage& s : doc.sheetImages) s = randomPlacement(in);
    doc.viewDefs.resize(size_t(in.small(3)));
    for (ViewDef& d : doc.viewDefs) {
        d.id = in.integer();
        d.kind = in.integer();
        d.scale = in.number();
        d.offsetX = in.number();
        d.lineEnd = in.point();
        // The byte is drawn even when the count is 0, and all the new elements share its value.
        d.suppressed.resize(size_t(in.small(3)), uint64_t(in.byte()));
    }
    doc.savedViews.resize(size_t(in.small(3)));
    for (SavedView& v : doc.savedViews) {
        v.target = in.point();
        v.yaw = in.number();
        v.distance = in.number();
    }
    doc.groups.resize(size_t(in.small(3)));
    for (Group& g : doc.groups) {
        g.id = in.integer();
        ArrayRule& rule = g.rule.edit();
        // One of the three entries is set in each array, with the value drawn before the index as
        // for linkTransform.
        rule.counts[size_t(in.small(3))] = in.integer();
        rule.spacing[size_t(in.small(3))] = in.number();
        rule.axes[size_t(in.small(3))] = in.point();
        rule.arrayKind = in.integer();
        rule.axis = in.point();
        rule.polarCount = in.integer();
        rule.totalAngle = in.number();
        rule.pathCount = in.integer();
        rule.pathSpacing = in.number();
        g.hasBasePoint = in.small(2);
        g.basePoint = in.point();
    }
    doc.measures.resize(size_t(in.small(3)));
    for (NamedMeasure& m : doc.measures) m.value = in.number();
    return doc;
}

bool saneList(const std::vector<Vec3>& pts) {
    for (Vec3 p : pts)
        if (!isSanePoint(p)) return false;
    return true;
}

// What the rest of the program assumes of a repaired document.
void checkRepaired(const Document& doc) {
    if (doc.layers.empty() || doc.currentLayer < 0 || size_t(doc.currentLayer) >= doc.layers.size()) std::abort();
    // Written as a negated range so that NaN, which fails both comparisons, aborts too.
    if (!(doc.unit >= 1e-6 && doc.unit < 1e7)) std::abort();
    // Shared by the model's list and the list of every page; both are measured against the same
    // layers and the same id counter.
    auto check = [&](const std::vector<std::shared_ptr<const Object>>& list) {
        for (const auto& o : list) {
            if (!o) std::abort();
            // A counter at the largest int32 is let through, because an object with that id leaves
            // no higher value for the counter.
            if (o->id >= doc.nextObjectId && doc.nextObjectId != std::numeric_limits<int32_t>::max())
                std::abort();
            if (o->layer < 0 || size_t(o->layer) >= doc.layers.size()) std::abort();
            if (o->annot < 0 || o->annot > 6 || o->prim < 0 || o->prim > 12) std::abort();
            if (!saneList(o->controlPoints) || !saneList(o->mesh->vertices)) std::abort();
            if (o->mesh->triangles.size() % 3 != 0) std::abort();
            for (int32_t t : o->mesh->triangles)
                if (t < 0 || size_t(t) >= o->mesh->vertices.size()) std::abort();
            if (o->annot == AnnotDimension && (o->controlPoints.size() < 3 || o->controlPoints.size() > 5))
                std::abort();
            // Zero and negative values pass; only a positive value under 1e-6, such as the table's
            // 1e-13, aborts.
            if (o->annot == AnnotDimension && o->p2 > 0 && o->p2 < 1e-6) std::abort();
            if (o->annot == AnnotImage && (o->controlPoints.size() != 4 || isUnsafeReference(o->text)))
                std::abort();
            if (o->annot == AnnotLeader && (o->controlPoints.size() < 2 || o->controlPoints.size() > 5))
                std::abort();
            if (o->text.size() > 100000 || o->extras->dimText.size() > 256) std::abort();
        }
    };
    check(doc.objects);
    for (const Page& p : doc.pages) check(p.objects);
    // With no pages activePage may hold anything, so its range is tested only when there are some.
    if (!doc.pages.empty() && (doc.activePage < 0 || size_t(doc.activePage) >= doc.pages.size())) std::abort();
    for (const SheetImage& s : doc.sheetImages)
        if (!(s.width > 0) || !(s.height > 0) || isUnsafeReference(s.reference)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    Document doc = randomDocument(in);
    const bool convertFirst = in.small(2);
    // Converting first hands unrepaired placements to the conversion, and the repair then has to
    // cope with what it made. In the other order the conversion must itself keep the promises,
    // which is why the check runs again after it.
    if (convertFirst) doc.convertSheetImages();
    doc.sanitize();
    checkRepaired(doc);
    if (!convertFirst) {
        doc.convertSheetImages();
        checkRepaired(doc);
    }

    std::string leader = in.text();
    clampLeaderText(leader);
    (void)doc.modelSignature();
    (void)doc.visitImages([](const std::string& r) { return !r.empty(); });
    Document plain = withoutImages(doc);
    if (hasImages(plain)) std::abort();
    Document sheet;
    for (const auto& o : doc.objects) {
        // The list holds const objects, so the hash works on a copy, whose genKey is read back
        // below and must not be 0. No null test is needed because checkRepaired aborts on a null
        // entry.
        Object piece = *o;
        std::vector<uint64_t> suppressed{uint64_t(in.byte())};
        geometryHash(piece, in.number(), in.number(), &suppressed, sheet);
        if (piece.extras->genKey == 0) std::abort();
    }
    return 0;
}
