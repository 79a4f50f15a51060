#include "tools/tool_sets.h"

#include "app/tool_registry.h"

void registerToolSets() {
    registerTools();
    // Later tool sets register here, before the paper-space tools.
    registerPaperTools();
    sortToolRegistry();
}
