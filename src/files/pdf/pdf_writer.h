#pragma once

// The sheets as one PDF 1.4 file held in memory: one page per sheet (or only
// the current one), each exactly its paper size, text in the two standard
// Helvetica faces, reference and template images as deflated RGB with a
// grey soft mask, translucent fills through graphics states. The document
// must already be composed (viewport windows turned into plain linework);
// this only writes what it is given. Writing the bytes to disk, and the
// message of a failed write, belong to the callers.

#include <string>

#include "files/pdf/pdf_images.h"
#include "model/document.h"

// The writer. loader: null (or empty) to leave reference images out;
// report: null, else its counts are added to. Always returns a complete file.
std::string writeSheetsPdf(const Document& doc, bool onlyActive, const PdfImageLoader* loader,
                           PdfImageReport* report);

// writeSheetsPdf with report (when not null) set to zero first.
std::string writeSheetsPdfWithImages(const Document& doc, bool onlyActive, const PdfImageLoader& loader,
                                     PdfImageReport* report);

// Without images: a copy without image objects when the document has any.
std::string writeSheetsPdfPlain(const Document& doc, bool onlyActive);
// Every sheet, without images.
std::string writeAllSheetsPdf(const Document& doc);

// The loader the export commands pass: a reference is read relative to the
// project's folder (empty: the current folder) through readImageFile, so
// only a regular picture file of bounded size inside that folder is read,
// whatever the working folder of the program.
PdfImageLoader pdfImageLoader(const std::string& projectFolder);
