/*
 * Fits, types and lists the scales of viewport windows. Windows are read from the active document
 * and written through editViewportData, while the user's own scales live in defaults() and are
 * saved after each change. Typed text passes parseScaleText first, so a refused text leaves window
 * and list as they were. The ask functions return at once and the work runs later in their
 * callback, which holds the window's id and not a pointer to it.
 */
#include "app/sheets/viewport_scales_commands.h"

#include <algorithm>

#include "model/document.h"
#include "sheets/defaults_file.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "sheets/viewport_window_data.h"
#include "tools/paper/viewport_window_edit.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"

void fitVpScale(int32_t windowId) {
    const Document& doc = activeDocument();
    const std::shared_ptr<const Object> window = doc.find(windowId);
    // The id may be gone or name another kind of object, so this check comes before extras->vp is
    // read.
    if (!window || window->annot != AnnotViewport) return;
    double w = 0, h = 0;
    Vec3 centre;
    if (!viewportModelExtent(window->extras->vp, modelDocument(), w, h, centre)) return;
    const Box3 frame = viewportFrameBox(*window);
    if (boxIsEmpty(frame)) return;
    const double k = doc.page.scale > 0 ? doc.page.scale : 1;
    // Brings the frame to the model's measure and leaves a margin: a frame 200 wide at page scale
    // 50 offers 200 * 50 * 0.9 = 9000. A page scale of zero or less counts as 1.
    const double aw = (frame.max.x - frame.min.x) * k * 0.9, ah = (frame.max.y - frame.min.y) * k * 0.9;
    const double scale = fitScaleChoice(w, h, aw, ah);
    // Scale and target change in the same edit, so one undo takes back both.
    editViewportData(windowId, [&](VpData& vp) {
        vp.scale = scale;
        vp.target = centre;
    });
}

bool applyWindowScaleText(int32_t windowId, const std::string& text) {
    double factor = 0;
    if (!parseScaleText(text, factor)) {
        setStatus("No entiendo «" + text + "». Escribe la escala como 1:75 o 2:1.");
        return false;
    }
    editViewportData(windowId, [&](VpData& vp) { vp.scale = factor; });
    return true;
}

void askWindowScale(int32_t windowId) {
    askText("Escala", "Escala de la ventana (p. ej. 1:75 o 2:1) y pulsa Intro",
            [windowId](const std::string& text) { applyWindowScaleText(windowId, text); });
}

bool addCustomScale(const std::string& text) {
    double factor = 0;
    if (!parseScaleText(text, factor)) {
        setStatus("No entiendo «" + text + "». Escribe la escala como 1:75 o 3:1.");
        return false;
    }
    std::vector<double>& scales = defaults().customScales;
    // The defaults file keeps this many own scales and no more: a further
    // one would be lost at the next start, so it is refused here.
    if (scales.size() >= kMaxCustomScales) {
        setStatus("Ya hay " + std::to_string(kMaxCustomScales) +
                  " escalas propias, las que caben: quita alguna antes de añadir " + scaleRatioText(factor) + ".");
        return false;
    }
    scales.push_back(factor);
    saveDefaults();
    setStatus("Escala " + scaleRatioText(factor) + " añadida: ya sale en la lista de escalas de las ventanas.");
    return true;
}

void removeCustomScale(double factor) {
    std::vector<double>& scales = defaults().customScales;
    // The comparison of doubles is exact. That works because the menu passes the stored value
    // itself, not one read back from its rounded text.
    scales.erase(std::remove(scales.begin(), scales.end(), factor), scales.end());
    saveDefaults();
    setStatus("Escala " + scaleRatioText(factor) + " quitada de la lista.");
}

void askCustomScale() {
    askText("Añadir escala", "Escala nueva para las ventanas (p. ej. 1:75 o 3:1) y pulsa Intro",
            [](const std::string& text) { addCustomScale(text); });
}

std::vector<MenuItem> customScalesItems() {
    std::vector<MenuItem> items;
    // Each entry holds its own copy of the factor, since the list may have changed by the time it
    // is chosen.
    for (double factor : defaults().customScales)
        items.push_back(menuEntry("Quitar " + scaleRatioText(factor), [factor] { removeCustomScale(factor); }));
    if (!items.empty()) items.push_back(menuSeparator());
    items.push_back(menuEntry("Añadir escala…", [] { askCustomScale(); }));
    return items;
}

void customScalesMenu() { openDefaultsPopup(customScalesItems()); }
