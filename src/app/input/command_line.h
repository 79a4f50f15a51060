#pragma once

// The command line: the strip along the bottom of the window, above the
// status bar, through which the user talks to the tools. With a tool it
// shows the tool's name, its option buttons, the angle lock, the prompt of
// the current step (the last status message ahead of it) and the text
// being typed; with no tool, the tool name being typed with a hint of what
// Enter would start, or the last status message, or an invitation. The
// dispatcher collects the characters into commandText(); this file only
// shows them. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "gfx/types.h"

// The strip's rectangle in the window layout of this frame.
gfx::Rect commandLineRect();

// Draws the strip and handles clicks on the tool's option buttons; an
// option that finishes the tool drops it at once.
void drawCommandLine();

// The option buttons of the tool as the last drawCommandLine drew them:
// label and rectangle in window pixels (empty without a tool). The layout
// file of the window checks names them "opción <label>".
const std::vector<std::pair<std::string, gfx::Rect>>& drawnToolOptions();

// What the hint right of a tool name being typed says ("Intro o Espacio:
// Línea  ·  Esc para borrar", …, "No hay ninguna herramienta con ese
// nombre  ·  Esc para borrar").
std::string toolNameHint(const std::string& typed);

// The prompt with the status text ahead of it, joined by "  ·  ", unless
// the prompt already contains the status text without its trailing dots
// and blanks.
std::string promptWithStatus(const std::string& prompt, const std::string& status);

// The prompt without the hints about Enter and the right click, for a strip
// too narrow for the whole prompt.
std::string shortenedPrompt(std::string prompt);

// The typed text as shown: line breaks become " / ".
std::string shownCommandText(const std::string& text);

// The sentence shown with no tool, nothing typed and no status.
extern const char* const kCommandLineInvitation;
