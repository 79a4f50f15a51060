#pragma once

// The template editor: a sheet template is drawn with the 2D tools on a
// blank sheet of its paper size that takes the place of the user's sheets,
// and left with "Guardar plantilla" (the template file is written and the
// current sheet takes the new template when it uses one of that name) or
// "Cancelar"; either way the sheets come back as they were (document, undo
// and redo history, file path, modified flag). The state is
// templateDesignState() (workspace/template_design.h). Main thread only.

#include <string>

#include "gfx/types.h"
#include "model/sheet_records.h"

// Opens the editor on a copy of the template; fileName is the file of the
// templates folder it was read from ("" for a new one). Ends the work
// through a viewport window first and goes to the sheets from the 3D space.
// The template's pictures are written into a private folder made for this
// opening; when that folder cannot be made the editor is not opened, the
// status says so and nothing changes. Nothing while a template is already
// designed.
void editTemplate(const SheetTemplate& tpl, const std::string& fileName);

// The popup of "Editar plantilla…": one entry per template of the folder
// ("name   (A4 vertical)"), or the disabled "(no hay plantillas)".
void editTemplateMenu();

// Leaves the editor, writing the template first when save is true: a write
// that fails says "No se ha podido guardar la plantilla en " and the folder
// and keeps the editor open. Leaving removes the private picture folder,
// gives the sheets back, reads the templates folder again, fits the views
// and returns to the 3D space when the editor was opened from there.
// Nothing when no template is designed.
void saveTemplate(bool save);

// The bar at the top of the view area while designing: the template's name
// and paper size, then, from the right, "Guardar plantilla", "Cancelar",
// "Insertar imagen…" and "Insertar campo…". Nothing otherwise.
void drawTemplateBar(gfx::Rect bar);

// One button of the bar, ending at the cursor (which then moves left past
// it); true when clicked this frame.
bool templateBarButton(float& right, gfx::Rect bar, const std::string& label, bool accent);

// For the window checks: "plantilla\tsí" or "plantilla\tno", and the
// buttons the last drawTemplateBar drew ("plantilla botón <label>").
std::string templateBarLayoutText();
