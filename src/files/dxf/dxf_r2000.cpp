// DXF R2000 file: header, classes, tables, blocks, entities, objects.
#include "files/dxf/dxf_r2000.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "files/dxf/dxf_r2000_entities.h"
#include "model/document.h"
#include "model/images.h"
#include "model/polygon_surface.h"
#include "model/sheet_ops.h"

namespace {

// Builds the text of a DXF R2000 file in two stages. First R2000Writer writes the entities of
// model space and of the chosen sheets into separate strings, while DxfLayers and the dimension
// collector gather the layers, styles and blocks that those entities use. Then the header, tables,
// blocks and objects are written, since they list what the first stage gathered. New handles come
// from the one counter in out_, and the target text is switched by swapping out_.text with
// modelText_ or a sheet's string. The functions at the end choose between one sheet alone and a
// whole project.
struct DxfLayer {
    std::string name;
    int colour = 7;
    int lineweight = 25;
    int lineType = 0;
    bool plot = true;
};

// The layers of one file. System layers are listed by their fixed name; the
// layers of the documents (and the layers derived from them for the views)
// get a DXF name of their own, never shared with another layer or with a
// system layer: a name taken already gets "_2", "_3", …
class DxfLayers {
public:
    DxfLayers() {
        // The system names are reserved before any document layer asks for a name, so a document
        // layer called "Plantilla" is the one renamed, whatever the order in which the layers are
        // first used.
        for (const char* n : {"0", "VIEWPORTS", "Plantilla", "Rotulos_de_las_vistas", "Marcos_de_las_ventanas"})
            taken_.insert(dxfNameKey(n));
        // Layer "0" is listed even when no entity lies on it, because the header names it as the
        // current layer and the block begin and end marks are placed on it.
        system("0", 7, 25, 0, true);
    }

    // Adds the layer on the first call and afterwards returns the listed one, ignoring the other
    // arguments. The result refers to a string inside list_, so use it before another layer is
    // added: a push_back may move the strings.
    const std::string& system(const std::string& name, int colour, int lineweight, int lineType, bool plot) {
        auto it = byKey_.find("sys:" + name);
        if (it != byKey_.end()) return list_[it->second].name;
        // The index is stored before the push, when list_.size() is still the position that the
        // new layer is about to take.
        byKey_["sys:" + name] = list_.size();
        list_.push_back({name, colour, lineweight, lineType, plot});
        return list_.back().name;
    }

    // The DXF layer of a document layer (or a layer derived from one), keyed
    // by what it stands for; the first use fixes its attributes.
    const std::string& user(const std::string& key, const std::string& name, Color3 rgb, double widthMm, int lineType) {
        auto it = byKey_.find(key);
        if (it != byKey_.end()) return list_[it->second].name;
        byKey_[key] = list_.size();
        // A line type outside 0 to 3 becomes 0, so the layer table is not asked for a type number
        // beyond that range.
        list_.push_back({uniqueDxfName(name, taken_), rgbToAci(rgb), nearestLineweight(widthMm),
                         lineType >= 0 && lineType <= 3 ? lineType : 0, true});
        return list_.back().name;
    }

    // Gives the type fixed by the first use of the key, which may differ from what a later caller
    // asked for. placeViews compares against it to decide whether a polyline needs a line type of
    // its own. An unknown key gives 0.
    int lineTypeOf(const std::string& key) const {
        auto it = byKey_.find(key);
        return it == byKey_.end() ? 0 : list_[it->second].lineType;
    }

    const std::vector<DxfLayer>& list() const { return list_; }

private:
    std::vector<DxfLayer> list_;
    // Maps a key to a position in list_. The prefixes keep the sources apart: "sys:" for system
    // layers, "m:" for model layers, "s:" for sheet layers and "v:" for layers derived for the
    // views.
    std::map<std::string, size_t> byKey_;
    std::unordered_set<std::string> taken_;
};

// One sheet on its way into the file: the handles of its block record, block begin, block end and
// layout, its layout name, the text of its paper space entities, and its own copy of the document,
// which writeSheet may change.
struct SheetRecord {
    std::string record, begin, end, layout;
    std::string name;
    std::string entities;
    bool hasEntities = false;  // anything besides the paper viewport
    Document doc;
};

Vec3 boxCentre(const Box3& b) { return (b.min + b.max) * 0.5; }

// An empty box must leave b as it was, so its corners are not added.
void growBox(Box3& b, const Box3& other) {
    if (boxIsEmpty(other)) return;
    expandBox(b, other.min);
    expandBox(b, other.max);
}

// Holds references to both documents and to the services, so they must outlive the writer. The
// callers keep the documents in named variables until write() has returned.
class R2000Writer {
public:
    R2000Writer(const Document& model, const Document& sheets, bool project, const DxfSheetServices& services)
        : model_(model), sheets_(sheets), project_(project), services_(services) {}

    // Meant for one call per writer: handles, layers, sheet records and model text pile up in the
    // members and are not reset.
    std::string write();

private:
    void prepareSheets();
    void writeModelSpace();
    void writeSheet(SheetRecord& sheet, bool first);
    void writeTemplate(EntityContext& ctx, const Document& sheet);
    Vec3 placeViews(EntityContext& paper, const Object& window, double sheetScale);
    void paperViewport(EntityContext& ctx, double w, double h);
    void windowViewport(EntityContext& ctx, const Object& window, double sheetScale, int id, Vec3 viewCentre);

    void header();
    void classes();
    void tables();
    void blocks();
    void objects();

    void tableHead(const char* name, const char* handle, size_t count);
    void recordHead(const char* type, const std::string& handle, const char* owner, const char* subclass);
    void layout(const std::string& handle, const std::string& name, int tab, const std::string& record, double w,
                double h, bool model);
    void dictionary(const char* handle, const char* owner, const std::vector<std::pair<std::string, std::string>>& entries);

    const std::string& modelLayer(int32_t index);
    const std::string& sheetLayer(const Document& sheet, int32_t index);

    const Document& model_;
    const Document& sheets_;
    bool project_;
    const DxfSheetServices& services_;

