// SVG value parsers: numbers, lengths, colours, transforms and path data.
#include "files/svg/svg_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

// A fixed set of characters, so unlike std::isspace the answer does not change with the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits from s[from], at most count of them, stopping at the
// first other character.
int readHex(const std::string& s, size_t from, int count) {
    int v = 0;
    for (int i = 0; i < count && from + i < s.size(); ++i) {
        int d = hexDigit(s[from + i]);
        // A bad digit ends the number with what came before it: "1g" gives 1, and a bad first
        // digit gives 0.
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

// NaN and out-of-range values are settled before the cast, because converting them to unsigned
// char would be undefined. Adding 0.5 rounds to nearest: 127.6 becomes 128, and 255 becomes 255.5,
// which still truncates to 255.
unsigned char colorChannel(double x) {
    if (std::isnan(x) || x < 0) return 0;
    if (x > 255) return 255;
    return static_cast<unsigned char>(x + 0.5);
}

}  // namespace

// The third row (0, 0, 1) is implied, so only six products are stored. Order matters: scale 2
// times translate 10 gives e = 20, while translate 10 times scale 2 gives e = 10.
SvgMatrix svgMultiply(const SvgMatrix& l, const SvgMatrix& r) {
    return {l.a * r.a + l.c * r.b,       l.b * r.a + l.d * r.b,       l.a * r.c + l.c * r.d,
            l.b * r.c + l.d * r.d,       l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

Vec3 svgApply(const SvgMatrix& m, Vec3 p) { return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f, p.z}; }

// Works in two passes: the grammar is walked by hand to find where the number ends, then
// std::from_chars converts exactly that range. The sign is taken off first because from_chars
// rejects a leading "+".
const char* scanSvgNumber(const char* p, const char* end, double& value) {
    const char* start = p;
    while (p < end && isBlank(*p)) ++p;
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    const char* mantissa = q;
    bool intZero = true;
    size_t digits = 0;
    while (q < end && isDigit(*q)) {
        if (*q != '0') intZero = false;
        ++q, ++digits;
    }
    // A point counts as a decimal point only before a digit or after at least one, so ".5" and
    // "5." are numbers and a lone "." is not. A second point ends the number.
    if (q < end && *q == '.' && q + 1 < end && isDigit(q[1])) {
        ++q;
        while (q < end && isDigit(*q)) ++q, ++digits;
    } else if (q < end && *q == '.' && digits > 0) {
        ++q;  // "5." is the number 5
    }
    // Returning start, not the position after the blanks, is what lets callers detect failure by
    // comparing pointers. A sign alone also ends here.
    if (digits == 0) return start;
    bool negativeExponent = false;
    // The exponent is taken only when a digit follows it. In "2em" the scan therefore stops after
    // the 2 and leaves "em" to be read as the unit.
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        bool neg = false;
        if (e < end && (*e == '+' || *e == '-')) neg = *e++ == '-';
        if (e < end && isDigit(*e)) {
            while (e < end && isDigit(*e)) ++e;
            q = e;
            negativeExponent = neg;
        }
    }
    double v = 0;
    auto [ptr, ec] = std::from_chars(mantissa, q, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as strtod has it.
        v = (negativeExponent || intZero) ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || ptr != q) {
        return start;
    }
    value = negative ? -v : v;
    return q;
}

std::vector<double> parseNumberList(const std::string& text) {
    std::vector<double> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        double v;
        const char* next = scanSvgNumber(p, end, v);
        if (next != p) {
            out.push_back(v);
            p = next;
        } else {
            // Stepping over one character guarantees progress, so the loop ends on any text.
            ++p;
        }
    }
    return out;
}

double parseSvgLength(const std::string& text, double fallback) {
    double v = 0;
    const char* begin = text.data();
    const char* after = scanSvgNumber(begin, begin + text.size(), v);
    if (after == begin) v = 0;
    // Nothing is trimmed, so a unit is recognised only when it directly follows the number and
    // ends the text. When no number was read, the unit is the whole text and v is 0.
    const std::string unit(after, begin + text.size());
    if (unit == "mm") return v;
    if (unit == "cm") return v * 10;
    if (unit == "in") return v * 25.4;
    if (unit == "pt") return v * 25.4 / 72;
    if (unit == "pc") return v * 25.4 / 6;
    if (unit == "%") return fallback;
    if (unit == "em") return v * kSvgInitialFontSize * 25.4 / 96;
    if (unit == "ex") return v * kSvgInitialFontSize / 2 * 25.4 / 96;
    return v * 25.4 / 96;
}

