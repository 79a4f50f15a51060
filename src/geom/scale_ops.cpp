/*
 * Validates scale factors, builds the matrix of a scale about a fixed point and applies it to a
 * copy of an object. scaledObject leaves the geometry to transformedObject, then compares the
 * primitive before and after to round ellipses and count conversions. It tests neither the factors
 * nor whether the object may be scaled, so callers run checkScaleFactor, checkScaleFactors and
 * checkMovable first. curveAsPolyline stands apart and strips a curve of its primitive.
 */
#include "geom/scale_ops.h"

#include <algorithm>
#include <cmath>

#include "mesh/transformed_copy.h"

namespace {

// Both limits are themselves allowed. The messages below quote them as text, so a change here
// needs the same change there.
constexpr double kMinFactor = 0.0001;
constexpr double kMaxFactor = 10000;

struct FactorTexts {
    const char* notNumber;
    const char* zero;
    const char* outOfRange;
};

constexpr FactorTexts kOneFactor{
    "El factor de escala no es un número válido.",
    "El factor de escala no puede ser 0.",
    "El factor de escala es desmesurado (entre 0,0001 y 10 000).",
};

constexpr FactorTexts kAxisFactor{
    "Algún factor de escala no es un número válido.",
    "Ningún factor puede ser 0 (aplastaría el fendro). Usa 1 para no cambiar ese eje.",
    "Algún factor es desmesurado (entre 0,0001 y 10 000).",
};

// The order of the tests picks the message: negative values and zero also lie below kMinFactor and
// would otherwise be reported as out of range. Infinities count as not a number, and -0.0 as zero.
bool checkFactor(double f, const FactorTexts& texts, std::string& msg) {
    if (!std::isfinite(f)) {
        msg += texts.notNumber;
        return false;
    }
    if (f < 0) {
        msg += "Un factor negativo sería una simetría: usa la herramienta Simetría.";
        return false;
    }
    if (f == 0) {
        msg += texts.zero;
        return false;
    }
    if (f < kMinFactor || f > kMaxFactor) {
        msg += texts.outOfRange;
        return false;
    }
    return true;
}

bool isConic(int32_t prim) { return prim == PrimCircle || prim == PrimEllipse; }

// An ellipse whose two semi-axes came out equal is the circle it looks like.
void roundEllipseToCircle(Object& out) {
    // The tolerance is relative to the first semi-axis: at 50 the two may differ by 5e-8.
    if (out.prim != PrimEllipse || !(std::fabs(out.p0 - out.p1) <= 1e-9 * std::fabs(out.p0))) return;
    out.prim = PrimCircle;
    out.p1 = out.p2 = 0;
    if (out.kind == ObjectKind::Ellipse) changeKind(out, ObjectKind::Circle);
    out.tessellate();
}

}  // namespace

bool checkScaleFactor(double f, std::string& msg) { return checkFactor(f, kOneFactor, msg); }

bool checkScaleFactors(double x, double y, double z, std::string& msg) {
    return checkFactor(x, kAxisFactor, msg) && checkFactor(y, kAxisFactor, msg) && checkFactor(z, kAxisFactor, msg);
}

bool scaleByReference(double referenceLength, double newLength, double& factor, std::string& msg) {
    if (!std::isfinite(referenceLength) || !std::isfinite(newLength)) {
        msg += "Las longitudes de la escala por referencia no son números válidos.";
        return false;
    }
    // Finite is already settled, so this also turns away negative lengths and keeps the division
    // below from blowing up.
    if (referenceLength < 1e-9) {
        msg += "La longitud de referencia es 0: marca dos puntos distintos o escribe una longitud mayor que 0.";
        return false;
    }
    if (!(newLength > 0)) {
        msg += "La nueva longitud tiene que ser mayor que 0.";
        return false;
    }
    // The quotient stays in a local until it passes the check, which leaves factor untouched on
    // failure. Reference 2 and new length 5 give 2.5.
    const double f = newLength / referenceLength;
    if (!checkScaleFactor(f, msg)) return false;
    factor = f;
    return true;
}

Mat4 scaleMatrixAbout(Vec3 c, double sx, double sy, double sz) {
    Mat4 m;
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    // The translation cancels what the scale does to the centre. For c.x = 10 and sx = 3 it is
    // -20, so 10 maps to 30 - 20 = 10 and 11 maps to 13.
    m[3] = (1 - sx) * c.x;
    m[7] = (1 - sy) * c.y;
    m[11] = (1 - sz) * c.z;
    return m;
}

bool checkMovable(const Object& obj, const Document& doc, std::string& msg) {
    if (obj.linkId != 0) {
        msg = "«" + obj.name + "» es una copia vinculada: sus copias se rehacen a partir de ella";
        return false;
    }
    if (obj.groupId != 0) {
        // Only a group found in the document and marked as a component blocks the object; members
        // of ordinary groups pass.
        const Group* g = doc.findGroup(obj.groupId);
        if (g && g->isComponent) {
            msg = "«" + obj.name + "» forma parte del componente «" + g->name + "»";
            return false;
        }
    }
    return true;
}

Object scaledObject(const Object& obj, Vec3 centre, double sx, double sy, double sz, ScaleCounters& counters) {
    const Mat4 m = scaleMatrixAbout(centre, sx, sy, sz);
    const double tol = 1e-12 * std::max({std::fabs(sx), std::fabs(sy), std::fabs(sz)});
    // The uniform case leaves before the annotation branch, so under equal factors a text takes
    // the whole matrix too, and no counter changes.
    if (std::fabs(sx - sy) <= tol && std::fabs(sy - sz) <= tol) return transformedObject(obj, m);

    if (obj.annot != AnnotNone) {
        // A text keeps its shape, height and angle: only its insertion point
        // follows the scale.
        if (obj.annot == AnnotText && !obj.controlPoints.empty()) {
            const Vec3 p = obj.controlPoints.front();
            // The scale is reduced to the shift it gives the insertion point: at x = 4, with the
            // centre at 0 and sx = 2, the text moves by 4.
            return transformedObject(obj, translationMatrix(affinePoint(m, p) - p));
        }
        return transformedObject(obj, m);
    }

    // The transformed copy keeps every primitive whose shape the scale keeps
    // and gives the others their general form; here only the count of what
    // changed kind is taken, and round ellipses become circles again.
    Object out = transformedObject(obj, m);
    // This has to come before the counting, or a circle whose image is still round could be
    // counted as turned into an ellipse.
    if (!obj.isMesh && isConic(obj.prim)) roundEllipseToCircle(out);
    if (obj.prim != PrimNone && out.prim == PrimNone) {
        if (obj.isMesh)
            ++counters.solidsToMeshes;
        else
            ++counters.curvesToPolylines;
    } else if (!obj.isMesh && obj.prim == PrimCircle && out.prim == PrimEllipse) {
        ++counters.circlesToEllipses;
    }
    return out;
}

Object curveAsPolyline(const Object& obj) {
    Object out = obj;
    std::vector<Vec3> samples;
    // Samples come from obj, whose definition is whole; the lines below strip that definition from
    // the copy.
    if (sampleForConversion(obj, samples)) out.points = std::move(samples);
    out.prim = PrimNone;
    out.controlPoints.clear();
    out.bulges.clear();
    // Bindings tie expressions to the primitive's measures, and the copy no longer has a primitive
    // for them to drive.
    if (ObjectExtras* x = out.extras.editIfStored()) x->bindings.clear();
    out.snapPoints.clear();
    out.p0 = out.p1 = out.p2 = 0;
    return out;
}

