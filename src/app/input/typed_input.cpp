#include "app/input/typed_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/input/typed_plane.h"
#include "app/input/view_input.h"
#include "model/document.h"
#include "model/expression.h"
#include "sheets/viewport_scales.h"
#include "view/view_camera.h"
#include "view/window_layout.h"
#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

namespace {

// Typed lengths and angles beyond these are typing mistakes, not values.
constexpr double kMaxTypedValue = 1e9;
constexpr double kMaxTypedAngle = 1e6;

// Letters, any non-ASCII byte and the operators send a line through the
// expression evaluator first; plain numbers, "@", "<", "," and "-" do not.
bool needsExpressionPass(const std::string& line) {
    for (unsigned char c : line) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) return true;
        if (c != 0 && std::strchr("+*/()_", c)) return true;
    }
    return false;
}

// "%.12g" without the locale.
std::string printValue(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    return std::string(buf, res.ptr);
}

bool evaluate(const std::string& text, double& value, std::string& error) {
    error.clear();
    if (evalExpression(text, activeDocument(), unitFactor(), value, &error)) return true;
    if (error.empty()) error = "No entiendo «" + text + "».";
    return false;
}

// The pieces of a line between its "," and "<" separators; each piece keeps
// the separator that follows it (0 after the last).
struct Piece {
    std::string text;
    char separator = 0;
};
std::vector<Piece> splitAtSeparators(const std::string& text) {
    std::vector<Piece> pieces(1);
    for (char c : text) {
        if (c == ',' || c == '<') {
            pieces.back().separator = c;
            pieces.emplace_back();
        } else {
            pieces.back().text += c;
        }
    }
    return pieces;
}

// The line with each piece between its separators replaced by its value,
// after a leading "@" (or "r", when the pieces after it evaluate); false,
// with nothing said, when a piece does not evaluate.
bool evaluatePieces(const std::string& line, std::string& rebuilt) {
    auto from = [&](size_t start) {
        std::string out = line.substr(0, start);
        double value = 0;
        std::string error;
        for (const Piece& p : splitAtSeparators(line.substr(start))) {
            if (!p.text.empty()) {
                if (!evaluate(p.text, value, error)) return false;
                out += printValue(value);
            }
            if (p.separator) out += p.separator;
        }
        rebuilt = out;
        return true;
    };
    if (line[0] == '@') return from(1);
    return (line[0] == 'r' && from(1)) || from(0);
}

// Replaces the expressions of the line by their values. False when the
// parse ends with a message in the status line.
bool expressionPass(std::string& line) {
    if (!needsExpressionPass(line)) return true;
    // On the command line "," and "<" separate coordinates, as they do in a
    // line of plain numbers: "2*40,25" is the point 80,25 as "80,25" is, not
    // the number 80.25 read with a decimal comma. Only a line whose pieces do
    // not all evaluate is read as one expression, "(1,5+2)*3" for instance.
    if (line.find_first_of(",<") != std::string::npos) {
        std::string rebuilt;
        if (evaluatePieces(line, rebuilt)) {
            line = rebuilt;
            return true;
        }
    }
    double value = 0;
    std::string wholeError;
    if (evaluate(line, value, wholeError)) {
        line = printValue(value);
        return true;
    }
    std::string error;
    // "r" as relative marker only when every piece after it evaluates;
    // otherwise the line was meant as one expression and its message says why.
    if (line[0] == 'r') {
        for (const Piece& p : splitAtSeparators(line.substr(1))) {
            if (p.text.empty() || !evaluate(p.text, value, error)) {
                setStatus(wholeError);
                return false;
            }
        }
    }
    std::string prefix, rest = line;
    if (rest[0] == '@' || rest[0] == 'r') {
        prefix = rest.substr(0, 1);
        rest.erase(0, 1);
    }
    std::string rebuilt = prefix;
    for (const Piece& p : splitAtSeparators(rest)) {
        if (!p.text.empty()) {
            if (!evaluate(p.text, value, error)) {
                setStatus(error);
                return false;
            }
            rebuilt += printValue(value);
        }
        if (p.separator) rebuilt += p.separator;
    }
    line = rebuilt;
    return true;
}

