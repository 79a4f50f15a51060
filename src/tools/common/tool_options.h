#pragma once

// The option buttons of a tool (Tool::options) and the forms of their
// labels: a choice among alternatives shows the current one between square
// brackets ("[Rectángulo]", "Círculo"); a switch shows its name followed by
// " ✓" when on and " ✗" when off ("Cabecera ✓").

#include <functional>
#include <string>
#include <vector>

#include "workspace/tool.h"

// Appends one button with that label and action; buttons show in the order
// they were appended.
void addToolOpt(std::vector<ToolOpt>& options, const std::string& label, std::function<void()> action);

// "[label]" for the current alternative, else the label.
std::string choiceLabel(const std::string& label, bool current);
// The name followed by " ✓" or " ✗".
std::string switchLabel(const std::string& name, bool on);
