/*
 * Reads the version file in one forward pass and cleans what it takes from it. parseVersionJson
 * first checks size and encoding, then drives a JsonScanner over the single top-level object, with
 * readString for keys and wanted values and skipValue for the rest. All scanner calls share pos,
 * so each must leave it just past what it consumed. The info texts are filled only once the whole
 * body has proved valid; until then the values wait in a local table. cleanText and safeNewsUrl
 * then prepare them for display.
 */
#include "update/version_file.h"

#include <optional>

#include "model/images.h"
#include "platform/utf8.h"
#include "update/versions.h"

namespace updapp {
namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at pos; -1 when they are missing or not digits.
long readHex4(std::string_view text, std::size_t pos) {
    // Checked before any digit is read, since an escape may be cut off by the end of the text.
    if (pos + 4 > text.size()) return -1;
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int d = hexValue(text[pos + i]);
        if (d < 0) return -1;
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 14 * 16 + 9 = 233.
        // Results lie between 0 and 65535, so -1 cannot be mistaken for one.
        value = value * 16 + d;
    }
    return value;
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

bool isWellFormedUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = decodeUtf8(bytes, pos);
        // Length 0 marks a malformed sequence; going on would also leave pos where it is and loop
        // for ever.
        if (c.length == 0) return false;
        pos += std::size_t(c.length);
    }
    return true;
}

bool isCleanWhiteSpace(std::uint32_t cp) {
    return cp == '\t' || cp == '\n' || cp == '\r' || cp == ' ' || cp == 0xA0;
}

// Tab, line feed and carriage return fall in this range too, so cleanText must test
// isCleanWhiteSpace first or words on separate lines would run together.
bool isDropped(std::uint32_t cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

bool isKept(std::uint32_t cp) {
    // 0xAD, the soft hyphen, is left out of the Latin-1 range and so comes out as "?".
    return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA1 && cp <= 0xFF && cp != 0xAD) || cp == 0x2013 ||
           cp == 0x2014 || cp == 0x2022 || cp == 0x2026;
}

// One of the four members the program reads, while the file is walked.
struct Member {
    std::string_view key;
    // Empty until a string has been read, which keeps a missing member apart from one whose text
    // is "".
    std::optional<std::string> value;
};

}  // namespace

void JsonScanner::skipSpace() {
    while (pos < text.size() && isJsonSpace(text[pos])) ++pos;
}

bool JsonScanner::readString(std::string* out) {
    if (pos >= text.size() || text[pos] != '"') return false;
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (c != '\\') {
            // Bytes from 0x80 up pass as they are: the whole text was checked
            // to be well-formed UTF-8 before.
            if (out) *out += c;
            ++pos;
            continue;
        }
        // A backslash as the last byte has no escape letter to read.
        if (pos + 1 >= text.size()) return false;
        const char e = text[pos + 1];
        char plain = 0;
        switch (e) {
            case '"': plain = '"'; break;
            case '/': plain = '/'; break;
            case '\\': plain = '\\'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': break;
            default: return false;
        }
        if (e != 'u') {
            if (out) *out += plain;
            pos += 2;
            continue;
        }
        const long unit = readHex4(text, pos + 2);
        // A low half cannot come first; this also refuses missing or wrong digits, reported as -1.
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        std::uint32_t cp = std::uint32_t(unit);
        std::size_t next = pos + 6;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high half must be followed at once by its low half.
            if (next + 1 >= text.size() || text[next] != '\\' || text[next + 1] != 'u') return false;
            const long low = readHex4(text, next + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits. For D83D and DE00 the parts are 3D shifted to F400, and
            // 200, so the sum is 10000 + F400 + 200 = 1F600, all in hexadecimal.
            cp = 0x10000 + ((std::uint32_t(unit) - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00);
            next += 6;
        }
        if (out) appendUtf8(*out, cp);
        pos = next;
    }
    return false;
}

bool JsonScanner::skipValue(int depth) {
    // Bounds the recursion. Member values start at depth 1, so a container at depth 32 may be
    // empty, but any element in it would be at depth 33 and fail.
    if (depth > kMaxJsonDepth) return false;
    skipSpace();
    if (pos >= text.size()) return false;
    const char c = text[pos];
    if (c == '"') return readString(nullptr);
    for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (c != word[0]) continue;
        // Only the word itself is compared; in "truex" the x is left for the caller, which finds
        // neither a comma nor a closing bracket and fails.
        if (text.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }
    if (c == '[' || c == '{') {
        const bool object = c == '{';
        const char close = object ? '}' : ']';
        ++pos;
        skipSpace();
        // The empty container is settled here, so the loop can demand an element after each comma:
        // "[1,]" fails because "]" starts no value.
        if (pos < text.size() && text[pos] == close) {
            ++pos;
            return true;
        }
        for (;;) {
            if (object) {
                // readString skips no white space, hence the skipSpace calls before the loop and
                // after each comma.
                if (!readString(nullptr)) return false;
                skipSpace();
                if (pos >= text.size() || text[pos] != ':') return false;
                ++pos;
            }
            if (!skipValue(depth + 1)) return false;
            skipSpace();
            if (pos >= text.size()) return false;
            if (text[pos] == close) {
                ++pos;
                return true;
            }
            if (text[pos] != ',') return false;
            ++pos;
            skipSpace();
        }
    }
    if (c != '-' && (c < '0' || c > '9')) return false;
    const std::size_t start = pos;
    auto digits = [&] {
        const std::size_t from = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        // False when no digit was consumed, which refuses "-", "1." and "1e".
        return pos > from;
    };
    if (text[pos] == '-') ++pos;
    if (!digits()) return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!digits()) return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (!digits()) return false;
    }
    // The length covers sign, point and exponent: "-1.5e+3" counts as 7.
    return pos - start <= kMaxJsonNumberChars;
}