bool parseSvgColor(std::string text, Color3& out) {
    size_t lead = 0;
    while (lead < text.size() && isBlank(text[lead])) ++lead;
    text.erase(0, lead);
    if (text.empty() || text == "none" || text == "currentColor" || text == "inherit") return false;
    if (text[0] == '#') {
        // Seven characters or more, the "#" included, are read as pairs: "#ff8000" gives 255, 128,
        // 0.
        if (text.size() > 6) {
            out = {static_cast<unsigned char>(readHex(text, 1, 2)), static_cast<unsigned char>(readHex(text, 3, 2)),
                   static_cast<unsigned char>(readHex(text, 5, 2))};
            return true;
        }
        if (text.size() >= 4) {
            // Multiplying by 17 repeats the hexadecimal digit, as the short form means: f is 15 ×
            // 17 = 255 and 8 is 8 × 17 = 136 (0x88).
            out = {static_cast<unsigned char>(readHex(text, 1, 1) * 17),
                   static_cast<unsigned char>(readHex(text, 2, 1) * 17),
                   static_cast<unsigned char>(readHex(text, 3, 1) * 17)};
            return true;
        }
        return false;
    }
    if (text.compare(0, 4, "rgb(") == 0) {
        // The list parser skips the commas and the closing bracket by itself. Values after the
        // third are ignored, and "rgb(300, -5, 127.6)" ends as 255, 0, 128.
        std::vector<double> v = parseNumberList(text.substr(4));
        if (v.size() < 3) return false;
        out = {colorChannel(v[0]), colorChannel(v[1]), colorChannel(v[2])};
        return true;
    }
    static const struct {
        const char* name;
        Color3 color;
    } kNames[] = {
        {"black", {0, 0, 0}},        {"white", {255, 255, 255}}, {"red", {255, 0, 0}},       {"green", {0, 128, 0}},
        {"blue", {0, 0, 255}},       {"gray", {128, 128, 128}},  {"grey", {128, 128, 128}},  {"yellow", {255, 255, 0}},
        {"orange", {255, 165, 0}},   {"purple", {128, 0, 128}},  {"brown", {165, 42, 42}},   {"cyan", {0, 255, 255}},
        {"magenta", {255, 0, 255}},
    };
    for (const auto& n : kNames)
        if (text == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Functions are multiplied on the right as they are read, so the last one written acts on a point
// first: "translate(10,0) scale(2)" sends x = 3 to 2 × 3 + 10 = 16. A function without its closing
// bracket ends the list and keeps what was composed before it.
SvgMatrix parseSvgTransform(const std::string& text) {
    SvgMatrix local;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('(', pos);
        if (open == std::string::npos) break;
        size_t close = text.find(')', open);
        if (close == std::string::npos) break;
        // The search resumes right after the previous ")", so commas and blanks between two
        // functions land at the front of the next name and must be stripped before comparing it.
        size_t b = pos, e = open;
        while (b < e && (text[b] == ',' || isBlank(text[b]))) ++b;
        while (e > b && isBlank(text[e - 1])) --e;
        const std::string name = text.substr(b, e - b);
        const std::vector<double> n = parseNumberList(text.substr(open + 1, close - open - 1));
        // Starts as the identity, so an unknown function, or one with too few numbers, leaves the
        // product unchanged.
        SvgMatrix f;
        if (name == "matrix" && n.size() >= 6) {
            f = {n[0], n[1], n[2], n[3], n[4], n[5]};
        } else if (name == "translate" && !n.empty()) {
            f.e = n[0];
            f.f = n.size() > 1 ? n[1] : 0;
        } else if (name == "scale" && !n.empty()) {
            f.a = n[0];
            f.d = n.size() > 1 ? n[1] : n[0];
        } else if ((name == "skewX" || name == "skewY") && !n.empty()) {
            const double t = std::tan(n[0] * std::numbers::pi / 180);
            // An infinite angle has a NaN tangent, which would spoil every later product; the skew
            // is then left as the identity. For 45 degrees t is 1, and skewX gives x' = x + y.
            if (std::isfinite(t)) {
                if (name == "skewX")
                    f.c = t;
                else
                    f.b = t;
            }
        } else if (name == "rotate" && !n.empty()) {
            const double t = n[0] * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
            f = {c, s, -s, c, 0, 0};
            // With a centre, the translation is chosen so that the centre stays where it is. For
            // "rotate(90, 10, 0)" e is 10 and f is -10, and the point (10, 0) maps to (10 + 0, 10
            // - 10), itself again.
            if (n.size() >= 3) {
                f.e = n[1] - n[1] * c + n[2] * s;
                f.f = n[2] - n[1] * s - n[2] * c;
            }
        }
        local = svgMultiply(local, f);
        pos = close + 1;
    }
    return local;
}

bool readPathNumber(const std::string& text, size_t& pos, double& value) {
    while (pos < text.size() && (isBlank(text[pos]) || text[pos] == ',')) ++pos;
    const char* begin = text.data() + pos;
    const char* after = scanSvgNumber(begin, text.data() + text.size(), value);
    if (after == begin) return false;
    pos += size_t(after - begin);
    return true;
}

namespace {

// Reads path data command by command and samples it into points. run() finds the command letters,
// step() executes one command, and cubic() and arc() append the sampled points to the last
// subpath. The text and the budget are held by reference and must outlive the parser, and run()
// moves the result out, so a parser serves for one run.
class PathParser {
public:
    PathParser(const std::string& text, SvgPointBudget& budget) : s_(text), budget_(budget) {}

    std::vector<SvgSubpath> run() {
        while (true) {
            while (pos_ < s_.size() && (isBlank(s_[pos_]) || s_[pos_] == ',')) ++pos_;
            if (pos_ >= s_.size()) break;
            char c = s_[pos_];
            // The letter stays in command_, so further numbers without a letter repeat the
            // command. When command_ is 0, at the start or after a Z, a number has no command to
            // belong to and the parse stops.
            if (isLetter(c)) {
                command_ = c;
                ++pos_;
            } else if (command_ == 0) {
                break;
            }
            if (!step()) break;
        }
        return std::move(paths_);
    }

private:
    bool num(double& v) { return readPathNumber(s_, pos_, v); }

    // The base is the current point at the start of the command, not the point read just before,
    // so all points of a relative curve are offsets from the same place.
    bool point(Vec3& p, bool relative, Vec3 base) {
        double x, y;
        if (!num(x) || !num(y)) return false;
        p = {x, y, 0};
        if (relative) p = p + base;
        return true;
    }

    // Every sampled point passes through here, which keeps the budget exact. A subpath must
    // already exist, and a false result has to stop the parse.
    bool append(Vec3 p) {
        if (budget_.remaining <= 0) {
            budget_.exceeded = true;
            return false;
        }
        --budget_.remaining;
        paths_.back().points.push_back(p);
        return true;
    }

    // The counters restart because they tell whether an arc is the only segment of its own
    // subpath. The result of append() is dropped, so callers check budget_.exceeded afterwards.
    void startSubpath(Vec3 p) {
        paths_.push_back(SvgSubpath{});
        arcs_ = others_ = 0;
        append(p);
    }

    // Reads a single character instead of a number, since flags may be written without separators:
    // "0110,10" is flag 0, flag 1, then the point (10, 10).
    bool flag(int& f) {
        while (pos_ < s_.size() && (isBlank(s_[pos_]) || s_[pos_] == ',')) ++pos_;
        if (pos_ >= s_.size() || (s_[pos_] != '0' && s_[pos_] != '1')) return false;
        f = s_[pos_++] - '0';
        return true;
    }

    // p0 is not appended because it is already the last point of the subpath. The last sample is
    // p3 itself, not a computed value, so the next segment starts exactly where this one ends.
    bool cubic(Vec3 p0, Vec3 c1, Vec3 c2, Vec3 p3) {
        for (int i = 1; i <= 16; ++i) {
            double t = i / 16.0, u = 1 - t;
            Vec3 b = i == 16 ? p3 : p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
            if (!append(b)) return false;
        }
        return true;
    }

    // One command (the letter already consumed, or repeated); false stops.
    bool step() {
        if (++segments_ > kSvgMaxPathSegments) {
            budget_.exceeded = true;
            return false;
        }
        const bool relative = command_ >= 'a' && command_ <= 'z';
        const char cmd = relative ? char(command_ - 32) : command_;
        const Vec3 base = current_;
        if (cmd == 'Z') {
            // Closing leaves singleArc as it was, so a lone arc followed by Z carries both marks.
            if (!paths_.empty()) paths_.back().closed = true;
            current_ = start_;
            previous_ = 'Z';
            // Clearing the command makes a new letter necessary after Z, which takes no numbers.
            // Otherwise a stray number would repeat Z without ever being consumed.
            command_ = 0;
            return true;
        }
        if (cmd == 'M') {
            Vec3 p;
            if (!point(p, relative, base)) return false;
            current_ = start_ = p;
            startSubpath(p);
            if (budget_.exceeded) return false;
            previous_ = 'M';
            // Further pairs after a move are lines of the same kind: "m 1 1 2 2" moves to (1, 1)
            // and draws a line to (3, 3).
            command_ = relative ? 'l' : 'L';
            return true;
        }
        if (!std::strchr("LHVCSQTA", cmd)) return false;
        // Drawing after a Z without a new M opens another subpath at the point the closed one
        // started from. Data that begins without an M starts at the origin.
        if (paths_.empty() || paths_.back().closed) {
            startSubpath(current_);
            if (budget_.exceeded) return false;
        }
        if (cmd == 'A') return arc(relative, base);
        Vec3 end;
        switch (cmd) {
        case 'L':
            if (!point(end, relative, base) || !append(end)) return false;
            break;
        case 'H': {
            double x;
            if (!num(x)) return false;
            end = {relative ? x + base.x : x, current_.y, 0};
            if (!append(end)) return false;
            break;
        }
        case 'V': {
            double y;
            if (!num(y)) return false;
            end = {current_.x, relative ? y + base.y : y, 0};
            if (!append(end)) return false;
            break;
        }
        case 'C': {
            Vec3 c1, c2;
            if (!point(c1, relative, base) || !point(c2, relative, base) || !point(end, relative, base)) return false;
            if (!cubic(current_, c1, c2, end)) return false;
            lastControl_ = c2;
            break;
        }
        case 'S': {
            Vec3 c2;
            if (!point(c2, relative, base) || !point(end, relative, base)) return false;
            // The first control point mirrors the previous one about the current point: from (10,
            // 0) with a last control of (8, 3) it is (12, -3). After any command but C or S there
            // is nothing to mirror, and the current point is used.
            Vec3 c1 = (previous_ == 'C' || previous_ == 'S') ? current_ * 2 - lastControl_ : current_;
            if (!cubic(current_, c1, c2, end)) return false;
            lastControl_ = c2;
            break;
        }
        case 'Q':
        case 'T': {
            Vec3 q;
            if (cmd == 'Q') {
                if (!point(q, relative, base) || !point(end, relative, base)) return false;
            } else {
                if (!point(end, relative, base)) return false;
                q = (previous_ == 'Q' || previous_ == 'T') ? current_ * 2 - lastControl_ : current_;
            }
            // Raises the quadratic curve to the same curve in cubic form, so cubic() samples both
            // kinds. From (0, 0) by q = (3, 3) to (6, 0), the controls become (2, 2) and (4, 2).
            Vec3 c1 = current_ + (q - current_) * (2.0 / 3.0);
            Vec3 c2 = end + (q - end) * (2.0 / 3.0);
            if (!cubic(current_, c1, c2, end)) return false;
            // Keeps the quadratic control, not the derived cubic ones, because a following T
            // mirrors q.
            lastControl_ = q;
            break;
        }
        }
        current_ = end;
        paths_.back().singleArc = false;
        ++others_;
        previous_ = cmd;
        return true;
    }

    // Converts the arc from its end points, radii and flags to a centre, a start angle and a
    // sweep, then samples it. All seven arguments are read before anything is appended, so a
    // truncated arc adds no points.
    bool arc(bool relative, Vec3 base) {
        double rx, ry, phiDeg;
        int fA, fS;
        Vec3 end;
        if (!num(rx) || !num(ry) || !num(phiDeg) || !flag(fA) || !flag(fS) || !point(end, relative, base)) return false;
        // The reference stays valid to the end: step() has already opened the subpath, and from
        // here only its points grow, not paths_.
        SvgSubpath& sp = paths_.back();
        const bool first = arcs_ == 0 && others_ == 0;
        const double phi = phiDeg * std::numbers::pi / 180;
        if (end == current_) {
            // nothing appended
        } else if (rx == 0 || ry == 0 || !std::isfinite(std::fabs(rx)) || !std::isfinite(std::fabs(ry)) ||
                   !std::isfinite(phi)) {
            if (!append(end)) return false;
        } else {
            rx = std::fabs(rx);
            ry = std::fabs(ry);
            const double cp = std::cos(phi), sp_ = std::sin(phi);
            const double dx = (current_.x - end.x) / 2, dy = (current_.y - end.y) / 2;
            const double x1 = cp * dx + sp_ * dy, y1 = -sp_ * dx + cp * dy;
            // Above 1, the radii are too small to reach both ends and are enlarged until they just
            // do. From (0, 0) to (10, 0) with radius 2.5, lambda is 25 / 6.25 = 4, so the radius
            // doubles to 5 and the arc is a half circle.
            const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
            if (lambda > 1) {
                rx *= std::sqrt(lambda);
                ry *= std::sqrt(lambda);
            }
            const double D = rx * rx * y1 * y1 + ry * ry * x1 * x1;
            double coef = 0;
            if (D > 0) {
                double q = (rx * rx * ry * ry - D) / D;
                // When the radii only just reach, rounding can leave q slightly below zero. The
                // coefficient then stays 0, which puts the centre midway between the ends instead
                // of taking the root of a negative number.
                if (q > 0) coef = std::sqrt(q);
            }
            // Two ellipses pass through both ends, with centres on opposite sides of the chord;
            // the sign picks the one that fits the flags.
            if (fA == fS) coef = -coef;
            const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
            const double cx = cp * cxp - sp_ * cyp + (current_.x + end.x) / 2;
            const double cy = sp_ * cxp + cp * cyp + (current_.y + end.y) / 2;
            const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
            const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
            const double theta1 = std::atan2(uy, ux);
            double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
            // atan2 gives the turn between -π and π, so a full turn is added or taken away when
            // its direction contradicts the sweep flag. With the flag at 1, -π/2 becomes 3π/2.
            if (fS == 1 && delta < 0) delta += 2 * std::numbers::pi;
            if (fS == 0 && delta > 0) delta -= 2 * std::numbers::pi;
            // Overflowing numbers (radii or ends near the double limit) make
            // the angles NaN: such an arc becomes a straight line to its end.
            const bool finite = std::isfinite(delta) && std::isfinite(theta1) && std::isfinite(cx) && std::isfinite(cy);
            // The count follows the share of a full turn, 64 points for a whole one: a quarter
            // gives 16, and tiny arcs still get 2. A count of 1 appends only the end, so no NaN
            // angle reaches a point.
            const int n = finite ? std::max(2, int(std::ceil(std::fabs(delta) / (2 * std::numbers::pi) * 64))) : 1;
            for (int i = 1; i <= n; ++i) {
                const double t = theta1 + i * delta / n;
                Vec3 p = i == n ? end
                                : Vec3{cp * rx * std::cos(t) - sp_ * ry * std::sin(t) + cx,
                                       sp_ * rx * std::cos(t) + cp * ry * std::sin(t) + cy, 0};
                if (!append(p)) return false;
            }
            // The radii count as equal within a relative tolerance, so scaling and rounding do not
            // hide a circle. For a radius of 100 the allowed difference is 2e-7.
            if (finite && first && (rx + ry) * 1e-9 > std::fabs(rx - ry)) {
                sp.singleArc = true;
                sp.radius = rx;
                // On a circle, rotating the axes only shifts the angle, so the rotation can be
                // added to the start parameter.
                sp.startAngle = theta1 + phi;
                sp.sweep = delta;
                sp.centre = {cx, cy, 0};
            }
        }
        if (!first) sp.singleArc = false;
        ++arcs_;
        current_ = end;
        previous_ = 'A';
        return true;
    }

    const std::string& s_;
    SvgPointBudget& budget_;
    size_t pos_ = 0;
    std::vector<SvgSubpath> paths_;
    // lastControl_ has a meaning only together with previous_, which tells whether it came from a
    // cubic or a quadratic curve.
    Vec3 current_{0, 0, 0}, start_{0, 0, 0}, lastControl_{0, 0, 0};
    char command_ = 0, previous_ = 0;
    int arcs_ = 0, others_ = 0;
    int64_t segments_ = 0;  // commands and their repetitions read
};

}  // namespace

// Without a caller's budget, the exceeded mark is lost with the local one. A caller that must know
// whether the path was cut short has to pass its own.
std::vector<SvgSubpath> parsePathData(const std::string& text, SvgPointBudget* budget) {
    SvgPointBudget local;
    local.remaining = kSvgMaxFilePoints;
    PathParser parser(text, budget ? *budget : local);
    return parser.run();
}

// Unlike parseSvgLength, this trims blanks around the unit and uses the fallback only when no
// number is found: "1 in" is 96, and "50%" with a base of 300 is 150.
double parseSvgUserLength(const std::string& text, double percentBase, double fallback) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = scanSvgNumber(begin, end, v);
    if (p == begin) return fallback;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    const char* q = end;
    while (q > p && (q[-1] == ' ' || q[-1] == '\t' || q[-1] == '\r' || q[-1] == '\n')) --q;
    const std::string unit(p, q);
    if (unit == "%") return v / 100 * percentBase;
    if (unit == "in") return v * 96;
    if (unit == "cm") return v * 96 / 2.54;
    if (unit == "mm") return v * 96 / 25.4;
    if (unit == "pt") return v * 96 / 72;
    if (unit == "pc") return v * 16;
    // Font-relative units, with no font known here, take the initial font
    // of CSS ("medium", 16 px) and half of it as its x-height.
    if (unit == "em") return v * kSvgInitialFontSize;
    if (unit == "ex") return v * kSvgInitialFontSize / 2;
    return v;
}

