// The whole-file frame of the DXF reader: the header variables, the tables
// (layers, dimension styles, block records), the conversion of the model
// records during the walk over the pairs (dxf_read_walk.cpp) or after it,
// the layouts that become sheets, and the report and status.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/dxf/dxf_read_state.h"
#include "files/dxf/dxf_read_walk.h"
#include "mesh/transformed_copy.h"
#include "model/images.h"

void DR::unread(std::string_view kind, int32_t n) {
    auto it = unreadCounts.find(kind);
    if (it == unreadCounts.end())
        unreadCounts.emplace(std::string(kind), n);
    else
        it->second += n;
}

void DR::indexLayers() {
    layerByName.clear();
    layerByDxfName.clear();
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        layerByName.emplace(doc.layers[i].name, int32_t(i));
        layerByDxfName.emplace(dxfName(doc.layers[i].name), int32_t(i));
    }
}

int32_t DR::findLayer(std::string_view name) const {
    auto a = layerByName.find(name);
    if (a != layerByName.end()) return a->second;
    auto b = layerByDxfName.find(name);
    return b != layerByDxfName.end() ? b->second : -1;
}

int32_t DR::appendLayer(const Layer& layer) {
    doc.layers.push_back(layer);
    int32_t index = int32_t(doc.layers.size() - 1);
    layerByName.emplace(layer.name, index);
    layerByDxfName.emplace(dxfName(layer.name), index);
    return index;
}

int32_t DR::addGroup(const std::string& name, bool isComponent) {
    if (largestGroupIdIssued <= 0 || largestGroupIdIssued >= std::numeric_limits<int32_t>::max() - 1 ||
        doc.nextGroupId >= std::numeric_limits<int32_t>::max() - 1) {
        largestGroupIdIssued = doc.addGroup(name, isComponent);
        return largestGroupIdIssued;
    }
    Group g;
    g.id = std::max(doc.nextGroupId, largestGroupIdIssued + 1);
    g.name = name;
    g.isComponent = isComponent;
    doc.groups.push_back(std::move(g));
    doc.nextGroupId = doc.groups.back().id + 1;
    largestGroupIdIssued = doc.groups.back().id;
    return largestGroupIdIssued;
}

Group* DR::findGroup(int32_t id) {
    if (id > 0 && !doc.groups.empty() && doc.groups.back().id == id) return &doc.groups.back();
    return doc.findGroup(id);
}

void DR::dropLastGroup() {
    if (doc.groups.empty()) return;
    int32_t id = doc.groups.back().id;
    doc.groups.pop_back();
    if (doc.nextGroupId == id + 1) doc.nextGroupId = id;
    if (largestGroupIdIssued == id) largestGroupIdIssued = id - 1;
}

namespace {

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

double unitsToMm(int32_t units, double current) {
    switch (units) {
        case 0: return 1;
        case 1: return 25.4;
        case 2: return 304.8;
        case 3: return 1609344;
        case 4: return 1;
        case 5: return 10;
        case 6: return 1000;
        case 7: return 1000000;
        default: return current;
    }
}

}  // namespace

bool dxfHeaderVariableRead(std::string_view var) {
    static constexpr std::string_view kRead[] = {"$ACADVER", "$DIMTXT", "$DIMSCALE", "$DIMLFAC", "$DIMDEC",
                                                 "$DIMADEC", "$DIMDSEP",  "$DIMSTYLE", "$INSUNITS"};
    return std::find(std::begin(kRead), std::end(kRead), var) != std::end(kRead);
}

