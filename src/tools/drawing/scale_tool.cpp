/*
 * Scales the selection about a base point in one of three ways: by one factor, by comparing a
 * known length with a new one, or by separate factors typed for the axes. The first point after
 * the selection sets the base; from then on mode_ decides which handler takes the input. The two
 * uniform ways hand a matrix to transformObjects, while the axes way rebuilds each object with
 * scaledObject after checking them all. Switching modes goes through resetMode, which drops
 * half-given input but keeps the base. A refused factor shows a message and leaves the tool open.
 */
#include "tools/drawing/scale_tool.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "geom/scale_ops.h"
#include "model/document.h"
#include "model/number_format.h"
#include "tools/common/transform_objects.h"
#include "tools/common/typed_scale.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTiny = 1e-9;

// kFactor is the mode at the start and the only one in which step_ goes on to 2. The others stay
// at step 1, and kReference counts its own progress in refStep_.
enum Mode : int { kFactor = 0, kReference = 1, kAxes = 2 };

std::string lowerCase(std::string text) {
    // The cast matters because tolower is undefined for negative char values, which bytes of
    // accented letters can be.
    for (char& c : text) c = char(std::tolower((unsigned char)c));
    return text;
}

// A whole piece read as a decimal number (sign, digits, point, exponent).
bool readPiece(std::string piece, double& value) {
    // A comma still present here is a decimal comma, because parseFactorList keeps commas inside
    // pieces only when it splits on semicolons or blanks: 0,5 reads as 0.5.
    for (char& c : piece)
        if (c == ',') c = '.';
    const char* begin = piece.data();
    const char* end = begin + piece.size();
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    // Keeps out words such as inf and nan, which from_chars would read as numbers.
    for (const char* p = begin; p != end; ++p)
        if (!(std::isdigit((unsigned char)*p) || *p == '.' || *p == '-' || *p == '+' || *p == 'e' || *p == 'E'))
            return false;
    auto res = std::from_chars(begin, end, value, std::chars_format::general);
    // The number must use up the whole piece: 1-2 passes the character test, but reading stops
    // after the 1, so it is refused.
    return res.ec == std::errc() && res.ptr == end;
}

Mat4 uniformAbout(Vec3 base, double f) { return scaleMatrixAbout(base, f, f, f); }

