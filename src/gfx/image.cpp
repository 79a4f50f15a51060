/*
 * Works on CPU images as one packed byte vector, where pixel (x, y) starts at byte (y * width + x)
 * * bytesPerPixel(format). Shape drawing first narrows the work to a clipped box of rows and
 * columns, then tests each pixel centre in it and blends those that are covered. Creation and
 * conversion write pixels without blending, while resizing and encoding hand the raw bytes to the
 * stb bridge. Failure travels as an empty image or an empty byte vector, which the export
 * functions turn into a message and false.
 */
#include "gfx/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/stb_bridge.h"
#include "platform/files.h"

namespace gfx {
namespace {

// The side check comes first, so the byte product below is formed only from sides up to 16384.
// Both limits matter: 8192 x 8192 RGBA is exactly 256 MiB and passes, while 16384 x 16384 RGBA has
// allowed sides but needs 1 GiB and is refused.
bool sizeAllowed(int w, int h, PixelFormat f) {
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) return false;
    return std::size_t(w) * std::size_t(h) * std::size_t(bytesPerPixel(f)) <= kMaxImageBytes;
}

// The weights add up to 1, so a grey colour (g, g, g) comes back as g and repeated conversions
// don't drift. Alpha plays no part; pure red gives 76.
std::uint8_t luminance(Color c) {
    return std::uint8_t(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
}

// "Source over" of one colour onto one pixel, in the image's own format.
void blendPixel(Image& img, int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || c.a == 0) return;
    std::uint8_t* p = img.data.data() + (std::size_t(y) * img.width + x) * bytesPerPixel(img.format);
    // At full opacity the old pixel contributes nothing, so the plain write gives the same result
    // without the floating-point work.
    if (c.a == 255) {
        setPixel(img, x, y, c);
        return;
    }
    double sa = c.a / 255.0;
    switch (img.format) {
        case PixelFormat::Grey:
            p[0] = std::uint8_t(std::lround(luminance(c) * sa + p[0] * (1 - sa)));
            break;
        case PixelFormat::GreyAlpha: {
            // Stored colours are not premultiplied, so the old grey is weighted by its own alpha
            // and the sum divided by the resulting alpha. That alpha is above zero because a
            // colour with alpha 0 has already returned.
            double da = p[1] / 255.0, oa = sa + da * (1 - sa);
            p[0] = std::uint8_t(std::lround((luminance(c) * sa + p[0] * da * (1 - sa)) / oa));
            p[1] = std::uint8_t(std::lround(oa * 255));
            break;
        }
        case PixelFormat::Rgba8: {
            // Same formula for each channel. Red with alpha 128 over opaque blue gives oa = 1 and
            // the pixel (128, 0, 127, 255); over a fully transparent pixel the source colour and
            // alpha are kept as they are.
            double da = p[3] / 255.0, oa = sa + da * (1 - sa);
            const std::uint8_t src[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i) p[i] = std::uint8_t(std::lround((src[i] * sa + p[i] * da * (1 - sa)) / oa));
            p[3] = std::uint8_t(std::lround(oa * 255));
            break;
        }
    }
}

// Pixel rows and columns whose centres can lie in [lo, hi].
void pixelSpan(float lo, float hi, int limit, int& first, int& last) {
    // Pixel i has its centre at i + 0.5, hence the half-pixel shift: lo = 2.5 and hi = 5 give
    // pixels 2 to 4. A span wholly outside the image ends with first > last, so the callers' loops
    // don't run.
    first = std::max(0, int(std::ceil(lo - 0.5f)));
    last = std::min(limit - 1, int(std::floor(hi - 0.5f)));
}

// The encoders get a bare pointer with the dimensions, so the vector's length must match them
// exactly.
bool validImage(const Image& img) {
    return !img.empty() && img.data.size() == std::size_t(img.width) * img.height * bytesPerPixel(img.format);
}

// Cross product of b - a and p - a: its sign tells which side of the line a-b the point is on, and
// zero means on it. With a triangle's third corner as p it is twice the signed area.
double edge(Vec2 a, Vec2 b, double px, double py) {
    return (double(b.x) - a.x) * (py - a.y) - (double(b.y) - a.y) * (px - a.x);
}

}  // namespace

Image makeImage(int width, int height, Color fill, PixelFormat format) {
    Image img;
    if (!sizeAllowed(width, height, format)) return img;
    img.width = width;
    img.height = height;
    img.format = format;
    img.data.resize(std::size_t(width) * height * bytesPerPixel(format));
    // setPixel converts the fill to the format and stores its alpha unblended, so a transparent
    // fill stays transparent.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(img, x, y, fill);
    return img;
}