namespace {

// Takes the variables dxfHeaderVariableRead names, in file order (a later
// one wins).
void readHeader(DR& r, const DxfFile& f) {
    for (const auto& [var, value] : f.header) {
        if (var == "$ACADVER") r.utf8Text = !value.empty() && value >= std::string_view("AC1021");
        else if (var == "$DIMTXT") r.headerDimStyle.textHeight = dxfValueReal(value);
        else if (var == "$DIMSCALE") r.headerDimStyle.scale = dxfValueReal(value);
        else if (var == "$DIMLFAC") r.headerDimStyle.lengthFactor = dxfValueReal(value);
        else if (var == "$DIMDEC") r.headerDimStyle.decimals = dxfValueInt(value);
        else if (var == "$DIMADEC") r.headerDimStyle.angleDecimals = dxfValueInt(value);
        else if (var == "$DIMDSEP") r.headerDimStyle.decimalSeparator = dxfValueInt(value);
        else if (var == "$DIMSTYLE") r.dimStyleName = upperAscii(value);
        else if (var == "$INSUNITS") r.mmPerUnit = unitsToMm(dxfValueInt(value), r.mmPerUnit);
    }
}

// Our line type for a DXF line type name: 0 continuous, 1 dashed, 2 dash
// and dot, 3 dotted; -1 for a name that says none of these.
int32_t lineTypeOfName(std::string_view name) {
    std::string up = upperAscii(name);
    // Long dashes broken by short ones or dots (centre lines, phantom lines,
    // border and divide lines) read as dash and dot.
    for (const char* dashDot : {"DASHDOT", "CENTER", "PHANTOM", "DIVIDE", "BORDER"})
        if (up.find(dashDot) != std::string::npos) return 2;
    if (up.find("DASH") != std::string::npos || up.find("HIDDEN") != std::string::npos) return 1;
    if (up.find("DOT") != std::string::npos) return 3;
    if (up.empty() || up == "CONTINUOUS" || up == "BYLAYER" || up == "BYBLOCK") return 0;
    return -1;
}

// The nearest of our line types to an LTYPE's pattern (its 49 pairs: a
// dash for a positive length, a gap for a negative one, a dot for 0). No gap
// is continuous. A mark under a fifth of the longest gap is a dot; marks all
// dots are dotted. Long dashes with dots or short dashes (up to 0.3 of the
// longest) between them are dash and dot, long dashes alone dashed. The
// shapes and texts of complex types sit on a dash or a gap of their own
// and count by its length.
int32_t lineTypeOfPattern(const DxfEntity& ltype) {
    std::vector<double> marks;
    double longestGap = 0;
    for (const DxfPair& p : ltype.pairs) {
        if (p.code != 49) continue;
        const double v = dxfValueReal(p.value());
        if (!std::isfinite(v)) continue;
        if (v < 0)
            longestGap = std::max(longestGap, -v);
        else
            marks.push_back(v);
    }
    if (!(longestGap > 0) || marks.empty()) return 0;
    const double longest = *std::max_element(marks.begin(), marks.end());
    bool allDots = true, shortOnes = false, longOnes = false;
    for (double m : marks) {
        const bool dot = m < 0.2 * longestGap;
        allDots = allDots && dot;
        if (dot || m <= 0.3 * longest)
            shortOnes = true;
        else
            longOnes = true;
    }
    if (allDots) return 3;
    return shortOnes && longOnes ? 2 : 1;
}

void readTables(DR& r, const DxfFile& f, std::map<std::string, std::string, std::less<>>& blockRecordNames) {
    // The patterns of the line types, for the layers whose line type has a
    // name that says nothing (a custom or complex type), by upper-case name.
    std::map<std::string, int32_t, std::less<>> patternTypes;
    for (const DxfEntity& t : f.tables)
        if (t.type == "LTYPE") patternTypes[upperAscii(groupText(t, 2))] = lineTypeOfPattern(t);
    int32_t created = 0;
    for (const DxfEntity& t : f.tables) {
        if (t.type == "LAYER") {
            std::string name = r.text(groupText(t, 2));
            if (name.empty() || name == "Defpoints") continue;
            Color3 colour;
            int32_t aci = groupInt(t, 62, 7);
            if (hasGroup(t, 420)) {
                int32_t c = dxfValueInt(groupText(t, 420));
                colour = Color3{uint8_t((c >> 16) & 255), uint8_t((c >> 8) & 255), uint8_t(c & 255)};
            } else {
                colour = aciToRgb(aci);
            }
            r.layerColours[name] = colour;
            if (name == "0") continue;
            if (r.findLayer(name) >= 0) continue;
            if (created >= kDxfMaxLayers) {
                r.unread("LAYER (más de 10000 capas)");
                continue;
            }
            int32_t flags = groupInt(t, 70, 0);
            Layer l;
            l.name = name;
            l.color = colour;
            l.visible = aci >= 0 && (flags & 1) == 0;
            l.locked = (flags & 4) != 0;
            double w = groupInt(t, 370, -3) / 100.0;
            l.lineWeight = w > 0 ? w : 0.25;
            l.lineType = lineTypeOfName(groupText(t, 6));
            if (l.lineType < 0) {
                auto pattern = patternTypes.find(upperAscii(groupText(t, 6)));
                l.lineType = pattern == patternTypes.end() ? 0 : pattern->second;
            }
            l.construction = false;
            l.opacity = 100;
            r.appendLayer(l);
            ++created;
        } else if (t.type == "DIMSTYLE") {
            DxfDimStyle st = r.headerDimStyle;
            if (hasGroup(t, 140)) st.textHeight = groupReal(t, 140, 0);
            if (hasGroup(t, 40)) st.scale = groupReal(t, 40, 0);
            if (hasGroup(t, 144)) st.lengthFactor = groupReal(t, 144, 0);
            if (hasGroup(t, 271)) st.decimals = groupInt(t, 271, 0);
            if (hasGroup(t, 179)) st.angleDecimals = groupInt(t, 179, 0);
            if (hasGroup(t, 278)) st.decimalSeparator = groupInt(t, 278, 0);
            st.suffix.assign(groupText(t, 3));
            st.leaderHeadHandle.assign(groupText(t, 341));
            r.dimStyles[upperAscii(groupText(t, 2))] = st;
        } else if (t.type == "BLOCK_RECORD") {
            std::string_view h = groupText(t, 5);
            if (!h.empty()) blockRecordNames[std::string(h)] = std::string(groupText(t, 2));
        }
    }
}

std::vector<DxfLayout> readLayouts(DR& r, const DxfFile& f) {
    std::vector<DxfLayout> out;
    for (const DxfEntity& o : f.objects) {
        size_t marker = o.pairs.size();
        for (size_t i = 0; i < o.pairs.size(); ++i)
            if (o.pairs[i].code == 100 && o.pairs[i].value() == "AcDbLayout") marker = i;
        if (marker == o.pairs.size()) continue;
        if (int32_t(out.size()) >= kDxfMaxLayouts) {
            r.unread("LAYOUT (más de 256 presentaciones)");
            continue;
        }
        DxfLayout l;
        double a = groupReal(o, 142, 1), b = groupReal(o, 143, 1);
        l.paperWidth = groupReal(o, 44, 0);
        l.paperHeight = groupReal(o, 45, 0);
        l.rotation = groupInt(o, 73, 0);
        l.unitScale = groupInt(o, 72, 1) != 0 ? 1 : 25.4;
        if (a > 0 && b > 0 && std::isfinite(a / b)) l.unitScale *= a / b;
        bool has10 = false, has11 = false;
        for (size_t i = marker; i < o.pairs.size(); ++i) {
            const DxfPair& p = o.pairs[i];
            switch (p.code) {
                case 1: l.name = r.text(p.value()); break;
                case 10: l.limitsMin.x = dxfValueReal(p.value()); has10 = true; break;
                case 20: l.limitsMin.y = dxfValueReal(p.value()); break;
                case 11: l.limitsMax.x = dxfValueReal(p.value()); has11 = true; break;
                case 21: l.limitsMax.y = dxfValueReal(p.value()); break;
                case 71: l.tabOrder = dxfValueInt(p.value()); break;
                case 330: l.blockHandle.assign(p.value()); break;
                default: break;
            }
        }
        double sum = l.limitsMin.x + l.limitsMin.y + l.limitsMax.x + l.limitsMax.y;
        l.limitsValid = has10 && has11 && std::isfinite(sum) && l.limitsMax.x - l.limitsMin.x > 1 &&
                        l.limitsMax.y - l.limitsMin.y > 1;
        out.push_back(std::move(l));
    }
    return out;
}

struct SheetJob {
    std::string name;
    const std::vector<DxfEntity>* entities = nullptr;
    const DxfLayout* layout = nullptr;
    // For paper space without a layout (R12): the header's paper limits,
    // when set (min x, min y, max x, max y).
    bool hasLimits = false;
    double limits[4] = {0, 0, 0, 0};
};

// The header's paper limits as a sheet: when both corners are given, finite,
// span more than 1 unit each way and are not the imperial template's
// untouched 12 × 9.
bool paperLimitsSet(const DxfFile& f, double (&out)[4]) {
    for (int k = 0; k < 4; ++k) {
        if (!f.paperLimitsGiven[k] || !std::isfinite(f.paperLimits[k])) return false;
        out[k] = f.paperLimits[k];
    }
    if (!(out[2] - out[0] > 1 && out[3] - out[1] > 1)) return false;
    return !(out[0] == 0 && out[1] == 0 && out[2] == 12 && out[3] == 9);
}

bool jobCounts(const std::vector<DxfEntity>& list) {
    for (const DxfEntity& e : list) {
        if (e.type == "VERTEX" || e.type == "SEQEND") continue;
        if (e.type == "VIEWPORT" && groupInt(e, 69, 2) == 1) continue;
        return true;
    }
    return false;
}

double clampedSize(double v) { return std::clamp(v, 10.0, 10000.0); }

void readSheetJob(DR& r, const SheetJob& job) {
    std::string name = job.name;
    if (name.empty()) name = "Presentación " + std::to_string(r.report.layoutsImported + 1);
    truncateUtf8(name, 120);
    r.doc.addPage(name);
    r.doc.page.sheetTemplate = SheetTemplate{};
    r.doc.page.fields.clear();
    r.doc.page.scale = 1;
    double s = 1;
    if (job.layout && job.layout->unitScale > 0 && std::isfinite(job.layout->unitScale)) s = job.layout->unitScale;
    double ox = 0, oy = 0, W = 0, H = 0;
    if (!job.layout && job.hasLimits) {
        ox = job.limits[0];
        oy = job.limits[1];
        W = job.limits[2] - job.limits[0];
        H = job.limits[3] - job.limits[1];
    }
    if (job.layout && job.layout->limitsValid) {
        ox = job.layout->limitsMin.x * s;
        oy = job.layout->limitsMin.y * s;
        W = (job.layout->limitsMax.x - job.layout->limitsMin.x) * s;
        H = (job.layout->limitsMax.y - job.layout->limitsMin.y) * s;
    }
    if (job.layout && job.layout->paperWidth > 1 && job.layout->paperHeight > 1 &&
        std::isfinite(job.layout->paperWidth + job.layout->paperHeight)) {
        double pw = job.layout->paperWidth, ph = job.layout->paperHeight;
        if (job.layout->rotation == 1 || job.layout->rotation == 3) std::swap(pw, ph);
        if (!(W > 0) || std::fabs(H - pw) + std::fabs(W - ph) + 1 > std::fabs(H - ph) + std::fabs(W - pw)) {
            W = pw;
            H = ph;
        } else {
            W = ph;
            H = pw;
        }
    }
    size_t before = r.doc.objects.size();
    double savedUnit = r.mmPerUnit;
    r.paperMode = true;
    r.mmPerUnit = s;
    readDxfEntity(r, *job.entities, 0);
    r.paperMode = false;
    r.mmPerUnit = savedUnit;
    if (std::fabs(ox) + std::fabs(oy) > 1e-9) {
        Mat4 move;
        move[3] = -ox;
        move[7] = -oy;
        for (size_t i = before; i < r.doc.objects.size(); ++i) {
            const Object& o = *r.doc.objects[i];
            r.doc.replace(o.id, transformedObject(o, move));
        }
    }
    if (W > 1 && H > 1) {
        r.doc.page.paperWidth = clampedSize(W);
        r.doc.page.paperHeight = clampedSize(H);
    } else {
        bool any = false;
        double mx = -1e300, my = -1e300;
        for (size_t i = before; i < r.doc.objects.size(); ++i) {
            const Box3& b = r.doc.objects[i]->bounds;
            if (boxIsEmpty(b)) continue;
            any = true;
            mx = std::max(mx, b.max.x);
            my = std::max(my, b.max.y);
        }
        r.doc.page.paperWidth = any ? clampedSize(mx + 10) : 420;
        r.doc.page.paperHeight = any ? clampedSize(my + 10) : 297;
    }
    ++r.report.layoutsImported;
}

std::atomic<DxfReadingMemoryHook> gMemoryHook{nullptr};

}  // namespace

