#pragma once

// Helpers shared by the project command files (saving, opening, recovery):
// the path texts of the commands and the bounded reading of an opened file.
// Not for other parts of the program.

#include <cstdint>
#include <string>

#include "files/codec/xml_reader.h"
#include "files/svg/svg_read_status.h"

struct Document;
struct SpaceState;

namespace project_detail {

// folder + "/" + name; the name alone when the folder is empty.
std::string joinPath(const std::string& folder, const std::string& name);

// The space that holds the model and the one that holds the sheets.
SpaceState& modelSpace();
SpaceState& sheetsSpace();

// The default save form (1 ".fendro", 0 folder; "guardar" of the defaults
// file) and whether a template is being designed.
int defaultForm();
bool templateDesign();

// Reads the sheets SVG (readDocumentSvg) into a copy and gives it to sheets
// only on success, keeping a model file name only when it names a file
// beside the sheets; on a refusal sheets are untouched. maxItems is the
// reader's cap of small items (an archive entry's zipEntryItemBudget):
// OverItemBudget past it.
SvgReadOutcome readSheetsSvg(const std::string& text, Document& sheets, size_t maxItems = kXmlMaxItems);

enum class ReadOutcome { Read, Failed, TooBig };
// Reads a regular file of at most cap bytes (never blocking on a FIFO).
ReadOutcome readBounded(const std::string& path, std::uint64_t cap, std::string& out);

}  // namespace project_detail
