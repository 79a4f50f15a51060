#include "ui/icon_raster.h"

#include <algorithm>
#include <cmath>

#include "gfx/shapes.h"

namespace {

// Blends one covered pixel: the alpha of the source over the destination,
// rounded to a byte as an 8-bit render target stores it.
inline void blend(std::uint8_t& dst, float source) {
    const float d = float(dst) / 255.0f;
    const float out = source + d * (1.0f - source);
    dst = std::uint8_t(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
}

// Fills a convex outline (either winding) row by row: on each row the span
// between the two edges crossing the row's pixel centres, left edge
// included, right edge not, as a GPU splits pixels between neighbours.
void fillConvex(CoveragePlane& plane, std::span<const gfx::Vec2> pts, std::uint8_t alpha) {
    if (pts.size() < 3 || alpha == 0) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const gfx::Vec2& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Rows whose centre y + 0.5 lies in [minY, maxY).
    const int y0 = std::max(0, int(std::ceil(minY - 0.5f)));
    const int y1 = std::min(plane.height - 1, int(std::ceil(maxY - 0.5f)) - 1);
    const float source = float(alpha) / 255.0f;
    for (int y = y0; y <= y1; ++y) {
        const double cy = y + 0.5;
        double left = 1e30, right = -1e30;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const gfx::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            // Each edge counts on the rows from its upper end (included) to
            // its lower end (not), so a vertex on a row is met once per side.
            const double ya = a.y, yb = b.y;
            if (ya == yb || cy < std::min(ya, yb) || cy >= std::max(ya, yb)) continue;
            const double x = a.x + (cy - ya) * (double(b.x) - a.x) / (yb - ya);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!(left < right)) continue;
        // Pixels whose centre x + 0.5 lies in [left, right).
        const int x0 = std::max(0, int(std::ceil(left - 0.5)));
        const int x1 = std::min(plane.width - 1, int(std::ceil(right - 0.5)) - 1);
        std::uint8_t* row = plane.alpha.data() + std::size_t(y) * std::size_t(plane.width);
        for (int x = x0; x <= x1; ++x) blend(row[x], source);
    }
}

}  // namespace

void fillIconPrimitives(CoveragePlane& plane, std::span<const mapa::IconPrim> prims) {
    if (plane.width <= 0 || plane.height <= 0 ||
        plane.alpha.size() != std::size_t(plane.width) * std::size_t(plane.height))
        return;
    for (const mapa::IconPrim& p : prims) {
        switch (p.kind) {
            case 'L': {
                gfx::Vec2 k[4];
                if (gfx::thickLineCorners({p.x0, p.y0}, {p.x1, p.y1}, p.width, k)) fillConvex(plane, k, p.alpha);
                break;
            }
            case 'D':
                fillConvex(plane, gfx::discRim({p.x0, p.y0}, p.radius), p.alpha);
                break;
            case 'E':
                fillConvex(plane, gfx::ellipseRim({std::trunc(p.x0), std::trunc(p.y0)}, p.x1, p.y1), p.alpha);
                break;
            case 'T': {
                const gfx::Vec2 t[3] = {{p.x0, p.y0}, {p.x1, p.y1}, {p.x2, p.y2}};
                fillConvex(plane, t, p.alpha);
                break;
            }
            default:
                break;
        }
    }
}

gfx::Image rasterIconAtlas(int pixelSize, float sheetStroke) {
    if (pixelSize < 1 || pixelSize > gfx::kMaxImageSide / (kIconOversample * kIconColumns)) return {};
    const int cell = kIconOversample * pixelSize;
    CoveragePlane sheet;
    sheet.width = kIconColumns * cell;
    sheet.height = kIconRows * cell;
    sheet.alpha.assign(std::size_t(sheet.width) * std::size_t(sheet.height), 0);
    std::vector<mapa::IconPrim> prims;
    for (int id = 1; id <= kIconCount; ++id) {
        const gfx::Rect box{float(cell * (id % kIconColumns)), float(cell * (id / kIconColumns)), float(cell),
                            float(cell)};
        prims.clear();
        // Snap unit 4: every snapped coordinate lands on a centre or an edge
        // of a final pixel, so the reduction keeps strokes crisp.
        paintIcon(id, box, gfx::kWhite, sheetStroke, float(kIconOversample), &prims);
        fillIconPrimitives(sheet, prims);
    }
    return reduceCoverage(sheet);
}

gfx::Image reduceCoverage(const CoveragePlane& sheet) {
    if (sheet.width <= 0 || sheet.height <= 0 || sheet.width % kIconOversample != 0 ||
        sheet.height % kIconOversample != 0 || sheet.alpha.size() != std::size_t(sheet.width) * std::size_t(sheet.height))
        return {};
    gfx::Image out = gfx::makeImage(sheet.width / kIconOversample, sheet.height / kIconOversample, {255, 255, 255, 0});
    if (out.empty()) return {};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sum = 0;
            for (int k = 0; k < kIconOversample; ++k) {
                const std::uint8_t* row = sheet.alpha.data() +
                                          std::size_t(kIconOversample * y + k) * std::size_t(sheet.width) +
                                          std::size_t(kIconOversample * x);
                for (int j = 0; j < kIconOversample; ++j) sum += row[j];
            }
            out.data[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 4 + 3] = std::uint8_t((sum + 8) / (kIconOversample * kIconOversample));
        }
    return out;
}
