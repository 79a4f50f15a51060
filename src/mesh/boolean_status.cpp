/*
 * Turns a boolean's outcome into the Spanish sentence shown to the user, with the role's text as
 * the subject that the refused-piece sentences complete.
 */
#include "mesh/boolean_status.h"

std::string_view pieceRoleText(PieceRole role) {
    switch (role) {
        case PieceRole::Minuend: return "El sólido del que se resta";
        case PieceRole::Subtrahend: return "El sólido que se resta";
        case PieceRole::Operand: break;
    }
    return "Uno de los sólidos";
}

std::string statusText(const BooleanOutcome& outcome) {
    std::string piece(pieceRoleText(outcome.role));
    // Subtrahend with piece 2 and PieceEmpty gives "El sólido que se resta nº 2 está vacío."; the
    // statuses that name no piece leave this prefix unused.
    if (outcome.piece > 0) piece += " nº " + std::to_string(outcome.piece);
    switch (outcome.status) {
        case BooleanStatus::Done: return {};
        case BooleanStatus::PieceEmpty: return piece + " está vacío.";
        case BooleanStatus::PieceOpen:
            return piece + " no es un sólido cerrado (tiene " + std::to_string(outcome.openEdges) +
                   " aristas abiertas): ciérralo con Tapar o Coser antes de la operación.";
        case BooleanStatus::PieceInvalid: return piece + " no es un sólido válido (caras degeneradas o que se cruzan).";
        case BooleanStatus::Failed: break;
        case BooleanStatus::TooMuchWork: return "La operación booleana es demasiado compleja y se ha detenido.";
        case BooleanStatus::EmptyResult: return "El resultado está vacío.";
    }
    // Failed lands here, as would a value outside the enumerators, so no path leaves without a
    // string.
    return "La operación booleana ha fallado.";
}
