#pragma once

// The repair of documents just filled by a reader (Document::sanitize,
// declared on Document) and the pieces it is made of. Files from outside may
// carry numbers that are not finite, absurdly large or out of range; after
// the repair every later operation may assume sane values. A coordinate is
// sane when it is finite and below 1e12 in magnitude.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Object;
struct SheetImage;

// Holds a leader's text to at most 10 lines of at most 200 UTF-8 characters
// each. The text is rewritten (line feeds kept); true when it was shortened.
bool clampLeaderText(std::string& text);

// Repairs every object of the list in place of the shared one (objects that
// need no repair stay shared) and removes those whose coordinates cannot be
// trusted or whose kind lacks the data it needs; the rest keep their order.
// Layer indices outside 0..layerCount−1 become 0. Returns the repairs.
int32_t repairObjects(std::vector<std::shared_ptr<const Object>>& list, int32_t layerCount);

// Keeps the placements with a sane frame, a sane positive size and a safe
// reference, in order; adds one to repairs for each one dropped.
void dropInvalidImages(std::vector<SheetImage>& list, int32_t& repairs);
