/*
 * Takes a frame from two clicks on a sheet, asks for view, scale and hidden lines, and adds the
 * window. The second corner ends the tool and passes the frame to openViewportDialog, whose answer
 * calls createViewportWindow with the frame and scale list it captured. The remembered choices are
 * shared: creation writes them and the next dialog reads them.
 */
#include "tools/paper/viewport_window_tool.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"
#include "sheets/viewport_scales.h"
#include "sheets/viewport_titles.h"
#include "sheets/viewport_window_data.h"
#include "tools/paper/viewport_window_edit.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool.h"
#include "workspace/tool_preview.h"

namespace {

class ViewportTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::Points; }
    std::string prompt() override {
        return hasFirstCorner ? "Esquina opuesta de la ventana" : "Primera esquina de la ventana de vista";
    }
    void onPoint(const Vec3& p, const Plane&) override {
        if (!hasFirstCorner) {
            firstCorner = {p.x, p.y, 0};
            hasFirstCorner = true;
            return;
        }
        ViewportFrame frame;
        // The corners may come in any order: (8, 2) and then (3, 6) give x from 3 to 8 and y from
        // 2 to 6. The size test below is written negated so that a NaN coordinate is refused too.
        frame.minX = std::min(firstCorner.x, p.x);
        frame.maxX = std::max(firstCorner.x, p.x);
        frame.minY = std::min(firstCorner.y, p.y);
        frame.maxY = std::max(firstCorner.y, p.y);
        // A frame without width or height is no frame: wait for another corner.
        if (!(frame.maxX - frame.minX >= 1e-6) || !(frame.maxY - frame.minY >= 1e-6)) return;
        finished = true;
        openViewportDialog(frame);
    }
    bool basePoint(Vec3& out) override {
        if (hasFirstCorner) out = firstCorner;
        return hasFirstCorner;
    }
    void drawPreview(const Vec3& c, const Plane&, ToolPreview& out) override {
        if (!hasFirstCorner) return;
        const Vec3 a = firstCorner;
        pushPreviewObject(out, {{a.x, a.y, 0}, {c.x, a.y, 0}, {c.x, c.y, 0}, {a.x, c.y, 0}}, PreviewLine::Closed);
    }

    bool hasFirstCorner = false;
    Vec3 firstCorner{0, 0, 0};
};

}  // namespace

std::unique_ptr<Tool> newViewportTool() { return std::make_unique<ViewportTool>(); }

std::function<void(const ViewportDialog&, ViewportDialogAnswer)>& viewportDialogHook() {
    static std::function<void(const ViewportDialog&, ViewportDialogAnswer)> hook;
    return hook;
}

ViewportChoices& viewportChoices() {
    static ViewportChoices choices;
    return choices;
}

void openViewportDialog(const ViewportFrame& frame) {
    ViewportChoices& remembered = viewportChoices();
    // The scale list is taken now and kept with the dialog: the answer refers
    // to it even when the own scales change meanwhile.
    const std::vector<double> scales = scaleChoices();
    ViewportDialog dialog;
    dialog.title = "Ventana de vista";
    dialog.text = "Qué se ve del modelo dentro del marco. Todo se puede cambiar después en sus propiedades.";
    dialog.buttons = {"Cancelar", "Crear"};
    ViewportDialogRow view{"Vista", {}, remembered.view};
    for (int32_t kind : kDialogViewKinds) view.options.push_back(viewKindName(kind));
    ViewportDialogRow scale{"Escala", {"Ajustar al marco"}, 0};
    for (double s : scales) scale.options.push_back(scaleRatioText(s));
    // The remembered index may come from a longer list of scales. With 8 scales the row has 9
    // options, so 8 is the last valid index and 9 falls back to fitting the frame.
    if (remembered.scale < 0 || remembered.scale >= static_cast<int>(scale.options.size())) remembered.scale = 0;
    scale.selected = remembered.scale;
    ViewportDialogRow hidden{"Líneas ocultas", {"No dibujar", "A trazos"}, remembered.hidden};
    dialog.rows = {view, scale, hidden};
    if (!viewportDialogHook()) return;
    // Frame and scales are captured by value, since the answer can run after the caller's frame
    // and this function's list are gone.
    viewportDialogHook()(dialog, [frame, scales](int button, const std::vector<ViewportDialogRow>& rows) {
        if (button != 1 || rows.size() < 3) return;
        createViewportWindow(frame, scales, rows[0].selected, rows[1].selected, rows[2].selected);
    });
}

int32_t createViewportWindow(const ViewportFrame& frame, const std::vector<double>& scales, int viewChoice,
                             int scaleChoice, int hiddenChoice) {
    // Selections outside their rows count as the first option.
    if (viewChoice < 0 || viewChoice >= 8) viewChoice = 0;
    // The upper limit includes scales.size() because option 0 is the fit and option i stands for
    // scales[i - 1]: with 5 scales, 5 is valid and 6 becomes 0.
    if (scaleChoice < 0 || scaleChoice > static_cast<int>(scales.size())) scaleChoice = 0;
    if (hiddenChoice < 0 || hiddenChoice > 1) hiddenChoice = 0;
    viewportChoices() = {viewChoice, scaleChoice, hiddenChoice};

    const int32_t kind = kDialogViewKinds[viewChoice];
    VpData record = newVpData(kind);
    record.showHidden = hiddenChoice == 1;
    const Document& sheets = activeDocument();
    // Dividing by e turns sheet units into the units the fit works in: at a page scale of 0.5, e
    // is 2, so a frame 200 wide counts as 100, and 90 after the margin factor below. A scale of
    // zero or less counts as 1.
    const double e = sheets.page.scale > 0 ? 1 / sheets.page.scale : 1;
    const double fw = frame.maxX - frame.minX, fh = frame.maxY - frame.minY;
    const Document& model = modelDocument();
    double w = 0, h = 0;
    Vec3 centre;
    // The window is centred on the model's extent, except for kind 8, which keeps the target taken
    // from the perspective pane. Without an extent the sizes go back to zero, so the fit never
    // sees values left by the failed call.
    if (viewportModelExtent(record, model, w, h, centre)) {
        if (kind != 8) record.target = centre;
    } else {
        w = 0;
        h = 0;
    }
    record.scale = scaleChoice > 0 ? scales[static_cast<size_t>(scaleChoice - 1)]
                                   : fitScaleChoice(scales, w, h, fw / e * 0.9, fh / e * 0.9);
    pushUndo();
    const int32_t id = addViewportWindow(record, fw, fh, Vec3{frame.minX, frame.minY, 0});
    std::string text = "Ventana «" + viewKindName(kind) + "»";
    if (kind != 8) text += " a " + scaleRatioText(record.scale);
    // The report comes first because it also clears the selection; for an empty model the status
    // set after it takes the place of its text.
    reportNewWindow(text + ".");
    if (model.objects.empty())
        setStatus("Ventana creada. El modelo está vacío: lo que dibujes en el espacio 3D aparecerá dentro.");
    return id;
}
