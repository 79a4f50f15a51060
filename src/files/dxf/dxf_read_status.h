#pragma once

// What reading a DXF file (dxf_reader.h) ended in, as a value callers
// decide on, with what its sentence names, and the one table of the
// sentences the user reads for it.

#include <cstdint>
#include <string>

enum class DxfReadStatus {
    Done,
    NotDxf,              // not DXF text at all (or empty)
    Binary,              // binary DXF, which is not read
    TooBig,              // past kDxfMaxBytes, refused before anything is read
    NoMemory,            // memory ran out while reading
    CannotOpen,          // the file could not be opened or read to its end
    NoGeometry,          // nothing readable was found
    NoValidCoordinates,  // every drawing entity's coordinates are not finite or huge
};

// A reading's status with what its sentence names.
struct DxfReadOutcome {
    DxfReadStatus status = DxfReadStatus::Done;
    std::string path{};          // CannotOpen: the file
    int32_t layoutsNotRead = 0;  // NoGeometry: layouts with content left for the 2D space
    std::string unreadList{};    // NoGeometry: what was not read (DxfImportReport::unreadList)
    bool done() const { return status == DxfReadStatus::Done; }
};

// The sentence the user reads for the outcome; empty for Done. NoGeometry
// adds the layouts not read and what was not read, when there are any.
std::string statusText(const DxfReadOutcome& outcome);