class ScaleTool : public SelTool {
public:
    ScaleTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona los fendros a escalar";
    }

    void apply() override {}
    PickMode pickModeAfter() override { return mode_ == kAxes ? PickMode::TypedInput : PickMode::Points; }
    bool numberIsLength() override { return false; }
    // Several factors on one line do not make a single number, so the axes mode asks for the line
    // as typed and reads it in onText.
    bool wantsRawText() override { return !selecting && step_ > 0 && mode_ == kAxes; }
    bool acceptsDragPoints() override { return !selecting && step_ > 0 && mode_ == kReference; }

    std::string promptAfter() override {
        if (step_ == 0) return "Punto base de la escala";
        if (mode_ == kAxes)
            return sheetsActive() ? "Factores X e Y, p. ej. «2 0.5» (o «2;0,5»); un solo número escala igual  ·  "
                                    "Intro aplica"
                                  : "Factores X, Y y Z, p. ej. «2 1 0.5» (o «2;1;0,5»); un solo número escala "
                                    "igual  ·  Intro aplica";
        if (mode_ == kReference) {
            if (refStep_ == 0) return "Referencia: primer punto de la longitud conocida  ·  o escribe esa longitud";
            if (refStep_ == 1) return "Referencia: segundo punto  ·  o escribe la longitud";
            return "Nueva longitud: marca un punto (con vista previa)  ·  o escribe la longitud";
        }
        return step_ == 1 ? "Punto de referencia  ·  o escribe el factor de escala" : "Segundo punto (tamaño final)";
    }

    // Applies nothing by itself; the factors arrive through onText.
    void onEnterAfter() override {
        if (step_ > 0 && mode_ == kAxes) setStatus("Escribe los factores (por ejemplo 2 1 0.5) y pulsa Intro.");
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting || step_ == 0) return;
        if (mode_ == kFactor) {
            // The mode buttons disappear once the reference point is set, though onTextCommand
            // still accepts the mode words then. The actions capture this, so they must not be run
            // after the tool is gone.
            if (step_ != 1) return;
            out.push_back({"Ejes (E)", [this] { toAxesMode(); }});
            out.push_back({"Referencia (R)", [this] { toReferenceMode(); }});
        } else if (mode_ == kReference) {
            out.push_back({"Volver al factor", [this] { backToFactor(); }});
            out.push_back({"Ejes", [this] { toAxesMode(); }});
        } else {
            out.push_back({"Volver al factor", [this] { backToFactor(); }});
            out.push_back({"Referencia", [this] { toReferenceMode(); }});
        }
    }

    // Returning false means the line was not taken. Typed scales are tried only in the factor
    // mode, ahead of the mode words.
    bool onTextCommand(const std::string& line) override {
        if (selecting || step_ == 0) return false;
        // A factor typed as a scale: "1:2" halves, "2:1" doubles.
        if (mode_ == kFactor && takeTypedScale(line, [this](double f) { applyFactor(f); })) return true;
        const std::string word = lowerCase(line);
        if (word == "e" || word == "ejes") {
            toAxesMode();
            return true;
        }
        if (word == "r" || word == "ref" || word == "referencia") {
            toReferenceMode();
            return true;
        }
        return false;
    }

    void onText(const std::string& line) override {
        const std::string word = lowerCase(line);
        // Tested before the factors are parsed, or the word would be reported as not understood.
        if (word == "r" || word == "ref" || word == "referencia") {
            toReferenceMode();
            return;
        }
        if (line.empty()) return;
        double factors[3];
        if (!parseFactorList(line, sheetsActive(), factors)) {
            setStatus("No entiendo «" + line +
                      "»: escribe uno, dos o tres factores separados por espacios o «;» (por ejemplo 2 1 0.5).");
            return;
        }
        applyAxes(factors);
    }

    bool basePoint(Vec3& out) override {
        if (selecting || step_ == 0 || mode_ == kAxes) return false;
        if (mode_ == kFactor) {
            out = base_;
            return true;
        }
        // The first point of the known length has nothing to be measured from. After it the base
        // is the picked start, or the scale's base point if the known length was typed.
        if (refStep_ == 0) return false;
        out = refStep_ == 1 || knownPicked_ ? knownStart_ : base_;
        return true;
    }

    bool cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) override {
        if (!selecting && step_ > 0) {
            if (mode_ == kReference && refStep_ == 1) {
                out = formatLength(vecLength(cursor - knownStart_), 2);
                return true;
            }
            if (mode_ == kReference && refStep_ == 2) {
                // With a known length of 4 and the cursor 6 away, this shows the 6 and a factor of
                // 1.5.
                const double d = vecLength(cursor - newLengthFrom());
                out = formatLength(d, 2) + "  ·  × " + formatNumber(referenceRatio(d), 3);
                return true;
            }
            if (mode_ == kFactor && step_ == 2) {
                // The divisor cannot be zero, because onPoint refuses a reference point that lies
                // on the base.
                out = "× " + formatNumber(vecLength(cursor - base_) / vecLength(reference_ - base_), 3);
                return true;
            }
        }
        return Tool::cursorReadout(cursor, plane, out);
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting) return;
        if (step_ == 0) {
            base_ = point;
            step_ = 1;
            return;
        }
        if (mode_ == kReference) {
            if (refStep_ == 0) {
                knownStart_ = point;
                knownPicked_ = true;
                refStep_ = 1;
            } else if (refStep_ == 1) {
                // The length is stored before it is tested, but refStep_ stays at 1 on failure, so
                // the next point overwrites it.
                knownLength_ = vecLength(point - knownStart_);
                if (!(knownLength_ >= kTiny)) {
                    setStatus("La longitud de referencia es 0: marca otro punto o escribe la longitud.");
                    return;
                }
                refStep_ = 2;
            } else {
                applyReference(vecLength(point - newLengthFrom()));
            }
            return;
        }
        // In the axes mode points after the base have no meaning and are dropped.
        if (mode_ != kFactor) return;
        if (step_ == 1) {
            if (!(vecLength(point - base_) >= kTiny)) return;
            reference_ = point;
            step_ = 2;
            return;
        }
        // The factor is the ratio of the distances to the base: a reference 2 away and a final
        // point 5 away give 2.5. A final point on the base would shrink everything to nothing and
        // is ignored.
        const double f = vecLength(point - base_) / vecLength(reference_ - base_);
        if (!(f >= kTiny)) return;
        applyFactor(f);
    }

    bool onNumber(double x) override {
        if (selecting || step_ == 0) return false;
        if (mode_ == kFactor) {
            // The sign is dropped, so -2 scales by 2 and does not mirror.
            if (!(std::fabs(x) >= kTiny)) return false;
            applyFactor(std::fabs(x));
            return true;
        }
        if (mode_ != kReference) return false;
        // Returns true because the number was dealt with, even if only by a message; the step is
        // unchanged.
        if (!std::isfinite(x) || x <= 0) {
            setStatus("La longitud tiene que ser un número mayor que 0.");
            return true;
        }
        // A typed known length is accepted even after its first point was picked. Clearing
        // knownPicked_ then makes the new length start from the base instead of that point.
        if (refStep_ < 2) {
            // unitFactor brings the typed number to the units of the picked distances, so typed
            // and picked lengths can be divided by each other.
            knownLength_ = x * unitFactor();
            knownPicked_ = false;
            refStep_ = 2;
        } else {
            applyReference(x * unitFactor());
        }
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        if (selecting || step_ == 0) return;
        out.markers.push_back(base_);
        if (mode_ == kAxes) {
            previewAxes(out);
        } else if (mode_ == kFactor) {
            if (step_ != 2) return;
            const double f = vecLength(cursor - base_) / vecLength(reference_ - base_);
            if (f > kTiny) addMovedPreview(out, selected, uniformAbout(base_, f));
        } else if (refStep_ == 1) {
            pushPreviewObject(out, {knownStart_, cursor}, PreviewLine::Open);
        } else if (refStep_ == 2) {
            const Vec3 from = newLengthFrom();
            pushPreviewObject(out, {from, cursor}, PreviewLine::Open);
            const double ratio = referenceRatio(vecLength(cursor - from));
            std::string message;
            // A factor that fails the check gets no preview. Its message is dropped here, since
            // this runs while the cursor is still moving.
            if (checkScaleFactor(ratio, message)) addMovedPreview(out, selected, uniformAbout(base_, ratio));
        }
    }

