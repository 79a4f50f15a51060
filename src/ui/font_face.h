#pragma once

// Font faces opened from memory with FreeType, the two faces the program
// carries, and the outlines of single characters as closed polylines.
// Main thread only: one FreeType library instance serves the whole run;
// another thread opens its faces in a FreeTypeInstance of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/vecmath.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

struct FontFaceCloser {
    void operator()(FT_FaceRec_* face) const;
};
// An open FreeType face; closed when the pointer goes. The font bytes must
// outlive it.
using FontFace = std::unique_ptr<FT_FaceRec_, FontFaceCloser>;

// Face 0 of the bytes, or nullptr when there are 11 bytes or fewer, FreeType
// refuses them, or the face is not scalable, has no glyphs or has its
// descender not below its ascender. Also nullptr for every call once
// FreeType failed to start.
FontFace openFontFace(const unsigned char* bytes, std::size_t size);

// The same in a FreeType instance of the caller's (nullptr when `library` is
// null). Faces opened so must be closed before the instance goes.
FontFace openFontFace(FT_LibraryRec_* library, const unsigned char* bytes, std::size_t size);

// The main thread's FreeType instance, started on first use; nullptr when
// FreeType failed to start.
FT_LibraryRec_* mainFreeTypeLibrary();

// A FreeType library instance of its own, for a thread other than the main
// one (FreeType instances must not be shared between threads). get() is
// nullptr when FreeType failed to start.
class FreeTypeInstance {
public:
    FreeTypeInstance();
    ~FreeTypeInstance();
    FreeTypeInstance(const FreeTypeInstance&) = delete;
    FreeTypeInstance& operator=(const FreeTypeInstance&) = delete;
    FT_LibraryRec_* get() const { return library_; }

private:
    FT_LibraryRec_* library_ = nullptr;
};

// True when openFontFace accepts the bytes (the face is closed again).
bool isOutlineFontData(const unsigned char* bytes, std::size_t size);
// The same test, under the name the font choosers use for user files.
bool canOutlineFont(const unsigned char* bytes, std::size_t size);

// Holds one face for outline queries (or none).
class OutlineFace {
public:
    // Opens the bytes (which must outlive the holder), replacing any face
    // held. Returns false and holds nothing when openFontFace refuses them.
    bool open(const unsigned char* bytes, std::size_t size);
    void close() { face_.reset(); }
    bool isOpen() const { return face_ != nullptr; }
    FT_FaceRec_* face() const { return face_.get(); }
    // Ascender − descender in font units; 0 without a face.
    double lineUnits() const;

private:
    FontFace face_;
};

// A closed polyline in font units (y up); the first point is not repeated.
using GlyphContour = std::vector<Vec2>;

// The outline of one character, unscaled and unhinted, as closed polylines:
// curves are cut into pieces of about `tolerance` font units (1 when it is not
// positive), 2…24 per quadratic and 2…32 per cubic. Contours of two points or
// fewer are dropped. `advance` is the glyph's advance in font units.
// Returns true when the face has a glyph for the code point (a blank gives
// true with no contours). False without a face or when the glyph cannot be
// loaded (outputs empty and 0), and for a code point the face lacks: the
// outputs then hold the face's missing-glyph box, for callers that want to
// show it.
bool glyphOutlines(const OutlineFace& face, std::uint32_t codepoint, double tolerance,
                   std::vector<GlyphContour>& contours, double& advance);

// The regular and semibold faces compiled into the program (OpenType),
// with their size in bytes. The bytes live for the whole run.
const unsigned char* embeddedRegularFont(std::size_t& size);
const unsigned char* embeddedSemiboldFont(std::size_t& size);
