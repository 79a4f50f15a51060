#pragma once

// The version file that the product's web site publishes ("version.json")
// and the cleaning of its texts. The file comes from the network, so it is
// read strictly and without building a tree: at most 8192 bytes, well-formed
// UTF-8 throughout, one JSON object whose members "version" (required),
// "resumen", "url" and "fecha" are taken when they are strings; any other
// member is checked and skipped, nested at most 32 levels. Nothing read here
// is ever run or opened: the texts are cleaned for display and the news
// link is kept only when it is a secure address on the product's own host.
// Pure functions, safe on any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace updapp {

// The built-in host of the product's web site (lower case, no user part,
// no port).
inline constexpr std::string_view kSiteHost = "fendro.es";

// Caps of the reader, checked where the data arrives.
inline constexpr std::size_t kMaxVersionFileBytes = 8192;
inline constexpr int kMaxJsonDepth = 32;
inline constexpr std::size_t kMaxJsonNumberChars = 63;
inline constexpr std::size_t kMaxCleanChars = 200;
inline constexpr std::size_t kMaxDateBytes = 32;
inline constexpr std::size_t kMinNewsUrlBytes = 9, kMaxNewsUrlBytes = 512;

// The result of one check. code: 0 the check failed (no transport, running
// version unreadable, network failure, invalid file), 1 the published
// version is not newer than the running one, 2 it is newer. All four texts
// are UTF-8 and empty on failure.
struct UpdateInfo {
    std::int32_t code = 0;
    std::string version;  // exactly as published; a valid version
    std::string resumen;  // cleaned by cleanText
    std::string url;      // passed through safeNewsUrl
    std::string fecha;    // cleaned by cleanText, at most 32 bytes
};

// A read-only walk over a JSON text that never builds a tree: it reads one
// string, or checks and skips one value. A call that fails leaves pos where
// it stopped.
struct JsonScanner {
    std::string_view text;
    std::size_t pos = 0;

    // Reads the string that starts exactly at pos (no white space skipped)
    // and moves past its closing quote; the decoded text is appended to out
    // when out is not null. False for a raw byte below 0x20, an unknown or
    // incomplete escape, a lone or unpaired surrogate escape, or no closing
    // quote.
    bool readString(std::string* out);
    // Skips white space and one value (string, number, true, false, null,
    // array, object). depth is the value's nesting level: a call at a depth
    // above 32 fails at once, so deeper values are refused. Numbers must be
    // shorter than 64 characters.
    bool skipValue(int depth);
    // Skips space, tab, line feed and carriage return.
    void skipSpace();
};

// The text made safe to show: white space at the start dropped and runs of
// it (including the no-break space) made one space, control characters
// dropped, Latin-1 letters and signs, en and em dashes, bullets and
// ellipses kept, any other character (and any byte that starts no
// well-formed sequence) shown as "?"; at most 200 characters, no trailing
// space.
std::string cleanText(std::string_view bytes);

// "https://" + host + "/#novedades": the news page when the file names none
// that may be trusted.
std::string defaultNewsUrl(std::string_view host = kSiteHost);

// The address unchanged when it is 9 to 512 printable ASCII bytes without
// backslashes, begins with "https://" and its host (up to the first "/",
// "?" or "#") has no user part or port and equals the given host ignoring
// case; otherwise defaultNewsUrl(host).
std::string safeNewsUrl(std::string_view url, std::string_view host = kSiteHost);

// Reads a version file. True with the four texts of info filled (the news
// link checked against host); false with all four empty. code is not
// touched.
bool parseVersionJson(std::string_view body, UpdateInfo& info, std::string_view host = kSiteHost);

}  // namespace updapp