// Both box sizes are divisors, so the caller must rule out zero. A 100 × 50 box in a 200 × 200
// viewport has scales 2 and 4: "meet" takes 2 and, when centred, leaves ty = (200 - 100) × 0.5 =
// 50, while "slice" takes 4 and gives tx = -100.
SvgMatrix svgViewBoxFit(const double vb[4], double width, double height, const std::string& par) {
    double sx = width / vb[2], sy = height / vb[3];
    double tx = 0, ty = 0;
    if (par.find("none") == std::string::npos) {
        const double s = par.find("slice") != std::string::npos ? std::max(sx, sy) : std::min(sx, sy);
        const double ax = par.find("xMin") != std::string::npos ? 0 : par.find("xMax") != std::string::npos ? 1 : 0.5;
        const double ay = par.find("YMin") != std::string::npos ? 0 : par.find("YMax") != std::string::npos ? 1 : 0.5;
        tx = (width - vb[2] * s) * ax;
        ty = (height - vb[3] * s) * ay;
        sx = sy = s;
    }
    SvgMatrix fit;
    fit.a = sx;
    fit.d = sy;
    // The box's corner is subtracted after scaling, so that minX lands on tx: with minX = 10,
    // scale 2 and tx = 0, e is -20 and x = 10 maps to 0.
    fit.e = tx - vb[0] * sx;
    fit.f = ty - vb[1] * sy;
    return fit;
}
