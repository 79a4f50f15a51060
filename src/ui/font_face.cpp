/*
 * Opens faces from memory with FreeType and turns single glyphs into closed polylines. The opening
 * functions all end in the one that takes a library, which checks the bytes and the face before
 * handing out ownership. glyphOutlines loads a glyph in font units and lets FreeType walk its
 * outline through four callbacks. These share one Walk, which collects the points of the current
 * contour and passes it on when the next begins or the walk ends.
 */
#include "ui/font_face.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

extern const unsigned char kEmbeddedRegularFace[];
extern const std::size_t kEmbeddedRegularFaceSize;
extern const unsigned char kEmbeddedSemiboldFace[];
extern const std::size_t kEmbeddedSemiboldFaceSize;

namespace {

// Created on first use and kept for the run; a failed start is not retried.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// State of one outline walk.
struct Walk {
    double tolerance = 1;
    std::vector<GlyphContour>* contours = nullptr;
    GlyphContour current;
    // Set by moveTo and cleared by closeContour; while false, add moves the pen but stores no
    // point.
    bool open = false;
    Vec2 pen;

    // FreeType has no callback for the end of a contour, so moveTo calls this before starting the
    // next one and glyphOutlines calls it for the last.
    void closeContour() {
        if (!open) return;
        open = false;
        // The outline's closing segment leads back to the start: no duplicate.
        if (current.size() > 1) {
            Vec2 d = current.back() - current.front();
            if (std::hypot(d.x, d.y) < 0.01 * tolerance) current.pop_back();
        }
        if (current.size() > 2) contours->push_back(std::move(current));
        // Empties a contour too short to keep, and also brings the vector back to a known state
        // after the move above.
        current.clear();
    }
    void add(Vec2 p) {
        if (open) current.push_back(p);
        pen = p;
    }
};

Vec2 toVec(const FT_Vector* v) { return {double(v->x), double(v->y)}; }
double dist(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The gap between a curve and its chords shrinks with the square of their number, hence the root:
// length 100 at tolerance 1 gives 10 pieces, length 900 gives 30, cut to 24 for a quadratic. The
// cap is compared as a double, so a huge quotient is never converted to int.
int pieces(double length, double tolerance, int most) {
    double n = std::ceil(std::sqrt(length / tolerance));
    if (!(n >= 2)) return 2;  // also NaN
    return n > most ? most : int(n);
}

int moveTo(const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    w.closeContour();
    w.open = true;
    w.current.push_back(toVec(to));
    w.pen = toVec(to);
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<Walk*>(user)->add(toVec(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    Vec2 p0 = w.pen, c = toVec(control), p1 = toVec(to);
    int n = pieces(dist(p0, c) + dist(c, p1), w.tolerance, 24);
    // Starts at 1 because p0 is already stored as the end of the previous segment. With n = 2 the
    // first point weighs p0, c and p1 by 0.25, 0.5 and 0.25; the last is exactly p1.
    for (int i = 1; i <= n; ++i) {
        double u = double(i) / n, v = 1 - u;
        w.add(p0 * (v * v) + c * (2 * u * v) + p1 * (u * u));
    }
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    Vec2 p0 = w.pen, c1 = toVec(control1), c2 = toVec(control2), p1 = toVec(to);
    int n = pieces(dist(p0, c1) + dist(c1, c2) + dist(c2, p1), w.tolerance, 32);
    for (int i = 1; i <= n; ++i) {
        double u = double(i) / n, v = 1 - u;
        w.add(p0 * (v * v * v) + c1 * (3 * u * v * v) + c2 * (3 * u * u * v) + p1 * (u * u * u));
    }
    return 0;
}

}  // namespace

void FontFaceCloser::operator()(FT_FaceRec_* face) const {
    if (face) FT_Done_Face(face);
}

FontFace openFontFace(const unsigned char* bytes, std::size_t size) { return openFontFace(library(), bytes, size); }

FontFace openFontFace(FT_LibraryRec_* lib, const unsigned char* bytes, std::size_t size) {
    if (!bytes || size <= 11 || !lib) return nullptr;
    // FreeType takes the size as a signed long.
    if (size > std::size_t(1) << 30) return nullptr;
    FT_Face raw = nullptr;
    if (FT_New_Memory_Face(lib, bytes, FT_Long(size), 0, &raw) != 0 || !raw) return nullptr;
    // Owned from here on, so a refusal below also closes the face.
    FontFace face(raw);
    if (!FT_IS_SCALABLE(raw) || raw->num_glyphs < 1 || !(raw->descender < raw->ascender)) return nullptr;
    return face;
}

FT_LibraryRec_* mainFreeTypeLibrary() { return library(); }

FreeTypeInstance::FreeTypeInstance() {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) == 0) library_ = l;
}

FreeTypeInstance::~FreeTypeInstance() {
    if (library_) FT_Done_FreeType(library_);
}

bool isOutlineFontData(const unsigned char* bytes, std::size_t size) { return openFontFace(bytes, size) != nullptr; }
bool canOutlineFont(const unsigned char* bytes, std::size_t size) { return isOutlineFontData(bytes, size); }

bool OutlineFace::open(const unsigned char* bytes, std::size_t size) {
    // The new face is opened before the assignment closes the old one; a refusal assigns null, so
    // the old face goes then too.
    face_ = openFontFace(bytes, size);
    return face_ != nullptr;
}

double OutlineFace::lineUnits() const {
    return face_ ? double(face_->ascender) - double(face_->descender) : 0.0;
}

bool glyphOutlines(const OutlineFace& holder, std::uint32_t codepoint, double tolerance,
                   std::vector<GlyphContour>& contours, double& advance) {
    contours.clear();
    advance = 0;
    FT_Face face = holder.face();
    if (!face) return false;
    // Index 0 is the missing-glyph box: it is loaded and outlined like any other, and only the
    // return value tells it apart.
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(codepoint));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    advance = double(slot->advance.x);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return index != 0;

    Walk walk;
    walk.tolerance = tolerance > 0 && std::isfinite(tolerance) ? tolerance : 1.0;
    walk.contours = &contours;
    // Zeroed so that shift and delta are 0 and the callbacks get the coordinates unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &walk) != 0) {
        // A broken outline gives what was read before the fault.
        walk.closeContour();
        return index != 0;
    }
    walk.closeContour();
    return index != 0;
}

const unsigned char* embeddedRegularFont(std::size_t& size) {
    size = kEmbeddedRegularFaceSize;
    return kEmbeddedRegularFace;
}

const unsigned char* embeddedSemiboldFont(std::size_t& size) {
    size = kEmbeddedSemiboldFaceSize;
    return kEmbeddedSemiboldFace;
}
