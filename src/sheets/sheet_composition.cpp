/*
 * Replaces viewport windows and leaders in a document with plain objects on named layers, and
 * builds the scale text of sheets. buildSheetDrawing works on the current sheet in place: leaders
 * go first if asked, the scale text is taken while the windows still exist, then each printable
 * window is erased and redrawn by drawWindow, followed by its titles and frame. The two flatten
 * functions run it on a copy, so the sheets document passed in stays as it was. The pieces are
 * tied together by layer names, which getOrAddLayer turns into indices.
 */
#include "sheets/sheet_composition.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"
#include "model/number_format.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"

namespace {

// Classes other than hidden and section get an empty suffix, so their lines land on a layer named
// exactly like the model layer: "Muros" stays "Muros", while its hidden lines go to "Muros ·
// ocultas".
const char* classSuffix(int32_t cls) {
    return cls == LineHidden ? kHiddenLayerSuffix : cls == LineSection ? kSectionLayerSuffix : "";
}

// Name, line weight and line type of a model layer; "Modelo", 0.25 and
// continuous for an index outside the list.
struct ModelLayer {
    std::string name = "Modelo";
    double weight = 0.25;
    int32_t lineType = 0;
};

ModelLayer modelLayer(const Document& model, int32_t index) {
    ModelLayer m;
    if (index >= 0 && static_cast<size_t>(index) < model.layers.size()) {
        const Layer& l = model.layers[index];
        m.name = l.name;
        m.weight = l.lineWeight;
        m.lineType = l.lineType;
    }
    return m;
}

Object plainObject(const char* name, int32_t layer) {
    Object o;
    o.name = name;
    o.layer = layer;
    return o;
}

// Removes an object from the flattened copy without recording it against a
// generated view.
void eraseQuietly(Document& doc, int32_t id) {
    // The earlier value is put back instead of false, so a caller that had already set the flag
    // keeps it.
    const bool was = doc.regenerating;
    doc.regenerating = true;
    doc.erase(id);
    doc.regenerating = was;
}

// Adds the projection of window w as hatches first and curves after them. scale is the sheet's
// drawing scale and k its inverse, which the hatches take as their annotation scale: a sheet at
// 0.02 gives 50.
void drawWindow(Document& doc, const Document& model, const Object& w, double scale, double k) {
    const ViewportDrawing* r = projectViewport(w, model, scale, true);
    // Copy what is needed before anything else may touch the cache.
    const std::vector<SectionFill> fills = r->fills;
    const std::vector<LineSet> sets = r->lineSets;
    for (const SectionFill& f : fills) {
        const ModelLayer ml = modelLayer(model, f.layer);
        const bool valid = f.layer >= 0 && static_cast<size_t>(f.layer) < model.layers.size();
        // Section layers get twice the model weight, kept within 0.35 to 2: 0.25 gives 0.5, and
        // 0.13 gives 0.26, raised to 0.35. A layer index outside the model, or a weight that is
        // not positive, gives 0.5. The width counts only if this call creates the layer.
        const double width = !valid || !(ml.weight > 0) ? 0.5 : std::clamp(2 * ml.weight, 0.35, 2.0);
        const int32_t layer = getOrAddLayer(doc, ml.name + kSectionLayerSuffix, f.color, width, 0);
        Object h = plainObject("Sombreado", layer);
        h.annot = AnnotHatch;
        h.extras.edit().hatchPattern = 1;
        h.p0 = 1.5;
        h.extras.edit().annotScale = k;
        h.extras.edit().hatchLoops = f.loops;
        doc.add(std::move(h));
    }
    for (const LineSet& e : sets) {
        const ModelLayer ml = modelLayer(model, e.layer);
        // Hidden lines take type 1 and section lines type 0 whatever the model layer says; the
        // other classes keep the model layer's own type.
        const int32_t type = e.lineClass == LineHidden ? 1 : e.lineClass == LineSection ? 0 : ml.lineType;
        const int32_t layer = getOrAddLayer(doc, ml.name + classSuffix(e.lineClass), e.color,
                                            viewLineWidth(ml.weight, e.lineClass), type);
        // Taken after getOrAddLayer, because appending a layer can move the vector and leave an
        // earlier reference dangling.
        const Layer& target = doc.layers[layer];
        for (const SheetPolyline& p : e.polylines) {
            Object c = plainObject("Curva", layer);
            c.points = p.points;
            c.closed = p.closed;
            // The layer may have existed already with another weight or type, so the comparison is
            // with what it really holds. A curve gets its own value only where it differs, and
            // otherwise goes by its layer.
            if (std::fabs(e.width - target.lineWeight) > 1e-9) c.lineWeight = e.width;
            if (e.lineType != target.lineType) c.lineType = e.lineType;
            doc.add(std::move(c));
        }
    }
}

}  // namespace

