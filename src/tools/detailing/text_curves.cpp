/*
 * Outlines text with one shared font face and stores the contours as grouped curves.
 * textCurveOutlines only computes points, so it can serve previews; addTextCurves changes the
 * active document, and a caller wanting undo must take the step before calling it.
 */
#include "tools/detailing/text_curves.h"

#include "model/document.h"
#include "model/images.h"
#include "ui/font_face.h"
#include "ui/text_outline.h"
#include "workspace/shell_services.h"

namespace {

// The regular face, opened at the first use and held for the whole run: a
// preview outlines the text again every frame.
const OutlineFace& regularFace() {
    static OutlineFace face;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a font that fails to open is not tried again; callers then
        // get the unopened face.
        tried = true;
        std::size_t size = 0;
        const unsigned char* bytes = embeddedRegularFont(size);
        if (bytes) face.open(bytes, size);
    }
    return face;
}

constexpr size_t kGroupNameTextBytes = 24;

}  // namespace

std::vector<std::vector<Vec3>> textCurveOutlines(const std::string& text, double height, const Plane& plane,
                                                 Vec3 insertion, double rotation) {
    std::vector<std::vector<Vec3>> loops;
    // On failure, contours already collected are dropped, so callers see either the full result or
    // an empty list.
    if (!textOutlines(regularFace(), text, height, plane, insertion, rotation, kTextCurveSpacing, loops)) loops.clear();
    return loops;
}

std::string textGroupName(const std::string& text) {
    if (text.size() <= kGroupNameTextBytes) return "Texto «" + text + "»";
    std::string cut = text;
    // The limit counts bytes, not letters: with a two-byte ñ across bytes 24 and 25, the cut falls
    // after byte 23.
    truncateUtf8(cut, kGroupNameTextBytes);
    return "Texto «" + cut + "…»";
}

std::vector<int32_t> addTextCurves(const std::vector<std::vector<Vec3>>& loops, const Object& templ,
                                   const std::string& text) {
    Document& doc = activeDocument();
    // The group is made before the loops are looked at, so an empty list would still add one.
    const int32_t group = doc.addGroup(textGroupName(text), false);
    std::vector<int32_t> ids;
    ids.reserve(loops.size());
    for (const std::vector<Vec3>& loop : loops) {
        Object curve = newCurveObject(loop, true, "Letra", activeDocument().currentLayer);
        // Replaces the current layer given at creation, which may differ from the template's.
        curve.layer = templ.layer;
        curve.hasColor = templ.hasColor;
        curve.color = templ.color;
        curve.groupId = group;
        // The id is read from the stored object, since curve has been moved from.
        ids.push_back(doc.add(std::move(curve))->id);
    }
    return ids;
}
