#pragma once

// The single-file project: a plain ZIP archive (stored or deflated entries,
// UTF-8 names, no ZIP64) built and read in memory. Entry names are only
// looked up by the caller; nothing here turns them into paths.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;  // UTF-8, folders separated by "/"
    std::string data;  // the uncompressed bytes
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

// Builds the archive: entries in list order, each deflated when it is over
// 64 bytes, at most kZipMaxEntrySize, and deflating makes it smaller (and
// keeps it within zipRatioPlausible), otherwise stored. Returns false with a Spanish sentence in `msg` when the
// list passes what readZip opens (kZipMaxTotalSize together) or the limits
// of the format (65,535 entries, names of 64 KiB, sizes and offsets below
// 4 GiB); `out` is then empty.
bool writeZip(const std::vector<ZipEntry>& entries, std::string& out, std::string& msg);

// The same, returning the archive bytes, or "" past the limits of the format
// (an archive is never empty: even no entries make 22 bytes).
std::string writeZip(const std::vector<ZipEntry>& entries);

// Reads the archive bytes into `entries` (folder entries and nameless ones
// are checked but left out). On failure returns false with one Spanish
// sentence in `msg` (replacing it); `entries` may then hold a part and must
// not be used. A message that names an entry shows control characters and
// broken UTF-8 of the name as "?" and cuts it after 200 bytes with "…".
// `msg` is untouched on success. Refused, besides damage: a deflated entry
// that says it is over kZipMaxEntrySize ("Una parte del proyecto es
// demasiado grande para abrirla (más de 256 MB): " and its name), entries
// over kZipMaxTotalSize together, and entries that share bytes of the
// archive, a deflated entry whose declared size fails zipRatioPlausible
// ("Una parte del proyecto dice descomprimirse a un tamaño desmesurado para
// lo que ocupa: " and its name), and an encrypted archive (an entry flagged
// encrypted, or with the method of AES encryption: "El proyecto está
// cifrado y no se puede abrir."). Inflating grows with the data that really comes out, never with
// what the archive claims.
bool readZip(const std::string& archive, std::vector<ZipEntry>& entries, std::string& msg);
