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
#include "workspace/pick_kinds.h"

struct Document;
struct ToolPreview;
// A view record of the viewport (camera and pane); tools receive it only by
// reference.
struct View;

// What a click in a view means to the active tool, asked every frame.
enum class PickMode : std::uint8_t {
    Points,      // a click gives the tool a snapped point; typed coordinates and distances are points too
    Objects,     // a click or a box selects objects (the tool reads the selection)
    TypedInput,  // the tool waits for typed input; a click or a box only selects
};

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
    // Every frame and before each click or typed value: what a click means now.
    virtual PickMode pickMode() = 0;
    // Every frame: the command line's prompt of the current step.
    virtual std::string prompt() = 0;
    // In PickMode::Points: a snapped click, a typed coordinate or distance, with its work plane.
    virtual void onPoint(const Vec3& point, const Plane& plane) {
        (void)point;
        (void)plane;
    }
    // A single typed number, before the shell tries it as a distance; true
    // when the tool took it, false lets the shell use it as a distance.
    virtual bool onNumber(double value) {
        (void)value;
        return false;
    }
    // Each typed line (Enter) before any parsing; true when the tool consumed it.
    virtual bool onTextCommand(const std::string& line) {
        (void)line;
        return false;
    }
    // Before a single typed number is handed over: true when it is a length
    // (scaled by the work unit), false for a plain number (a count, an angle).
    virtual bool numberIsLength() { return true; }
    // Enter, Space or a right click with an empty command line.
    virtual void onEnter() {}
    // After the document's selection changed (a click, a box, a command).
    virtual void onSelectionChanged() {}
    // Every frame and for relative input (@, distances, angle lock): the
    // current base point; false without one.
    virtual bool basePoint(Vec3& out) {
        (void)out;
        return false;
    }
    // Every frame in a view: the text drawn next to the cursor; by default the
    // distance, direction and height from the base point (see tool.cpp).
    // False: nothing drawn.
    virtual bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out);
    // For each cursor and typed point: true while points are constrained to
    // a line (origin, direction), which the point is then projected onto.
    virtual bool heightAxis(Vec3& origin, Vec3& direction) {
        (void)origin;
        (void)direction;
        return false;
    }
    // Every frame, with the snapped cursor: appends what the views are to
    // draw for the tool this frame.
    virtual void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) {
        (void)cursor;
        (void)plane;
        (void)out;
    }
    // Every frame: appends the option buttons shown on the command line.
    virtual void options(std::vector<ToolOpt>& out) { (void)out; }
    // Every frame while snapping: appends points the cursor snaps to besides the document's.
    virtual void extraSnapPoints(std::vector<Vec3>& out) { (void)out; }
    // For each click, box and select-by-category: which kinds of object are selected.
    virtual PickKinds selectKinds() { return PickKinds::Any; }
    // Before a typed line is parsed: true hands the whole line to onText.
    virtual bool wantsRawText() { return false; }
    // With wantsRawText: the typed line at Enter, as typed.
    virtual void onText(const std::string& line) { (void)line; }
    // Every frame: true turns off object and grid snaps, tracking and ortho for the cursor.
    virtual bool noSnap() { return false; }
    // At the release of a drag (an object or a gizmo handle): true gives the
    // release point to the tool as its next point.
    virtual bool takesDragRelease() { return false; }
    // Every frame while snapping: a mesh the cursor snaps onto, or null.
    virtual const TriMesh* snapSurface() { return nullptr; }
    // At the release of a drag that began with a point: true gives the
    // release point as a second point.
    virtual bool acceptsDragPoints() { return false; }
    // Every frame: true sends the mouse to onMouse instead of the view's own
    // handling (orbit, pan, selection).
    virtual bool capturesMouse() { return false; }
    // Every frame with capturesMouse, with the view under the mouse;
    // viewIndex -1: the mouse is over no view while the left button is held.
    virtual void onMouse(const View& view, int viewIndex) {
        (void)view;
        (void)viewIndex;
    }
    // Every frame: true keeps the frame loop drawing without waiting for events.
    virtual bool keepsPolling() { return false; }
    // At a press in PickMode::Points: true lets a drag draw a box for onBox
    // (a click in place still gives a point).
    virtual bool wantsBoxDrag() { return false; }
    // With wantsBoxDrag, at the release of a dragged box: the box in window
    // pixels; crossing when dragged right to left;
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
// of a kind the set admits. Ids that no object has and repeats are left out.
std::vector<std::shared_ptr<const Object>> editableSelection(const Document& doc, PickKinds kindFilter,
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
    // The pick mode once the selection is taken.
    virtual PickMode pickModeAfter() { return PickMode::TypedInput; }
    virtual std::string promptAfter() { return {}; }
    virtual void onEnterAfter() {}

    void start() override;
    PickMode pickMode() override;
    std::string prompt() override;
    void onEnter() override;
    PickKinds selectKinds() override { return kindFilter; }

    bool selecting = true;
    PickKinds kindFilter = PickKinds::Any;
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
    PickMode pickMode() override { return PickMode::TypedInput; }
    std::string prompt() override { return promptText; }
    bool wantsRawText() override { return true; }
    void onText(const std::string& line) override;

    std::string promptText;
    std::function<void(const std::string&)> onCommit;
};

// Makes an AskText named `title` the active tool.
void askText(const std::string& title, const std::string& prompt, std::function<void(const std::string&)> onCommit);
