#pragma once

// The help catalogue checked against the tool registry: every registered
// tool should have an entry for the same spaces as its button, and every
// entry should name a registered tool. Mismatches only go to the log; the
// user sees nothing and nothing is repaired.

#include <string>
#include <vector>

#include "help/glossary.h"
#include "workspace/tool_registry.h"

// The log lines of the mismatches, in order: first, for each tool of the
// registry, a missing entry or an entry for other spaces than the tool's
// (its spaces masked to bit 0, model, and bit 1, sheets); then each entry
// that names no registered tool. Names are compared byte for byte. Empty
// when the two agree.
std::vector<std::string> glossaryMismatches(const std::vector<ToolEntry>& tools,
                                            const std::vector<GlossaryEntry>& entries);

// Writes the mismatches of the live registry and the built-in catalogue to
// the log, one line each. Run once tool sets and aliases are in place.
void checkGlossary();
