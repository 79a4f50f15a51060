#pragma once

// DXF R2000 (AC1015) files: the model in model space and each exported sheet
// as a paper-space layout at real size in millimetres, with line weights,
// editable hatches and dimension styles. Two entries serve the export
// commands: one sheet (already composed by the sheet composition) over an
// empty model space, or the whole project, where the model space also holds
// every viewport window's view at 1:1 beside the model. Both return the whole
// file as text (the command writes it with writeFileAtomic) and never fail.
//
// What the writer needs of the sheet composition (the frame of a viewport
// window, its paper scale, its projected linework, its title objects, the
// scale text and the title-block fields) comes through DxfSheetServices;
// by default the composition's own functions (dxfCompositionServices), whose
// views are projected unclipped: the paper VIEWPORT frames them. Without a
// service the writer refuses rather than write a file without views or
// titles.

#include <functional>
#include <string>
#include <vector>

#include "model/color.h"
#include "model/vecmath.h"

struct Document;
struct Object;
struct PageInfo;

// The projected linework of one viewport window, in millimetres of paper.
struct DxfViewPolyline {
    std::vector<Vec3> points;
    bool closed = false;
};
struct DxfViewLines {
    int32_t modelLayer = -1;  // index into the model's layers; out of range: "Modelo"
    int lineClass = 0;        // 0 visible, 1 hidden, 2 section
    Color3 colour{0, 0, 0};
    double width = 0.25;      // paper line width, mm
    int32_t lineType = 0;
    std::vector<DxfViewPolyline> polylines;
};
struct DxfViewFill {
    int32_t modelLayer = -1;
    Color3 colour{0, 0, 0};
    std::vector<std::vector<Vec3>> loops;
};
struct DxfViewLinework {
    std::vector<DxfViewLines> lines;
    std::vector<DxfViewFill> fills;
};

struct DxfSheetServices {
    // Box (z 0) of the window's frame, paper millimetres.
    std::function<Box3(const Object& window)> frameBox;
    // Paper millimetres per model millimetre of the window.
    std::function<double(const Object& window, double sheetScale)> paperScale;
    std::function<DxfViewLinework(const Object& window, const Document& model, double sheetScale)> projectView;
    // Appends the title objects (name, scale text, scale bar) of a window.
    std::function<void(const Object& window, double sheetScale, double north, std::vector<Object>& out)> titleObjects;
    // Refreshes the sheet's scale text from its windows.
    std::function<void(Document& sheet)> refreshScaleText;
    // A template text with its {KEY} placeholders filled in.
    std::function<std::string(const PageInfo& page, const std::string& text)> expandFields;
};

// The sheet composition's own functions: frame boxes and paper scales of
// the windows, the whole projected drawing of each window (not clipped to
// its frame), titles, scale texts and title-block fields.
DxfSheetServices dxfCompositionServices();
// "" when every service is there, else the Spanish sentence the export
// shows ("No se puede escribir el DXF R2000: faltan las vistas y los rótulos
// de las ventanas de las láminas.").
std::string missingDxfServices(const DxfSheetServices& services);

// The paper line width of a linework class for a layer width w: visible w
// (0.25 when not above 0), hidden max(w/2, 0.09), section 2w within 0.35–2.
double dxfClassWidth(double layerWidth, int lineClass);

// One sheet (the composed copy of the active sheet) as the only layout over
// an empty model space: the document's active sheet when its index is valid,
// else the first. Image objects are never written. "" when a service is
// missing (missingDxfServices says which sentence to show).
std::string writeSheetDxf(const Document& sheets, const DxfSheetServices& services = dxfCompositionServices());

// The whole project: the printable model objects and the views of every
// viewport window at 1:1 in model space, every sheet a layout. Image objects
// are never written. "" when a service is missing.
std::string writeProjectDxf(const Document& model, const Document& sheets,
                            const DxfSheetServices& services = dxfCompositionServices());
