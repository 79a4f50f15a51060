/*
 * Draws an arc or circle from clicks and typed values, with one of ten constructions. Methods 0
 * and 3 wind a sweep around a known centre as the cursor moves; the others collect two points, or
 * take one from the last curve, and hand them with the last input to a geometry function. That
 * function runs for the preview and again for the final click, so both follow the same path.
 * Either way the centre, radius, start angle and sweep end up in the same members, from which
 * build() makes the object and finishes the tool.
 */
#include "tools/drawing/arc_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geom/arcs.h"
#include "geom/curve_measure.h"
#include "gfx/input.h"
#include "model/document.h"
#include "model/sampling.h"
#include "tools/common/tool_menu.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTiny = 1e-9;
constexpr double kTwoPi = 2 * std::numbers::pi;
// A sweep this close to a whole turn closes the arc into a circle.
constexpr double kFullTurn = kTwoPi - 1e-6;

// Indexed by method number, so the order has to match kPrompts and the case numbers in clickArc
// and typedArc.
constexpr const char* kMenuNames[kArcMethodCount] = {
    "Centro, inicio, final",   "3 puntos",
    "Inicio, centro, final",   "Inicio, centro, ángulo",
    "Inicio, final, radio",    "Inicio, final, ángulo",
    "Inicio, final, dirección", "Inicio, centro, cuerda",
    "Centro, inicio, cuerda",  "Continuar"};

// The three prompts of each method (method 9 has only its third).
constexpr const char* kPrompts[kArcMethodCount][3] = {
    {"Centro del arco", "Inicio del arco", "Final del arco  ·  o escribe el ángulo en grados"},
    {"Inicio del arco (3 puntos)", "Punto intermedio del arco", "Final del arco"},
    {"Inicio del arco", "Centro del arco",
     "Final del arco (solo da la dirección; Ctrl: sentido horario)  ·  o escribe el ángulo en grados"},
    {"Inicio del arco", "Centro del arco", "Ángulo: mueve el ratón o escríbelo en grados"},
    {"Inicio del arco", "Final del arco", "Radio (escríbelo o indica un punto)  ·  Ctrl: arco mayor"},
    {"Inicio del arco", "Final del arco", "Ángulo en grados (negativo: sentido horario)"},
    {"Inicio del arco", "Final del arco", "Dirección de la tangente en el inicio: punto o ángulo en grados"},
    {"Inicio del arco", "Centro del arco",
     "Longitud de la cuerda (escríbela o indica un punto)  ·  Ctrl: arco mayor"},
    {"Centro del arco", "Inicio del arco",
     "Longitud de la cuerda (escríbela o indica un punto)  ·  Ctrl: arco mayor"},
    {"", "", "Final del arco (sale tangente a lo anterior)"}};

// Either Control key held at this moment.
bool ctrlHeld() { return gfx::isKeyDown(gfx::kKeyLeftControl) || gfx::isKeyDown(gfx::kKeyRightControl); }

// A typed angle in degrees, as radians within one whole turn either way.
double clampedDegrees(double degrees) {
    // 90 gives pi/2, while 450 gives exactly one turn, which build() then closes into a circle.
    if (degrees >= 360) return kTwoPi;
    if (degrees <= -360) return -kTwoPi;
    return degrees * std::numbers::pi / 180.0;
}

// The angle of p around centre in the plane (from u towards v).
double angleAround(const Plane& plane, Vec3 centre, Vec3 p) {
    // Only the components along u and v count, so a point off the plane is measured by its
    // projection. The result lies between -pi and pi.
    Vec3 d = p - centre;
    return std::atan2(vecDot(d, plane.v), vecDot(d, plane.u));
}

// Method 0 advances through step_, the other methods through count_ and given_; the two counters
// are not used together.
class ArcTool : public Tool {
public:
    // An unknown method becomes 0, which keeps method_ a valid index into the name and prompt
    // tables.
    explicit ArcTool(int method) : method_(method >= 0 && method < kArcMethodCount ? method : 0) {}

    void start() override {
        // This method has its first point without a click; if no curve can be continued, the tool
        // is finished before any input.
        if (method_ == kArcContinue) continueLastCurve();
    }

    PickMode pickMode() override { return PickMode::Points; }

    std::string prompt() override { return kPrompts[method_][inputIndex()]; }

    // False where a typed number is an angle: the last input of methods 0, 2, 3, 5 and 6. The last
    // input of methods 4, 7 and 8 is a radius or a chord, so it stays a length.
    bool numberIsLength() override {
        switch (method_) {
            case 0: return step_ < 2;
            case 2: case 3: case 5: case 6: return count_ < 2;
            default: return true;
        }
    }

