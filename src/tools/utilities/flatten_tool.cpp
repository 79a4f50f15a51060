#include "tools/utilities/flatten_tool.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geom/flatten.h"
#include "model/document.h"
#include "model/object_copy.h"
#include "platform/parallel_work.h"
#include "tools/common/curve_preview.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "view/view_camera.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The target (0 the view's work plane, 1 Z = 0, 2 three points), the
// tolerance (0: everything moves) and copies or replacement, kept for the
// run of the program.
int flattenTarget = 0;
double flattenTolerance = 0;
bool flattenReplace = false;

constexpr size_t kPreviewObjects = 200;
constexpr size_t kPreviewMeshIndices = 60000;
// Triangle corners and curve points a thread of the preview takes at the
// least: below twice this the objects are flattened on the calling thread.
constexpr size_t kPreviewWorkPerThread = 20000;
// Meshes below this many triangle indices keep their edge records between
// previews (a plane moved gives the same triangles), about 36 bytes a
// triangle.
constexpr size_t kKeptEdgesMeshIndices = 15000;

class FlattenTool : public SelTool {
public:
    FlattenTool() {
        kindFilter = PickKinds::Any;
        minCount = 1;
        selectionPrompt = "Selecciona curvas, superficies o sólidos que aplanar";
    }

    void apply() override {
        std::vector<std::shared_ptr<const Object>> kept;
        for (const auto& o : selected)
            if (o && o->annot == AnnotNone && (o->isMesh || o->points.size() >= 2)) kept.push_back(o);
        selected = std::move(kept);
        if (selected.empty()) {
            setStatus("No hay curvas ni mallas en la selección.");
            finished = true;
        }
    }

    PickMode pickModeAfter() override { return flattenTarget == 2 && planePoints_.size() <= 2 ? PickMode::Points : PickMode::TypedInput; }

    std::string promptAfter() override {
        if (awaitingTolerance_)
            return "Tolerancia: solo se aplana lo que esté a menos de esta distancia del plano (0 = todo)";
        if (flattenTarget == 2 && planePoints_.size() < 3)
            return "Punto " + std::to_string(planePoints_.size() + 1) + " de 3 del plano";
        return "Intro para aplanar  ·  opciones a la derecha";
    }

    void onPoint(const Vec3& point, const Plane& plane) override {
        (void)plane;
        if (selecting || flattenTarget != 2 || planePoints_.size() >= 3) return;
        planePoints_.push_back(point);
    }

    bool onNumber(double value) override {
        if (selecting || !awaitingTolerance_ || !std::isfinite(value) || value < 0) return false;
        flattenTolerance = value;
        awaitingTolerance_ = false;
        return true;
    }

    bool numberIsLength() override { return true; }

    void options(std::vector<ToolOpt>& out) override {
        if (selecting) return;
        const char* targets[] = {"Plano de trabajo", "Z = 0", "3 puntos"};
        for (int i = 0; i < 3; ++i)
            addToolOpt(out, choiceLabel(targets[i], flattenTarget == i), [this, i] {
                flattenTarget = i;
                planePoints_.clear();
            });
        addToolOpt(out, "Tolerancia " + (flattenTolerance == 0 ? std::string("—") : formatLength(flattenTolerance, 2)),
                   [this] { awaitingTolerance_ = true; });
        addToolOpt(out, flattenReplace ? "Reemplazar ✓" : "Copias ✓", [] { flattenReplace = !flattenReplace; });
    }

    void onEnterAfter() override {
        awaitingTolerance_ = false;
        Vec3 at, normal;
        if (!targetPlane(at, normal)) {
            setStatus("Los tres puntos están alineados: no definen un plano.");
            return;
        }
        struct Flat {
            std::shared_ptr<const Object> source;
            Object result;
        };
        std::vector<Flat> flats;
        int polylines = 0, failed = 0;
        std::string lastMessage;
        for (const auto& o : selected) {
            Object flat;
            bool converted = false;
            std::string message;
            if (!flattenToPlane(*o, at, normal, flattenTolerance, flat, &converted, message)) {
                ++failed;
                lastMessage = message;
                continue;
            }
            if (converted) ++polylines;
            flats.push_back({o, std::move(flat)});
        }
        if (flats.empty()) {
            setStatus(lastMessage.empty() ? "No se ha aplanado nada." : lastMessage);
            return;
        }
        pushUndo();
        Document& doc = activeDocument();
        for (Flat& f : flats) {
            const std::shared_ptr<const Object> now = doc.find(f.source->id);
            if (flattenReplace && now && doc.isEditable(*now)) {
                // In place: the same id and link, and the other copies of a
                // component piece follow it.
                f.result.linkId = f.source->linkId;
                doc.replace(f.source->id, std::move(f.result));
                syncComponentCopies(f.source->id);
            } else {
                f.result.id = 0;
                f.result.linkId = 0;
                f.result.linkTransform = Mat4{};
                f.result.groupId = 0;
                detachFromGeneratedView(f.result);
                doc.add(std::move(f.result));
            }
        }
        std::string status = std::to_string(flats.size()) + (flattenReplace ? " fendros aplanados." : " copias aplanadas.");
        if (polylines > 0)
            status += " " + std::to_string(polylines) +
                      " curvas (arcos, círculos…) pasan a polilínea: su plano no es paralelo al de destino.";
        if (failed > 0) status += " " + std::to_string(failed) + " sin crear: " + lastMessage;
        setStatus(status);
        finished = true;
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        if (selecting) return;
        out.markers.insert(out.markers.end(), planePoints_.begin(), planePoints_.end());
        Vec3 at, normal;
        if (!targetPlane(at, normal)) return;
        // The selection is fixed once taken and its objects never change,
        // so the flattened preview changes only with the plane and the
        // tolerance: it is made again only when one of them changes.
        if (!previewMade_ || !(at == previewAt_) || !(normal == previewNormal_) ||
            previewTolerance_ != flattenTolerance) {
            buildPreview(at, normal);
            previewMade_ = true;
            previewAt_ = at;
            previewNormal_ = normal;
            previewTolerance_ = flattenTolerance;
        }
        for (const auto& ghost : previewGhosts_) out.ghostObjects.push_back(ghost);
        for (size_t i = 0; i < previewLines_.polylines.size(); ++i)
            pushPreviewObject(out, previewLines_.polylines[i], closedIf(previewLines_.closedFlags[i]));
    }

private:
    // The target plane as a point and a normal; false for three points not
    // given yet or in a line.
    bool targetPlane(Vec3& at, Vec3& normal) const {
        if (flattenTarget == 1) {
            at = {0, 0, 0};
            normal = {0, 0, 1};
            return true;
        }
        if (flattenTarget == 2) {
            if (planePoints_.size() < 3) return false;
            at = planePoints_[0];
            normal = vecCross(planePoints_[1] - planePoints_[0], planePoints_[2] - planePoints_[0]);
            return vecLength(normal) > 1e-12;
        }
        const View* view = pointerView();
        const Plane p = view ? viewPlane(*view) : Plane{};
        at = p.origin;
        normal = p.normal;
        return true;
    }

