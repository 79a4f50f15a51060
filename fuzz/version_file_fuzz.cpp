// The version file comes from the network: any bytes must be read without
// crashing, and what the reader accepts must keep its promises: a valid
// version, well-formed short texts and a news link on the site's own host.
// The scanner and the cleaning are also run on the raw bytes alone.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "update/version_file.h"
#include "update/versions.h"

namespace {

bool wellFormed(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = decodeUtf8(s, pos);
        if (c.length == 0) return false;
        pos += std::size_t(c.length);
    }
    return true;
}

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    updapp::UpdateInfo info;
    if (updapp::parseVersionJson(body, info)) {
        if (!updapp::isValidVersion(info.version)) std::abort();
        if (!wellFormed(info.resumen) || characters(info.resumen) > updapp::kMaxCleanChars) std::abort();
        if (!wellFormed(info.fecha) || info.fecha.size() > updapp::kMaxDateBytes) std::abort();
        // The link is one the check keeps as it is: secure and on the site.
        if (info.url.rfind("https://", 0) != 0 || updapp::safeNewsUrl(info.url) != info.url) std::abort();
    } else if (!info.version.empty() || !info.resumen.empty() || !info.url.empty() || !info.fecha.empty()) {
        std::abort();
    }
    const std::string cleaned = updapp::cleanText(body);
    if (!wellFormed(cleaned) || characters(cleaned) > updapp::kMaxCleanChars) std::abort();
    if (!cleaned.empty() && (cleaned.front() == ' ' || cleaned.back() == ' ')) std::abort();

    updapp::JsonScanner scan{body, 0};
    if (scan.skipValue(1) && scan.pos > body.size()) std::abort();
    scan.pos = 0;
    std::string out;
    if (scan.readString(&out) && scan.pos > body.size()) std::abort();
    return 0;
}