// A distance of nothing from the base point would give the base point again,
// which no tool can use.
bool nothingFromBase(double v) {
    if (std::fabs(v) >= 1e-9) return false;
    setStatus("La distancia tiene que ser mayor que 0.");
    return true;
}

void sendWithHeightAxis(Tool& tool, Vec3 point, const Plane& plane) {
    Vec3 q, w;
    if (tool.heightAxis(q, w)) {
        Vec3 unit = vecNormalize(w);
        if (vecLength(unit) > 0) point = q + unit * vecDot(point - q, unit);
    }
    sendPointToTool(point, plane);
}

}  // namespace

// A typed size or coordinate beyond a kilometre is a slip of the keyboard
// in a modeller of things at human scale (an extrusion of 1e9 mm would be
// 1,000 km tall): it is refused with a sentence rather than built.
constexpr double kReasonableLength = 1e6;

bool reasonableLength(double millimetres, const std::string& typed) {
    if (std::fabs(millimetres) <= kReasonableLength) return true;
    setStatus("«" + typed + "» (" + formatLength(millimetres, 0) +
              ") pasa de 1 km: es demasiado para un modelo a escala humana; escribe una medida menor.");
    return false;
}

Vec3 planeDirection(const Plane& plane, double angleDegrees) {
    double a = angleDegrees * std::numbers::pi / 180.0;
    return plane.u * std::cos(a) + plane.v * std::sin(a);
}

