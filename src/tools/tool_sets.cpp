#include "tools/tool_sets.h"

#include "app/tool_registry.h"
#include "tools/dim_tool.h"
#include "tools/dimension_anchors_shell.h"

void registerToolSets() {
    registerTools();
    // Later tool sets register here, before the paper-space tools.
    registerPaperTools();
    sortToolRegistry();
    // The tools' dialogs and menus are the shell's; dimensions placed on a
    // sheet anchor to what the windows show.
    connectToolHooks();
    setDimensionAnchorHook([](Object& dimension) { computeDimensionAnchors(dimension); });
}