Color pixelAt(const Image& img, int x, int y) {
    if (img.empty() || x < 0 || y < 0 || x >= img.width || y >= img.height) return kBlank;
    const std::uint8_t* p = img.data.data() + (std::size_t(y) * img.width + x) * bytesPerPixel(img.format);
    switch (img.format) {
        case PixelFormat::Grey: return {p[0], p[0], p[0], 255};
        case PixelFormat::GreyAlpha: return {p[0], p[0], p[0], p[1]};
        case PixelFormat::Rgba8: return {p[0], p[1], p[2], p[3]};
    }
    return kBlank;
}

void setPixel(Image& img, int x, int y, Color c) {
    if (img.empty() || x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    std::uint8_t* p = img.data.data() + (std::size_t(y) * img.width + x) * bytesPerPixel(img.format);
    switch (img.format) {
        case PixelFormat::Grey: p[0] = luminance(c); break;
        case PixelFormat::GreyAlpha:
            p[0] = luminance(c);
            p[1] = c.a;
            break;
        case PixelFormat::Rgba8:
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
            break;
    }
}

void fillImageRect(Image& img, Rect r, Color c) {
    if (img.empty()) return;
    int x0, x1, y0, y1;
    // Centres on the left and top edges count, so rectangles sharing an edge don't blend the same
    // pixel twice. With y = 0 and height 2.5 the span first ends at row 2, whose centre is 2.5,
    // and is cut back to row 1; a rectangle starting at 2.5 takes row 2.
    pixelSpan(r.x, r.x + r.width, img.width, x0, x1);
    pixelSpan(r.y, r.y + r.height, img.height, y0, y1);
    // A pixel centre exactly on the right or bottom edge lies outside.
    if (x1 >= 0 && x1 + 0.5f >= r.x + r.width) --x1;
    if (y1 >= 0 && y1 + 0.5f >= r.y + r.height) --y1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) blendPixel(img, x, y, c);
}

void fillImageDisc(Image& img, Vec2 centre, float radius, Color c) {
    // Written as a negation so that a NaN radius is rejected too.
    if (img.empty() || !(radius > 0)) return;
    int x0, x1, y0, y1;
    pixelSpan(centre.x - radius, centre.x + radius, img.width, x0, x1);
    pixelSpan(centre.y - radius, centre.y + radius, img.height, y0, y1);
    double r2 = double(radius) * radius;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
            if (dx * dx + dy * dy <= r2) blendPixel(img, x, y, c);
        }
}

void fillImageTriangle(Image& img, Vec2 a, Vec2 b, Vec2 c, Color col) {
    if (img.empty()) return;
    double area = edge(a, b, c.x, c.y);
    // Corners on one line enclose nothing and give no winding to test against.
    if (area == 0) return;
    int x0, x1, y0, y1;
    pixelSpan(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), img.width, x0, x1);
    pixelSpan(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), img.height, y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double e0 = edge(a, b, px, py), e1 = edge(b, c, px, py), e2 = edge(c, a, px, py);
            // The sign of the area gives the winding, and a covered centre has all three edge
            // values on that same side. Centres exactly on an edge count as inside.
            bool inside = area > 0 ? (e0 >= 0 && e1 >= 0 && e2 >= 0) : (e0 <= 0 && e1 <= 0 && e2 <= 0);
            if (inside) blendPixel(img, x, y, col);
        }
}

void strokeImageLine(Image& img, Vec2 a, Vec2 b, float thick, Color c) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0 || !(thick > 0)) return;
    // Half the thickness along the unit normal; the four corners built from it serve only to bound
    // the search box.
    float nx = float(-dy / len * thick / 2), ny = float(dx / len * thick / 2);
    Vec2 p0{a.x + nx, a.y + ny}, p1{b.x + nx, b.y + ny}, p2{b.x - nx, b.y - ny}, p3{a.x - nx, a.y - ny};
    // Two triangles would blend the shared diagonal twice; test the quad as a
    // whole instead.
    int x0, x1, y0, y1;
    pixelSpan(std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}), img.width, x0, x1);
    pixelSpan(std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.y, p1.y, p2.y, p3.y}), img.height, y0, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
            // Position in the line's own axes: distance from a along the segment, and signed
            // distance from its centre line. From (0, 2) to (10, 2) with thickness 2, rows 1 and 2
            // lie at across -0.5 and 0.5, and columns 0 to 9 are filled.
            double along = (px * dx + py * dy) / len, across = (-px * dy + py * dx) / len;
            if (along >= 0 && along <= len && std::fabs(across) <= thick / 2.0) blendPixel(img, x, y, c);
        }
}

