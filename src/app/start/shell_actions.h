#pragma once

// Every room of the shell registers its actions (workspace/actions.h), as
// the tool sets register their tools: the project's, the commands', the
// sheets'. Called once at start-up, before the action list is built with
// the user's keys.
void registerShellActions();
