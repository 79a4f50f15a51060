/*
 * Turns model values into what a DXF file needs: group-code and value lines appended to one text
 * buffer, names and texts reduced to what a value line may hold, colour indices, lineweights,
 * entity axes and dimension geometry. The DxfOut writers append each pair whole, so their call
 * order is the file order. What carries over between calls lies with the caller: the handle
 * counter in DxfOut, the set of taken names and the list of dimension styles. Points go through a
 * placement (scale, then offset), while normals become axes that give coordinates and angles in
 * the entity's own system.
 */
#include "files/dxf/dxf_common.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "files/file_numbers.h"
#include "model/dimension.h"
#include "model/number_format.h"
#include "model/object.h"
#include "platform/utf8.h"

void appendDxfReal(std::string& out, double value) { appendNumber(out, value, 8); }

std::string dxfRealText(double value) {
    std::string s;
    appendDxfReal(s, value);
    return s;
}

namespace {

// The group code right-aligned in three columns and its line feed ("  5\n",
// "100\n", "1001\n"); the same as printf's "%3d\n", without its cost on
// files of millions of pairs.
void appendCode(std::string& text, int code) {
    // Sixteen bytes hold any 32-bit int with its sign (11 characters), so the conversion cannot
    // run out of room.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, code);
    const auto n = static_cast<size_t>(res.ptr - buf);
    // Code 5 gets two blanks, 1001 none; the test also keeps the unsigned 3 - n from wrapping
    // round.
    if (n < 3) text.append(3 - n, ' ');
    text.append(buf, n);
    text += '\n';
}

}  // namespace

// The value goes out as it is, so it must hold no line break: one would shift every later pair by
// a line. Free text goes through dxfText first.
void DxfOut::pair(int code, std::string_view value) {
    appendCode(text, code);
    text.append(value);
    text += '\n';
}