    // The current target of the text and the source of new handles. Swapping its text leaves the
    // handle counter running, so entities written into different strings still get different
    // handles.
    DxfOut out_;
    DxfLayers layers_;
    // Filled while the sheets are written; tables() and blocks() read it afterwards to write the
    // dimension styles, dimension blocks and arrow blocks.
    DxfDimCollector dims_;
    std::vector<SheetRecord> records_;
    std::string modelText_;
    // Bounds of model space: the model first, then grown by each view placed beside it. They feed
    // $EXTMIN, $EXTMAX and the initial model view.
    Box3 extents_;
    // Views in model space: where the next one goes.
    double gap_ = 1000, startX_ = 0, viewX_ = 0, rowY_ = 0, rowHeight_ = 0;
    // Offset of the $HANDSEED pair in the text, kept so that write() can put the real value there
    // once the handles are given out.
    size_t handSeedAt_ = 0;
};

const std::string& R2000Writer::modelLayer(int32_t index) {
    // Objects without a valid layer share one grey layer, keyed "m:-1" so that it cannot meet the
    // key of a real index.
    if (index < 0 || static_cast<size_t>(index) >= model_.layers.size())
        return layers_.user("m:-1", "Modelo", {34, 34, 34}, 0.25, 0);
    const Layer& l = model_.layers[static_cast<size_t>(index)];
    return layers_.user("m:" + std::to_string(index), l.name, l.color, l.lineWeight, l.lineType);
}

const std::string& R2000Writer::sheetLayer(const Document& sheet, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= sheet.layers.size()) index = 0;
    const Layer& l = sheet.layers[static_cast<size_t>(index)];
    // The key holds the layer index but not the sheet. Layer 3 of two sheets is therefore one DXF
    // layer, with the name, colour and width of the sheet that used it first.
    return layers_.user("s:" + std::to_string(index), l.name, l.color, l.lineWeight, l.lineType);
}

// Picks the sheets to write and gives them their handles and layout names. It must run before the
// entities are written, because these carry the handle of their sheet's block record as owner. A
// document without pages counts as one sheet.
void R2000Writer::prepareSheets() {
    const int32_t count = sheets_.pages.empty() ? 1 : static_cast<int32_t>(sheets_.pages.size());
    std::vector<int32_t> chosen;
    if (project_) {
        for (int32_t i = 0; i < count; ++i) chosen.push_back(i);
    } else {
        // Outside a project one sheet is written: the active page, or page 0 if the active index
        // is out of range.
        chosen.push_back(sheets_.activePage >= 0 && sheets_.activePage < count ? sheets_.activePage : 0);
    }
    std::unordered_set<std::string> used;
    for (int32_t i : chosen) {
        SheetRecord r;
        r.record = out_.newHandle();
        r.begin = out_.newHandle();
        r.end = out_.newHandle();
        r.layout = out_.newHandle();
        std::string name = dxfText(sheets_.pageName(i));
        // These characters are replaced because layout names may not contain them: "A/B" becomes
        // "A_B". This comes before the check for duplicates, since two different names can become
        // equal here.
        for (char& c : name)
            if (std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos) c = '_';
        std::string candidate = name;
        // Layout names are keys of the layout dictionary and must differ. Three sheets called
        // "Planta" become "Planta", "Planta (2)" and "Planta (3)".
        for (int n = 2; used.count(candidate); ++n) candidate = name + " (" + std::to_string(n) + ")";
        used.insert(candidate);
        r.name = candidate;
        r.doc = sheets_.pages.empty() ? sheets_ : documentWithPage(sheets_, i);
        records_.push_back(std::move(r));
    }
}

// Writes the model's printable objects into modelText_ and sets the starting point for the views.
// It must run before writeSheet, because placeViews takes its position and spacing from here and
// adds to the same text.
void R2000Writer::writeModelSpace() {
    // "111" is the fixed handle of the *Model_Space block record, the owner of these entities. No
    // dimension collector is passed here, unlike for the sheets.
    EntityContext ctx{out_, "111", false, nullptr};
    std::swap(out_.text, modelText_);
    // A 3DFACE takes about 220 bytes and a curve point about 60: room for
    // them at once spares the copies of a text that grows by doubling.
    size_t estimate = 0;
    // The mesh holds three indices per triangle, hence the division: 36 indices are 12 triangles,
    // about 2640 bytes.
    for (const auto& ptr : model_.objects)
        if (ptr && model_.isPrintable(*ptr)) estimate += ptr->mesh->triangles.size() / 3 * 220 + ptr->points.size() * 60;
    // The reservation is capped at 2^30 bytes, so a huge model does not ask for more at once;
    // beyond that the text grows as usual.
    out_.text.reserve(out_.text.size() + std::min<size_t>(estimate, size_t(1) << 30));
    const Placement pl{1, {0, 0, 0}, false};
    for (const auto& ptr : model_.objects) {
        if (!ptr || !model_.isPrintable(*ptr)) continue;
        writeDxfEntities2000(ctx, model_, *ptr, modelLayer(ptr->layer), pl);
    }
    std::swap(out_.text, modelText_);
    extents_ = model_.bounds(false);
    const Box3 mb = extents_;
    const bool empty = boxIsEmpty(mb);
    // The gap is 15% of the model's diagonal but at least 1000: a diagonal of 10000 gives 1500,
    // while 4000 would give 600 and so takes 1000.
    gap_ = empty ? 1000 : std::max(0.15 * boxDiagonal(mb), 1000.0);
    // The first row of views starts one gap to the right of the model, with its top level with the
    // model's top. With an empty model it starts at the origin.
    startX_ = viewX_ = empty ? 0 : mb.max.x + gap_;
    rowY_ = empty ? 0 : mb.max.y;
}

