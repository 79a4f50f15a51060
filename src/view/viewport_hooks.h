#pragma once

// The services of the shell that the viewport calls back. The shell installs
// them once at start-up; until then each does nothing (or gives nothing), so
// the viewport can be used headless by tests and tools.

#include <functional>
#include <string>

struct Document;

struct ViewportHooks {
    // Shows one sentence in the status line (and appends it to the log).
    std::function<void(const std::string&)> status;
    // The document of the space that is not active (the stored space), or
    // null when there is none yet.
    std::function<Document*()> storedDocument;
    // Tells the active tool, if any, that the selection changed under it.
    std::function<void()> selectionChanged;
};

// The one set of hooks of the run. Main thread only.
ViewportHooks& viewportHooks();

// Calls the status hook when one is installed.
void viewportStatus(const std::string& text);
