#pragma once

// The DXF reader: text DXF of any version (R12 to R2018, LF or CR LF line
// ends) turned into objects, layers, components and sheets of one Document.
// The import command hands the file's path (readDxfFile) and a copy of the
// active document; the reader fills the copy and a report, or
// leaves it untouched and says why in one Spanish sentence. The target
// decides the reading: a document that holds the sheets receives drawings on
// its current sheet and one new sheet per paper layout; the 3D model
// receives model space only and the report counts what belongs to the 2D
// space.
//
// The text is walked pair by pair without copying it: records hold views
// into the caller's bytes (readDxf: they must outlive the call) or into the
// pieces of a file read so far (readDxfFile: the pieces nothing looks at any
// more are freed as the walk goes, so the whole text is never held). The drawing records
// of model space are converted while the pairs are walked, once the header,
// tables and blocks before them are known; only the records that must wait
// (paper space, and the rest of the model after a text a leader may name)
// are kept. A file whose header, tables or blocks come after its first
// model record is walked a second time keeping every record, so it reads
// the same as a file in the usual order. Everything a
// file can make us create is capped (layers, layouts, spline control
// points, hatch paths and points, block reference arrays, objects): past a
// cap the rest is counted as not read, never built.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/dxf/dxf_read_status.h"
#include "model/vecmath.h"

struct Document;

// One group pair: the code as read and the value line (blanks trimmed except
// for codes 1 and 3). Kept in 16 bytes, as a file holds millions of them
// (a value line is never longer than the 1 GB cap).
struct DxfPair {
    DxfPair() = default;
    DxfPair(int32_t c, std::string_view v) : code(c), size_(uint32_t(v.size())), data_(v.data()) {}
    std::string_view value() const { return {data_, size_}; }
    void setValue(std::string_view v) {
        data_ = v.data();
        size_ = uint32_t(v.size());
    }

    int32_t code = 0;

private:
    uint32_t size_ = 0;
    const char* data_ = nullptr;
};

// The texts and pairs of records the reader makes up itself (the faces of a
// polyface mesh, the parts of a helix).
struct DxfRecordStorage {
    std::string text;
    std::vector<DxfPair> pairs;
};

// One entity, table record or object: its code-0 value and every pair after
// it up to the next code-0 pair, in file order. The pairs of records read
// from the file lie side by side in one list the reading owns; made-up
// records keep theirs in storage.
struct DxfEntity {
    std::string_view type;
    std::span<const DxfPair> pairs;
    std::shared_ptr<const DxfRecordStorage> storage;
};

// What one reading did; every field but the last is a count.
struct DxfImportReport {
    int32_t elements = 0;              // elements added to the document (not those refused for their coordinates)
    int32_t blocksAsComponents = 0;    // top-level block references made components
    int32_t textsIgnored = 0;          // texts passed over in the 3D model
    int32_t editableDimensions = 0;    // dimensions read as dimension objects
    int32_t dimensionsAsGeometry = 0;  // dimensions read through their block
    int32_t dimensionsIgnored = 0;     // dimensions passed over in the 3D model
    int32_t hatches = 0;
    int32_t approximatedHatches = 0;
    int32_t helices = 0;
    int32_t layoutsImported = 0;       // layouts turned into new sheets
    int32_t viewportsNotRebuilt = 0;
    int32_t layoutsNotRead = 0;        // layouts with content, target the 3D model
    int32_t damagedPairs = 0;          // pairs passed over for a code line that is no number
    bool endsEarly = false;            // the text ends inside a section (a file cut short)
    int32_t arrayCopiesCut = 0;        // copies of reference arrays past their cap, not made
    // "kind ×count" items in byte order of the kind, joined by ", "; the
    // three above are among them too.
    std::string unreadList;
};

