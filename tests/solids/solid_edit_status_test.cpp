/*
 * Checks the Spanish sentence that statusText produces for the outcome of a solid edit. Both tests
 * build outcomes by hand, without running any geometry, and compare the whole text, so a changed
 * accent, space or full stop fails them. The first goes through a table of statuses in their plain
 * wording; the second sets the outcome's other inputs, namely the chamfer flag, the detail text
 * and the nested boolean result, and checks how each one alters the sentence.
 */
#include <gtest/gtest.h>

#include <string>

#include "solids/solid_edit_status.h"

namespace {

// Builds an outcome with no boolean result of its own. The defaults give the plain wording:
// rounding rather than chamfer, and no detail. Cases that need a boolean result are
// brace-initialised instead, since there is no parameter for it here.
SolidEditOutcome outcomeOf(SolidEditStatus status, bool chamfer = false, std::string detail = {}) {
    SolidEditOutcome outcome{status};
    outcome.chamfer = chamfer;
    outcome.detail = std::move(detail);
    return outcome;
}

}  // namespace

// Every status an edit of a solid ends in has the sentence the user has
// always read for it; the sentences are written here as users see them.
TEST(SolidEditStatus, EveryStatusHasItsSentence) {
    using S = SolidEditStatus;
    struct Case {
        SolidEditOutcome outcome;
        const char* text;
    };
    // The loop below sees only what is listed here, so a new status needs its own row to be
    // covered. Boolean shows the nested result's sentence alone, while RoundingFailed puts that
    // same sentence in parentheses with its full stop kept, hence "fallado.):".
    const Case cases[] = {
        {{S::Boolean, {BooleanStatus::Failed}}, "La operación booleana ha fallado."},
        {outcomeOf(S::NoFaceThere), "No hay ninguna cara ahí."},
        {outcomeOf(S::ZeroDistance), "La distancia es cero."},
        {outcomeOf(S::BadDistance), "La distancia no es válida."},
        {outcomeOf(S::DegenerateFace), "La cara está degenerada."},
        {outcomeOf(S::FaceNotMovable),
         "Solo se pueden empujar o tirar caras de sólidos cerrados, de superficies planas sueltas, o caras cuyas "
         "vecinas sean perpendiculares."},
        {outcomeOf(S::FaceThroughSolid),
         "La cara atravesaría el sólido: empuja menos de lo que mide hasta la cara opuesta."},
        {outcomeOf(S::FaceCrossesSolid), "La cara se cruzaría con otra parte del fendro."},
        {outcomeOf(S::FaceCrossesSurface), "La cara se cruzaría con otra parte de la superficie."},
        {outcomeOf(S::SurfaceTooDense),
         "La superficie es demasiado densa para comprobar que la cara no se cruce con otra parte de ella."},
        {outcomeOf(S::NoFaceOutline), "No se ha podido obtener el contorno de la cara."},
        {outcomeOf(S::NoFacePrism), "No se ha podido construir el prisma de la cara."},
        {outcomeOf(S::SurfaceNotClosable), "La superficie tiene bordes que no se pueden cerrar."},
        {outcomeOf(S::NoMemoryForFace), "No hay memoria suficiente para empujar esa cara."},
        {outcomeOf(S::BadDepth), "La profundidad tiene que ser mayor que cero."},
        {outcomeOf(S::NotClosedSolid), "El fendro no es un sólido cerrado."},
        {outcomeOf(S::BadProfiles), "Los perfiles tienen que ser curvas cerradas y planas."},
        {outcomeOf(S::ValueNotPositive), "El valor tiene que ser mayor que cero."},
        {outcomeOf(S::NoEdges), "No hay aristas elegidas."},
        {outcomeOf(S::RoundingNeedsSolid), "El redondeo de aristas necesita un sólido cerrado."},
        {outcomeOf(S::BadChain), "La cadena de aristas no es válida."},
        {outcomeOf(S::FacesAngle),
         "Las caras de esa cadena son casi paralelas o forman un ángulo demasiado cerrado."},
        {outcomeOf(S::ChainTooLong), "La cadena es demasiado larga."},
        {outcomeOf(S::ValueOverFace), "El radio es mayor que una de las caras de esa arista: no se cambia nada."},
        {outcomeOf(S::ValueOverCurvature),
         "El radio no cabe en la curvatura de esa arista (la herramienta se solaparía)."},
        {outcomeOf(S::ToolNotClosed), "No se ha podido cerrar la herramienta de redondeo."},
        {outcomeOf(S::ToolNotBuilt), "No se ha podido construir la herramienta de redondeo."},
        {outcomeOf(S::ToolNoVolume), "La herramienta de redondeo no tiene volumen: el valor no cabe en esa arista."},
        {{S::RoundingFailed, {BooleanStatus::Failed}},
         "No se ha podido redondear esa arista (La operación booleana ha fallado.): el valor no cabe o la forma es "
         "demasiado complicada. No se cambia nada."},
        {outcomeOf(S::ResultNotClean),
         "El resultado no sale limpio (malla abierta o con defectos): el valor no cabe o la forma es demasiado "
         "complicada. No se cambia nada."},
        {outcomeOf(S::VolumeUnexpected),
         "El redondeo no sale como se esperaba (el volumen cambia de forma anómala): el valor no cabe en las caras "
         "de esa arista. No se cambia nada."},
    };
    // EXPECT rather than ASSERT, so one wrong sentence doesn't hide the others after it.
    for (const Case& c : cases) EXPECT_EQ(statusText(c.outcome), c.text);
    // An outcome nobody has filled in must give an empty text, not some status's sentence.
    EXPECT_EQ(statusText(SolidEditOutcome{}), "");
}

