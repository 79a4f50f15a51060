#pragma once

// What an object copied into a new one (a new id) leaves behind of its
// source's place on a sheet.

#include <cstdint>
#include <map>

#include "model/object.h"

struct Document;

// Clears the generated sheet view the object came from: its view id, its
// dimension anchors, its generation key and its retouched mark. A copy
// never belongs to a generated view, even when its source did: else
// deleting the copy would suppress the source's key, and the next update of
// the views would stop drawing the source.
void detachFromGeneratedView(Object& copy);

// After one copying pass into doc (copies: the id of each source of the
// pass → the id of its copy in doc), the copied viewport windows are tied
// to the copies, never to their sources:
// - each copied section window's key plan link names the copies of its key
//   plan window, section line and letters; a piece not copied in the pass
//   becomes 0 (not drawn), and the link is dropped when the key plan window
//   itself was not copied, so a copy never holds (and moves) its source's
//   key plan;
// - each copied placed window takes a placement number of its own, above
//   every number doc's current sheet holds, shared only by the copies made
//   in the pass of windows of one placing: the copies keep their
//   arrangement among themselves and never join their sources' at the
//   view update;
// - each copied detail window names the copy of its source window made in
//   the pass, and no source when its source was not copied: a copy of a
//   detail alone stays where it is drawn at the view update.
// Copies without a link or a placement, and ids the document does not
// hold, are left as they are.
void relinkCopiedWindows(Document& doc, const std::map<int32_t, int32_t>& copies);
