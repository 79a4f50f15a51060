/*
 * Builds the sentence for a refused open by switching on the outcome's status. A refusal that came
 * from a reader goes to the statusText overload for that reader's own type, so just the member
 * that belongs to the status is read and the others may hold their defaults.
 */
#include "app/project/project_open_status.h"

std::string statusText(const ProjectOpenOutcome& outcome) {
    switch (outcome.status) {
        case ProjectOpenStatus::Done: return {};
        case ProjectOpenStatus::TooBig: return "El archivo «" + outcome.file + "» es demasiado grande para abrirlo.";
        case ProjectOpenStatus::CannotOpen: return "No se ha podido abrir: " + outcome.file;
        case ProjectOpenStatus::Archive: return statusText(outcome.zip);
        case ProjectOpenStatus::ArchiveModel:
            return "El modelo del proyecto no se ha podido leer: " + statusText(outcome.obj);
        case ProjectOpenStatus::ArchiveSheets:
            return "No se ha abierto el proyecto: su entrada «" + outcome.file +
                   "» está dañada y se perderían las láminas. " + statusText(outcome.svg);
        case ProjectOpenStatus::ArchiveItems:
            return "No se ha abierto el proyecto: su entrada «" + outcome.file +
                   "» tiene muchísimos más elementos de los que caben en lo que ocupa comprimida. Un proyecto "
                   "guardado por Fendro nunca es así: el archivo está dañado o manipulado.";
        case ProjectOpenStatus::Sheets: return statusText(outcome.svg);
        case ProjectOpenStatus::Model: return statusText(outcome.obj);
    }
    // With no default label, compilers that check enum switches can flag a status left without a
    // sentence. A value outside the enumeration ends here with the same empty text as Done.
    return {};
}
