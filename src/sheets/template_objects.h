#pragma once

// The two forms of a sheet template: the template record (sheet_records.h)
// and a blank sheet whose ordinary objects are its elements, which the
// template editor lets the user draw on with the 2D tools. Pure apart from
// the picture files: pictures travel through files because image objects
// refer to files.

#include <string>
#include <vector>

#include "model/document.h"
#include "model/sheet_records.h"

// The design sheet of a template: a sheets document of the template's paper
// size at scale 1, text height textHeight, named "Plantilla «name»", with one
// layer "Plantilla" (black, 0.25 mm) and one object per element, in the
// order rectangles, polygons, lines, texts, images: solid fills "Relleno",
// lines "Línea", texts "Texto" (a bold text keeps its flag as p1 = 1),
// images "Imagen" at opacity 1. The k-th picture (k counted over all of
// them) is written into imageFolder as "Fendro.logo<k>.jpg" (JPEG data) or
// ".png" and referred to by that plain name, so imageFolder must be the
// folder image references are read from while designing; each written path
// is appended to tempFiles. A picture that cannot be written (or an empty
// imageFolder) is left out without a message, its number used up all the
// same.
Document buildTemplateDocument(const SheetTemplate& tpl, double textHeight, const std::string& imageFolder,
                               std::vector<std::string>& tempFiles);

// The template collected from the printable objects of the document's
// current sheet, under that name and the sheet's paper size; coordinates
// are turned into paper millimetres by the sheet's scale. Solid fills
// become rectangles (four-point axis-parallel loops) or polygons, in the
// colour a translucent fill shows over white paper; patterned fills and
// dimensions become 0.13 mm lines (a dimension also its text); curves,
// leaders and mesh edges become straight lines of their weight; each line
// of a text becomes a text (bold when the object carries the flag); images
// keep their file's bytes, read from imageFolder through readImageFile
// (size checked before reading), and are left out when that fails or their
// frame has no size. Viewport windows are not collected.
SheetTemplate collectTemplate(const Document& doc, const std::string& name, const std::string& imageFolder);

// Adds the template of the document's current sheet to it as plain objects
// on the layer "Plantilla" (found by name or added, black, 0.25 mm), after
// the others: the elements of buildTemplateDocument with the placeholders of
// the texts filled in from the sheet's data, in sheet units (paper
// millimetres divided by the sheet's drawing scale, taken as 1 when not
// above 0). Pictures are left out. For writers that draw only objects (the
// R12 DXF); nothing happens when the sheet has no template.
void appendTemplateObjects(Document& sheet);

// Whether a text object carries the bold flag of a template text.
bool isBoldTemplateText(const Object& text);
