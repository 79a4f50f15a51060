#pragma once

// The parts list: a spreadsheet-ready table of what the model holds, one row
// for each group or component and one for each object outside any group,
// with the sizes of its bounding box in the document's work unit. The text is
// UTF-8 with a byte-order mark, fields separated by ";", a decimal comma and
// lines ended by CR LF, as spreadsheets with a decimal comma read it. The
// export command writes the text with writeFileAtomic and reports.

#include <string>
#include <string_view>

#include "model/vecmath.h"

struct Document;

// The whole CSV text: the mark, the header "Nombre;Capa;Tipo;Grupo;Ancho X
// (unit);Alto Z (unit);Profundidad Y (unit)", the rows of the groups with
// visible members (document order), then the rows of the visible objects
// outside any group (drawing order). Image objects are never listed. Never
// fails.
std::string writeObjectListCsv(const Document& doc);

// Appends one row: name;layer;type;group;X;Z;Y and CR LF, each size the
// box's extent divided by divisor with two decimals and a decimal comma (0,00
// for an empty box or a size that is not finite).
void appendCsvRow(std::string& out, std::string_view name, std::string_view layer, std::string_view type,
                  std::string_view group, const Box3& box, double divisor);

// One field: cut to at most 1000 bytes at a character boundary; an
// apostrophe in front of a text that a spreadsheet would take for a formula
// (it begins with "+", "-", "=", "@", a tab or a carriage return); wrapped
// in double quotes, inner quotes doubled, when it holds ";", a double quote,
// CR or LF, or begins or ends with a blank.
std::string csvField(std::string_view text);
