#pragma once

// A scale typed on the command line as "a:b" (2:1 enlarges, 1:50 reduces)
// where a tool asks for a scale or a factor. The tool reads it in its own
// words step (onTextCommand), before the shell's reading of numbers and
// coordinates, which has no use for ":".

#include <functional>
#include <string>

// False when the line holds no ":" (the tool reads it otherwise). Otherwise
// true: the factor a/b (blanks ignored, "," read as ".", strictly between
// 1e-6 and 1000) goes to use; for a text that is no such scale nothing is
// used and the status line reads "No entiendo «…». Escribe la escala como
// 1:50 o 2:1."
bool takeTypedScale(const std::string& line, const std::function<void(double)>& use);