void setDxfReadingMemoryHook(DxfReadingMemoryHook hook) { gMemoryHook.store(hook, std::memory_order_relaxed); }

namespace {

// Tells the hook about the reading from its start to its end, once for the
// outermost of nested calls (readDxf runs parseDxf).
class ReadingMemoryScope {
public:
    explicit ReadingMemoryScope(size_t textBytes) {
        if (depth_++ > 0) return;
        hook_ = gMemoryHook.load(std::memory_order_relaxed);
        if (hook_) hook_(textBytes * kDxfReadingBytesPerTextByte);
    }
    ~ReadingMemoryScope() {
        if (--depth_ == 0 && hook_) hook_(0);
    }
    ReadingMemoryScope(const ReadingMemoryScope&) = delete;
    ReadingMemoryScope& operator=(const ReadingMemoryScope&) = delete;

private:
    static thread_local int depth_;
    DxfReadingMemoryHook hook_ = nullptr;
};
thread_local int ReadingMemoryScope::depth_ = 0;

}  // namespace

namespace {

// The lines of the text that read "INSERT" (blanks and a carriage return
// around it allowed).
size_t insertLines(std::string_view text) {
    size_t n = 0;
    for (size_t at = text.find("INSERT"); at != std::string_view::npos; at = text.find("INSERT", at + 6)) {
        size_t before = at, after = at + 6;
        while (before > 0 && text[before - 1] == ' ') --before;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\r')) ++after;
        if ((before == 0 || text[before - 1] == '\n') && (after == text.size() || text[after] == '\n')) ++n;
    }
    return n;
}

// The document being read into and the reader's state, made once the
// header, tables and blocks are known (at the first model record when the
// records are converted on the way, after the walk otherwise).
// What the whole text says, found before the walk: the lines that read
// "INSERT", and whether "LEADER" appears anywhere.
struct TextFacts {
    size_t insertLines = 0;
    bool mentionsLeader = false;
};

TextFacts factsOf(std::string_view text) {
    return TextFacts{insertLines(text), text.find("LEADER") != std::string_view::npos};
}

// The same for a file, read piece by piece from its start: each piece ends
// at a line end (the unfinished last line goes with the next piece), so
// that a line is never cut apart.
bool factsOfFile(std::FILE* file, size_t pieceBytes, TextFacts& out) {
    out = TextFacts{};
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::string piece;
    std::vector<char> buf(pieceBytes);
    for (;;) {
        const size_t got = std::fread(buf.data(), 1, buf.size(), file);
        if (got < buf.size() && std::ferror(file)) return false;
        piece.append(buf.data(), got);
        const size_t cut = got == 0 ? piece.size() : piece.rfind('\n');
        if (cut != std::string::npos && (cut > 0 || got == 0)) {
            const size_t take = got == 0 ? piece.size() : cut + 1;
            const TextFacts f = factsOf(std::string_view(piece).substr(0, take));
            out.insertLines += f.insertLines;
            out.mentionsLeader = out.mentionsLeader || f.mentionsLeader;
            piece.erase(0, take);
        }
        if (got == 0) return true;
    }
}

struct Reading {
    TextFacts facts;
    const Document& target;
    DxfImportReport& report;
    std::optional<Document> work;
    std::optional<DR> r;
    // Some block holds an MTEXT or a LEADER (a reference to it reads the
    // leader bookkeeping).
    bool blocksHaveTexts = false;

