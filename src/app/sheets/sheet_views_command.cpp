#include "app/sheets/sheet_views_command.h"
#include "app/commands/space_switch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "sheets/detail_windows.h"
#include "sheets/dimension_anchors.h"
#include "sheets/key_plans.h"
#include "sheets/placed_windows.h"
#include "sheets/sheet_views_update.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

// The current sheet brought up to the model: its generated views drawn
// again, its placed windows framed around the model again, the key plans
// of its sections kept in step with them, the detail windows with their
// sources, and the dimensions anchored through those windows moved onto
// them.
void updateCurrentSheet(Document& sheets, const Document& model, ViewUpdateCounts& counts,
                        ViewLinesCache& projections) {
    if (!sheets.viewDefs.empty()) regenerateSheetViews(sheets, model, counts, &projections);
    if (!hasPlacedWindows(sheets)) return;
    const std::vector<std::shared_ptr<const Object>> before = sheets.objects;
    const std::vector<std::pair<int32_t, Box3>> sections = keyPlanSectionFrames(sheets);
    const int32_t refitted = refitPlacedWindows(sheets, model);
    const int32_t keyPlans = refitKeyPlans(sheets, model, sections);
    if (refitted + keyPlans + followDetailSources(sheets, before, &model) > 0)
        counts.dimensionsUpdated += resyncSheetDimensions(sheets, model);
}

bool samePlane(const Plane& a, const Plane& b) {
    return a.origin == b.origin && a.u == b.u && a.v == b.v && a.normal == b.normal;
}

bool sameMesh(const TriMesh& a, const TriMesh& b) {
    return a.vertices == b.vertices && a.triangles == b.triangles && a.seams == b.seams;
}

bool sameBindings(const std::vector<MeasureBinding>& a, const std::vector<MeasureBinding>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].param != b[i].param || a[i].text != b[i].text) return false;
    return true;
}

// Whether an object the update made again holds what the one in its place
// held: every stored field but the id and the stamp (the derived fields
// follow from the rest). A viewport window's record is never compared: the
// update replaces a window only when its frame moved, so a window that is
// not the same record counts as changed.
bool sameContent(const Object& a, const Object& b) {
    std::vector<Vec3> madeA, madeB;
    if (a.layer != b.layer || a.name != b.name || a.kind != b.kind || a.lineWeight != b.lineWeight ||
        a.lineType != b.lineType || a.prim != b.prim || a.annot != b.annot || a.isMesh != b.isMesh ||
        a.hasColor != b.hasColor || !(a.color == b.color) || a.closed != b.closed || a.hidden != b.hidden ||
        a.p0 != b.p0 || a.p1 != b.p1 || a.p2 != b.p2 || a.textHeight != b.textHeight || a.text.get() != b.text.get() ||
        a.linkId != b.linkId || a.groupId != b.groupId || a.linkTransform.get().m != b.linkTransform.get().m ||
        !samePlane(a.frame, b.frame) || a.controlPoints.get() != b.controlPoints.get() ||
        a.bulges.get() != b.bulges.get() || !sameMesh(a.mesh, b.mesh) ||
        a.points.read(madeA) != b.points.read(madeB))
        return false;
    const ObjectExtras& x = a.extras;
    const ObjectExtras& y = b.extras;
    return !x.vp.stored() && !y.vp.stored() && x.dimText.get() == y.dimText.get() &&
           x.hatchLoops.get() == y.hatchLoops.get() && x.dimAnchors.get() == y.dimAnchors.get() &&
           sameBindings(x.bindings, y.bindings) && x.annotScale == y.annotScale && x.widthFactor == y.widthFactor &&
           x.genKey == y.genKey && x.decimals == y.decimals && x.hatchPattern == y.hatchPattern &&
           x.viewId == y.viewId && x.decimalSep == y.decimalSep && x.isCopy == y.isCopy && x.retouched == y.retouched;
}

// Whether two drawing orders hold the same objects: the same records, or
// records made again with the same content.
bool sameObjects(const std::vector<std::shared_ptr<const Object>>& a,
                 const std::vector<std::shared_ptr<const Object>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !sameContent(*a[i], *b[i])) return false;
    return true;
}

// Whether the update left the sheets as they were. It only adds layers,
// and touches nothing of a sheet but its objects (the generated pieces
// made again, windows framed again, dimensions moved).
bool sameSheets(const Document& a, const Document& b) {
    if (a.layers.size() != b.layers.size() || a.pages.size() != b.pages.size() || !sameObjects(a.objects, b.objects))
        return false;
    for (size_t i = 0; i < a.pages.size(); ++i)
        if (!sameObjects(a.pages[i].objects, b.pages[i].objects)) return false;
    return true;
}

}  // namespace

void updateSheetViews() {
    if (modelDocument().objects.empty()) {
        setStatus("No hay modelo abierto: abre la l\u00e1mina junto con su modelo para poner al d\u00eda sus vistas.");
        return;
    }
    if (!sheetsActive()) switchSpace(true);
    if (!sheetsActive()) return;
    Document& sheets = activeDocument();
    const Document& model = modelDocument();
    if (!sheetsHaveLinkedViews(sheets)) {
        setStatus("Esta l\u00e1mina no tiene vistas vinculadas al modelo (se crean con Archivo \u2192 Vistas, Secci\u00f3n o "
                  "Corte).");
        return;
    }
    // The update works on a copy (objects are shared, not copied): only when
    // it changed what the sheets hold does it become one undo step; an
    // update that finds the views as they were leaves the sheets untouched,
    // their ids and selection too.
    Document updated = sheets;
    const int32_t remembered = updated.activePage;
    ViewUpdateCounts counts;
    ViewLinesCache projections;
    const int sheetCount = updated.pages.empty() ? 1 : int(updated.pages.size());
    if (updated.pages.empty()) {
        updateCurrentSheet(updated, model, counts, projections);
    } else {
        for (size_t i = 0; i < updated.pages.size(); ++i) {
            updated.setActivePage(int32_t(i));
            updateCurrentSheet(updated, model, counts, projections);
        }
        updated.setActivePage(remembered);
    }
    if (!sameSheets(updated, sheets)) {
        std::vector<int32_t> selected = std::move(updated.selection);
        updated.selection.clear();
        for (int32_t id : selected)
            if (updated.find(id)) updated.selection.push_back(id);
        pushUndo();
        sheets = std::move(updated);
    }
    viewUpdateSignature() = model.modelSignature();

    std::string text = sheetCount == 1 ? "Vistas actualizadas con el modelo"
                                       : "Vistas de las " + std::to_string(sheetCount) + " l\u00e1minas actualizadas con el modelo";
    if (counts.dimensionsUpdated > 0)
        text += "; " + plural(counts.dimensionsUpdated, " cota se ha puesto al d\u00eda", " cotas se han puesto al d\u00eda");
    if (counts.retouchedKept > 0)
        text += "; " + plural(counts.retouchedKept, " l\u00ednea retocada a mano se conserva",
                              " l\u00edneas retocadas a mano se conservan");
    if (counts.brokenAnchors > 0) text += ". Hay cotas que apuntaban a geometr\u00eda que ya no existe: rev\u00edsalas";
    setStatus(text + ".");
}