void DxfOut::integer(int code, long long value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    pair(code, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void DxfOut::real(int code, double value) {
    appendCode(text, code);
    appendDxfReal(text, value);
    text += '\n';
}

// Y and Z take the code plus 10 and plus 20: point(10, p, true) writes groups 10, 20 and 30.
void DxfOut::point(int code, Vec3 p, bool withZ) {
    real(code, p.x);
    real(code + 10, p.y);
    if (withZ) real(code + 20, p.z);
}

// Handles are hexadecimal and counted up by one per call, so successive calls differ. to_chars
// gives small letters, which are raised afterwards: 255 becomes "FF".
std::string DxfOut::newHandle() {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, nextHandle, 16);
    ++nextHandle;
    std::string h(buf, res.ptr);
    for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return h;
}

namespace {

// The accented letters that lose their accent in names, and their base letters.
constexpr std::u32string_view kAccented = U"áàâäãåéèêëíìîïóòôöõúùûüñçÁÀÂÄÃÅÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑÇ";
// Paired with kAccented by position; the assert checks only the lengths, so a letter added to one
// must go in at the same place in the other.
constexpr std::string_view kBase = "aaaaaaeeeeiiiiooooouuuuncAAAAAAEEEEIIIIOOOOOUUUUNC";
static_assert(kAccented.size() == kBase.size());

// Windows-1252 bytes 128–159 (0 where the code page has no character).
constexpr std::array<uint32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUnderscore(std::string& out) {
    if (out.empty() || out.back() != '_') out += '_';
}

}  // namespace

// Keeps ASCII letters, digits, "$" and "-", strips known accents and turns each run of anything
// else into one "_", which is then trimmed at both ends: "Planta 1ª (sótano)" becomes
// "Planta_1_sotano".
std::string dxfName(std::string_view text) {
    std::string out;
    for (uint32_t cp : utf8ToCodePoints(text)) {
        bool ascii = cp < 128;
        bool alnum = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
        if (alnum || cp == '$' || cp == '-') {
            out += static_cast<char>(cp);
            continue;
        }
        size_t at = ascii ? std::u32string_view::npos : kAccented.find(static_cast<char32_t>(cp));
        if (at != std::u32string_view::npos) out += kBase[at];
        else appendUnderscore(out);
    }
    while (out.size() > 1 && out.back() == '_') out.pop_back();
    // One removal is enough, as appendUnderscore never writes two in a row.
    if (out.size() > 1 && out.front() == '_') out = out.substr(1);
    if (out.empty()) out.push_back('0');
    return out;
}

// Key under which names that differ only in case count as the same. Raising ASCII letters is
// enough for the output of dxfName, which holds no others.
std::string dxfNameKey(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// The set holds keys from dxfNameKey, not the names themselves, and a caller filling it beforehand
// must do the same. With "MURO" taken, "muro" comes back as "muro_2", and the next one as
// "muro_3".
std::string uniqueDxfName(std::string_view name, std::unordered_set<std::string>& taken) {
    std::string base = dxfName(name);
    std::string candidate = base;
    for (int n = 2; taken.count(dxfNameKey(candidate)); ++n) candidate = base + "_" + std::to_string(n);
    taken.insert(dxfNameKey(candidate));
    return candidate;
}

// The result is Windows-1252, one byte per character, no longer UTF-8, so it must not be passed
// through here again. Characters outside the code page become an escape: "Ω" is written \U+03A9.
std::string dxfText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (uint32_t cp : utf8ToCodePoints(text)) {
        // A value line must stay one line: line breaks and the other control
        // characters become blanks.
        if (cp < 32 || cp == 127) {
            out += ' ';
            continue;
        }
        // These code points have the same number in Windows-1252; 128 to 159 do not and need the
        // table, where "€" is found at 0 and gives byte 128.
        if (cp < 128 || (cp >= 160 && cp <= 255)) {
            out += static_cast<char>(static_cast<unsigned char>(cp));
            continue;
        }
        bool found = false;
        for (size_t k = 0; k < kCp1252High.size(); ++k) {
            if (kCp1252High[k] != 0 && kCp1252High[k] == cp) {
                out += static_cast<char>(static_cast<unsigned char>(128 + k));
                found = true;
                break;
            }
        }
        if (found) continue;
        // Broken UTF-8 can decode to a surrogate or past the last code
        // point; neither is a character, so it is written as the
        // replacement character.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
        // With the code point held to 0x10FFFF above, the escape takes at most nine characters and
        // its end mark.
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\U+%04X", static_cast<unsigned>(cp));
        out += buf;
    }
    return out;
}

// Replaces the UTF-8 byte pairs of "Ø", "°" and "±" by DXF's own codes, so "Ø12 ±0.5" becomes
// "%%c12 %%p0.5". This runs before dxfText, which would turn them into single bytes; the codes are
// ASCII and pass through it unchanged.
std::string dxfTextSymbols(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 1 < text.size() && text[i] == '\xC3' && text[i + 1] == '\x98') {
            s += "%%c";
            ++i;
        } else if (i + 1 < text.size() && text[i] == '\xC2' && text[i + 1] == '\xB0') {
            s += "%%d";
            ++i;
        } else if (i + 1 < text.size() && text[i] == '\xC2' && text[i + 1] == '\xB1') {
            s += "%%p";
            ++i;
        } else {
            s += text[i];
        }
    }
    return dxfText(s);
}

Color3 aciToRgb(int index) {
    // Widened before the sign is changed, since negating the smallest int would overflow. A
    // negative index has the colour of its positive twin.
    long long a = index < 0 ? -static_cast<long long>(index) : index;
    auto grey = [](int v) {
        auto c = static_cast<unsigned char>(v);
        return Color3{c, c, c};
    };
    static const std::array<Color3, 10> basic = {Color3{0, 0, 0},     Color3{255, 0, 0},   Color3{255, 255, 0},
                                                 Color3{0, 255, 0},   Color3{0, 255, 255}, Color3{0, 0, 255},
                                                 Color3{255, 0, 255}, Color3{0, 0, 0},     Color3{128, 128, 128},
                                                 Color3{192, 192, 192}};
    if (a >= 1 && a <= 9) return basic[static_cast<size_t>(a)];
    if (a >= 250 && a <= 255) {
        static const int greys[6] = {51, 80, 105, 130, 190, 255};
        return grey(greys[a - 250]);
    }
    // Indices that name no colour of their own, such as 0 and 256, come out black.
    if (a < 10 || a > 249) return Color3{0, 0, 0};
    // From 10 to 249 the tens choose one of 24 hues, 15 degrees apart, and the last digit the
    // shade. Index 30 gives k = 20, so hue 30 degrees, h = 0.5 and x = 0.5, hence (255, 128, 0).
    int k = static_cast<int>(a) - 10;
    double h = (k / 10) * 15.0 / 60.0;
    double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = 1, g = x, b = 0; break;
        case 1: r = x, g = 1, b = 0; break;
        case 2: r = 0, g = 1, b = x; break;
        case 3: r = 0, g = x, b = 1; break;
        case 4: r = x, g = 0, b = 1; break;
        default: r = 1, g = 0, b = x; break;
    }
    // Odd last digits are the pale variant, mixed half with white before the brightness is
    // applied: 31 gives (255, 191, 128).
    if ((k % 10) % 2 == 1) {
        r = 0.5 * r + 0.5;
        g = 0.5 * g + 0.5;
        b = 0.5 * b + 0.5;
    }
    static const double bright[5] = {255, 165, 127, 76, 38};
    double v = bright[(k % 10) / 2];
    auto c = [v](double comp) { return static_cast<unsigned char>(std::round(v * comp)); };
    return Color3{c(r), c(g), c(b)};
}

