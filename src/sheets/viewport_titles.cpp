/*
 * Lays out the title, scale row and north arrow below a window's frame as separate objects, and
 * measures the area they take. The layout works in sheet units: sizes in paper millimetres are
 * multiplied by k, the inverse of the drawing scale. A baseline y moves down from the frame's
 * lower edge through title and scale row, while right records how far they reach so that the arrow
 * can stand beside them. viewportTitleBox runs the same layout into a temporary list and measures
 * the result, so a change to the layout reaches the measured box as well.
 */
#include "sheets/viewport_titles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/number_format.h"
#include "model/object.h"
#include "sheets/viewport_projection.h"

namespace {

// The height of the double ruler's values: the next double above 1.44, as
// the ruler's texts have always been written.
const double kRulerTextHeight = std::nextafter(1.44, 2.0);

// Helvetica, the face the sheets are printed and exported with (Adobe's
// metrics of it, in text heights): how far its descenders ("q", "p")
// reach under the baseline and how high its capitals and figures stand.
constexpr double kFontDescender = 0.207;
constexpr double kFontCapHeight = 0.718;
// Paper millimetres kept clear between the title's descenders and the top
// of the figures written over the scale bar.
constexpr double kTitleClearance = 0.5;

// Collects the finished pieces in the caller's vector, which it holds by reference and must not
// outlive. Coordinates are passed in sheet units but text heights in paper millimetres, with k
// stored in the object as annotScale to relate the two.
struct TitleBuilder {
    int32_t layer;
    double k;
    std::vector<Object>& out;

    Object base() const {
        Object o;
        o.name = "Rótulo";
        o.layer = layer;
        return o;
    }
    void line(Vec3 a, Vec3 b) {
        Object o = base();
        o.points = {a, b};
        add(std::move(o));
    }
    void outline(std::vector<Vec3> pts) {
        Object o = base();
        o.points = std::move(pts);
        o.closed = true;
        add(std::move(o));
    }
    void fill(std::vector<Vec3> loop) {
        Object o = base();
        o.annot = AnnotHatch;
        o.extras.edit().hatchPattern = 0;
        o.extras.edit().annotScale = k;
        o.extras.edit().hatchLoops = {std::move(loop)};
        add(std::move(o));
    }
    void text(const std::string& s, Vec3 at, double height) {
        Object o = base();
        o.annot = AnnotText;
        o.text = s;
        o.textHeight = height;
        o.extras.edit().annotScale = k;
        o.controlPoints = {at};
        add(std::move(o));
    }
    void add(Object o) {
        // Runs once the geometry is complete; points changed after this call would not be taken
        // into account.
        o.recompute();
        out.push_back(std::move(o));
    }
};

std::vector<Vec3> rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

}  // namespace

std::string viewKindName(int32_t kind) {
    static const char* const names[] = {"Planta",  "Alzado",           "Perfil derecho", "Perfil izquierdo",
                                        "Sección", "Corte",            "Alzado posterior", "Axonometría",
                                        "Perspectiva", "Planta (corte)"};
    // The range test guards the array index and has to follow the length of names.
    return kind >= 0 && kind <= 9 ? names[kind] : "Vista";
}

std::string scaleRatioText(double factor) {
    if (!(factor > 0)) return "—";
    // The threshold lies just under 1 so that a factor of 1 that came out slightly low through
    // rounding still takes the enlargement form.
    if (factor >= 0.999999999) return formatNumber(factor, 3) + ":1";
    return "1:" + formatNumber(1 / factor, 2);
}

std::string scaleBarStyleName(int32_t style) {
    if (style == 1) return "Línea con marcas";
    if (style == 2) return "Regla doble";
    return "Bloques alternos";
}

double textWidthEstimate(double k, const std::string& text, double height) {
    // No font is measured, so this is an approximation that the layout uses for centring and
    // spacing: "E 1:50" at height 2.2 counts as 6 × 2.2 × 0.55 = 7.26 paper mm.
    return utf8Length(text) * height * 0.55 * k;
}

bool scaleBarStep(double scale, double& step, int& divisions) {
    if (!(scale > kMinWindowScale && scale < kMaxWindowScale)) return false;
    // At 1:50 the aim is 40 / 0.02 = 2000 with f = 1000, so the step is 2000 and the bar 40 mm
    // long. At 1:100 the aim is 4000, and 5000 wins over 2500, giving 50 mm.
    const double aim = 40 / scale;
    const double f = std::pow(10.0, std::floor(std::log10(aim)));
    double best = f, bestErr = 1e300;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The logarithm compares ratios, so twice the aim and half the aim count as equally far
        // off.
        const double err = std::fabs(std::log(m * f / aim));
        if (err < bestErr) {
            bestErr = err;
            best = m * f;
        }
    }
    step = best;
    // The decade is taken again from best, since a multiplier of 10 moves it up one. The 1e-9
    // keeps an exact power of ten from dropping a decade through rounding. A step of 2000 then
    // gets 4 divisions of 500, while 1000, 2500 and 5000 get 5.
    const double e = std::pow(10.0, std::floor(std::log10(best) + 1e-9));
    divisions = std::fabs(best / e - 2) < 1e-6 ? 4 : 5;
    return true;
}

