#pragma once

// Why opening a project, a model or a sheets file (project_commands.h,
// loadProject) was refused, as a value, with what its sentence names, and
// the one table of those sentences. A refusal of a reader is carried as the
// reader's own status, and worded by that reader's table.

#include <string>

#include "files/codec/zip_status.h"
#include "files/obj/obj_read_status.h"
#include "files/svg/svg_read_status.h"

enum class ProjectOpenStatus {
    Done,
    TooBig,         // the file passes the cap of its kind (names the file)
    CannotOpen,     // not a regular file, or it could not be read (names the path)
    Archive,        // the archive refused: `zip` says why
    ArchiveModel,   // the archive's model entry refused: `obj` says why
    ArchiveSheets,  // the archive's sheets entry refused (names it): `svg` says why
    ArchiveItems,   // an archive entry holds far more items than its packed size allows (names it)
    Sheets,         // a sheets file refused: `svg` says why
    Model,          // a model file refused: `obj` says why
};

// A refusal with what its sentence names.
struct ProjectOpenOutcome {
    ProjectOpenStatus status = ProjectOpenStatus::Done;
    std::string file{};  // TooBig: the file's name; CannotOpen: its path; ArchiveSheets, ArchiveItems: the entry's name
    ZipOutcome zip{};
    SvgReadStatus svg = SvgReadStatus::Done;
    ObjReadStatus obj = ObjReadStatus::Done;
    bool done() const { return status == ProjectOpenStatus::Done; }
};

// The sentence the user reads for the outcome; empty for Done.
std::string statusText(const ProjectOpenOutcome& outcome);
