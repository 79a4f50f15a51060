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
#include "files/svg/svg_read_status.h"
#include "model/document.h"

struct SvgPointBudget;

// Reads the whole SVG file into the caller's sheets Document, then repairs
// it (Document::sanitize). The bytes may be gzip-compressed (".svgz") or
// UTF-16 text (svg_bytes.h). Done, with what the reading noticed in the
// notes, on success. Refused with the document untouched: NotSvg (no XML
// element at all), TooDeep, the statuses of decodeSvgBytes (a damaged
// compressed file), NoSvgElement, NoSheets (marked as several sheets, none
// found), NoGeometry (a foreign drawing from which nothing could be built),
// TooLarge (the reader's caps); or NoValidCoordinates with the document
// replaced and emptied by the repair.
SvgReadOutcome readDocumentSvg(const std::string& text, Document& sheets);
// The same with a cap of its own on the small items the text may make (XML
// elements and stored attributes, and points of path data, each counted
// against it), below the reader's general caps: past it, OverItemBudget
// with the document untouched. A project archive's sheets entry takes the
// cap that what it takes packed allows (zipEntryItemBudget), so that a few
// kilobytes cannot make millions of elements.
SvgReadOutcome readDocumentSvg(const std::string& text, Document& sheets, size_t maxItems);
// The same with the status's sentence in message on failure, or on success
// the words of svgReadNote when the reading noticed something (a cut-off
// file, unread references; message is left as it was otherwise). This is
// the function the project commands take as their sheets reader.
bool readDocumentSvg(const std::string& text, Document& sheets, std::string& message);

// readDocumentSvg's reading without the final repair and coordinate check;
// maxItems as above (kXmlMaxItems: no cap of its own).
SvgReadStatus readSvgSheets(const std::string& text, Document& sheets, SvgReadNotes* notes = nullptr,
                            size_t maxItems = kXmlMaxItems);

// Reads one sheet from an "svg" element (the root, or a nested sheet) into
// document, replacing it wholly on success. NoGeometry or TooLarge (the
// budget ran out), the document untouched, for a foreign drawing; a native
// sheet always succeeds.
SvgReadStatus readSheetSvg(const XmlNode& element, bool native, Document& document, bool nested,
                           SvgPointBudget& budget);