    Reading(const TextFacts& t, const Document& tg, DxfImportReport& rep) : facts(t), target(tg), report(rep) {}

    // onTheWay: the model records are converted while the walk goes on.
    void setUp(DxfFile& f, bool onTheWay) {
        work.emplace(target);
        // Every block reference of the model becomes a component: their room
        // is taken once (for every INSERT line of the text) instead of the
        // list growing by doubling.
        // (Capped: a reference that draws nothing leaves no component.)
        if (onTheWay)
            work->groups.reserve(work->groups.size() + std::min<size_t>(facts.insertLines, size_t(kDxfMaxObjects)));
        r.emplace(*work, report);
        r->indexLayers();
        readHeader(*r, f);
        readTables(*r, f, r->blockRecordNames);
        r->blocks = std::move(f.blocks);
        f.blocks.clear();
        // An MTEXT a LEADER names reads as the leader's text on sheets; the
        // bookkeeping of it matters only there, and only when the text holds
        // a LEADER at all.
        r->leadersPossible = r->onSheets() && facts.mentionsLeader;
        for (const auto& [name, block] : r->blocks)
            for (const DxfEntity& e : block.entities)
                if (e.type == "MTEXT" || e.type == "LEADER") blocksHaveTexts = true;
    }
};

// Converts the model records while the pairs are walked. A record whose
// conversion reads what later records say (an MTEXT or a LEADER on sheets
// when leaders are possible, and then a reference to a block holding them)
// waits with every model record after it; the rest is converted in file
// order exactly as it would be after the walk.
class ConvertOnTheWay : public DxfRecordSink {
public:
    explicit ConvertOnTheWay(Reading& reading) : reading_(reading) {}
    bool start(DxfFile& f) override {
        reading_.setUp(f, true);
        return true;
    }
    bool mustWait(const DxfEntity& e) override {
        if (!reading_.r->leadersPossible) return false;
        const std::string_view t = e.type;
        if (t == "MTEXT" || t == "LEADER") return true;
        return reading_.blocksHaveTexts && (t == "INSERT" || t == "DIMENSION" || t == "ARC_DIMENSION" ||
                                            t == "LARGE_RADIAL_DIMENSION");
    }
    void convert(const std::vector<DxfEntity>& piece) override { readDxfEntity(*reading_.r, piece, 0); }

private:
    Reading& reading_;
};

// What follows the walk: the model records that waited, the faces, the
// layouts as sheets, the report.
DxfReadOutcome finishReading(Reading& reading, DxfFile& f, Document& target);

}  // namespace

