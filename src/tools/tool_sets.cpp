/*
 * Calls each set's registration function in turn and sorts the registry only after the last one,
 * so that entries appended by any set take part in the ordering.
 */
#include "tools/tool_sets.h"

#include "tools/detailing/tool_set_3.h"
#include "tools/drawing/tool_set_1.h"
#include "tools/editing/dim_tool.h"
#include "tools/editing/tool_set_2.h"
#include "tools/paper/paper_tools.h"
#include "tools/shaping/tool_set_4.h"
#include "tools/utilities/tool_set_5.h"
#include "workspace/tool_registry.h"

void registerToolSets() {
    registerTools();
    registerTools2();
    registerTools3();
    registerTools4();
    // Later tool sets register here, before the paper-space tools.
    registerTools5();
    registerPaperTools();
    sortToolRegistry();
}
