/*
 * Tests view kind numbers; an unlisted one, say 42, counts as scaled, not plan.
 */
#include "model/object.h"

bool isScaledViewKind(int32_t kind) { return kind != 8; }

bool isPlanViewKind(int32_t kind) { return kind == 0 || kind == 9; }
