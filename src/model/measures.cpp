// Measure lookup and names, and the object parameters that bindings read and
// write.

#include "model/measures.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "model/document.h"
#include "model/expression.h"
#include "model/object.h"
#include "model/spiral.h"

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes from 128 up pass without decoding, so all bytes of a multi-byte UTF-8 letter count as part
// of a name.
bool isNameByte(unsigned char c) { return isAsciiLetter(c) || isDigit(c) || c == '_' || c >= 128; }

bool isSpiralKind(const Object& o) { return o.prim == PrimSpiral || o.prim == PrimHelix; }
bool hasBoxCorners(const Object& o) { return o.prim == PrimBox && o.controlPoints.size() >= 2; }

// Lengths, angles and turns beyond this are nonsense that would only make
// geometry the rest of the program refuses (coordinates stay below 1e12).
bool isUsableValue(double x) { return std::isfinite(x) && std::fabs(x) < 1e12; }

// Every index but 0 and 1 lands in p2, so callers must refuse foreign indices before they get
// here.
void storeP(Object& o, int32_t index, double x) {
    if (index == 0) o.p0 = x;
    else if (index == 1) o.p1 = x;
    else o.p2 = x;
}

// Changes a copy and lets spiralParams judge the whole set of parameters, because a value that is
// fine alone may not fit the others; obj is overwritten only once the copy passes.
bool setSpiralParam(Object& obj, int32_t index, double x) {
    Object copy = obj;
    if (index == 2) {
        const double turns = std::fabs(x);
        if (turns == 0) return false;
        copy.p2 = obj.p2 < 0 ? -turns : turns;  // the sense of the turns stays
    } else if (index == 12 && obj.prim == PrimHelix) {
        // The pitch is not stored: it is turned into the height p1. A pitch of 5 with p2 = -3
        // gives p1 = 15. Setting the turns later keeps that height, so the pitch then changes.
        copy.p1 = std::fabs(obj.p2) * x;
    } else if (index == 0 || index == 1) {
        // Zero is refused here only for a helix; a spiral may have 0 for index 0 or 1 but nothing
        // negative.
        if (obj.prim == PrimHelix && index == 0 && !(x > 0)) return false;
        if (obj.prim == PrimSpiral && x < 0) return false;
        storeP(copy, index, x);
    } else {
        return false;
    }
    SpiralParams sp;
    if (!copy.spiralParams(sp)) return false;
    obj = std::move(copy);
    obj.tessellate();
    return true;
}

// Moves corner 1 along one frame axis and leaves corner 0 where it is. The side on which corner 1
// lies is kept: with g = -4 and x = 10 the target is -10, so the corner moves by -6 along e. The
// caller has made sure that both corners exist and that x is positive.
bool setBoxExtent(Object& obj, int32_t index, double x) {
    const Vec3 e = index == 10 ? obj.frame->u : obj.frame->v;
    const double g = vecDot(obj.controlPoints[1] - obj.controlPoints[0], e);
    const double target = g < 0 ? -x : x;
    obj.controlPoints.edit()[1] += e * (target - g);
    obj.tessellate();
    return true;
}

}  // namespace

const NamedMeasure* findMeasure(const Document& doc, const std::string& name) {
    for (const NamedMeasure& m : doc.measures)
        if (m.name == name) return &m;
    return nullptr;
}

NamedMeasure* findMeasure(Document& doc, const std::string& name) {
    for (NamedMeasure& m : doc.measures)
        if (m.name == name) return &m;
    return nullptr;
}