// Nearest index by weighted distance, with green counting most. The comparison is strict, so the
// lowest index wins a tie: pure red gives 1, although 10 is the same colour.
int rgbToAci(Color3 rgb) {
    int lo = std::min({int(rgb.r), int(rgb.g), int(rgb.b)}), hi = std::max({int(rgb.r), int(rgb.g), int(rgb.b)});
    if (lo > 230 || hi < 40) return 7;
    static const std::array<Color3, 256> table = [] {
        std::array<Color3, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = aciToRgb(i);
        return t;
    }();
    int best = 1;
    long long bestDist = -1;
    for (int i = 1; i <= 255; ++i) {
        // Index 7 is left to the test for near-white and near-black above; its black in the table
        // would otherwise attract other dark colours.
        if (i == 7) continue;
        const Color3& c = table[static_cast<size_t>(i)];
        long long dr = int(c.r) - int(rgb.r), dg = int(c.g) - int(rgb.g), db = int(c.b) - int(rgb.b);
        long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int solidFillAci(Color3 colour, double opacity) {
    const double a = opacity > 0 ? std::min(opacity, 1.0) : 0.25;
    auto blend = [a](unsigned char v) {
        return static_cast<unsigned char>(std::clamp(std::floor((255 - v) * (1 - a) + v), 0.0, 255.0));
    };
    const int aci = rgbToAci({blend(colour.r), blend(colour.g), blend(colour.b)});
    return aci == 7 && a < 0.99 ? 254 : aci;
}

// Works in hundredths of a millimetre, the unit of the table: 0.22 mm is 22, nearer to 20 than to
// 25. Halfway values such as 19 take the smaller entry, 18, and NaN gives 25.
int nearestLineweight(double widthMm) {
    static const int table[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (std::isnan(widthMm)) return 25;
    double w = std::round(widthMm * 100);
    int result = 25;
    for (int e : table)
        if (std::fabs(e - w) < std::fabs(result - w)) result = e;
    return result;
}

// DXF's arbitrary axis algorithm. The file stores only the normal and readers derive the other
// axes from it, so the 1/64 limit and the order of the cross products must stay as they are.
// Normal (0, 0, 1) gives the world axes; (0, 0, -1) gives X = (-1, 0, 0) and Y = (0, 1, 0).
OcsAxes arbitraryAxis(Vec3 direction) {
    OcsAxes a;
    double len = vecLength(direction);
    // Written as a negation so that a NaN length also returns the default axes.
    if (!(len > 1e-300)) return a;
    a.n = direction / len;
    auto unit = [](Vec3 v) {
        double l = vecLength(v);
        return l > 1e-300 ? v / l : Vec3{0, 0, 0};
    };
    const double limit = 1.0 / 64.0;
    if (std::fabs(a.n.x) < limit && std::fabs(a.n.y) < limit) a.ax = unit(vecCross({0, 1, 0}, a.n));
    else a.ax = unit(vecCross({0, 0, 1}, a.n));
    a.ay = unit(vecCross(a.n, a.ax));
    return a;
}

// Projects onto the three axes without moving the origin, so it serves points and directions
// alike.
Vec3 wcsToOcs(const OcsAxes& axes, Vec3 p) { return {vecDot(axes.ax, p), vecDot(axes.ay, p), vecDot(axes.n, p)}; }

Vec3 placePoint(const Placement& pl, Vec3 p) {
    return {p.x * pl.s + pl.o.x, p.y * pl.s + pl.o.y, pl.flat ? 0.0 : p.z * pl.s + pl.o.z};
}

namespace {

double degrees0To360(double y, double x) {
    double a = std::atan2(y, x) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360;
    // A tiny negative angle plus 360 rounds to exactly 360, which must become 0.
    if (a >= 360) a -= 360;
    return a;
}

}  // namespace

double ocsAngle(const OcsAxes& axes, const Object& obj, Vec3 p) {
    Vec3 q = wcsToOcs(axes, p - obj.frame->origin);
    return degrees0To360(q.y, q.x);
}

// The offset of the placement cancels out between two points, so only scale and flattening matter.
// Z is dropped before the projection because it affects the angle when the axes are tilted.
double ocsAngleScaled(const Placement& pl, const OcsAxes& axes, const Object& obj, Vec3 p) {
    Vec3 d = (p - obj.frame->origin) * pl.s;
    if (pl.flat) d.z = 0;
    Vec3 q = wcsToOcs(axes, d);
    return degrees0To360(q.y, q.x);
}

// Expects a nonzero scale and an object with its extras. The result is usable only when `valid` is
// set, which happens at the very end; too few control points or a level dimension return before
// that.
DxfDimension dimensionGeometry(const Object& obj, double s, Vec3 offset) {
    DxfDimension d;
    const auto& cp = obj.controlPoints;
    if (cp.size() < 3) return d;
    auto P = [&](Vec3 p) { return Vec3{p.x * s + offset.x, p.y * s + offset.y, 0}; };
    const DimKind kind = dimensionKind(obj);

    d.textHeight = obj.textHeight;
    d.scale = obj.extras->annotScale > 0 ? obj.extras->annotScale * s : s;
    // Undoes the drawing scale, so that the measured value stays that of the model: at s = 0.5 a
    // length of 10 is drawn as 5 and multiplied by 2. A positive p2 divides the value further.
    d.linearFactor = obj.p2 > 0 ? 1.0 / (obj.p2 * s) : 1.0 / s;
    if (obj.extras->decimals >= 0) {
        int dec = std::min(obj.extras->decimals, 8);
        if (kind == DimKind::Angle) d.angularDecimals = dec;
        else d.decimals = dec;
    }
    d.separator = obj.extras->decimalSep == ',' ? ',' : '.';
    d.textOverride = obj.extras->dimText;

    double h = d.textHeight * d.scale;
    double n = utf8Length(obj.text);
    double a = obj.textAngle();
    Vec3 anchor = P(obj.textAnchor());
    // Moves from the anchor to the middle of the text, taking 0.55 of the height as the width of a
    // character. With n = 4, h = 2.5 and no rotation that is 2.75 to the right and 1.25 up.
    d.textMid = anchor + Vec3{std::cos(a), std::sin(a), 0} * (n * 0.55 * h / 2) +
                Vec3{-std::sin(a), std::cos(a), 0} * (h / 2);

    Vec3 p0 = P(cp[0]), p1 = P(cp[1]), p2 = P(cp[2]);
    switch (kind) {
        case DimKind::Horizontal:
        case DimKind::Vertical:
        case DimKind::Aligned: {
            Vec3 dir{1, 0, 0};
            if (kind == DimKind::Vertical) {
                dir = {0, 1, 0};
                d.angle = 90;
            } else if (kind == DimKind::Aligned) {
                Vec3 e = p1 - p0;
                double len = vecLength(e);
                // Coinciding points have no direction; they are treated as horizontal instead of
                // dividing by zero.
                dir = len < 1e-12 ? Vec3{1, 0, 0} : e / len;
                d.angle = std::atan2(dir.y, dir.x) * 180.0 / std::numbers::pi;
            }
            d.type = kind == DimKind::Aligned ? 1 : 0;
            Vec3 nrm{-dir.y, dir.x, 0};
            d.ext1 = p0;
            d.ext2 = p1;
            // Slides p1 along the normal to the height of the dimension line: for a horizontal
            // one, p1 = (10, 0) and p2 = (4, 3) give (10, 3).
            d.defPoint = p1 + nrm * vecDot(p2 - p1, nrm);
            d.textPlaced = cp.size() > 3;
            break;
        }
        case DimKind::Radius:
            d.type = 4;
            d.defPoint = p0;
            d.arcPoint = p1;
            d.leaderLength = vecDistance(p1, p2);
            d.radial = true;
            d.textPlaced = true;
            break;
        case DimKind::Diameter:
            d.type = 3;
            d.arcPoint = p1;
            // The point across the centre from p1: centre (5, 5) and p1 (8, 5) give (2, 5).
            d.defPoint = p0 * 2 - p1;
            d.leaderLength = vecDistance(p1, p2);
            d.radial = true;
            d.textPlaced = true;
            break;
        case DimKind::Angle: {
            if (cp.size() < 4) return DxfDimension{};
            Vec3 p3 = P(cp[3]);
            d.type = 5;
            d.arcPoint = p0;
            d.defPoint = p3;
            auto ang = [&](Vec3 q) { return std::atan2(q.y - p0.y, q.x - p0.x); };
            const double twoPi = 2 * std::numbers::pi;
            auto wrap = [&](double x) {
                // fmod keeps the sign of its argument, so negative results are moved up into 0 to
                // 2π.
                x = std::fmod(x, twoPi);
                return x < 0 ? x + twoPi : x;
            };
            double e = ang(p1), dd = ang(p2), f = ang(p3);
            // Orders the two sides so that the counterclockwise arc from ext1 to ext2 passes
            // through p3. With sides at 0 and 90 degrees and p3 at 200, 200 exceeds 90, so they
            // are swapped and the arc runs from 90 round to 0.
            if (wrap(f - e) > wrap(dd - e)) {
                d.ext1 = p2;
                d.ext2 = p1;
            } else {
                d.ext1 = p1;
                d.ext2 = p2;
            }
            d.textPlaced = cp.size() > 4;
            break;
        }
        case DimKind::Level: return DxfDimension{};
    }
    d.valid = true;
    return d;
}

// Only the fields that make up a style are compared, not the geometry, so dimensions that look
// alike share one. The name is the position in the list plus one, so the list must keep its order
// once names have been given out.
std::string collectDimStyle(std::vector<DxfDimension>& styles, const DxfDimension& dim) {
    size_t i = 0;
    for (; i < styles.size(); ++i) {
        const DxfDimension& s = styles[i];
        if (std::fabs(s.textHeight - dim.textHeight) <= 1e-9 &&
            std::fabs(s.scale - dim.scale) <= (dim.scale + 1) * 1e-9 &&
            std::fabs(s.linearFactor - dim.linearFactor) <= (dim.linearFactor + 1) * 1e-12 && s.radial == dim.radial &&
            s.decimals == dim.decimals && s.angularDecimals == dim.angularDecimals && s.separator == dim.separator)
            break;
    }
    if (i == styles.size()) styles.push_back(dim);
    return "FENDRO_" + std::to_string(i + 1);
}

// The position is the model's line type number, which both lookups below use as an index. In a
// pattern, positive lengths are dashes, negative ones gaps and 0 a dot.
const std::vector<DxfLineType>& dxfLineTypes() {
    static const std::vector<DxfLineType> types = {
        {"CONTINUOUS", "Solid line", {}},
        {"DASHED", "Dashed __ __ __", {6, -3}},
        {"DASHDOT", "Dash dot __ . __ .", {10, -2.5, 0, -2.5}},
        {"DOT", "Dot . . . .", {0, -2}},
    };
    return types;
}

const char* dxfLineTypeNameR12(int32_t lineType) {
    return lineType >= 0 && lineType <= 3 ? dxfLineTypes()[static_cast<size_t>(lineType)].name : "CONTINUOUS";
}

// Type 0 is left out of the range on purpose: it takes the spelling "Continuous", not the capitals
// of the table, as does any unknown number.
const char* dxfLineTypeName2000(int32_t lineType) {
    return lineType >= 1 && lineType <= 3 ? dxfLineTypes()[static_cast<size_t>(lineType)].name : "Continuous";
}
