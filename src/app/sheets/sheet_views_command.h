#pragma once

// The command "actualizar_vistas" (menu "Actualizar las vistas antiguas",
// key F5): regenerates the generated views of every sheet from the model as
// one undo step of the sheets, going to the sheets first, and says what it
// did in the status line. The dispatcher runs it only while no tool is
// active. Main thread only.

// Without model objects: "No hay modelo abierto: abre la lámina junto con su
// modelo para poner al día sus vistas." and nothing else; without generated
// views on any sheet: "Esta lámina no tiene vistas vinculadas al modelo (se
// crean con Archivo → Vistas, Sección o Corte)." and nothing else.
void updateSheetViews();
