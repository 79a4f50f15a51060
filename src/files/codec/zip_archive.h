#pragma once

// The single-file project: a plain ZIP archive (stored or deflated entries,
// UTF-8 names, no ZIP64) built and read in memory. Entry names are only
// looked up by the caller; nothing here turns them into paths.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/codec/zip_status.h"

struct ZipEntry {
    std::string name;  // UTF-8, folders separated by "/"
    std::string data;  // the uncompressed bytes
    // What the entry takes in the archive it was read from (its data as
    // stored or deflated); writeZip ignores it.
    uint64_t packedSize = 0;
};

// Caps of the reader: one entry and all entries together, uncompressed.
inline constexpr size_t kZipMaxEntrySize = size_t(256) << 20;
inline constexpr size_t kZipMaxTotalSize = size_t(512) << 20;

// A deflated entry may say it holds up to kZipRatioFloor bytes whatever it
// takes in the archive; a larger one at most kZipMaxRatio times what it
// takes. Real models and sheets stay far below that (text compresses some
// five to twenty times); a small archive that claims hundreds of megabytes
// is refused before anything is inflated or read.
inline constexpr size_t kZipRatioFloor = size_t(16) << 20;
inline constexpr size_t kZipMaxRatio = 100;
// Whether an entry of `size` bytes deflated into `packed` bytes is within
// that rule.
bool zipRatioPlausible(uint64_t size, uint64_t packed);

// The small items (XML elements, attributes and path points; OBJ lines) a
// reader may build from an entry that takes `packed` bytes in the archive:
// kZipItemsPerPackedByte for each of those bytes, at least kZipItemFloor,
// at most kZipItemCeiling. The ratio rule lets an entry of up to
// kZipRatioFloor bytes come from a few kilobytes; repeated markup then makes
// millions of items that cost some fifty times their bytes to hold (and
// seconds to read). A project the program saves holds about one item per
// packed byte or fewer, however large (its numbers and names differ from
// item to item); an entry built to blow up holds a hundred or more.
inline constexpr size_t kZipItemsPerPackedByte = 16;
inline constexpr size_t kZipItemFloor = 100000;
inline constexpr size_t kZipItemCeiling = 3000000;
size_t zipEntryItemBudget(uint64_t packed);

// Builds the archive: entries in list order, each deflated when it is over
// 64 bytes, at most kZipMaxEntrySize, and deflating makes it smaller (and
// keeps it within zipRatioPlausible), otherwise stored. WriteTooBig when the
// list passes what readZip opens (kZipMaxTotalSize together) or the limits
// of the format (65,535 entries, names of 64 KiB, sizes and offsets below
// 4 GiB); `out` is then empty.
ZipOutcome writeZip(const std::vector<ZipEntry>& entries, std::string& out);

// The same, returning the archive bytes, or "" past the limits of the format
// (an archive is never empty: even no entries make 22 bytes).
std::string writeZip(const std::vector<ZipEntry>& entries);

// Reads the archive bytes into `entries` (folder entries and nameless ones
// are checked but left out). On failure the status says why, naming the
// entry where one is at fault; `entries` may then hold a part and must not
// be used. Refused, besides damage: a deflated entry that says it is over
// kZipMaxEntrySize (PartTooBig), entries over kZipMaxTotalSize together
// (TooBig), entries that share bytes of the archive (IndexDamaged), a
// deflated entry whose declared size fails zipRatioPlausible (PartExpands),
// and an encrypted archive (an entry flagged encrypted, or with the method
// of AES encryption: Encrypted). Inflating grows with the data that really
// comes out, never with what the archive claims.
ZipOutcome readZip(const std::string& archive, std::vector<ZipEntry>& entries);
// The same, inflating only the entries `wanted` takes: it is asked once for
// each named entry that is no folder, in the archive's order; the others
// are checked in the index as every entry is, and left out unread, so that
// entries the caller has no use for cost nothing however far they inflate.
ZipOutcome readZip(const std::string& archive, std::vector<ZipEntry>& entries,
                   const std::function<bool(const std::string&)>& wanted);
// The same with the status's sentence in `msg` on failure (untouched on
// success), for the callers that only show it.
bool readZip(const std::string& archive, std::vector<ZipEntry>& entries, std::string& msg);
