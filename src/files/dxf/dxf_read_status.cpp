/*
 * Turns the outcome of a reading into the Spanish sentence shown to the user, chosen by the status
 * alone; the path, the layout count and the unread list matter only to the statuses that name
 * them. The size limit is written into its sentence as text, so a static assertion ties it to the
 * constant.
 */
#include "files/dxf/dxf_read_status.h"

#include "files/dxf/dxf_reader.h"

// The cap in the words of the sentence (kDxfMaxBytes).
static_assert(kDxfMaxBytes == size_t(1) << 30, "the sentence names the cap");

std::string statusText(const DxfReadOutcome& outcome) {
    switch (outcome.status) {
        case DxfReadStatus::Done: return {};
        case DxfReadStatus::NotDxf: return "El archivo no es un DXF válido.";
        case DxfReadStatus::Binary: return "El archivo no es un DXF de texto válido (¿es un DXF binario?).";
        case DxfReadStatus::TooBig: return "El archivo DXF es demasiado grande para leerlo (más de 1 GB).";
        case DxfReadStatus::NoMemory: return "No hay memoria suficiente para leer este DXF.";
        case DxfReadStatus::CannotOpen: return "No se ha podido abrir: " + outcome.path;
        case DxfReadStatus::NoGeometry: {
            // Both additions are optional and independent. One unread layout gives "1
            // presentación", two give "2 presentaciones".
            std::string text = "No se ha encontrado geometría que se pueda leer en el DXF.";
            if (outcome.layoutsNotRead > 0)
                text += " Tiene " + std::to_string(outcome.layoutsNotRead) +
                        (outcome.layoutsNotRead == 1 ? " presentación" : " presentaciones") +
                        " (espacio papel): impórtalo en el espacio 2D para leerlas como láminas.";
            if (!outcome.unreadList.empty()) text += " Sin leer: " + outcome.unreadList + ".";
            return text;
        }
        case DxfReadStatus::NoValidCoordinates:
            return "Ningún elemento del DXF tiene coordenadas válidas (números no finitos o desmesurados): no se ha "
                   "leído nada.";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new status has no sentence.
    return {};
}
