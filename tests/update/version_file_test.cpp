/*
 * Tests the reading of the version file from the outside in: the rules for the whole JSON text,
 * the members taken from it, the string scanner, the cleaning of display text and the choice of
 * the news link. parseVersionJson brings these together, and the later tests pin down its parts on
 * their own. Failed parses must leave no text behind, while a missing or refused link falls back
 * to a default page.
 */
#include "update/version_file.h"

#include <gtest/gtest.h>

namespace updapp {
namespace {

const std::string kDefaultNews = "https://fendro.es/#novedades";

// A valid file of exactly n bytes: the version and one padding member.
std::string fileOfSize(std::size_t n) {
    // The head has 22 bytes and the tail 2, so 8192 leaves 8168 letters of padding. n must be at
    // least 24, or the unsigned subtraction wraps round.
    const std::string head = "{\"version\":\"1.0\",\"x\":\"";
    const std::string tail = "\"}";
    return head + std::string(n - head.size() - tail.size(), 'a') + tail;
}

std::string nested(int levels) { return std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']'); }

TEST(VersionFile, WholeFileRules) {
    // A file is refused as a whole for an error in any member, even one that is not used. The
    // first "version" must be a string: null before "1.0" fails, while a number after it is
    // skipped, provided it can be parsed. Numbers are read loosely (01.50E9 passes) but may have
    // at most 63 characters, and 32 nested arrays pass where 33 fail.
    struct Case {
        std::string body;
        bool ok;
        // Shown on failure in place of the body, which can be over 8000 bytes long.
        const char* why;
    } cases[] = {
        {fileOfSize(8192), true, "8192 bytes"},
        {fileOfSize(8193), false, "8193 bytes"},
        {"", false, "empty"},
        {"\xEF\xBB\xBF{\"version\":\"1.0\"}", true, "mark then object"},
        {"\xEF\xBB\xBF", false, "the mark alone"},
        {" \t\r\n{\"version\":\"1.0\"}\n ", true, "white space around"},
        {"{\"version\":\"1.0\"}x", false, "text after the object"},
        {"{}", false, "no members"},
        {"{ \n }", false, "no members, with space"},
        {"[\"version\",\"1.0\"]", false, "not an object"},
        {"{\"version\":\"1.0\",}", false, "trailing comma"},
        {"{\"version\":\"1.0\"", false, "no closing brace"},
        {"{\"version\" : \"1.0\" , \"a\" : 1 }", true, "space around colons and commas"},
        {"{\"version\":\"1.0\",\"a\":\"\xC0\xAF\"}", false, "overlong UTF-8 in another member"},
        {"{\"version\":\"1.0\",\"a\":\"\xED\xA0\x80\"}", false, "encoded surrogate"},
        {"{\"version\":1.0}", false, "version as a number"},
        {"{\"version\":null,\"version\":\"1.0\"}", false, "null version before a string one"},
        {"{\"version\":\"1.0\",\"version\":2}", true, "a later number is skipped"},
        {"{\"version\":\"1.0\",\"version\":[}", false, "a later value that fails to skip"},
        {"{\"Version\":\"1.0\"}", false, "keys are case-sensitive"},
        {"{\"vers\\u0069on\":\"1.0\"}", true, "escapes in keys are decoded"},
        {"{\"version\":\"1.0a\"}", false, "not a version"},
        {"{\"version\":\"1.0\",\"a\":" + nested(32) + "}", true, "32 levels"},
        {"{\"version\":\"1.0\",\"a\":" + nested(33) + "}", false, "33 levels"},
        {"{\"version\":\"1.0\",\"a\":{\"b\":[1,-2.5e+3,true,false,null,\"s\"]}}", true, "every kind of value"},
        {"{\"version\":\"1.0\",\"a\":tru}", false, "misspelt literal"},
        {"{\"version\":\"1.0\",\"a\":01.50E9}", true, "leading zeros"},
        {"{\"version\":\"1.0\",\"a\":1.}", false, "no digits after the point"},
        {"{\"version\":\"1.0\",\"a\":-}", false, "a lone minus"},
        {"{\"version\":\"1.0\",\"a\":" + std::string(63, '1') + "}", true, "63-character number"},
        {"{\"version\":\"1.0\",\"a\":" + std::string(64, '1') + "}", false, "64-character number"},
        {"{\"version\":\"1.0\",\"a\":[1,]}", false, "trailing comma in an array"},
        {"{\"version\":\"1.0\",\"a\":{1:2}}", false, "a key that is not a string"},
        {"{\"version\":\"1.0\",\"a\":\"x\ty\"}", false, "raw tab in a string"},
        {"{\"version\":\"1.0\",\"a\":\"\\x\"}", false, "unknown escape"},
    };
    for (const Case& c : cases) {
        UpdateInfo info;
        // The old values show what parsing touches: a failure must empty all four texts, while
        // code stays 7 either way because parsing does not set it.
        info.code = 7;
        info.version = info.resumen = info.url = info.fecha = "old";
        EXPECT_EQ(parseVersionJson(c.body, info), c.ok) << c.why;
        EXPECT_EQ(info.code, 7) << c.why;
        if (c.ok) {
            EXPECT_EQ(info.version, "1.0") << c.why;
        } else {
            // The joined string is empty only if each of the four is.
            EXPECT_EQ(info.version + info.resumen + info.url + info.fecha, "") << c.why;
        }
    }
}

TEST(VersionFile, MembersAndTheirCleaning) {
    UpdateInfo info;
    ASSERT_TRUE(parseVersionJson("{\"version\":\"1.0\"}", info));
    EXPECT_EQ(info.resumen, "");
    EXPECT_EQ(info.fecha, "");
    // Unlike the other optional members, a missing link does not stay empty, so there is a page to
    // open for any valid file.
    EXPECT_EQ(info.url, kDefaultNews);

    // The first string value of each member counts; a non-string one before it is skipped.
    ASSERT_TRUE(parseVersionJson("{\"resumen\":null,\"resumen\":\"  Nueva\\tversi\\u00f3n  \",\"resumen\":\"no\","
                                 "\"url\":\"https://fendro.es/n#x\",\"fecha\":\"1 de mayo\",\"version\":\"0.9.1\"}",
                                 info));
    EXPECT_EQ(info.version, "0.9.1");
    EXPECT_EQ(info.resumen, "Nueva versi\xC3\xB3n");
    EXPECT_EQ(info.url, "https://fendro.es/n#x");
    EXPECT_EQ(info.fecha, "1 de mayo");

    // A news link elsewhere falls back; the date keeps 32 bytes without
    // splitting a character (31 letters and a two-byte "ñ" make 33).
    ASSERT_TRUE(parseVersionJson("{\"version\":\"1\",\"url\":\"https://otro.es/\",\"fecha\":\"" + std::string(31, 'a') +
                                     "\xC3\xB1\"}",
                                 info));
    EXPECT_EQ(info.url, kDefaultNews);
    EXPECT_EQ(info.fecha, std::string(31, 'a'));

    // The news host is the one the file came from.
    ASSERT_TRUE(parseVersionJson("{\"version\":\"1\",\"url\":\"https://127.0.0.1/x\"}", info, "127.0.0.1"));
    // The host argument takes the place of the default one, so a link that would otherwise be
    // refused is kept.
    EXPECT_EQ(info.url, "https://127.0.0.1/x");
}

TEST(VersionFile, Strings) {
    struct Case {
        std::string text;
        bool ok;
        std::string decoded;
        std::size_t end;  // the position after a string read
    } cases[] = {
        {"\"\\uD83D\\uDE00\"", true, "\xF0\x9F\x98\x80", 14},
        {"\"\\ud83d\\ude00\"", true, "\xF0\x9F\x98\x80", 14},
        {"\"\\uDE00\"", false, "", 0},
        {"\"\\uD83D\"", false, "", 0},
        {"\"\\uD83Dx\"", false, "", 0},
        {"\"\\uD83D\\u0041\"", false, "", 0},
        {"\"\\u00f1\\u0000\"", true, std::string("\xC3\xB1\0", 3), 14},
        {"\"\\\"\\/\\\\\\b\\f\\n\\r\\t\" rest", true, "\"/\\\b\f\n\r\t", 18},
        {"\"\\u12\"", false, "", 0},
        {"\"\\u12G4\"", false, "", 0},
        {"\"open", false, "", 0},
        {" \"a\"", false, "", 0},  // no white space before the quote
        {"\"\xC3\xB1\"", true, "\xC3\xB1", 4},
    };
    for (const Case& c : cases) {
        JsonScanner scan{c.text, 0};
        std::string out;
        EXPECT_EQ(scan.readString(&out), c.ok) << c.text;
        // What a failed read leaves in the output and the position is not checked, so callers
        // should not rely on it.
        if (!c.ok) continue;
        EXPECT_EQ(out, c.decoded) << c.text;
        EXPECT_EQ(scan.pos, c.end) << c.text;
    }
}

TEST(VersionFile, CleanText) {
    // Characters outside the accepted set become "?", as does each byte that starts no sequence,
    // while control characters vanish. Runs of white space shrink to one space even when a dropped
    // control character stood between them. The limit is 200 characters, and a space left at the
    // cut is trimmed: 199 letters and a space give 199.
    struct Case {
        // Some inputs are split into adjacent literals because a hex escape takes every hex digit
        // after it: "\x01b" would be the single byte 0x1B.
        std::string in, out;
    } cases[] = {
        {"  a\t\tb  ", "a b"},
        {std::string(300, 'a'), std::string(200, 'a')},
        {"\xC2\xAD", "?"},                        // soft hyphen
        {"a\x01" "b\x7F" "c\xC2\x85" "d", "abcd"},  // control characters dropped
        {"a\xC2\xA0\xC2\xA0" "b", "a b"},          // no-break spaces are white space
        {"\xC3\xB1\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA2\xE2\x80\xA6\xC2\xA1\xC3\xBF", "\xC3\xB1\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA2\xE2\x80\xA6\xC2\xA1\xC3\xBF"},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80", "? ?"},  // euro sign and emoji
        {"\xFF" "a\xC3", "?a?"},                   // bytes that start no sequence
        {"a \x01 b", "a b"},
        {std::string(199, 'a') + "  bc", std::string(199, 'a')},  // the 200th character is a space
    };
    for (const Case& c : cases) EXPECT_EQ(cleanText(c.in), c.out) << c.in;
}

TEST(VersionFile, SafeNewsUrl) {
    struct Case {
        std::string url;
        bool kept;
    } cases[] = {
        {"https://fendro.es/#novedades", true},
        {"https://FENDRO.ES/n", true},
        {"https://fendro.es", true},
        {"https://fendro.es?x=1", true},
        {"http://fendro.es/", false},
        {"HTTPS://fendro.es/", false},
        {"https://fendro.es:443/", false},
        {"https://u@fendro.es/", false},
        {"https://otro.es/", false},
        {"https://fendro.es.otro.es/", false},
        {"https://fendro.es/a b", false},
        {"https://fendro.es/a\\b", false},
        {"https://fendro.es/\xC3\xB1", false},
        {"https://", false},
        {"https://fendro.es/" + std::string(494, 'a'), true},   // 512 bytes
        {"https://fendro.es/" + std::string(495, 'a'), false},  // 513 bytes
    };
    // A kept link comes back unchanged, capitals included; a refused one is replaced whole rather
    // than repaired.
    for (const Case& c : cases) EXPECT_EQ(safeNewsUrl(c.url), c.kept ? c.url : kDefaultNews) << c.url;
    EXPECT_EQ(safeNewsUrl("https://127.0.0.1/a", "127.0.0.1"), "https://127.0.0.1/a");
    // With another host given, the fallback page moves to it as well, and the default host is no
    // longer accepted.
    EXPECT_EQ(safeNewsUrl("https://fendro.es/a", "127.0.0.1"), "https://127.0.0.1/#novedades");
}

}  // namespace
}  // namespace updapp
