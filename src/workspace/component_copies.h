#pragma once

// The pieces of a component linked to each other: after one piece was
// edited, every other piece with the same link id follows it. Main thread
// only; no undo step of its own (the edit that called it took one).

#include <cstdint>

// After a tool or panel replaced the object with that id in the active
// document (its undo snapshot already taken), every other piece with the
// same link id becomes the edited piece placed by its own link transform,
// keeping its id, group, hidden and copy flags, generated view, layer,
// own colour and (a section window) its own key plan link. Nothing for an id without an object or without a link.
void syncComponentCopies(std::int32_t id);