// Writes the sheet's template straight from its stored coordinates, without the sheet scale that
// the other objects get. Fills come before lines and texts, so that these are drawn over them. A
// template without a name counts as none.
void R2000Writer::writeTemplate(EntityContext& ctx, const Document& sheet) {
    const SheetTemplate& t = sheet.page.sheetTemplate;
    if (t.name.empty()) return;
    const std::string& layer = layers_.system("Plantilla", 7, 25, 0, true);
    auto aci = [](unsigned char r, unsigned char g, unsigned char b) { return rgbToAci({r, g, b}); };
    for (const TemplateRect& r : t.rects)
        writeSolid2000(ctx, layer, {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0},
                       {r.x, r.y + r.height, 0}, aci(r.r, r.g, r.b));
    for (const TemplatePolygon& p : t.polygons) {
        std::vector<Vec3> pts;
        for (const Vec2& q : p.points) pts.push_back({q.x, q.y, 0});
        std::vector<int32_t> tri = triangulatePolygon3d(pts);
        // Each triangle goes out as a SOLID, which has four corners, so the third one is repeated.
        for (size_t i = 0; i + 3 <= tri.size(); i += 3) {
            // An index outside the polygon gives the origin instead of a read past the end of the
            // points.
            auto at = [&](int32_t k) { return k >= 0 && static_cast<size_t>(k) < pts.size() ? pts[static_cast<size_t>(k)] : Vec3{}; };
            writeSolid2000(ctx, layer, at(tri[i]), at(tri[i + 1]), at(tri[i + 2]), at(tri[i + 2]), aci(p.r, p.g, p.b));
        }
    }
    for (const TemplateLine& l : t.lines)
        writeLine2000(ctx, layer, {l.x1, l.y1, 0}, {l.x2, l.y2, 0}, aci(l.r, l.g, l.b), nearestLineweight(l.width), -1);
    // Fields in the text are filled in from this sheet's page, so the same template can show
    // different values on different sheets.
    for (const TemplateText& x : t.texts)
        writeText2000(ctx, layer, services_.expandFields(sheet.page, x.text), {x.x, x.y, 0}, x.size, 0,
                      aci(x.r, x.g, x.b));
}

// Writes the viewport with id 1, which in DXF stands for the paper space view itself and not for a
// window on the model. It is centred on the sheet and a tenth larger: a 420 x 297 sheet gives 462
// x 326.7.
void R2000Writer::paperViewport(EntityContext& ctx, double w, double h) {
    writeEntityHead(ctx, "VIEWPORT", "VIEWPORTS", 0, -1, -1);
    DxfOut& o = out_;
    o.pair(100, "AcDbViewport");
    o.point(10, {w / 2, h / 2, 0});
    o.real(40, 1.1 * w);
    o.real(41, 1.1 * h);
    o.integer(68, 1);
    o.integer(69, 1);
    o.real(12, w / 2);
    o.real(22, h / 2);
    o.real(13, 0);
    o.real(23, 0);
    o.real(14, 10);
    o.real(24, 10);
    o.real(15, 10);
    o.real(25, 10);
    o.point(16, {0, 0, 1});
    o.point(17, {0, 0, 0});
    o.real(42, 50);
    o.real(43, 0);
    o.real(44, 0);
    o.real(45, 1.1 * h);
    o.real(50, 0);
    o.real(51, 0);
    o.integer(72, 1000);
    o.integer(90, 557088);
    o.pair(1, "");
    o.integer(281, 0);
    o.integer(71, 1);
    o.integer(74, 0);
    o.point(110, {0, 0, 0});
    o.point(111, {1, 0, 0});
    o.point(112, {0, 1, 0});
    o.integer(79, 0);
    o.real(146, 0);
}

// Writes a window of the sheet as a viewport that looks at viewCentre in model space. Group 41 is
// its height on paper and group 45 the height of model space it shows; their ratio is the scale of
// the view. With sheet scale 1, k = 0.01 and a frame 100 high they are 100 and 10000, which is
// 1:100.
void R2000Writer::windowViewport(EntityContext& ctx, const Object& window, double sheetScale, int id, Vec3 viewCentre) {
    const Box3 box = services_.frameBox(window);
    const Vec3 c = boxCentre(box) * sheetScale;
    const double w = (box.max.x - box.min.x) * sheetScale, h = (box.max.y - box.min.y) * sheetScale;
    double k = services_.paperScale(window, sheetScale);
    // Written as a negated comparison so that a NaN also falls back to 1, as do zero and negative
    // values. placeViews has the same fallback; the two must agree or the window would show its
    // view at another size.
    if (!(k > 0)) k = 1;
    writeEntityHead(ctx, "VIEWPORT", "VIEWPORTS", 0, -1, -1);
    DxfOut& o = out_;
    o.pair(100, "AcDbViewport");
    o.point(10, {c.x, c.y, 0});
    o.real(40, w);
    o.real(41, h);
    o.integer(68, id);
    o.integer(69, id);
    o.real(12, viewCentre.x);
    o.real(22, viewCentre.y);
    o.real(13, 0);
    o.real(23, 0);
    o.real(14, 10);
    o.real(24, 10);
    o.real(15, 10);
    o.real(25, 10);
    o.point(16, {0, 0, 1});
    o.point(17, {0, 0, 0});
    o.real(42, 50);
    o.real(43, 0);
    o.real(44, 0);
    o.real(45, (box.max.y - box.min.y) / k);
    o.real(50, 0);
    o.real(51, 0);
    o.integer(72, 100);
    // 16384 is the viewport's locked flag, which keeps the scale from changing when someone zooms
    // inside the window.
    o.integer(90, window.extras->vp->locked ? 16384 : 0);
    o.pair(1, "");
    o.integer(281, 0);
    o.integer(71, 0);
    o.integer(74, 0);
    o.point(110, {0, 0, 0});
    o.point(111, {1, 0, 0});
    o.point(112, {0, 1, 0});
    o.integer(79, 0);
    o.real(146, 0);
}

