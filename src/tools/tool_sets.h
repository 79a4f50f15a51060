#pragma once

// The registration functions of the tool sets. Start-up calls
// registerToolSets once, before the first frame; it fills toolRegistry()
// (app/tool_registry.h) with one entry per tool name and leaves it sorted by
// group. Each set lives in its own source file; the tool classes stay
// private to their files and are reached only through the factories of the
// entries. An entry whose tool has not been built yet carries no factory:
// starting it does nothing, while its name, icon, group and spaces already
// serve the toolbars, the aliases and the help. None of these fails.
// Main thread only.

// The first tool set (drawing and modelling: curves, surfaces, solids,
// transforms, editing): appends its entries, then calls registerTools2 and
// stable-sorts the registry by group.
void registerTools();

// The second tool set (curve and solid editing, arrays, annotation,
// measuring, aids): appends its 28 entries and nothing else.
void registerTools2();

// The tools of paper-space editing ("Ventana de vista"); appends only.
void registerPaperTools();

// Every tool set in start-up order (registerTools, which brings the second
// set, then registerPaperTools), then the final stable sort by group.
void registerToolSets();

// Points the tools' dialog and menu hooks at the shell's modal dialog and
// popup menu (registerToolSets does it).
void connectToolHooks();
