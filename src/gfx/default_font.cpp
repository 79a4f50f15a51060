/*
 * Turns the quads stb_easy_font prints for each printable ASCII character into a grey coverage
 * image, then hands all the glyphs to fontFromGlyphs to make the built-in font, which uses nearest
 * filtering.
 */
#include <algorithm>
#include <cmath>

#include <stb/stb_easy_font.h>

#include "gfx/text.h"

namespace gfx {

Font buildDefaultFont() {
    // stb_easy_font draws ASCII as axis-aligned quads on a 12-pixel line;
    // each character's quads are filled into a coverage image.
    std::vector<GlyphImage> glyphs;
    std::vector<char> buffer(64 * 1024);
    for (int cp = 32; cp < 127; ++cp) {
        char text[2] = {char(cp), 0};
        GlyphImage g;
        g.codepoint = cp;
        g.advance = stb_easy_font_width(text) + 1;
        int quads = stb_easy_font_print(0, 0, text, nullptr, buffer.data(), int(buffer.size()));
        struct V {
            float x, y, z;
            unsigned char c[4];
        };
        // Each vertex stb writes is 16 bytes, three floats and four colour bytes, and V must match
        // that layout exactly.
        const V* v = reinterpret_cast<const V*>(buffer.data());
        int w = 1, h = 1;
        // The quads start from (0, 0), so the largest corner, rounded up, is the image size. A
        // space has no quads: it keeps its advance and gets no image.
        for (int i = 0; i < quads * 4; ++i) {
            w = std::max(w, int(std::ceil(v[i].x)));
            h = std::max(h, int(std::ceil(v[i].y)));
        }
        if (quads > 0) {
            g.image = makeImage(w, h, kBlack, PixelFormat::Grey);
            for (int q = 0; q < quads; ++q) {
                float x0 = v[q * 4].x, y0 = v[q * 4].y, x1 = x0, y1 = y0;
                for (int k = 1; k < 4; ++k) {
                    x0 = std::min(x0, v[q * 4 + k].x);
                    y0 = std::min(y0, v[q * 4 + k].y);
                    x1 = std::max(x1, v[q * 4 + k].x);
                    y1 = std::max(y1, v[q * 4 + k].y);
                }
                fillImageRect(g.image, {x0, y0, x1 - x0, y1 - y0}, kWhite);
            }
        }
        glyphs.push_back(std::move(g));
    }
    Font font = fontFromGlyphs(glyphs, 12, 1, TextureFilter::Nearest);
    font.builtIn = true;
    return font;
}

}  // namespace gfx
