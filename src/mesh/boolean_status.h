#pragma once

// What a boolean of solids (boolean.h) ended in, as a value callers decide
// on, and the one table of the sentences the user reads for it. No code
// compares a sentence: a caller that retries or reports asks the status, and
// the sentence is looked up only where it is shown.

#include <cstddef>
#include <string>
#include <string_view>

enum class BooleanStatus {
    Done,          // the result was made
    PieceEmpty,    // a piece holds no triangle
    PieceOpen,     // a piece is not closed (it has open edges)
    PieceInvalid,  // a piece is closed but not a valid solid (degenerate or crossing faces)
    Failed,        // the engine failed, or its result could not be made a valid solid
    TooMuchWork,   // an engine reached its bound of work and was stopped
    EmptyResult,   // nothing is left
};

// Which side of the operation a refused piece was on: it names the piece in
// the sentence.
enum class PieceRole {
    Operand,     // "Uno de los sólidos" (a union, an intersection)
    Minuend,     // "El sólido del que se resta"
    Subtrahend,  // "El sólido que se resta"
};

// A boolean's status with what its sentence names.
struct BooleanOutcome {
    BooleanStatus status = BooleanStatus::Done;
    PieceRole role = PieceRole::Operand;  // the refused piece's side (Piece… statuses)
    size_t piece = 0;                     // its 1-based number in its list; 0 when the list held one piece
    size_t openEdges = 0;                 // PieceOpen: how many edges of the piece are open
    bool done() const { return status == BooleanStatus::Done; }
};

// The name a role gives a piece at the start of a sentence.
std::string_view pieceRoleText(PieceRole role);

// The sentence the user reads for the outcome; empty for Done. A refused
// piece is named by its role, followed by " nº " and its number when its
// list held more than one.
std::string statusText(const BooleanOutcome& outcome);
