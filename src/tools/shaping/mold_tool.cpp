#include "tools/shaping/mold_tool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "gfx/input.h"
#include "gfx/window.h"
#include "mesh/manifold_weld.h"
#include "mesh/mesh_query.h"
#include "mesh/refine.h"
#include "mesh/sculpt.h"
#include "model/document.h"
#include "tools/common/mesh_edit.h"
#include "tools/common/pointer_view.h"
#include "tools/common/tool_options.h"
#include "ui/widgets.h"
#include "view/view_camera.h"
#include "view/visibility.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// How fast the zone grows and whether each point moves along its own
// normal, kept for the run of the program.
int growSpeed = 1;  // 0 slow, 1 normal, 2 fast
bool alongOwnNormals = false;

// Zone growth in base pixels per second, by speed.
constexpr double kGrowRate[3] = {45, 100, 220};
// A press shows at least this zone, and holding never grows it past the
// largest (base pixels).
constexpr float kFirstRadius = 10, kLargestRadius = 900;
// Each frame adds at most this much to the time held, so a slow frame does
// not make the zone jump.
constexpr double kLongestFrame = 0.1;
constexpr int64_t kGrowTriangleLimit = 300000;
constexpr int64_t kPullTriangleLimit = 400000;
// Coincident vertices closer than this are one point of the surface.
constexpr double kWeldTolerance = 1e-7;
// The arrow on the zone: its length and how near a press must come to it
// (base pixels); a press on the first part of the shaft is a press on the
// surface.
constexpr float kArrowLength = 70, kArrowReach = 10;
constexpr double kShaftStart = 0.15;
// Triangles are shaded as part of the zone from this weight on.
constexpr float kShownWeight = 0.003f;

std::function<MoldInput()> inputSource;

MoldInput shellInput() {
    const FrameInput& in = frameInput();
    MoldInput m;
    m.x = in.mouseX;
    m.y = in.mouseY;
    m.pressed = in.leftPressed && !in.clickTaken;
    m.down = in.leftDown;
    m.ctrl = gfx::isKeyDown(gfx::kKeyLeftControl) || gfx::isKeyDown(gfx::kKeyRightControl);
    m.seconds = gfx::frameSeconds();
    return m;
}

MoldInput currentInput() { return inputSource ? inputSource() : shellInput(); }

// Pixels one model unit spans at the point, along the view's right axis;
// 1 when that cannot be measured.
double viewPixelsPerUnit(const View& view, Vec3 p) {
    gfx::Vec2 a, b;
    if (!worldToScreen(view, p, a) || !worldToScreen(view, p + view.right, b)) return 1;
    const double d = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    return d > 1e-9 ? d : 1;
}

// Whether refineMeshNear would split anything: a triangle whose longest
// edge exceeds the length and one of whose edges comes within reach of the
// point. A pass of the refinement maps every edge of the mesh first; most
// frames of a held press have nothing left to split, and this look costs
// far less.
bool anyTriangleToSplit(const TriMesh& mesh, Vec3 point, double reach, double length) {
    const size_t nv = mesh.vertices.size();
    const double length2 = length * length;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int32_t i = mesh.triangles[t], j = mesh.triangles[t + 1], k = mesh.triangles[t + 2];
        if (i < 0 || j < 0 || k < 0 || size_t(i) >= nv || size_t(j) >= nv || size_t(k) >= nv) continue;
        const Vec3 &a = mesh.vertices[size_t(i)], &b = mesh.vertices[size_t(j)], &c = mesh.vertices[size_t(k)];
        const Vec3 ab = b - a, bc = c - b, ca = a - c;
        if (std::max({vecDot(ab, ab), vecDot(bc, bc), vecDot(ca, ca)}) <= length2) continue;
        if (pointSegmentDistance(point, a, b) <= reach || pointSegmentDistance(point, b, c) <= reach ||
            pointSegmentDistance(point, c, a) <= reach)
            return true;
    }
    return false;
}

