/*
 * Builds a flat spiral or a helix step by step from clicks, typed numbers and option buttons. The
 * steps are centre, radius, height or pitch (helix only), then turns, and step_ decides how each
 * input is read. What belongs to one curve is gathered in a Coil, while turns, sense, axis and
 * start radius live in the shared coilSettings, so a change there carries over to the next use.
 * Preview and final object both come from buildCoil, so what is shown at the last step is what
 * finish adds.
 */
#include "tools/drawing/coil_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/number_format.h"
#include "model/sampling.h"
#include "model/spiral.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTiny = 1e-9;
// Limits for typed turns and for the buttons that add or take away a turn.
constexpr double kMinTurns = 0.01, kMaxTurns = 500;

// What one use of the tool has gathered: kept apart so that the preview
// can build on a copy of it.
struct Coil {
    bool helix = false;
    bool pitchMode = false;
    Vec3 centre{0, 0, 0};
    Vec3 radiusPoint{0, 0, 0};
    // False when the radius was typed; radiusPoint then holds no direction and coilFrame picks one
    // itself.
    bool radiusClicked = false;
    Plane plane;
    double radius = 0;
    // Only one of the two is in force, chosen by pitchMode; the other is worked out from it and
    // the turns.
    double height = 0, pitch = 0;  // signed, along the axis
};

std::string lengthText(double mm) { return formatLength(mm, 2); }

