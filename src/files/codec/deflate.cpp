// CRC-32, deflate and inflate through libdeflate, which works on whole
// buffers: compression sizes its output by the library's bound, inflation
// tries a buffer and grows it (up to the limit) when the stream needs more.
#include "files/codec/deflate.h"

#include "files/codec/deflate_parallel.h"
#include "model/object_recompute_work.h"

#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Level 4: on model and sheet text it compresses a little better than zlib at
// its default level 6, about three times faster; higher levels gain little
// for much more time.
constexpr int kLevel = 4;
// Inputs above this are left to be stored: the writer never compresses entries
// this large, and the bound buffer would double a huge allocation.
constexpr size_t kMaxDeflateInput = size_t(512) << 20;
constexpr size_t kMaxStreamBytes = size_t(INT_MAX);
// Deflate expands at most 258 bytes per 2 bits of input; a buffer of this many
// bytes per input byte (plus a little) holds whatever a stream can yield.
constexpr size_t kMaxExpansion = 1032;
constexpr size_t kFirstGuess = size_t(64) << 10;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Compressors hold several hundred KiB of tables, too much to build for
// every entry or piece: the ones made are kept for later calls of any
// thread (the threads of a parallel deflate last one call only, and fresh
// memory is costly), one taken at a time by a Compressor.
class CompressorPool {
public:
    libdeflate_compressor* take() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                libdeflate_compressor* c = free_.back().release();
                free_.pop_back();
                return c;
            }
        }
        return libdeflate_alloc_compressor(kLevel);
    }
    void give(libdeflate_compressor* c) {
        if (!c) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        // As many as threads ever compressed at once, at most this many.
        constexpr size_t kKept = 16;
        if (free_.size() >= kKept) {
            libdeflate_free_compressor(c);
            return;
        }
        try {
            free_.emplace_back(c);
        } catch (const std::bad_alloc&) {
            libdeflate_free_compressor(c);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<libdeflate_compressor, CompressorDeleter>> free_;
};

CompressorPool& compressorPool() {
    static CompressorPool pool;
    return pool;
}

// A compressor of the pool for the lifetime of this object; null when none
// could be made.
class Compressor {
public:
    Compressor() : c_(compressorPool().take()) {}
    ~Compressor() { compressorPool().give(c_); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    libdeflate_compressor* get() const { return c_; }

private:
    libdeflate_compressor* c_;
};

libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    return d.get();
}

template <typename Bound, typename Compress>
std::string compressWith(const std::string& data, Bound bound, Compress compress) {
    if (data.size() > kMaxDeflateInput) return {};
    const Compressor lease;
    libdeflate_compressor* c = lease.get();
    if (!c) return {};
    std::string out;
    try {
        out.resize(bound(c, data.size()));
    } catch (const std::bad_alloc&) {
        return {};
    }
    const size_t n = compress(c, data.data(), data.size(), out.data(), out.size());
    if (n == 0) return {};
    out.resize(n);
    return out;
}

}  // namespace

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
    return libdeflate_crc32(crc, data, size);
}

uint32_t crc32(const std::string& data) { return crc32Update(0, data.data(), data.size()); }

namespace {

size_t deflatePiece(const char* data, size_t size, char* out, size_t room) {
    const Compressor lease;
    if (!lease.get()) return 0;
    return libdeflate_deflate_compress(lease.get(), data, size, out, room);
}

}  // namespace

bool deflateRawAppend(const std::string& data, std::string& out) {
    if (data.size() > kMaxDeflateInput) return false;
    // A large input is compressed piece by piece on several threads; should
    // that fail, on this one.
    if (data.size() > 2 * kDeflatePieceSize && deflateRawPieces(data, deflatePiece, out)) return true;
    const Compressor lease;
    libdeflate_compressor* c = lease.get();
    if (!c) return false;
    const size_t old = out.size();
    try {
        const size_t bound = old + libdeflate_deflate_compress_bound(c, data.size());
        reserveLargeString(out, bound);
        out.resize(bound);
    } catch (const std::bad_alloc&) {
        out.resize(old);
        return false;
    }
    const size_t n = libdeflate_deflate_compress(c, data.data(), data.size(), out.data() + old, out.size() - old);
    out.resize(n == 0 ? old : old + n);
    return n != 0;
}

DeflatedInputs deflateRawMany(const std::vector<std::string_view>& inputs, const std::function<void()>& meanwhile) {
    // An input too large for deflateRaw stands as an empty one here, and is
    // then left out of the result.
    std::vector<std::string_view> within(inputs);
    for (std::string_view& in : within)
        if (in.size() > kMaxDeflateInput) in = {};
    DeflatedInputs result = deflateRawAll(within, deflatePiece, 0, meanwhile);
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].size() > kMaxDeflateInput) result.drop(i);
    return result;
}

std::string deflateRaw(const std::string& data) {
    std::string out;
    if (!deflateRawAppend(data, out)) return {};
    return out;
}

std::string deflateZlib(const std::string& data) {
    return compressWith(data, libdeflate_zlib_compress_bound, libdeflate_zlib_compress);
}

bool inflateRaw(const std::string& data, std::string& out, size_t expectedSize, size_t maximum) {
    return inflateRaw(data.data(), data.size(), out, expectedSize, maximum);
}

namespace {

// Inflates with one of libdeflate's whole-buffer calls (raw or gzip), trying
// a buffer and doubling it up to the limit while the stream needs more.
template <class Decompress>
bool inflateInto(const char* data, size_t dataSize, std::string& out, size_t expectedSize, size_t maximum,
                 Decompress decompress, bool* pastLimit = nullptr) {
    if (dataSize >= kMaxStreamBytes) return false;
    out.clear();
    libdeflate_decompressor* d = decompressor();
    if (!d) return false;
    const size_t limit = expectedSize != 0 && expectedSize < maximum ? expectedSize : maximum;
    // What the stream can yield at most; a claim above that costs nothing.
    const size_t canYield = dataSize * kMaxExpansion + 64;
    // With an expected size the first try is usually the last; without one
    // the buffer doubles from a guess, so memory follows the real output.
    size_t size = expectedSize != 0 ? limit : std::max(kFirstGuess, dataSize * 4);
    size = std::min({size, limit, canYield});
    for (;;) {
        try {
            // A large output asks for large pages before it is first
            // touched: fresh memory costs a fault per small page otherwise.
            out.clear();
            out.reserve(size);
            adviseLargePages(out.data(), out.capacity());
            out.resize(size);
        } catch (const std::bad_alloc&) {
            out = std::string();
            return false;
        }
        size_t produced = 0;
        const libdeflate_result r = decompress(d, data, dataSize, out.data(), out.size(), &produced);
        if (r == LIBDEFLATE_SUCCESS) {
            out.resize(produced);
            return true;
        }
        if (r != LIBDEFLATE_INSUFFICIENT_SPACE) break;
        if (size >= limit) {
            if (pastLimit) *pastLimit = true;
            break;
        }
        size = size > limit / 2 ? limit : size * 2;
    }
    out = std::string();
    return false;
}

}  // namespace

bool inflateRaw(const char* data, size_t dataSize, std::string& out, size_t expectedSize, size_t maximum) {
    return inflateInto(data, dataSize, out, expectedSize, maximum, libdeflate_deflate_decompress);
}

bool inflateGzip(const std::string& data, std::string& out, size_t maximum, bool* pastLimit) {
    if (pastLimit) *pastLimit = false;
    return inflateInto(data.data(), data.size(), out, 0, maximum, libdeflate_gzip_decompress, pastLimit);
}
