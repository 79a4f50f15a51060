#pragma once

// Making groups and components from objects of a document. The group record
// and its document operations (addGroup, findGroup, setObjectGroup,
// setObjectHidden) are declared on Document.

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"

// Creates a group (a component when isComponent) named name and moves the
// objects with the given ids into it, out of any group they were in. Pieces
// of a component that have no linkId yet get a fresh one from nextLinkId
// (never one already in use on any sheet) with an identity linkTransform, so
// that their future copies stay linked.
// Ids that no object has are skipped. Returns the new group's id, or 0 (no
// group made) when none of the ids names an object.
int32_t makeGroup(Document& doc, const std::vector<int32_t>& ids, const std::string& name, bool isComponent);
