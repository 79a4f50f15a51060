#pragma once

// What an object copied into a new one (a new id) leaves behind of its
// source's place on a sheet.

#include "model/object.h"

// Clears the generated sheet view the object came from: its view id, its
// dimension anchors, its generation key and its retouched mark. A copy
// never belongs to a generated view, even when its source did: else
// deleting the copy would suppress the source's key, and the next update of
// the views would stop drawing the source.
void detachFromGeneratedView(Object& copy);