// Writes the window's view at 1:1 into model space beside the model and
// returns its centre there (the point the window's viewport looks at).
Vec3 R2000Writer::placeViews(EntityContext& paper, const Object& window, double sheetScale) {
    // The projected view comes in the frame's coordinates. Subtracting the frame's centre and
    // dividing by k brings it to real size, with the window's centre at the local origin.
    const Box3 frame = services_.frameBox(window);
    const Vec3 c = boxCentre(frame);
    double k = services_.paperScale(window, sheetScale);
    if (!(k > 0)) k = 1;
    DxfViewLinework lw = services_.projectView(window, model_, sheetScale);
    auto local = [&](Vec3 p) { return Vec3{(p.x - c.x) / k, (p.y - c.y) / k, 0}; };
    // The box takes in the frame as well as the linework, so a view that draws little or nothing
    // still gets the full room its window shows, and one that overruns the frame does not touch
    // its neighbour.
    Box3 box;
    for (const auto& g : lw.lines)
        for (const auto& pl : g.polylines)
            for (const Vec3& p : pl.points) expandBox(box, local(p));
    for (const auto& f : lw.fills)
        for (const auto& loop : f.loops)
            for (const Vec3& p : loop) expandBox(box, local(p));
    expandBox(box, local(frame.min));
    expandBox(box, local(frame.max));
    // Moves the box so that its left edge is at viewX_ and its top at rowY_. A frame of 200 x 100
    // with k = 0.01 spans -10000 to 10000 and -5000 to 5000; with viewX_ 6000 and rowY_ 4000, d is
    // (16000, -1000).
    const Vec3 d{viewX_ - box.min.x, rowY_ - box.max.y, 0};
    auto place = [&](Vec3 p) { return local(p) + d; };

    EntityContext ctx{out_, "111", false, nullptr};
    // From here to the matching swap the entities are added to modelText_, after the model and the
    // views already placed.
    std::swap(out_.text, modelText_);
    auto layerWidth = [&](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < model_.layers.size() ? model_.layers[static_cast<size_t>(i)].lineWeight
                                                                        : 0.25;
    };
    auto layerName = [&](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < model_.layers.size() ? model_.layers[static_cast<size_t>(i)].name
                                                                        : std::string("Modelo");
    };
    for (const DxfViewFill& f : lw.fills) {
        const int32_t li = f.modelLayer >= 0 && static_cast<size_t>(f.modelLayer) < model_.layers.size() ? f.modelLayer : -1;
        // The key ending in ":2" is the one that section lines use below, so fills and cut lines
        // of a model layer share one DXF layer. Fills are written first, so where there are some,
        // the first sets its colour.
        const std::string& layer = layers_.user("v:" + std::to_string(li) + ":2", layerName(li) + " · sección", f.colour,
                                                dxfClassWidth(layerWidth(li), 2), 0);
        Object hatch;
        hatch.annot = AnnotHatch;
        hatch.extras.edit().hatchPattern = 1;
        hatch.p0 = 1.5;
        // The inverse of the scale on paper. The hatch lies in model space at real size, so its
        // pattern has to be enlarged by as much as the window reduces it: sheet scale 1 and k =
        // 0.01 give 100.
        hatch.extras.edit().annotScale = 1 / (sheetScale * k);
        for (const auto& loop : f.loops) {
            std::vector<Vec3> placed;
            for (const Vec3& p : loop) placed.push_back(place(p));
            hatch.extras.edit().hatchLoops.push_back(std::move(placed));
        }
        writeDxfEntities2000(ctx, model_, hatch, layer, Placement{1, {0, 0, 0}, true});
    }
    for (const DxfViewLines& g : lw.lines) {
        // Invalid layer indices become -1, which gives them a single key, the name "Modelo" and
        // the width 0.25.
        const int32_t li = g.modelLayer >= 0 && static_cast<size_t>(g.modelLayer) < model_.layers.size() ? g.modelLayer : -1;
        // Class 1 is hidden lines and class 2 section lines; any other value counts as 0, the
        // plain lines, which keep the name and line type of the model layer.
        const int cls = g.lineClass == 1 || g.lineClass == 2 ? g.lineClass : 0;
        const double classWidth = dxfClassWidth(layerWidth(li), cls);
        std::string name = layerName(li);
        int layerType = 0;
        if (cls == 1) {
            name += " · ocultas";
            layerType = 1;
        } else if (cls == 2) {
            name += " · sección";
        } else if (li >= 0) {
            layerType = model_.layers[static_cast<size_t>(li)].lineType;
        }
        const std::string key = "v:" + std::to_string(li) + ":" + std::to_string(cls);
        // Plain lines ask for the model layer's own name. If the model's objects already took it,
        // "Muros" becomes "Muros_2" here, so views and model can be switched on and off apart.
        const std::string& layer = layers_.user(key, name, g.colour, classWidth, layerType);
        // Width and line type are written on the polyline where they differ from the layer's.
        // Otherwise -1 leaves them to the layer, and a change to the layer then reaches the lines.
        // The tolerance keeps rounding from counting as a difference.
        const int lwt = std::fabs(g.width - classWidth) > 1e-9 ? nearestLineweight(g.width) : -1;
        const int lt = g.lineType != layers_.lineTypeOf(key) ? g.lineType : -1;
        for (const DxfViewPolyline& pl : g.polylines) {
            std::vector<Vec3> pts;
            pts.reserve(pl.points.size());
            for (const Vec3& p : pl.points) pts.push_back(place(p));
            writeLwPolyline2000(ctx, layer, pts, pl.closed, {}, 0, lwt, lt);
        }
    }
    std::swap(out_.text, modelText_);
    (void)paper;

    Box3 placed;
    expandBox(placed, box.min + d);
    expandBox(placed, box.max + d);
    growBox(extents_, placed);
    // The next view of this sheet starts one gap past this one. In the example above, with a gap
    // of 1000, viewX_ goes from 6000 to 27000.
    viewX_ += (box.max.x - box.min.x) + gap_;
    rowHeight_ = std::max(rowHeight_, box.max.y - box.min.y);
    // The frame's centre is the local origin, so after the move it lies exactly at d. That is the
    // point the viewport must look at.
    return d;
}

