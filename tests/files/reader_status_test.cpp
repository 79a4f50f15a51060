/*
 * Pins the Spanish sentence for the outcomes of the ZIP, SVG, OBJ, DXF and STL readers. Each test
 * builds outcomes by hand, without reading a file, and compares what statusText returns with the
 * full sentence. A default outcome must count as done and give an empty text, so a caller can show
 * the result without asking first. SVG and OBJ also have notes for a reading that succeeded but
 * left something out. The tests share nothing and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/codec/zip_status.h"
#include "files/dxf/dxf_read_status.h"
#include "files/obj/obj_read_status.h"
#include "files/stl/stl_read_status.h"
#include "files/svg/svg_read_status.h"

// Every status a reader ends in has the sentence the user has always read
// for it; the sentences are written here as users see them. Done has none.

TEST(ZipStatus, EveryStatusHasItsSentence) {
    using S = ZipStatus;
    // The case holds a whole outcome and not just a status, because some sentences end with the
    // name of the part of the archive that failed.
    struct Case {
        ZipOutcome outcome;
        const char* text;
    };
    // Statuses that concern one part carry its name as the second member; those about the whole
    // archive leave it empty, and their sentence has no place for it.
    const Case cases[] = {
        {{S::Empty}, "El archivo está vacío o dañado."},
        {{S::NoIndex}, "No es un archivo de proyecto válido (no se encuentra su índice)."},
        {{S::Cut}, "El archivo de proyecto está cortado."},
        {{S::IndexDamaged}, "El índice del proyecto está dañado."},
        {{S::PartDamaged, "modelo.obj"}, "Una parte del proyecto está dañada: modelo.obj"},
        {{S::Encrypted}, "El proyecto está cifrado y no se puede abrir."},
        {{S::TooBig}, "El proyecto es demasiado grande para abrirlo."},
        {{S::PartTooBig, "laminas.svg"},
         "Una parte del proyecto es demasiado grande para abrirla (más de 256 MB): laminas.svg"},
        {{S::PartExpands, "bomba.obj"},
         "Una parte del proyecto dice descomprimirse a un tamaño desmesurado para lo que ocupa: bomba.obj"},
        {{S::CannotInflate, "modelo.obj"}, "No se ha podido descomprimir: modelo.obj"},
        {{S::Method, "modelo.obj"}, "Compresión no admitida en modelo.obj"},
        {{S::CheckFailed, "proyecto.json"}, "Una parte del proyecto no pasa la comprobación: proyecto.json"},
        {{S::WriteTooBig}, "El proyecto es demasiado grande para guardarlo en un solo archivo."},
    };
    for (const Case& c : cases) EXPECT_EQ(statusText(c.outcome), c.text);
    // A default outcome has to be Done. If the default were some failure, a reader that went well
    // would show an error.
    EXPECT_EQ(statusText(ZipOutcome{}), "");
    EXPECT_TRUE(ZipOutcome{}.done());
    // The name comes from the archive: a line break cannot break the sentence.
    EXPECT_EQ(statusText({S::Method, "a\nb.obj"}), "Compresión no admitida en a?b.obj");
}

TEST(SvgReadStatus, EveryStatusHasItsSentence) {
    using S = SvgReadStatus;
    // Only the status is kept here, since the SVG sentences depend on nothing else in the outcome.
    struct Case {
        SvgReadStatus status;
        const char* text;
    };
    const Case cases[] = {
        {S::NotSvg, "El archivo no es un SVG válido."},
        {S::TooDeep,
         "El SVG anida elementos a más de 200 niveles de profundidad y no se puede leer entero: no se ha leído."},
        {S::BadSvgz, "El SVG comprimido (.svgz) está dañado o cortado y no se puede descomprimir."},
        {S::TooLarge, "El SVG es demasiado grande para leerlo."},
        {S::NoSvgElement, "El archivo no contiene un elemento <svg>."},
        {S::NoSheets, "El archivo no contiene láminas."},
        {S::NoGeometry, "No se ha encontrado geometría que se pueda leer en el SVG."},
        {S::NoValidCoordinates,
         "Ningún dibujo del SVG tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído nada."},
    };
    for (const Case& c : cases) {
        // statusText takes either the bare status or the outcome around it, and both ways must
        // give the same words.
        EXPECT_EQ(statusText(c.status), c.text);
        EXPECT_EQ(statusText(SvgReadOutcome{c.status}), c.text);
    }
    EXPECT_EQ(statusText(S::Done), "");
    EXPECT_TRUE(SvgReadOutcome{}.done());
    // The notes of a reading that went through.
    EXPECT_EQ(svgReadNote({}), "");
    // The members are the number of unread references and whether the file is cut, yet the cut is
    // told first. The note begins with a space because it is meant to follow another sentence. One
    // reference takes the singular.
    EXPECT_EQ(svgReadNote({1, true}),
              " El archivo SVG está cortado: se ha leído hasta donde llega y falta lo que seguía. 1 referencia <use> "
              "sin leer.");
    // Above one the noun turns plural, and without the cut its sentence disappears with no double
    // space left behind.
    EXPECT_EQ(svgReadNote({3, false}), " 3 referencias <use> sin leer.");
}

TEST(ObjReadStatus, EveryStatusHasItsSentence) {
    using S = ObjReadStatus;
    struct Case {
        ObjReadStatus status;
        const char* text;
    };
    const Case cases[] = {
        {S::NoGeometry, "El archivo no contiene geometría OBJ (caras o líneas)."},
        {S::NothingRead, "No se ha podido leer ningún fendro."},
        {S::NoMemory, "No hay memoria suficiente para leer el archivo OBJ."},
        {S::NoValidCoordinates,
         "Ningún fendro del OBJ tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído nada."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusText(c.status), c.text);
        // The outcome's other members stay at their defaults and must not alter the sentence.
        EXPECT_EQ(statusText(ObjReadOutcome{c.status}), c.text);
    }
    EXPECT_EQ(statusText(S::Done), "");
    EXPECT_TRUE(ObjReadOutcome{}.done());
    // The notes of a reading that went through.
    EXPECT_EQ(objReadNote({}), "");
    // All the parts at once, in a fixed order: the incomplete last line, the object lost between
    // vertices and faces, then the elements left out. The third member is the name of that lost
    // object.
    EXPECT_EQ(objReadNote({true, true, "Caja", 1}),
              " El archivo termina antes de tiempo: su última línea está incompleta y no se ha leído. El archivo se "
              "corta entre los vértices y las caras de «Caja»: ese fendro se ha perdido. Se ha dejado fuera 1 cara o "
              "línea con índices de vértice no válidos.");
    // With an empty name the sentence speaks of the last object instead of printing empty
    // quotation marks. The count of 4 changes the verb as well as the noun, from "Se ha dejado" to
    // "Se han dejado".
    EXPECT_EQ(objReadNote({false, true, "", 4}),
              " El archivo se corta entre los vértices y las caras de su último fendro: ese fendro se ha perdido. Se "
              "han dejado fuera 4 caras o líneas con índices de vértice no válidos.");
}

TEST(DxfReadStatus, EveryStatusHasItsSentence) {
    using S = DxfReadStatus;
    // After the status come a name, the number of paper space layouts and a list of the entity
    // types that were not read.
    struct Case {
        DxfReadOutcome outcome;
        const char* text;
    };
    // The sentence for no geometry grows by pieces: the layouts are mentioned only when their
    // number isn't 0, and the unread types only when the list isn't empty. The cases try neither,
    // each alone, and both together. The empty braces skip the name to reach the number.
    const Case cases[] = {
        {{S::NotDxf}, "El archivo no es un DXF válido."},
        {{S::Binary}, "El archivo no es un DXF de texto válido (¿es un DXF binario?)."},
        {{S::TooBig}, "El archivo DXF es demasiado grande para leerlo (más de 1 GB)."},
        {{S::NoMemory}, "No hay memoria suficiente para leer este DXF."},
        {{S::CannotOpen, "/tmp/plano.dxf"}, "No se ha podido abrir: /tmp/plano.dxf"},
        {{S::NoGeometry}, "No se ha encontrado geometría que se pueda leer en el DXF."},
        {{S::NoGeometry, {}, 1},
         "No se ha encontrado geometría que se pueda leer en el DXF. Tiene 1 presentación (espacio papel): impórtalo "
         "en el espacio 2D para leerlas como láminas."},
        {{S::NoGeometry, {}, 2, "3DSOLID ×4, BODY ×1"},
         "No se ha encontrado geometría que se pueda leer en el DXF. Tiene 2 presentaciones (espacio papel): "
         "impórtalo en el espacio 2D para leerlas como láminas. Sin leer: 3DSOLID ×4, BODY ×1."},
        {{S::NoGeometry, {}, 0, "REGION ×2"},
         "No se ha encontrado geometría que se pueda leer en el DXF. Sin leer: REGION ×2."},
        {{S::NoValidCoordinates},
         "Ningún elemento del DXF tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído "
         "nada."},
    };
    for (const Case& c : cases) EXPECT_EQ(statusText(c.outcome), c.text);
    EXPECT_EQ(statusText(DxfReadOutcome{}), "");
    EXPECT_TRUE(DxfReadOutcome{}.done());
}

TEST(StlReadStatus, EveryStatusHasItsSentence) {
    // The name given in the outcome closes the sentence, as with the DXF that can't be opened.
    EXPECT_EQ(statusText(StlReadOutcome{StlReadStatus::Unreadable, "cubo.stl"}), "No se ha podido leer el STL: cubo.stl");
    EXPECT_EQ(statusText(StlReadOutcome{}), "");
    EXPECT_TRUE(StlReadOutcome{}.done());
}
