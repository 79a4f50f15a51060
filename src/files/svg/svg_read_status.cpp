/*
 * Turns the outcome of reading an SVG into the Spanish text shown to the user. A status picks one
 * whole sentence, while the notes are joined piece by piece, with a blank in front so the result
 * can follow another sentence directly.
 */
#include "files/svg/svg_read_status.h"

std::string statusText(SvgReadStatus status) {
    switch (status) {
        case SvgReadStatus::Done: return {};
        case SvgReadStatus::NotSvg: return "El archivo no es un SVG válido.";
        case SvgReadStatus::TooDeep:
            return "El SVG anida elementos a más de 200 niveles de profundidad y no se puede leer entero: no se ha "
                   "leído.";
        case SvgReadStatus::BadSvgz:
            return "El SVG comprimido (.svgz) está dañado o cortado y no se puede descomprimir.";
        case SvgReadStatus::TooLarge: return "El SVG es demasiado grande para leerlo.";
        case SvgReadStatus::NoSvgElement: return "El archivo no contiene un elemento <svg>.";
        case SvgReadStatus::NoSheets: return "El archivo no contiene láminas.";
        case SvgReadStatus::NoGeometry: return "No se ha encontrado geometría que se pueda leer en el SVG.";
        case SvgReadStatus::NoValidCoordinates:
            return "Ningún dibujo del SVG tiene coordenadas válidas (números no finitos o desmesurados): no se ha "
                   "leído nada.";
        case SvgReadStatus::OverItemBudget:
            return "El SVG tiene muchos más elementos de los que caben en lo que ocupa comprimido: no se ha leído.";
    }
    // Every enumerator returns inside the switch, so only a value outside the enumeration gets
    // here. Having no default lets compilers warn when a new status lacks its sentence.
    return {};
}

std::string svgReadNote(const SvgReadNotes& notes) {
    std::string out;
    if (notes.cutOff) out += " El archivo SVG está cortado: se ha leído hasta donde llega y falta lo que seguía.";
    if (notes.unreadUses == 1) out += " 1 referencia <use> sin leer.";
    else if (notes.unreadUses > 1) out += " " + std::to_string(notes.unreadUses) + " referencias <use> sin leer.";
    return out;
}
