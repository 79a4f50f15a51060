/*
 * Draws the properties of one image and turns typed values into edits of the active document. The
 * setters check their input, convert lengths from the work unit to millimetres and pass a function
 * to editImage, which pushes one undo step and replaces the object with a changed copy. The
 * transparency slider takes another path: a start call pushes undo once, each move replaces the
 * object without undo, and an end call closes the drag. The shared panel state keeps the dragged
 * id and the proportion lock between frames.
 */
#include "app/panel/panel_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/input/typed_input.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "app/project/project_paths.h"
#include "gfx/shapes.h"
#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/object.h"
#include "platform/files.h"
#include "ui/theme.h"
#include "ui/ui_fonts.h"
#include "ui/widgets.h"
#include "view/scene_frame.h"
#include "view/texture_cache.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/work_units.h"

namespace {

constexpr size_t kImageNameBytes = 120;
// Upper limit for either side of an image, tested after conversion to millimetres.
constexpr double kMaxImageMillimetres = 1e9;

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// The panel divides by this factor to show lengths and the setters multiply by it, so zero,
// negative or non-finite values fall back to 1.
double workUnit() {
    const double u = unitFactor();
    return u > 0 && std::isfinite(u) ? u : 1.0;
}

// The image with that id when it may be edited.
std::shared_ptr<const Object> editableImage(int32_t id) {
    // Gives null when the id is unknown, the object is not an image or the document does not allow
    // editing it, so callers need only one test.
    const Document& doc = activeDocument();
    auto o = doc.find(id);
    if (!o || o->annot != AnnotImage || !doc.isEditable(*o)) return nullptr;
    return o;
}

}  // namespace

ImagePanelState& imagePanelState() {
    // One state serves all images; opacityDrag holds the id of the image being dragged, and 0
    // means no drag.
    static ImagePanelState s;
    return s;
}

std::string imageNameFromTyped(const std::string& typed) {
    if (typed.empty()) return "Imagen";
    std::string name = typed;
    truncateUtf8(name, kImageNameBytes);
    return name;
}

Object imageMovedTo(const Object& image, int axis, double coordinate) {
    const ImageFrame fr = imageFrame(image);
    const double now = axis == 0 ? fr.origin.x : axis == 1 ? fr.origin.y : fr.origin.z;
    Mat4 m;
    // Entries 3, 7 and 11 are the X, Y and Z translations of a row-major matrix, and the offset is
    // relative: moving X from 200 to 250 stores 50 in m[3]. The other axes are not shifted.
    m[axis == 0 ? 3 : axis == 1 ? 7 : 11] = coordinate - now;
    return transformedObject(image, m);
}

Object objectRotatedToAngle(const Object& image, double target) {
    const ImageFrame fr = imageFrame(image);
    // The image turns about its own normal, u × v, so it stays in its plane wherever it lies. If u
    // and v are parallel or zero the axis is left as zero rather than dividing by a vanishing
    // length.
    Vec3 axis = vecCross(fr.u, fr.v);
    axis = vecLength(axis) > 1e-300 ? vecNormalize(axis) : Vec3{0, 0, 0};
    Vec3 centre = fr.origin;
    // With four control points the pivot is the midpoint of the diagonal between corners 0 and 2,
    // so the image turns about its centre; otherwise it turns about its origin.
    if (image.controlPoints.size() == 4) centre = (image.controlPoints[0] + image.controlPoints[2]) * 0.5;
    // The target is absolute, so only the difference is applied: from 30° to 45° the turn is 15°,
    // about 0.262 radians.
    return transformedObject(image, axisRotationMatrix(centre, axis, (target - fr.rotation) * std::numbers::pi / 180.0));
}

bool editImage(int32_t id, const std::function<Object(const Object&)>& edit) {
    auto o = editableImage(id);
    if (!o || !edit) return false;
    // The new object is built first, from the one that o keeps alive; undo must then be pushed
    // before replace so that it records the old state.
    Object next = edit(*o);
    pushUndo();
    activeDocument().replace(id, std::move(next));
    return true;
}

