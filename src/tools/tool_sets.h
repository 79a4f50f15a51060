#pragma once

// The registration functions of the tool sets. Start-up calls
// registerToolSets once, before the first frame; it fills toolRegistry()
// (workspace/tool_registry.h) with one entry per tool name and leaves it sorted by
// group. Each set lives in its own source file; the tool classes stay
// private to their files and are reached only through the factories of the
// entries. An entry whose tool has not been built yet carries no factory:
// starting it does nothing, while its name, icon, group and spaces already
// serve the toolbars, the aliases and the help. None of these fails.
// Main thread only.

// Every tool set in start-up order (drawing and modelling, editing and
// annotation, dimensioning and utilities, paper space), then one stable
// sort by group.
void registerToolSets();
