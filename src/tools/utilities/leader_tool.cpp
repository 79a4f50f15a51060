/*
 * Gathers clicks into an arrow tip, optional elbows and a text position, then turns one typed text
 * into a single leader object in the active document. Clicks pass through onPoint until it sets
 * textPhase_, which switches the tool to typed input, hides the options and lets onText through.
 * Enter during the clicks ends the tool when no point is placed, and otherwise makes the next
 * click the text position. The elbow count and the arrow head live outside the tool, so the next
 * leader starts with them.
 */
#include "tools/utilities/leader_tool.h"

#include "model/annotation.h"
#include "model/document.h"
#include "model/sanitize.h"
#include "tools/common/tool_options.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// Shared by every leader of the run: how many elbows are asked for (1 to 3)
// and the arrow head stored in the leader.
int leaderElbows = 1;
LeaderArrow runArrow = LeaderArrow::Filled;

// Two clicks closer than this are one.
constexpr double kSamePoint = 1e-9;

class LeaderTool : public Tool {
public:
    PickMode pickMode() override { return textPhase_ ? PickMode::TypedInput : PickMode::Points; }

    std::string prompt() override {
        if (textPhase_) return "Texto de la nota (Mayús+Intro: otra línea; hasta 10 líneas)  ·  Intro para crear";
        const int n = int(points_.size());
        if (n == 0) return "Punto al que señala la flecha";
        if (n < leaderElbows + 1) {
            std::string p = "Codo";
            if (leaderElbows >= 2) p += " " + std::to_string(n) + " de " + std::to_string(leaderElbows);
            return p + " (opcional)  ·  o Intro para ir directo a la posición del texto";
        }
        return "Posición del texto";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (textPhase_) return;
        // The Z is dropped, so the leader lies flat at Z = 0 and the distance test below compares
        // x and y alone.
        const Vec3 p{point.x, point.y, 0};
        // A click repeated on the last point is ignored; otherwise it would use up an elbow or
        // place the text on top of it.
        if (!points_.empty() && vecLength(p - points_.back()) < kSamePoint) return;
        // The first click is the tip whatever the options say. With two elbows, points_ grows
        // while it holds fewer than 3 points, so the fourth click falls through and becomes the
        // text position. Lowering the count midway keeps the elbows already placed.
        if (points_.empty() || (int(points_.size()) < leaderElbows + 1 && !straightToText_)) {
            points_.push_back(p);
            return;
        }
        textPosition_ = p;
        textPhase_ = true;
    }

    void onEnter() override {
        if (textPhase_) return;
        if (points_.empty())
            finished = true;
        else
            straightToText_ = true;
    }

    bool basePoint(Vec3& out) override {
        if (textPhase_ || points_.empty()) return false;
        out = points_.back();
        return true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)plane;
        std::vector<Vec3> line = points_;
        line.push_back(textPhase_ ? textPosition_ : Vec3{cursor.x, cursor.y, 0});
        if (line.size() >= 2) pushPreviewObject(out, line, PreviewLine::Open);
    }

    void options(std::vector<ToolOpt>& out) override {
        if (textPhase_) return;
        for (int n = 1; n <= 3; ++n)
            addToolOpt(out, choiceLabel("Codos: " + std::to_string(n), leaderElbows == n), [n] { leaderElbows = n; });
        for (int k = 0; k < 5; ++k)
            addToolOpt(out, choiceLabel(leaderArrowName(LeaderArrow(k)), runArrow == LeaderArrow(k)),
                       [k] { runArrow = LeaderArrow(k); });
    }

    bool wantsRawText() override { return textPhase_; }

    void onText(const std::string& line) override {
        if (!textPhase_ || line.empty()) return;
        std::string text = line;
        // The text is shortened in place before the object is made; the result only chooses the
        // status message.
        const bool cut = clampLeaderText(text);
        Document& doc = activeDocument();
        pushUndo();
        Object o = newCurveObject({}, false, "Directriz", activeDocument().currentLayer);
        o.annot = AnnotLeader;
        // The order matters to readers of the object: tip first, then the elbows, the text
        // position last.
        std::vector<Vec3> anchors = points_;
        anchors.push_back(textPosition_);
        o.controlPoints = std::move(anchors);
        o.text = std::move(text);
        setLeaderArrow(o, runArrow);
        o.textHeight = doc.page.textHeight;
        o.extras.edit().annotScale = paperToModelFactor();
        doc.add(std::move(o));
        setStatus(cut ? "Directriz creada. El texto pasaba de 10 líneas o de 200 caracteres por línea: se ha recortado."
                      : "Directriz creada.");
        finished = true;
    }

private:
    std::vector<Vec3> points_;  // the arrow tip, then the elbows
    bool textPhase_ = false;
    Vec3 textPosition_{0, 0, 0};
    bool straightToText_ = false;
};

}  // namespace

const char* leaderArrowName(LeaderArrow head) {
    // The names of the heads, in the order of their numbers.
    static constexpr const char* kNames[5] = {"Cerrada", "Abierta", "Oblicua", "Sin flecha", "Punto"};
    const int32_t k = static_cast<int32_t>(head);
    // A number outside 0 to 4 gets the first name instead of reading past the table.
    return k >= 0 && k < 5 ? kNames[k] : kNames[0];
}

std::unique_ptr<Tool> newLeaderTool() { return std::make_unique<LeaderTool>(); }
