#pragma once

// The text object the sheet tools place (texts, table cells): a text of the
// active document's current layer, anchored at one point, of a given height
// in paper millimetres and the current sheet's paper factor. Not yet added
// to the document.

#include <string>

#include "model/object.h"
#include "model/vecmath.h"

Object makeTextObject(const Vec3& position, const std::string& text, double textHeight);
