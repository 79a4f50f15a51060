#pragma once

// What the user sees and can touch, decided in one place. An object is shown
// when its document says it is visible and its category is not hidden on
// screen; it can be picked or selected only when, in addition, its layer is
// not locked. The hidden categories are a display filter of the running
// program: they hide objects in every view, keep them out of picking,
// selection and snapping, and are never written to any file. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>

struct Document;
struct Object;

// The mask of categories hidden on screen (bit c: category c of
// categories.h); only the low 11 bits are ever set. 0 at start.
uint32_t hiddenCategories();

// Document::isVisible and the object's category not hidden. For everything
// drawn and for snapping.
bool isShown(const Document& doc, const Object& obj);
// isShown and the object's layer not locked. For picking, window selection,
// the selection commands and tools that pick objects.
bool isPickable(const Document& doc, const Object& obj);

// Sets the mask (bits above the eleventh are dropped); nothing happens when
// it does not change. Otherwise removes the objects of hidden categories
// from the selections of both space documents (stored may be null) and,
// when either selection changed, tells the running tool once.
// Returns whether a selection changed.
bool setHiddenCategories(uint32_t mask, Document& active, Document* stored);
// The same for the two space documents (activeDocument() and
// storedSpace().document).
bool setHiddenCategories(uint32_t mask);

// Shows every category again and says "Todas las categorías a la vista." in
// the status line; nothing at all when nothing was hidden.
void showAllCategories();

// The names of the hidden categories that exist in the given space (sheets:
// 0 to 2 and 6 to 10; model: 0 to 5 and 10), in category order, joined with
// ", "; empty when none.
std::string hiddenCategoryList(bool forSheets);

// Removes hidden objects from the document's selection again (the frame
// does it every frame, so an undo never brings one back). Returns whether
// anything was removed; the caller then tells the active tool.
bool dropHiddenFromSelection(Document& doc);

// The model-space document as displayed: of the two space documents the one
// that does not hold the sheets, itself when nothing is hidden, otherwise a
// copy without the hidden categories and with an empty selection, rebuilt
// only when the model's change signature or the mask changed. The pointer
// keeps the copy it was given alive, so a holder never sees it change or go
// away under it; without hidden categories it refers to the live model
// document and owns nothing. Never null.
std::shared_ptr<const Document> visibleDocument(const Document& active, const Document* stored);
// The same for the shell's two space documents.
std::shared_ptr<const Document> visibleDocument();
