/*
 * Checks the defaults file as text and on disk. Parsing starts from a Defaults with initial values
 * and changes only what a line validly sets, clamping or skipping the rest; writing must give text
 * that parses back to the same settings. The disk tests go through the program-wide defaults() and
 * the path set by setDefaultsPath, so that path has to be set before reading or saving.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "sheets/defaults_file.h"

namespace {

// Starts from fresh defaults, so a key that is missing or refused shows its initial value.
Defaults parsed(const std::string& text) {
    Defaults d;
    parseDefaultsText(text, d);
    return d;
}

TEST(DefaultsFile, ValuesAreReadAndClampedAsTheFileAllows) {
    // Of the values tried here only 0 turns a flag off; a word or an empty value leaves it on.
    EXPECT_TRUE(parsed("titulo=no\n").showTitle);
    EXPECT_FALSE(parsed("titulo=0\n").showTitle);
    EXPECT_TRUE(parsed("norte=\n").showNorth);
    EXPECT_EQ(parsed("escala_grafica=5\n").scaleBarStyle, 2);
    EXPECT_EQ(parsed("escala_grafica=-1\n").scaleBarStyle, 0);
    EXPECT_EQ(parsed("escala_grafica=1\n").scaleBarStyle, 1);
    EXPECT_EQ(parsed("grosor_capa=0\n").layerWeight, 0.05);
    EXPECT_EQ(parsed("texto=0.2\n").textHeight, 0.5);
    EXPECT_EQ(parsed("trazo_capa=9\n").layerLineType, 3);
    EXPECT_EQ(parsed("trazo_capa=-4\n").layerLineType, 0);
    // The match is exact: a capital letter already gives 0.
    EXPECT_EQ(parsed("guardar=fendro\n").saveSingleFile, 1);
    EXPECT_EQ(parsed("guardar=Fendro\n").saveSingleFile, 0);
    // A bad entry is skipped without ending the list: 0.0133333333333 is still read after "abc",
    // and -1 is dropped.
    const Defaults d = parsed("escalas=0.02 abc 0.0133333333333 -1\n");
    EXPECT_EQ(d.customScales, (std::vector<double>{0.02, 0.0133333333333}));
    // Blanks around "=" make a key that matches nothing; the last of two wins.
    EXPECT_EQ(parsed("texto = 5\n").textHeight, 3.5);
    EXPECT_EQ(parsed("texto=5\ntexto=7\n").textHeight, 7);
    // Carriage returns and blanks after the value read as clean lines.
    EXPECT_EQ(parsed("texto=5 \r\nguardar=fendro\r\n").textHeight, 5);
    EXPECT_EQ(parsed("texto=5 \r\nguardar=fendro  \r\n").saveSingleFile, 1);
}

TEST(DefaultsFile, ValuesBeyondTheirEditorsAreRefusedOrKeptInRange) {
    // Not finite: the line is ignored, the value stays.
    for (const char* v : {"inf", "nan", "-inf", "1e400", "infinity"}) {
        // 1e400 is written as a plain number but exceeds the range of a double, so it counts as
        // not finite.
        EXPECT_EQ(parsed(std::string("grosor_capa=") + v + "\n").layerWeight, 0.25) << v;
        EXPECT_EQ(parsed(std::string("texto=") + v + "\n").textHeight, 3.5) << v;
    }
    // Finite but huge: kept within the editors' range.
    EXPECT_EQ(parsed("grosor_capa=1e300\n").layerWeight, kMaxDefaultLayerWeight);
    EXPECT_EQ(parsed("texto=1e300\n").textHeight, kMaxDefaultTextHeight);
    // Own scales a typed scale could not be are skipped.
    EXPECT_EQ(parsed("escalas=inf nan 1e300 1000 5e-7 0.5\n").customScales, (std::vector<double>{0.5}));
    // A line of thousands of numbers keeps a bounded list.
    std::string many = "escalas=";
    // Each entry is a valid scale, so only the limit on the list can shorten it.
    for (int i = 0; i < 5000; ++i) many += "0.5 ";
    EXPECT_EQ(parsed(many).customScales.size(), kMaxCustomScales);
}

TEST(DefaultsFile, WrittenFileReadsBackTheSame) {
    Defaults d;
    // 1/75 has no finite decimal form. Written with 12 significant digits it becomes
    // 0.0133333333333, the same text as the third entry.
    d.customScales = {1.0 / 75, 3, 0.0133333333333};
    d.scaleBarStyle = 2;
    d.showTitle = false;
    d.showNorth = false;
    d.layerWeight = 0.35;
    d.layerLineType = 2;
    d.textHeight = 5;
    d.saveSingleFile = 1;
    const std::string text = defaultsText(d);
    // Comparing the whole text also fixes the header and the order of the keys.
    EXPECT_EQ(text,
              "# Fendro — predeterminados (menú Predeterminados)\n"
              "escalas=0.0133333333333 3 0.0133333333333\n"
              "escala_grafica=2\ntitulo=0\nescala=1\nnorte=0\ngrosor_capa=0.35\ntrazo_capa=2\ntexto=5\n"
              "guardar=fendro\n");
    const Defaults back = parsed(text);
    ASSERT_EQ(back.customScales.size(), 3u);
    // Rounding to 12 significant digits shifts a value by at most 5e-12 of itself; 1/75 loses
    // about 2.5e-12.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(back.customScales[i], d.customScales[i], 5e-12 * d.customScales[i]);
    EXPECT_EQ(back.scaleBarStyle, 2);
    EXPECT_FALSE(back.showTitle);
    EXPECT_TRUE(back.showScale);
    EXPECT_FALSE(back.showNorth);
    EXPECT_EQ(back.layerWeight, 0.35);
    EXPECT_EQ(back.layerLineType, 2);
    EXPECT_EQ(back.textHeight, 5);
    EXPECT_EQ(back.saveSingleFile, 1);
    // An empty list still writes its key.
    EXPECT_EQ(defaultsText(Defaults{}).find("escalas=\n") != std::string::npos, true);
    EXPECT_NE(defaultsText(Defaults{}).find("guardar=carpeta\n"), std::string::npos);
}

// The path and defaults() outlive a single test, so both are set before each one and reset after
// it.
class DefaultsFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The run's seed and the fixture's address go into the name to keep folders of different
        // runs apart.
        folder = std::filesystem::temp_directory_path() /
                 ("fendro-defaults-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
        path = (folder / "predeterminados.cfg").string();
        setDefaultsPath(path);
        defaults() = Defaults{};
    }
    void TearDown() override {
        setDefaultsPath("");
        defaults() = Defaults{};
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    std::string path;
};

TEST_F(DefaultsFileOnDisk, AMissingFileKeepsTheInitialValuesAndASavedOneComesBack) {
    // The folder exists but the file does not, so reading reports false and the values stay.
    EXPECT_FALSE(readDefaults());
    EXPECT_EQ(defaults().layerWeight, 0.25);
    EXPECT_EQ(defaults().textHeight, 3.5);
    EXPECT_EQ(defaults().saveSingleFile, 0);
    defaults().saveSingleFile = 1;
    defaults().customScales = {0.02};
    ASSERT_TRUE(saveDefaults());
    // Clears the values in memory, so what is found after reading can only come from the file.
    defaults() = Defaults{};
    ASSERT_TRUE(readDefaults());
    EXPECT_EQ(defaults().saveSingleFile, 1);
    EXPECT_EQ(defaults().customScales, std::vector<double>{0.02});
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // The leading line feed makes sure the key starts its own line.
    EXPECT_NE(ss.str().find("\nguardar=fendro\n"), std::string::npos);
}

}  // namespace