bool setImageSide(int32_t id, bool widthTyped, double typed) {
    auto o = editableImage(id);
    if (!o) return false;
    const ImageFrame fr = imageFrame(*o);
    const double side = typed * workUnit();
    double w = fr.width, h = fr.height;
    const double old = widthTyped ? fr.width : fr.height;
    if (widthTyped) w = side;
    else h = side;
    // With the lock on, the other side follows by the same ratio: a 400 × 300 image given width
    // 200 gets height 300 × 200 / 400 = 150. The test on old avoids dividing by zero.
    if (imagePanelState().keepProportion && old > 0 && std::isfinite(side)) {
        if (widthTyped) h = fr.height * side / old;
        else w = fr.width * side / old;
    }
    // Both sides are tested after scaling, so the untyped one can reject the edit: a locked 1 ×
    // 1000 image widened to 1e7 would need a height of 1e10.
    auto ok = [](double v) { return std::isfinite(v) && v > 1e-9 && v <= kMaxImageMillimetres; };
    if (!ok(w) || !ok(h)) {
        setStatus("Tama\u00f1o no v\u00e1lido: la imagen no cambia.");
        return false;
    }
    return editImage(id, [w, h](const Object& img) { return resizedImageObject(img, w, h); });
}

bool setImagePosition(int32_t id, int axis, double typed) {
    const double mm = typed * workUnit();
    if (!std::isfinite(mm) || axis < 0 || axis > 2) return false;
    // A coordinate is held to the model's kilometre, as one typed on the
    // command line.
    if (!reasonableLength(mm, formatNumber(typed, 6))) return false;
    return editImage(id, [axis, mm](const Object& img) { return imageMovedTo(img, axis, mm); });
}

bool setImageAngle(int32_t id, double degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > 1e9) return false;
    return editImage(id, [degrees](const Object& img) { return objectRotatedToAngle(img, degrees); });
}

bool setImageTransparency(int32_t id, double percent) {
    if (!std::isfinite(percent)) return false;
    // Out-of-range percentages are clamped, not refused: 150 becomes 100, which is opacity 0,
    // while 30 gives opacity 0.7.
    const double p = std::clamp(percent, 0.0, 100.0);
    return editImage(id, [p](const Object& img) { return withImageOpacity(img, 1.0 - p / 100.0); });
}

bool setImageName(int32_t id, const std::string& typed) {
    const std::string name = imageNameFromTyped(typed);
    auto o = editableImage(id);
    // An unchanged name returns before editImage, so it adds no undo step.
    if (!o || o->name == name) return false;
    // Capturing name by reference works because editImage calls the function before it returns.
    return editImage(id, [&name](const Object& img) {
        Object copy = img;
        copy.name = name;
        return copy;
    });
}

bool startImageOpacityDrag(int32_t id) {
    if (!editableImage(id)) return false;
    // Pushed once at the press, so undoing goes back to the opacity from before the whole drag.
    pushUndo();
    imagePanelState().opacityDrag = id;
    return true;
}

void dragImageOpacity(int32_t id, double t) {
    if (imagePanelState().opacityDrag != id || !std::isfinite(t)) return;
    // Looked up anew on every move, because each replace puts another object under this id.
    auto o = activeDocument().find(id);
    if (!o || o->annot != AnnotImage) return;
    t = std::clamp(t, 0.0, 1.0);
    // A mouse held still would otherwise replace the object on every frame.
    if (std::fabs(imageOpacity(*o) - (1.0 - t)) > 0.0001)
        activeDocument().replace(id, withImageOpacity(*o, 1.0 - t));
}

void endImageOpacityDrag() { imagePanelState().opacityDrag = 0; }