private:
    // Goes back to the state just after the base point. reference_ and knownStart_ may keep old
    // values, as they are set again before they are read.
    void resetMode(int mode) {
        mode_ = mode;
        step_ = 1;
        refStep_ = 0;
        knownPicked_ = false;
        knownLength_ = 0;
    }
    void backToFactor() {
        resetMode(kFactor);
        setStatus("");
    }
    void toAxesMode() {
        resetMode(kAxes);
        setStatus("Escala por ejes: escribe los factores.");
    }
    void toReferenceMode() {
        resetMode(kReference);
        setStatus("Escala por referencia: indica la longitud actual y la nueva.");
    }

    // Where the new length is measured from: the known start when it was
    // picked, else the base.
    Vec3 newLengthFrom() const { return knownPicked_ ? knownStart_ : base_; }
    // Gives 0 while there is no known length, which avoids dividing by zero.
    double referenceRatio(double d) const { return knownLength_ > kTiny ? d / knownLength_ : 0.0; }

    void applyFactor(double f) {
        std::string message;
        if (!checkScaleFactor(f, message)) {
            setStatus(message);
            return;
        }
        transformObjects(selected, uniformAbout(base_, f), false);
        setStatus("Escala × " + formatNumber(f, 4) + ".");
        finished = true;
    }

    void applyReference(double newLength) {
        double f = 0;
        std::string message;
        if (!scaleByReference(knownLength_, newLength, f, message)) {
            setStatus(message);
            return;
        }
        transformObjects(selected, uniformAbout(base_, f), false);
        setStatus("Escala por referencia: " + formatLength(knownLength_, 2) + " → " + formatLength(newLength, 2) +
                  " (× " + formatNumber(f, 4) + ").");
        finished = true;
    }

    void applyAxes(const double f[3]) {
        std::string message;
        if (!checkScaleFactors(f[0], f[1], f[2], message)) {
            setStatus(message);
            return;
        }
        // All the objects are checked before the checkpoint and the first replacement, so a
        // refusal leaves the document untouched instead of half scaled.
        Document& doc = activeDocument();
        std::string firstRefusal;
        int refused = 0;
        for (const auto& o : selected) {
            std::string why;
            if (checkMovable(*o, doc, why)) continue;
            // Only the first reason is kept for the message and the rest are counted: with three
            // refusals the text ends in (y 2 más).
            if (refused++ == 0) firstRefusal = why;
        }
        if (refused > 0) {
            std::string text = "No se escala por ejes: " + firstRefusal;
            if (refused > 1) text += " (y " + std::to_string(refused - 1) + " más)";
            setStatus(text + ". Usa un factor igual en los tres ejes o descompón el componente.");
            return;
        }
        // One checkpoint before the loop makes the whole selection a single undo step. Each result
        // takes its object's place under the same id, and the counters add up over all of them for
        // the message.
        pushUndo();
        ScaleCounters counters;
        for (const auto& o : selected) doc.replace(o->id, scaledObject(*o, base_, f[0], f[1], f[2], counters));
        std::string text = "Escala X × " + formatNumber(f[0], 4) + ", Y × " + formatNumber(f[1], 4);
        // Z is left out on sheets, where parseFactorList has already set it to 1.
        if (!sheetsActive()) text += ", Z × " + formatNumber(f[2], 4);
        text += ".";
        // Adds a sentence only for a count other than zero, with the singular wording for exactly
        // one.
        auto count = [&text](int n, const char* one, const char* many) {
            if (n != 0) text += " " + std::to_string(n) + (n == 1 ? one : many);
        };
        count(counters.circlesToEllipses, " círculo pasa a elipse.", " círculos pasan a elipse.");
        count(counters.curvesToPolylines, " arco o curva con arcos pasa a polilínea.",
              " arcos o curvas con arcos pasan a polilínea.");
        count(counters.solidsToMeshes, " sólido paramétrico queda como malla libre.",
              " sólidos paramétricos quedan como malla libre.");
        setStatus(text);
        finished = true;
    }

    // The selection scaled by the factors typed so far, while they are
    // being typed.
    void previewAxes(ToolPreview& out) const {
        // The command text is parsed again at each draw, so the preview follows the typing. Text
        // that is incomplete or not accepted shows no scaled objects.
        double f[3];
        std::string message;
        if (!parseFactorList(commandText(), sheetsActive(), f) || !checkScaleFactors(f[0], f[1], f[2], message))
            return;
        ScaleCounters counters;
        std::vector<std::shared_ptr<const Object>> heavy;
        for (const auto& o : selected) {
            // Meshes with more vertex data than the limit are not rebuilt for each draw; they are
            // gathered and previewed through one matrix with the same factors.
            if (o->isMesh && o->mesh->vertices.size() * sizeof(Vec3) > kMaxMovedPreviewVertexBytes) {
                heavy.push_back(o);
                continue;
            }
            Object scaled = scaledObject(*o, base_, f[0], f[1], f[2], counters);
            if (!o->isMesh) scaled.recompute();
            out.ghostObjects.push_back(std::move(scaled));
        }
        if (!heavy.empty()) addMovedPreview(out, heavy, scaleMatrixAbout(base_, f[0], f[1], f[2]));
    }

    int step_ = 0;
    int mode_ = kFactor;
    // 0 waits for the first point of the known length, 1 for its second point and 2 for the new
    // length. A typed known length jumps straight to 2.
    int refStep_ = 0;
    Vec3 base_{0, 0, 0};
    Vec3 reference_{0, 0, 0};
    Vec3 knownStart_{0, 0, 0};
    // True while the known length comes from picked points, so that newLengthFrom can measure the
    // new one from the same start.
    bool knownPicked_ = false;
    // In the same units as picked distances; 0 means not given yet.
    double knownLength_ = 0;
};

}  // namespace