double distance2d(gfx::Vec2 a, gfx::Vec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

class MoldTool : public Tool {
public:
    PickMode pickMode() override { return PickMode::TypedInput; }

    std::string prompt() override {
        if (dragging_) return "Suelta para aplicar  ·  hacia fuera estira, hacia dentro mete";
        if (hasZone_)
            return "Arrastra la flecha para estirar o meter la zona (o escribe la distancia)  ·  Mantén pulsado "
                   "para seleccionar más  ·  Intro termina";
        return "Mantén pulsado sobre una superficie o un sólido: cuanto más tiempo, más zona. Arrastra para "
               "abarcar más; con Ctrl, quita";
    }

    bool onNumber(double value) override {
        syncTarget();
        if (!hasZone_) {
            setStatus("Primero selecciona una zona manteniendo pulsado sobre la superficie.");
            return true;
        }
        apply(value);
        return true;
    }

    void onEnter() override { finished = true; }

    bool capturesMouse() override { return true; }
    bool keepsPolling() override { return growing_; }

    void options(std::vector<ToolOpt>& out) override {
        static const char* const kSpeedLabels[3] = {"Crece: despacio", "Crece: normal", "Crece: deprisa"};
        addToolOpt(out, kSpeedLabels[std::clamp(growSpeed, 0, 2)], [] { growSpeed = (growSpeed + 1) % 3; });
        addToolOpt(out, alongOwnNormals ? "Dirección: cada punto (inflar)" : "Dirección: la de la flecha",
                   [] { alongOwnNormals = !alongOwnNormals; });
        if (hasZone_)
            addToolOpt(out, "Quitar la selección", [this] {
                resetSculptBuffers(weights_);
                hasZone_ = false;
            });
    }

    void onMouse(const View& view, int viewIndex) override {
        syncTarget();
        const MoldInput in = currentInput();
        const gfx::Vec2 mouse{in.x, in.y};
        // Only a press over a view starts anything.
        if (in.pressed && viewIndex >= 0) {
            frameInput().clickTaken = true;
            press(view, mouse, in.ctrl);
            return;
        }
        if (growing_) {
            if (in.down) {
                const double dt = std::isfinite(in.seconds) ? std::clamp(in.seconds, 0.0, kLongestFrame) : 0.0;
                holdTime_ += dt;
                grow(view, mouse);
            } else {
                growing_ = false;
            }
            findZone();
            return;
        }
        if (dragging_) {
            if (!in.down) {
                dragging_ = false;
                const double amount = dragAmount_;
                dragAmount_ = 0;
                apply(amount);
            } else {
                dragAmount_ = arrowParameter(view, mouse) - dragStart_;
            }
        }
    }

    void drawPreview(const Vec3& cursor, const Plane& plane, ToolPreview& out) override {
        (void)cursor;
        (void)plane;
        syncTarget();
        if (targetId_ < 0 || weights_.weight.size() != mesh_.vertices.size()) return;
        const TriMesh* shown = &mesh_;
        if (dragging_ && std::fabs(dragAmount_) > 1e-12) {
            updateNeighbourhood();
            displaceByWeights(mesh_, normals_, weights_.weight, zoneNormal_, dragAmount_, alongOwnNormals, dragged_);
            shown = &dragged_;
        }
        const std::vector<float>& w = weights_.weight;
        const size_t nv = shown->vertices.size();
        // Room for the whole mesh, up to the refinement limit, made once:
        // a zone grown frame by frame then fills the lists in place instead
        // of copying them over to fresh memory as they grow. Room not yet
        // used costs no memory.
        const size_t corners = 3 * std::max(shown->triangles.size() / 3, size_t(kGrowTriangleLimit));
        if (out.weightTriangles.capacity() < out.weightTriangles.size() + shown->triangles.size())
            out.weightTriangles.reserve(out.weightTriangles.size() + corners);
        if (out.triangleWeights.capacity() < out.triangleWeights.size() + shown->triangles.size())
            out.triangleWeights.reserve(out.triangleWeights.size() + corners);
        for (size_t t = 0; t + 2 < shown->triangles.size(); t += 3) {
            const int32_t a = shown->triangles[t], b = shown->triangles[t + 1], c = shown->triangles[t + 2];
            if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) continue;
            if (!(w[size_t(a)] > kShownWeight || w[size_t(b)] > kShownWeight || w[size_t(c)] > kShownWeight))
                continue;
            for (int32_t i : {a, b, c}) {
                out.weightTriangles.push_back(shown->vertices[size_t(i)]);
                out.triangleWeights.push_back(w[size_t(i)]);
            }
        }
        if (!hasZone_) return;
        const View* view = pointerView();
        if (!view) return;
        const Vec3 base = zoneCentre_ + zoneNormal_ * dragAmount_;
        const double length = uiPx(kArrowLength) / viewPixelsPerUnit(*view, zoneCentre_);
        const Vec3 tip = base + zoneNormal_ * length;
        pushPreviewObject(out, {base, tip}, PreviewLine::Open);
        Vec3 p1 = vecNormalize(vecCross(zoneNormal_, std::fabs(zoneNormal_.x) >= 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        Vec3 p2 = vecCross(zoneNormal_, p1);
        const double head = 0.22 * length;
        for (Vec3 p : {p1, p2})
            for (double side : {1.0, -1.0})
                pushPreviewObject(out, {tip, tip - zoneNormal_ * head + p * (side * 0.45 * head)}, PreviewLine::Open);
        out.markers.push_back(base);
    }

private:
    // Follows the document: the target replaced by another edit is taken
    // afresh (the zone goes); a target gone or no longer a mesh leaves the
    // tool without one.
    void syncTarget() {
        if (targetId_ < 0) return;
        std::shared_ptr<const Object> now = activeDocument().find(targetId_);
        if (now && now->isMesh) {
            if (now != target_) setTarget(now);
            return;
        }
        targetId_ = -1;
        target_.reset();
        mesh_ = TriMesh{};
        weights_ = SculptWeights{};
        adjacency_ = VertexAdjacency{};
        search_ = GeodesicSearch{};
        normals_.clear();
        dragged_ = TriMesh{};
        neighbourhoodStale_ = false;
        growing_ = dragging_ = hasZone_ = false;
    }

    void setTarget(std::shared_ptr<const Object> object) {
        targetId_ = object->id;
        target_ = std::move(object);
        mesh_ = target_->mesh.get();
        weldKeepingEdgesManifold(mesh_, kWeldTolerance);
        resetSculptBuffers(weights_);
        resizeWeightArrays(weights_, mesh_.vertices.size());
        neighbourhoodStale_ = true;
        hasZone_ = false;
    }

    // The lists that follow the mesh, made again in the memory they hold;
    // the held press's search starts afresh (a search record of no triangle
    // is never carried on).
    void rebuildNeighbourhood() {
        vertexAdjacencyCsr(mesh_, adjacency_);
        search_.tri = -1;
        vertexNormals(mesh_, normals_);
        neighbourhoodStale_ = false;
    }
    // The lists made again where the mesh changed since (a press that
    // takes a new target refines it before it reads them).
    void updateNeighbourhood() {
        if (neighbourhoodStale_) rebuildNeighbourhood();
    }

    void findZone() {
        updateNeighbourhood();
        hasZone_ = weightedRegionCenter(mesh_, normals_, weights_.weight, zoneCentre_, zoneNormal_);
    }

    // A press: on the arrow it starts a drag; on a mesh object it starts
    // growing (or trimming, with Ctrl) a zone there.
    void press(const View& view, gfx::Vec2 mouse, bool ctrl) {
        if (hitsArrow(view, mouse)) {
            dragging_ = true;
            dragStart_ = arrowParameter(view, mouse);
            dragAmount_ = 0;
            return;
        }
        Vec3 origin, dir;
        screenRay(view, mouse, origin, dir);
        const Document& doc = activeDocument();
        std::shared_ptr<const Object> nearest;
        double best = 1e300;
        for (const auto& o : doc.objects) {
            if (!o || !o->isMesh || !isPickable(doc, *o)) continue;
            double dist = 0;
            Vec3 normal;
            if (rayHitMesh(o->mesh.get(), origin, dir, dist, normal) && dist > 0 && dist < best) {
                best = dist;
                nearest = o;
            }
        }
        if (!nearest) {
            setStatus("Ahí no hay ninguna superficie ni ningún sólido.");
            return;
        }
        if (nearest->id != targetId_) setTarget(nearest);
        growing_ = true;
        removing_ = ctrl;
        holdTime_ = 0;
        grow(view, mouse);
        findZone();
    }

    bool hitsArrow(const View& view, gfx::Vec2 mouse) const {
        if (!hasZone_) return false;
        const double length = uiPx(kArrowLength) / viewPixelsPerUnit(view, zoneCentre_);
        gfx::Vec2 a, b;
        if (!worldToScreen(view, zoneCentre_, a) || !worldToScreen(view, zoneCentre_ + zoneNormal_ * length, b))
            return false;
        const double sx = double(b.x) - a.x, sy = double(b.y) - a.y, len2 = sx * sx + sy * sy;
        if (!(len2 > 0)) return false;
        const double u = ((double(mouse.x) - a.x) * sx + (double(mouse.y) - a.y) * sy) / len2;
        const double reach = uiPx(kArrowReach);
        if (u >= 1) return distance2d(mouse, b) < reach;
        if (u <= kShaftStart) return false;
        return std::hypot(double(mouse.x) - (a.x + u * sx), double(mouse.y) - (a.y + u * sy)) < reach;
    }

    // The parameter along the arrow's line of the point nearest to the ray
    // under the mouse; outwards along the normal is positive.
    double arrowParameter(const View& view, gfx::Vec2 mouse) const {
        Vec3 o, r;
        screenRay(view, mouse, o, r);
        const double k = vecDot(zoneNormal_, r);
        const Vec3 w = zoneCentre_ - o;
        const double denom = 1 - k * k;
        if (!(denom > 1e-9)) return 0;
        return (vecDot(r, w) * k - vecDot(zoneNormal_, w)) / denom;
    }

    // One growth step under the mouse: the radius follows the time held,
    // the mesh is refined around the point so the zone has vertices to
    // grade, and the zone spreads from the triangle hit.
    void grow(const View& view, gfx::Vec2 mouse) {
        Vec3 origin, dir;
        screenRay(view, mouse, origin, dir);
        double dist = 0;
        int32_t tri = pickTriangle(mesh_, origin, dir, dist);
        if (tri < 0) return;
        const Vec3 hit = origin + dir * dist;
        const double ppu = viewPixelsPerUnit(view, hit);
        const double pixels = std::min(double(uiScale()) * kGrowRate[std::clamp(growSpeed, 0, 2)] * holdTime_ +
                                           uiPx(kFirstRadius),
                                       double(uiPx(kLargestRadius)));
        const double radius = pixels / ppu;
        const double edge = std::max(uiPx(3) / ppu, radius / 12);
        if (int64_t(mesh_.triangles.size() / 3) < kGrowTriangleLimit &&
            anyTriangleToSplit(mesh_, hit, 1.15 * radius, edge) &&
            refineMeshNear(mesh_, weights_, hit, 1.15 * radius, edge, kGrowTriangleLimit) > 0) {
            neighbourhoodStale_ = true;
            tri = pickTriangle(mesh_, origin, dir, dist);
            if (tri < 0) return;
        }
        updateNeighbourhood();
        geodesicRegion(mesh_, adjacency_, weights_, tri, origin + dir * dist, radius, removing_, &search_);
    }

    // Pulls the zone by the distance: refines where the pull would bend the
    // surface, moves the weighted vertices and puts the result in place of
    // the target as one undo step. The zone stays on the moved vertices.
    void apply(double amount) {
        if (!hasZone_ || !(std::fabs(amount) >= 1e-9)) return;
        Document& doc = activeDocument();
        std::shared_ptr<const Object> object = doc.find(targetId_);
        if (!object) return;
        pushUndo();
        refineForDisplacement(mesh_, weights_, zoneNormal_, amount, alongOwnNormals, kPullTriangleLimit);
        vertexNormals(mesh_, normals_);
        TriMesh moved = displaceByWeights(mesh_, normals_, weights_.weight, zoneNormal_, amount, alongOwnNormals);
        doc.replace(targetId_, meshEditedCopy(*object, std::move(moved)));
        syncComponentCopies(targetId_);
        target_ = doc.find(targetId_);
        mesh_ = target_ ? target_->mesh.get() : TriMesh{};
        if (weights_.weight.size() != mesh_.vertices.size()) {
            weights_ = SculptWeights{};
            resizeWeightArrays(weights_, mesh_.vertices.size());
        }
        rebuildNeighbourhood();
        findZone();
        setStatus(std::string(amount > 0 ? "Zona estirada " : "Zona metida ") + formatLength(std::fabs(amount), 2) +
                  ". Puedes seguir tirando, seleccionar más o pulsar Intro para terminar.");
    }

    int32_t targetId_ = -1;
    std::shared_ptr<const Object> target_;
    TriMesh mesh_;
    SculptWeights weights_;
    VertexAdjacency adjacency_;
    GeodesicSearch search_;  // the held press's search, carried on while the mesh stays
    std::vector<Vec3> normals_;
    TriMesh dragged_;  // the mesh as the drag would leave it, made again each frame in its own memory
    bool neighbourhoodStale_ = false;  // adjacency_, normals_ and search_ are yet to follow mesh_
    bool growing_ = false;
    bool removing_ = false;
    bool dragging_ = false;
    bool hasZone_ = false;
    double holdTime_ = 0;
    double dragAmount_ = 0;
    double dragStart_ = 0;
    Vec3 zoneCentre_{0, 0, 0};
    Vec3 zoneNormal_{0, 0, 0};
};

}  // namespace

void setMoldInputSource(std::function<MoldInput()> source) { inputSource = std::move(source); }

std::unique_ptr<Tool> newMoldTool() { return std::make_unique<MoldTool>(); }