    // Method 0 offers its centre for both later inputs; the others offer the latest point held,
    // which for method 9 is the end of the continued curve.
    bool basePoint(Vec3& out) override {
        if (method_ == 0) {
            if (step_ < 1) return false;
            out = centre_;
            return true;
        }
        if (count_ == 0) return false;
        out = method_ == 3 && count_ == 2 ? centre_ : given_[count_ - 1];
        return true;
    }

    void onPoint(const Vec3& p, const Plane& plane) override {
        if (method_ == 0) {
            onCentreStartEndPoint(p, plane);
            return;
        }
        // count_ is 1 only once continueLastCurve() has supplied a start point, tangent and plane.
        if (method_ == kArcContinue) {
            if (count_ == 1) buildFromConstruction(p);
            return;
        }
        if (count_ == 0) {
            // The first click fixes the working plane; the planes passed with later clicks are
            // ignored.
            plane_ = plane;
            given_[0] = p;
            count_ = 1;
            return;
        }
        if (count_ == 1) {
            // Two equal points would leave no chord or radius to build on. count_ stays 1, so the
            // second point can be picked again.
            if (vecDistance(p, given_[0]) < kTiny) {
                setStatus("El segundo punto coincide con el primero.");
                return;
            }
            given_[1] = p;
            count_ = 2;
            // The second point of method 3 is the centre and the first is the start, hence the
            // swapped order.
            if (method_ == 3) beginAngleInput(given_[1], given_[0]);
            return;
        }
        if (method_ == 3) {
            // Brings the sweep up to the clicked position before building; the turns wound during
            // the preview are kept.
            trackAngle(p);
            build();
        } else if (method_ == 5) {
            // The angle of this method has to be typed.
            setStatus("");
        } else {
            buildFromConstruction(p);
        }
    }

    bool onNumber(double v) override {
        // A typed angle replaces the sweep wound by the cursor. Zero builds nothing and leaves the
        // tool waiting for another value.
        if ((method_ == 0 && step_ == 2) || (method_ == 3 && count_ == 2)) {
            sweep_ = clampedDegrees(v);
            build();
            return true;
        }
        // Methods 1 and 9 take no typed value. The rest need both points first, since the number
        // is their third input.
        bool typedConstruction = method_ == 2 || (method_ >= 4 && method_ <= 8);
        if (!typedConstruction || count_ != 2 || !std::isfinite(v)) return false;
        PlaneArc arc;
        std::string msg;
        if (typedArc(v, arc, msg))
            takeAndBuild(arc);
        else
            setStatus(msg);
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        out.push_back({std::string("Método: ") + kMenuNames[method_] + "…", [this] { openMethodMenu(); }});
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        (void)plane;
        // Shows the sweep as wound so far, not one computed from this cursor position, which could
        // not tell 190 degrees from -170.
        if ((method_ == 0 && step_ == 2) || (method_ == 3 && count_ == 2)) {
            out = readout(radius_, sweep_);
            return true;
        }
        if (method_ == 0 && step_ == 1) {
            double r = vecDistance(cursor, centre_);
            if (!(r > kTiny)) return false;
            out = "R " + formatLength(r, 2);
            return true;
        }
        PlaneArc arc;
        if (method_ == 0 || method_ == 3 || !cursorArc(cursor, arc)) return false;
        out = readout(arc.radius, arc.sweep);
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if ((method_ == 0 && step_ == 2) || (method_ == 3 && count_ == 2)) {
            // Drawing the preview is what winds the sweep between clicks, so this call changes the
            // tool's state and has to see the cursor's intermediate positions.
            trackAngle(cursor);
            pushPreviewObject(out, {centre_, startPoint_}, PreviewLine::Open);
            if (std::fabs(sweep_) > 1e-6)
                pushPreviewObject(out, arcPoints(plane_, centre_, radius_, startAngle_, sweep_), PreviewLine::Open);
            return;
        }
        if (method_ == 0) {
            if (step_ == 1) pushPreviewObject(out, {centre_, cursor}, PreviewLine::Open);
            return;
        }
        for (int i = 0; i < count_; ++i) out.markers.push_back(given_[i]);
        if (count_ == 1 && method_ != kArcContinue) pushPreviewObject(out, {given_[0], cursor}, PreviewLine::Open);
        if (count_ == 2) pushPreviewObject(out, {given_[0], given_[1]}, PreviewLine::Open);
        PlaneArc arc;
        if (!cursorArc(cursor, arc)) return;
        // The extra line is the radius to the arc's start, which is the first point in methods 2
        // and 7 and the second in method 8.
        if (method_ == 2 || method_ == 7) pushPreviewObject(out, {arc.centre, given_[0]}, PreviewLine::Open);
        if (method_ == 8) pushPreviewObject(out, {arc.centre, given_[1]}, PreviewLine::Open);
        pushPreviewObject(out, arcPoints(plane_, arc.centre, arc.radius, arc.startAngle, arc.sweep), PreviewLine::Open);
    }

private:
    // Which of the method's three inputs is next.
    int inputIndex() const {
        // The clamp keeps the index inside the three prompts; method 9 goes straight to the last
        // one.
        if (method_ == 0) return std::clamp(step_, 0, 2);
        if (method_ == kArcContinue) return 2;
        return std::clamp(count_, 0, 2);
    }

