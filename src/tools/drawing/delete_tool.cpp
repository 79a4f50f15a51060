/*
 * Erases the selected objects from the active document and empties its selection.
 */
#include "tools/drawing/delete_tool.h"

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

class DeleteTool : public SelTool {
public:
    DeleteTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros a eliminar";
    }

    void apply() override {
        finished = true;
        // Taken before the first erase, so the checkpoint holds all the objects.
        pushUndo();
        Document& doc = activeDocument();
        for (const auto& o : selected) doc.erase(o->id);
        doc.selection.clear();
    }
};

}  // namespace

std::unique_ptr<Tool> newDeleteTool() { return std::make_unique<DeleteTool>(); }
