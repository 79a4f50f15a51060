#include "ui/text_outline.h"

#include <cmath>
#include <cstdint>

#include "model/number_format.h"

namespace {

// The next code point of line from byte i (moved past it). A lead byte takes
// the bytes its pattern asks for, as far as the line has them, each adding
// its low six bits; any other byte is taken by itself.
std::uint32_t nextCodePoint(const std::string& line, size_t& i) {
    const auto lead = static_cast<unsigned char>(line[i++]);
    int more = 0;
    std::uint32_t cp = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
        more = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        more = 2;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        more = 3;
        cp = lead & 0x07u;
    }
    for (; more > 0 && i < line.size(); --more) cp = (cp << 6) | (static_cast<unsigned char>(line[i++]) & 0x3Fu);
    return cp;
}

}  // namespace

bool textOutlines(const OutlineFace& face, const std::string& text, double height, const Plane& plane,
                  Vec3 insertion, double rotation, double spacing, std::vector<std::vector<Vec3>>& outlines) {
    if (!(height > 0) || !std::isfinite(height) || !face.isOpen()) return false;
    const double units = face.lineUnits();
    if (!(units > 0)) return false;
    const double scale = height / units;
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double tolerance = height / 500 / scale;

    std::vector<GlyphContour> contours;
    const std::vector<std::string> lines = splitLines(text);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const double lineY = -spacing * height * static_cast<double>(k);
        double pen = 0;
        for (size_t i = 0; i < line.size();) {
            const std::uint32_t cp = nextCodePoint(line, i);
            double advance = 0;
            // A character the font lacks answers false with the font's box
            // and its advance; a glyph that fails to load leaves both empty.
            glyphOutlines(face, cp, tolerance, contours, advance);
            for (const GlyphContour& contour : contours) {
                if (contour.size() < 3) continue;
                std::vector<Vec3>& out = outlines.emplace_back();
                out.reserve(contour.size());
                for (Vec2 p : contour) {
                    const double x = p.x * scale + pen, y = p.y * scale + lineY;
                    out.push_back(insertion + plane.u * (x * c - y * s) + plane.v * (x * s + y * c));
                }
            }
            pen += advance * scale;
        }
    }
    return true;
}

bool textOutlines(const unsigned char* fontData, std::size_t fontSize, const std::string& text, double height,
                  const Plane& plane, Vec3 insertion, double rotation, double spacing,
                  std::vector<std::vector<Vec3>>& outlines) {
    if (!(height > 0) || !std::isfinite(height)) return false;
    OutlineFace face;
    if (!face.open(fontData, fontSize)) return false;
    return textOutlines(face, text, height, plane, insertion, rotation, spacing, outlines);
}
