// The walk over the blocks of a raw deflate stream that joins the pieces of a
// parallel save. The first byte chooses how the rest is taken:
// - even: as a stream. When the walk finds a last block, the final flag is
//   set at the header it names and the stream ends in the byte of its end
//   code; and what libdeflate inflates from the stream, it inflates again
//   from the stream joined there with a second piece (flag cleared, an empty
//   stored block, the piece).
// - odd: as data, which libdeflate deflates at the level the second byte
//   chooses (0 stores, 1 to 12 use fixed and dynamic codes). The walk finds
//   the last block of every such stream, and the stream joined there with a
//   second piece inflates to the data and the piece.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/codec/deflate_parallel.h"

namespace {

// What a second piece brings, and its stream (a final fixed block).
const char kTail[] = "fin de la segunda pieza";

std::string compress(const std::string& data, int level) {
    static libdeflate_compressor* compressors[13] = {};
    if (!compressors[level]) compressors[level] = libdeflate_alloc_compressor(level);
    if (!compressors[level]) std::abort();
    std::string out(libdeflate_deflate_compress_bound(compressors[level], data.size()), '\0');
    out.resize(libdeflate_deflate_compress(compressors[level], data.data(), data.size(), out.data(), out.size()));
    if (out.empty()) std::abort();
    return out;
}

// The stream with its last block (header at headerBit, end code ending at
// endBit) made non-final, closed by an empty stored block and followed by
// tail, written here bit by bit from the format rather than by the code
// under test.
std::string joined(const std::string& stream, size_t headerBit, size_t endBit, const std::string& tail) {
    std::string out = stream.substr(0, (endBit + 7) / 8);
    out[headerBit / 8] = static_cast<char>(out[headerBit / 8] & ~(1 << (headerBit % 8)));
    // Clear what lies after the end code in its byte: the stored block's
    // three header bits (not final, type 00) are zero, then padding.
    if (endBit % 8 != 0) out.back() = static_cast<char>(out.back() & ((1 << (endBit % 8)) - 1));
    // Three header bits past a byte boundary spill into a byte of their own.
    if (endBit % 8 == 0 || endBit % 8 > 5) out.push_back('\0');
    out.append("\x00\x00\xff\xff", 4);
    return out + tail;
}

// Inflates a stream into at most room bytes; false when libdeflate refuses
// it. A stream that inflates without using every byte ends somewhere the walk
// did not see, which is a fault.
bool inflateAll(const std::string& stream, std::string& out, size_t room) {
    static libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (!d) std::abort();
    out.assign(room, '\0');
    size_t in = 0, produced = 0;
    if (libdeflate_deflate_decompress_ex(d, stream.data(), stream.size(), out.data(), out.size(), &in, &produced) !=
        LIBDEFLATE_SUCCESS)
        return false;
    out.resize(produced);
    if (in != stream.size()) std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 100000) return 0;
    const std::string tailData(kTail), tail = compress(tailData, 1);
    const bool asData = data[0] & 1;
    std::string stream;
    std::string plain;
    if (asData) {
        plain.assign(reinterpret_cast<const char*>(data + 2), size - 2);
        stream = compress(plain, data[1] % 13);
    } else {
        stream.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    size_t headerBit = 0, endBit = 0;
    const bool found = deflateLastBlock(stream, headerBit, endBit);
    // libdeflate's own streams always have a last block the walk finds.
    if (asData && !found) std::abort();
    if (!found) return 0;
    if (headerBit + 3 > endBit || (endBit + 7) / 8 != stream.size()) std::abort();
    if (!((uint8_t(stream[headerBit / 8]) >> (headerBit % 8)) & 1)) std::abort();
    std::string whole;
    if (!asData) {
        // The walk reads the codes, not what they make: a stream libdeflate
        // refuses (a distance before the start, say) needs no more checks.
        if (!inflateAll(stream, whole, size_t(1) << 20)) return 0;
    } else {
        whole = plain;
    }
    std::string both;
    if (!inflateAll(joined(stream, headerBit, endBit, tail), both, whole.size() + tailData.size() + 1) ||
        both != whole + tailData)
        std::abort();
    return 0;
}
