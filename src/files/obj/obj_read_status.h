#pragma once

// What reading a model OBJ file (obj_import.h) ended in, as a value callers
// decide on, what the reading noticed on the way, and the one table of the
// sentences the user reads for them.

#include <cstddef>
#include <string>

enum class ObjReadStatus {
    Done,
    NoGeometry,          // not the program's own file, and no face or line
    NothingRead,         // none of the file's objects could be made
    NoMemory,            // the text is too large for the memory at hand
    NoValidCoordinates,  // every object read was removed for its coordinates
    TooManyObjects,      // more objects than the text's size allows (objObjectsFit)
};

// What a reading noticed that the caller's report should say.
struct ObjReadNotes {
    bool endsEarly = false;       // the file ends early (see ObjCollection)
    bool lostLastObject = false;  // its last object lost its faces (see ObjCollection)
    std::string lostObjectName;
    size_t droppedFaces = 0;      // faces and polylines left out (see ObjCollection)
};

// A reading's status with what it noticed (filled on success).
struct ObjReadOutcome {
    ObjReadStatus status = ObjReadStatus::Done;
    ObjReadNotes notes{};
    bool done() const { return status == ObjReadStatus::Done; }
};

// The sentence the user reads for the status; empty for Done.
std::string statusText(ObjReadStatus status);
inline std::string statusText(const ObjReadOutcome& outcome) { return statusText(outcome.status); }

// The words the report adds for the notes, beginning with a blank and
// ending with a full stop (" El archivo termina antes de tiempo: su última
// línea está incompleta y no se ha leído.", " El archivo se corta entre los
// vértices y las caras de «Caja»: ese fendro se ha perdido.", then " Se han
// dejado fuera N caras o líneas con índices de vértice no válidos." or, for
// one, " Se ha dejado fuera 1 cara o línea con índices de vértice no
// válidos."); empty when there is nothing to say.
std::string objReadNote(const ObjReadNotes& notes);
