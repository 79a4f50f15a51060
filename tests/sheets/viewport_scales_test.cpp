#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sheets/viewport_scales.h"

namespace {

TEST(ViewportScales, TypedScalesAreReadAsFactors) {
    struct Case {
        const char* text;
        double factor;
    };
    const Case accepted[] = {{"1:75", 1.0 / 75}, {"3:1", 3},   {"75", 1.0 / 75},     {"1 : 50", 0.02},
                             {"1,5:1", 1.5},     {"1:75m", 1.0 / 75}, {"2:1", 2}, {"1:1000", 0.001}};
    for (const Case& c : accepted) {
        double f = -1;
        EXPECT_TRUE(parseScaleText(c.text, f)) << c.text;
        EXPECT_NEAR(f, c.factor, 1e-15) << c.text;
    }
    // Refused texts leave the factor as it was.
    const char* refused[] = {"0:5", "1:0", "-1:5", "abc", "", "1000:1", "1:2000000", "inf:1", "1:nan", "nan", "1e400:1"};
    for (const char* text : refused) {
        double f = -1;
        EXPECT_FALSE(parseScaleText(text, f)) << text;
        EXPECT_EQ(f, -1) << text;
    }
}

TEST(ViewportScales, OwnScalesJoinTheStandardListOnceLargestFirst) {
    // 0.04 repeats 1:25; 1/75 is new and falls between 1:50 and 1:100.
    const std::vector<double> list = scaleChoices({0.04, 1.0 / 75, 1.0 / 75});
    ASSERT_EQ(list.size(), 15u);
    EXPECT_TRUE(std::is_sorted(list.rbegin(), list.rend()));
    auto at = std::find(list.begin(), list.end(), 1.0 / 75);
    ASSERT_NE(at, list.end());
    EXPECT_EQ(*(at - 1), 0.02);
    EXPECT_EQ(*(at + 1), 0.01);
    EXPECT_EQ(scaleChoices({}).size(), 14u);
    EXPECT_EQ(scaleChoices({20}).front(), 20);
}

TEST(ViewportScales, FitChoosesTheLargestScaleThatFits) {
    const std::vector<double> list = scaleChoices({});
    // 1000 × 500 mm in a 100 × 80 mm frame (90 %: 90 × 72): 1:20.
    EXPECT_EQ(fitScaleChoice(list, 1000, 500, 90, 72), 0.05);
    EXPECT_EQ(fitScaleChoice(list, 0, 0, 90, 72), 10);
    EXPECT_EQ(fitScaleChoice(scaleChoices({50}), 0, 0, 90, 72), 50);
    // Nothing fits: the smallest factor.
    EXPECT_EQ(fitScaleChoice(list, 1e9, 1e9, 90, 72), 0.001);
}

TEST(ViewportScales, ADetailIsOfferedAStandardEnlargement) {
    const std::vector<double> list = scaleChoices({});
    struct Case {
        double current, wanted, offered;
    };
    for (const Case& c : {
             Case{1, 2.2222, 2},         // a 36 mm frame at 1:1 would fill 80 mm at 2.222:1
             Case{1, 2 * (1 - 1e-12), 2},  // 2 worked out with a rounding error
             Case{1, 4.9, 2},
             Case{1, 1.5, 2},            // no standard factor between: the next one up
             Case{0.02, 0.08, 0.05},     // 1:50 detailed at 1:12.5 → 1:20
             Case{0.02, 0.0201, 0.04},
             Case{10, 25, 25},           // nothing above 10:1 in the list: the wanted factor
             Case{1, 200, 10},
         }) {
        SCOPED_TRACE(testing::Message() << c.current << " → " << c.wanted);
        EXPECT_DOUBLE_EQ(enlargementChoice(list, c.current, c.wanted), c.offered);
    }
    // The user's own scales are offered too.
    EXPECT_DOUBLE_EQ(enlargementChoice(scaleChoices({3}), 1, 4.9), 3);
}

}  // namespace
