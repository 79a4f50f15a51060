/*
 * Swaps the sheets for a drawable template and back again. editTemplate moves the document and
 * histories of the active space into the stash of the shared design state and puts a document
 * built from the template in their place; saveTemplate reverses the swap, writing the template
 * first if asked. The active flag of that state gates both: opening does nothing while it is set,
 * saving and drawing the bar nothing while it is clear. The bar's buttons call saveTemplate
 * directly, so the state can change halfway through a draw.
 */
#include "app/sheets/template_editor.h"

#include <utility>
#include <vector>

#include "app/commands/space_switch.h"
#include "app/commands/view_commands.h"
#include "app/commands/viewport_work.h"
#include "app/dialogs/popup_menu.h"
#include "gfx/shapes.h"
#include "model/document.h"
#include "platform/files.h"
#include "platform/temp_folder.h"
#include "sheets/defaults_file.h"
#include "sheets/template_objects.h"
#include "app/sheets/sheet_field_menu.h"
#include "app/sheets/sheet_templates.h"
#include "app/sheets/template_menu.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/window_layout_text.h"
#include "workspace/shell_services.h"
#include "workspace/space_checkpoint.h"
#include "workspace/spaces.h"
#include "workspace/template_design.h"
#include "workspace/tool_registry.h"

namespace {

// The buttons the bar drew in its last frame, for the window checks.
std::string& drawnBarButtons() {
    static std::string text;
    return text;
}

void openFieldMenu(gfx::Vec2 at) {
    openPopup(at, fieldMenu());
}

}  // namespace

void editTemplate(const SheetTemplate& tpl, const std::string& fileName) {
    TemplateDesignState& st = templateDesignState();
    // A second opening would overwrite the stash, which holds the only copy of the user's sheets,
    // with the template being drawn.
    if (st.active) return;
    // The pictures need their folder before anything is set aside: without
    // it a save would write the template without its pictures, and pictures
    // placed meanwhile would land in the current folder. The editor is not
    // opened then, and nothing changes.
    const std::string imageFolder = makePrivateTempFolder("plantilla");
    if (imageFolder.empty()) {
        setStatus("No se puede abrir el editor de plantillas: no se ha podido crear su carpeta temporal de "
                  "im\u00e1genes.");
        return;
    }
    if (workingInViewport()) returnToSheet();
    // Noted before the switch, since afterwards sheetsActive() no longer tells where the user came
    // from; saveTemplate reads it to decide whether to go back.
    st.cameFrom3d = !sheetsActive();
    if (st.cameFrom3d) switchSpace(true);
    // The switch may not have happened. Nothing is stashed yet, so the new folder is all there is
    // to undo.
    if (!sheetsActive()) {
        removePrivateTempFolder(imageFolder);
        return;
    }
    cancelTool();
    // A field of the panel being typed into belongs to the sheets set aside.
    uiDropFieldEdits();
    st.name = tpl.name;
    st.fileName = fileName;

    // The sheets are set aside whole.
    SpaceState& space = activeSpace();
    // From here until the built document is assigned, the space holds moved-from contents, so
    // nothing that reads the active document may run in between. The file path is copied rather
    // than moved and stays set on the space while designing.
    st.stash.document = std::move(space.document);
    st.stash.undoStack = std::move(space.undoStack);
    st.stash.redoStack = std::move(space.redoStack);
    st.stash.undoJoints = std::move(space.undoJoints);
    st.stash.redoJoints = std::move(space.redoJoints);
    st.stash.filePath = space.filePath;
    st.stash.modified = space.modified;
    st.tempFiles.clear();
    st.imageFolder = imageFolder;

    space.document = buildTemplateDocument(tpl, defaults().textHeight, st.imageFolder, st.tempFiles);
    // A moved-from container is only guaranteed to be valid, not empty. Clearing the histories
    // keeps an undo in the editor from reaching back into the sheets.
    space.undoStack.clear();
    space.redoStack.clear();
    space.undoJoints.clear();
    space.redoJoints.clear();
    space.modified = false;
    st.active = true;
    zoomExtents(true);
    setStatus("Dise\u00f1a la plantilla con las herramientas 2D, en mm de papel. Los textos entre llaves ({TITULO}, "
              "{ESCALA}\u2026) se rellenan en cada l\u00e1mina.");
}

void editTemplateMenu() {
    openTemplateListPopup(
        [](const TemplateEntry& e) {
            return e.tpl->name + "   (" + paperSizeText(e.tpl->width, e.tpl->height) + ")";
        },
        [](const TemplateEntry& e) -> std::function<void()> {
            // The action outlives this call, so it copies the entry's pointer and file name
            // instead of referring to e.
            return [tpl = e.tpl, file = e.fileName] { editTemplate(*tpl, file); };
        });
}

