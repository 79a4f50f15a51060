/*
 * Supplies the default cursor text, the filter that turns the document's selection into objects a
 * tool can use, and the two reusable tool bases. A SelTool runs that filter at start and again at
 * Enter until enough objects pass; from then on its pick mode, prompt and Enter come from the
 * After methods. The filter takes its hidden categories from a replaceable source, which counts as
 * hiding nothing while unset.
 */
#include "workspace/tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/categories.h"
#include "model/document.h"
#include "workspace/shell_services.h"
#include "workspace/tool_registry.h"
#include "workspace/work_units.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

std::function<std::uint32_t()>& hiddenSource() {
    static std::function<std::uint32_t()> source;
    return source;
}

}  // namespace

bool Tool::cursorReadout(const Vec3& cursor, const Plane& plane, std::string& out) {
    Vec3 base;
    if (!basePoint(base)) return false;
    Vec3 d = cursor - base;
    double e = std::sqrt(vecDot(d, d));
    // Written as a negated comparison so that a NaN distance is refused along with a cursor on the
    // base point.
    if (!(e >= 1e-9)) return false;
    out = formatLength(e, 2);
    double l = vecDot(d, plane.u), m = vecDot(d, plane.v);
    // Straight along the normal there is no direction to measure, so angle and z are both left
    // out. With u, v and normal as the axes, an offset of (3, 4, 12) reads 13, the angle atan2(4,
    // 3), then z 12; (0, -2, 0) gives -π/2, shown as 3π/2.
    bool inPlane = std::hypot(l, m) > 1e-9 * e;
    if (inPlane) {
        double a = std::atan2(m, l);
        if (a < 0) a += kTwoPi;
        out += "   " + formatAngle(a);
    }
    double h = vecDot(d, plane.normal);
    if (std::fabs(h) > 1e-6 * e && inPlane) out += "   z " + formatLength(h, 2);
    return true;
}

std::vector<std::shared_ptr<const Object>> editableSelection(const Document& doc, PickKinds kindFilter,
                                                             std::uint32_t hiddenMask) {
    std::vector<std::shared_ptr<const Object>> out;
    for (std::int32_t id : doc.selection) {
        std::shared_ptr<const Object> o = doc.find(id);
        if (!o || std::find(out.begin(), out.end(), o) != out.end()) continue;
        ObjectCategory category = objectCategory(*o);
        // Bit n hides category n, so mask 5 hides 0 and 2. The range test comes first because
        // shifting by a negative amount or by 32 and more is undefined; categories outside 0 to 31
        // count as visible.
        bool hidden = category >= 0 && category < 32 && ((hiddenMask >> std::uint32_t(category)) & 1u);
        if (!doc.isEditable(*o) || hidden) continue;
        if (admitsObject(kindFilter, *o)) out.push_back(std::move(o));
    }
    return out;
}

void setHiddenCategorySource(std::function<std::uint32_t()> source) { hiddenSource() = std::move(source); }

std::uint32_t hiddenCategoriesForTools() { return hiddenSource() ? hiddenSource()() : 0u; }

void SelTool::start() { retake(false); }

PickMode SelTool::pickMode() { return selecting ? PickMode::Objects : pickModeAfter(); }

std::string SelTool::prompt() {
    return selecting ? selectionPrompt + "  ·  Intro o clic derecho para continuar" : promptAfter();
}

void SelTool::onEnter() {
    if (selecting)
        retake(true);
    else
        onEnterAfter();
}

void SelTool::retake(bool report) {
    const Document& doc = activeDocument();
    selected = editableSelection(doc, kindFilter, hiddenCategoriesForTools());
    if (int(selected.size()) >= minCount) {
        // The phase changes, and apply runs, only once.
        if (selecting) {
            // Cleared before apply so that code called from it already sees the later phase, and a
            // nested retake cannot apply again.
            selecting = false;
            apply();
        }
        return;
    }
    // With minCount 2, one usable object gets the count message, while a selection with no usable
    // object gets the last one.
    if (!report) return;
    if (doc.selection.empty())
        setStatus("No hay nada seleccionado");
    else if (!selected.empty() && minCount > 1)
        setStatus("Hacen falta al menos " + std::to_string(minCount));
    else
        setStatus("Lo seleccionado no vale para esta herramienta");
}

// An empty line also finishes the tool, without a commit. The flag is set first because the
// members may be gone after the call.
void AskText::onText(const std::string& line) {
    finished = true;
    // The callback may start another tool, which deletes this one while the
    // call runs: call a copy.
    std::function<void(const std::string&)> commit = onCommit;
    if (!line.empty() && commit) commit(line);
}

void askText(const std::string& title, const std::string& prompt, std::function<void(const std::string&)> onCommit) {
    auto tool = std::make_unique<AskText>();
    tool->name = title;
    tool->promptText = prompt;
    tool->onCommit = std::move(onCommit);
    setActiveTool(std::move(tool));
}
