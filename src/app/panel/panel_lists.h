#pragma once

// The lists of the right panel (the "Fendros" tab is in panel_objects.h):
// the "Medidas" tab (the named measures, their
// values and the bindings that follow them) and, in the sheets space, the
// section of the current sheet (paper, orientation, scale). Pure helpers
// build the rows and texts; the edits are one undo step each on the active
// document. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct Document;
struct PanelFrame;

// --- named measures ---------------------------------------------------------------
// The text with every whole identifier `from` (as the expression parser
// reads identifiers) replaced by `to`.
std::string renameIdentifier(const std::string& text, const std::string& from, const std::string& to);
// Renames a measure of the active document (the typed name trimmed of
// blanks) and rewrites the bindings that use it in every object list of the
// document (every sheet) and of the other space's document unless that one
// has a measure of the old name itself. False with a Spanish sentence in
// msg when the new name is not a measure name ("Nombre no válido: empieza
// por una letra y usa solo letras, cifras o «_» (sin espacios).") or is
// taken ("Ya hay una medida que se llama «x».") or the old one does not
// exist; true without a change for the same name. One undo step.
bool renameMeasure(const std::string& from, const std::string& to, std::string& msg);
// Removes a measure; the objects bound to it keep their current values and
// lose those bindings, in every list as above. The status says
// removedMeasureStatus. One undo step.
bool removeMeasure(const std::string& name);
// "Medida «x» quitada." with no piece kept, else "Medida «x» quitada; 3
// piezas se quedan con su valor actual." (plural also for one).
std::string removedMeasureStatus(const std::string& name, int kept);
// Sets a measure's value (mm, finite), updates the bound objects and the
// other copies of the components whose pieces changed, in one undo step,
// and says "«grosor» = 25 mm · 2 piezas puestas al día.". False, changing
// nothing, for an unknown name or a value not finite.
bool setMeasureValue(const std::string& name, double millimetres);
// The name a new measure gets: "grosor" when free, else the first free of
// "medida2", "medida3", …
std::string newMeasureName(const Document& doc);
// The tab's "Nueva medida con nombre": appends newMeasureName with 19 mm
// when the list was empty, else 10 work units, in one undo step, and says
// how to use it.
void startNewMeasure();
// How many bindings of the current object list use the measure.
int boundParameterCount(const Document& doc, const std::string& name);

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
float drawMeasuresTab(const PanelFrame& f, float y);