// The unit axis: a world axis for a helix set to one, else the work plane's
// normal (zero when it is degenerate).
Vec3 axisOf(const Coil& c) {
    static const Vec3 kWorld[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int axis = coilSettings().helixAxis;
    // A spiral skips this even when a world axis is set, since it lies flat in its work plane.
    // Setting 0 falls through to the plane's normal, so the first table entry only fills the
    // index.
    if (c.helix && axis >= 1 && axis <= 3) return kWorld[axis];
    return vecNormalize(c.plane.normal);
}

// A pitch of 5 over 3 turns rises 15. In pitch mode a later change of turns therefore changes the
// height, while in height mode the height stays and the pitch changes.
double totalHeight(const Coil& c) { return c.pitchMode ? c.pitch * coilSettings().turns : c.height; }

// The inverse of totalHeight: height 30 over 3 turns gives pitch 10. Turns of 0 give 0 rather than
// a division by zero.
double pitchOf(const Coil& c) {
    double turns = coilSettings().turns;
    return c.pitchMode ? c.pitch : (turns > 0 ? c.height / turns : 0);
}

// The spiral's start radius as drawn: the setting when it is below the
// outer radius, else the centre.
double startRadiusOf(const Coil& c) {
    double s = coilSettings().startRadius;
    // With an outer radius of 4, a setting of 5, or of exactly 4, gives 0. The shared setting
    // itself is not altered.
    return s < c.radius ? s : 0;
}

// The distance of p from the axis through the centre.
double radiusFrom(const Coil& c, Vec3 p) {
    Vec3 a = axisOf(c), d = p - c.centre;
    // Removes the part of d along the axis before measuring. With the axis along Z, an offset of
    // (3,4,10) leaves (3,4,0), a radius of 5, so a click above the base still counts correctly.
    return vecLength(d - a * vecDot(d, a));
}

// Origin at the centre, normal along the axis, x towards the clicked radius
// point (else a fixed direction), y = normal × x.
Plane coilFrame(const Coil& c) {
    Plane f;
    f.origin = c.centre;
    f.normal = axisOf(c);
    Vec3 x{0, 0, 0};
    if (c.radiusClicked) {
        Vec3 d = c.radiusPoint - c.centre;
        // Only the part of the click at right angles to the axis can serve as x; a point on the
        // axis has none and falls through to the fixed direction.
        Vec3 across = d - f.normal * vecDot(d, f.normal);
        if (vecLength(across) > kTiny) x = vecNormalize(across);
    }
    if (vecLength(x) == 0) {
        // A helix may stand on a world axis unrelated to the work plane, so the plane's u need not
        // be at right angles to it and a fresh perpendicular is made. A spiral's axis is the
        // plane's own normal, so u fits.
        if (c.helix) {
            Vec3 second;
            perpendicularAxes(f.normal, x, second);
        } else {
            x = vecNormalize(c.plane.u);
        }
    }
    f.u = x;
    f.v = vecCross(f.normal, x);
    return f;
}

// Makes the object without touching the document, which lets the preview call it freely. It reads
// the shared settings at the time of the call, so a changed option shows in the next preview.
Object buildCoil(const Coil& c) {
    const CoilSettings& s = coilSettings();
    Object o = newCurveObject({}, false, c.helix ? "Hélice" : "Espiral", activeDocument().currentLayer);
    o.prim = c.helix ? PrimHelix : PrimSpiral;
    Plane f = coilFrame(c);
    // The sense of turning is carried by the sign: 3 turns clockwise become -3.
    double turns = s.clockwise ? -s.turns : s.turns;
    if (c.helix) {
        o.p0 = c.radius;
        o.p1 = totalHeight(c);
        o.p2 = turns;
    } else {
        o.p0 = startRadiusOf(c);
        o.p1 = c.radius;
        o.p2 = turns;
        // Turned back by the whole sweep, so that the spiral ends towards
        // the clicked radius point.
        SpiralParams p;
        p.startRadius = o.p0;
        p.endRadius = o.p1;
        p.turns = turns;
        double sweep = spiralSweep(p);
        // Rotates the frame by minus the sweep about the normal. With a sweep of π/2, u becomes
        // -v; the curve starts there and, a quarter turn later, ends on the old u. The parameters
        // must match p0 to p2, or the end would miss the clicked direction.
        f.u = vecNormalize(f.u * std::cos(sweep) - f.v * std::sin(sweep));
        f.v = vecCross(f.normal, f.u);
    }
    o.frame = f;
    o.tessellate();
    return o;
}

// step_ runs 0 centre, 1 radius, 2 height or pitch, 3 turns. A spiral goes from 1 straight to 3.
class CoilTool : public Tool {
public:
    explicit CoilTool(bool helix) {
        c_.helix = helix;
        name = helix ? "Hélice" : "Espiral";
    }

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override {
        switch (step_) {
            case 0: return c_.helix ? "Punto base de la hélice (centro de la base)" : "Centro de la espiral";
            case 1:
                return c_.helix ? "Radio  ·  marca un punto (ahí empieza la hélice) o escribe el valor"
                                : "Radio exterior  ·  marca un punto (ahí acaba la espiral) o escribe el valor";
            case 2:
                return c_.pitchMode ? "Paso por vuelta  ·  marca un punto o escribe el valor"
                                    : "Altura  ·  marca un punto o escribe el valor (o elige Paso)";
            default:
                if (enteringStartRadius_) return "Radio inicial  ·  escribe el valor (0 = desde el centro)";
                return summary();
        }
    }

    // At the last step a number means turns, unless the start radius is being typed.
    bool numberIsLength() override { return step_ < 3 || enteringStartRadius_; }

    bool basePoint(Vec3& out) override {
        if (step_ < 1) return false;
        out = c_.centre;
        return true;
    }

    // Offered only while the height is asked for; the line passes through the centre, the same one
    // onPoint measures along.
    bool heightAxis(Vec3& origin, Vec3& direction) override {
        if (step_ != 2) return false;
        origin = c_.centre;
        direction = axisOf(c_);
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        switch (step_) {
            case 0:
                c_.centre = p;
                c_.plane = plane;
                step_ = 1;
                break;
            case 1: {
                double r = radiusFrom(c_, p);
                // A click on the axis gives no radius and is passed over without a message.
                if (r >= kTiny) setRadius(r, &p);
                break;
            }
            // The click is projected on the axis, so its sideways position does not matter and a
            // point on the far side gives a negative height.
            case 2: setHeight(vecDot(p - c_.centre, axisOf(c_))); break;
            // At the last step a click anywhere finishes; its position is not used.
            default: finish(); break;
        }
    }

    bool onNumber(double v) override {
        switch (step_) {
            case 0: return false;
            case 1: setRadius(std::fabs(v), nullptr); return true;
            case 2: setHeight(v); return true;
            default: break;
        }
        // Must come before the turns are read, or a start radius would be taken as a number of
        // turns.
        if (enteringStartRadius_) {
            typeStartRadius(v);
            return true;
        }
        // Here the number is turns and its sign the sense: -4.5 means 4.5 turns clockwise, and a
        // positive number sets counter-clockwise again. A refused value still returns true,
        // because it was dealt with by the message.
        if (!std::isfinite(v) || std::fabs(v) < kMinTurns || std::fabs(v) > kMaxTurns) {
            setStatus("Las vueltas van de " + formatNumber(kMinTurns, 2) + " a " + formatNumber(kMaxTurns, 0) + ".");
            return true;
        }
        coilSettings().turns = std::fabs(v);
        coilSettings().clockwise = v < 0;
        return true;
    }

    void onEnter() override {
        if (step_ == 3)
            finish();
        else if (step_ == 2 && c_.helix)
            setStatus("Marca la altura o escríbela (o el paso, con la opción Paso).");
    }

    void options(std::vector<ToolOpt>& out) override {
        CoilSettings& s = coilSettings();
        // The switch between forms stops once the radius is set, since the step that follows
        // depends on the form. It is not offered where the document holds sheets.
        if (!activeDocument().holdsSheets && step_ <= 1)
            out.push_back({c_.helix ? "Plana (espiral)" : "Hélice", [this] {
                               c_.helix = !c_.helix;
                               name = c_.helix ? "Hélice" : "Espiral";
                           }});
        if (c_.helix && step_ >= 2) out.push_back({c_.pitchMode ? "Dar la altura" : "Dar el paso", [this] { togglePitch(); }});
        if (c_.helix && step_ <= 2) {
            static const char* const kAxisLabels[4] = {"Eje: plano de trabajo", "Eje: X", "Eje: Y", "Eje: Z"};
            // The clamp keeps a setting outside 0 to 3 from reading past the labels. Each press
            // goes on by one, and 3 returns to 0.
            out.push_back({kAxisLabels[std::clamp(s.helixAxis, 0, 3)],
                           [] { coilSettings().helixAxis = (std::clamp(coilSettings().helixAxis, 0, 3) + 1) % 4; }});
        }
        out.push_back({s.clockwise ? "Sentido: horario" : "Sentido: antihorario",
                       [] { coilSettings().clockwise = !coilSettings().clockwise; }});
        if (step_ != 3) return;
        if (!c_.helix) out.push_back({"Radio inicial…", [this] { enteringStartRadius_ = true; }});
        out.push_back({"-1 vuelta", [] {
                           double& turns = coilSettings().turns;
                           // From 1.5 turns this leaves 0.5; from 1 it would leave 0, below the
                           // minimum, so the value stays and the message points to typing instead.
                           if (turns - 1 >= kMinTurns)
                               turns -= 1;
                           else
                               setStatus("Menos de una vuelta: escribe el número (p. ej. 0,5).");
                       }});
        out.push_back({"+1 vuelta", [] { coilSettings().turns = std::min(coilSettings().turns + 1, kMaxTurns); }});
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        const CoilSettings& s = coilSettings();
        if (step_ == 1) {
            double r = radiusFrom(c_, cursor);
            if (!(r > kTiny)) return false;
            out = "R " + lengthText(r);
            return true;
        }
        if (step_ == 2) {
            double h = vecDot(cursor - c_.centre, axisOf(c_));
            if (c_.pitchMode)
                out = "paso " + lengthText(h);
            else
                out = "altura " + lengthText(h) + "   paso " + lengthText(s.turns > 0 ? h / s.turns : 0);
            return true;
        }
        if (step_ == 3) {
            out = formatNumber(s.turns, 2) + (s.clockwise ? " vueltas, horario" : " vueltas, antihorario");
            return true;
        }
        return false;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        // The cursor's values go into a copy, so moving the mouse does not alter what has been
        // entered.
        Coil c = c_;
        if (step_ == 1) {
            double r = radiusFrom(c, cursor);
            if (!(r >= kTiny)) return;
            c.radius = r;
            c.radiusPoint = cursor;
            c.radiusClicked = true;
            if (c.helix) {
                Plane f = coilFrame(c);
                pushPreviewObject(out, circlePoints(f, c.centre, r, 64), PreviewLine::Closed);
                pushPreviewObject(out, {c.centre, c.centre + f.u * r}, PreviewLine::Open);
            } else {
                pushPreviewObject(out, buildCoil(c).points, PreviewLine::Open);
            }
        } else if (step_ == 2) {
            // The cursor's height counts as pitch or as total height, just as a click would be
            // read by setHeight.
            double h = vecDot(cursor - c.centre, axisOf(c));
            (c.pitchMode ? c.pitch : c.height) = h;
            Plane f = coilFrame(c);
            double H = totalHeight(c);
            pushPreviewObject(out, circlePoints(f, c.centre, c.radius, 64), PreviewLine::Closed);
            pushPreviewObject(out, {c.centre, c.centre + f.normal * H}, PreviewLine::Open);
            // A helix without height would be flat, so only the base circle and the axis line are
            // drawn then.
            if (std::fabs(H) > kTiny) pushPreviewObject(out, buildCoil(c).points, PreviewLine::Open);
        } else if (step_ == 3) {
            Object o = buildCoil(c);
            pushPreviewObject(out, o.points, PreviewLine::Open);
            // Marks where the curve begins, or the centre if no points came out.
            out.markers.push_back(o.points.empty() ? c.centre : o.points.front());
            if (c.helix) pushPreviewObject(out, {c.centre, c.centre + axisOf(c) * totalHeight(c)}, PreviewLine::Open);
        }
    }

private:
    std::string summary() const {
        const CoilSettings& s = coilSettings();
        std::string text = "Vueltas: " + formatNumber(s.turns, 2) + (s.turns == 1 ? " vuelta, " : " vueltas, ") +
                           (s.clockwise ? "horario" : "antihorario");
        if (c_.helix)
            text += "  ·  altura " + lengthText(totalHeight(c_)) + ", paso " + lengthText(pitchOf(c_));
        else
            text += "  ·  radio inicial " + lengthText(startRadiusOf(c_));
        return text + "  ·  escribe las vueltas (negativas = horario); clic o Intro para terminar";
    }

    // A radius from a click (with its point) or typed.
    void setRadius(double r, const Vec3* clicked) {
        if (!(r > kTiny) || !std::isfinite(r)) {
            setStatus("El radio tiene que ser mayor que 0.");
            return;
        }
        c_.radius = r;
        if (clicked) {
            c_.radiusPoint = *clicked;
            c_.radiusClicked = true;
        }
        // Only a notice: the radius is accepted all the same, and startRadiusOf uses 0 for this
        // curve.
        if (!c_.helix && r <= coilSettings().startRadius)
            setStatus("El radio inicial (" + lengthText(coilSettings().startRadius) +
                      ") no es menor que el exterior: la espiral empieza en el centro.");
        enteringStartRadius_ = false;
        step_ = c_.helix ? 2 : 3;
    }

    void setHeight(double g) {
        // Zero is refused but the sign is kept, so a negative value builds the helix against the
        // axis.
        if (!std::isfinite(g) || std::fabs(g) < kTiny) {
            setStatus(c_.pitchMode ? "El paso no puede ser 0: para una curva plana usa la opción Plana (espiral)."
                                   : "La altura no puede ser 0: para una curva plana usa la opción Plana (espiral).");
            return;
        }
        (c_.pitchMode ? c_.pitch : c_.height) = g;
        step_ = 3;
        enteringStartRadius_ = false;
    }

    void typeStartRadius(double v) {
        if (!(v >= 0) || !std::isfinite(v)) {
            setStatus("El radio inicial no puede ser negativo.");
            return;
        }
        // A value too large is refused and ends the entry, whereas a negative one above leaves the
        // entry waiting for another number.
        if (v >= c_.radius)
            setStatus("El radio inicial tiene que ser menor que el exterior (" + lengthText(c_.radius) + ").");
        else
            coilSettings().startRadius = v;
        enteringStartRadius_ = false;
    }

    // The value typed so far is carried over into the other form.
    void togglePitch() {
        double turns = coilSettings().turns;
        // With 3 turns, height 30 becomes pitch 10, and back again. The curve does not change at
        // the switch, only what stays fixed when the turns change later.
        if (!c_.pitchMode && turns > 0) c_.pitch = c_.height / turns;
        if (c_.pitchMode && turns > 0) c_.height = turns * c_.pitch;
        c_.pitchMode = !c_.pitchMode;
    }

    void finish() {
        Object o = buildCoil(c_);
        SpiralParams p;
        // Tested before the checkpoint, so values that give no curve leave the document and the
        // undo history alone and the tool stays at its last step. p is only filled for the test.
        if (!o.spiralParams(p) || o.points.size() < 2) {
            setStatus("Esos valores no forman una curva: revisa el radio y las vueltas.");
            return;
        }
        pushUndo();
        activeDocument().add(std::move(o));
        finished = true;
    }

    Coil c_;
    int step_ = 0;
    bool enteringStartRadius_ = false;
};

}  // namespace

// The static is created on the first call and handed out by reference, so every change is seen by
// all coil tools.
CoilSettings& coilSettings() {
    static CoilSettings settings;
    return settings;
}

std::unique_ptr<Tool> newCoilTool(bool helix) { return std::make_unique<CoilTool>(helix); }
