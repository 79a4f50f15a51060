#pragma once

// What reading or writing a project archive (zip_archive.h) ended in, as a
// value callers decide on, and the one table of the sentences the user
// reads for it. The entry a sentence names is kept as it came from the
// archive; the sentence shows it safely.

#include <string>

enum class ZipStatus {
    Done,
    Empty,          // shorter than an end record
    NoIndex,        // no end record: not an archive
    Cut,            // the index or an entry's data lies past the end
    IndexDamaged,   // the index is malformed, or entries share bytes
    PartDamaged,    // an entry's local header is missing (names it)
    Encrypted,      // an entry is encrypted
    TooBig,         // the entries pass kZipMaxTotalSize together
    PartTooBig,     // a deflated entry says it is over kZipMaxEntrySize (names it)
    PartExpands,    // a deflated entry fails zipRatioPlausible (names it)
    CannotInflate,  // an entry's deflated data is broken (names it)
    Method,         // an entry's compression is neither stored nor deflated (names it)
    CheckFailed,    // an entry's size or CRC-32 does not agree (names it)
    WriteTooBig,    // writing: the entries pass what the reader opens or the format holds
};

// An archive's status with the entry its sentence names.
struct ZipOutcome {
    ZipStatus status = ZipStatus::Done;
    std::string entry{};  // the entry's name as the archive holds it
    bool done() const { return status == ZipStatus::Done; }
};

// The sentence the user reads for the outcome; empty for Done. An entry's
// name is shown with control characters and broken UTF-8 as "?", cut after
// 200 bytes with "…", so that the sentence stays one readable line.
std::string statusText(const ZipOutcome& outcome);
