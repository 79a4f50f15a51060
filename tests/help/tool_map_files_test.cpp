// The tool map's files: presets, date, names, and the three files written
// into a folder, or as many as the folder takes.
#include <gtest/gtest.h>

#include <fstream>

#include "fresh_folder.h"
#include "tool_map_fixtures.h"
#include "ui/theme.h"

// Checks the parts the map's files are built from, then the writing itself. A date text and a
// colour preset make up the style, a folder and a version make up the base path, and the writer
// adds its own ending to that base for each of the three files. It returns how many files it
// managed to write, so a bad folder shows up as a lower number.
TEST(MapDateText, DayMonthYear) {
    // Fields count as in std::tm, months from 0 and years from 1900: {7, 11, 125} is 7 December
    // 2025. Month 12 and day 0 are out of range and give an empty text.
    const struct {
        int day, month, year;
        const char* text;
    } cases[] = {{7, 11, 125, "7 dic 2025"}, {1, 0, 100, "1 ene 2000"}, {31, 7, 130, "31 ago 2030"},
                 {1, 12, 125, ""},          {0, 3, 125, ""}};
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_mday = c.day;
        t.tm_mon = c.month;
        t.tm_year = c.year;
        EXPECT_EQ(mapDateText(t), c.text) << c.day << " " << c.month;
    }
}

TEST(ToolMapFileBase, FolderSeparatorOnlyWhenMissing) {
    EXPECT_EQ(toolMapFileBase("/tmp/mapas", "0.8"), "/tmp/mapas/mapa-de-herramientas-0.8");
    EXPECT_EQ(toolMapFileBase("/tmp/mapas/", "0.8"), "/tmp/mapas/mapa-de-herramientas-0.8");
    // A final backslash counts as a separator too, so no slash is added after it.
    EXPECT_EQ(toolMapFileBase("C:\\mapas\\", "0.8"), "C:\\mapas\\mapa-de-herramientas-0.8");
    // An empty folder gets no separator, as a leading slash would turn the relative name into one
    // at the root.
    EXPECT_EQ(toolMapFileBase("", "0.8"), "mapa-de-herramientas-0.8");
}

TEST(ToolMapStyles, LightAndThemePresets) {
    const ToolMapStyle light = lightMapStyle("0.8", "7 dic 2025");
    EXPECT_EQ(light.paper, (Color3{255, 255, 255}));
    EXPECT_EQ(light.text, (Color3{30, 32, 38}));
    EXPECT_EQ(light.accent, (Color3{32, 96, 168}));
    EXPECT_EQ(light.muted, (Color3{110, 114, 122}));
    EXPECT_FALSE(light.paintPaper);
    EXPECT_EQ(light.version, "0.8");
    EXPECT_EQ(light.date, "7 dic 2025");
    Theme t;
    t.panel = {40, 44, 52, 255};
    // The three channels differ by one, so a swapped channel would be noticed.
    t.text = {230, 231, 232, 255};
    t.accent = {250, 140, 60, 255};
    t.textDim = {160, 161, 162, 255};
    const ToolMapStyle dark = themeMapStyle(t, false, "0.8", "");
    EXPECT_EQ(dark.paper, (Color3{40, 44, 52}));
    EXPECT_EQ(dark.text, (Color3{230, 231, 232}));
    EXPECT_EQ(dark.accent, (Color3{250, 140, 60}));
    EXPECT_EQ(dark.muted, (Color3{160, 161, 162}));
    EXPECT_TRUE(dark.paintPaper);
    // The second argument tells that the theme is light; the paper is then left unpainted whatever
    // the panel colour.
    EXPECT_FALSE(themeMapStyle(t, true, "0.8", "").paintPaper);
}

TEST(WriteToolMapFiles, ThreeFilesOrAsManyAsTheFolderTakes) {
    FreshFolder dir;
    const ToolMap map = plainSection(3);
    const ToolMapStyle style = lightMapStyle("0.8", "");
    const std::string base = toolMapFileBase(dir.path(), "0.8");
    EXPECT_EQ(writeToolMapFiles(map, programIcons(), style, base), 3);
    for (const char* name : {"mapa-de-herramientas-0.8-A3.pdf", "mapa-de-herramientas-0.8-A4.pdf",
                             "mapa-de-herramientas-0.8.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(name))) << name;
    // A folder that is not there, and a "folder" that is a file: nothing.
    EXPECT_EQ(writeToolMapFiles(map, programIcons(), style, toolMapFileBase(dir.file("no/hay"), "0.8")), 0);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next call uses it as a folder.
    std::ofstream(dir.file("archivo")) << "x";
    EXPECT_EQ(writeToolMapFiles(map, programIcons(), style, toolMapFileBase(dir.file("archivo"), "0.8")), 0);
    // Only the SVG's name is taken by a folder: the two PDFs are written.
    std::filesystem::create_directory(dir.file("otra"));
    // With version "1" the SVG would get exactly this name, and a folder cannot be opened for
    // writing as a file. The PDFs end in -1-A3.pdf and -1-A4.pdf and stay free, hence 2.
    std::filesystem::create_directory(dir.file("otra/mapa-de-herramientas-1.svg"));
    EXPECT_EQ(writeToolMapFiles(map, programIcons(), style, toolMapFileBase(dir.file("otra"), "1")), 2);
}