namespace {

// Opens the text afresh for one walk.
using OpenText = std::function<std::unique_ptr<DxfTextChunks>()>;

// parseDxf over a text opened by open (bytes long), for every walk it needs.
// A text that cannot be read to its end is refused with unreadable.
DxfReadOutcome parseText(const OpenText& open, uint64_t bytes, const TextFacts& facts, Document& target,
                         DxfImportReport& report, DxfReadStatus unreadable) {
    report = DxfImportReport{};
    if (bytes > kDxfMaxBytes) return {DxfReadStatus::TooBig};
    if (bytes == 0) return {DxfReadStatus::NotDxf};
    ReadingMemoryScope memory{size_t(bytes)};
    // The first walk converts on the way; a file whose header, tables or
    // blocks grow after its first model record is walked again keeping
    // every record, as the converted ones may read differently.
    for (int walk = 0; walk < 2; ++walk) {
        report = DxfImportReport{};
        // The text outlives the records that view it.
        std::unique_ptr<DxfTextChunks> text = open();
        DxfFile f;
        Reading reading(facts, target, report);
        ConvertOnTheWay sink(reading);
        DxfReadStatus refusal = DxfReadStatus::Done;
        DxfWalkResult result = walkDxfPairs(*text, f, walk == 0 ? &sink : nullptr, refusal, unreadable);
        if (result == DxfWalkResult::Changed) continue;
        if (result == DxfWalkResult::Refused) {
            // What was converted before the text turned out not to be DXF
            // counts for nothing.
            report = DxfImportReport{};
            return {refusal};
        }
        return finishReading(reading, f, target);
    }
    return {DxfReadStatus::NotDxf};
}

// Puts "kind ×n" into the unread list, keeping the items in byte order of
// their kinds (the list's items are "kind ×count" joined by ", ").
void addUnreadItem(std::string& list, std::string_view kind, int32_t n) {
    const std::string item = std::string(kind) + " ×" + std::to_string(n);
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = list.find(", ", at);
        const size_t stop = end == std::string::npos ? list.size() : end;
        const std::string_view current = std::string_view(list).substr(at, stop - at);
        const size_t times = current.rfind(" ×");
        if (current.substr(0, times) > kind) break;
        at = end == std::string::npos ? list.size() : end + 2;
    }
    if (list.empty())
        list = item;
    else if (at >= list.size())
        list += ", " + item;
    else
        list.insert(at, item + ", ");
}

