/*
 * Prepares the record of a new window, finds it a place on the sheet, adds it to the document and
 * measures the model as the window sees it. When no corner is given, addViewportWindow first
 * measures the new title with viewportTitleBox, then passes its reach to findWindowPlace. That
 * search and windowPlaceIsFree both rely on placeObstacles and placeCollides, so they judge a
 * place by the same distances. Paper millimetres become sheet units through sheetUnitsPerMm, while
 * viewportModelExtent stays in model units.
 */
#include "sheets/viewport_window_data.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/document.h"
#include "model/object.h"
#include "sheets/defaults_file.h"
#include "sheets/view_lines.h"
#include "sheets/viewport_projection.h"
#include "sheets/viewport_titles.h"

namespace {

// Sheet units per paper millimetre of the current sheet.
double sheetUnitsPerMm(const Document& sheets) {
    const double s = sheets.page.scale;
    // An infinite scale would give 0 and collapse the margins and search steps, so it falls back
    // to 1 as well.
    return s > 0 && std::isfinite(s) ? 1 / s : 1;
}

Vec3 boxCentre(const Box3& b) { return (b.min + b.max) * 0.5; }

}  // namespace

VpData newVpData(int32_t kind, const Document& model, const VpCameraSeed& camera, const Defaults& d) {
    VpData vp;
    vp.kind = kind;
    vp.showTitle = d.showTitle;
    vp.showScale = d.showScale;
    vp.showNorth = d.showNorth;
    vp.scaleBarStyle = d.scaleBarStyle;
    const Box3 box = model.bounds(false);
    const bool empty = boxIsEmpty(box);
    if (kind == 9) {
        const double zmin = box.min.z, zmax = box.max.z;
        // A model from 0 to 3000 is cut at 1100, one from 0 to 1500 at 750. The empty test comes
        // first because an empty box has no meaningful heights.
        vp.cutHeight = empty ? 1000 : zmax - zmin > 2000 ? zmin + 1100 : zmin + (zmax - zmin) / 2;
    }
    if (kind == 7 || kind == 8) {
        vp.yaw = camera.yaw;
        vp.pitch = camera.pitch;
        vp.target = camera.target;
        vp.distance = camera.distance;
        if (!empty) {
            const double diagonal = boxDiagonal(box);
            // With a diagonal of 10000, a camera at 900 is nearer than 3000 and moves back to
            // 16000. The perspective keeps the camera's target; only the axonometry is re-centred.
            if (kind == 8 && vp.distance < 0.3 * diagonal) vp.distance = 1.6 * diagonal;
            if (kind == 7) vp.target = boxCentre(box);
        }
    }
    return vp;
}

namespace {

// The boxes a new window keeps its distance from: every object of the
// current sheet but the ignored ones, a window with room for its title
// under its frame and for its scale bar where that reaches beyond the
// frame's sides.
std::vector<Box3> placeObstacles(const Document& sheets, const std::vector<int32_t>& ignore) {
    const double e = sheetUnitsPerMm(sheets);
    std::vector<Box3> obstacles;
    for (const std::shared_ptr<const Object>& o : sheets.objects) {
        if (!o || boxIsEmpty(o->bounds)) continue;
        if (std::find(ignore.begin(), ignore.end(), o->id) != ignore.end()) continue;
        Box3 b = o->bounds;
        if (o->annot == AnnotViewport) {
            // The 16 mm are reserved even when the window shows no title; the measured title box
            // below can only enlarge the obstacle, never shrink it.
            b.min.y -= 16 * e;
            b.min.z = std::min(b.min.z, 0.0);
            b.max.z = std::max(b.max.z, 0.0);
            const Box3 title = viewportTitleBox(*o, sheets.page.scale);
            if (!boxIsEmpty(title)) {
                b.min.x = std::min(b.min.x, title.min.x);
                b.max.x = std::max(b.max.x, title.max.x);
                b.min.y = std::min(b.min.y, title.min.y);
            }
        }
        obstacles.push_back(b);
    }
    return obstacles;
}

// Whether a window of w × h at (x, y), with its title strip under it as
// wide as titleWidth reaches, comes within 5 mm of one of the boxes.
bool placeCollides(const std::vector<Box3>& obstacles, double x, double y, double w, double h, double titleWidth,
                   double e) {
    // The comparisons below are strict, so a gap of exactly 5 mm is free: with e = 1 and an
    // obstacle ending at 120, a window at x = 125 passes.
    const double gap = 5 * e, title = 16 * e;
    for (const Box3& b : obstacles) {
        // The frame and the title strip under it, as wide as the new
        // window's own title reaches.
        const bool frame = x < b.max.x + gap && x + w > b.min.x - gap && y < b.max.y + gap && y + h > b.min.y - gap;
        // The strip starts at the frame's left edge, so titleWidth is measured from the window's
        // corner.
        const bool strip = x < b.max.x + gap && x + std::max(w, titleWidth) > b.min.x - gap && y - title < b.max.y + gap &&
                           y > b.min.y - gap;
        if (frame || strip) return true;
    }
    return false;
}

}  // namespace

Box3 windowPlacingRoom(const Document& sheets) {
    const double e = sheetUnitsPerMm(sheets);
    Box3 room;
    // findWindowPlace carries the same margins as its own numbers; the two have to change
    // together.
    room.min = {20 * e, 31 * e, 0};
    room.max = {(sheets.page.paperWidth - 15) * e, (sheets.page.paperHeight - 15) * e, 0};
    return room;
}

bool windowPlaceIsFree(const Document& sheets, Vec3 corner, double w, double h, double titleWidth,
                       const std::vector<int32_t>& ignore) {
    return !placeCollides(placeObstacles(sheets, ignore), corner.x, corner.y, w, h, titleWidth,
                          sheetUnitsPerMm(sheets));
}

