#pragma once

// Every tool the shell knows, in one registry filled once at start-up, and
// the one active tool the shell owns: starting, replacing and cancelling it,
// handing it points, starting a tool by a typed name in the space it works
// in, repeating the last tool, and the angle lock that typed input sets.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/vecmath.h"
#include "workspace/tool.h"

struct ToolEntry {
    std::string name;         // command name as typed and shown ("Línea"); unique
    std::string description;  // one line for tooltips and the help
    std::int32_t icon = 0;    // icon number of the UI toolkit
    std::int32_t group = 0;   // toolbar sort key; 9 marks a variant
    std::function<std::unique_ptr<Tool>()> factory;
    std::int32_t spaces = 1;  // bit 1: the 3D model space; bit 2: the sheets
};

inline constexpr std::int32_t kToolInModel = 1, kToolInSheets = 2;

// The registry; it never changes once start-up sorted it, so an index stays
// valid for the whole run.
std::vector<ToolEntry>& toolRegistry();
// Appends an entry (the tool sets' registration functions).
void pushToolEntry(ToolEntry entry);
// Orders the registry by group, keeping the order of registration within a
// group.
void sortToolRegistry();

// The index of the entry with exactly that name (byte for byte, no folding),
// or -1.
int findToolIndex(const std::string& name);

// The running tool, or null.
Tool* activeTool();
// Tells the running tool, if any, that the selection changed under it.
void tellToolSelectionChanged();
// The registry index of the last tool started by activateTool, -1 before any.
int lastToolIndex();

// The direction typed after "<" on the command line, locked until the next
// point reaches the tool.
struct AngleLock {
    bool on = false;
    double angleDegrees = 0;
    Vec3 direction{0, 0, 0};  // unit, in the work plane where it was typed
};
AngleLock& angleLock();

// The text typed on the command line (the command line draws and edits it).
std::string& commandText();

// Starts the tool of the registry entry: cancels the running tool, empties
// the status line, creates and names the tool, logs "Herramienta: " and its
// name, calls start and drops it at once when it finished there. Nothing
// for an index out of range. Makes no check of the space.
void activateTool(int index);

// Makes an already built tool the active tool (askText, tools built with
// arguments of their own): cancels the running tool, empties the status
// line and calls start. Neither names, logs nor changes lastToolIndex.
void setActiveTool(std::unique_ptr<Tool> tool);

// Run whenever the active tool ends (cancelled, finished or replaced): the
// shell points it at the snap's alignment tracking, which forgets the points
// of the tool that ended. Empty until set.
std::function<void()>& toolEndedHook();

// Deletes the active tool and empties the command text, the preview lists
// and the angle lock. The status line is not touched.
void cancelTool();

// Deletes the active tool when it has finished; true when it did.
bool dropFinishedTool();

// Releases the angle lock, then gives the point to the active tool.
void sendPointToTool(const Vec3& point, const Plane& plane);

// Starts a tool by its exact name when it works in the current space;
// otherwise the status line says "Hélice solo está en el espacio 3D. En las
// láminas, usa Espiral." (or "… solo está en el espacio 2D." in the model).
// An unknown name does nothing.
void activateToolInSpace(const std::string& name);

// The command line's Enter (also Space and a right click without drag):
// typed text goes to the running tool, or names a tool to start ("No hay
// ninguna herramienta llamada «XYZ». Los alias están en Ver → Alias y atajos
// de teclado." when nothing matches); an empty line goes to the tool's
// onEnter, or repeats the last tool.
void runToolByName();

// Where runToolByName sends text typed while a tool runs. The typed-input
// parser installs itself here; until it does, a tool that wants raw text
// gets the line through onText and any other through onTextCommand.
void setTypedInputHandler(std::function<void(const std::string&)> handler);
