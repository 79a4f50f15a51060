/*
 * Toggles the link state of the selected objects in one pass. apply() does all the work: it first
 * decides from the whole selection whether to link or unlink, then replaces the objects in the
 * document under a single undo step and finishes.
 */
#include "tools/editing/link_tool.h"

#include <algorithm>
#include <utility>

#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

class LinkTool : public SelTool {
public:
    LinkTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros que quieres vincular o desvincular";
    }

    void apply() override {
        Document& doc = activeDocument();
        // One unlinked object is enough to choose linking: with link ids 4, 0 and 7, just the
        // middle object changes.
        const bool allLinked =
            std::all_of(selected.begin(), selected.end(), [](const auto& o) { return o->linkId != 0; });
        pushUndo();
        for (const auto& source : selected) {
            if (!doc.find(source->id)) continue;
            if (!allLinked && source->linkId != 0) continue;  // keeps its set and its place in it
            Object o = *source;
            if (allLinked) {
                o.linkId = 0;
            } else {
                // Each object starts a set of its own: linking does not tie
                // the selected objects to each other.
                o.linkId = doc.nextLinkId++;
                // A transform left over from an earlier set must not carry into the new one, as
                // unlinking clears the id alone.
                o.linkTransform = Mat4{};
            }
            doc.replace(o.id, std::move(o));
        }
        setStatus(allLinked ? "Fendros desvinculados: ya son independientes."
                            : "Vinculado. Las copias que hagas (Copiar, Matriz, Simetría) cambiarán a la vez al "
                              "editar cualquiera.");
        finished = true;
    }
};

}  // namespace

std::unique_ptr<Tool> newLinkTool() { return std::make_unique<LinkTool>(); }