// Writes one sheet's paper space into sheet.entities. The order in the text is the drawing order:
// template, hatches, other objects, then the windows with their titles and frames. In a project
// the views go to model space on the way.
void R2000Writer::writeSheet(SheetRecord& sheet, bool first) {
    (void)first;
    Document& doc = sheet.doc;
    // Comes before anything is drawn, since it may change the sheet's copy of the document that
    // the loops below read.
    services_.refreshScaleText(doc);
    const double s = doc.page.scale > 0 ? doc.page.scale : 1.0;
    EntityContext ctx{out_, sheet.record, true, &dims_};
    std::swap(out_.text, sheet.entities);
    writeTemplate(ctx, doc);
    const Placement pl{s, {0, 0, 0}, true};
    // The first pass takes hatches and the second the rest, so lines and texts are not covered by
    // a fill that comes later in the document.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& ptr : doc.objects) {
            if (!ptr || ptr->annot == AnnotViewport || !doc.isPrintable(*ptr)) continue;
            if ((ptr->annot == AnnotHatch) != (pass == 0)) continue;
            writeDxfEntities2000(ctx, doc, *ptr, sheetLayer(doc, ptr->layer), pl);
        }
    // Noted before the paper viewport is added, because that one is written even for a blank sheet
    // and must not count as content. The text size taken after it serves the same purpose for the
    // windows.
    sheet.hasEntities = !out_.text.empty();
    paperViewport(ctx, doc.page.paperWidth, doc.page.paperHeight);
    const size_t afterPaper = out_.text.size();
    // Id 1 belongs to the paper viewport, so the windows are numbered from 2.
    int id = 2;
    rowHeight_ = 0;
    bool anyView = false;
    for (const auto& ptr : doc.objects) {
        if (!ptr || ptr->annot != AnnotViewport || !doc.isPrintable(*ptr)) continue;
        const Object& window = *ptr;
        // Stays at the origin outside a project, where no views are placed in model space.
        Vec3 centre{0, 0, 0};
        if (project_) {
            // Parks the sheet's text in its record while placeViews adds to modelText_; the second
            // swap brings it back so that the viewport joins the sheet.
            std::swap(out_.text, sheet.entities);
            centre = placeViews(ctx, window, s);
            std::swap(out_.text, sheet.entities);
            anyView = true;
        }
        windowViewport(ctx, window, s, id++, centre);
        std::vector<Object> titles;
        services_.titleObjects(window, s, doc.north, titles);
        for (Object& t : titles) {
            const std::string& titleLayer = layers_.system("Rotulos_de_las_vistas", 7, nearestLineweight(0.18), 0, true);
            t.recompute();
            writeDxfEntities2000(ctx, doc, t, titleLayer, pl);
        }
        if (window.extras->vp->showFrame) {
            const Box3 b = services_.frameBox(window);
            const std::string& frameLayer =
                layers_.system("Marcos_de_las_ventanas", rgbToAci({60, 60, 60}), nearestLineweight(0.25), 0, true);
            writeLwPolyline2000(ctx, frameLayer,
                                {Vec3{b.min.x, b.min.y, 0} * s, Vec3{b.max.x, b.min.y, 0} * s, Vec3{b.max.x, b.max.y, 0} * s,
                                 Vec3{b.min.x, b.max.y, 0} * s},
                                true, {}, 0, -1, -1);
        }
    }
    sheet.hasEntities = sheet.hasEntities || out_.text.size() > afterPaper;
    std::swap(out_.text, sheet.entities);
    if (anyView) {
        // The next sheet's views form a new row below this one, lower by the tallest view plus a
        // gap. With rowY_ 4000, a tallest view of 10000 and a gap of 1000, the next top is at
        // -7000. A sheet without views uses up no row.
        rowY_ -= rowHeight_ + gap_;
        viewX_ = startX_;
    }
}

// Runs after the entities, because it needs the final extents and must know whether the first
// sheet has content.
void R2000Writer::header() {
    out_.pair(999, "Fendro - DXF R2000 (AC1015), unidades: mm");
    out_.pair(0, "SECTION");
    out_.pair(2, "HEADER");
    out_.pair(9, "$ACADVER");
    out_.pair(1, "AC1015");
    out_.pair(9, "$ACADMAINTVER");
    out_.integer(70, 6);
    out_.pair(9, "$DWGCODEPAGE");
    out_.pair(3, "ANSI_1252");
    out_.pair(9, "$INSBASE");
    out_.point(10, {0, 0, 0});
    out_.pair(9, "$EXTMIN");
    out_.point(10, extents_.min);
    out_.pair(9, "$EXTMAX");
    out_.point(10, extents_.max);
    out_.pair(9, "$LIMMIN");
    out_.point(10, {0, 0, 0}, false);
    out_.pair(9, "$LIMMAX");
    out_.point(10, {420, 297, 0}, false);
    out_.pair(9, "$LTSCALE");
    out_.real(40, 1);
    out_.pair(9, "$PSLTSCALE");
    // With 1, dashes seen through a viewport are scaled to paper, so a line type looks the same in
    // windows of different scales.
    out_.integer(70, 1);
    out_.pair(9, "$CLAYER");
    out_.pair(8, "0");
    out_.pair(9, "$CELTYPE");
    out_.pair(6, "ByLayer");
    out_.pair(9, "$CELWEIGHT");
    out_.integer(370, -1);
    out_.pair(9, "$LWDISPLAY");
    out_.integer(290, 1);
    out_.pair(9, "$TILEMODE");
    // 1 opens the drawing in model space and 0 on the first sheet. The sheet is preferred when it
    // holds more than its paper viewport.
    out_.integer(70, records_.empty() || !records_.front().hasEntities ? 1 : 0);
    out_.pair(9, "$MEASUREMENT");
    out_.integer(70, 1);
    out_.pair(9, "$INSUNITS");
    // Unit 4 is millimetres, in which the coordinates are written.
    out_.integer(70, 4);
    out_.pair(9, "$HANDSEED");
    // Handles are still given out after this point, so eight digits hold the place of the seed.
    // With its code line the pair is 13 characters long, the length that write() replaces.
    handSeedAt_ = out_.text.size();
    out_.pair(5, "FFFFFFFF");
    out_.pair(0, "ENDSEC");
}

