// Raw inflate of hostile streams: never more output than the limit, never a
// crash, and whatever comes out survives our own deflate and inflate again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/codec/deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // The first three bytes choose the expected size (0 = none) up to 16 MiB.
    const size_t expected = (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16);
    const size_t maximum = size_t(4) << 20;
    const std::string stream(reinterpret_cast<const char*>(data + 3), size - 3);
    std::string out = "previous";
    const bool ok = inflateRaw(stream, out, expected, maximum);
    const size_t limit = expected != 0 && expected < maximum ? expected : maximum;
    if (!ok && !out.empty()) std::abort();
    if (ok && out.size() > limit) std::abort();
    if (ok && out.size() <= (size_t(1) << 16)) {
        std::string again;
        if (!inflateRaw(deflateRaw(out), again, out.size() ? out.size() : 1, maximum) || again != out) std::abort();
    }
    return 0;
}