// The largest text the reader takes; a bigger one is refused (TooBig)
// before anything is read.
inline constexpr size_t kDxfMaxBytes = size_t(1) << 30;
// Caps on what one file can make us create.
inline constexpr int32_t kDxfMaxLayers = 10000;        // LAYER records turned into layers
inline constexpr int32_t kDxfMaxLayouts = 256;         // LAYOUT objects (one sheet each)
inline constexpr int32_t kDxfMaxSplinePoints = 20000;  // control points of one SPLINE
inline constexpr int64_t kDxfMaxObjects = 1000000;     // objects one reading adds
inline constexpr int64_t kDxfEntityBudget = 3000000;   // entity visits, nested ones included
// Copies of blocks made inside other blocks: references nest 32 deep, and a
// block that holds two references to the next doubles at every level, so
// the nested copies are bounded on their own (each costs far more than a
// visit).
inline constexpr int64_t kDxfMaxNestedCopies = 20000;
inline constexpr int64_t kDxfMaxPoints = 16000000;     // points of all the curves one reading adds
// What the copies of one reference array (codes 70 and 71) may make: copies,
// and points of their curves, reckoned from the block before any is made.
inline constexpr int64_t kDxfMaxArrayCopies = 5000;
inline constexpr int64_t kDxfMaxArrayPoints = 500000;

// Called, when set, before a reading with the bytes of fresh memory it is
// about to take, and with 0 once it is over, so the program can prepare its
// heap (the start sets it; nothing is called otherwise). Process-wide; set it
// before any reading.
using DxfReadingMemoryHook = void (*)(size_t bytes);
void setDxfReadingMemoryHook(DxfReadingMemoryHook hook);
// The memory a reading takes, in bytes of the text: what the reader holds on
// the way and the objects it makes (about 8.5 for a drawing of mixed
// curves, texts and references, 13.5 for one of short lines only).
inline constexpr size_t kDxfReadingBytesPerTextByte = 10;

// Reads the text into target (a working copy). Done when something was
// read; target then holds it. Otherwise target is untouched and the status
// says why: NotDxf, Binary, NoGeometry (with the layouts not read and what
// was not read), NoValidCoordinates (every drawing entity has coordinates
// that are not finite or not below 1e12 in magnitude), TooBig or NoMemory.
// The report is cleared first.
DxfReadOutcome readDxf(std::string_view text, Document& target, DxfImportReport& report);
// Reads the DXF file at path as readDxf reads its text, without ever
// holding the whole text: the file is read in pieces of pieceBytes, and a
// piece is kept only while the reading still looks at it (the pieces of
// the tables, the blocks and the records kept for later stay until the end;
// a drawing whose records are converted as they come holds a piece or two).
// The statuses of readDxf, or CannotOpen with the path when the file cannot
// be opened or read.
inline constexpr size_t kDxfFilePieceBytes = size_t(256) << 10;
DxfReadOutcome readDxfFile(const std::string& path, Document& target, DxfImportReport& report,
                           size_t pieceBytes = kDxfFilePieceBytes);
// The same without the repair of bad coordinates that readDxf runs after it.
DxfReadOutcome parseDxf(std::string_view text, Document& target, DxfImportReport& report);

// --- group pairs --------------------------------------------------------------

// Whether the text starts with the sentinel of binary DXF.
bool isBinaryDxf(std::string_view text);

// Number readers of value lines: an integer with an optional sign, leading
// blanks skipped, stopping at the first character that is no digit, clamped
// to ±2,000,000,000 (0 without digits); a real with "." as the decimal
// point, exponent allowed (0 for text that is no number, ±infinity beyond
// the range of a double; the forms old writers print for numbers that are
// not finite, 1.#INF and -1.#INF, give ±infinity, and 1.#IND, 1.#QNAN and
// the like NaN).
int32_t dxfValueInt(std::string_view value);
double dxfValueReal(std::string_view value);

// The first pair with the code, read as said above; the default when the
// entity has none.
int32_t groupInt(const DxfEntity& e, int code, int32_t def);
double groupReal(const DxfEntity& e, int code, double def);
std::string_view groupText(const DxfEntity& e, int code);
bool hasGroup(const DxfEntity& e, int code);
// (code, code + 10, code + 20), 0 for missing ones.
Vec3 groupPoint(const DxfEntity& e, int code);
// (210, 220, 230) with the default (0, 0, 1).
Vec3 groupExtrusion(const DxfEntity& e);

// --- texts ----------------------------------------------------------------------

// A text value as UTF-8: code page 1252 unless utf8Text (files from AC1021
// on), then the escapes %%d "°", %%c "Ø", %%p "±", %%% "%", %%u and %%o
// dropped, \U+XXXX the code point (a surrogate becomes "?").
std::string decodeDxfText(bool utf8Text, std::string_view text);
// The lines of an MTEXT value without its formatting codes; at least one.
std::vector<std::string> mtextLines(std::string_view decoded);