int32_t getOrAddLayer(Document& doc, const std::string& name, Color3 color, double weight, int32_t type) {
    for (size_t i = 0; i < doc.layers.size(); ++i)
        if (doc.layers[i].name == name) return static_cast<int32_t>(i);
    Layer l;
    l.name = name;
    l.color = color;
    l.lineWeight = weight;
    l.lineType = type;
    doc.layers.push_back(l);
    return static_cast<int32_t>(doc.layers.size() - 1);
}

std::string sheetScaleText(const std::vector<std::shared_ptr<const Object>>& objects) {
    // Kind 8 windows and hidden ones do not count. The objects' null check is made by the callers,
    // before this is called.
    auto counts = [](const Object& o) { return o.annot == AnnotViewport && !o.hidden && o.extras->vp->kind != 8; };
    // A window that hides its scale (a section's key plan, drawn to fit
    // rather than to a scale) is left out, unless no window shows one.
    const bool anyShown = std::any_of(objects.begin(), objects.end(),
                                      [&](const auto& o) { return o && counts(*o) && o->extras->vp->showScale; });
    std::vector<double> scales;
    for (const auto& o : objects) {
        if (!o || !counts(*o) || (anyShown && !o->extras->vp->showScale)) continue;
        const double s = o->extras->vp->scale;
        // Scales within 1e-12 of one already kept are the same scale: windows at 0.02, 0.05 and
        // 0.02 leave two entries, sorted below to 0.05, 0.02.
        if (std::none_of(scales.begin(), scales.end(), [&](double x) { return std::fabs(x - s) <= 1e-12; }))
            scales.push_back(s);
    }
    std::sort(scales.begin(), scales.end(), [](double a, double b) { return a > b; });
    std::string text;
    for (double s : scales) {
        if (!text.empty()) text += " / ";
        text += scaleRatioText(s);
    }
    return text;
}

void updateSheetScaleText(Document& sheets) {
    // The current sheet is read from sheets.objects and written to sheets.page; the loop skips its
    // entry in pages and handles the other sheets through their own stored objects.
    sheets.page.scaleText = sheetScaleText(sheets.objects);
    for (size_t i = 0; i < sheets.pages.size(); ++i)
        if (static_cast<int32_t>(i) != sheets.activePage)
            sheets.pages[i].info.scaleText = sheetScaleText(sheets.pages[i].objects);
}

