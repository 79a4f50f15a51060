/*
 * Draws the property rows that only coils or annotations have, and turns what is typed or picked
 * there into edits of the active document. The drawing functions hand the object's id to their
 * callbacks, not a pointer, so each edit looks the object up afresh when it runs. Coil edits go
 * through editCoil, which rebuilds and checks a copy; annotation edits go through replaceWith,
 * whose callback answers whether there is anything to change. Both take the undo step after the
 * copy is accepted and before the document is touched, and that order must stay.
 */
#include "app/panel/panel_kind_rows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/commands/selection_commands.h"
#include "app/dialogs/popup_menu.h"
#include "app/panel/right_panel.h"
#include "app/panel/right_panel_layout.h"
#include "model/document.h"
#include "model/images.h"
#include "model/number_format.h"
#include "model/object.h"
#include "model/sanitize.h"
#include "model/spiral.h"
#include "tools/utilities/leader_tool.h"
#include "ui/widgets.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"

namespace {

constexpr size_t kDimensionTextBytes = 256;

float px(const PanelFrame& f, float base) { return panelPx(base, f.scale); }

// Replaces the object with the edited copy as one undo step; false when the
// object is gone.
bool replaceWith(int32_t id, const std::function<bool(Object&)>& edit) {
    auto o = activeDocument().find(id);
    if (!o) return false;
    Object copy = *o;
    // The edit works on a private copy and runs before pushUndo, so a callback that returns false
    // leaves neither a change nor an empty undo step.
    if (!edit(copy)) return false;
    pushUndo();
    activeDocument().replace(id, std::move(copy));
    return true;
}

// An object flagged as a mesh is no coil, whatever its prim still says.
bool isCoil(const Object& o) { return !o.isMesh && (o.prim == PrimSpiral || o.prim == PrimHelix); }

}  // namespace

bool editCoil(int32_t id, const std::function<void(Object&)>& edit) {
    auto o = activeDocument().find(id);
    if (!o || !isCoil(*o)) return false;
    Object copy = *o;
    if (edit) edit(copy);
    // The points must be rebuilt from the edited numbers before the check and the replacement, or
    // the document would hold new parameters with the old curve.
    copy.tessellate();
    SpiralParams params;
    if (!copy.spiralParams(params)) {
        setStatus("Ese valor no vale para esta curva.");
        return false;
    }
    pushUndo();
    activeDocument().replace(id, std::move(copy));
    // Runs after the replacement because it starts from the id and so needs the new object to be
    // in the document already.
    syncComponentCopies(id);
    return true;
}

std::vector<MenuItem> directionMenu(int32_t id, bool clockwise) {
    std::vector<MenuItem> items;
    items.push_back(menuEntry("Antihorario", [id] {
        // The sign of p2 is the direction and its size is kept: −3 becomes 3 here, and 3 stays 3.
        editCoil(id, [](Object& o) { o.p2 = std::fabs(o.p2); });
    }, true, !clockwise));
    items.push_back(menuEntry("Horario", [id] {
        editCoil(id, [](Object& o) { o.p2 = -std::fabs(o.p2); });
    }, true, clockwise));
    return items;
}

std::vector<MenuItem> axisMenu(int32_t id, const std::string& shown) {
    std::vector<MenuItem> items;
    const std::pair<const char*, Vec3> axes[] = {{"X", {1, 0, 0}}, {"Y", {0, 1, 0}}, {"Z", {0, 0, 1}}};
    for (const auto& [label, axis] : axes) {
        // The menu entry outlives the local array, so its callback captures a copy of the axis by
        // value.
        const Vec3 a = axis;
        items.push_back(menuEntry(label, [id, a] { editCoil(id, [a](Object& o) { o.setAxis(a); }); }, true,
                                  shown == label));
    }
    return items;
}

std::string helixAxisLabel(Vec3 normal) {
    const Vec3 n = vecNormalize(normal);
    constexpr double k = 0.999999999;
    if (std::fabs(n.z) > k) return "Z";
    if (std::fabs(n.x) > k) return "X";
    if (std::fabs(n.y) > k) return "Y";
    return "Otro";
}

double reducedStartAngle(double degrees) { return std::fmod(degrees, 360.0); }

std::vector<MenuItem> arrowMenu(int32_t id, LeaderArrow current) {
    std::vector<MenuItem> items;
    // Counts through the enum's numbers, so the heads must stay contiguous from Filled to Dot.
    for (int32_t s = int32_t(LeaderArrow::Filled); s <= int32_t(LeaderArrow::Dot); ++s) {
        const LeaderArrow head = LeaderArrow(s);
        items.push_back(menuEntry(leaderArrowName(head), [id, head] { setArrowStyle(id, head); }, true, head == current));
    }
    return items;
}

