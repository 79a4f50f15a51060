#pragma once

// The start of a new sheet template: the dialog "Nueva plantilla" asks for a
// standard format and an orientation (or "Otro (ancho × alto)…" for a size
// typed in millimetres), then a prompt asks for the name; a name no
// template has opens the template editor on an empty template of that size.
// The last choices made with "Siguiente" are offered again during the run.
// Main thread only.

#include <string>
#include <vector>

#include "app/dialogs/modal_dialog.h"

// The index chosen last in "Formato" (1, A3, at start) and in "Posición"
// (0, "Horizontal", at start).
int& lastTemplateFormatChoice();
int& lastTemplateOrientationChoice();

// Opens the dialog (buttons "Cancelar" and "Siguiente").
void newTemplateDialog();

// The dialog's answer: anything but "Siguiente" (1) does nothing; a standard
// format asks for the name, "Otro…" for the size.
void onNewTemplateAnswer(int button, const std::vector<Modal::Row>& rows);

// The typed size: two numbers separated by blanks or by one of * , ; x X
// (not "×"), each from 20 to 5000 mm, whatever follows ignored ("500 x 350
// mm"). A good size asks for the name; otherwise "Escribe el ancho y el
// alto en mm, p. ej. 500 x 350." and false.
bool readCustomTemplateSize(const std::string& text);

// The name prompt's commit: a name that a template of the folder already
// has (byte for byte) is refused with "Ya hay una plantilla «N»: edítala
// desde Predeterminados → Editar plantilla." (false); otherwise the editor
// opens on an empty template named N of that size (true).
bool startNewTemplate(double width, double height, const std::string& name);
