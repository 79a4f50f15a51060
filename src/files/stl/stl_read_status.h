#pragma once

// What importing an STL file (stl_io.h) ended in, as a value callers decide
// on, and the sentence the user reads for it. readStl and readStlFile have
// one way to fail (nothing usable was read: the file could not be read, no
// triangle remained, or memory ran out), so they keep their flag; the
// import turns a false into Unreadable. What a successful reading noticed
// is StlReadNotes, worded by stlReadNote.

#include <string>

enum class StlReadStatus {
    Done,
    Unreadable,  // the file holds no usable mesh, or could not be read
};

// An import's status with the file its sentence names.
struct StlReadOutcome {
    StlReadStatus status = StlReadStatus::Done;
    std::string fileName{};  // the file's name, without its folder
    bool done() const { return status == StlReadStatus::Done; }
};

// The sentence the user reads for the outcome; empty for Done.
std::string statusText(const StlReadOutcome& outcome);
