#pragma once

// Open and save dialogs. The callers pass Spanish texts and a list of
// extensions and get back a UTF-8 path, or "" when the user cancels or no
// dialog can be shown. The dialog itself is the desktop's (zenity, started
// without a shell); the default extension and the question before replacing
// an existing file are ours, so they behave the same with any dialog.

#include <functional>
#include <string>
#include <vector>

// What a dialog is asked to show, with the derived parts ready to use.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filterName;               // "Malla STL"
    std::string extensions;               // "stl", or "png;jpg;jpeg"
    std::string defaultName;              // save dialogs only; "" for none
    std::string filterLabel;              // "Malla STL (*.stl)"
    std::vector<std::string> patterns;    // "*.stl"
    std::string defaultExtension;         // "stl": what a name without one gets
};

enum class DialogResult { Chosen, Cancelled, Unavailable };

// One way of asking the user: a file picker and a yes/no question.
struct DialogBackend {
    std::function<DialogResult(const FileDialogRequest&, std::string& path)> pickPath;
    std::function<bool(const std::string& title, const std::string& question)> confirm;
};

// The shared core: builds the request, asks the user, adds the default
// extension to a saved name that has none, asks before replacing a file and
// asks again on "no". Returns the path or "".
std::string fileDialog(bool save, const std::string& title, const std::string& filterName,
                       const std::string& extensions, const std::string& defaultName);

std::string openFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& extensions);
std::string saveFileDialog(const std::string& title, const std::string& filterName,
                           const std::string& extensions, const std::string& defaultName = {});

// The request fileDialog would pass to a backend (filter label, patterns,
// default extension, default name cut to 2,000 UTF-16 units).
FileDialogRequest makeFileDialogRequest(bool save, const std::string& title,
                                        const std::string& filterName,
                                        const std::string& extensions,
                                        const std::string& defaultName);

// Replaces the desktop dialog altogether (tests). An empty backend restores it.
void setFileDialogHook(DialogBackend backend);

// What to use when the desktop dialog cannot run (no zenity, no display):
// the shell sets a backend that asks on its own command line. Without one,
// such a dialog gives "".
void setFileDialogFallback(DialogBackend backend);

// The argument vector used to start zenity for a request (without a shell).
std::vector<std::string> zenityFileSelectionArgs(const FileDialogRequest& request);
