// The walk of the DXF reader over the pairs of a text (see dxf_read_walk.h).

#include "files/dxf/dxf_read_walk.h"

#include <algorithm>
#include <cstring>
#include <new>

std::span<const DxfPair> DxfPairArena::keep(std::span<const DxfPair> pairs) {
    if (pairs.empty()) return {};
    // Chunks from 512 bytes, doubling up to 128 KiB (a small file takes little);
    // a longer record gets a chunk of its own size.
    if (capacity_ - used_ < pairs.size()) {
        chunkPairs_ = std::min<size_t>(chunkPairs_ * 2, 8192);
        size_t n = std::max(chunkPairs_, pairs.size());
        chunks_.push_back(std::unique_ptr<DxfPair[]>(new DxfPair[n]));
        capacity_ = n;
        used_ = 0;
    }
    DxfPair* dst = chunks_.back().get() + used_;
    std::copy(pairs.begin(), pairs.end(), dst);
    used_ += pairs.size();
    return {dst, pairs.size()};
}

namespace {

// Drawing records whose converters read none of the bookkeeping pairs: the
// handle (5), the subclass markers (100), the owner and reactor handles (102,
// 330, 360) and the data other applications attach (1000 and up). Those pairs
// are not kept for them; CAD programs write four to six of them per record.
bool keepsOnlyDrawingPairs(std::string_view type) {
    static constexpr std::string_view kTypes[] = {"LINE", "LWPOLYLINE", "CIRCLE", "ARC",    "TEXT",  "INSERT", "3DFACE",
                                                  "POINT", "VERTEX",    "SEQEND", "SOLID", "TRACE", "ELLIPSE"};
    for (std::string_view t : kTypes)
        if (type == t) return true;
    return false;
}

bool isBookkeepingCode(int32_t code) {
    return code == 5 || code == 100 || code == 102 || code == 330 || code == 360 || code >= 1000;
}

// What the record being read becomes when it ends.
enum class RecordKind { None, Table, Layout, Entity, BlockHead, BlockEntity };

// One walk; see walkDxfPairs.
class Walk {
public:
    Walk(DxfFile& f, DxfRecordSink* sink) : f_(f), sink_(sink) {}

    DxfWalkResult run(DxfTextChunks& text, DxfReadStatus& status, DxfReadStatus unreadable);

private:
    // The record that just ended (its pairs are buf_[start_...]).
    void closeRecord();
    void closeEntity(const DxfEntity& rec);
    // Converts the polyline family waiting in buf_ (the records of family_).
    void convertFamily();
    std::span<const DxfPair> current() const { return {buf_.data() + start_, buf_.size() - start_}; }
    // Drops the record just read from the buffer; a buffer grown large for it
    // is given back when nothing else is in it.
    void dropCurrent() {
        buf_.resize(start_);
        if (start_ == 0 && buf_.capacity() > kLargeRecordPairs) std::vector<DxfPair>().swap(buf_);
    }
    // Records with more pairs than this are large (1 MiB of pairs).
    static constexpr size_t kLargeRecordPairs = size_t(1) << 16;

    // The pieces from the record's first one to the current one stay.
    void pinRecord() { text_->pin(recordChunk_); }

    DxfFile& f_;
    DxfRecordSink* sink_;
    DxfTextChunks* text_ = nullptr;
    size_t recordChunk_ = 0;  // the piece the record being read starts in
    size_t familyChunk_ = 0;  // the piece the polyline family being gathered starts in
    bool converting_ = false;  // the sink converts model records
    bool keepingModel_ = false;  // model records are kept (no sink, or one record had to wait)
    bool changed_ = false;

    // The pair buffer: the family of a polyline being gathered, then the
    // record being read.
    std::vector<DxfPair> buf_;
    size_t start_ = 0;
    struct FamilyRecord {
        std::string_view type;
        size_t start, count;
    };
    std::vector<FamilyRecord> family_;
    std::vector<DxfEntity> piece_;

