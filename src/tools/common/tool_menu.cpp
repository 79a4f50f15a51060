/*
 * Keeps one shared hook, created on first use, which openToolMenu calls with the entries.
 */
#include "tools/common/tool_menu.h"

std::function<void(std::vector<ToolMenuEntry>)>& toolMenuHook() {
    static std::function<void(std::vector<ToolMenuEntry>)> hook;
    return hook;
}

void openToolMenu(std::vector<ToolMenuEntry> entries) {
    if (toolMenuHook()) toolMenuHook()(std::move(entries));
}
