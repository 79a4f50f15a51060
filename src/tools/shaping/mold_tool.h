#pragma once

// "Moldear": shapes a mesh object by hand. Holding the left button on a
// surface or solid grows a zone of graded weights around the pressed point
// (longer held, larger zone; Ctrl at the press takes from the zone); an
// arrow then stands on the zone, and dragging it (or typing a length) pulls
// the zone out or pushes it in, each vertex by its weight times the
// distance. Every pull is one undo step; Enter ends the tool. The tool
// takes the raw mouse of the view every frame and keeps the frame loop
// running while the button is held. Main thread only.

#include <functional>
#include <memory>

#include "workspace/tool.h"

// What the tool reads of the frame besides the view the shell passes: the
// pointer, the left button, the Ctrl keys and the duration of the frame.
struct MoldInput {
    float x = 0, y = 0;    // the pointer, window pixels
    bool pressed = false;  // a left press in this frame that no widget took
    bool down = false;     // the left button is held
    bool ctrl = false;     // the left or the right Ctrl key is held
    double seconds = 0;    // duration of the last frame
};

// Where the tool takes its input from each frame: by default the shell's
// frame input, gfx::isKeyDown and gfx::frameSeconds. Tests and benchmarks
// set their own record; an empty function puts the shell's back.
void setMoldInputSource(std::function<MoldInput()> source);

// A new mold tool; the registry gives it its name.
std::unique_ptr<Tool> newMoldTool();