float imagePanel(const PanelFrame& f, float& y, const Object& image) {
    const Theme& t = theme();
    ImagePanelState& st = imagePanelState();
    // Callbacks capture the id rather than the image, since an edit replaces the object.
    const int32_t id = image.id;
    const std::string ids = std::to_string(id);
    const ImageFrame fr = imageFrame(image);
    const double u = workUnit();
    const float vx = f.valueX(), vw = f.valueWidth();

    panelLabel(f.labelX(), y, "Nombre");
    // The id in the field key gives each image its own text field.
    uiTextField({vx - px(f, 6), y, vw + px(f, 6), px(f, 26)}, "imgn" + ids, image.name, "Imagen",
                [id](const std::string& text) { setImageName(id, text); });
    y += px(f, 34);

    numberRow(f, y, "Ancho", "iw", id, fr.width / u, [id](double v) { setImageSide(id, true, v); }, "");
    numberRow(f, y, "Alto", "ih", id, fr.height / u, [id](double v) { setImageSide(id, false, v); }, "");
    panelLabel(f.labelX(), y, "Proporci\u00f3n");
    if (uiButton({vx - px(f, 6), y, vw + px(f, 6), px(f, 26)},
                 st.keepProportion ? "Bloqueada (clic: libre)" : "Libre (clic: bloquear)", false))
        st.keepProportion = !st.keepProportion;
    y += px(f, 31);

    const char* labels[] = {"Posici\u00f3n X", "Posici\u00f3n Y", "Posici\u00f3n Z"};
    const char* keys[] = {"ix", "iy", "iz"};
    const double coords[] = {fr.origin.x, fr.origin.y, fr.origin.z};
    for (int axis = 0; axis < 3; ++axis)
        numberRow(f, y, labels[axis], keys[axis], id, coords[axis] / u,
                  [id, axis](double v) { setImagePosition(id, axis, v); }, "");
    numberRow(f, y, "Giro (\u00b0)", "ir", id, fr.rotation, [id](double v) { setImageAngle(id, v); }, "");
    // The object stores opacity but the panel shows transparency: opacity 0.7 is shown as 30.
    const double shown = (1.0 - imageOpacity(image)) * 100.0;
    numberRow(f, y, "Transp. (%)", "it", id, shown, [id](double v) { setImageTransparency(id, v); }, "");

    // The transparency slider.
    {
        const float x0 = vx - px(f, 2), len = vw - px(f, 2);
        const double tr = std::clamp(shown / 100.0, 0.0, 1.0);
        const float top = y + px(f, 8);
        uiRoundRect({x0, top, len, px(f, 4)}, px(f, 2), t.border);
        uiRoundRect({x0, top, float(tr) * len, px(f, 4)}, px(f, 2), t.accent);
        const gfx::Vec2 knob{x0 + float(tr) * len, top + px(f, 2)};
        gfx::fillDisc(knob, px(f, 6), t.accent);
        gfx::fillDisc(knob, px(f, 3), t.panel);
        FrameInput& in = frameInput();
        // The hit area is taller than the track, 16 against 4 base pixels, so that the thin bar is
        // easy to grab.
        const gfx::Rect hit{vx - px(f, 6), y + px(f, 2), vw + px(f, 6), px(f, 16)};
        // A new press ends any drag left over (the slider may have been
        // hidden while the button was held); on the slider it starts one.
        if (in.leftPressed) endImageOpacityDrag();
        // startImageOpacityDrag comes last in the condition because it pushes undo; it must run
        // only for a free press on the slider.
        if (in.leftPressed && !in.clickTaken && uiHover(hit) && startImageOpacityDrag(id)) in.clickTaken = true;
        if (st.opacityDrag == id) {
            // The mouse position becomes a fraction of the track: with x0 = 100 and len = 200,
            // mouse X 150 gives 0.25 and so opacity 0.75. Positions beyond the ends are clamped in
            // dragImageOpacity.
            if (in.leftDown && len > 0) dragImageOpacity(id, (in.mouseX - x0) / len);
            if (!in.leftDown || in.leftReleased) endImageOpacityDrag();
        }
        y += px(f, 26);
    }

    // The file.
    panelLabel(f.labelX(), y, "Archivo");
    // Decides the row's text, its colour and the tooltip's ending together, so the three agree.
    const bool found = hasImageTexture(image.text, sceneProjectFolder());
    const gfx::Rect box{vx, y, f.width - px(f, 24) - px(f, 74), px(f, 24)};
    uiTextFit(found ? baseName(image.text) : std::string("No se encuentra el archivo"), box,
              found ? t.textDim : gfx::Color{200, 70, 40, 255}, uiFont());
    if (uiHover(box)) {
        FrameInput& in = frameInput();
        // The row shows only the base name, so the tooltip gives the stored path in full.
        in.tooltip = image.text.get() + (found ? "" : "  (mueve el archivo a esa ruta, o vuelve a colocar la imagen)");
        in.tooltipX = box.x;
        in.tooltipY = box.y;
        in.tooltipWidth = box.width;
        in.tooltipHeight = box.height;
        in.tooltipBelow = false;
    }
    y += px(f, 28);
    return y;
}
