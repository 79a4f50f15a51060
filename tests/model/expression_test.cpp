/*
 * Feeds short formulas to evalExpression and checks the number, the Spanish error text and the
 * flag telling whether a measure was used. Formulas that must succeed call it directly, while most
 * failing ones go through errorOf, which also checks that the output value was left alone. Named
 * lengths come from the measures of a Document, and the unit factor links their millimetres to the
 * numbers typed in the formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/document.h"
#include "model/expression.h"

namespace {

Document docWith(std::initializer_list<NamedMeasure> measures) {
    Document doc;
    doc.measures = measures;
    return doc;
}

// One level is one pair of parentheses, so nested(2, "4") gives "((4))".
std::string nested(int levels, const std::string& inner) {
    return std::string(levels, '(') + inner + std::string(levels, ')');
}

// The error of a text that must fail; value must stay as it was.
std::string errorOf(const std::string& text, const Document& doc = Document{}, double unit = 1) {
    // The odd starting number is a marker: an evaluation that fails after writing a partial result
    // would overwrite it and be caught below.
    double value = 12345;
    std::string error;
    EXPECT_FALSE(evalExpression(text, doc, unit, value, &error)) << text;
    EXPECT_EQ(value, 12345) << text;
    return error;
}

}  // namespace

TEST(EvalExpression, ArithmeticFollowsPrecedenceAndSigns) {
    // Equal operators group from the left, so 10-4-3 is 3 and not 9. A comma works as a decimal
    // point, and 1e-400 underflows to 0 without being an error.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2+3*4", 14},     {"-2*-3", 6},   {"1,5*2", 3},       {"2*3+4", 10},      {"10-4-3", 3},
        {"--2", 2},        {"+-+2", -2},   {"8/2/2", 2},       {"(1+2)*3", 9},     {" \t7 * ( 2 ) \t", 14},
        {".5", 0.5},       {"1.", 1},      {"1e3", 1000},      {"2,5E-1", 0.25},   {"1e+2", 100},
        {"1e-400", 0},     {"0.1+0.2", 0.1 + 0.2},
    };
    const Document doc;
    for (const auto& c : cases) {
        // Both outputs start with answers that no case expects, so a call that returns true
        // without writing them fails the test.
        double value = -1;
        std::string error;
        bool used = true;
        EXPECT_TRUE(evalExpression(c.text, doc, 1, value, &error, &used)) << c.text << ": " << error;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_FALSE(used) << c.text;
    }
}

TEST(EvalExpression, FaultsGiveTheirMessageAndLeaveTheValue) {
    // A divisor as small as 1e-301 already counts as zero. "1ex" is read as 1 with "ex" left over,
    // while "1e+" is a malformed number. "1.000,5" is quoted back with its comma turned into a
    // point. A literal that overflows and a product that overflows give different messages.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "Falta un valor."},
        {"  \t", "Falta un valor."},
        {"2+", "Falta un valor."},
        {"2*(", "Falta un valor."},
        {"(2", "Falta cerrar un par\u00e9ntesis."},
        {"(2 3)", "Falta cerrar un par\u00e9ntesis."},
        {"2)", "Sobra \u00ab)\u00bb."},
        {"2 x", "Sobra \u00abx\u00bb."},
        {"2(3)", "Sobra \u00ab(3)\u00bb."},
        {"2 3", "Sobra \u00ab3\u00bb."},
        {"1ex", "Sobra \u00abex\u00bb."},
        {"1/0", "Divisi\u00f3n entre cero."},
        {"1/(2-2)", "Divisi\u00f3n entre cero."},
        {"1/1e-301", "Divisi\u00f3n entre cero."},
        {"x", "No hay ninguna medida que se llame \u00abx\u00bb."},
        {"#", "No entiendo \u00ab#\u00bb."},
        {"2*#a", "No entiendo \u00ab#a\u00bb."},
        {"1.000,5", "N\u00famero mal escrito: \u00ab1.000.5\u00bb."},
        {"1e+", "N\u00famero mal escrito: \u00ab1e+\u00bb."},
        {".", "N\u00famero mal escrito: \u00ab.\u00bb."},
        {"1e400", "Ese n\u00famero es demasiado grande."},
        {"1e300*1e300", "El resultado no es un n\u00famero."},
        {"1000000000001", "Ese n\u00famero es demasiado grande."},
        // The first error ends the evaluation.
        {"x/0", "No hay ninguna medida que se llame \u00abx\u00bb."},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(EvalExpression, NestingStopsAtTwoHundredLevels) {
    const Document doc;
    double value = 0;
    ASSERT_TRUE(evalExpression(nested(199, "4"), doc, 1, value));
    EXPECT_EQ(value, 4);
    // The limit is exclusive: 199 pairs evaluate and the 200th is refused.
    EXPECT_EQ(errorOf(nested(200, "4")), "Demasiados par\u00e9ntesis anidados.");
    // Signs open levels too, and a long run cannot exhaust the stack.
    EXPECT_TRUE(evalExpression(std::string(199, '-') + "1", doc, 1, value));
    // An odd number of minus signs leaves the 1 negative.
    EXPECT_EQ(value, -1);
    EXPECT_EQ(errorOf(std::string(200, '-') + "1"), "Demasiados par\u00e9ntesis anidados.");
    EXPECT_EQ(errorOf(std::string(100000, '(')), "Demasiados par\u00e9ntesis anidados.");
    // Depth is per path, not a running total.
    std::string wide;
    // Fifty terms of 150 pairs open 7500 levels in total but at most 150 at once, so the sum must
    // evaluate to 50.
    for (int i = 0; i < 50; ++i) wide += (i ? "+" : "") + nested(150, "1");
    ASSERT_TRUE(evalExpression(wide, doc, 1, value));
    EXPECT_EQ(value, 50);
}

TEST(EvalExpression, MeasuresAreMillimetresShownInWorkUnits) {
    const Document doc = docWith({{"grosor", 250}, {"Ancho", 800}, {"ba\u00f1o_2", 30}});
    double value = 0;
    bool used = false;
    // The stored 250 mm divided by the factor 10 gives 25, the length in centimetres.
    ASSERT_TRUE(evalExpression("grosor", doc, 10, value, nullptr, &used));
    EXPECT_DOUBLE_EQ(value, 25);
    EXPECT_TRUE(used);
    ASSERT_TRUE(evalExpression("2*grosor + 10", doc, 1, value));
    EXPECT_DOUBLE_EQ(value, 510);
    ASSERT_TRUE(evalExpression("ba\u00f1o_2/3", doc, 1, value));
    EXPECT_DOUBLE_EQ(value, 10);
    // Names are case-sensitive.
    EXPECT_EQ(errorOf("ancho", doc), "No hay ninguna medida que se llame \u00abancho\u00bb.");
    // The size limit applies to millimetres: 2e11 centimetres are too many.
    EXPECT_EQ(errorOf("2e11", doc, 10), "Ese n\u00famero es demasiado grande.");
    // The same text passes with factor 1: it stands for 2e11 mm, under the limit of 1e12, while
    // factor 10 made it 2e12 mm.
    ASSERT_TRUE(evalExpression("2e11", doc, 1, value));
    EXPECT_EQ(value, 2e11);
    // The limit itself is accepted. It applies to the magnitude, so a negative result just beyond
    // it is refused too.
    ASSERT_TRUE(evalExpression("1e12", doc, 1, value));
    EXPECT_EQ(errorOf("-1.0000001e12", doc), "Ese n\u00famero es demasiado grande.");
}

TEST(EvalExpression, UnusableUnitFactorsCountAsOne) {
    const Document doc = docWith({{"a", 40}});
    // Dividing by one of these factors would give infinity, a wrong sign, NaN or zero; with the
    // factor taken as 1 the measure comes out as its plain 40.
    for (double unit : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        double value = 0;
        ASSERT_TRUE(evalExpression("a", doc, unit, value)) << unit;
        EXPECT_EQ(value, 40) << unit;
    }
}

TEST(EvalExpression, DamagedMeasureValueIsNotANumber) {
    const Document doc = docWith({{"a", std::numeric_limits<double>::quiet_NaN()}});
    EXPECT_EQ(errorOf("a+1", doc), "El resultado no es un n\u00famero.");
    // A NaN divisor must be reported as a result that is not a number, not as a division by zero.
    EXPECT_EQ(errorOf("1/a", doc), "El resultado no es un n\u00famero.");
    // The error output is optional.
    double value = 3;
    EXPECT_FALSE(evalExpression("a", doc, 1, value));
    EXPECT_EQ(value, 3);
}
