/*
 * Covers the version rules the update check rests on: parsing, comparing, whether a check is due
 * and whether a found version is offered. They are tested as plain functions of their arguments,
 * with the time passed in, so no clock or shared state matters.
 */
#include "update/versions.h"

#include <gtest/gtest.h>

namespace updapp {
namespace {

TEST(Versions, ParseTable) {
    // One to four parts of at most nine digits each; missing parts count as 0 and leading zeros
    // are dropped, so "007.1" is 7.1.0.0. Signs, spaces and empty parts are refused.
    struct Case {
        const char* text;
        bool ok;
        VersionParts parts;
    } cases[] = {
        {"1", true, {1, 0, 0, 0}},
        {"1.2", true, {1, 2, 0, 0}},
        {"0.8", true, {0, 8, 0, 0}},
        {"1.2.3.4", true, {1, 2, 3, 4}},
        {"007.1", true, {7, 1, 0, 0}},
        {"999999999.0", true, {999999999, 0, 0, 0}},
        {"1234567890", false, {}},  // a tenth digit
        {"", false, {}},
        {"a1", false, {}},
        {"1..2", false, {}},
        {".1", false, {}},
        {"1.", false, {}},
        {"1.2.3.4.5", false, {}},
        {"+1", false, {}},
        {"-1", false, {}},
        {" 1", false, {}},
        {"1 ", false, {}},
        {"1.0a", false, {}},
    };
    for (const Case& c : cases) {
        // The nines show that a failed parse sets all four parts to 0 instead of leaving them or a
        // half-read version.
        VersionParts parts{9, 9, 9, 9};
        EXPECT_EQ(parseVersion(c.text, parts), c.ok) << c.text;
        const VersionParts expected = c.ok ? c.parts : VersionParts{0, 0, 0, 0};
        EXPECT_EQ(parts, expected) << c.text;
        EXPECT_EQ(isValidVersion(c.text), c.ok) << c.text;
    }
}

TEST(Versions, Compare) {
    // Parts compare as numbers, so 1.10 is above 1.9. If either text is invalid the result is 0,
    // the same as for equal versions, so a caller that must tell them apart has to validate first.
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"1.2", "1.2.0.0", 0}, {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"0.8", "0.8.0.1", -1},
        {"2", "1.999", 1},     {"x", "1", 0},      {"1", "1.", 0},       {"0.9", "0.8", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(Versions, CheckDueOncePerDay) {
    const std::int64_t now = 1700000000;
    EXPECT_TRUE(isCheckDue(true, 0, now));            // never checked
    EXPECT_TRUE(isCheckDue(true, -5, now));
    EXPECT_TRUE(isCheckDue(true, now + 60, now));     // the clock went back
    // One second short of a day is not due; the full 86400 seconds on the next line are.
    EXPECT_FALSE(isCheckDue(true, now - 86399, now));
    EXPECT_TRUE(isCheckDue(true, now - 86400, now));
    EXPECT_FALSE(isCheckDue(true, now, now));
    EXPECT_FALSE(isCheckDue(false, 0, now));
    EXPECT_FALSE(isCheckDue(false, now - 10 * 86400, now));
}

TEST(Versions, OfferOnlyNewerAndNotSkipped) {
    // Skipping a version also hides older ones: 1.0 skipped hides 0.9, but 0.8.5 does not. "junk"
    // has to count as nothing skipped, although compareVersions would give 0 for it against 0.9.
    struct Case {
        const char* running;
        const char* latest;
        const char* skipped;
        bool offer;
    } cases[] = {
        {"0.8", "0.9", "0.9", false}, {"0.8", "0.9", "", true},     {"0.8", "0.9", "0.8.5", true},
        {"0.8", "0.8", "", false},    {"0.8", "0.9", "junk", true}, {"0.8", "0.9", "1.0", false},
        {"x", "0.9", "", false},      {"0.8", "", "", false},       {"0.8", "0.7", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldOfferUpdate(c.running, c.latest, c.skipped), c.offer)
            << c.running << " " << c.latest << " " << c.skipped;
}

}  // namespace
}  // namespace updapp
