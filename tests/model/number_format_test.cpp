/*
 * Pins the text shown for numbers: plain formatting, the object's own decimals and separator on
 * top of it, then the dimension pattern that wraps the result, along with helpers for counts and
 * lines. Strings are compared exactly, so rounding and symbols matter to the character.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/number_format.h"
#include "model/object.h"

namespace {

TEST(FormatNumber, CutsTrailingZerosAndNegativeZero) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // Ties round to even: -2.25 gives -2.2 and -7.5 gives -8. Zeros are cut only after the point,
    // so 100 stays whole, and a negative precision works as six decimals, as 1/3 shows.
    const Case cases[] = {
        {-0.4, 0, "0"},    {-0.0, 3, "0"},       {-0.0001, 2, "0"},   {120.0, 2, "120"}, {100, 0, "100"},
        {1.5, 3, "1.5"},   {2.0, 2, "2"},        {3.10, 2, "3.1"},    {3, 4, "3"},       {-2.25, 1, "-2.2"},
        {0.125, 2, "0.12"}, {1234.5, -1, "1234.5"}, {1.0 / 3, -5, "0.333333"}, {-7.5, 0, "-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.precision), c.text) << c.value << " " << c.precision;
}

TEST(FormatNumber, LargeValuesKeepAllTheirDigits) {
    // No fixed buffer: nothing is cut at any length.
    EXPECT_EQ(formatNumber(std::ldexp(1.0, 200), 2), "1606938044258990275541962092341162602522202993782792835301376");
    EXPECT_EQ(formatNumber(-1e300, 3).size(), 302u);
    // A double this large steps by 16, so the literal is stored as 123456789012345680.
    EXPECT_EQ(formatNumber(123456789012345678.0, 2), "123456789012345680");
    // Zeros before the point stay, and so do those of a long integer.
    EXPECT_EQ(formatNumber(1e20, 0), "100000000000000000000");
    EXPECT_EQ(formatNumber(0.5, 1000), "0.5");
}

TEST(FormatNumber, ValuesThatAreNotNumbersReadAsSymbols) {
    // Never the C library's "nan", "-nan" or "inf" in a readout or a dimension.
    const double inf = HUGE_VAL, nan = std::nan("");
    EXPECT_EQ(formatNumber(nan, 2), "—");
    // NaN loses its sign, while infinity keeps it.
    EXPECT_EQ(formatNumber(-nan, 0), "—");
    EXPECT_EQ(formatNumber(inf, 3), "∞");
    EXPECT_EQ(formatNumber(-inf, 3), "-∞");
    Object o;
    o.extras.edit().decimalSep = ',';
    o.extras.edit().dimText = "<> m";
    EXPECT_EQ(dimensionText(o, formatMeasure(o, inf, 2)), "∞ m");
}

TEST(FormatMeasure, UsesTheObjectsDecimalsAndSeparator) {
    // A new object sets no decimals of its own, so the argument decides; from 0 up its own setting
    // wins, and -1 hands the choice back.
    Object o;
    EXPECT_EQ(formatMeasure(o, 2.0 / 3, 2), "0.67");
    EXPECT_EQ(formatMeasure(o, 45.25, 1), "45.2");
    o.extras.edit().decimals = 12;  // at most eight
    EXPECT_EQ(formatMeasure(o, 1.0 / 3, 2), "0.33333333");
    o.extras.edit().decimals = 0;
    EXPECT_EQ(formatMeasure(o, 12.7, 2), "13");
    o.extras.edit().decimals = -1;
    o.extras.edit().decimalSep = ',';
    EXPECT_EQ(formatMeasure(o, 1234.5, 2), "1234,5");
}

TEST(DimensionText, ReplacesEveryPlaceholder) {
    Object o;
    struct Case {
        const char* pattern;
        const char* text;
    };
    // An empty pattern stands for the measure alone, and one without a placeholder hides it.
    const Case cases[] = {
        {"", "12,5"}, {"<> mm", "12,5 mm"}, {"<>/<>", "12,5/12,5"}, {"<", "<"}, {"a>b<", "a>b<"}, {"Ø<<>>", "Ø<12,5>"},
        {"fijo", "fijo"},
    };
    for (const Case& c : cases) {
        o.extras.edit().dimText = c.pattern;
        EXPECT_EQ(dimensionText(o, "12,5"), c.text) << c.pattern;
    }
}

TEST(Plural, TheWordAgreesWithTheCount) {
    EXPECT_EQ(plural(1, " cara", " caras"), "1 cara");
    EXPECT_EQ(plural(0, " cara", " caras"), "0 caras");
    EXPECT_EQ(plural(2, " cara", " caras"), "2 caras");
    EXPECT_EQ(plural(-1, " cara", " caras"), "-1 caras");
    // Beyond a signed 32-bit integer, so the count must not be narrowed on the way.
    EXPECT_EQ(plural(3000000000LL, " cara", " caras"), "3000000000 caras");
}

TEST(SplitLines, OneMoreLineThanLineFeeds) {
    EXPECT_EQ(splitLines(""), (std::vector<std::string>{""}));
    EXPECT_EQ(splitLines("a\nb\n"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(splitLines("\n"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(splitLines("uno\r\ndos"), (std::vector<std::string>{"uno\r", "dos"}));
    // Counts characters, not bytes: Ø and ° take two bytes each in UTF-8, so the string has 7.
    EXPECT_EQ(utf8Length("Ø 12°"), 5);
}

}  // namespace