// Declares the object types used in objects() that are not built into the format. A type of this
// kind added there needs an entry here too.
void R2000Writer::classes() {
    out_.pair(0, "SECTION");
    out_.pair(2, "CLASSES");
    const std::pair<const char*, const char*> list[] = {{"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
                                                        {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
                                                        {"LAYOUT", "AcDbLayout"}};
    for (const auto& [record, cls] : list) {
        out_.pair(0, "CLASS");
        out_.pair(1, record);
        out_.pair(2, cls);
        out_.pair(3, "ObjectDBX Classes");
        out_.integer(90, 0);
        out_.integer(280, 0);
        out_.integer(281, 0);
    }
    out_.pair(0, "ENDSEC");
}

// Opens a table; the caller writes the records and ENDTAB. The count is not checked against them,
// so adding a record means changing the count as well.
void R2000Writer::tableHead(const char* name, const char* handle, size_t count) {
    out_.pair(0, "TABLE");
    out_.pair(2, name);
    out_.pair(5, handle);
    out_.pair(330, "0");
    out_.pair(100, "AcDbSymbolTable");
    out_.integer(70, static_cast<long long>(count));
}

// The common start of a table record. The owner is the handle of the table it belongs to and must
// match the one given to tableHead.
void R2000Writer::recordHead(const char* type, const std::string& handle, const char* owner, const char* subclass) {
    out_.pair(0, type);
    out_.pair(5, handle);
    out_.pair(330, owner);
    out_.pair(100, "AcDbSymbolTableRecord");
    out_.pair(100, subclass);
}

// Must run after the entities of model space and sheets are written, because layers, dimension
// styles and blocks are known only then. The order in which it calls newHandle fixes the handles
// of the records.
void R2000Writer::tables() {
    out_.pair(0, "SECTION");
    out_.pair(2, "TABLES");

    tableHead("VPORT", "108", 1);
    recordHead("VPORT", out_.newHandle(), "108", "AcDbViewportTableRecord");
    {
        DxfOut& o = out_;
        const Vec3 c = boxCentre(extents_);
        o.pair(2, "*Active");
        o.integer(70, 0);
        o.point(10, {0, 0, 0}, false);
        o.point(11, {1, 1, 0}, false);
        o.point(12, c, false);
        o.point(13, {0, 0, 0}, false);
        o.point(14, {10, 10, 0}, false);
        o.point(15, {10, 10, 0}, false);
        o.point(16, {0, 0, 1});
        o.point(17, {0, 0, 0});
        // The initial model view is a tenth taller than the extents. The minimum of 1 avoids a
        // view of no height when model space is empty.
        o.real(40, std::max(1.1 * (extents_.max.y - extents_.min.y), 1.0));
        o.real(41, 1.6);
        o.real(42, 50);
        o.real(43, 0);
        o.real(44, 0);
        o.real(50, 0);
        o.real(51, 0);
        o.integer(71, 0);
        o.integer(72, 1000);
        o.integer(73, 1);
        o.integer(74, 3);
        for (int code = 75; code <= 78; ++code) o.integer(code, 0);
        o.integer(281, 0);
        o.integer(65, 1);
        o.real(146, 0);
    }
    out_.pair(0, "ENDTAB");

    tableHead("LTYPE", "102", 6);
    struct Lt {
        const char* name;
        const char* description;
        std::vector<double> elements;
    };
    std::vector<Lt> lts = {{"ByBlock", "", {}}, {"ByLayer", "", {}}};
    // The first two entries are the fixed ones, so the first type from dxfLineTypes() arrives when
    // the size is 2 and takes the standard name "Continuous".
    for (const DxfLineType& t : dxfLineTypes())
        lts.push_back({lts.size() == 2 ? "Continuous" : t.name, t.description, t.elements});
    for (const Lt& t : lts) {
        recordHead("LTYPE", out_.newHandle(), "102", "AcDbLinetypeTableRecord");
        out_.pair(2, t.name);
        out_.integer(70, 0);
        out_.pair(3, t.description);
        out_.integer(72, 65);
        out_.integer(73, static_cast<long long>(t.elements.size()));
        double total = 0;
        // Gaps are stored as negative lengths, so the pattern length adds absolute values: a dash
        // of 6 and a gap of -3 make 9.
        for (double e : t.elements) total += std::fabs(e);
        out_.real(40, total);
        for (double e : t.elements) {
            out_.real(49, e);
            out_.integer(74, 0);
        }
    }
    out_.pair(0, "ENDTAB");

    tableHead("LAYER", "101", layers_.list().size());
    for (const DxfLayer& l : layers_.list()) {
        recordHead("LAYER", out_.newHandle(), "101", "AcDbLayerTableRecord");
        out_.pair(2, l.name);
        out_.integer(70, 0);
        out_.integer(62, l.colour);
        out_.pair(6, dxfLineTypeName2000(l.lineType));
        if (!l.plot) out_.integer(290, 0);
        out_.integer(370, l.lineweight);
        // Points to the "Normal" plot style placeholder that objects() writes under the fixed
        // handle 110.
        out_.pair(390, "110");
    }
    out_.pair(0, "ENDTAB");

    tableHead("STYLE", "103", 1);
    // Kept in a variable because the dimension styles below refer to this text style by its
    // handle.
    const std::string styleHandle = out_.newHandle();
    recordHead("STYLE", styleHandle, "103", "AcDbTextStyleTableRecord");
    out_.pair(2, "Standard");
    out_.integer(70, 0);
    // Height 0 means that the style sets none, so texts carry their own.
    out_.real(40, 0);
    out_.real(41, 1);
    out_.real(50, 0);
    out_.integer(71, 0);
    out_.real(42, 2.5);
    out_.pair(3, "arial.ttf");
    out_.pair(4, "");
    out_.pair(0, "ENDTAB");

    tableHead("VIEW", "104", 0);
    out_.pair(0, "ENDTAB");
    tableHead("UCS", "105", 0);
    out_.pair(0, "ENDTAB");

    tableHead("APPID", "106", 2);
    // DXF wants an application name registered here before extended data may use it.
    for (std::string_view app : {std::string_view("ACAD"), kDxfOwnApp}) {
        recordHead("APPID", out_.newHandle(), "106", "AcDbRegAppTableRecord");
        out_.pair(2, app);
        out_.integer(70, 0);
    }
    out_.pair(0, "ENDTAB");

    tableHead("DIMSTYLE", "107", dims_.styles.size() + 1);
    out_.pair(100, "AcDbDimStyleTable");
    // One turn more than there are collected styles: turn 0 writes "Standard", and turn i writes
    // styles[i - 1] under the number i.
    for (size_t i = 0; i <= dims_.styles.size(); ++i) {
        out_.pair(0, "DIMSTYLE");
        // DIMSTYLE records carry their handle in group 105 instead of 5, so recordHead cannot
        // serve here.
        out_.pair(105, out_.newHandle());
        out_.pair(330, "107");
        out_.pair(100, "AcDbSymbolTableRecord");
        out_.pair(100, "AcDbDimStyleTableRecord");
        if (i == 0) {
            out_.pair(2, "Standard");
            out_.integer(70, 0);
            continue;
        }
        const DxfDimension& s = dims_.styles[i - 1];
        out_.pair(2, "FENDRO_" + std::to_string(i));
        out_.integer(70, 0);
        out_.pair(3, "");
        out_.real(40, s.scale);
        out_.real(41, 2.2);
        out_.real(42, 1);
        out_.real(44, 1.5);
        out_.real(46, s.radial ? 0 : 1.5);
        out_.real(140, s.textHeight);
        out_.real(141, 0);
        // A tick size above 0 draws oblique strokes at the ends of the dimension line, while 0
        // draws arrowheads, which radial dimensions need. Group 46, the overrun of the line past
        // the extension lines, is 0 for them for the same reason.
        out_.real(142, s.radial ? 0 : 1.3);
        out_.real(144, s.linearFactor);
        out_.real(147, 0.8);
        out_.integer(73, 0);
        out_.integer(74, 0);
        out_.integer(77, 1);
        out_.integer(78, 8);
        out_.integer(79, 2);
        out_.integer(179, s.angularDecimals);
        out_.integer(271, s.decimals);
        out_.integer(277, 2);
        out_.integer(278, s.separator);
        out_.pair(340, styleHandle);
        out_.integer(371, 13);
        out_.integer(372, 13);
    }
    out_.pair(0, "ENDTAB");

    tableHead("BLOCK_RECORD", "100", records_.size() + dims_.blocks.size() + dims_.arrows.size() + 1);
    auto blockRecord = [&](const std::string& handle, const std::string& name, const std::string& layoutHandle) {
        recordHead("BLOCK_RECORD", handle, "100", "AcDbBlockTableRecord");
        out_.pair(2, name);
        out_.pair(340, layoutHandle);
    };
    // The layout handle ties a space to its tab. Blocks of dimensions and arrows have no layout
    // and get "0".
    blockRecord("111", "*Model_Space", "114");
    // The first sheet is "*Paper_Space", the second "*Paper_Space0" and the third "*Paper_Space1".
    // blocks() builds the names in the same way, and the two must stay equal.
    for (size_t i = 0; i < records_.size(); ++i)
        blockRecord(records_[i].record, i == 0 ? "*Paper_Space" : "*Paper_Space" + std::to_string(i - 1),
                    records_[i].layout);
    for (const DxfDimBlock& b : dims_.blocks) blockRecord(b.record, b.name, "0");
    for (const DxfDimBlock& b : dims_.arrows) blockRecord(b.record, b.name, "0");
    out_.pair(0, "ENDTAB");
    out_.pair(0, "ENDSEC");
}

// Writes a block for each block record of tables(), with the same names and handles.
void R2000Writer::blocks() {
    out_.pair(0, "SECTION");
    out_.pair(2, "BLOCKS");
    auto block = [&](const std::string& begin, const std::string& end, const std::string& record, const std::string& name,
                     bool paper, bool dimension, const std::string& entities) {
        out_.pair(0, "BLOCK");
        out_.pair(5, begin);
        out_.pair(330, record);
        out_.pair(100, "AcDbEntity");
        if (paper) out_.integer(67, 1);
        out_.pair(8, "0");
        out_.pair(100, "AcDbBlockBegin");
        out_.pair(2, name);
        // Flag 1 marks an anonymous block, as generated dimension blocks are; the arrow blocks are
        // ordinary named ones.
        out_.integer(70, dimension ? 1 : 0);
        out_.point(10, {0, 0, 0});
        out_.pair(3, name);
        out_.pair(1, "");
        out_.text += entities;
        out_.pair(0, "ENDBLK");
        out_.pair(5, end);
        out_.pair(330, record);
        out_.pair(100, "AcDbEntity");
        if (paper) out_.integer(67, 1);
        out_.pair(8, "0");
        out_.pair(100, "AcDbBlockEnd");
    };
    // The block of model space stays empty because its entities go into the ENTITIES section.
    block("112", "113", "111", "*Model_Space", false, false, "");
    for (size_t i = 0; i < records_.size(); ++i) {
        const SheetRecord& r = records_[i];
        // The first sheet's entities also go into ENTITIES, so its block is empty here; later
        // sheets carry theirs inside the block. Writing them in both places would repeat their
        // handles.
        block(r.begin, r.end, r.record, i == 0 ? "*Paper_Space" : "*Paper_Space" + std::to_string(i - 1), true, false,
              i == 0 ? std::string() : r.entities);
    }
    for (const DxfDimBlock& b : dims_.blocks) block(b.begin, b.end, b.record, b.name, false, true, b.text);
    for (const DxfDimBlock& b : dims_.arrows) block(b.begin, b.end, b.record, b.name, false, false, b.text);
    out_.pair(0, "ENDSEC");
}

void R2000Writer::dictionary(const char* handle, const char* owner,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
    out_.pair(0, "DICTIONARY");
    out_.pair(5, handle);
    out_.pair(330, owner);
    out_.pair(100, "AcDbDictionary");
    out_.integer(281, 1);
    for (const auto& [name, h] : entries) {
        out_.pair(3, name);
        out_.pair(350, h);
    }
}

// Writes the LAYOUT object of one tab, with the paper size in millimetres. Codes such as 1, 70 and
// 76 occur twice with different meanings, before and after the "AcDbLayout" mark, so pairs must
// stay in their own half.
void R2000Writer::layout(const std::string& handle, const std::string& name, int tab, const std::string& record,
                         double w, double h, bool model) {
    DxfOut& o = out_;
    o.pair(0, "LAYOUT");
    o.pair(5, handle);
    o.pair(330, "10B");
    o.pair(100, "AcDbPlotSettings");
    o.pair(1, "");
    o.pair(4, "");
    o.pair(6, "");
    for (int code = 40; code <= 43; ++code) o.real(code, 0);
    o.real(44, w);
    o.real(45, h);
    for (int code = 46; code <= 49; ++code) o.real(code, 0);
    o.real(140, 0);
    o.real(141, 0);
    o.real(142, 1);
    o.real(143, 1);
    // 1024 marks the plot settings of the Model tab.
    o.integer(70, model ? 1024 : 0);
    o.integer(72, 1);
    o.integer(73, 0);
    o.integer(74, 5);
    o.pair(7, "");
    o.integer(75, 16);
    o.integer(76, 0);
    o.integer(77, 2);
    o.integer(78, 300);
    o.real(147, 1);
    o.real(148, 0);
    o.real(149, 0);
    o.pair(100, "AcDbLayout");
    o.pair(1, name);
    o.integer(70, 1);
    o.integer(71, tab);
    o.point(10, {0, 0, 0}, false);
    o.point(11, {w, h, 0}, false);
    o.point(12, {0, 0, 0});
    o.point(14, {0, 0, 0});
    o.point(15, {w, h, 0});
    o.real(146, 0);
    o.point(13, {0, 0, 0});
    o.point(16, {1, 0, 0});
    o.point(17, {0, 1, 0});
    o.integer(76, 1);
    // This second 330 links the layout to its block record; the first one names the owning
    // dictionary, 10B.
    o.pair(330, record);
}

void R2000Writer::objects() {
    out_.pair(0, "SECTION");
    out_.pair(2, "OBJECTS");
    // The root dictionary has owner "0" and must be the first object of the section, since readers
    // find the others through it.
    dictionary("109", "0",
               {{"ACAD_GROUP", "10A"},
                {"ACAD_LAYOUT", "10B"},
                {"ACAD_MLINESTYLE", "10C"},
                {"ACAD_PLOTSETTINGS", "10E"},
                {"ACAD_PLOTSTYLENAME", "10F"}});
    dictionary("10A", "109", {});
    std::vector<std::pair<std::string, std::string>> layouts = {{"Model", "114"}};
    // The key in the dictionary and the name inside the LAYOUT object both come from r.name, so
    // they agree.
    for (const SheetRecord& r : records_) layouts.emplace_back(r.name, r.layout);
    dictionary("10B", "109", layouts);
    dictionary("10C", "109", {{"Standard", "10D"}});
    dictionary("10E", "109", {});
    out_.pair(0, "ACDBDICTIONARYWDFLT");
    out_.pair(5, "10F");
    out_.pair(330, "109");
    out_.pair(100, "AcDbDictionary");
    out_.integer(281, 1);
    out_.pair(3, "Normal");
    out_.pair(350, "110");
    out_.pair(100, "AcDbDictionaryWithDefault");
    out_.pair(340, "110");
    out_.pair(0, "ACDBPLACEHOLDER");
    out_.pair(5, "110");
    out_.pair(330, "10F");
    out_.pair(0, "MLINESTYLE");
    out_.pair(5, "10D");
    out_.pair(330, "10C");
    out_.pair(100, "AcDbMlineStyle");
    out_.pair(2, "Standard");
    out_.integer(70, 0);
    out_.pair(3, "");
    out_.integer(62, 256);
    out_.real(51, 90);
    out_.real(52, 90);
    out_.integer(71, 2);
    out_.real(49, 0.5);
    out_.integer(62, 256);
    out_.pair(6, "BYLAYER");
    out_.real(49, -0.5);
    out_.integer(62, 256);
    out_.pair(6, "BYLAYER");
    layout("114", "Model", 0, "111", 420, 297, true);
    for (size_t i = 0; i < records_.size(); ++i) {
        const SheetRecord& r = records_[i];
        // Tab 0 is the Model tab, so sheets count from 1 in the order in which prepareSheets chose
        // them.
        layout(r.layout, r.name, static_cast<int>(i + 1), r.record, r.doc.page.paperWidth, r.doc.page.paperHeight, false);
    }
    out_.pair(0, "ENDSEC");
}

std::string R2000Writer::write() {
    // The fixed handles 100 (BLOCK_RECORD table) to 114 (the "Model" layout).
    while (out_.nextHandle <= 0x114) out_.newHandle();
    prepareSheets();
    // The viewports name this layer directly instead of asking layers_ for it, so it has to be
    // listed here. It does not plot, so the outlines of the windows stay off the paper.
    layers_.system("VIEWPORTS", 8, 13, 0, false);
    writeModelSpace();
    for (size_t i = 0; i < records_.size(); ++i) writeSheet(records_[i], i == 0);
    // With nothing in model space the box has no usable corners; a point at the origin gives the
    // header and the initial view plain numbers.
    if (boxIsEmpty(extents_)) extents_.min = extents_.max = {0, 0, 0};

    header();
    classes();
    tables();
    blocks();
    out_.pair(0, "SECTION");
    out_.pair(2, "ENTITIES");
    // The sections before the entities, and those after them (whose handles
    // are the last ones), are kept apart so that the entities, most of a large
    // file, are copied once into a text of the final size.
    std::string head = std::move(out_.text);
    // A string that was moved from has unspecified content, so it is cleared before the tail is
    // written into it.
    out_.text.clear();
    out_.pair(0, "ENDSEC");
    objects();
    out_.pair(0, "EOF");
    const std::string tail = std::move(out_.text);

    char seed[32];
    // The seed is the next free handle and has to lie above those in use, so it is read after the
    // last section is written.
    std::snprintf(seed, sizeof seed, "  5\n%X\n", static_cast<unsigned>(out_.nextHandle));
    // The real pair is usually shorter, for example 8 characters for 2A0, so the text after it
    // moves. That is harmless because no other offset into the head is kept.
    head.replace(handSeedAt_, 13, seed);
    const std::string* paper = records_.empty() ? nullptr : &records_.front().entities;
    std::string file;
    file.reserve(head.size() + modelText_.size() + (paper ? paper->size() : 0) + tail.size());
    file += head;
    file += modelText_;
    if (paper) file += *paper;
    file += tail;
    return file;
}

}  // namespace

// Line width in millimetres for a class of lines, from the width w of the layer. For w = 0.5,
// hidden lines (1) get 0.25, section lines (2) get 1.0 and the rest 0.5. For w = 0 the limits
// decide: 0.09, 0.35 and 0.25.
double dxfClassWidth(double w, int lineClass) {
    if (lineClass == 1) return std::max(w / 2, 0.09);
    if (lineClass == 2) return std::clamp(2 * w, 0.35, 2.0);
    return w > 0 ? w : 0.25;
}

// Returns an empty string when all six services are set, or else a message for the user. The
// writer calls them without checking again, so both write functions ask here first.
std::string missingDxfServices(const DxfSheetServices& s) {
    if (s.frameBox && s.paperScale && s.projectView && s.titleObjects && s.refreshScaleText && s.expandFields) return {};
    return "No se puede escribir el DXF R2000: faltan las vistas y los r\u00f3tulos de las ventanas de las "
           "l\u00e1minas.";
}

// Writes the active sheet alone, with an empty document as the model. An empty result means that
// services are missing; missingDxfServices gives the reason.
std::string writeSheetDxf(const Document& sheets, const DxfSheetServices& services) {
    if (!missingDxfServices(services).empty()) return {};
    const Document empty;
    // The document is copied without its images only when it has some, which spares a copy of a
    // large document otherwise.
    if (hasImages(sheets)) {
        const Document clean = withoutImages(sheets);
        return R2000Writer(empty, clean, false, services).write();
    }
    return R2000Writer(empty, sheets, false, services).write();
}

// Writes the model, the sheets of the document and, beside the model, the views of their windows.
// Like writeSheetDxf, it returns an empty text when services are missing.
std::string writeProjectDxf(const Document& model, const Document& sheets, const DxfSheetServices& services) {
    if (!missingDxfServices(services).empty()) return {};
    if (hasImages(model) || hasImages(sheets)) {
        const Document m = withoutImages(model), s = withoutImages(sheets);
        return R2000Writer(m, s, true, services).write();
    }
    return R2000Writer(model, sheets, true, services).write();
}
