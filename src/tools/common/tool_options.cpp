/*
 * Appends tool buttons and formats their labels; a label is a plain string, so it does not follow
 * later state changes.
 */
#include "tools/common/tool_options.h"

void addToolOpt(std::vector<ToolOpt>& options, const std::string& label, std::function<void()> action) {
    options.push_back(ToolOpt{label, std::move(action)});
}

std::string choiceLabel(const std::string& label, bool current) { return current ? "[" + label + "]" : label; }

std::string switchLabel(const std::string& name, bool on) { return name + (on ? " \u2713" : " \u2717"); }