bool readTypedNumber(std::string_view text, double limit, double& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Only digits, the point and an exponent: from_chars alone would also
    // take "inf", "nan" and hexadecimal forms.
    std::string_view body = text.substr(i);
    if (body.empty() || !(std::isdigit((unsigned char)body[0]) || body[0] == '.')) return false;
    for (char c : body)
        if (!(std::isdigit((unsigned char)c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
    double v = 0;
    auto res = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != body.data() + body.size()) return false;
    if (!std::isfinite(v) || std::fabs(v) > limit) return false;
    value = negative ? -v : v;
    return true;
}

int typedInputView() {
    const ViewSelection& sel = viewSelection();
    int index = sel.hoveredView >= 0 ? sel.hoveredView : sel.activeView;
    if (index < 0 || index >= kViewRecordCount) index = kPerspectiveView;
    return index;
}

Plane typedInputPlane() { return viewPlane(viewRecords()[size_t(typedInputView())]); }

std::string typedPlaneNote(const std::string& typed) {
    const Tool* tool = activeTool();
    if (!tool || typed.empty() || typed.find_first_of(",<") == std::string::npos || typed.find(':') != std::string::npos)
        return {};
    // Three numbers are world coordinates: no plane is involved.
    if (std::count(typed.begin(), typed.end(), ',') >= 2 && typed.find('<') == std::string::npos) return {};
    const char* label = viewRecords()[size_t(typedInputView())].label;
    return std::string("plano de «") + (label && *label ? label : "Perspectiva") + "»";
}

void parseCommandInput() {
    std::string line = std::move(commandText());
    commandText().clear();
    if (!activeTool()) return;
    parseTypedLine(line);
}

void installTypedInput() { setTypedInputHandler(parseTypedLine); }

void parseTypedLine(const std::string& typed) {
    Tool* tool = activeTool();
    if (!tool) return;
    std::string line = typed;
    if (tool->wantsRawText()) {
        tool->onText(line);
        return;
    }
    if (tool->onTextCommand(line)) return;
    if (line.empty()) return;
    // A scale "a:b" (2:1 enlarges, 1:50 reduces) is read by the tools that
    // ask for one, as their own words above; here no tool took it:
    //   "No entiendo «…». Escribe la escala como 1:50 o 2:1." when it is no
    //   scale, "Aquí no se espera una escala." when nothing asks for one.
    if (line.find(':') != std::string::npos) {
        double factor = 0;
        setStatus(parseScaleText(line, factor) ? "Aquí no se espera una escala."
                                               : "No entiendo «" + line + "». Escribe la escala como 1:50 o 2:1.");
        return;
    }
    if (!expressionPass(line)) return;

    const std::string unreadable =
        "No entiendo «" + line + "». Escribe un número, coordenadas x,y o polares distancia<ángulo.";
    std::string_view rest = line;
    bool relative = false;
    if (!rest.empty() && (rest[0] == 'r' || rest[0] == '@')) {
        relative = true;
        rest.remove_prefix(1);
    }

    enum class Form { Single, Coordinates, Polar, AngleLock } form = Form::Single;
    double numbers[3] = {0, 0, 0};
    int count = 0;
    double distance = 0, angle = 0;
    size_t lt = rest.find('<');
    if (lt != std::string_view::npos) {
        if (!readTypedNumber(rest.substr(lt + 1), kMaxTypedAngle, angle)) {
            setStatus(unreadable);
            return;
        }
        if (lt == 0) {
            if (relative) {
                setStatus(unreadable);
                return;
            }
            form = Form::AngleLock;
        } else {
            if (!readTypedNumber(rest.substr(0, lt), kMaxTypedValue, distance)) {
                setStatus(unreadable);
                return;
            }
            form = Form::Polar;
        }
    } else {
        std::string_view body = rest;
        // One trailing comma is tolerated: "10," is 10.
        if (!body.empty() && body.back() == ',') body.remove_suffix(1);
        size_t start = 0;
        while (true) {
            size_t comma = body.find(',', start);
            std::string_view piece = body.substr(start, comma == std::string_view::npos ? body.npos : comma - start);
            if (count == 3 || !readTypedNumber(piece, kMaxTypedValue, numbers[count])) {
                setStatus(unreadable);
                return;
            }
            ++count;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        form = count == 1 ? Form::Single : Form::Coordinates;
    }

    Vec3 base;
    bool hasBase = tool->basePoint(base);
    double f = unitFactor();
    const Plane plane = typedInputPlane();
    const SnappedCursor& cursor = snappedCursor();
    AngleLock& lock = angleLock();

    switch (form) {
    case Form::Single: {
        double v = numbers[0];
        const bool length = lock.on || tool->numberIsLength();
        if (length) v *= f;
        if (length && !reasonableLength(v, line)) return;
        if (lock.on && tool->pickMode() == PickMode::Points && hasBase) {
            if (nothingFromBase(v)) return;
            sendPointToTool(base + lock.direction * v, cursor.plane);
            return;
        }
        if (tool->onNumber(v)) return;
        if (tool->pickMode() == PickMode::Points && hasBase && cursor.valid) {
            Vec3 towards = vecNormalize(cursor.point - base);
            if (vecLength(towards) > 0) {
                if (nothingFromBase(v)) return;
                sendPointToTool(base + towards * v, cursor.plane);
                return;
            }
        }
        setStatus("Aquí no se espera un número suelto.");
        return;
    }
    case Form::Polar: {
        if (tool->pickMode() != PickMode::Points) {
            setStatus("Aquí no se esperan coordenadas.");
            return;
        }
        if (relative && !hasBase) {
            setStatus("Las polares relativas (@) necesitan un punto base.");
            return;
        }
        if (!reasonableLength(distance * f, line)) return;
        Vec3 from = relative ? base : plane.origin;
        sendWithHeightAxis(*tool, from + planeDirection(plane, angle) * (distance * f), plane);
        return;
    }
    case Form::Coordinates: {
        if (tool->pickMode() != PickMode::Points) {
            setStatus("Aquí no se esperan coordenadas.");
            return;
        }
        for (double& n : numbers) n *= f;
        // Each typed coordinate (or relative offset) is a measure of the
        // model, held to the same kilometre as a typed length.
        for (int i = 0; i < count; ++i)
            if (!reasonableLength(numbers[i], line)) return;
        Vec3 offset = count == 2 ? plane.u * numbers[0] + plane.v * numbers[1] : Vec3{numbers[0], numbers[1], numbers[2]};
        Vec3 point;
        if (relative && hasBase)
            point = base + offset;
        else
            point = count == 2 ? plane.origin + offset : offset;
        sendWithHeightAxis(*tool, point, plane);
        return;
    }
    case Form::AngleLock:
        if (tool->pickMode() != PickMode::Points || !hasBase) {
            setStatus("El bloqueo de ángulo necesita un punto base: marca antes el primer punto.");
            return;
        }
        lock.on = true;
        lock.angleDegrees = angle;
        lock.direction = vecNormalize(planeDirection(plane, angle));
        setStatus("");
        return;
    }
}
