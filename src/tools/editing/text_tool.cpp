/*
 * Places a text in two steps separated by hasPoint_: onPoint stores the insertion point, which
 * switches the tool over to raw typed input, and onText then builds the object, adds it and ends
 * the tool. Text arriving before the point is dropped.
 */
#include "tools/editing/text_tool.h"

#include "model/document.h"
#include "tools/common/sheet_text.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"

namespace {

class TextTool : public Tool {
public:
    // Points until the insertion point is given, then typed input only.
    PickMode pickMode() override { return hasPoint_ ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        return hasPoint_ ? "Escribe el texto y pulsa Intro  ·  Mayús + Intro para otra línea"
                         : "Punto de inserción del texto";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        // Later points are ignored, so the text stays where the first one put it.
        if (hasPoint_) return;
        insertPoint_ = point;
        hasPoint_ = true;
    }

    // Once the point is given the whole line is the text, numbers included.
    bool wantsRawText() override { return hasPoint_; }

    void onText(const std::string& text) override {
        if (!hasPoint_ || text.empty()) return;
        Document& doc = activeDocument();
        Object o = makeTextObject(insertPoint_, text, doc.page.textHeight);
        // Reached only with text to place, so an empty line leaves no undo step.
        pushUndo();
        doc.add(std::move(o));
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (hasPoint_) out.markers.push_back(insertPoint_);
    }

private:
    bool hasPoint_ = false;
    Vec3 insertPoint_{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newTextTool() { return std::make_unique<TextTool>(); }