// readDxf over parse (parseDxf or its reading of a file).
DxfReadOutcome readWith(const std::function<DxfReadOutcome(Document&)>& parse, uint64_t bytes, Document& target,
                        DxfImportReport& report) {
    ReadingMemoryScope memory(size_t(std::min<uint64_t>(bytes, kDxfMaxBytes)));
    uint64_t before = target.totalObjectCount();
    Document work = target;
    DxfReadOutcome outcome = parse(work);
    if (!outcome.done()) return outcome;
    uint64_t grown = work.totalObjectCount();
    work.sanitize();
    const uint64_t kept = work.totalObjectCount();
    if (grown > before && kept == before) return {DxfReadStatus::NoValidCoordinates};
    if (kept < grown) {
        // The repair removed objects the reading counted: the report counts
        // what was made and names what was left out.
        const int32_t removed = int32_t(std::min<uint64_t>(grown - kept, uint64_t(INT32_MAX)));
        report.elements = std::max(0, report.elements - removed);
        addUnreadItem(report.unreadList, kDxfRepairedAwayKind, removed);
    }
    // The reading grew the object and group lists by doubling; the document
    // keeps them for the whole session, so the room never filled goes back.
    work.objects.shrink_to_fit();
    work.groups.shrink_to_fit();
    target = std::move(work);
    return {};
}

}  // namespace

