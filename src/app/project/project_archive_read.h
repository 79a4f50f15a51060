#pragma once

// Reading a ".fendro" project archive from its bytes into a model and a
// sheets document: the first entry whose name ends in ".obj" is the model,
// the first ending in ".svg" the sheets; the others are checked in the
// archive's index but neither inflated nor read (readZip's `wanted`). Each of
// the two may make only as many small items (OBJ lines; XML elements,
// attributes and path points) as what it takes packed allows
// (zipEntryItemBudget), so that a few kilobytes that inflate to megabytes
// of repeated lines or markup are refused at once. Nothing of the running
// program is touched: the open command installs what this gives.

#include <string>

#include "app/project/project_open_status.h"
#include "files/obj/obj_read_status.h"

struct Document;

// What reading an archive found besides the documents.
struct ProjectArchiveRead {
    bool modelRead = false;   // a model entry was there and read
    bool sheetsRead = false;  // a sheets entry was there and read
    ObjReadNotes objNotes;    // what reading the model noticed
    std::string sheetsNote;   // what reading the sheets noticed (svgReadNote; "" for nothing)
};

// Reads the archive into model and sheets (the fresh documents the caller
// gives; a part that is absent leaves its document as given). Done, with
// read filled, on success. Refused: Archive (readZip's status), ArchiveItems
// (an entry past its cap, named), ArchiveModel (the model's reader refused),
// ArchiveSheets (the sheets' reader refused, named); model and sheets must
// then not be used.
ProjectOpenOutcome readProjectArchive(const std::string& bytes, Document& model, Document& sheets,
                                      ProjectArchiveRead& read);