    RecordKind kind_ = RecordKind::None;
    std::string_view type_;
    DxfBlock* block_ = nullptr;
    bool previousPaper_ = false;  // the ENTITIES record before was in paper space
    // Application data groups open in the record being read, and where the
    // record's pairs stood in buf_ when the outermost one opened.
    int32_t appDepth_ = 0;
    size_t appStart_ = 0;
};

DxfWalkResult Walk::run(DxfTextChunks& text, DxfReadStatus& status, DxfReadStatus unreadable) {
    keepingModel_ = sink_ == nullptr;
    text_ = &text;
    DxfTextChunks& reader = text;
    size_t varChunk = 0;  // the piece the pending header variable was read in
    DxfPair pair;
    bool first = true;
    bool headerDone = false;
    std::string_view pendingVar;
    bool varPending = false;
    std::string section;
    bool sectionNamePending = false;
    bool drawingOnly = false;  // the current record keeps only drawing pairs
    bool ownAppData = false;   // the pairs read are our own application's data
    bool ended = false;
    bool reservedForRest = false;
    while (reader.next(pair)) {
        if (first) {
            if (pair.code != 0 && pair.code != 999) {
                status = DxfReadStatus::NotDxf;
                return DxfWalkResult::Refused;
            }
            first = false;
        }
        if (!headerDone) {
            if (pair.code == 10 || pair.code == 20) {
                // The points of the paper limits (x and y follow the name).
                const int which = pendingVar == "$PLIMMIN" ? 0 : pendingVar == "$PLIMMAX" ? 2 : -1;
                if (which >= 0) {
                    const int k = which + (pair.code == 20);
                    f_.paperLimits[k] = dxfValueReal(pair.value());
                    f_.paperLimitsGiven[k] = true;
                }
            }
            if (varPending) {
                f_.header.emplace_back(pendingVar, pair.value());
                text.pin(varChunk);
                varPending = false;
                // A variable the reading uses, met after conversion began,
                // would change what the records already converted read as
                // (objects such as MATERIAL carry code 9 pairs of their own).
                if (converting_ && dxfHeaderVariableRead(pendingVar)) return DxfWalkResult::Changed;
            }
            if (pair.code == 9) {
                if (pair.value() == "ENDSEC")
                    headerDone = true;
                else {
                    pendingVar = pair.value();
                    varPending = true;
                    varChunk = text.chunk();
                }
            }
        }
        if (ended) continue;  // the rest is only checked for being text DXF
        if (sectionNamePending) {
            section.assign(pair.value());
            sectionNamePending = false;
            continue;
        }
        if (pair.code != 0) {
            // Application data ("102 {NAME" … "102 }") belongs to another
            // program: its pairs are not the record's own, whatever their
            // codes, and are dropped when the group closes. A group left open
            // at the record's end keeps its pairs (a writer that forgot the
            // closing brace still meant them).
            if (pair.code == 102 && kind_ != RecordKind::None) {
                const std::string_view v = pair.value();
                if (v.starts_with("{")) {
                    if (appDepth_++ == 0) appStart_ = buf_.size();
                    continue;
                }
                if (v.starts_with("}") && appDepth_ > 0) {
                    if (--appDepth_ == 0) buf_.resize(appStart_);
                    continue;
                }
            }
            // Our own application's data is kept even there: it marks the
            // pieces of a leader's head (see kDxfOwnApp).
            if (pair.code == 1001) ownAppData = pair.value() == kDxfOwnApp;
            if (kind_ != RecordKind::None &&
                !(drawingOnly && isBookkeepingCode(pair.code) && !(ownAppData && pair.code >= 1001))) {
                if (buf_.size() == buf_.capacity() && buf_.size() >= kLargeRecordPairs && !reservedForRest) {
                    // A record of very many pairs (a polyline of a million
                    // vertices) takes room once for every pair the rest of
                    // the text can hold, instead of doubling its way there.
                    reservedForRest = true;
                    buf_.reserve(buf_.size() + reader.lineFeedsLeft() / 2 + 1);
                }
                buf_.push_back(pair);
            }
            continue;
        }
        drawingOnly = false;
        ownAppData = false;
        appDepth_ = 0;
        closeRecord();
        if (changed_) return DxfWalkResult::Changed;
        kind_ = RecordKind::None;
        // Nothing before this record (or the polyline family it may join) is
        // read any more but what was kept.
        recordChunk_ = text.chunk();
        text.release(family_.empty() ? recordChunk_ : familyChunk_);
        if (pair.value() == "SECTION") {
            sectionNamePending = true;
            section.clear();
            block_ = nullptr;
            continue;
        }
        if (pair.value() == "ENDSEC") {
            section.clear();
            block_ = nullptr;
            continue;
        }
        if (pair.value() == "EOF") {
            ended = true;
            continue;
        }
        type_ = pair.value();
        if (section == "TABLES") {
            kind_ = RecordKind::Table;
        } else if (section == "OBJECTS") {
            if (type_ == "LAYOUT") kind_ = RecordKind::Layout;
        } else if (section == "ENTITIES") {
            kind_ = RecordKind::Entity;
            drawingOnly = keepsOnlyDrawingPairs(type_);
        } else if (section == "BLOCKS") {
            if (type_ == "BLOCK") {
                kind_ = RecordKind::BlockHead;
                block_ = nullptr;
            } else if (type_ == "ENDBLK") {
                block_ = nullptr;
            } else if (block_) {
                kind_ = RecordKind::BlockEntity;
                drawingOnly = keepsOnlyDrawingPairs(type_);
            }
        }
    }
    closeRecord();
    if (changed_) return DxfWalkResult::Changed;
    if (reader.failed()) {
        status = unreadable;
        return DxfWalkResult::Refused;
    }
    if (reader.bad()) {
        status = reader.startsBinary() ? DxfReadStatus::Binary : DxfReadStatus::NotDxf;
        return DxfWalkResult::Refused;
    }
    f_.damagedPairs = reader.damaged();
    // Without its end marker, a text that stops inside a section (or in the
    // middle of a pair) was cut short.
    f_.endsEarly = !ended && (reader.cut() || !section.empty() || sectionNamePending);
    if (first) {
        status = DxfReadStatus::NotDxf;
        return DxfWalkResult::Refused;
    }
    if (!family_.empty()) convertFamily();
    return DxfWalkResult::Walked;
}

void Walk::closeRecord() {
    const RecordKind kind = kind_;
    kind_ = RecordKind::None;
    if (kind == RecordKind::None) {
        dropCurrent();
        return;
    }
    DxfEntity rec;
    rec.type = type_;
    rec.pairs = current();
    switch (kind) {
        case RecordKind::None: break;
        case RecordKind::Table:
            // Layers, dimension styles and block names after conversion began
            // would change what was converted.
            if (converting_) changed_ = true;
            rec.pairs = f_.arena.keep(rec.pairs);
            pinRecord();
            f_.tables.push_back(std::move(rec));
            break;
        case RecordKind::Layout:
            rec.pairs = f_.arena.keep(rec.pairs);
            pinRecord();
            f_.objects.push_back(std::move(rec));
            break;
        case RecordKind::BlockHead: {
            // The BLOCK record names the block its entities go to; a block
            // defined after conversion began may be one a converted
            // reference named.
            if (converting_) {
                changed_ = true;
                break;
            }
            DxfBlock& dst = f_.blocks[std::string(groupText(rec, 2))];
            dst.base = groupPoint(rec, 10);
            block_ = &dst;
            break;
        }
        case RecordKind::BlockEntity:
            if (converting_) {
                changed_ = true;
                break;
            }
            rec.pairs = f_.arena.keep(rec.pairs);
            pinRecord();
            block_->entities.push_back(std::move(rec));
            break;
        case RecordKind::Entity: closeEntity(rec); return;  // it leaves the buffer itself
    }
    dropCurrent();
}

void Walk::closeEntity(const DxfEntity& rec) {
    // Vertices and sequence ends belong where the record before them went.
    const bool vertexOrEnd = rec.type == "VERTEX" || rec.type == "SEQEND";
    const bool paper = vertexOrEnd ? previousPaper_ : groupInt(rec, 67, 0) == 1;
    previousPaper_ = paper;
    if (paper) {
        f_.paper.push_back(DxfEntity{rec.type, f_.arena.keep(rec.pairs), nullptr});
        pinRecord();
        dropCurrent();
        return;
    }
    if (!keepingModel_ && !converting_) {
        converting_ = sink_->start(f_);
        if (!converting_) keepingModel_ = true;
    }
    if (keepingModel_) {
        f_.model.push_back(DxfEntity{rec.type, f_.arena.keep(rec.pairs), nullptr});
        pinRecord();
        dropCurrent();
        return;
    }
    // A polyline gathers its vertices and its sequence end before it is
    // converted; any other record ends the family.
    if (!family_.empty()) {
        if (vertexOrEnd) {
            family_.push_back(FamilyRecord{rec.type, start_, buf_.size() - start_});
            start_ = buf_.size();
            if (rec.type == "SEQEND") convertFamily();
            return;
        }
        convertFamily();  // moves the record to the front of the buffer
    }
    DxfEntity moved{rec.type, current(), nullptr};
    if (sink_->mustWait(moved)) {
        keepingModel_ = true;
        f_.model.push_back(DxfEntity{moved.type, f_.arena.keep(moved.pairs), nullptr});
        pinRecord();
        dropCurrent();
        return;
    }
    if (moved.type == "POLYLINE") {
        familyChunk_ = recordChunk_;
        family_.push_back(FamilyRecord{moved.type, start_, buf_.size() - start_});
        start_ = buf_.size();
        return;
    }
    piece_.clear();
    piece_.push_back(std::move(moved));
    sink_->convert(piece_);
    piece_.clear();
    dropCurrent();
}

void Walk::convertFamily() {
    piece_.clear();
    for (const FamilyRecord& m : family_)
        piece_.push_back(DxfEntity{m.type, std::span<const DxfPair>(buf_.data() + m.start, m.count), nullptr});
    sink_->convert(piece_);
    piece_.clear();
    const size_t familyEnd = family_.back().start + family_.back().count;
    family_.clear();
    // What follows the family (the record being read) moves to the front.
    buf_.erase(buf_.begin(), buf_.begin() + std::ptrdiff_t(familyEnd));
    start_ -= familyEnd;
    // A family of very many vertices leaves no large buffer behind.
    if (buf_.capacity() > kLargeRecordPairs && buf_.size() < kLargeRecordPairs / 16) buf_.shrink_to_fit();
}

}  // namespace

DxfWalkResult walkDxfPairs(DxfTextChunks& text, DxfFile& f, DxfRecordSink* sink, DxfReadStatus& status,
                           DxfReadStatus unreadable) {
    try {
        return Walk(f, sink).run(text, status, unreadable);
    } catch (const std::bad_alloc&) {
        status = DxfReadStatus::NoMemory;
        return DxfWalkResult::Refused;
    }
}
