#pragma once

// Reference images: objects of annotation kind 6 that show a picture file on
// a flat rectangle in space or on a sheet. The object keeps only the file
// reference (text), its four corners (controlPoints: P0 origin, P1 = P0 +
// width·u, P2 = P1 + height·v, P3 = P0 + height·v) and its opacity (p0, 0 to
// 1). The Document members that work on images (imageCount, visitImages,
// convertSheetImages) are declared in document.h and defined in images.cpp.
//
// A reference comes from a file that may have been received from anyone, so
// it is followed only inside the project's folder and only to a regular file
// of bounded size: never a network path, a web address, an absolute path, a
// climb out through "..", a device, a FIFO or a socket.

#include <cstdint>
#include <string>
#include <vector>

#include "model/object.h"
#include "model/vecmath.h"

struct Document;

// The placement of an image object: unit width and height directions, the
// sizes, and the rotation (degrees, in (−180, 180]) of the width direction
// about the image's normal from the plane's horizontal direction.
struct ImageFrame {
    Vec3 origin{0, 0, 0};
    Vec3 u{0, 0, 0};
    Vec3 v{0, 0, 0};
    double width = 0;
    double height = 0;
    double rotation = 0;
};

// Largest picture file a reference may name (the limit of accepted images).
inline constexpr uint64_t kMaxImageFileBytes = 268435456;
// Largest companion file (the other half of a project) that is read.
inline constexpr uint64_t kMaxCompanionFileBytes = uint64_t(1) << 31;

// A new image object named "Imagen", id 0, recomputed, not in any document.
// The frame's origin, u and v are used as given (not normalised); the
// opacity is clamped as by imageOpacity.
Object makeImageObject(const std::string& reference, const Plane& frame, double width, double height,
                       double opacity, int32_t layer);
// A copy with the corners rebuilt from the object's frame and the new size,
// recomputed; an object without four corners gets them at the world origin.
Object resizedImageObject(const Object& image, double width, double height);
// The frame of an image object; all zeros unless it has exactly four corners.
ImageFrame imageFrame(const Object& image);
// p0 clamped to 0..1; 0 for NaN.
double imageOpacity(const Object& image);
// A copy with p0 set to the opacity clamped as by imageOpacity.
Object withImageOpacity(const Object& image, double opacity);

// Whether an image object can be shown at all: exactly four corners with
// sane coordinates, both sides longer than 1e-9 and at most 1e9, and a
// non-empty reference that isUnsafeReference accepts.
bool isUsableImageObject(const Object& image);

// Whether any image object is in the current list or in any other sheet.
bool hasImages(const Document& doc);
// A copy of the document (objects shared) without image objects in any
// sheet; stored placements are kept. The source is not changed.
Document withoutImages(const Document& doc);

// True when the reference must never be followed: a network path (two
// leading slashes or backslashes), a web address ("://"), a control byte
// (below 0x20), an absolute path (leading slash or backslash), or a ".."
// component. The check is on the text only; reading goes through
// readImageFile, which also checks what the name leads to.
bool isUnsafeReference(const std::string& reference);

// Whether the reference, taken relative to folder (the project's folder;
// empty: the current folder), leads to a regular file of at most
// kMaxImageFileBytes without leaving the folder. False for unsafe
// references, missing files, devices, FIFOs, sockets, folders and links
// that lead out of the folder.
bool imageFileUsable(const std::string& reference, const std::string& folder);
// Reads the file imageFileUsable accepts into bytes. False (bytes unchanged)
// when it does not accept it or a read fails; never blocks on a FIFO.
bool readImageFile(const std::string& reference, const std::string& folder, std::string& bytes);

// Whether a companion file reference is a plain file name (no folder part,
// not "." or "..", nothing isUnsafeReference refuses).
bool isSafeCompanionName(const std::string& name);
// The path of the companion file beside the project: folder joined with the
// name; empty when the name is not a safe companion name.
std::string companionFilePath(const std::string& folder, const std::string& name);
// Reads the companion file beside the project: a safe name that leads to a
// regular file of at most kMaxCompanionFileBytes. False (out unchanged)
// otherwise.
bool readCompanionFile(const std::string& folder, const std::string& name, std::string& out);

// Shortens text to at most n bytes without cutting a UTF-8 sequence.
void truncateUtf8(std::string& text, size_t n);
// The alpha byte to draw a surface with under a layer opacity (percent): the
// opacity, at least 5 %, caps the alpha.
int32_t capAlphaByOpacity(int32_t alpha, int32_t opacity);
// Indices 0..n−1 in stable ascending order of the values; a value that is
// not finite sorts as 0.
std::vector<int32_t> stableOrderByValue(const std::vector<double>& values);
