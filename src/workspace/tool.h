#pragma once

// The one interface through which the shell runs every interactive command:
// the abstract Tool with its operations in the order the shell calls them,
// ToolOpt (an option button of the command line), and the two reusable
// bases: SelTool, which takes a selection and then applies itself, and
// AskText, through which the shell asks for one line of text. Tools run on
// the main thread inside the frame loop; none throws to the shell, and none
// deletes itself: it sets `finished` and the shell drops it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/types.h"
#include "model/object.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct Document;
struct ToolPreview;
// A view record of the viewport (camera and pane); tools receive it only by
// reference.
struct View;

// One option button of the active tool; the list is built afresh each frame.
struct ToolOpt {
    std::string label;
    std::function<void()> action;
};

class Tool {
public:
    Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    virtual ~Tool() = default;

    // Once, right after the tool became the active tool.
    virtual void start() {}
    // 0 takes points, 1 picks objects, 2 wants typed input only.
    virtual int pickMode() = 0;
    // The command line's prompt of the current step.
    virtual std::string prompt() = 0;
    // A snapped click, a typed coordinate or distance, with its work plane.
    virtual void onPoint(const Vec3& point, const Plane& plane) {
        (void)point;
        (void)plane;
    }
    // A single typed number; false lets the shell use it as a distance.
    virtual bool onNumber(double value) {
        (void)value;
        return false;
    }
    // A typed line before any parsing; true when the tool consumed it.
    virtual bool onTextCommand(const std::string& line) {
        (void)line;
        return false;
    }
    // Whether a single typed number is a length (scaled by the work unit).
    virtual bool numberIsLength() { return true; }
    // Enter, Space or a right click with an empty command line.
    virtual void onEnter() {}
    virtual void onSelectionChanged() {}
    // The current base point; false without one.
    virtual bool basePoint(Vec3& out) {
        (void)out;
        return false;
    }
    // The text drawn next to the cursor; by default the distance, direction
    // and height from the base point (see tool.cpp). False: nothing drawn.
    virtual bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out);
    // True while points are constrained to a line (origin, direction).
    virtual bool heightAxis(Vec3& origin, Vec3& direction) {
        (void)origin;
        (void)direction;
        return false;
    }
    // Appends what the views are to draw for the tool this frame.
    virtual void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) {
        (void)cursor;
        (void)plane;
        (void)out;
    }
    virtual void options(std::vector<ToolOpt>& out) { (void)out; }
    virtual void extraSnapPoints(std::vector<Vec3>& out) { (void)out; }
    // Which objects clicks and boxes pick: 0 any, 1 curves, 2 meshes.
    virtual int selectKinds() { return 0; }
    virtual bool wantsRawText() { return false; }
    virtual void onText(const std::string& line) { (void)line; }
    virtual bool noSnap() { return false; }
    virtual bool takesDragRelease() { return false; }
    // A mesh the cursor snaps onto, or null.
    virtual const TriMesh* snapSurface() { return nullptr; }
    virtual bool acceptsDragPoints() { return false; }
    virtual bool capturesMouse() { return false; }
    // viewIndex -1: the mouse is over no view while the left button is held.
    virtual void onMouse(const View& view, int viewIndex) {
        (void)view;
        (void)viewIndex;
    }
    // True keeps the frame loop drawing without waiting for events.
    virtual bool keepsPolling() { return false; }
    virtual bool wantsBoxDrag() { return false; }
    // A finished box in window pixels; crossing when dragged right to left;
    // mode 1 add, 2 remove, 3 toggle.
    virtual void onBox(const View& view, const gfx::Rect& box, bool crossing, int mode) {
        (void)view;
        (void)box;
        (void)crossing;
        (void)mode;
    }

    std::string name;  // shown at the left of the command line
    bool finished = false;
};

// The selected objects of the document a tool may work on, in selection
// order: visible, on an unlocked layer, of a category not in hiddenMask and
// passing the kind filter (0 any, 1 curves: neither meshes nor annotations,
// 2 meshes). Ids that no object has and repeats are left out.
std::vector<std::shared_ptr<const Object>> editableSelection(const Document& doc, int kindFilter,
                                                             std::uint32_t hiddenMask);

// The categories hidden on screen, as the selection tools see them. The
// viewport sets the source when its visibility rules exist; until then
// nothing is hidden.
void setHiddenCategorySource(std::function<std::uint32_t()> source);
std::uint32_t hiddenCategoriesForTools();

// A tool that first takes a selection of objects, then applies itself.
class SelTool : public Tool {
public:
    // Called once when the selection phase ends with enough objects.
    virtual void apply() = 0;
    virtual int pickModeAfter() { return 2; }
    virtual std::string promptAfter() { return {}; }
    virtual void onEnterAfter() {}

    void start() override;
    int pickMode() override;
    std::string prompt() override;
    void onEnter() override;
    int selectKinds() override { return kindFilter; }

    bool selecting = true;
    int kindFilter = 0;  // 0 any editable object, 1 curves, 2 meshes
    int minCount = 1;
    std::string selectionPrompt;
    std::vector<std::shared_ptr<const Object>> selected;

protected:
    // Takes the editable selection again; applies when it is large enough,
    // otherwise, with report, says in the status line why not ("No hay nada
    // seleccionado", "Hacen falta al menos 2", "Lo seleccionado no vale para
    // esta herramienta").
    void retake(bool report);
};

// The pseudo-tool of askText: one line of text, handed to onCommit at the
// first Enter with text; Esc cancels it without calling onCommit.
class AskText : public Tool {
public:
    int pickMode() override { return 2; }
    std::string prompt() override { return promptText; }
    bool wantsRawText() override { return true; }
    void onText(const std::string& line) override;

    std::string promptText;
    std::function<void(const std::string&)> onCommit;
};

// Makes an AskText named `title` the active tool.
void askText(const std::string& title, const std::string& prompt, std::function<void(const std::string&)> onCommit);
