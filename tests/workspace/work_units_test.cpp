#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/work_units.h"

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// Every test leaves the shared active document as it found it.
class WorkUnits : public ::testing::Test {
protected:
    void TearDown() override {
        activeDocument().unit = 1.0;
        activeDocument().page.scale = 1.0;
    }
    static void setFactor(double f) { activeDocument().unit = f; }
};

TEST_F(WorkUnits, TrimmedNumbers) {
    struct Case {
        double x;
        int decimals;
        const char* text;
    } cases[] = {{2.50, 2, "2.5"}, {3.0, 2, "3"}, {-0.004, 2, "0"}, {100, 0, "100"}, {-1.25, 1, "-1.2"},
                 {0.125, 3, "0.125"}, {1e30, 2, "1000000000000000019884624838656"}};
    for (const Case& c : cases) EXPECT_EQ(formatTrimmed(c.x, c.decimals), c.text) << c.x;
    EXPECT_LE(formatTrimmed(1e300, 2).size(), 47u);
    // Cut to 47 characters, a tiny value with many decimals is all zeros.
    EXPECT_EQ(formatTrimmed(1e-60, 100), "0");
    EXPECT_EQ(formatTrimmed(-1e-60, 100), "0");
    EXPECT_EQ(formatTrimmed(0.5 + 1e-60, 100), "0.5");
}

TEST_F(WorkUnits, LengthsFollowTheWorkUnit) {
    setFactor(10);
    EXPECT_EQ(formatLength(12.5, 4), "1.25 cm");
    EXPECT_EQ(workUnitName(), "cm");
    setFactor(1000);
    EXPECT_EQ(formatLength(1000, 3), "1 m");
    EXPECT_EQ(workUnitName(), "m");
    setFactor(1);
    EXPECT_EQ(formatLength(12.5, 4), "12.5 mm");
    // A factor from a file that is none of the three still divides.
    setFactor(25.4);
    EXPECT_EQ(formatLength(50.8, 2), "2 mm");
    EXPECT_DOUBLE_EQ(unitFactor(), 25.4);
}

TEST_F(WorkUnits, ANonPositiveFactorIsMillimetres) {
    for (double f : {0.0, -10.0}) {
        setFactor(f);
        EXPECT_EQ(unitFactor(), 1.0);
        EXPECT_EQ(workUnitName(), "mm");
        EXPECT_EQ(formatLength(12.5, 4), "12.5 mm");
    }
}

TEST_F(WorkUnits, AnglesShowADecimalOnlyAwayFromWholeDegrees) {
    EXPECT_EQ(formatAngle(45.96 * kDegree), "46°");
    EXPECT_EQ(formatAngle(45.9 * kDegree), "45.9°");
    EXPECT_EQ(formatAngle(-0.01 * kDegree), "0°");
    EXPECT_EQ(formatAngle(30.049 * kDegree), "30°");
    EXPECT_EQ(formatAngle(30.051 * kDegree), "30.1°");
    EXPECT_EQ(formatAngle(-90 * kDegree), "-90°");
}

TEST_F(WorkUnits, PaperMillimetresOnTheSheet) {
    activeDocument().page.scale = 0.02;
    EXPECT_DOUBLE_EQ(paperToModelFactor(), 50.0);
    // A scale whose inverse overflows, and an infinite one, are no scale.
    for (double s : {0.0, -1.0, 1e-320, HUGE_VAL}) {
        activeDocument().page.scale = s;
        EXPECT_EQ(paperToModelFactor(), 1.0);
    }
}

}  // namespace
