#include <gtest/gtest.h>

#include <string>

#include "app/project/project_open_status.h"

// Every refusal of an open has the sentence the user has always read for it;
// the sentences are written here as users see them. A reader's refusal is
// the reader's own sentence, inside the project's words for an archive.
TEST(ProjectOpenStatus, EveryStatusHasItsSentence) {
    using S = ProjectOpenStatus;
    struct Case {
        ProjectOpenOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {{S::TooBig, "casa.fendro"}, "El archivo «casa.fendro» es demasiado grande para abrirlo."},
        {{S::CannotOpen, "/tmp/falta.obj"}, "No se ha podido abrir: /tmp/falta.obj"},
        {{S::Archive, {}, {ZipStatus::Encrypted}}, "El proyecto está cifrado y no se puede abrir."},
        {{.status = S::ArchiveModel, .obj = ObjReadStatus::NothingRead},
         "El modelo del proyecto no se ha podido leer: No se ha podido leer ningún fendro."},
        {{.status = S::ArchiveSheets, .file = "laminas.svg", .svg = SvgReadStatus::NotSvg},
         "No se ha abierto el proyecto: su entrada «laminas.svg» está dañada y se perderían las láminas. El archivo "
         "no es un SVG válido."},
        {{.status = S::Sheets, .svg = SvgReadStatus::BadSvgz},
         "El SVG comprimido (.svgz) está dañado o cortado y no se puede descomprimir."},
        {{.status = S::Model, .obj = ObjReadStatus::NoGeometry},
         "El archivo no contiene geometría OBJ (caras o líneas)."},
    };
    for (const Case& c : cases) EXPECT_EQ(statusText(c.outcome), c.text);
    EXPECT_EQ(statusText(ProjectOpenOutcome{}), "");
    EXPECT_TRUE(ProjectOpenOutcome{}.done());
}
