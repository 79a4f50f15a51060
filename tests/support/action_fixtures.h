#pragma once

// Actions with their runs replaced: the registered action of an id keeps
// its spaces and conditions and runs the test's function instead, so a test
// counts what a key, a menu row or a button reached.

#include <functional>
#include <string>

#include "app/start/shell_actions.h"
#include "workspace/actions.h"

// Registers the shell's actions when `id` has none yet, then gives the
// action `run`. False when no room registers the id.
inline bool replaceActionRun(const std::string& id, std::function<void()> run) {
    if (!findAction(id)) registerShellActions();
    const Action* found = findAction(id);
    if (!found) return false;
    Action a = *found;
    a.run = std::move(run);
    registerAction(std::move(a));
    return true;
}
