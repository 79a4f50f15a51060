#pragma once

// Reading the sheets SVG file back into the sheets Document: the program's
// own files (root attribute "data-fendro"; one sheet, or several nested
// "svg" sheets side by side) with every object, layer, group, view
// definition, template and field they carry, and SVG drawings of other
// programs (vector editors, plotting libraries, browsers, CAD exports),
// which become one sheet. Objects keep the ids the file stores ("data-id"),
// so dimension anchors and array guides still point at the same objects
// after a save and reopen; a file without them gets fresh ids and loses the
// references it cannot map.
//
// The caller's document is replaced only at the end of a successful read,
// never partially. Main thread only.

#include <string>

#include "files/codec/xml_reader.h"
#include "model/document.h"

// The sentence for a foreign drawing from which nothing could be built; the
// SVG import into a sheet says the same.
inline constexpr const char* kSvgNoGeometryMessage =
    "No se ha encontrado geometr\u00eda que se pueda leer en el SVG.";

struct SvgPointBudget;

// What a reading noticed that the caller's report should say.
struct SvgReadNotes {
    // "use" references that name nothing, name themselves through a chain,
    // or pass the cap of elements read through references: not read.
    int64_t unreadUses = 0;
    // The text ends inside an element: the file was cut short and what it
    // held after the cut is missing.
    bool cutOff = false;
};

// The words the report adds for the notes, beginning with a blank and ending
// with a full stop (" El archivo SVG está cortado: se ha leído hasta donde
// llega y falta lo que seguía.", then " 1 referencia <use> sin leer." or
// " N referencias <use> sin leer."); empty when there is nothing to say.
std::string svgReadNote(const SvgReadNotes& notes);

// Reads the whole SVG file into the caller's sheets Document, then repairs
// it (Document::sanitize). The bytes may be gzip-compressed (".svgz") or
// UTF-16 text (svg_bytes.h). True on success. False with one Spanish
// sentence and the document untouched:
//   "El archivo no es un SVG válido." (no XML element at all),
//   "El SVG anida elementos a más de 200 niveles de profundidad y no se
//   puede leer entero: no se ha leído.",
//   the sentences of decodeSvgBytes (a damaged compressed file),
//   "El archivo no contiene un elemento <svg>.",
//   "El archivo no contiene láminas." (marked as several sheets, none found),
//   "No se ha encontrado geometría que se pueda leer en el SVG." (a foreign
//   drawing from which nothing could be built),
//   "El SVG es demasiado grande para leerlo." (the reader's caps);
// or false with the document replaced and emptied by the repair:
//   "Ningún dibujo del SVG tiene coordenadas válidas (números no finitos o
//   desmesurados): no se ha leído nada."
// On success message is left as it was, or set to the words of
// svgReadNote when the reading noticed something (a cut-off file, unread
// references). This is the function the project commands take as their
// sheets reader.
bool readDocumentSvg(const std::string& text, Document& sheets, std::string& message);
// The same, with what the reading noticed in notes (filled on success).
bool readDocumentSvgNoted(const std::string& text, Document& sheets, std::string& message, SvgReadNotes& notes);

// The same without the final repair and coordinate check.
bool readSvgSheets(const std::string& text, Document& sheets, std::string& message, SvgReadNotes* notes = nullptr);

// Reads one sheet from an "svg" element (the root, or a nested sheet) into
// document, replacing it wholly on success. False with a message and the
// document untouched for a foreign drawing without readable geometry or when
// the budget ran out; a native sheet always succeeds.
bool readSheetSvg(const XmlNode& element, bool native, Document& document, std::string& message, bool nested,
                  SvgPointBudget& budget);
