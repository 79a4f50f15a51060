/*
 * Checks how the text of a numeric field becomes a value: a measure's name, an expression, a
 * decimal or a scale ratio, with a message when it cannot be read.
 */
#include <gtest/gtest.h>

#include "app/input/field_evaluator.h"
#include "model/document.h"
#include "workspace/shell_services.h"

TEST(FieldEvaluator, ExpressionsOverTheActiveDocumentsMeasures) {
    Document& doc = activeDocument();
    // The active document is shared, so a copy is kept to restore it below.
    const Document saved = doc;
    doc.measures = {{"ancho", 250}};
    doc.unit = 10;  // centimetres: values come back in the work unit

    double v = 0;
    bool bound = true;
    std::string msg;
    ASSERT_TRUE(evaluateFieldText("ancho", v, bound, msg));
    // 250 mm / 10 = 25 cm.
    EXPECT_DOUBLE_EQ(v, 25);
    EXPECT_TRUE(bound);

    ASSERT_TRUE(evaluateFieldText("2*ancho", v, bound, msg));
    EXPECT_DOUBLE_EQ(v, 50);
    EXPECT_FALSE(bound);  // an expression is a value, not a binding

    // A field holds one value, so here the comma is the decimal sign.
    ASSERT_TRUE(evaluateFieldText("1,5", v, bound, msg));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(bound);

    EXPECT_FALSE(evaluateFieldText("2*", v, bound, msg));
    EXPECT_FALSE(msg.empty());
    EXPECT_FALSE(evaluateFieldText("alto", v, bound, msg));
    EXPECT_EQ(msg, "No hay ninguna medida que se llame «alto».");
    doc = saved;
}

TEST(FieldEvaluator, AScaleTypedAsRatioIsItsFactor) {
    double v = 0;
    // Starts true so that the check below proves the call writes it.
    bool bound = true;
    std::string msg;
    ASSERT_TRUE(evaluateFieldText("2:1", v, bound, msg));
    EXPECT_DOUBLE_EQ(v, 2);
    EXPECT_FALSE(bound);
    ASSERT_TRUE(evaluateFieldText("1:5", v, bound, msg));
    // 1 / 5 = 0.2; a zero second term is refused.
    EXPECT_DOUBLE_EQ(v, 0.2);
    EXPECT_FALSE(evaluateFieldText("1:0", v, bound, msg));
    EXPECT_EQ(msg, "No entiendo «1:0». Escribe la escala como 1:50 o 2:1.");
}
