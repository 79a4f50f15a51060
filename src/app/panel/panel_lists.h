#pragma once

// The lists of the right panel: the "Fendros" tab (the object categories
// with their counts and eye switches, then the object list, one row per
// group or loose object), the "Medidas" tab (the named measures, their
// values and the bindings that follow them) and, in the sheets space, the
// section of the current sheet (paper, orientation, scale). Pure helpers
// build the rows and texts; the edits are one undo step each on the active
// document. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct Document;
struct PanelFrame;

// --- object list ---------------------------------------------------------------
// At most this many rows; a last row then says how many more there are.
inline constexpr size_t kObjectListRowLimit = 3000;
struct ObjectListRow {
    std::string label;
    int32_t objectId = 0;  // the object, or the group's first member
    int32_t groupId = 0;   // a group row; 0 for an object
    bool more = false;     // the "… y N más" row
};
// The rows of the current object list, top of the drawing order first:
// one per group (named after it, with its member count) and one per loose
// object; capped at kObjectListRowLimit plus the "more" row.
std::vector<ObjectListRow> objectListRows(const Document& doc);

// --- named measures ---------------------------------------------------------------
// The text with every whole identifier `from` (as the expression parser
// reads identifiers) replaced by `to`.
std::string renameIdentifier(const std::string& text, const std::string& from, const std::string& to);
// Renames a measure of the active document and rewrites the bindings that
// use it in every object list of the document (every sheet) and of the other
// space's document unless that one has a measure of the old name itself.
// False with a Spanish sentence in msg when the new name is not a measure
// name ("«x» no vale como nombre de medida: …") or is taken ("Ya hay una
// medida «x».") or the old one does not exist. One undo step.
bool renameMeasure(const std::string& from, const std::string& to, std::string& msg);
// Removes a measure; the objects bound to it keep their current values and
// lose those bindings, in every list as above. The status says "Medida «x»
// quitada; 3 piezas se quedan con su valor actual." One undo step.
bool removeMeasure(const std::string& name);
// Sets a measure's value (mm, finite) and updates the bound objects.
bool setMeasureValue(const std::string& name, double millimetres);
// Adds "medida1", "medida2", … (the first free) with the value 100 mm.
void startNewMeasure();

// --- the sheet ---------------------------------------------------------------------
// The paper name of a size in mm ("A4" … "A0", "A3"…, within 1 mm either
// way round), "Personalizado" otherwise.
std::string paperSizeName(double width, double height);
// "Horizontal" when not taller than wide, else "Vertical".
std::string paperOrientation(double width, double height);
// "1:50" for 0.02, "2:1" for 2; "—" for a scale not above 0 or not finite.
std::string drawingScaleText(double scale);
// Sets the current sheet's scale and every annotation's scale to 1 / scale
// in one undo step; a scale not above 0 or not finite changes nothing.
bool setSheetScale(double scale);

// Drawing of the tabs; each returns the y below it.
float drawObjectsTab(const PanelFrame& f, float y);
float drawMeasuresTab(const PanelFrame& f, float y);
