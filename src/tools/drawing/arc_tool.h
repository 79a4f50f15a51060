#pragma once

// The arc tool of the first tool set: one circular arc by one of ten
// construction methods (centre, start and end; three points; start, centre
// and end; start, centre and angle; start, end and radius; start, end and
// angle; start, end and tangent direction; start, centre and chord; centre,
// start and chord; continuing tangent from the last curve). An arc that
// closes becomes a "Círculo" (primitive circle), any other an "Arco"
// (primitive arc), on the current layer of the active document after one
// undo checkpoint; the tool then finishes. The option button "Método: …"
// switches a running tool to another method through the tool menu hook
// (tools/common/tool_menu.h).

#include <memory>

#include "workspace/tool.h"

// Method 0 is "Arco"; 1 to 9 its variants, in the order of the registry.
inline constexpr int kArcMethodCount = 10;
inline constexpr int kArcContinue = 9;

// The method's name in the method menu ("Centro, inicio, final" …); empty
// outside 0…9.
const char* arcMethodMenuName(int method);

// A new arc tool with that method (outside 0…9: method 0). Never null.
std::unique_ptr<Tool> newArcTool(int method);
