/*
 * Turns the outcome of an OBJ read into Spanish text for the user: one function gives a whole
 * sentence for a status, the other strings together a fragment for each thing noticed. Both depend
 * on their argument alone.
 */
#include "files/obj/obj_read_status.h"

std::string statusText(ObjReadStatus status) {
    switch (status) {
        case ObjReadStatus::Done: return {};
        case ObjReadStatus::NoGeometry: return "El archivo no contiene geometría OBJ (caras o líneas).";
        case ObjReadStatus::NothingRead: return "No se ha podido leer ningún fendro.";
        case ObjReadStatus::NoMemory: return "No hay memoria suficiente para leer el archivo OBJ.";
        case ObjReadStatus::NoValidCoordinates:
            return "Ningún fendro del OBJ tiene coordenadas válidas (números no finitos o desmesurados): no se ha "
                   "leído nada.";
        case ObjReadStatus::TooManyObjects:
            return "El OBJ tiene demasiados fendros para lo que ocupa (muchísimos fendros diminutos): no se ha leído "
                   "nada.";
    }
    // Reached only by a value outside the enumerators; with no default above, compilers can warn
    // when a new status lacks its case.
    return {};
}

std::string objReadNote(const ObjReadNotes& notes) {
    std::string out;
    if (notes.endsEarly) out += " El archivo termina antes de tiempo: su última línea está incompleta y no se ha leído.";
    if (notes.lostLastObject) {
        // The name stays empty when no "o" line came before the cut.
        const std::string who = notes.lostObjectName.empty() ? "su último fendro" : "«" + notes.lostObjectName + "»";
        out += " El archivo se corta entre los vértices y las caras de " + who + ": ese fendro se ha perdido.";
    }
    // Singular and plural need different verbs and nouns in Spanish; 0 matches neither branch and
    // adds nothing.
    if (notes.droppedFaces == 1) out += " Se ha dejado fuera 1 cara o línea con índices de vértice no válidos.";
    else if (notes.droppedFaces > 1)
        out += " Se han dejado fuera " + std::to_string(notes.droppedFaces) +
               " caras o líneas con índices de vértice no válidos.";
    return out;
}