DxfReadOutcome parseDxf(std::string_view text, Document& target, DxfImportReport& report) {
    if (text.size() > kDxfMaxBytes) {
        report = DxfImportReport{};
        return {DxfReadStatus::TooBig};
    }
    return parseText([text] { return std::make_unique<DxfTextChunks>(text); }, text.size(), factsOf(text), target,
                     report, DxfReadStatus::NotDxf);
}

namespace {

DxfReadOutcome finishReading(Reading& reading, DxfFile& f, Document& target) {
    if (!reading.r) reading.setUp(f, false);
    DR& r = *reading.r;
    Document& work = *reading.work;
    DxfImportReport& report = reading.report;
    std::vector<DxfLayout> layouts = readLayouts(r, f);
    const std::vector<DxfEntity>& paper = f.paper;
    const auto& blockRecordNames = r.blockRecordNames;

    // Every block reference of the model records left becomes a component:
    // their room is taken once instead of the list growing by doubling.
    size_t references = 0;
    for (const DxfEntity& e : f.model) references += e.type == "INSERT";
    if (references > 0) work.groups.reserve(work.groups.size() + std::min<size_t>(references, size_t(kDxfMaxObjects)));

    readDxfEntity(r, f.model, 0);
    flushFaces(r);

    std::stable_sort(layouts.begin(), layouts.end(),
                     [](const DxfLayout& a, const DxfLayout& b) { return a.tabOrder < b.tabOrder; });
    std::vector<SheetJob> jobs;
    std::set<std::string> usedPaperBlocks;
    for (const DxfLayout& l : layouts) {
        auto it = blockRecordNames.find(l.blockHandle);
        std::string blockName = it == blockRecordNames.end() ? std::string() : it->second;
        std::string up = upperAscii(blockName);
        if (up.empty() || up == "*MODEL_SPACE") continue;
        if (up == "*PAPER_SPACE") {
            auto b = r.blocks.find(blockName);
            SheetJob j{l.name, (!paper.empty() || b == r.blocks.end()) ? &paper : &b->second.entities, &l};
            jobs.push_back(j);
            usedPaperBlocks.insert(up);
        } else {
            auto b = r.blocks.find(blockName);
            if (b != r.blocks.end()) {
                jobs.push_back(SheetJob{l.name, &b->second.entities, &l});
                usedPaperBlocks.insert(up);
            }
        }
    }
    if (!usedPaperBlocks.count("*PAPER_SPACE") && !paper.empty()) {
        SheetJob j{"Presentación", &paper, nullptr};
        j.hasLimits = paperLimitsSet(f, j.limits);
        jobs.insert(jobs.begin(), j);
    }

    int32_t currentSheet = work.activePage;
    for (const SheetJob& job : jobs) {
        if (!jobCounts(*job.entities)) continue;
        if (!work.holdsSheets) {
            ++report.layoutsNotRead;
            continue;
        }
        readSheetJob(r, job);
    }
    if (work.holdsSheets && report.layoutsImported > 0) {
        work.setActivePage(currentSheet);
        work.renumberPages();
    }

    if (f.damagedPairs > 0) {
        report.damagedPairs = int32_t(std::min<int64_t>(f.damagedPairs, INT32_MAX));
        r.unread(kDxfDamagedPairsKind, report.damagedPairs);
    }
    if (f.endsEarly) {
        report.endsEarly = true;
        r.unread(kDxfCutKind);
    }
    for (const auto& [kind, count] : r.unreadCounts) {
        if (!report.unreadList.empty()) report.unreadList += ", ";
        report.unreadList += kind + " ×" + std::to_string(count);
    }
    if (report.elements > 0 || report.layoutsImported > 0) {
        if (work.layers.empty()) {
            Layer l;
            l.name = "Capa 01";
            l.color = Color3{0, 0, 0};
            work.layers.push_back(l);
        }
        target = std::move(work);
        return {};
    }
    // What the file draws was all refused for its coordinates.
    if (r.badCoordinates > 0 && report.layoutsNotRead == 0) return {DxfReadStatus::NoValidCoordinates};
    return {DxfReadStatus::NoGeometry, {}, report.layoutsNotRead, report.unreadList};
}

}  // namespace

