#include "files/codec/zip_archive.h"

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "files/codec/deflate.h"
#include "model/object_recompute_work.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint16_t kVersion = 20;
// Made on Unix: unzip honours the UTF-8 name flag only for archives that do
// not come from MS-DOS, and then reads Unix rights from the attributes.
constexpr uint16_t kMadeBy = (3 << 8) | kVersion;
constexpr uint32_t kFileAttributes = 0100644u << 16;
constexpr uint32_t kFolderAttributes = (040755u << 16) | 0x10;
constexpr uint16_t kUtf8Flag = 0x0800;
constexpr size_t kLocalSize = 30;
constexpr size_t kCentralSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kEndSearch = 69999;  // end record plus the longest comment we look through
constexpr size_t kStoreUpTo = 64;
// The entry bytes deflated together at most (unless one entry is larger).
constexpr size_t kDeflateBatch = size_t(64) << 20;

// General purpose flags: bit 0 encrypted, bit 6 strong encryption; the
// method of AES encryption (WinZip's).
constexpr uint16_t kEncryptedFlags = 0x0041;
constexpr uint16_t kMethodAes = 99;

void appendU16Le(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}

void appendU32Le(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

uint16_t readU16Le(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

uint32_t readU32Le(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

void dosTimeDate(uint16_t& time, uint16_t& date) {
    time_t now = ::time(nullptr);
    struct tm t {};
    if (!::localtime_r(&now, &t) || t.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1980-01-01, the earliest DOS date
        return;
    }
    int year = std::min(t.tm_year + 1900, 2107);
    // A leap second (60) would give 30 halves, which no DOS time holds.
    time = uint16_t(t.tm_hour * 2048 + t.tm_min * 32 + std::min(t.tm_sec, 59) / 2);
    date = uint16_t((year - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
}

// One entry as the central directory describes it, checked against the
// archive before anything is inflated.
struct CentralEntry {
    std::string name;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    size_t headerStart = 0;  // the local header
    size_t dataStart = 0;
    size_t dataEnd = 0;
};

}  // namespace

bool zipRatioPlausible(uint64_t size, uint64_t packed) {
    return size <= kZipRatioFloor || size / kZipMaxRatio <= packed;
}

size_t zipEntryItemBudget(uint64_t packed) {
    const uint64_t perByte = packed > kZipItemCeiling ? kZipItemCeiling : packed * kZipItemsPerPackedByte;
    return size_t(std::clamp<uint64_t>(perByte, kZipItemFloor, kZipItemCeiling));
}

ZipOutcome writeZip(const std::vector<ZipEntry>& entries, std::string& out) {
    out.clear();
    // Never write what readZip would refuse to open again: a save that
    // reports success must give a project that can be reopened.
    uint64_t total = 0;
    for (const ZipEntry& e : entries) total += e.data.size();
    if (entries.size() > 0xFFFF || total > kZipMaxTotalSize) {
        return {ZipStatus::WriteTooBig};
    }
    uint16_t dosTime, dosDate;
    dosTimeDate(dosTime, dosDate);
    std::string central;
    // The archive is never larger than its entries stored with their
    // headers (a deflate stream that is tried and found larger takes little
    // more): its buffer is made once, in large pages, and each entry is
    // deflated straight into it.
    size_t most = kEndSize;
    for (const ZipEntry& e : entries)
        most += kLocalSize + kCentralSize + 2 * e.name.size() + e.data.size() + e.data.size() / 64 + 1024;
    reserveLargeString(out, most);
    // The reader inflates no entry over kZipMaxEntrySize; larger ones are
    // stored, which it reads within the total. The others are deflated a
    // batch of entries at a time, the pieces of a batch shared among the
    // threads; a batch stops at kDeflateBatch bytes (or one entry), which
    // bounds the memory of its streams.
    auto deflatable = [](const ZipEntry& e) { return e.data.size() > kStoreUpTo && e.data.size() <= kZipMaxEntrySize; };
    DeflatedInputs deflated;
    std::vector<size_t> inBatch(entries.size(), 0);
    std::vector<uint32_t> crcs(entries.size(), 0);
    size_t batchEnd = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        const ZipEntry& e = entries[k];
        if (k == batchEnd) {
            std::vector<std::string_view> inputs;
            size_t bytes = 0;
            for (; batchEnd < entries.size(); ++batchEnd) {
                const ZipEntry& next = entries[batchEnd];
                if (!deflatable(next)) continue;
                if (!inputs.empty() && bytes + next.data.size() > kDeflateBatch) break;
                inBatch[batchEnd] = inputs.size();
                inputs.emplace_back(next.data);
                bytes += next.data.size();
            }
            deflated = DeflatedInputs();
            // The calling thread takes the batch's checksums while the
            // others start on its pieces.
            deflated = deflateRawMany(inputs, [&, from = k, to = batchEnd] {
                for (size_t c = from; c < to; ++c) crcs[c] = crc32(entries[c].data);
            });
        }
        const uint32_t crc = crcs[k];
        const size_t offset = out.size();
        // 0xFFFFFFFF itself means "see the ZIP64 record" to many readers.
        if (e.name.size() > 0xFFFF || e.data.size() >= 0xFFFFFFFFu || offset >= 0xFFFFFFFFu) {
            out.clear();
            return {ZipStatus::WriteTooBig};
        }
        out.append(kLocalSize, '\0');
        out += e.name;
        const size_t dataStart = out.size();
        uint16_t method = 0;
        // An entry whose stream could not be made with the others is
        // deflated on its own; one that does not shrink is stored.
        if (deflatable(e)) {
            const size_t i = inBatch[k];
            const bool packed = deflated.ok(i) ? (deflated.appendTo(i, out), true) : deflateRawAppend(e.data, out);
            if (packed) {
                const size_t size = out.size() - dataStart;
                if (size < e.data.size() && zipRatioPlausible(e.data.size(), size)) method = 8;
                else out.resize(dataStart);
            }
        }
        if (method == 0) out += e.data;
        const size_t storedSize = out.size() - dataStart;
        if (storedSize >= 0xFFFFFFFFu) {
            out.clear();
            return {ZipStatus::WriteTooBig};
        }
        std::string head;
        appendU32Le(head, kLocalSig);
        appendU16Le(head, kVersion);
        appendU16Le(head, kUtf8Flag);
        appendU16Le(head, method);
        appendU16Le(head, dosTime);
        appendU16Le(head, dosDate);
        appendU32Le(head, crc);
        appendU32Le(head, uint32_t(storedSize));
        appendU32Le(head, uint32_t(e.data.size()));
        appendU16Le(head, uint16_t(e.name.size()));
        appendU16Le(head, 0);
        out.replace(offset, kLocalSize, head);

        appendU32Le(central, kCentralSig);
        appendU16Le(central, kMadeBy);
        appendU16Le(central, kVersion);
        appendU16Le(central, kUtf8Flag);
        appendU16Le(central, method);
        appendU16Le(central, dosTime);
        appendU16Le(central, dosDate);
        appendU32Le(central, crc);
        appendU32Le(central, uint32_t(storedSize));
        appendU32Le(central, uint32_t(e.data.size()));
        appendU16Le(central, uint16_t(e.name.size()));
        appendU16Le(central, 0);  // extra
        appendU16Le(central, 0);  // comment
        appendU16Le(central, 0);  // disk
        appendU16Le(central, 0);  // internal attributes
        appendU32Le(central, !e.name.empty() && e.name.back() == '/' ? kFolderAttributes : kFileAttributes);
        appendU32Le(central, uint32_t(offset));
        central += e.name;
    }
    const size_t centralOffset = out.size();
    if (centralOffset >= 0xFFFFFFFFu || central.size() >= 0xFFFFFFFFu) {
        out.clear();
        return {ZipStatus::WriteTooBig};
    }
    out += central;
    appendU32Le(out, kEndSig);
    appendU16Le(out, 0);
    appendU16Le(out, 0);
    appendU16Le(out, uint16_t(entries.size()));
    appendU16Le(out, uint16_t(entries.size()));
    appendU32Le(out, uint32_t(central.size()));
    appendU32Le(out, uint32_t(centralOffset));
    appendU16Le(out, 0);
    return {};
}

std::string writeZip(const std::vector<ZipEntry>& entries) {
    std::string out;
    writeZip(entries, out);
    return out;
}

ZipOutcome readZip(const std::string& archive, std::vector<ZipEntry>& entries) {
    return readZip(archive, entries, nullptr);
}

ZipOutcome readZip(const std::string& archive, std::vector<ZipEntry>& entries,
                   const std::function<bool(const std::string&)>& wanted) {
    entries.clear();
    const size_t n = archive.size();
    if (n < kEndSize) {
        return {ZipStatus::Empty};
    }
    // The end record is sought backwards from the last place it fits.
    const size_t lowest = n > kEndSearch ? n - kEndSearch : 0;
    size_t endAt = SIZE_MAX;
    for (size_t pos = n - kEndSize + 1; pos-- > lowest;) {
        if (readU32Le(archive, pos) == kEndSig) {
            endAt = pos;
            break;
        }
    }
    if (endAt == SIZE_MAX) {
        return {ZipStatus::NoIndex};
    }
    const size_t total = readU16Le(archive, endAt + 10);
    const uint64_t dirSize = readU32Le(archive, endAt + 12);
    const uint64_t dirOffset = readU32Le(archive, endAt + 16);
    if (dirOffset + dirSize > n) {
        return {ZipStatus::Cut};
    }
    if (total == 0) return {};

    // First the whole index, checked against the archive: where each entry
    // lies, that no two entries share bytes, and what they add up to. Only
    // then is anything inflated, so a crafted index costs nothing.
    std::vector<CentralEntry> index;
    index.reserve(total);
    uint64_t declaredTotal = 0;
    size_t at = size_t(dirOffset);
    for (size_t i = 0; i < total; ++i) {
        if (at > n || n - at < kCentralSize || readU32Le(archive, at) != kCentralSig) {
            return {ZipStatus::IndexDamaged};
        }
        CentralEntry e;
        const uint16_t flags = readU16Le(archive, at + 8);
        e.method = readU16Le(archive, at + 10);
        e.crc = readU32Le(archive, at + 16);
        e.packedSize = readU32Le(archive, at + 20);
        e.size = readU32Le(archive, at + 24);
        const size_t nameLen = readU16Le(archive, at + 28);
        const size_t extraLen = readU16Le(archive, at + 30);
        const size_t commentLen = readU16Le(archive, at + 32);
        e.headerStart = readU32Le(archive, at + 42);
        const size_t nameAt = at + kCentralSize;
        e.name = archive.substr(nameAt, std::min(nameLen, n - nameAt));
        if (e.headerStart > n || n - e.headerStart < kLocalSize ||
            readU32Le(archive, e.headerStart) != kLocalSig) {
            return {ZipStatus::PartDamaged, e.name};
        }
        // Encrypted data read as plain would be garbage or, stored, a
        // check that fails for no reason the user can see: either header
        // flagging it refuses the archive as encrypted.
        if ((flags & kEncryptedFlags) || (readU16Le(archive, e.headerStart + 6) & kEncryptedFlags) ||
            e.method == kMethodAes) {
            return {ZipStatus::Encrypted};
        }
        const uint64_t dataStart = uint64_t(e.headerStart) + kLocalSize +
                                   readU16Le(archive, e.headerStart + 26) +
                                   readU16Le(archive, e.headerStart + 28);
        if (dataStart + e.packedSize > n) {
            return {ZipStatus::Cut};
        }
        e.dataStart = size_t(dataStart);
        e.dataEnd = size_t(dataStart + e.packedSize);
        declaredTotal += e.size;
        at = nameAt + nameLen + extraLen + commentLen;
        index.push_back(std::move(e));
    }
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(index.size() + 1);
    for (const CentralEntry& e : index) spans.emplace_back(e.headerStart, e.dataEnd);
    if (dirSize > 0) spans.emplace_back(size_t(dirOffset), size_t(dirOffset + dirSize));
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) {
            return {ZipStatus::IndexDamaged};
        }
    }
    if (declaredTotal > kZipMaxTotalSize) {
        return {ZipStatus::TooBig};
    }
    // What each deflated entry says it holds, against what it takes: a few
    // hundred kilobytes that claim hundreds of megabytes are refused here,
    // before they are inflated and read.
    for (const CentralEntry& e : index) {
        if (e.method == 8 && e.size > kZipMaxEntrySize) {
            return {ZipStatus::PartTooBig, e.name};
        }
        if (e.method == 8 && !zipRatioPlausible(e.size, e.dataEnd - e.dataStart)) {
            return {ZipStatus::PartExpands, e.name};
        }
    }

    for (const CentralEntry& e : index) {
        const bool kept = !e.name.empty() && e.name.back() != '/';
        if (wanted && !(kept && wanted(e.name))) continue;
        std::string data;
        const char* packed = archive.data() + e.dataStart;
        const size_t packedSize = e.dataEnd - e.dataStart;
        if (e.method == 0) {
            data.assign(packed, packedSize);
        } else if (e.method == 8) {
            if (!inflateRaw(packed, packedSize, data, e.size == 0 ? 1 : e.size, kZipMaxEntrySize)) {
                return {ZipStatus::CannotInflate, e.name};
            }
        } else {
            return {ZipStatus::Method, e.name};
        }
        if (data.size() != e.size || crc32(data) != e.crc) {
            return {ZipStatus::CheckFailed, e.name};
        }
        if (kept) entries.push_back(ZipEntry{e.name, std::move(data), packedSize});
    }
    return {};
}

bool readZip(const std::string& archive, std::vector<ZipEntry>& entries, std::string& msg) {
    const ZipOutcome outcome = readZip(archive, entries);
    if (!outcome.done()) msg = statusText(outcome);
    return outcome.done();
}