// Splits on one kind of separator only: semicolons if there are any, else blanks, else commas. So
// 2;0,5 and 2 0,5 both give 2 and 0.5, while 2,1,3 gives three factors.
bool parseFactorList(const std::string& text, bool sheets, double factors[3]) {
    std::string separators = ",";
    if (text.find(';') != std::string::npos)
        separators = ";";
    else if (text.find_first_of(" \t") != std::string::npos)
        separators = " \t";
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            // Empty pieces are dropped, so several blanks in a row separate like one.
            if (!piece.empty()) pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    // Text made only of separators also ends here, with no pieces.
    if (pieces.empty() || pieces.size() > 3) return false;
    // Values are read into a local array, so the caller's factors stay as they were when a later
    // piece fails.
    double values[3];
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!readPiece(pieces[i], values[i])) return false;
    // One number fills all three axes, and two leave Z at 1. The sheet rule comes last so that it
    // overrides both: a single 2 on a sheet gives 2, 2, 1.
    if (pieces.size() == 1) values[1] = values[2] = values[0];
    if (pieces.size() == 2) values[2] = 1;
    if (sheets) values[2] = 1;
    for (int i = 0; i < 3; ++i) factors[i] = values[i];
    return true;
}

std::unique_ptr<Tool> newScaleTool() { return std::make_unique<ScaleTool>(); }