    static std::string readout(double radius, double sweep) {
        return "R " + formatLength(radius, 2) + "   " + formatAngle(std::fabs(sweep));
    }

    void onCentreStartEndPoint(const Vec3& p, const Plane& plane) {
        if (step_ == 0) {
            centre_ = p;
            plane_ = plane;
            step_ = 1;
        } else if (step_ == 1) {
            if (vecDistance(p, centre_) < kTiny) return;
            beginAngleInput(centre_, p);
            step_ = 2;
        } else {
            trackAngle(p);
            build();
        }
    }

    // The arc of methods 0 and 3 starts at start around centre with no
    // sweep yet; the cursor then winds it.
    void beginAngleInput(Vec3 centre, Vec3 start) {
        // Reads plane_ through angleAround(), so the plane must be set before this is called.
        centre_ = centre;
        startPoint_ = start;
        radius_ = vecDistance(start, centre);
        startAngle_ = trackedAngle_ = angleAround(plane_, centre, start);
        sweep_ = 0;
    }

    // Moving around the centre winds the sweep in the direction of the
    // motion, up to one whole turn either way.
    void trackAngle(Vec3 p) {
        // At the centre the angle has no meaning, so the last tracked one is kept.
        if (vecDistance(p, centre_) < kTiny) return;
        double a = angleAround(plane_, centre_, p);
        // Takes the shorter way round, so crossing the cut at 180 degrees does not jump. From 170
        // to -170 the raw difference is -340, which becomes +20, and a sweep of 170 grows to 190.
        double delta = a - trackedAngle_;
        while (delta > std::numbers::pi) delta -= kTwoPi;
        while (delta < -std::numbers::pi) delta += kTwoPi;
        // The tracked angle goes on following the cursor at the limit, so turning back 10 degrees
        // from a full turn gives 350 at once.
        sweep_ = std::clamp(sweep_ + delta, -kTwoPi, kTwoPi);
        trackedAngle_ = a;
    }

    // The construction of the method with the cursor (or click) as its
    // last input; false when it fails or the method has none.
    bool clickArc(Vec3 p, PlaneArc& arc, std::string& msg) const {
        // What a and b hold depends on the method: start and end in 4 and 6, start and centre in 2
        // and 7, centre and start in 8, which is why 8 swaps them. A clicked radius or chord is
        // the distance from the arc's start to p.
        const Vec3 a = given_[0], b = given_[1];
        switch (method_) {
            case 1: return arcThreePoints(plane_, a, b, p, arc, msg);
            case 2: return arcStartCenterEnd(plane_, a, b, p, !ctrlHeld(), arc, msg);
            case 4: return arcStartEndRadius(plane_, a, b, vecDistance(a, p), ctrlHeld(), arc, msg);
            case 6: return arcStartEndTangent(plane_, a, b, p - a, arc, msg);
            case 7: return arcCenterStartChord(plane_, a, b, vecDistance(a, p), ctrlHeld(), arc, msg);
            case 8: return arcCenterStartChord(plane_, b, a, vecDistance(b, p), ctrlHeld(), arc, msg);
            case kArcContinue: return arcStartEndTangent(plane_, a, p, tangent_, arc, msg);
            default: return false;
        }
    }

    bool cursorArc(Vec3 cursor, PlaneArc& arc) const {
        // A construction that fails under the cursor just shows no arc; its message is dropped
        // here and reported only on a click.
        bool ready = method_ == kArcContinue ? count_ == 1 : count_ == 2;
        std::string msg;
        return ready && clickArc(cursor, arc, msg);
    }