// The wordings that change: a chamfer's, the extrusion's own sentence after
// a prism that could not be built, and the boolean's sentence inside a
// failed rounding.
TEST(SolidEditStatus, SentencesTakeWhatTheOutcomeNames) {
    using S = SolidEditStatus;
    // With the flag false, the table above expects "El radio" for this same status; only the
    // subject changes.
    EXPECT_EQ(statusText(outcomeOf(S::ValueOverFace, true)),
              "El chaflán es mayor que una de las caras de esa arista: no se cambia nada.");
    EXPECT_EQ(statusText(outcomeOf(S::ValueOverCurvature, true)),
              "El chaflán no cabe en la curvatura de esa arista (la herramienta se solaparía).");
    EXPECT_EQ(statusText(outcomeOf(S::VolumeUnexpected, true)),
              "El chaflán no sale como se esperaba (el volumen cambia de forma anómala): el valor no cabe en las caras "
              "de esa arista. No se cambia nada.");
    // Two inputs act at once: the flag turns "redondear" into "achaflanar", and EmptyResult
    // supplies the sentence in parentheses.
    SolidEditOutcome chamfer{S::RoundingFailed, {BooleanStatus::EmptyResult}};
    chamfer.chamfer = true;
    EXPECT_EQ(statusText(chamfer),
              "No se ha podido achaflanar esa arista (El resultado está vacío.): el valor no cabe o la forma es "
              "demasiado complicada. No se cambia nada.");
    // The detail follows the status's sentence after one space. With an empty detail the table
    // expects no trailing space, so the separator must depend on there being a detail.
    EXPECT_EQ(statusText(outcomeOf(S::NoFacePrism, false, "Uno.")),
              "No se ha podido construir el prisma de la cara. Uno.");
    EXPECT_EQ(statusText(outcomeOf(S::BadProfiles, false, "Dos.")),
              "Los perfiles tienen que ser curvas cerradas y planas. Dos.");
    // The boolean result's own fields reach the text: Minuend selects "El sólido del que se resta"
    // and the 6 becomes "6 aristas abiertas".
    EXPECT_EQ(statusText(SolidEditOutcome{S::Boolean, {BooleanStatus::PieceOpen, PieceRole::Minuend, 0, 6}}),
              "El sólido del que se resta no es un sólido cerrado (tiene 6 aristas abiertas): ciérralo con Tapar o "
              "Coser antes de la operación.");
}
