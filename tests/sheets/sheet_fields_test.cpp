/*
 * Checks the texts of a sheet's title block. Fields are an ordered list of key and value pairs,
 * read and written by exact key. Expansion replaces each name in braces with the page's field or
 * with a value worked out from the page, such as its scale, number or paper format. The date is
 * today's when its field is empty.
 */
#include "sheets/sheet_fields.h"

#include <ctime>

#include <gtest/gtest.h>

TEST(SheetFields, TableAndPairs) {
    const auto& table = sheetFieldTable();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0], (std::pair<std::string, std::string>{"TITULO", "Título"}));
    EXPECT_EQ(table[4], (std::pair<std::string, std::string>{"LAMINA", "Lámina"}));
    EXPECT_EQ(table[5].first, "FECHA");

    // With a repeated key, both reading and writing take the first entry and leave the second
    // alone; a new key goes to the end.
    SheetFields f{{"AUTOR", "Ana"}, {"TITULO", "Casa"}, {"TITULO", "Otra"}};
    EXPECT_EQ(sheetFieldValue(f, "TITULO"), "Casa");
    EXPECT_EQ(sheetFieldValue(f, "titulo"), "");
    setSheetField(f, "TITULO", "Patio");
    EXPECT_EQ(f[1].second, "Patio");
    EXPECT_EQ(f[2].second, "Otra");
    setSheetField(f, "CENTRO", "IES");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[3], (std::pair<std::string, std::string>{"CENTRO", "IES"}));
}

// Only the shape is checked, so the result does not depend on the day the test runs.
TEST(SheetFields, TodayIsDayMonthYear) {
    std::string t = todayText();
    // dd/mm/yyyy: two digits, a slash, two digits, a slash, four digits.
    const std::string shape = "00/00/0000";
    ASSERT_EQ(t.size(), shape.size()) << t;
    for (size_t i = 0; i < t.size(); ++i) {
        if (shape[i] == '/') EXPECT_EQ(t[i], '/') << t;
        else EXPECT_TRUE(t[i] >= '0' && t[i] <= '9') << t;
    }
    EXPECT_LE(t[0], '3') << t;
    EXPECT_LE(t[3], '1') << t;
}

TEST(SheetFields, ExpandsPlaceholders) {
    PageInfo page;  // 420 × 297, scale 1, sheet 1 of 1
    PageInfo big = page;
    big.paperWidth = 500;
    big.paperHeight = 350;
    PageInfo third = page;
    third.number = 3;
    third.count = 4;
    PageInfo zero = page;
    zero.scale = 0;
    PageInfo fifty = page;
    fifty.scale = 0.02;
    PageInfo enlarged = page;
    enlarged.scale = 2.5;
    PageInfo named = page;
    named.fields = {{"TITULO", "Casa"}, {"titulo", "minúsculas"}, {"ESCALA", ""}, {"FECHA", "1/1/2000"}};
    named.fileName = "obra.fendro";
    PageInfo scaled = page;
    scaled.scaleText = "1:50, 1:20";

    // An empty ESCALA field counts as not given, and a scale of 0 is written as 1:1. The sheet
    // number shows the count only when there are several sheets: 1, but 3/4.
    const struct {
        const PageInfo& page;
        const char* text;
        const char* out;
    } cases[] = {
        {zero, "Escala {ESCALA}", "Escala 1:1"},
        {fifty, "{ESCALA}", "1:50"},
        {enlarged, "{ESCALA}", "2.5:1"},
        {scaled, "{ESCALA}", "1:50, 1:20"},
        {named, "{ESCALA}", "1:1"},
        {page, "{LAMINA}", "1"},
        {third, "{LAMINA}", "3/4"},
        {page, "{FORMATO}", "A3"},
        {big, "{FORMATO}", "500 \u00d7 350"},
        {named, "{ARCHIVO}", "obra.fendro"},
        {page, "[{ARCHIVO}]", "[]"},
        {named, "{TITULO} - {titulo}", "Casa - minúsculas"},
        {page, "{titulo}", ""},
        {page, "a{NADA}b{}c", "abc"},
        {named, "{{TITULO}}", "}"},
        {page, "{TITULO", "{TITULO"},
        {named, "{123456789012345678901234}", "{123456789012345678901234}"},
        {named, "{1234567890123456789012}x", "x"},
        {named, "{FECHA}", "1/1/2000"},
    };
    // A name ends at the first closing brace, so {{TITULO}} looks up "{TITULO", finds nothing and
    // leaves the last brace. An unknown name of 22 characters vanishes, while one of 24 stays as
    // plain text, as does a brace never closed.
    for (const auto& c : cases) EXPECT_EQ(expandSheetFields(c.page, c.text), c.out) << c.text;

    PageInfo emptyDate = page;
    emptyDate.fields = {{"FECHA", ""}};
    EXPECT_EQ(expandSheetFields(emptyDate, "{FECHA}").size(), 10u);
}