DxfReadOutcome readDxf(std::string_view text, Document& target, DxfImportReport& report) {
    if (text.size() > kDxfMaxBytes) {
        report = DxfImportReport{};
        return {DxfReadStatus::TooBig};
    }
    return readWith([&](Document& work) { return parseDxf(text, work, report); }, text.size(), target, report);
}

DxfReadOutcome readDxfFile(const std::string& path, Document& target, DxfImportReport& report, size_t pieceBytes) {
    report = DxfImportReport{};
    const DxfReadOutcome unreadable{DxfReadStatus::CannotOpen, path};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return unreadable;
    const long size = std::ftell(file.get());
    if (size < 0)
        return unreadable;
    // A file past the cap is refused before any of it is read.
    if (uint64_t(size) > kDxfMaxBytes)
        return {DxfReadStatus::TooBig};
    pieceBytes = std::max<size_t>(pieceBytes, 64);
    TextFacts facts;
    if (!factsOfFile(file.get(), pieceBytes, facts))
        return unreadable;
    std::FILE* f = file.get();
    DxfReadOutcome outcome = readWith(
        [&](Document& work) {
            return parseText([f, pieceBytes] { return std::make_unique<DxfTextChunks>(f, pieceBytes); },
                             uint64_t(size), facts, work, report, DxfReadStatus::CannotOpen);
        },
        uint64_t(size), target, report);
    // A file that could not be read to its end names itself.
    if (outcome.status == DxfReadStatus::CannotOpen) outcome.path = path;
    return outcome;
}
