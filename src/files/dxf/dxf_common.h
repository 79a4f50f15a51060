#pragma once

// The rules both DXF writers (R12 and R2000) share: how one group pair, a
// number, a point and a handle are written; how names and texts are made
// acceptable to DXF in code page 1252; how an RGB colour becomes a DXF colour
// index and back; line weights; the arbitrary-axis algorithm that gives
// planar entities their object coordinate system (OCS); and the DXF form of a
// dimension object. Everything here is a pure function of its arguments,
// except the handle counter of DxfOut. Nothing here fails: bad numbers
// (NaN, infinities) are written as 0 so that a file never holds a value a
// DXF reader refuses.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/color.h"
#include "model/vecmath.h"

struct Object;

// The text being written and, for R2000, the handle counter (the first
// handle is "100", 256). Lines end with a line feed alone.
struct DxfOut {
    std::string text;
    uint32_t nextHandle = 256;

    // The code right-aligned in three columns ("  5", "100", "1001"), a line
    // feed, the value, a line feed.
    void pair(int code, std::string_view value);
    void integer(int code, long long value);
    // The value through dxfRealText.
    void real(int code, double value);
    // x at code, y at code + 10 and, when withZ, z at code + 20.
    void point(int code, Vec3 p, bool withZ = true);
    // The current counter in upper-case hexadecimal ("%X"), then the counter
    // moves on: handles are allocated in writing order and never reused.
    std::string newHandle();
};

// The application name of our own extended data (group 1001), registered
// in the APPID table of R2000 files. The lines and fills that draw a
// leader's head beside its LEADER (for readers that draw no head) carry it,
// then the handle of their LEADER (group 1005): our reader, which draws the
// head with the leader, leaves them out when it has read that leader.
inline constexpr std::string_view kDxfOwnApp = "FENDRO";

// The number in fixed notation with 8 decimals, trailing zeros and then a
// bare decimal point cut, "-0" written "0" (0.1 + 0.2 → "0.3", 1e20 → all its
// digits, 1e-9 → "0"). NaN and the infinities are written "0".
std::string dxfRealText(double value);
// Appends dxfRealText(value) to out without a temporary string.
void appendDxfReal(std::string& out, double value);

// A name DXF accepts for layers and blocks: ASCII letters, digits, "$", "-"
// and "_"; accented Latin letters lose their accent, every other character
// becomes "_" (never two in a row); trailing "_" and one leading "_" go;
// an empty result is "0". "Capa 01" → "Capa_01", "Ábaco" → "Abaco".
std::string dxfName(std::string_view text);
// dxfName of the name, made unique among the names already taken: "_2",
// "_3", … is appended, the first free one. Names are compared without regard
// to ASCII case, as DXF readers compare them. The name returned joins taken
// (which holds names folded to upper case).
std::string uniqueDxfName(std::string_view name, std::unordered_set<std::string>& taken);
// Upper-case ASCII fold of a name, the key of the taken set.
std::string dxfNameKey(std::string_view name);

// A text value in code page 1252 (the file's "ANSI_1252"): line breaks and
// other control characters become blanks, characters of the code page their
// byte, anything else the escape "\U+XXXX". A surrogate or a value beyond
// U+10FFFF (broken UTF-8) becomes "\U+FFFD", never a byte sequence.
std::string dxfText(std::string_view text);
// dxfText after "Ø" → "%%c", "°" → "%%d", "±" → "%%p".
std::string dxfTextSymbols(std::string_view text);

// The RGB of a DXF colour index (its absolute value): 1–9 the basic
// colours (7 black, the ink of a white sheet), 10–249 the hue wheel,
// 250–255 greys; 0 and anything above 255 black.
Color3 aciToRgb(int index);
// The nearest colour index, 7 for near white and near black.
int rgbToAci(Color3 rgb);
// The colour index of a solid fill of the colour at the opacity (a hatch's
// fill opacity: 0 or less is not set, and such a fill shows at a quarter),
// as it shows over white paper: the colour taken the rest of the way to
// white. A see-through white gives 254, since 7 would draw it black on paper.
int solidFillAci(Color3 colour, double opacity);
// A DXF line weight (hundredths of a millimetre) nearest to the width.
int nearestLineweight(double widthMm);

// The object coordinate system of an extrusion direction.
struct OcsAxes {
    Vec3 ax{0, 0, 0};
    Vec3 ay{0, 0, 0};
    Vec3 n{0, 0, 0};
};
// The published DXF arbitrary-axis algorithm; all three axes zero for a
// direction not longer than 1e-300.
OcsAxes arbitraryAxis(Vec3 direction);
// (Ax·p, Ay·p, N·p).
Vec3 wcsToOcs(const OcsAxes& axes, Vec3 p);

// Where the R2000 entity writers put an object's points: p·s + o, with z 0
// when flat.
struct Placement {
    double s = 1;
    Vec3 o{0, 0, 0};
    bool flat = false;
};
Vec3 placePoint(const Placement& pl, Vec3 p);
// Angle in degrees, in [0, 360), of the OCS x and y of p − the object's
// frame origin.
double ocsAngle(const OcsAxes& axes, const Object& obj, Vec3 p);
// The same on (p − origin)·s, the z difference dropped when flat.
double ocsAngleScaled(const Placement& pl, const OcsAxes& axes, const Object& obj, Vec3 p);

// The DXF form of one dimension object.
struct DxfDimension {
    bool valid = false;
    int type = 0;  // 0 rotated, 1 aligned, 3 diameter, 4 radius, 5 angular (3 points)
    bool textPlaced = false;  // text placed by the user (DXF bit 128)
    Vec3 defPoint{0, 0, 0};   // 10/20/30
    Vec3 textMid{0, 0, 0};    // 11/21/31
    Vec3 ext1{0, 0, 0};       // 13/23/33
    Vec3 ext2{0, 0, 0};       // 14/24/34
    Vec3 arcPoint{0, 0, 0};   // 15/25/35
    double angle = 0;         // 50, degrees
    double leaderLength = 0;  // 40
    std::string textOverride;  // "<>" is the measured value; empty: none
    // Style values: which dimension style the dimension uses.
    double textHeight = 3.5;
    double scale = 1;
    double linearFactor = 1;
    bool radial = false;
    int decimals = 2;
    int angularDecimals = 1;
    char separator = '.';
};
// The dimension drawn at scale s and moved by the 2D offset (z of every
// point 0). Not valid with fewer than three control points, an angle with
// fewer than four, or a kind the DXF has no entity for (level marks).
DxfDimension dimensionGeometry(const Object& obj, double s, Vec3 offset);
// The style name "FENDRO_" + the 1-based position of the first collected
// style equal to the dimension's; a new style is appended when none is.
std::string collectDimStyle(std::vector<DxfDimension>& styles, const DxfDimension& dim);

// The four line types of the program, as both writers list them.
struct DxfLineType {
    const char* name;         // R12 name; R2000 writes "Continuous" for the first
    const char* description;
    std::vector<double> elements;
};
const std::vector<DxfLineType>& dxfLineTypes();
// "CONTINUOUS", "DASHED", "DASHDOT", "DOT" for 0–3, "CONTINUOUS" otherwise.
const char* dxfLineTypeNameR12(int32_t lineType);
// "Continuous", "DASHED", "DASHDOT", "DOT" for 0–3, "Continuous" otherwise.
const char* dxfLineTypeName2000(int32_t lineType);