std::string cleanText(std::string_view bytes) {
    std::string out;
    std::size_t written = 0;
    auto write = [&](std::string_view s) {
        out += s;
        ++written;
    };
    // The cap counts characters written, not bytes, so the result can be longer than 200 bytes.
    for (std::size_t pos = 0; pos < bytes.size() && written < kMaxCleanChars;) {
        const Utf8Char c = decodeUtf8(bytes, pos);
        if (c.length == 0) {
            write("?");
            // Moves on by a single byte, so that a valid character right after the bad byte is
            // still found.
            ++pos;
            continue;
        }
        pos += std::size_t(c.length);
        if (isCleanWhiteSpace(c.codePoint)) {
            // Looking at the last character written merges runs and drops leading space: " a \n b"
            // becomes "a b".
            if (!out.empty() && out.back() != ' ') write(" ");
        } else if (isDropped(c.codePoint)) {
            continue;
        } else if (isKept(c.codePoint)) {
            std::string one;
            appendUtf8(one, c.codePoint);
            write(one);
        } else {
            write("?");
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string defaultNewsUrl(std::string_view host) { return "https://" + std::string(host) + "/#novedades"; }

std::string safeNewsUrl(std::string_view url, std::string_view host) {
    constexpr std::string_view scheme = "https://";
    auto fallback = [&] { return defaultNewsUrl(host); };
    if (url.size() < kMinNewsUrlBytes || url.size() > kMaxNewsUrlBytes || url.substr(0, scheme.size()) != scheme)
        return fallback();
    for (char c : url) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x21 || b > 0x7E || c == '\\') return fallback();
    }
    // The search starts after the scheme; otherwise its own slashes would end the host at once.
    std::size_t end = url.find_first_of("/?#", scheme.size());
    if (end == std::string_view::npos) end = url.size();
    const std::string_view urlHost = url.substr(scheme.size(), end - scheme.size());
    if (urlHost.find_first_of("@:") != std::string_view::npos) return fallback();
    // The whole host must match, so a longer name that merely begins or ends with the expected
    // host gets the default page.
    if (!equalsIgnoringCase(urlHost, host)) return fallback();
    return std::string(url);
}

bool parseVersionJson(std::string_view body, UpdateInfo& info, std::string_view host) {
    auto fail = [&] {
        info.version.clear();
        info.resumen.clear();
        info.url.clear();
        info.fecha.clear();
        return false;
    };
    if (body.empty() || body.size() > kMaxVersionFileBytes || !isWellFormedUtf8(body)) return fail();
    JsonScanner scan{body, 0};
    // Steps over a UTF-8 byte order mark, which is not JSON white space and would fail the test
    // for the opening brace.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") scan.pos = 3;
    scan.skipSpace();
    if (scan.pos >= body.size() || body[scan.pos] != '{') return fail();
    ++scan.pos;
    scan.skipSpace();
    if (scan.pos < body.size() && body[scan.pos] == '}') return fail();  // no members

    // The order matters: the code below picks members by index, with the version at 0.
    Member members[] = {{"version", {}}, {"resumen", {}}, {"url", {}}, {"fecha", {}}};
    bool versionNotString = false;
    std::string key;
    for (;;) {
        // readString appends, so the previous key must be removed first.
        key.clear();
        if (!scan.readString(&key)) return fail();
        scan.skipSpace();
        if (scan.pos >= body.size() || body[scan.pos] != ':') return fail();
        ++scan.pos;
        scan.skipSpace();
        Member* member = nullptr;
        // The key is compared after its escapes were decoded, so an escaped spelling of a name
        // matches as well.
        for (Member& m : members)
            if (m.key == key) member = &m;
        // Only the first string value of a member counts; any other value is
        // checked and skipped like an unknown member's.
        if (member && !member->value && scan.pos < body.size() && body[scan.pos] == '"') {
            std::string value;
            if (!scan.readString(&value)) return fail();
            member->value = std::move(value);
        } else {
            // Set only while no version string has been taken. A number followed by "1.2" fails
            // the file, while "1.2" followed by a number keeps "1.2".
            if (member == &members[0] && !member->value) versionNotString = true;
            if (!scan.skipValue(1)) return fail();
        }
        scan.skipSpace();
        if (scan.pos >= body.size()) return fail();
        if (body[scan.pos] == '}') break;
        if (body[scan.pos] != ',') return fail();
        ++scan.pos;
        scan.skipSpace();
    }
    ++scan.pos;
    scan.skipSpace();
    // Anything but white space after the closing brace refuses the whole file.
    if (scan.pos != body.size()) return fail();
    if (versionNotString || !members[0].value || !isValidVersion(*members[0].value)) return fail();

    info.version = *members[0].value;
    info.resumen = members[1].value ? cleanText(*members[1].value) : std::string();
    // A missing link becomes an empty view, which is under the 9-byte minimum and so yields the
    // default news page.
    info.url = safeNewsUrl(members[2].value ? std::string_view(*members[2].value) : std::string_view(), host);
    info.fecha = members[3].value ? cleanText(*members[3].value) : std::string();
    // cleanText limits characters only, so the limit in bytes needs this separate step.
    truncateUtf8(info.fecha, kMaxDateBytes);
    return true;
}

}  // namespace updapp
