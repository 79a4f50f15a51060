// The pieces of a parallel deflate, and the walk over the blocks of a raw
// deflate stream (RFC 1951) that finds where its last block lies: the walk
// decodes every code of every block, so that it knows where each block
// ends, but keeps no output.
#include "files/codec/deflate_parallel.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "model/object_recompute_work.h"
#include "platform/parallel_work.h"

namespace {

// Bits of the stream, lowest bit of each byte first, read at any bit
// position. Reading past the end gives zero bits and marks the reader as
// overrun.
class BitReader {
public:
    explicit BitReader(std::string_view s) : data_(reinterpret_cast<const uint8_t*>(s.data())), size_(s.size()) {}

    // The next n bits (n up to 32) without moving on.
    uint32_t peek(int n) const {
        const size_t byte = position_ / 8;
        uint64_t v = 0;
        if (std::endian::native == std::endian::little && byte + 8 <= size_) {
            std::memcpy(&v, data_ + byte, 8);
        } else {
            for (size_t i = 0; i < 8 && byte + i < size_; ++i) v |= uint64_t(data_[byte + i]) << (8 * i);
        }
        return static_cast<uint32_t>((v >> (position_ % 8)) & ((uint64_t(1) << n) - 1));
    }
    void skip(size_t n) { position_ += n; }
    uint32_t bits(int n) {
        const uint32_t v = peek(n);
        skip(static_cast<size_t>(n));
        return v;
    }
    void alignToByte() { position_ = (position_ + 7) / 8 * 8; }
    size_t position() const { return position_; }
    // Whole bytes left from the current one on.
    size_t bytesLeft() const { return position_ / 8 < size_ ? size_ - position_ / 8 : 0; }
    bool overrun() const { return position_ > 8 * size_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    void moveTo(size_t bit) { position_ = bit; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

constexpr int kMaxBits = 15;

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A canonical Huffman code. Codes of up to kPrimaryBits bits are found by a
// lookup table on the next bits: each entry holds symbol << 4 | code
// length, 0 where no code matches, or kLonger where a longer code begins
// (rare: those are decoded bit by bit from the counts of each length). A
// small table stays in the cache and is quick to fill for every block.
struct HuffmanTable {
    static constexpr int kPrimaryBits = 12;
    static constexpr uint32_t kLonger = 0xFFFFFFFFu;
    std::vector<uint32_t> entries;
    int bits = kPrimaryBits;
    int perLength[kMaxBits + 1] = {};
    // The symbols in the order of their codes (by length, then symbol).
    uint16_t sorted[288 + 32] = {};
    // For the quick walk, beside each entry: the bits that its symbol takes
    // with its extra bits (a length code's, or a distance code's; for a
    // literal, those of the literals that follow it whole within the
    // entry's bits as well, taken in one step: see literalRun), kMatch
    // for a length code (a distance follows), kStop for anything the quick
    // walk leaves to decode(): the end code, no code, a longer code, a
    // symbol no block may hold.
    static constexpr uint8_t kMatch = 0x20, kStop = 0x40;
    std::vector<uint8_t> steps;

    // False when the lengths over-subscribe the code.
    bool build(const uint8_t* lengths, size_t count, int tableBits = kPrimaryBits) {
        std::fill(perLength, perLength + kMaxBits + 1, 0);
        int longest = 1;
        for (size_t i = 0; i < count; ++i) {
            if (lengths[i] > kMaxBits) return false;
            ++perLength[lengths[i]];
            longest = std::max<int>(longest, lengths[i]);
        }
        // The table is no deeper than the longest code.
        bits = std::min({tableBits, kPrimaryBits, longest});
        entries.assign(size_t(1) << bits, 0);
        perLength[0] = 0;
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            left = 2 * left - perLength[len];
            if (left < 0) return false;
        }
        uint32_t next[kMaxBits + 2] = {};
        int offsets[kMaxBits + 2] = {};
        uint32_t code = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code = (code + static_cast<uint32_t>(perLength[len - 1])) << 1;
            next[len] = code;
            offsets[len + 1] = offsets[len] + perLength[len];
        }
        for (size_t s = 0; s < count; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            sorted[offsets[len]++] = static_cast<uint16_t>(s);
            uint32_t c = next[len]++;
            // Codes are sent highest bit first: the table is indexed by the
            // bits as they arrive.
            uint32_t reversed = 0;
            for (int k = 0; k < len; ++k, c >>= 1) reversed = (reversed << 1) | (c & 1);
            if (len > bits) {
                entries[reversed & ((uint32_t(1) << bits) - 1)] = kLonger;
                continue;
            }
            for (size_t at = reversed; at < entries.size(); at += size_t(1) << len)
                entries[at] = static_cast<uint32_t>(s) << 4 | static_cast<uint32_t>(len);
        }
        return true;
    }

    // Fills steps for a table of literals and lengths (lengths true) or of
    // distances.
    void makeSteps(bool lengths) {
        steps.resize(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint32_t e = entries[i];
            const uint32_t len = e & 15, s = e >> 4;
            uint8_t step = kStop;
            if (e == 0 || e == kLonger) step = kStop;
            else if (!lengths) step = s <= 29 ? static_cast<uint8_t>(len + kDistanceExtra[s]) : kStop;
            else if (s < 256) step = static_cast<uint8_t>(literalRun(i));
            else if (s >= 257 && s <= 285) step = static_cast<uint8_t>((len + kLengthExtra[s - 257]) | kMatch);
            steps[i] = step;
        }
    }

    // The bits of the literals whose codes lie whole within the table's bits
    // at index, one after the other from the first (a literal): the quick
    // walk takes them in one step. A code is known from the bits only when
    // it is no longer than those left of the index: the entries for the
    // rest of the index (its unknown higher bits zero) are then those of
    // every value of the higher bits.
    uint32_t literalRun(size_t index) const {
        uint32_t taken = 0, left = static_cast<uint32_t>(bits);
        for (size_t v = index;;) {
            const uint32_t e = entries[v];
            if (e == 0 || e == kLonger || (e >> 4) >= 256 || (e & 15) > left) return taken;
            taken += e & 15;
            left -= e & 15;
            v >>= e & 15;
        }
    }

    // The next symbol, or -1 where no code matches.
    int decode(BitReader& in) const {
        const uint32_t e = entries[in.peek(bits)];
        if (e == kLonger) return decodeLonger(in);
        if (e == 0) return -1;
        in.skip(e & 15);
        return static_cast<int>(e >> 4);
    }

private:
    // Bit by bit: the codes of each length are consecutive numbers that
    // follow those of the length before, doubled.
    int decodeLonger(BitReader& in) const {
        const uint32_t ahead = in.peek(kMaxBits);
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            code |= static_cast<int>((ahead >> (len - 1)) & 1);
            const int count = perLength[len];
            if (code - first < count) {
                in.skip(static_cast<size_t>(len));
                return sorted[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// The bits of a BitReader from its position on, in a 64-bit buffer of
// which the low `avail` bits are the next ones of the stream; next points
// at the first byte not yet counted in the buffer. The buffer is topped up
// a whole number of bytes at a time, only while 8 bytes can be read at
// next, so that taking a symbol is a lookup and a shift with no read of
// the stream in between.
class FastBits {
public:
    explicit FastBits(const BitReader& in)
        : data_(in.data()), next_(in.data() + in.position() / 8), end_(in.data() + in.size()) {
        refill();
        take(static_cast<unsigned>(in.position() % 8));
    }

    // Walks symbols by the tables' steps until one that the steps leave to
    // the general way (the end code, a code longer than the tables hold, a
    // damaged code) or too few bytes are left; only whole symbols (a length
    // with its distance) are taken. The reader then goes on symbol by
    // symbol.
    void walk(const uint8_t* lengths, uint64_t lengthMask, const uint8_t* distances, uint64_t distanceMask) {
        while (end_ - next_ >= 8) {
            refill();
            // After a top-up, symbols are taken while the buffer holds what
            // the longest one the tables hold whole takes. A literal and a
            // length with its distance are taken the same way, without a
            // branch on which it is: a literal's distance lookup is unused.
            do {
                const uint8_t e = lengths[buf_ & lengthMask];
                if (e & HuffmanTable::kStop) return;
                const unsigned first = e & 31u;
                const uint8_t d = distances[(buf_ >> first) & distanceMask];
                const unsigned match = e >> 5;
                if (match & (d >> 6)) return;
                take(first + ((d & 31u) & (0u - match)));
            } while (avail_ >= kLongestWhole);
        }
    }

    // Puts the reader at the first bit not taken.
    void leave(BitReader& in) const { in.moveTo(static_cast<size_t>(next_ - data_) * 8 - avail_); }

private:
    static uint64_t load(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        return v;
    }
    // Tops the buffer up to at least 56 bits with whole bytes: the bytes
    // loaded past those counted are the right bits too, and are loaded
    // again at the next top-up.
    void refill() {
        buf_ |= load(next_) << avail_;
        next_ += (63 - avail_) / 8;
        avail_ |= 56;
    }
    void take(unsigned n) {
        buf_ >>= n;
        avail_ -= n;
    }

    // A length code and a distance code that the tables hold whole, with
    // their extra bits.
    static constexpr unsigned kLongestWhole = 2 * HuffmanTable::kPrimaryBits + 5 + 13;

    const uint8_t* data_;
    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t buf_ = 0;
    unsigned avail_ = 0;
};

// Walks the codes of one Huffman block up to and including its end code:
// the bulk by the quick walk of FastBits, the end code, codes longer than
// the tables hold and the last bytes the general way, one symbol at a time.
bool walkCodes(BitReader& in, const HuffmanTable& lengths, const HuffmanTable& distances) {
    const uint8_t* const lengthSteps = lengths.steps.data();
    const uint8_t* const distanceSteps = distances.steps.data();
    const uint64_t lengthMask = lengths.entries.size() - 1, distanceMask = distances.entries.size() - 1;
    for (;;) {
        if (in.bytesLeft() > 16) {
            FastBits bits(in);
            bits.walk(lengthSteps, lengthMask, distanceSteps, distanceMask);
            bits.leave(in);
        }
        const int s = lengths.decode(in);
        if (s < 0 || in.overrun()) return false;
        if (s < 256) continue;
        if (s == 256) return true;
        if (s > 285) return false;
        in.skip(kLengthExtra[s - 257]);
        const int d = distances.decode(in);
        if (d < 0 || d > 29) return false;
        in.skip(kDistanceExtra[d]);
    }
}

bool readDynamicTables(BitReader& in, HuffmanTable& lengths, HuffmanTable& distances) {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const size_t nLengths = in.bits(5) + 257, nDistances = in.bits(5) + 1, nCodes = in.bits(4) + 4;
    if (nLengths > 286 || nDistances > 30) return false;
    uint8_t codeLengths[19] = {};
    for (size_t i = 0; i < nCodes; ++i) codeLengths[kOrder[i]] = static_cast<uint8_t>(in.bits(3));
    HuffmanTable codes;
    if (!codes.build(codeLengths, 19, 7)) return false;
    uint8_t all[286 + 30] = {};
    for (size_t i = 0; i < nLengths + nDistances;) {
        const int s = codes.decode(in);
        if (s < 0 || in.overrun()) return false;
        if (s < 16) {
            all[i++] = static_cast<uint8_t>(s);
            continue;
        }
        uint8_t value = 0;
        size_t repeat;
        if (s == 16) {
            if (i == 0) return false;
            value = all[i - 1];
            repeat = 3 + in.bits(2);
        } else if (s == 17) {
            repeat = 3 + in.bits(3);
        } else {
            repeat = 11 + in.bits(7);
        }
        if (i + repeat > nLengths + nDistances) return false;
        while (repeat-- > 0) all[i++] = value;
    }
    if (all[256] == 0) return false;  // no end code
    if (!lengths.build(all, nLengths) || !distances.build(all + nLengths, nDistances)) return false;
    lengths.makeSteps(true);
    distances.makeSteps(false);
    return true;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The room of one piece in the shared buffer: its stream, the empty stored
// block that joins it to the next, and the empty final block of the check.
size_t slotRoom() { return (deflatePieceRoom(kDeflatePieceSize) + 16 + 63) / 64 * 64; }

// Piece i of the input compressed into its room and turned into a part of
// the joined stream: the final flag of its last block cleared and an empty
// stored block after it, so the stream goes on, byte-aligned, with the next
// piece. The part is checked by inflating it (closed by an empty final
// block) back to the piece, into back (room for a whole piece). Returns the
// part's size, 0 on any failure.
size_t joinablePiece(const char* data, size_t size, DeflatePiece compressPiece, char* room,
                     libdeflate_decompressor* d, char* back) {
    const size_t written = compressPiece(data, size, room, deflatePieceRoom(size));
    if (written == 0) return 0;
    size_t headerBit = 0, endBit = 0;
    if (!deflateLastBlock(std::string_view(room, written), headerBit, endBit)) return 0;
    room[headerBit / 8] = static_cast<char>(room[headerBit / 8] & ~(1 << (headerBit % 8)));
    // A non-final stored block: three zero bits after the end code, then up
    // to the byte boundary, then the length 0 and its complement.
    const size_t bytes = (endBit + 3 + 7) / 8;
    if (endBit % 8 != 0) room[endBit / 8] = static_cast<char>(room[endBit / 8] & ((1 << (endBit % 8)) - 1));
    for (size_t b = endBit / 8 + (endBit % 8 != 0); b < bytes; ++b) room[b] = '\0';
    std::memcpy(room + bytes, "\x00\x00\xff\xff", 4);
    // Checked as a whole stream with an empty final stored block after it.
    const size_t joined = bytes + 4;
    std::memcpy(room + joined, "\x01\x00\x00\xff\xff", 5);
    size_t produced = 0;
    if (libdeflate_deflate_decompress(d, room, joined + 5, back, size, &produced) != LIBDEFLATE_SUCCESS ||
        produced != size || std::memcmp(back, data, size) != 0)
        return 0;
    return joined;
}

}  // namespace

bool deflateLastBlock(std::string_view stream, size_t& headerBit, size_t& endBit) {
    BitReader in(stream);
    HuffmanTable lengths, distances;
    for (;;) {
        const size_t start = in.position();
        const uint32_t isFinal = in.bits(1), type = in.bits(2);
        if (type == 0) {
            in.alignToByte();
            const uint32_t len = in.bits(16), nlen = in.bits(16);
            if ((len ^ 0xFFFF) != nlen) return false;
            in.skip(size_t(8) * len);
        } else if (type == 1) {
            uint8_t fixed[288 + 32];
            std::fill(fixed, fixed + 144, 8);
            std::fill(fixed + 144, fixed + 256, 9);
            std::fill(fixed + 256, fixed + 280, 7);
            std::fill(fixed + 280, fixed + 288, 8);
            std::fill(fixed + 288, fixed + 320, 5);
            if (!lengths.build(fixed, 288) || !distances.build(fixed + 288, 32)) return false;
            lengths.makeSteps(true);
            distances.makeSteps(false);
            if (!walkCodes(in, lengths, distances)) return false;
        } else if (type == 2) {
            if (!readDynamicTables(in, lengths, distances) || !walkCodes(in, lengths, distances)) return false;
        } else {
            return false;
        }
        if (in.overrun()) return false;
        if (isFinal) {
            headerBit = start;
            endBit = in.position();
            // The stream must end within the byte that holds the end code.
            return (endBit + 7) / 8 == stream.size();
        }
    }
}

DeflatedInputs deflateRawAll(const std::vector<std::string_view>& inputs, DeflatePiece compressPiece, unsigned threads,
                             const std::function<void()>& meanwhile) {
    DeflatedInputs result;
    result.parts_.assign(inputs.size(), {});
    if (!compressPiece || inputs.empty()) {
        if (meanwhile) meanwhile();
        return result;
    }
    // Every piece of every input: its input, where its data starts and ends,
    // and where its room starts in the one buffer of all rooms. An input
    // cut in pieces has whole pieces but its last; one of at most twice the
    // piece size is one piece, compressed as a whole stream.
    struct Piece {
        size_t input, first, size, room;
        bool joined;  // closed to go on with the next piece of its input
    };
    std::vector<Piece> pieces;
    size_t rooms = 0;
    const size_t joinedRoom = slotRoom();
    for (size_t i = 0; i < inputs.size(); ++i) {
        const size_t n = inputs[i].size();
        const bool cut = n > 2 * kDeflatePieceSize;
        for (size_t first = 0; first < n || first == 0; first += kDeflatePieceSize) {
            const size_t size = cut ? std::min(kDeflatePieceSize, n - first) : n;
            const bool joined = cut && first + size < n;
            pieces.push_back({i, first, size, rooms, joined});
            rooms += joined ? joinedRoom : (deflatePieceRoom(size) + 63) / 64 * 64;
            if (!cut) break;
        }
    }
    if (threads == 0) threads = std::min(availableProcessors(), 8u);
    const unsigned workers = static_cast<unsigned>(std::min<size_t>(threads, pieces.size()));
    // One buffer holds every piece's room and every thread's check buffer:
    // fresh memory, asked for in large pages, faults in a few times instead
    // of once per 4 KiB (which on some machines costs more than the
    // compression).
    try {
        result.rooms_ = alignedLargeScratch<char>(rooms + size_t(workers) * kDeflatePieceSize);
    } catch (const std::bad_alloc&) {
        if (meanwhile) meanwhile();
        return result;
    }
    char* const backs = result.rooms_.get() + rooms;
    std::vector<size_t> sizes(pieces.size(), 0);
    // One decompressor a thread, made at its first joined piece.
    std::vector<std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>> checkers(workers);
    // The largest pieces first, so that no thread starts a long one last.
    std::vector<size_t> order(pieces.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces[a].size > pieces[b].size; });
    runJobs(pieces.size(), workers, [&](size_t job, unsigned worker) {
        const Piece& p = pieces[order[job]];
        const char* data = inputs[p.input].data() + p.first;
        char* const into = result.rooms_.get() + p.room;
        if (!p.joined) {
            sizes[order[job]] = compressPiece(data, p.size, into, deflatePieceRoom(p.size));
            return;
        }
        auto& d = checkers[worker];
        if (!d) d.reset(libdeflate_alloc_decompressor());
        if (d) sizes[order[job]] = joinablePiece(data, p.size, compressPiece, into, d.get(), backs + worker * kDeflatePieceSize);
    }, meanwhile);
    // An input is ready when each of its pieces is.
    std::vector<char> ready(inputs.size(), 1);
    for (size_t k = 0; k < pieces.size(); ++k)
        if (sizes[k] == 0) ready[pieces[k].input] = 0;
    try {
        for (size_t k = 0; k < pieces.size(); ++k)
            if (ready[pieces[k].input])
                result.parts_[pieces[k].input].emplace_back(result.rooms_.get() + pieces[k].room, sizes[k]);
    } catch (const std::bad_alloc&) {
        result.parts_.assign(inputs.size(), {});
    }
    return result;
}

size_t DeflatedInputs::size(size_t i) const {
    size_t n = 0;
    for (std::string_view part : parts_[i]) n += part.size();
    return n;
}

void DeflatedInputs::appendTo(size_t i, std::string& out) const {
    for (std::string_view part : parts_[i]) out.append(part.data(), part.size());
}

bool deflateRawPieces(const std::string& data, DeflatePiece compressPiece, std::string& out, unsigned threads) {
    if (data.size() <= 2 * kDeflatePieceSize || !compressPiece) return false;
    const DeflatedInputs deflated = deflateRawAll({std::string_view(data)}, compressPiece, threads);
    if (!deflated.ok(0)) return false;
    try {
        reserveLargeString(out, out.size() + deflated.size(0));
    } catch (...) {
        return false;
    }
    deflated.appendTo(0, out);
    return true;
}
