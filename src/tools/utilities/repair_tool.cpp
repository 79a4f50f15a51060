/*
 * Tries the repair on every selected mesh whenever the selection or an option changes, and keeps
 * the outcomes so that Enter only has to swap them in. evaluate() fills repairs_ from the
 * selection and the shared options and writes the report; onEnterAfter() goes through those same
 * entries, checks each against the live document and replaces the ones that would change. The
 * document stays untouched until then. A change of option has to be followed by evaluate(), since
 * Enter applies whatever repairs_ holds. The preview draws from the unrepaired meshes, through a
 * cache of their open loops.
 */
#include "tools/utilities/repair_tool.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh_query.h"
#include "model/document.h"
#include "solids/mesh_check.h"
#include "solids/mesh_repair.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/tool_options.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The options, kept for every later use of the tool in this run.
RepairOptions repairOptions;

// The open-edge preview skips larger meshes and draws at most this many
// loops of each.
constexpr size_t kPreviewMaxTriangles = 300000;
constexpr size_t kPreviewMaxLoops = 200;

// One selected mesh and what the repair would make of it.
struct RepairPiece {
    // The exact object that was evaluated. canApply() compares this pointer with the document's
    // current one to notice later edits, and holding it keeps the mesh alive if the document drops
    // it.
    std::shared_ptr<const Object> object;
    TriMesh repaired;
    RepairResult result;
    bool ok = false;
    std::string message;  // why the repair failed

    // These six counters alone make a piece worth replacing. Remaining holes are not among them,
    // so a mesh whose only trouble is a hole left uncapped counts as unchanged. A failed repair is
    // no change either, whatever its counters hold.
    bool hasChanges() const {
        const RepairResult& r = result;
        return ok && (r.weldedVertices != 0 || r.removedDegenerate != 0 || r.removedDuplicates != 0 ||
                      r.flippedTriangles != 0 || r.reorientedPieces != 0 || r.cappedHoles != 0);
    }
};

const char* yesNo(bool on) { return on ? "Sí" : "No"; }

class RepairTool : public SelTool {
public:
    RepairTool() {
        kindFilter = PickKinds::Meshes;
        minCount = 1;
        selectionPrompt = "Selecciona las mallas (sólidos o superficies) que reparar";
    }

    void apply() override { evaluate(); }
    PickMode pickModeAfter() override { return PickMode::TypedInput; }
    bool numberIsLength() override { return true; }

    std::string promptAfter() override {
        if (askingTolerance_) return "Tolerancia para unir vértices (0 = automática, 1e-6 de la diagonal)";
        return "Intro aplica los cambios · Esc cancela · opciones a la derecha";
    }

    // A number is taken only after the tolerance option was chosen. Zero passes, as it stands for
    // the automatic tolerance; a negative or non-finite value is refused and the question stays
    // open.
    bool onNumber(double value) override {
        if (!askingTolerance_ || !std::isfinite(value) || value < 0) return false;
        repairOptions.weldTolerance = value;
        askingTolerance_ = false;
        evaluate();
        return true;
    }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        RepairOptions& o = repairOptions;
        addToolOpt(out, std::string("Unir vértices: ") + yesNo(o.weld), [this] {
            repairOptions.weld = !repairOptions.weld;
            evaluate();
        });
        // The button only opens the question. The tolerance in use and the current report stay as
        // they are until onNumber() gets a valid value.
        addToolOpt(out,
                   "Tolerancia " + (o.weldTolerance > 0 ? formatLength(o.weldTolerance, 2) : std::string("automática")),
                   [this] { askingTolerance_ = true; });
        addToolOpt(out, std::string("Quitar degenerados: ") + yesNo(o.removeDegenerate), [this] {
            repairOptions.removeDegenerate = !repairOptions.removeDegenerate;
            evaluate();
        });
        addToolOpt(out, std::string("Orientación: ") + yesNo(o.reorient), [this] {
            repairOptions.reorient = !repairOptions.reorient;
            evaluate();
        });
        static const char* const kHoleModes[] = {"no tapar", "los pequeños", "todos los planos"};
        // A mode outside 0 to 2 is shown as 0. The next mode is worked out from the one shown: 0
        // goes to 1, and 2 goes to (2 + 1) % 3 = 0.
        const int mode = o.holeMode >= 0 && o.holeMode <= 2 ? o.holeMode : 0;
        addToolOpt(out, std::string("Huecos: ") + kHoleModes[mode], [this, mode] {
            repairOptions.holeMode = (mode + 1) % 3;
            evaluate();
        });
    }

    // Enter while the tolerance is being asked drops the question and applies the repair with the
    // tolerance already in use.
    void onEnterAfter() override {
        askingTolerance_ = false;
        Document& doc = activeDocument();
        // A piece that cannot be applied was either edited (or erased) since
        // it was evaluated, or sits on a locked or hidden layer; the refusal
        // says which, since only the first is mended by choosing again.
        int editable = 0, locked = 0, edited = 0;
        // This first pass only counts, so the undo step below is taken only when at least one
        // piece can be replaced.
        for (const RepairPiece& p : repairs_) {
            if (!p.hasChanges()) continue;
            if (canApply(doc, p))
                ++editable;
            else
                ++(doc.find(p.object->id) == p.object ? locked : edited);
        }
        if (editable == 0) {
            setStatus(refusalText(locked, edited));
            return;
        }
        pushUndo();
        int32_t holesLeft = 0;
        for (const RepairPiece& p : repairs_) {
            // Tested again right before the write, so a piece whose object is no longer the
            // evaluated one by now is left alone.
            if (!p.hasChanges() || !canApply(doc, p)) continue;
            const int32_t id = p.object->id;
            doc.replace(id, meshEditedCopy(*p.object, p.repaired));
            syncComponentCopies(id);
            // Only pieces that are replaced add to the holes reported; those of unchanged or
            // refused pieces are left out.
            holesLeft += p.result.remainingHoles;
        }
        std::string text = std::to_string(editable) + (editable == 1 ? " malla reparada." : " mallas reparadas.");
        if (holesLeft > 0)
            text += " Quedan " + std::to_string(holesLeft) +
                    " huecos sin tapar (grandes, no planos o mal formados): ciérralos con Tapar o Coser.";
        setStatus(text + " Comprueba el resultado con Comprobar malla.");
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        // Goes through all entries, so the open edges of pieces that failed or need no change are
        // drawn too.
        for (const RepairPiece& p : repairs_)
            for (const auto& loop : openLoopsOf(p.object)) pushPreviewObject(out, loop, PreviewLine::Closed | PreviewLine::Warning);
    }