bool isMeasureName(const std::string& text) {
    if (text.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // The first byte has a test of its own because isNameByte would also let a digit or '_'
    // through.
    if (!isAsciiLetter(first) && first < 128) return false;
    for (char ch : text)
        if (!isNameByte(static_cast<unsigned char>(ch))) return false;
    return true;
}

bool usesMeasureName(const std::string& text, const std::string& name) {
    size_t i = 0;
    while (i < text.size()) {
        if (!isNameByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        // A whole run of name bytes; one that starts with a digit is the
        // tail of a number, never an identifier.
        const size_t start = i;
        while (i < text.size() && isNameByte(static_cast<unsigned char>(text[i]))) ++i;
        if (isDigit(static_cast<unsigned char>(text[start]))) continue;
        // The run is compared whole and is at least one byte long, so an empty name never matches.
        if (text.compare(start, i - start, name) == 0) return true;
    }
    return false;
}

std::string boundMeasureName(const Object& obj, int32_t index) {
    for (const MeasureBinding& b : obj.extras->bindings)
        if (b.param == index) return b.text;
    return {};
}

double objectParam(const Object& obj, int32_t index) {
    if (isSpiralKind(obj)) {
        switch (index) {
            case 0: return obj.p0;
            case 1: return obj.p1;
            case 2: return std::fabs(obj.p2);
            case 12:
                // A helix without turns reports pitch 0, which also keeps the division below from
                // dividing by zero.
                if (obj.prim != PrimHelix || obj.p2 == 0) return 0;
                return obj.p1 / std::fabs(obj.p2);
            default: return 0;
        }
    }
    switch (index) {
        case 0: return obj.p0;
        case 1: return obj.p1;
        case 2: return obj.p2;
        case 10:
        case 11:
            if (!hasBoxCorners(obj)) return 0;
            return std::fabs(
                vecDot(obj.controlPoints[1] - obj.controlPoints[0], index == 10 ? obj.frame->u : obj.frame->v));
        default: return 0;
    }
}

bool setObjectParam(Object& obj, int32_t index, double x) {
    // Comes before the split by kind, so the spiral and box paths can rely on a finite x too.
    if (!isUsableValue(x)) return false;
    // Spirals leave here before the test for negative indices; setSpiralParam refuses unknown
    // indices itself.
    if (isSpiralKind(obj)) return setSpiralParam(obj, index, x);
    if (index < 0) return false;
    switch (obj.prim) {
        case PrimCircle:
        case PrimEllipse:
        case PrimSphere:
        case PrimTorus:
            if (!(x > 1e-9) || index > 2) return false;
            break;
        case PrimArc:
        case PrimCylinder:
        case PrimCone:
            if (index > 2) return false;
            // An arc's start angle is a direction, not a size: 0 is as good as
            // any other (isUsableValue already refused what is not finite).
            if (obj.prim == PrimArc && index == 1) break;
            // Index 0 must be above 1e-9, while the others may have either sign and are refused
            // only when practically zero.
            if (index == 0 ? !(x > 1e-9) : std::fabs(x) < 1e-12) return false;  // negative heights and sweeps are fine
            break;
        default:
            if (index >= 10) {
                if (!(x > 1e-9)) return false;
                // Only a box with two corners takes 10 and 11; other indices from 10 up must never
                // reach storeP, which would write them to p2.
                if ((index == 10 || index == 11) && hasBoxCorners(obj)) return setBoxExtent(obj, index, x);
                return false;
            }
            if (std::fabs(x) < 1e-12 || index > 2) return false;
            break;
    }
    storeP(obj, index, x);
    obj.tessellate();
    return true;
}

// Works each bound object out on a copy and puts that copy into the document only if a parameter
// really moved, so untouched objects keep their pointers and stamps.
std::vector<int32_t> refreshBoundObjects(Document& doc, double unitFactor) {
    // Written as a negation so that NaN also falls back to 1.
    if (!(unitFactor > 0) || !std::isfinite(unitFactor)) unitFactor = 1;
    // Replacing objects swaps pointers in doc.objects; walk a copy.
    const std::vector<std::shared_ptr<const Object>> objects = doc.objects;
    std::vector<int32_t> changed;
    for (const auto& ptr : objects) {
        if (!ptr || ptr->extras->bindings.empty()) continue;
        Object copy = *ptr;
        bool any = false;
        // The bindings are read from the old object while the copy changes, so each later binding
        // is checked against what the earlier ones have set.
        for (const MeasureBinding& b : ptr->extras->bindings) {
            double result = 0;
            if (!evalExpression(b.text, doc, unitFactor, result)) continue;
            // Lengths go from work units to millimetres: 2.5 with a factor of 1000 becomes 2500.
            // The two cases below start again from result, so the factor does not touch angles or
            // turns.
            double target = result * unitFactor;
            if (b.param == 2 && copy.prim == PrimArc) target = result * std::numbers::pi / 180.0;  // typed in degrees
            if (b.param == 2 && isSpiralKind(copy)) target = result;  // turns have no unit
            // The tolerance grows with the target, about 1e-6 for 1000, so that rounding noise
            // does not replace an object. A value that setObjectParam refuses leaves the copy as
            // it was, and the remaining bindings are still tried.
            if (std::fabs(objectParam(copy, b.param) - target) > (std::fabs(target) + 1) * 1e-9 &&
                setObjectParam(copy, b.param, target))
                any = true;
        }
        if (any) {
            // Read before the copy is moved from, as the id is needed again afterwards.
            const int32_t id = copy.id;
            doc.replace(id, std::move(copy));
            changed.push_back(id);
        }
    }
    return changed;
}