void viewportTitleObjects(const Object& window, double s, double northDegrees, int32_t layer,
                          std::vector<Object>& out) {
    const Box3 box = viewportFrameBox(window);
    // An inverted or NaN box means the window has no frame to hang a title from.
    if (box.min.x > box.max.x || std::isnan(box.min.x)) return;
    const VpData& vp = window.extras->vp;
    const double k = 1 / (s > 0 ? s : 1);
    TitleBuilder b{layer, k, out};
    const double x0 = box.min.x, y0 = box.min.y;
    // d is the height the arrow's centre may not exceed; each branch below sets it, and a drawn
    // bar replaces it.
    double y = y0 - 2.5 * k, right = x0 + 4 * k, d;
    const std::string name = vp.name.empty() ? viewKindName(vp.kind) : vp.name;
    // Under the title, its descenders and the clearance: nothing stands
    // higher than this.
    double underTitle = 1e300;

    if (vp.showTitle) {
        y -= 3 * k;
        b.text(name, {x0, y, 0}, 3);
        underTitle = y - (kFontDescender * 3 + kTitleClearance) * k;
        right = std::max(right, x0 + 6 * k + textWidthEstimate(k, name, 3));
        d = y + 1.2 * k;
        y -= 1.8 * k;
    } else {
        d = y - 4.5 * k;
    }

    // Kind 8 is the perspective, where no single scale holds across the view.
    if (vp.showScale && vp.kind != 8) {
        const std::string label = "E " + scaleRatioText(vp.scale);
        y -= 2.2 * k;
        double g;
        int n;
        // g and n are written only on success, so their uses below stay behind hasBar.
        const bool hasBar = scaleBarStep(vp.scale, g, n);
        const double h = 1.4 * k;
        if (hasBar) {
            // The figures over the bar (their baseline this far above the
            // bar's, this high) keep clear of the title's descenders: a long
            // title runs over them ("Perfil izquierdo" has its "q" over the 0).
            const bool ruler = vp.scaleBarStyle != 0 && vp.scaleBarStyle != 1;
            // These offsets must match the label heights used further down for each style, or the
            // clearance is computed for the wrong place. With a title and style 0, the row would
            // sit 9.5 mm under the frame, but 6.621 + 1.149 + 2.4 moves it to about 10.17 mm.
            // Without a title, underTitle is huge and min changes nothing.
            const double rise = vp.scaleBarStyle == 0 ? h + k : vp.scaleBarStyle == 1 ? 1.2 * h + 0.8 * k
                                                                                      : 0.9 * h + 0.8 * k;
            const double figures = ruler ? kRulerTextHeight : 1.6;
            y = std::min(y, underTitle - kFontCapHeight * figures * k - rise);
        }
        b.text(label, {x0, y, 0}, 2.2);
        if (hasBar) {
            const double e0 = x0 + 4 * k + textWidthEstimate(k, label, 2.2);
            // Model millimetres times the scale give paper millimetres, and k turns those into
            // sheet units.
            const double bar = vp.scale * g * k, div = bar / n;
            // The full length decides the unit for the whole bar, so its figures never mix metres
            // and millimetres.
            const bool metres = g >= 1000;
            auto value = [&](double v) { return metres ? formatNumber(v / 1000, 3) : formatNumber(v, 2); };
            const std::string endValue = value(g);
            if (vp.scaleBarStyle == 0 || vp.scaleBarStyle == 1) {
                const std::string unit = metres ? " m" : " mm";
                const double w0 = textWidthEstimate(k, "0", 1.6), wv = textWidthEstimate(k, endValue, 1.6);
                double labelY;
                if (vp.scaleBarStyle == 0) {
                    for (int i = 0; i < n; ++i) {
                        const double l = e0 + i * div, r = e0 + (i + 1) * div;
                        if (i % 2 == 0) b.fill(rect(l, y, r, y + h));
                        // The outline is drawn for filled and empty blocks alike, so the empty
                        // ones still show.
                        b.outline(rect(l, y, r, y + h));
                    }
                    labelY = y + h + k;
                } else {
                    b.line({e0, y, 0}, {e0 + bar, y, 0});
                    for (int i = 0; i <= n; ++i) {
                        const double tick = (i == 0 || i == n) ? 1.2 * h : 0.7 * h;
                        b.line({e0 + i * div, y, 0}, {e0 + i * div, y + tick, 0});
                    }
                    labelY = y + 1.2 * h + 0.8 * k;
                }
                b.text("0", {e0 - w0 / 2, labelY, 0}, 1.6);
                // Only the number is centred on the bar's end; the unit hangs to its right, within
                // the 7 mm reserved below.
                b.text(endValue + unit, {e0 + bar - wv / 2, labelY, 0}, 1.6);
                right = std::max(right, e0 + bar + 7 * k);
            } else {
                b.line({e0, y, 0}, {e0 + bar, y, 0});
                b.line({e0, y + 0.6 * h, 0}, {e0 + bar, y + 0.6 * h, 0});
                for (int i = 0; i <= n; ++i) {
                    const double x = e0 + i * div;
                    b.line({x, y - 0.3 * h, 0}, {x, y + 0.9 * h, 0});
                    // For a 2000 step in 4 divisions the values are 0, 500, 1000, 1500 and 2000,
                    // shown in metres.
                    const std::string v = value(g / n * i);
                    const double wi = textWidthEstimate(k, v, kRulerTextHeight);
                    b.text(v, {x - wi / 2, y + 0.9 * h + 0.8 * k, 0}, kRulerTextHeight);
                }
                b.text(metres ? "m" : "mm", {e0 + bar + 1.5 * k, y, 0}, kRulerTextHeight);
                right = std::max(right, e0 + bar + 10 * k);
            }
            d = y + 0.6 * h;
        }
    }

    if (vp.showNorth && (vp.kind == 0 || vp.kind == 9)) {
        const double a = northDegrees * std::numbers::pi / 180;
        Vec3 g;
        // Straight up on the paper when the projection yields no direction.
        if (!vpModelDirToPaper(window, {std::cos(a), std::sin(a), 0}, g)) g = {0, 1, 0};
        // The circle's left edge touches right, and its top stays at least 2.5 mm under the frame.
        const double r = 3.2 * k, u = right + r, m = std::min(y0 - r - 2.5 * k, d);
        std::vector<Vec3> circle;
        for (int i = 0; i < 48; ++i)
            circle.push_back({u + r * std::cos(2 * std::numbers::pi * i / 48), m + r * std::sin(2 * std::numbers::pi * i / 48), 0});
        b.outline(std::move(circle));
        const Vec3 c{u, m, 0};
        const Vec3 tip = c + g * (0.95 * r), tail = c - g * (0.95 * r), baseP = c - g * (0.45 * r);
        const Vec3 side = Vec3{-g.y, g.x, 0} * (0.42 * r);
        b.fill({tip, baseP + side, baseP - side});
        b.line(baseP, tail);
        // Text hangs from its baseline, so when the arrow points down the letter is lowered by its
        // own height to stay outside the circle.
        const double wN = textWidthEstimate(k, "N", 2.2), o = g.y < -0.3 ? 2.2 * k : 0;
        b.text("N", {u + (r + 1.2 * k) * g.x - wN / 2, m + (r + 1.2 * k) * g.y - o, 0}, 2.2);
    }
}

Box3 viewportTitleBox(const Object& window, double s) {
    std::vector<Object> objects;
    // The layer and the angle are placeholders, since these objects are discarded; the circle's
    // position does not depend on the angle.
    viewportTitleObjects(window, s, 90, -1, objects);
    const double k = 1 / (s > 0 ? s : 1);
    Box3 box;
    auto grow = [&](double x, double y) {
        box.min.x = std::min(box.min.x, x);
        box.max.x = std::max(box.max.x, x);
        box.min.y = std::min(box.min.y, y);
        box.max.y = std::max(box.max.y, y);
        box.min.z = box.max.z = 0;
    };
    // Texts are measured from their anchor and estimated size, the other objects from their
    // bounds. With no objects, grow never runs and the box stays empty.
    for (const Object& o : objects) {
        if (o.annot == AnnotText && !o.controlPoints.empty()) {
            const Vec3 at = o.controlPoints.front();
            grow(at.x, at.y);
            grow(at.x + textWidthEstimate(k, o.text, o.textHeight), at.y + o.textHeight * k);
        } else if (!boxIsEmpty(o.bounds)) {
            grow(o.bounds.min.x, o.bounds.min.y);
            grow(o.bounds.max.x, o.bounds.max.y);
        }
    }
    return box;
}