    // The construction of the method with a typed value at its last input.
    bool typedArc(double v, PlaneArc& arc, std::string& msg) const {
        // Angles are typed in degrees and clamped to one turn. For method 6 the angle is a
        // direction in the plane, from u towards v: 0 points along u and 90 along v. The sign of a
        // typed chord is ignored.
        const Vec3 a = given_[0], b = given_[1];
        switch (method_) {
            case 2: return arcCenterStartAngle(plane_, a, b, clampedDegrees(v), arc, msg);
            case 4: return arcStartEndRadius(plane_, a, b, v, ctrlHeld(), arc, msg);
            case 5: return arcStartEndAngle(plane_, a, b, clampedDegrees(v), arc, msg);
            case 6: {
                double t = clampedDegrees(v);
                return arcStartEndTangent(plane_, a, b, plane_.u * std::cos(t) + plane_.v * std::sin(t), arc, msg);
            }
            case 7: return arcCenterStartChord(plane_, a, b, std::fabs(v), ctrlHeld(), arc, msg);
            case 8: return arcCenterStartChord(plane_, b, a, std::fabs(v), ctrlHeld(), arc, msg);
            default: return false;
        }
    }

    // On failure the two points are kept, so another click can be tried straight away.
    void buildFromConstruction(Vec3 p) {
        PlaneArc arc;
        std::string msg;
        if (clickArc(p, arc, msg))
            takeAndBuild(arc);
        else
            setStatus(msg);
    }

    void takeAndBuild(const PlaneArc& arc) {
        centre_ = arc.centre;
        radius_ = arc.radius;
        startAngle_ = arc.startAngle;
        sweep_ = arc.sweep;
        build();
    }

    void build() {
        // A sweep of nearly zero is no arc; returning before the checkpoint leaves no undo step
        // and the tool still running.
        if (std::fabs(sweep_) < 1e-6) return;
        pushUndo();
        Object o;
        // Holds for a full turn in either direction. A circle stores only its radius, since start
        // angle and sweep no longer matter.
        if (std::fabs(sweep_) >= kFullTurn) {
            o = newCurveObject({}, true, ObjectKind::Circle, activeDocument().currentLayer);
            o.prim = PrimCircle;
            o.p0 = radius_;
        } else {
            o = newCurveObject({}, false, "Arco", activeDocument().currentLayer);
            o.prim = PrimArc;
            o.p0 = radius_;
            o.p1 = startAngle_;
            o.p2 = sweep_;
        }
        // The object was created without points, so its kind, values and frame have to be in place
        // before tessellate(). The start angle is measured in this frame, from u towards v.
        o.frame = Plane{centre_, plane_.u, plane_.v, plane_.normal};
        o.tessellate();
        activeDocument().add(std::move(o));
        finished = true;
    }

    // Method 9: the arc leaves the end of the document's last curve along
    // its tangent, in its plane.
    void continueLastCurve() {
        const Document& doc = activeDocument();
        if (doc.objects.empty()) {
            setStatus("No hay nada de lo que continuar.");
            finished = true;
            return;
        }
        std::string msg;
        Vec3 point, tangent;
        Plane plane;
        if (!lastObjectEndTangent(*doc.objects.back(), point, tangent, plane, msg)) {
            setStatus(msg.empty() ? "El último fendro no tiene longitud." : msg);
            finished = true;
            return;
        }
        // With the end of the curve stored as the first point, only the arc's end is still to be
        // given.
        given_[0] = point;
        count_ = 1;
        tangent_ = tangent;
        plane_ = plane;
    }

    void openMethodMenu() {
        std::vector<ToolMenuEntry> entries;
        for (int m = 0; m < kArcMethodCount; ++m)
            entries.push_back({kMenuNames[m], m == method_, [this, m] {
                                   // The menu outlives a tool cancelled while it is open.
                                   if (activeTool() == this) switchMethod(m);
                               }});
        openToolMenu(std::move(entries));
    }

    void switchMethod(int method) {
        // Zeroed counters make the old points and centre unreachable, so those are not cleared.
        // finished is reset before continueLastCurve(), which may set it again.
        method_ = method;
        finished = false;
        step_ = 0;
        count_ = 0;
        sweep_ = 0;
        if (method_ == kArcContinue) continueLastCurve();
    }

    // Stays within 0 to 9, as the constructor and the menu guarantee.
    int method_;
    // Inputs taken so far by method 0.
    int step_ = 0;
    // How many entries of given_ are valid, 0 to 2.
    int count_ = 0;
    Vec3 given_[2];
    Vec3 centre_{0, 0, 0};
    Vec3 startPoint_{0, 0, 0};
    Plane plane_;
    // Angles are in radians; a positive sweep runs from u towards v.
    double radius_ = 0, startAngle_ = 0, sweep_ = 0;
    // Cursor angle at the last trackAngle() call, from which the next step is measured.
    double trackedAngle_ = 0;
    // Direction at the end of the continued curve, used only by method 9.
    Vec3 tangent_{1, 0, 0};
};

}  // namespace

const char* arcMethodMenuName(int method) {
    return method >= 0 && method < kArcMethodCount ? kMenuNames[method] : "";
}

std::unique_ptr<Tool> newArcTool(int method) { return std::make_unique<ArcTool>(method); }
