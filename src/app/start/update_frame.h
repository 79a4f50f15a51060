#pragma once

// The update check's moments in the frame loop: every frame a finished
// check is handed to the shell's update notice; at the end of the first
// frame and whenever the window regains the focus an automatic check starts
// when one is due, and the preferences file is saved with its time before
// the answer comes. Main thread only.

#include <cstdint>

// Takes a finished check, if one waits, and hands it to the update notice
// (showUpdateResult): an offer is stored or cleared, and the dialog of a
// manual check still shown takes its answer.
void takeUpdateOutcome();

// Whether a frame regained the window's focus: focused now and not in the
// frame before. The window counts as focused before the first frame.
class FocusWatch {
public:
    bool gained(bool focused) {
        const bool gain = focused && !wasFocused_;
        wasFocused_ = focused;
        return gain;
    }

private:
    bool wasFocused_ = true;
};

// Starts an automatic check of the running version when one is due at now
// (seconds since 1970) and then saves the preferences file; true when a
// check started.
bool startUpdateCheckIfDue(std::int64_t now);
