// Deflate and inflate through stb's zlib coders. The stb implementations are
// compiled here, static to this file, so that they cannot clash with another
// copy elsewhere; only their zlib parts are used.
#include "files/deflate.h"

#include <climits>
#include <cstdlib>

namespace {
// The inflate output grows through this realloc, which refuses to grow past
// the cap of the current call: a stream can make us allocate only what it
// really produces, and never more than its limit.
thread_local size_t tInflateCap = 0;

void* cappedRealloc(void* p, size_t newSize) {
    if (newSize > tInflateCap) return nullptr;
    return std::realloc(p, newSize);
}
}  // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(sz) std::malloc(sz)
#define STBI_REALLOC_SIZED(p, oldsz, newsz) cappedRealloc(p, newsz)
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {
constexpr size_t kMaxStreamBytes = size_t(INT_MAX);
constexpr int kQuality = 8;
// stb's compressor keeps its output length and capacity in ints and doubles
// the capacity: past about 1 GiB of output the doubling overflows and the
// compressor aborts or writes out of bounds. Incompressible input comes out
// a little larger than it went in, so stay well below that.
constexpr size_t kMaxDeflateInput = size_t(512) << 20;
constexpr size_t kFirstBuffer = 16384;  // stb's first inflate buffer
constexpr size_t kSlack = 8;
}  // namespace

std::string deflateRaw(const std::string& data) {
    // stb writes no block at all for empty input; a raw stream needs one
    // (a last block of fixed codes holding only its end code).
    if (data.empty()) return std::string("\x03\x00", 2);
    if (data.size() > kMaxDeflateInput) return {};
    int len = 0;
    unsigned char* z = stbi_zlib_compress(
        reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())), int(data.size()), &len, kQuality);
    std::string raw;
    // zlib wrapping: 2 header bytes and a 4-byte Adler-32 trailer.
    if (z && len > 5) raw.assign(reinterpret_cast<const char*>(z) + 2, size_t(len) - 6);
    std::free(z);
    return raw;
}

bool inflateRaw(const std::string& data, std::string& out, size_t expectedSize, size_t maximum) {
    if (data.size() >= kMaxStreamBytes - kSlack) return false;
    out.clear();
    size_t limit = expectedSize != 0 && expectedSize < maximum ? expectedSize : maximum;
    if (limit >= kMaxStreamBytes) limit = kMaxStreamBytes - 1;
    // stb doubles its buffer from 16 KiB; allow the first size of that series
    // that holds the limit, so that an output of exactly the limit fits.
    size_t cap = kFirstBuffer;
    while (cap < limit) cap *= 2;

    // stb's decoder gives up when it has fewer than 16 bits in hand at the end
    // of its input, even if the last code is shorter: zlib streams always
    // have their 4-byte trailer there, raw streams in a ZIP do not. We give it
    // zero bytes of slack and then make sure it did not read into them.
    std::string padded;
    padded.reserve(data.size() + kSlack);
    padded = data;
    padded.append(kSlack, '\0');

    char* first = static_cast<char*>(std::malloc(kFirstBuffer));
    if (!first) return false;
    stbi__zbuf z{};
    z.zbuffer = reinterpret_cast<stbi_uc*>(padded.data());
    z.zbuffer_end = z.zbuffer + padded.size();
    tInflateCap = cap;
    const bool decoded = stbi__do_zlib(&z, first, int(kFirstBuffer), 1, 0) != 0;
    tInflateCap = 0;
    bool ok = false;
    if (decoded) {
        const size_t fetched = size_t(z.zbuffer - reinterpret_cast<stbi_uc*>(padded.data()));
        const size_t usedBits = fetched * 8 - size_t(z.num_bits);
        const size_t length = size_t(z.zout - z.zout_start);
        ok = usedBits <= data.size() * 8 && length <= limit;
        if (ok) out.assign(z.zout_start, length);
    }
    std::free(z.zout_start);
    return ok;
}