void setArrowStyle(int32_t id, LeaderArrow head) {
    replaceWith(id, [head](Object& o) {
        if (leaderArrow(o) == head) return false;
        setLeaderArrow(o, head);
        return true;
    });
}

bool setTextHeight(int32_t id, double height) {
    // Written as a negated comparison so that 0.1 itself is refused; 1e6 is still accepted. The
    // object's kind is not checked here: drawAnnotationRows offers the row only for texts,
    // dimensions and leaders.
    if (!std::isfinite(height) || !(height > 0.1) || height > 1e6) return false;
    return replaceWith(id, [height](Object& o) {
        o.textHeight = height;
        return true;
    });
}

void setLeaderText(int32_t id, const std::string& typed) {
    std::string text;
    for (size_t i = 0; i < typed.size(); ++i) {
        // Matches do not overlap, as the three bytes are consumed together: "a / b" gives two
        // lines, while "a / / b" gives "a" and "/ b". Near the end compare sees fewer than three
        // bytes and simply does not match.
        if (typed.compare(i, 3, " / ") == 0) {
            text += '\n';
            i += 2;
        } else {
            text += typed[i];
        }
    }
    // Cut before comparing, so a text that shortens to what is already stored counts as unchanged
    // and gives neither an undo step nor the status line.
    const bool cut = clampLeaderText(text);
    const bool changed = replaceWith(id, [&text](Object& o) {
        if (o.annot != AnnotLeader || o.text == text) return false;
        o.text = text;
        return true;
    });
    if (changed && cut)
        setStatus("El texto de una directriz admite 10 l\u00edneas de 200 caracteres: se ha recortado.");
}

std::string leaderFieldText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += " / ";
        else out += c;
    }
    return out;
}

void setDimensionText(int32_t id, const std::string& typed) {
    std::string text = typed;
    // Truncating first means the comparison below is made against the form that would be stored.
    truncateUtf8(text, kDimensionTextBytes);
    replaceWith(id, [&text](Object& o) {
        if (o.annot != AnnotDimension || o.extras->dimText == text) return false;
        o.extras.edit().dimText = text;
        return true;
    });
}

void drawCoilRows(const PanelFrame& f, float& y, const Object& o) {
    if (!isCoil(o)) return;
    const int32_t id = o.id;
    const bool clockwise = o.p2 < 0;
    dropDownRow(f, y, "Sentido", clockwise ? "Horario" : "Antihorario",
                [id, clockwise] { return directionMenu(id, clockwise); });
    numberRow(f, y, "\u00c1ngulo inicial", "a0", id, o.startAngle() * 180.0 / std::numbers::pi, [id](double d) {
        if (!std::isfinite(d)) return;
        // Reduced in degrees, then converted to radians for setStartAngle: −450 becomes −90 and is
        // stored as −π/2.
        const double a = reducedStartAngle(d) * std::numbers::pi / 180.0;
        editCoil(id, [a](Object& c) { c.setStartAngle(a); });
    }, "");
    if (o.prim == PrimHelix) {
        const std::string shown = helixAxisLabel(o.frame->normal);
        dropDownRow(f, y, "Eje", shown, [id, shown] { return axisMenu(id, shown); });
    }
}

void drawAnnotationRows(const PanelFrame& f, float& y, const Object& o) {
    const int32_t id = o.id;
    const std::string ids = std::to_string(id);
    // Starts 6 units left of the value column and is 6 wider, so the right edge stays aligned with
    // the other rows. The zero y is a placeholder; each field below puts in its own.
    const gfx::Rect field{f.valueX() - px(f, 6), 0, f.valueWidth() + px(f, 6), px(f, 26)};
    if (o.annot == AnnotLeader) {
        panelLabel(f.labelX(), y, "Texto");
        // The object's id is part of the field's key, so the fields of two objects are told apart
        // when the selection changes.
        uiTextField({field.x, y, field.width, field.height}, "ldtxt" + ids, leaderFieldText(o.text),
                    "l\u00edneas separadas por \u00ab / \u00bb", [id](const std::string& t) { setLeaderText(id, t); });
        y += px(f, 31);
        const LeaderArrow head = leaderArrow(o);
        dropDownRow(f, y, "Flecha", leaderArrowName(head), [id, head] { return arrowMenu(id, head); });
    }
    if (o.annot == AnnotText || o.annot == AnnotDimension || o.annot == AnnotLeader)
        numberRow(f, y, "Altura", "th", id, o.textHeight, [id](double v) { setTextHeight(id, v); }, "");
    if (o.annot == AnnotDimension) {
        panelLabel(f.labelX(), y, "Texto");
        uiTextField({field.x, y, field.width, field.height}, "dimtxt" + ids, o.extras->dimText, "la medida  (<> la incluye)",
                    [id](const std::string& t) { setDimensionText(id, t); });
        y += px(f, 31);
    }
}
