#pragma once

// The writer of the model OBJ file: the whole model document as text, in
// the line order of the format (header, layers, document lines, groups,
// saved views, reference images, then one block per object). The same text
// serves the project's model entry, the recovery file and, in a reduced
// form, the OBJ export; callers hand it to the atomic file replacement or
// the project archive. The writer never fails and has no messages.

#include <string>

struct Document;

struct ObjWriteOptions {
    // Vertices turned so that Y points up; the parametric lines ("#@imagen",
    // "#@prim", "#@curv", "#@atado", "#@vinc", "#@costura") left out.
    bool yUp = false;
    // Only the selected objects and images (layers, groups, views and the
    // document lines are written whole).
    bool selectionOnly = false;
    // The export form: no sheets-file or measure lines, and nothing that lies
    // on a construction layer.
    bool plain = false;
};

// The model as OBJ text. The document is not changed. Names and texts are
// written as their bytes, except that control bytes, which would break the
// line structure, are replaced (see obj_format.h). Each object's id is
// written as the "id=" key of its "#@obj" line so that references to it (the
// dimension anchors of the sheets) survive a save and reopen.
std::string writeObj(const Document& doc, const ObjWriteOptions& options);