Vec3 findWindowPlace(const Document& sheets, double w, double h, double titleWidth, const std::vector<int32_t>& ignore) {
    const double e = sheetUnitsPerMm(sheets);
    const double W = sheets.page.paperWidth * e, H = sheets.page.paperHeight * e;
    const std::vector<Box3> obstacles = placeObstacles(sheets, ignore);
    // The lower edge of a window in the top row, not its upper edge.
    const double y0 = H - 15 * e - h;
    // The tiny allowance keeps a window that fits exactly from being lost to rounding; the column
    // count has the same one.
    const double ymin = 31 * e - 1e-9;
    const double step = 5 * e;
    if (y0 >= ymin && step > 0) {
        // Bounded loops: counts of rows and columns, not accumulated floats.
        const long rows = static_cast<long>(std::floor((y0 - ymin) / step)) + 1;
        const long columns = static_cast<long>(std::floor((W - 15 * e + 1e-9 - w - 20 * e) / step)) + 1;
        // On 420 × 297 paper at scale 1, a 200 × 100 window gets 31 rows and 38 columns, the last
        // column at x = 205, ending 15 mm from the right edge. A window too wide gives a count of
        // zero or less and the inner loop is skipped. The caps limit the search on huge sheets.
        for (long r = 0; r < rows && r < 100000; ++r) {
            const double y = y0 - r * step;
            for (long c = 0; c < columns && c < 100000; ++c) {
                const double x = 20 * e + c * step;
                if (!placeCollides(obstacles, x, y, w, h, titleWidth, e)) return {x, y, 0};
            }
        }
    }
    // Reached with no obstacles only when the window does not fit between the margins.
    if (obstacles.empty()) return {15 * e, y0, 0};
    double right = -1e300;
    for (const Box3& b : obstacles) right = std::max(right, b.max.x);
    // Standing 20 mm right of the furthest obstacle clears the 5 mm gap to them all, though the
    // place may lie beyond the paper.
    return {right + 20 * e, y0, 0};
}

int32_t addViewportWindow(Document& sheets, const VpData& record, double w, double h, const Vec3* corner) {
    Object window;
    window.name = "Ventana";
    window.annot = AnnotViewport;
    window.extras.edit().vp = record;
    int32_t layer = -1;
    for (size_t i = 0; i < sheets.layers.size(); ++i)
        if (sheets.layers[i].name == kWindowLayerName) {
            layer = static_cast<int32_t>(i);
            break;
        }
    if (layer < 0) {
        Layer l;
        l.name = kWindowLayerName;
        l.color = Color3{120, 120, 120};
        l.lineWeight = 0.25;
        l.lineType = 0;
        // Appended at the end, so the layer indices that existing objects hold remain valid.
        sheets.layers.push_back(l);
        layer = static_cast<int32_t>(sheets.layers.size() - 1);
    }
    window.layer = layer;
    Vec3 c;
    if (corner) {
        c = *corner;
    } else {
        // How far right of its corner the new window's title will reach.
        Object probe = window;
        // With the probe's corner at the origin, title.max.x is directly the reach to the right of
        // the corner. The copy already holds the record, whose name, scale and flags decide that
        // reach.
        probe.points = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        const Box3 title = viewportTitleBox(probe, sheets.page.scale);
        c = findWindowPlace(sheets, w, h, boxIsEmpty(title) ? 0 : title.max.x);
    }
    // Counter-clockwise from the lower-left corner for positive sizes; closed supplies the last
    // side, so the first point is not repeated.
    window.points = {{c.x, c.y, c.z}, {c.x + w, c.y, c.z}, {c.x + w, c.y + h, c.z}, {c.x, c.y + h, c.z}};
    window.closed = true;
    // The id is read from the stored object, since window has been moved from.
    return sheets.add(std::move(window))->id;
}

bool viewportModelExtent(const VpData& record, const Document& model, double& width, double& height, Vec3& centre) {
    ViewCamera camera;
    if (!viewportCamera(record, camera)) return false;
    const Box3 box = model.bounds(false);
    if (boxIsEmpty(box)) return false;
    const Vec3 c = boxCentre(box);
    // A perspective has no single paper size per model length, so 0 × 0 tells the caller there is
    // no extent to fit.
    if (camera.frame.perspective) {
        width = 0;
        height = 0;
        centre = c;
        return true;
    }
    const Vec3 right = camera.frame.xAxis, up = camera.frame.yAxis;
    double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
    // A cut can show far less than the whole model, so its extent comes from the lines actually
    // drawn rather than from the box.
    if (camera.sectionMode != SectionNone) {
        const ViewLines lines = cameraLinework(model, camera, false, nullptr);
        if (lines.empty) return false;
        minU = lines.minX;
        maxU = lines.maxX;
        minV = lines.minY;
        maxV = lines.maxY;
    } else {
        // The three bits of i pick the box corner: i = 5 is max x, min y, max z. The projected
        // corners enclose the model but may be wider than its drawing in an oblique view.
        for (int i = 0; i < 8; ++i) {
            const Vec3 p{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                         (i & 4) ? box.max.z : box.min.z};
            const double u = vecDot(p, right), v = vecDot(p, up);
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, v);
            maxV = std::max(maxV, v);
        }
    }
    // From here nothing can fail, which is why the out values are written only now. If c lies at 5
    // along right and the range is 0 to 20, the centre moves 5 along right; its depth along the
    // view direction is kept.
    width = maxU - minU;
    height = maxV - minV;
    // The box centre moved within the view plane onto the middle of both ranges.
    centre = c + right * ((minU + maxU) / 2 - vecDot(c, right)) + up * ((minV + maxV) / 2 - vecDot(c, up));
    return true;
}
