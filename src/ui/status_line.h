#pragma once

// The status line's text. Main thread only.

#include <string>

// Shows the text in the status line and appends it to the log when it is not
// empty.
void setStatus(const std::string& text);
// The text of the status line.
const std::string& statusText();