void explodeLeaders(Document& doc) {
    // Leaders are collected before any is replaced, since erasing and adding change doc.objects.
    // The shared pointers also keep each leader readable after its erase.
    std::vector<std::shared_ptr<const Object>> leaders;
    for (const auto& o : doc.objects)
        if (o && o->annot == AnnotLeader) leaders.push_back(o);
    for (const auto& lp : leaders) {
        const Object& l = *lp;
        // Each piece starts with the leader's layer, colour and group, so the pieces stay grouped
        // as the leader was.
        auto styled = [&](const char* name) {
            Object o = plainObject(name, l.layer);
            o.hasColor = l.hasColor;
            o.color = l.color;
            o.groupId = l.groupId;
            return o;
        };
        Object line = styled("Directriz");
        line.lineWeight = l.lineWeight;
        line.lineType = l.lineType;
        line.points = l.controlPoints;

        Object head = styled("Flecha");
        head.annot = AnnotHatch;
        head.extras.edit().hatchPattern = 0;
        head.p1 = 1.0;
        head.extras.edit().annotScale = l.extras->annotScale;
        head.extras.edit().hatchLoops = l.extras->hatchLoops;

        std::vector<Object> strokes;
        const size_t n = l.controlPoints.size();
        // A line of n points takes n - 1 segments, stored as 2n - 2 end points at the front of
        // segments; the pairs after them are the strokes of an open head. With 3 points the
        // strokes start at index 4. The test for n keeps the unsigned subtraction from wrapping
        // round when there are no points.
        if (n >= 1) {
            for (size_t i = 2 * n - 2; i + 1 < l.extras->segments.size(); i += 2) {
                Object s = line;
                s.name = "Flecha";
                s.points = {l.extras->segments[i], l.extras->segments[i + 1]};
                strokes.push_back(std::move(s));
            }
        }

        std::vector<Object> texts;
        // Text height in drawing units: 2.5 at an annotation scale of 50 gives 125. A scale that
        // is not positive leaves the height as it is.
        const double h = l.extras->annotScale > 0 ? l.textHeight * l.extras->annotScale : l.textHeight;
        const std::vector<std::string> lines = splitLines(l.text);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            Object t = styled("Texto");
            t.annot = AnnotText;
            t.text = lines[i];
            t.textHeight = l.textHeight;
            t.extras.edit().annotScale = l.extras->annotScale;
            const Vec3 a = l.textAnchor();
            // Lines step down by 1.6 heights, 200 units for a height of 125. The step uses the
            // index in the full text, so a skipped empty line still leaves its gap.
            t.controlPoints = {{a.x, a.y - h * 1.6 * static_cast<double>(i), a.z}};
            texts.push_back(std::move(t));
        }

        doc.erase(l.id);
        doc.add(std::move(line));
        if (!head.extras->hatchLoops.empty()) doc.add(std::move(head));
        for (Object& s : strokes) doc.add(std::move(s));
        for (Object& t : texts) doc.add(std::move(t));
    }
}

void buildSheetDrawing(Document& doc, const Document& model, bool keepLeaders) {
    if (!keepLeaders) explodeLeaders(doc);
    doc.page.scaleText = sheetScaleText(doc.objects);
    // The windows are listed apart because the loop below erases them from doc.objects and adds
    // new objects to it.
    std::vector<std::shared_ptr<const Object>> windows;
    for (const auto& o : doc.objects)
        if (o && o->annot == AnnotViewport) windows.push_back(o);
    // Without windows the selection is left alone.
    if (windows.empty()) return;
    const double s = doc.page.scale;
    const double scale = s > 0 ? s : 1;
    const double k = 1 / scale;
    for (const auto& wp : windows) {
        const Object& w = *wp;  // kept alive by wp after the erase
        // Asked while the window is still in the document; a window that is not printable is then
        // erased with nothing put in its place.
        const bool printable = doc.isPrintable(w);
        eraseQuietly(doc, w.id);
        if (!printable) continue;
        drawWindow(doc, model, w, scale, k);
        const int32_t titles = getOrAddLayer(doc, kTitleLayerName, {30, 30, 30}, 0.18, 0);
        std::vector<Object> parts;
        viewportTitleObjects(w, scale, model.north, titles, parts);
        for (Object& p : parts) doc.add(std::move(p));
        if (w.extras->vp->showFrame) {
            const int32_t frames = getOrAddLayer(doc, kFrameLayerName, {60, 60, 60}, 0.25, 0);
            const Box3 box = viewportFrameBox(w);
            // An empty box has its minimum above its maximum, and gives no frame.
            if (box.min.x <= box.max.x) {
                Object f = plainObject("Marco", frames);
                f.points = {{box.min.x, box.min.y, 0}, {box.max.x, box.min.y, 0}, {box.max.x, box.max.y, 0},
                            {box.min.x, box.max.y, 0}};
                f.closed = true;
                doc.add(std::move(f));
            }
        }
    }
    doc.selection.clear();
}

Document flattenAllSheets(const Document& sheets, const Document& model, bool keepLeaders) {
    Document copy = sheets;
    const int32_t current = copy.activePage;
    // A document without a page list still has its one current sheet, so the loop runs once.
    const int32_t n = copy.pages.empty() ? 1 : static_cast<int32_t>(copy.pages.size());
    for (int32_t i = 0; i < n; ++i) {
        // buildSheetDrawing sees only the current sheet, so each one is made current in turn and
        // the original choice is put back at the end.
        copy.setActivePage(i);
        buildSheetDrawing(copy, model, keepLeaders);
    }
    copy.setActivePage(current);
    return copy;
}

Document flattenActiveSheet(const Document& sheets, const Document& model, bool keepLeaders) {
    Document copy = sheets;
    buildSheetDrawing(copy, model, keepLeaders);
    return copy;
}
