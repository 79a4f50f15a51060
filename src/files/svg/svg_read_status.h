#pragma once

// What reading an SVG file (the sheets reader, the decoding of compressed
// and UTF-16 bytes, the import into a sheet) ended in, as a value callers
// decide on, what the reading noticed on the way, and the one table of the
// sentences the user reads for them.

#include <cstdint>
#include <string>

enum class SvgReadStatus {
    Done,
    NotSvg,              // no XML element at all
    TooDeep,             // elements nest past 200 levels
    BadSvgz,             // a compressed (.svgz) file is damaged or cut
    TooLarge,            // the file, its decoded text or its paths pass the readers' caps
    NoSvgElement,        // no <svg> element
    NoSheets,            // marked as several sheets, none found
    NoGeometry,          // a foreign drawing from which nothing could be built
    NoValidCoordinates,  // every drawing's coordinates are not finite or huge
    OverItemBudget,      // more items than the caller's cap for its packed size (an archive's entry)
};

// What a reading noticed that the caller's report should say.
struct SvgReadNotes {
    // "use" references that name nothing, name themselves through a chain,
    // or pass the cap of elements read through references: not read.
    int64_t unreadUses = 0;
    // The text ends inside an element: the file was cut short and what it
    // held after the cut is missing.
    bool cutOff = false;
};

// A reading's status with what it noticed (filled on success).
struct SvgReadOutcome {
    SvgReadStatus status = SvgReadStatus::Done;
    SvgReadNotes notes{};
    bool done() const { return status == SvgReadStatus::Done; }
};

// The sentence the user reads for the status; empty for Done.
std::string statusText(SvgReadStatus status);
inline std::string statusText(const SvgReadOutcome& outcome) { return statusText(outcome.status); }

// The words the report adds for the notes, beginning with a blank and ending
// with a full stop (" El archivo SVG está cortado: se ha leído hasta donde
// llega y falta lo que seguía.", then " 1 referencia <use> sin leer." or
// " N referencias <use> sin leer."); empty when there is nothing to say.
std::string svgReadNote(const SvgReadNotes& notes);
