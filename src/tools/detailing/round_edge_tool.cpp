/*
 * Collects edges of one solid by click or box and, on a number or Enter, rounds or chamfers all of
 * them in a single edit. Straight edges are kept as vertex pairs and measured again when needed,
 * while curved borders are kept as whole chains found at the click. The first choice ties the tool
 * to its solid through solidId, which limits later picks to that solid until a click removes the
 * last choice. The cutting works on local meshes, and the document changes only once every cut has
 * succeeded.
 */
#include "tools/detailing/round_edge_tool.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mesh/transformed_copy.h"
#include "model/document.h"
#include "solids/chain_rounding.h"
#include "solids/edge_chains.h"
#include "solids/edge_prisms.h"
#include "tools/common/pointer_view.h"
#include "tools/detailing/edge_box_choice.h"
#include "tools/detailing/edge_pick.h"
#include "workspace/component_copies.h"
#include "workspace/shell_services.h"
#include "workspace/spaces.h"
#include "workspace/tool_preview.h"
#include "workspace/work_units.h"

namespace {

// The values of the last successful run of each kind, for the whole run of
// the program.
double gRoundRadius = 3;
double gChamferDistance = 3;

// The chain preview under the cursor runs every frame: only on meshes
// below this many triangle indices (fewer than 200,000 triangles).
constexpr size_t kChainPreviewMaxIndices = 599999;

// The caller's words start with a space, since none is added here.
std::string countText(size_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

// Whether two consecutive points of the chain are the pair's vertices.
bool chainHolds(const EdgeChain& chain, EdgePair pair) {
    const std::vector<int32_t>& v = chain.vertexIndices;
    // Direction is ignored: a picked pair may run against the order of the chain.
    auto matches = [&](int32_t a, int32_t b) {
        return (a == pair.first && b == pair.second) || (a == pair.second && b == pair.first);
    };
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (matches(v[i], v[i + 1])) return true;
    // In a closed chain the segment from the last vertex back to the first has no consecutive
    // entry, so the loop above misses it.
    return chain.closed && v.size() > 1 && matches(v.back(), v.front());
}

class RoundEdgeTool : public Tool {
public:
    explicit RoundEdgeTool(bool chamferEdges) : chamfer(chamferEdges) {}

    PickMode pickMode() override { return PickMode::Points; }
    bool noSnap() override { return true; }
    bool wantsBoxDrag() override { return true; }

    std::string prompt() override {
        if (nothingChosen())
            return std::string("Haz clic en las aristas que quieres ") + (chamfer ? "achaflanar" : "redondear") +
                   " o arrastra un rectángulo (rectas entre caras planas; los bordes curvos de cilindros y agujeros, "
                   "con un clic)";
        std::string edgePart = edges.empty() ? "" : countText(edges.size(), " arista", " aristas");
        std::string chainPart;
        if (!chains.empty())
            chainPart = (edges.empty() ? "" : " y ") + countText(chains.size(), " borde curvo", " bordes curvos");
        char text[512];
        // snprintf cuts the text to the buffer, so an overlong prompt would be shortened rather
        // than overflow.
        std::snprintf(text, sizeof text, "%s%s · clic para añadir o quitar · escribe %s (o Intro: %s)",
                      edgePart.c_str(), chainPart.c_str(), chamfer ? "la distancia" : "el radio",
                      formatLength(currentValue(), 2).c_str());
        return text;
    }

    // Toggles what is under the cursor. The segment is first tried as part of a curved border and
    // otherwise measured as a straight edge; in both cases a second click on any of its segments
    // removes it.
    void onPoint(const Vec3&, const Plane&) override {
        const View* view = pointerView();
        PickedEdge picked;
        if (!view || !pickFeatureEdge(activeDocument(), *view, pointerPosition(), solidId, picked)) {
            setStatus(solidId == -1 ? "No hay ninguna arista viva bajo el cursor."
                                    : "Ninguna arista de ese sólido bajo el cursor (todas las aristas tienen que ser "
                                      "del mismo).");
            return;
        }
        const TriMesh& mesh = picked.object->mesh;
        EdgeChain chain;
        std::string msg;
        // A negative result is a refusal with its reason in msg, 1 means a curved border was
        // found, and anything else falls through to the straight edge.
        const int32_t kind = findEdgeChains(mesh, picked.pair.first, picked.pair.second, chain, msg);
        if (kind < 0) {
            setStatus(msg);
            return;
        }
        if (kind == 1) {
            solidId = picked.object->id;
            for (size_t i = 0; i < chains.size(); ++i) {
                // The chain just found is only used if no chosen one holds the clicked segment;
                // otherwise the stored chain is removed.
                if (!chainHolds(chains[i], picked.pair)) continue;
                chains.erase(chains.begin() + long(i));
                // With the last choice gone, the next click may take an edge of any solid again.
                if (nothingChosen()) solidId = -1;
                setStatus("");
                return;
            }
            // Both values are read before the chain is moved into the list, since the status text
            // still needs them.
            const size_t points = chain.points.size();
            const bool sharp = chain.sharp;
            chains.push_back(std::move(chain));
            setStatus("Borde curvo elegido (" + std::to_string(points) + " vértices, " +
                      (sharp ? "arista viva" : "rincón") + ").");
            return;
        }
        EdgeInfo info;
        if (!edgeInfo(mesh, picked.pair.first, picked.pair.second, info, msg)) {
            setStatus(msg);
            return;
        }
        solidId = picked.object->id;
        // Compared by measured ends, not by vertex pair, so clicking another segment of a chosen
        // straight edge removes it instead of adding it twice.
        const int at = findChosenEdge(mesh, edges, info);
        if (at < 0) {
            edges.push_back(picked.pair);
        } else {
            edges.erase(edges.begin() + at);
            if (nothingChosen()) solidId = -1;
        }
        setStatus("");
    }

    bool onNumber(double value) override {
        if (nothingChosen())
            setStatus("Primero haz clic en las aristas.");
        else
            run(value);
        // The number counts as used even when nothing is chosen, because the status has already
        // answered it.
        return true;
    }

    void onEnter() override {
        if (nothingChosen())
            finished = true;
        else
            run(currentValue());
    }

    void onBox(const View& view, const gfx::Rect& box, bool crossing, int mode) override {
        // The chooser works on a copy of the straight edges and is told whether curved borders are
        // chosen. The solid and the edges are then taken back from it; the chains stay as they
        // are.
        EdgeChoice choice{solidId, edges, !chains.empty()};
        setStatus(chooseEdgesInBox(activeDocument(), view, box, crossing, mode, chamfer ? "achaflanar" : "redondear",
                                   choice));
        solidId = choice.solidId;
        edges = std::move(choice.edges);
    }

    void drawPreview(const Vec3&, const Plane&, ToolPreview& out) override {
        const Document& doc = activeDocument();
        // The solid is looked up each time, so if it leaves the document its chosen edges are no
        // longer drawn.
        if (auto solid = solidId >= 0 ? doc.find(solidId) : nullptr) {
            for (const EdgePair& e : edges) {
                EdgeInfo info;
                std::string msg;
                // An edge that can no longer be measured is just left out of the preview, whereas
                // run() stops and reports it.
                if (!edgeInfo(solid->mesh, e.first, e.second, info, msg)) continue;
                pushPreviewObject(out, {info.edgeStart, info.edgeEnd}, PreviewLine::Open);
                out.markers.push_back((info.edgeStart + info.edgeEnd) * 0.5);
            }
            for (const EdgeChain& c : chains) {
                if (c.points.empty()) continue;
                pushPreviewObject(out, c.points, closedIf(c.closed));
                // Marks the middle vertex of the chain: with 9 points, index 4.
                out.markers.push_back(c.points[c.points.size() / 2]);
            }
        }
        const View* view = pointerView();
        PickedEdge hovered;
        // Limited to the chosen solid like a click, so the highlight shows only what a click would
        // pick.
        if (!view || !pickFeatureEdge(doc, *view, pointerPosition(), solidId, hovered)) return;
        // The edge under the cursor is measured once while it stays there:
        // both searches walk the whole mesh.
        if (hovered.object != hoverObject || hovered.pair != hoverPair) {
            hoverObject = hovered.object;
            hoverPair = hovered.pair;
            hoverLine = hoveredEdgeLine(*hovered.object, hovered.pair, hoverClosed);
        }
        if (!hoverLine.empty()) pushPreviewObject(out, hoverLine, closedIf(hoverClosed));
    }

private:
    bool nothingChosen() const { return edges.empty() && chains.empty(); }
    double currentValue() const { return chamfer ? gChamferDistance : gRoundRadius; }

    // Cuts every chosen edge with the value and replaces the solid.
    void run(double value) {
        Document& doc = activeDocument();
        // The current version of the solid is used, not the one seen at the click. If it is gone
        // the tool ends without a message.
        const std::shared_ptr<const Object> solid = doc.find(solidId);
        if (!solid) {
            finished = true;
            return;
        }
        std::vector<EdgeInfo> infos;
        std::string msg;
        // Every edge is measured before any cutting, because the pairs index the vertices of the
        // uncut mesh. A single refusal stops the whole run and keeps the choices.
        for (const EdgePair& e : edges) {
            EdgeInfo info;
            if (!edgeInfo(solid->mesh, e.first, e.second, info, msg)) {
                setStatus(msg);
                return;
            }
            infos.push_back(info);
        }
        // The sign is dropped, so -3 cuts the same as 3.
        const double x = std::fabs(value);
        TriMesh work = solid->mesh;
        // Straight edges are cut first, all in one call; with only curved borders chosen, work
        // stays a plain copy of the mesh.
        if (!infos.empty()) {
            TriMesh cut;
            if (!roundEdgesByPrisms(solid->mesh, infos, x, chamfer, cut, msg)) {
                setStatus(msg);
                return;
            }
            work = std::move(cut);
        }
        // The borders are cut from the mesh the straight cuts left, so both kinds add up in one
        // result.
        if (!chains.empty()) {
            TriMesh cut;
            if (!roundEdgeChains(work, chains, x, chamfer, cut, msg)) {
                setStatus(msg);
                return;
            }
            work = std::move(cut);
        }
        // Nothing after this point can refuse the edit, so a failed cut leaves no undo step.
        pushUndo();
        Object edited = *solid;
        edited.mesh = std::move(work);
        // The mesh no longer follows from a primitive's parameters, so the primitive kind, control
        // points and bindings are dropped together.
        edited.prim = PrimNone;
        edited.controlPoints.clear();
        // Bindings are cleared only if the object has extras stored. This x hides the cutting
        // value just within the if; the value is used again below.
        if (ObjectExtras* x = edited.extras.editIfStored()) x->bindings.clear();
        renameParametricSolid(edited);
        const int32_t id = solid->id;
        doc.replace(id, std::move(edited));
        // Comes after the replacement, as it gets only the id to find the new mesh by.
        syncComponentCopies(id);
        (chamfer ? gChamferDistance : gRoundRadius) = x;
        // A curved border counts as one edge however many segments it has: two straight edges and
        // one border are reported as 3.
        const size_t n = edges.size() + chains.size();
        std::string status = std::string(chamfer ? "Chaflán de " : "Redondeo de radio ") + formatLength(x, 2) + " en " +
                             countText(n, " arista.", " aristas.");
        if (!chains.empty()) status += " Los bordes curvos pasan a malla (se comprueba que sigue cerrada).";
        setStatus(status);
        finished = true;
    }

    // The line the preview shows for a hovered segment: the whole curved
    // border it lies on (meshes below the cap only), else the whole
    // straight edge; empty for neither.
    static std::vector<Vec3> hoveredEdgeLine(const Object& obj, EdgePair pair, bool& closed) {
        const TriMesh& mesh = obj.mesh;
        std::string msg;
        // Reset first, since a straight edge and an empty result are both drawn as open.
        closed = false;
        if (mesh.triangles.size() <= kChainPreviewMaxIndices) {
            EdgeChain chain;
            // A refusal is ignored here and the straight edge is tried next; the reason is shown
            // only on a click.
            if (findEdgeChains(mesh, pair.first, pair.second, chain, msg) == 1) {
                closed = chain.closed;
                return chain.points;
            }
        }
        EdgeInfo info;
        if (edgeInfo(mesh, pair.first, pair.second, info, msg)) return {info.edgeStart, info.edgeEnd};
        return {};
    }

    bool chamfer;
    // -1 while any solid may still be picked; otherwise the id that limits the picks and that
    // run() cuts.
    int32_t solidId = -1;
    // One vertex pair per chosen straight edge, whichever of its segments was clicked.
    std::vector<EdgePair> edges;
    std::vector<EdgeChain> chains;
    // The hover fields cache the last line found. Keeping the object pointer as part of the key
    // makes an edited solid, which is a new object, be measured again.
    std::shared_ptr<const Object> hoverObject;
    EdgePair hoverPair{-1, -1};
    std::vector<Vec3> hoverLine;
    bool hoverClosed = false;
};

}  // namespace

std::unique_ptr<Tool> newRoundEdgeTool(bool chamfer) { return std::make_unique<RoundEdgeTool>(chamfer); }

double lastRoundEdgeValue(bool chamfer) { return chamfer ? gChamferDistance : gRoundRadius; }
