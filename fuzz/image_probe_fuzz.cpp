// Base64 and image probing on hostile bytes: decoding never fails, encoding
// round-trips, and an image that probes fine decodes to exactly the pixels
// its size promises, or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/codec/base64.h"
#include "files/image_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (base64Decode(base64Encode(bytes)) != bytes) std::abort();
    (void)base64Decode(bytes);
    (void)imageMimeType(bytes);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (decodeImage(bytes, w, h, px)) {
        if (!probeImage(bytes) || w < 1 || h < 1 || px.size() != size_t(w) * size_t(h) * 4) std::abort();
    } else if (!px.empty() || w != 0) {
        std::abort();
    }
    return 0;
}