private:
    // Why nothing can be applied, from the pieces with changes that are
    // locked and those edited since the evaluation.
    static const char* refusalText(int locked, int edited) {
        if (locked > 0 && edited > 0)
            return "Las piezas con cambios están bloqueadas o se han editado después de elegirlas: pulsa Esc y "
                   "vuelve a elegirlas.";
        if (locked > 0) return "Las piezas con cambios están bloqueadas.";
        if (edited > 0) return "Las piezas con cambios se han editado después de elegirlas: pulsa Esc y vuelve a elegirlas.";
        return "No hay nada que reparar con esas opciones (cambia las opciones a la derecha).";
    }

    // The piece is still in the document as it was repaired, and editable.
    static bool canApply(const Document& doc, const RepairPiece& p) {
        // Comparing pointers is enough because an edit puts another object under the same id. If
        // nothing is found the pointers differ, and the && stops before *now is read.
        const std::shared_ptr<const Object> now = doc.find(p.object->id);
        return now == p.object && doc.isEditable(*now);
    }

    // The first open-edge loops of the object's mesh as it is, none for a
    // mesh above the preview's limit. Objects never change, so the loops of
    // each are found once, not every frame (a large mesh takes longer than
    // a frame to walk).
    const std::vector<std::vector<Vec3>>& openLoopsOf(const std::shared_ptr<const Object>& object) {
        // The reference returned points into loopCache_ and holds only until a later call adds an
        // entry, which may move the others. The preview finishes with one object's loops before
        // asking for the next.
        for (const auto& [o, loops] : loopCache_)
            if (o == object) return loops;
        std::vector<std::vector<Vec3>> loops;
        const TriMesh& mesh = object->mesh.get();
        // triangles holds three indices per triangle, so the limit of 300000 triangles is reached
        // at 900000 entries. A mesh above it gets an empty list, which is cached as well.
        if (mesh.triangles.size() / 3 <= kPreviewMaxTriangles) {
            loops = openEdgeLoops(mesh);
            if (loops.size() > kPreviewMaxLoops) loops.resize(kPreviewMaxLoops);
        }
        loopCache_.emplace_back(object, std::move(loops));
        return loopCache_.back().second;
    }

    // Starts again from the selected meshes, never from an earlier repaired one, so switching an
    // option on and off brings back the earlier result instead of piling repairs up.
    void evaluate() {
        repairs_.clear();
        for (const auto& o : selected) {
            RepairPiece p;
            p.object = o;
            // A piece that fails stays in the list with ok false, so that its message or the count
            // of failures can be reported.
            p.ok = repairMesh(o->mesh.get(), repairOptions, p.repaired, p.result, p.message);
            repairs_.push_back(std::move(p));
        }
        if (repairs_.empty()) return;
        std::string text;
        if (repairs_.size() == 1) {
            const RepairPiece& p = repairs_.front();
            text = "«" + (p.object->name.empty() ? std::string("Malla") : p.object->name.str()) + "»: ";
            if (!p.ok) {
                text += p.message;
            } else {
                text += "se hará: " + repairReportText(p.result);
                // The present state of the mesh is added only when something would change.
                if (p.hasChanges()) text += "  Ahora: " + meshCheckText(p.result.before);
            }
        } else {
            // With several meshes the counters are added up into one report. Three meshes of which
            // one changes and one fails read "3 mallas: 1 con cambios", then the totals, then "(1
            // no se pueden reparar)".
            RepairResult total;
            int changed = 0, failed = 0;
            for (const RepairPiece& p : repairs_) {
                const RepairResult& r = p.result;
                total.weldedVertices += r.weldedVertices;
                total.removedDegenerate += r.removedDegenerate;
                total.removedDuplicates += r.removedDuplicates;
                total.flippedTriangles += r.flippedTriangles;
                total.reorientedPieces += r.reorientedPieces;
                total.cappedHoles += r.cappedHoles;
                total.remainingHoles += r.remainingHoles;
                if (p.hasChanges()) ++changed;
                if (!p.ok) ++failed;
            }
            text = std::to_string(repairs_.size()) + " mallas: " + std::to_string(changed) +
                   " con cambios. En total: " + repairReportText(total);
            if (failed > 0) text += " (" + std::to_string(failed) + " no se pueden reparar)";
        }
        setStatus(text);
    }

    std::vector<RepairPiece> repairs_;
    // Open loops by object. Each entry holds its object, so its address cannot be reused by
    // another one while the entry exists. evaluate() leaves the cache alone because the loops do
    // not depend on the options.
    std::vector<std::pair<std::shared_ptr<const Object>, std::vector<std::vector<Vec3>>>> loopCache_;
    // True from the click on the tolerance option until a valid number or Enter; it changes the
    // prompt and lets onNumber() accept input.
    bool askingTolerance_ = false;
};

}  // namespace

std::unique_ptr<Tool> newRepairTool() { return std::make_unique<RepairTool>(); }
