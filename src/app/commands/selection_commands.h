#pragma once

// The selection of the active document and the commands that work on it.
// The selection is the document's list of object ids in selection order,
// without repeats; the view area turns clicks and boxes into ids and hands
// them here (expandToGroups, then applySelection with selectionClickMode).
// The edit commands come from the menus, the shortcuts and the panels: each
// takes one undo snapshot before it changes anything and says in the status
// line what it did; a command with nothing to work on changes nothing and
// only says why. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workspace/component_copies.h"
#include "workspace/tool.h"

// The group opened for editing its pieces (0: none). While a group is open a
// click on one of its pieces selects that piece alone.
std::int32_t& openGroupId();

// The selected objects of the active document a command or tool may edit,
// in selection order: visible, of a category not hidden on screen, on an
// unlocked layer, of a kind the filter admits.
std::vector<std::shared_ptr<const Object>> editableSelection(PickKinds kindFilter);

// How a click changes the selection: 0 replace, 1 add, 2 remove, 3 toggle.
// With Ctrl held 2, or 3 with Shift too; otherwise 1 with Shift or while a
// tool runs; otherwise 0.
int selectionClickMode(bool ctrl, bool shift, bool toolActive);
// The same from the keys held now (either Ctrl or Shift key) and the
// running tool.
int selectionClickMode();
// "sustituir", "añadir", "quitar", "alternar"; any other mode "sustituir".
const char* selectModeName(int mode);

// Replaces each id by the pieces of its group (visible, category shown, in
// drawing order; a locked layer does not matter) unless the group is the
// open one; drops ids of objects that no longer exist and repeats, keeping
// the order of first appearance.
void expandToGroups(std::vector<std::int32_t>& ids);
// Mode 0 empties the selection and adds the ids; 1 adds, 2 removes, 3
// toggles each id in order (any other mode works as 0). The running tool
// then hears of the change.
void applySelection(const std::vector<std::int32_t>& ids, int mode);
// Every editable object, in drawing order; no message, the tool is not told.
void selectAll();
// Selects the editable objects of a category (0 … 10) with the mode, the
// pieces alone without their groups. Status, e.g. "Sólidos: 2 (añadir).
// Selección: 3."; or why not: "Sólidos: la categoría está oculta; muéstrala
// para seleccionar.", "Esta herramienta no admite Sólidos.", "No hay Sólidos
// que se puedan seleccionar (visibles y en capas sin bloquear).".
void selectByCategory(int category, int mode);

// Shows or hides one category (0 … 10) on screen, in both spaces: hidden
// objects are not drawn, picked or snapped to, and the file does not
// change. Status: "Sólidos ocultos en pantalla (no se pueden seleccionar ni
// enganchar; el archivo no cambia)." ("ocultas" for the feminine ones), or
// "Sólidos a la vista.". Nothing for another number. The panel's eyes and
// the view menu's entries both come here.
void toggleCategoryVisibility(int category);

// Erases the selected objects and empties the selection; nothing at all
// without a selection. Objects on locked layers are kept, and the status
// says how many: "1 fendro no se ha borrado porque está en una capa
// bloqueada." / "3 fendros no se han borrado porque están en capas
// bloqueadas."; when every selected object is on a locked layer nothing
// changes but that message.
void deleteSelection();
// Moves the selection to the front (drawn last) or the back, keeping its
// order: "Traído al frente: 2 fendros.", "Enviado al fondo: 1 fendro.", "Ya
// estaba en ese sitio." (an undo step even then); without a selection
// "Selecciona lo que quieras mover en el orden de dibujo.".
void setDrawOrder(bool toFront);
// A plain group of at least two editable objects ("Grupo 3 creado. …", else
// "Selecciona al menos dos fendros para agruparlos."), or a component of at
// least one, whose pieces get a link id of their own when they have none
// ("Componente 3: …", else "Selecciona los fendros que formarán el
// componente.").
void groupSelection(bool component);
// The editable selected objects leave their groups (the group records stay)
// and the open group closes: "Grupo deshecho: …" or "La selección no está
// agrupada.".
void ungroupSelection();
// Hides the editable selection and empties the selection: "Fendro oculto. …"
// / "Ocultos 3 fendros. …"; else "Selecciona lo que quieras ocultar.".
void hideSelection();
// Hides every object neither selected nor hidden yet: "Aislado: se ha
// ocultado el otro fendro. …" / "Aislado: se han ocultado los otros 4
// fendros. …"; else "Selecciona lo que quieras aislar.".
void isolateSelection();
// Shows every hidden object: "Todo visible."; else "No hay nada oculto.".
void showAllObjects();
// Opens the group of the first editable selected object for editing its
// pieces and empties the selection: "Editando «Grupo 2» por dentro: …"; else
// "Selecciona un grupo o componente para abrirlo.". No undo step.
void openGroupForEdit();
// Closes the open group, empties the selection and the status line.
void closeGroupAction();

// The menu and shortcut actions.
void groupAction();          // groupSelection(false)
void makeComponentAction();  // groupSelection(true)
void bringToFrontAction();   // setDrawOrder(true)
void sendToBackAction();     // setDrawOrder(false)