void saveTemplate(bool save) {
    TemplateDesignState& st = templateDesignState();
    if (!st.active) return;
    cancelTool();
    uiDropFieldEdits();
    if (save) {
        // The pictures are collected from imageFolder, so this has to come before the folder is
        // removed below.
        SheetTemplate tpl = collectTemplate(activeDocument(), st.name, st.imageFolder);
        std::string message;
        const bool written = writeTemplateToFolder(tpl, st.fileName, message);
        setStatus(message);
        // After a failed write the stash, the folder and the active flag are all untouched, so the
        // user can go on drawing and try again.
        if (!written) return;
        Document& sheets = st.stash.document;
        // Matched by name, and only on the page that is current in the stashed document.
        if (sheets.page.sheetTemplate.name == st.name) {
            // The sheet takes the new template as a step of its own history,
            // and the project counts as changed, so the update is neither
            // lost on quitting nor impossible to take back.
            pushUndoOf(st.stash);
            sheets.page.sheetTemplate = std::move(tpl);
            st.stash.modified = true;
        }
    } else {
        setStatus("Dise\u00f1o de plantilla cancelado.");
    }

    // Reached by both saving and cancelling: the listed files go first, then their folder.
    for (const std::string& path : st.tempFiles) deleteFile(path);
    st.tempFiles.clear();
    if (!st.imageFolder.empty()) removePrivateTempFolder(st.imageFolder);
    st.imageFolder.clear();

    SpaceState& space = activeSpace();
    space.document = std::move(st.stash.document);
    space.undoStack = std::move(st.stash.undoStack);
    space.redoStack = std::move(st.stash.redoStack);
    space.undoJoints = std::move(st.stash.undoJoints);
    space.redoJoints = std::move(st.stash.redoJoints);
    space.filePath = st.stash.filePath;
    space.modified = st.stash.modified;
    st.stash = SpaceState{};
    st.active = false;
    // Asked only after the flag has come back from the stash; a cancelled design restores the flag
    // without announcing a change.
    if (save && space.modified) markModified();
    loadTemplates();
    zoomExtents(true);
    if (st.cameFrom3d) switchSpace(false);
}

bool templateBarButton(float& right, gfx::Rect bar, const std::string& label, bool accent) {
    // With uiPx(n) equal to n, a label 100 wide and right at 800 give a button 122 wide from x =
    // 678, and the cursor moves to 672.
    const float width = uiTextWidth(label, uiFont()) + float(uiPx(22));
    const gfx::Rect button{right - width, bar.y + float(uiPx(4)), width, bar.height - float(uiPx(8))};
    right -= width + float(uiPx(6));
    drawnBarButtons() += layoutRectLine("plantilla bot\u00f3n " + label, button);
    return uiButton(button, label, accent);
}

void drawTemplateBar(gfx::Rect bar) {
    // Cleared before the early return, so that a frame without a bar reports no buttons.
    drawnBarButtons().clear();
    const TemplateDesignState& st = templateDesignState();
    if (!st.active || bar.width < 4) return;
    const Theme& t = theme();
    gfx::fillRect(bar, t.accentTint);
    gfx::fillRect({bar.x, bar.y + bar.height - 1, bar.width, 1}, t.border);
    const PageInfo& page = activeDocument().page;
    const std::string text =
        "Plantilla \u00ab" + st.name + "\u00bb  \u00b7  " + paperSizeText(page.paperWidth, page.paperHeight);
    const gfx::Font& bold = uiFontBold();
    uiText(text, bar.x + float(uiPx(10)), bar.y + (bar.height - float(bold.baseSize)) / 2, t.text, bold);

    float right = bar.x + bar.width - float(uiPx(8));
    if (templateBarButton(right, bar, "Guardar plantilla", true)) saveTemplate(true);
    if (templateBarButton(right, bar, "Cancelar", false)) saveTemplate(false);
    // The button is still drawn after a click on one of the first two, but that click may have
    // closed the editor, so the state is asked again before acting.
    if (templateBarButton(right, bar, "Insertar imagen\u2026", false) && templateDesignState().active) {
        const int index = findToolIndex("Imagen");
        if (index >= 0) activateTool(index);
    }
    const float fieldLeft = right;
    if (templateBarButton(right, bar, "Insertar campo\u2026", false) && templateDesignState().active) {
        // Recovers the button's width from how far the cursor moved, so the menu opens at its left
        // edge: from 500 to 374 with a gap of 6 gives 120, hence x = 380.
        const float width = fieldLeft - right - float(uiPx(6));
        openFieldMenu({fieldLeft - width, bar.y + bar.height});
    }
}

std::string templateBarLayoutText() {
    return std::string("plantilla\t") + (templateDesignState().active ? "s\u00ed" : "no") + "\n" + drawnBarButtons();
}
