#pragma once

// The walk of the DXF reader over the pairs of a text: it gathers the
// header variables, the table records, the blocks and the LAYOUT objects,
// and either keeps the records of the ENTITIES section for later or hands
// the drawing records of model space to a sink that converts them while the
// walk goes on. Only the reader's own files include this.
//
// Memory: the record being read lies in one small pair buffer that every
// record reuses; only the records kept for later (tables, blocks, layouts,
// paper space, and model records that must wait) are copied into an arena
// of stable chunks, so a file of plain drawing records never holds more
// than one record's pairs (a polyline with its vertices) at a time.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/dxf/dxf_read_chunks.h"
#include "files/dxf/dxf_read_status.h"
#include "files/dxf/dxf_read_state.h"

// Stable room for the pairs of kept records: chunks that never move, so the
// views records hold stay valid while more records are kept.
class DxfPairArena {
public:
    // Copies the pairs into the arena; returns the view of the copy (empty
    // for none). Throws std::bad_alloc when there is no memory.
    std::span<const DxfPair> keep(std::span<const DxfPair> pairs);

private:
    std::vector<std::unique_ptr<DxfPair[]>> chunks_;
    size_t used_ = 0;      // pairs taken in the last chunk
    size_t capacity_ = 0;  // pairs the last chunk holds
    size_t chunkPairs_ = 16;  // half the size of the next chunk
};

// What the walk gathers. Model and paper records come apart as they are
// read (vertices and sequence ends go with the record before them).
struct DxfFile {
    DxfPairArena arena;
    std::vector<std::pair<std::string_view, std::string_view>> header;  // variable, value
    // The paper limits of the header ($PLIMMIN, $PLIMMAX: x and y), with
    // whether each was given.
    double paperLimits[4] = {0, 0, 0, 0};
    bool paperLimitsGiven[4] = {false, false, false, false};
    std::vector<DxfEntity> tables;
    std::vector<DxfEntity> objects;
    std::vector<DxfEntity> model;  // model records kept for conversion after the walk
    std::vector<DxfEntity> paper;  // paper-space records
    std::map<std::string, DxfBlock, std::less<>> blocks;
    int64_t damagedPairs = 0;  // pairs passed over for a code line that is no number
    bool endsEarly = false;    // the text ends inside a section
};

// What the walk asks of the reading that converts model records as they
// come.
class DxfRecordSink {
public:
    virtual ~DxfRecordSink() = default;
    // Called once, at the first model record: takes the header variables,
    // tables and blocks gathered so far (the blocks are moved out of f).
    // False when records cannot be converted on the way; they are kept then.
    virtual bool start(DxfFile& f) = 0;
    // True when the record's conversion depends on records after it: it and
    // every model record after it are kept for conversion after the walk.
    virtual bool mustWait(const DxfEntity& e) = 0;
    // Converts model records in file order: one record, or a POLYLINE with
    // its VERTEX records and SEQEND.
    virtual void convert(const std::vector<DxfEntity>& piece) = 0;
};

// True for the header variables the reading uses ($ACADVER, $INSUNITS and
// the dimension variables).
bool dxfHeaderVariableRead(std::string_view var);

enum class DxfWalkResult {
    Walked,   // f holds what was gathered; the sink converted what it was given
    Refused,  // not a text DXF: the status says why
    Changed,  // after conversion began, the header, tables or blocks grew:
              // the walk stopped, and must run again without a sink
};

// Walks the text once, from its start (text is fresh). Without a sink every
// record is kept. The pieces of the text holding what f keeps are pinned;
// the others are freed as the walk leaves them. Refused with NotDxf,
// Binary (for a text that starts with the binary sentinel), NoMemory or,
// for a file that could not be read to its end, unreadable.
DxfWalkResult walkDxfPairs(DxfTextChunks& text, DxfFile& f, DxfRecordSink* sink, DxfReadStatus& status,
                           DxfReadStatus unreadable);
