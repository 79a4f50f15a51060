#pragma once

// Sheet templates as SVG: the template group (a "g" with id "plantilla")
// that the sheets file holds once per sheet with a template, with the
// sheet's fields filled in, and the standalone template file of the folder
// "plantillas", written without fields. Coordinates of a SheetTemplate are
// paper millimetres from the bottom-left corner, y up; in the SVG y runs
// down from the top edge. No messages: the callers word their own.

#include <string>

#include "files/codec/xml_reader.h"
#include "model/sheet_records.h"

// Appends the template group (indent 2, its elements at indent 4) to out.
// fillIn (the sheets file) writes one "data-campo-KEY" attribute per field
// of the sheet whose key isSheetFieldKey accepts, and every text expanded
// through expandSheetFields; without it the texts are written as stored.
// The stored text always goes in "data-t", so placeholders survive.
void writeTemplateGroup(std::string& out, const PageInfo& page, const SheetTemplate& tpl, bool fillIn);

// The whole standalone template file.
std::string writeTemplateFile(const SheetTemplate& tpl);

// Replaces tpl by the content of a template group element: its name, size,
// rectangles, polygons (of three points or more), images (with data and a
// positive size), lines and texts. Other elements are ignored; missing
// attributes take their defaults (a line 0.25 mm wide, a text 2.5 mm high,
// black where no colour is readable).
void readTemplateGroup(const XmlNode& element, SheetTemplate& tpl);

// Reads a template file: the first element (depth first, in document order)
// with a "data-plantilla" attribute is the template. True when it has a
// name and a positive size; false for text that is not XML, a file without
// a template group, or a first group that is not usable (tpl may then have
// changed and must be dropped). A file that passes the reader's caps is
// refused.
bool readTemplateFile(const std::string& text, SheetTemplate& tpl);
