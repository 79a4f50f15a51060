#pragma once

// The popup menu a running tool may open (an arc's method menu): the tool
// hands the entries to the hook, which the shell points at its own popup
// menu at the mouse position when it starts (app/start/tool_hooks.cpp).
// While the hook is empty (tests, before start-up) nothing opens, and tests
// may set it to read the entries and choose one. Main thread only.

#include <functional>
#include <string>
#include <vector>

struct ToolMenuEntry {
    std::string label;
    bool ticked = false;  // the current choice, marked in the menu
    std::function<void()> action;
};

std::function<void(std::vector<ToolMenuEntry>)>& toolMenuHook();

// Opens the menu through the hook; nothing when the hook is empty.
void openToolMenu(std::vector<ToolMenuEntry> entries);
