#pragma once

// Shell commands that act on all views at once or on the perspective
// camera: fitting the views to the document or the selection, changing the
// current sheet, and saving and restoring named perspective views. The
// menus, the keyboard action "zoom_extension", the top bar, the sheet tabs,
// start-up and the frame loop call them. Main thread only.

#include <string>

struct SavedView;

// Fits every view record whose pane is at least 4 pixels wide. With all
// false and a non-empty selection the box is the selected objects';
// otherwise the whole active document's. In the sheets space, unless only
// the selection is fitted, the box always holds the whole paper frame with
// the origin at its corner. An empty model resets the cameras to the
// origin. Never fails.
void zoomExtents(bool all);

// zoomExtents(true) unless the user has placed the views (a restored saved
// view): start-up and a new window size call it.
void zoomExtentsUnlessPlaced();

// Opens the sheet of that index: nothing at all happens unless the index
// names another existing sheet; otherwise the tool is cancelled, a field
// edit is dropped, the sheet becomes current, the views are fitted to it
// and the status line is emptied.
void switchToPage(int page);

// Starts asking for the name under which the perspective camera is saved
// ("Guardar vista"); Escape cancels without saving.
void saveViewAsk();
// Stores the perspective camera (target, yaw, pitch, distance) under the
// name in the active document's saved views: an existing view of exactly
// that name (bytes compared) is updated ("Vista «name» actualizada."), else
// a new one is appended ("Vista «name» guardada: está en Ver → Vistas
// guardadas."). Marks the space modified without an undo step.
void commitSavedView(const std::string& name);
// Puts a saved view's camera into the perspective view and makes it the
// active view; later window resizes no longer refit the views. Shows
// "Vista «name»." in the status line.
void restoreSavedViewAction(const SavedView& view);
