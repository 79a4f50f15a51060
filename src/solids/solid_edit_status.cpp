/*
 * Turns the outcome of a solid edit into the Spanish sentence shown to the user. The status picks
 * the sentence; the other fields of the outcome only refine it: the boolean's own reason, the
 * extrusion's detail, or the wording for a chamfer instead of a fillet. Nothing is stored or
 * changed, so the text can be looked up at any time after the edit.
 */
#include "solids/solid_edit_status.h"

namespace {

// A sentence followed by a blank and the extrusion's own one, when it left
// one.
std::string withDetail(std::string text, const std::string& detail) {
    // Without a detail the sentence stays as it is, with no trailing blank.
    if (!detail.empty()) text += " " + detail;
    return text;
}

}  // namespace

std::string statusText(const SolidEditOutcome& outcome) {
    const bool chamfer = outcome.chamfer;
    // The switch has no default, so a compiler that checks enum switches can point out a status
    // added without a sentence.
    switch (outcome.status) {
        case SolidEditStatus::Done: return {};
        // This is the overload for BooleanOutcome, not a recursive call: the boolean's sentence is
        // passed on unchanged.
        case SolidEditStatus::Boolean: return statusText(outcome.boolean);
        case SolidEditStatus::NoFaceThere: return "No hay ninguna cara ahí.";
        case SolidEditStatus::ZeroDistance: return "La distancia es cero.";
        case SolidEditStatus::BadDistance: return "La distancia no es válida.";
        case SolidEditStatus::DegenerateFace: return "La cara está degenerada.";
        case SolidEditStatus::FaceNotMovable:
            return "Solo se pueden empujar o tirar caras de sólidos cerrados, de superficies planas sueltas, o caras "
                   "cuyas vecinas sean perpendiculares.";
        case SolidEditStatus::FaceThroughSolid:
            return "La cara atravesaría el sólido: empuja menos de lo que mide hasta la cara opuesta.";
        case SolidEditStatus::FaceCrossesSolid: return "La cara se cruzaría con otra parte del fendro.";
        case SolidEditStatus::FaceCrossesSurface: return "La cara se cruzaría con otra parte de la superficie.";
        case SolidEditStatus::SurfaceTooDense:
            return "La superficie es demasiado densa para comprobar que la cara no se cruce con otra parte de ella.";
        case SolidEditStatus::NoFaceOutline: return "No se ha podido obtener el contorno de la cara.";
        case SolidEditStatus::NoFacePrism:
            // The detail is optional: when the extrusion left none, the user reads only the
            // general sentence.
            return withDetail("No se ha podido construir el prisma de la cara.", outcome.detail);
        case SolidEditStatus::SurfaceNotClosable: return "La superficie tiene bordes que no se pueden cerrar.";
        case SolidEditStatus::NoMemoryForFace: return "No hay memoria suficiente para empujar esa cara.";
        case SolidEditStatus::BadDepth: return "La profundidad tiene que ser mayor que cero.";
        case SolidEditStatus::NotClosedSolid: return "El fendro no es un sólido cerrado.";
        case SolidEditStatus::BadProfiles:
            return withDetail("Los perfiles tienen que ser curvas cerradas y planas.", outcome.detail);
        case SolidEditStatus::ValueNotPositive: return "El valor tiene que ser mayor que cero.";
        case SolidEditStatus::NoEdges: return "No hay aristas elegidas.";
        case SolidEditStatus::RoundingNeedsSolid: return "El redondeo de aristas necesita un sólido cerrado.";
        case SolidEditStatus::BadChain: return "La cadena de aristas no es válida.";
        case SolidEditStatus::FacesAngle:
            return "Las caras de esa cadena son casi paralelas o forman un ángulo demasiado cerrado.";
        case SolidEditStatus::ChainTooLong: return "La cadena es demasiado larga.";
        case SolidEditStatus::ValueOverFace:
            // One operand has to be a std::string, because two character literals cannot be joined
            // with +. Both subjects are masculine singular, so the rest of the sentence fits
            // either; a new subject must agree with it too.
            return std::string(chamfer ? "El chaflán" : "El radio") +
                   " es mayor que una de las caras de esa arista: no se cambia nada.";
        case SolidEditStatus::ValueOverCurvature:
            return std::string(chamfer ? "El chaflán" : "El radio") +
                   " no cabe en la curvatura de esa arista (la herramienta se solaparía).";
        case SolidEditStatus::ToolNotClosed: return "No se ha podido cerrar la herramienta de redondeo.";
        case SolidEditStatus::ToolNotBuilt: return "No se ha podido construir la herramienta de redondeo.";
        case SolidEditStatus::ToolNoVolume:
            return "La herramienta de redondeo no tiene volumen: el valor no cabe en esa arista.";
        // The braces limit the scope of text; without them the later case labels would jump over
        // its initialisation, which does not compile.
        case SolidEditStatus::RoundingFailed: {
            std::string text = chamfer ? "No se ha podido achaflanar esa arista" : "No se ha podido redondear esa arista";
            // The boolean's reason goes in parentheses before the colon, and only when the boolean
            // really failed; otherwise the brackets would enclose an empty sentence.
            if (!outcome.boolean.done()) text += " (" + statusText(outcome.boolean) + ")";
            return text + ": el valor no cabe o la forma es demasiado complicada. No se cambia nada.";
        }
        case SolidEditStatus::ResultNotClean:
            return "El resultado no sale limpio (malla abierta o con defectos): el valor no cabe o la forma es "
                   "demasiado complicada. No se cambia nada.";
        case SolidEditStatus::VolumeUnexpected:
            // Here the fillet is named as the operation, not by its radius as above, since the
            // sentence is about how the result came out.
            return std::string(chamfer ? "El chaflán" : "El redondeo") +
                   " no sale como se esperaba (el volumen cambia de forma anómala): el valor no cabe en las caras de "
                   "esa arista. No se cambia nada.";
    }
    // Every enumerator returns above; this is reached only by a value outside the enum, which then
    // reads like Done.
    return {};
}
