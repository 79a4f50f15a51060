#pragma once

// The reference-image rows of the right panel's "Propiedades": when one
// image is selected, its name, width and height (with a proportion lock),
// position, rotation, transparency (typed and on a slider) and whether its
// file is found. The edits build a new image object and put it in place of
// the old one as one undo step, and only for an image that may be edited
// (not hidden, on a visible, unlocked layer); a whole slider drag is one
// undo step. Lengths are shown and typed in work units. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

struct Object;
struct PanelFrame;

// Kept for the whole run, shared by every image; neither is saved nor part
// of the undo history.
struct ImagePanelState {
    bool keepProportion = true;  // a typed side changes the other in proportion
    int32_t opacityDrag = 0;     // the image whose slider is being dragged
};
ImagePanelState& imagePanelState();

// --- new image objects (pure) ---------------------------------------------------
// The name a typed text gives: "Imagen" for an empty text, else its first
// 120 bytes, cut at a character boundary.
std::string imageNameFromTyped(const std::string& typed);
// The image moved along one axis (0 x, 1 y, 2 z) so that its first corner's
// coordinate there is the value (mm).
Object imageMovedTo(const Object& image, int axis, double coordinate);
// The image turned in its own plane about its centre (the middle of its
// first and third corners) until its frame angle is the target (degrees).
Object objectRotatedToAngle(const Object& image, double targetDegrees);

// --- edits of the active document --------------------------------------------------
// Applies the edit to the image with that id and puts the result in its
// place (one undo step). False, and nothing changed, when there is no such
// object or it may not be edited.
bool editImage(int32_t imageId, const std::function<Object(const Object&)>& edit);
// A typed width (widthTyped) or height in work units; with the proportion
// locked the other side follows. A side not above 1e-9 mm or above 1e9 mm
// is refused with "Tamaño no válido: la imagen no cambia." and no undo
// step. False when nothing changed.
bool setImageSide(int32_t imageId, bool widthTyped, double typed);
// A typed position (work units) along one axis; values that are not finite
// are ignored, and one beyond 1 km is refused with reasonableLength's
// sentence (typed_input.h).
bool setImagePosition(int32_t imageId, int axis, double typed);
// A typed angle in degrees (finite).
bool setImageAngle(int32_t imageId, double degrees);
// A typed transparency in percent, clamped to 0 … 100 (finite).
bool setImageTransparency(int32_t imageId, double percent);
// A typed name (see imageNameFromTyped); nothing when it is unchanged.
bool setImageName(int32_t imageId, const std::string& typed);
// The slider: a press on an editable image takes the one undo step of the
// drag and remembers the image (false otherwise); each movement sets the
// transparency t (0 … 1) without further undo steps; the release ends it.
bool startImageOpacityDrag(int32_t imageId);
void dragImageOpacity(int32_t imageId, double transparency);
void endImageOpacityDrag();

// Draws the rows for the image from y down; returns the y below them.
float imagePanel(const PanelFrame& f, float& y, const Object& image);