Image resizeImage(const Image& img, int width, int height) {
    if (img.empty() || !sizeAllowed(width, height, img.format)) return {};
    Image out;
    out.width = width;
    out.height = height;
    out.format = img.format;
    // The bridge writes into this buffer, so it must have its full size before the call.
    out.data.resize(std::size_t(width) * height * bytesPerPixel(img.format));
    if (!detail::stbResize(img.data.data(), img.width, img.height, out.data.data(), width, height,
                           bytesPerPixel(img.format)))
        return {};
    return out;
}

Image convertImage(const Image& img, PixelFormat format) {
    if (img.empty()) return {};
    if (img.format == format) return img;
    Image out;
    out.width = img.width;
    out.height = img.height;
    out.format = format;
    out.data.resize(std::size_t(img.width) * img.height * bytesPerPixel(format));
    // Each pixel passes through RGBA, so one loop serves every pair of formats. Going to grey
    // drops alpha without blending: (255, 0, 0, 128) becomes 76.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) setPixel(out, x, y, pixelAt(img, x, y));
    return out;
}

void flipImageVertically(Image& img) {
    if (img.empty()) return;
    std::size_t row = std::size_t(img.width) * bytesPerPixel(img.format);
    // Stops at half the height, since going further would swap the rows back. With 5 rows, 0 and 4
    // then 1 and 3 trade places and row 2 stays.
    for (int y = 0; y < img.height / 2; ++y)
        std::swap_ranges(img.data.begin() + y * row, img.data.begin() + (y + 1) * row,
                         img.data.begin() + (img.height - 1 - y) * row);
}

std::vector<std::uint8_t> encodePng(const Image& img) {
    if (!validImage(img)) return {};
    return detail::stbEncodePng(img.data.data(), img.width, img.height, bytesPerPixel(img.format));
}

namespace {

// Writes the bytes under a temporary twin, then renames it over the target.
// Saves through the program's one safe writer: a twin locked against other
// instances, never a planted link written through, the old file kept whole
// on any failure, its owner and rights kept.
bool writeWhole(const std::vector<std::uint8_t>& bytes, const std::string& path, std::string& msg) {
    if (path.empty()) {
        msg = "No se ha indicado dónde guardar la imagen.";
        return false;
    }
    // Building the string from iterators keeps zero bytes, which binary image data contains.
    if (!writeFileAtomic(path, std::string(bytes.begin(), bytes.end()))) {
        msg = "No se ha podido escribir la imagen «" + path + "».";
        return false;
    }
    return true;
}

}  // namespace

bool exportImagePng(const Image& img, const std::string& path, std::string& msg) {
    std::vector<std::uint8_t> png = encodePng(img);
    if (png.empty()) {
        msg = "No se ha podido codificar la imagen como PNG.";
        return false;
    }
    return writeWhole(png, path, msg);
}

bool exportImage(const Image& img, const std::string& path, std::string& msg) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    std::string ext;
    // A dot counts only after the last slash, so "a.b/pic" has no extension. Only ASCII capitals
    // are lowered, making "Pic.PNG" match ".png".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        for (char ch : path.substr(dot)) ext += char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (ext == ".png") return exportImagePng(img, path, msg);
    // The letter selects the encoder in the stb bridge; 0 marks an extension that is refused
    // before anything is encoded.
    char kind = ext == ".bmp" ? 'b' : ext == ".tga" ? 't' : (ext == ".jpg" || ext == ".jpeg") ? 'j' : 0;
    if (kind == 0) {
        msg = "No sé guardar imágenes con la extensión de «" + path + "» (usa .png, .bmp, .tga o .jpg).";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // An image whose data doesn't fit its size leaves bytes empty, so it shares the failure path
    // of a failed encoding.
    if (validImage(img))
        bytes = detail::stbEncodeOther(kind, img.data.data(), img.width, img.height, bytesPerPixel(img.format));
    if (bytes.empty()) {
        msg = "No se ha podido codificar la imagen.";
        return false;
    }
    return writeWhole(bytes, path, msg);
}

}  // namespace gfx
