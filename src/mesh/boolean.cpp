#include "mesh/boolean.h"

#include <utility>

#include "mesh/boolean_engine.h"
#include "mesh/mesh_query.h"

namespace {

void reverseAll(TriMesh& mesh) {
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
}

std::vector<const TriMesh*> meshesOf(const std::vector<Solid>& solids) {
    std::vector<const TriMesh*> meshes;
    meshes.reserve(solids.size());
    for (const Solid& s : solids) meshes.push_back(&s.mesh);
    return meshes;
}

std::string refusalReason(const TriMesh& piece, const std::string& name) {
    if (piece.triangles.empty()) return name + " está vacío.";
    if (!isClosedMesh(piece)) {
        size_t open = 0;
        for (const auto& loop : openEdgeLoops(piece)) open += loop.size();
        return name + " no es un sólido cerrado (tiene " + std::to_string(open) +
               " aristas abiertas): ciérralo con Tapar o Coser antes de la operación.";
    }
    return name + " no es un sólido válido (caras degeneradas o que se cruzan).";
}

}  // namespace

bool solidIsEmpty(const Solid& solid) { return solid.mesh.triangles.size() < 3; }

bool manifoldFromMesh(const TriMesh& mesh, Solid& solid) {
    TriMesh copy = mesh;
    copy.seams.clear();
    weldVertices(copy, 1e-8);
    if (meshVolume(copy) < 0) reverseAll(copy);
    solid.mesh = std::move(copy);
    solid.valid = !solidIsEmpty(solid) && engineAcceptsSolid(solid.mesh);
    return solid.valid;
}

TriMesh meshFromManifold(const Solid& solid) {
    TriMesh mesh = solid.mesh;
    mesh.seams.clear();
    weldVertices(mesh, 1e-9);
    return mesh;
}

bool checkBooleanPieces(std::string& msg, const std::vector<const TriMesh*>& pieces, std::vector<Solid>& solids,
                        const std::string& label) {
    static const TriMesh none;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const TriMesh& piece = pieces[k] ? *pieces[k] : none;
        Solid solid;
        if (manifoldFromMesh(piece, solid)) {
            solids.push_back(std::move(solid));
            continue;
        }
        std::string name = pieces.size() == 1 ? label : label + " nº " + std::to_string(k + 1);
        msg = refusalReason(piece, name);
        return false;
    }
    return true;
}

bool combineSolids(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out) {
    for (const std::vector<Solid>* list : {&a, &b})
        for (const Solid& s : *list)
            if (!s.valid) return false;
    const std::vector<const TriMesh*> ma = meshesOf(a), mb = meshesOf(b);
    TriMesh mesh;
    EngineStatus status = engineCorefine(ma, mb, op, mesh);
    // Corefinement cannot represent results that are not 2-manifolds (solids
    // touching along an edge); the Nef polyhedra can.
    if (status == EngineStatus::NotManifold) status = engineNef(ma, mb, op, mesh);
    if (status != EngineStatus::Done) return false;
    out.mesh = std::move(mesh);
    out.valid = true;
    return true;
}

bool booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                   TriMesh& result, std::string& msg) {
    try {
        const bool difference = op == BoolDifference;
        std::vector<Solid> sa, sb;
        if (!checkBooleanPieces(msg, a, sa, difference ? "El sólido del que se resta" : "Uno de los sólidos"))
            return false;
        if (!checkBooleanPieces(msg, b, sb, difference ? "El sólido que se resta" : "Uno de los sólidos")) return false;
        Solid out;
        if (!combineSolids(sa, sb, op, out)) {
            msg = "La operación booleana ha fallado.";
            return false;
        }
        TriMesh mesh = solidIsEmpty(out) ? TriMesh{} : meshFromManifold(out);
        if (mesh.triangles.size() < 3) {
            msg = "El resultado está vacío.";
            return false;
        }
        result = std::move(mesh);
        return true;
    } catch (...) {
        msg = "La operación booleana ha fallado.";
        return false;
    }
}
