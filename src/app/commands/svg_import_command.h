#pragma once

// The "import SVG" command: a drawing of another program (or a sheets file
// of this one) read from an SVG file and added to the current sheet as one
// undo step. Its layers join the sheet's layers of the same name (new names
// are appended); objects keep their size on paper whatever the sheet's
// scale; linked pictures are kept only when they lead, from the SVG's own
// folder, to a regular image file of bounded size. Main thread only.

#include <string>

#include "model/document.h"

// Largest SVG file the import reads.
inline constexpr unsigned long long kMaxSvgImportBytes = 256ull << 20;

// Reads the file at path and adds its drawing to the current sheet of
// sheet. True with "Importado «plano.svg»: 12 objetos." (and, when pictures
// were left out, " Se han omitido 2 imágenes que no se pueden leer."); false
// with the document untouched and "No se puede leer el archivo «plano.svg».",
// "El archivo «plano.svg» es demasiado grande para importarlo." or the
// reader's sentence.
bool importSvgIntoSheet(const std::string& path, Document& sheet, std::string& message);

// The command: shows the sheets, takes one undo step and imports; the
// outcome goes to the status line.
void importSvgFile(const std::string& path);
