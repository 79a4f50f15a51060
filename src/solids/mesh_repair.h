#pragma once

// Mesh repair: mends what the mesh check reports. Triangles that cannot be
// drawn are dropped, vertices lying on top of each other merged, degenerate
// and repeated triangles dropped, the winding made consistent with closed
// pieces turned outward, and flat holes closed by caps. The repair tool
// runs it again on every option change and replaces the objects only when
// the user confirms, so the input is never changed.

#include <cstdint>
#include <string>

#include "mesh/mesh_report.h"
#include "model/trimesh.h"

struct RepairOptions {
    bool weld = true;
    double weldTolerance = 0;  // not above 0 or not finite: automatic (1e-6 of the size)
    bool removeDegenerate = true;
    bool reorient = true;
    int holeMode = 1;           // 0 no caps; 1 flat holes up to maxHoleRatio of the area; 2 every flat hole
    double maxHoleRatio = 0.1;  // negative or not finite: 0.1
};

struct RepairResult {
    MeshReport before;  // of the input, without markers
    MeshReport after;   // of the result, without markers; equal to before when nothing changed
    int32_t weldedVertices = 0;
    int32_t removedDegenerate = 0;  // invalid, collapsed by the weld, or without area
    int32_t removedDuplicates = 0;  // the same three vertices as an earlier triangle
    int32_t flippedTriangles = 0;
    int32_t reorientedPieces = 0;
    int32_t cappedHoles = 0;
    int32_t remainingHoles = 0;
};

// Repairs `in` into `out`. True when the repair ran, also when it changed
// nothing (out is then a plain copy of in). False, with out a plain copy of
// in and msg one of "La malla está vacía." (no vertex or fewer than three
// indices), "La malla no tiene ningún triángulo válido." (every triangle has
// an index out of range or a vertex that is not finite) or "Tras quitar los
// triángulos degenerados no queda nada.". Holes that cannot be capped (not
// flat, too large in mode 1, broken outlines, an outline that crosses
// itself) are no failure: they stay open and are counted. The result's
// counts are reset on every call.
bool repairMesh(const TriMesh& in, const RepairOptions& options, TriMesh& out, RepairResult& result,
                std::string& msg);

// The counts as one sentence: "3 vértices unidos · 1 hueco plano tapado.",
// "No hay nada que reparar con esas opciones.", with " · quedan N huecos sin
// tapar (…)" before the final "." when holes remain.
std::string repairReportText(const RepairResult& result);