    // The preview of the first 200 objects flattened onto the plane: the
    // meshes as ghosts (those under 20,000 triangles), the curves as lines.
    // A mesh whose flattened vertices come out as in the preview before (a
    // tolerance every vertex is within, or beyond) takes its ghost again
    // rather than having its edges worked out anew. The others are flattened
    // each on its own, shared among a few threads (each writes only its own
    // slots), and gathered in selection order; a small mesh keeps its edges
    // sorted for the next preview, which finds the same triangles.
    void buildPreview(Vec3 at, Vec3 normal) {
        const std::vector<std::shared_ptr<const Object>> before = std::move(ghostOfSource_);
        const size_t count = std::min(selected.size(), kPreviewObjects);
        struct Made {
            std::shared_ptr<const Object> ghost;  // a mesh's, kept or new
            std::optional<Object> curve;          // a curve's
        };
        std::vector<Made> made(count);
        edgesOfSource_.resize(std::max(edgesOfSource_.size(), count));
        const double tolerance = flattenTolerance;
        // The objects to flatten anew, and their work, which grows with
        // their vertices and triangles.
        std::vector<size_t> anew;
        size_t work = 0;
        for (size_t i = 0; i < count; ++i) {
            const Object& source = *selected[i];
            if (i < before.size() && before[i] && flattenGivesAgain(source, at, normal, tolerance, *before[i])) {
                made[i].ghost = before[i];
                continue;
            }
            // Flattening keeps a mesh's triangles: one too large for the
            // preview is not flattened only to be left out.
            if (source.isMesh && source.mesh->triangles.size() >= kPreviewMeshIndices) continue;
            anew.push_back(i);
            work += source.isMesh ? source.mesh->triangles.size() : source.points.size();
        }
        runJobs(anew.size(), workThreads(work, kPreviewWorkPerThread), [&](size_t job, unsigned) {
            const size_t i = anew[job];
            Object flat;
            std::string message;
            const Object& source = *selected[i];
            std::shared_ptr<const MeshEdgeRecords>* edges =
                source.isMesh && source.mesh->triangles.size() < kKeptEdgesMeshIndices ? &edgesOfSource_[i] : nullptr;
            if (!flattenToPlane(source, at, normal, tolerance, flat, nullptr, message, edges)) return;
            if (flat.isMesh)
                made[i].ghost = std::make_shared<const Object>(std::move(flat));
            else
                made[i].curve = std::move(flat);
        });

        previewGhosts_.clear();
        ghostOfSource_.assign(count, nullptr);
        clearToolPreview(previewLines_);
        for (size_t i = 0; i < count; ++i) {
            if (made[i].ghost) {
                ghostOfSource_[i] = made[i].ghost;
                previewGhosts_.push_back(made[i].ghost);
            } else if (made[i].curve) {
                pushCurvePreview(previewLines_, *made[i].curve);
            }
        }
    }

    std::vector<Vec3> planePoints_;
    bool awaitingTolerance_ = false;
    bool previewMade_ = false;
    Vec3 previewAt_{0, 0, 0}, previewNormal_{0, 0, 0};
    double previewTolerance_ = 0;
    std::vector<std::shared_ptr<const Object>> previewGhosts_;
    // The ghost of each selected object (by its place in the selection),
    // null for none.
    std::vector<std::shared_ptr<const Object>> ghostOfSource_;
    // The edge records of each selected mesh's last flattening, null for
    // none.
    std::vector<std::shared_ptr<const MeshEdgeRecords>> edgesOfSource_;
    ToolPreview previewLines_;
};

}  // namespace

std::unique_ptr<Tool> newFlattenTool() { return std::make_unique<FlattenTool>(); }
