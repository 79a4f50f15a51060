#include <gtest/gtest.h>

#include <string>

#include "mesh/boolean_status.h"

// Every status a boolean ends in has the sentence the user has always read
// for it; the sentences are written here as users see them.
TEST(BooleanStatus, EveryStatusHasItsSentence) {
    struct Case {
        BooleanOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {{BooleanStatus::PieceEmpty, PieceRole::Operand}, "Uno de los sólidos está vacío."},
        {{BooleanStatus::PieceOpen, PieceRole::Minuend, 0, 4},
         "El sólido del que se resta no es un sólido cerrado (tiene 4 aristas abiertas): ciérralo con Tapar o Coser "
         "antes de la operación."},
        {{BooleanStatus::PieceInvalid, PieceRole::Subtrahend, 2},
         "El sólido que se resta nº 2 no es un sólido válido (caras degeneradas o que se cruzan)."},
        {{BooleanStatus::Failed}, "La operación booleana ha fallado."},
        {{BooleanStatus::TooMuchWork}, "La operación booleana es demasiado compleja y se ha detenido."},
        {{BooleanStatus::EmptyResult}, "El resultado está vacío."},
    };
    for (const Case& c : cases) EXPECT_EQ(statusText(c.outcome), c.text);
    EXPECT_EQ(statusText(BooleanOutcome{}), "");
    EXPECT_TRUE(BooleanOutcome{}.done());
}

// Each role names its piece at the start of a sentence, with the piece's
// number only when its list held more than one.
TEST(BooleanStatus, RolesNameThePiece) {
    EXPECT_EQ(pieceRoleText(PieceRole::Operand), "Uno de los sólidos");
    EXPECT_EQ(pieceRoleText(PieceRole::Minuend), "El sólido del que se resta");
    EXPECT_EQ(pieceRoleText(PieceRole::Subtrahend), "El sólido que se resta");
    EXPECT_EQ(statusText({BooleanStatus::PieceEmpty, PieceRole::Operand, 3}), "Uno de los sólidos nº 3 está vacío.");
}
