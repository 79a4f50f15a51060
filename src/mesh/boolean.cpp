#include "mesh/boolean.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include "mesh/boolean_engine.h"
#include "mesh/mesh_query.h"

namespace {

bool convertPiece(const TriMesh& mesh, Solid& solid);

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

const TriMesh& pieceAt(const std::vector<const TriMesh*>& pieces, size_t k) {
    static const TriMesh none;
    return pieces[k] ? *pieces[k] : none;
}

struct Converted {
    Solid solid;
    bool ok = false;
};

// Converts every piece. The pieces are independent and the engine's check of
// each (its self-intersection test above all) is the slow part, so they run
// side by side on a few threads; results and messages do not depend on it.
// An exception of any conversion is rethrown here.
std::vector<Converted> convertPieces(const std::vector<const TriMesh*>& pieces) {
    std::vector<Converted> out(pieces.size());
    std::vector<std::exception_ptr> errors(pieces.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k; (k = next.fetch_add(1)) < pieces.size();) {
            try {
                out[k].ok = manifoldFromMesh(pieceAt(pieces, k), out[k].solid);
            } catch (...) {
                errors[k] = std::current_exception();
            }
        }
    };
    const size_t workers = std::min<size_t>({pieces.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
    const size_t helpers = workers > 1 ? workers - 1 : 0;
    std::vector<std::thread> threads;
    try {
        for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    } catch (...) {
        // Without more threads the remaining pieces are simply done here.
    }
    work();
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return out;
}

// The check of one list over its converted pieces (converted[k] for piece k).
bool reportPieces(std::string& msg, const std::vector<const TriMesh*>& pieces, std::vector<Converted>& converted,
                  size_t first, std::vector<Solid>& solids, const std::string& label) {
    for (size_t k = 0; k < pieces.size(); ++k) {
        Converted& c = converted[first + k];
        if (c.ok) {
            solids.push_back(std::move(c.solid));
            continue;
        }
        std::string name = pieces.size() == 1 ? label : label + " nº " + std::to_string(k + 1);
        msg = refusalReason(pieceAt(pieces, k), name);
        return false;
    }
    return true;
}

}  // namespace

double localVolume(const TriMesh& mesh) { return meshVolume(mesh); }

void orientByLocalVolume(TriMesh& mesh) {
    if (localVolume(mesh) < 0) reverseAll(mesh);
}

bool solidIsEmpty(const Solid& solid) { return solid.mesh.triangles.size() < 3; }

bool manifoldFromMesh(const TriMesh& mesh, Solid& solid) {
    // Copying or welding a huge piece can run out of memory: that piece is
    // simply refused.
    try {
        return convertPiece(mesh, solid);
    } catch (...) {
        solid.valid = false;
        return false;
    }
}

namespace {

bool convertPiece(const TriMesh& mesh, Solid& solid) {
    TriMesh copy = mesh;
    copy.seams.clear();
    weldVertices(copy, 1e-8);
    orientByLocalVolume(copy);
    solid.mesh = std::move(copy);
    // Coordinates that are not finite (or absurdly large) would break the
    // engine's arithmetic: such a piece is refused like a degenerate one.
    bool sane = true;
    for (const Vec3& v : solid.mesh.vertices) sane = sane && isSanePoint(v);
    solid.valid = sane && !solidIsEmpty(solid) && engineAcceptsSolid(solid.mesh);
    return solid.valid;
}

}  // namespace

TriMesh meshFromManifold(const Solid& solid) {
    TriMesh mesh = solid.mesh;
    mesh.seams.clear();
    weldVertices(mesh, 1e-9);
    return mesh;
}

bool checkBooleanPieces(std::string& msg, const std::vector<const TriMesh*>& pieces, std::vector<Solid>& solids,
                        const std::string& label) {
    try {
        std::vector<Converted> converted = convertPieces(pieces);
        return reportPieces(msg, pieces, converted, 0, solids, label);
    } catch (...) {
        msg = "La operación booleana ha fallado.";
        return false;
    }
}

namespace {

// The engine's result rounded to doubles, as it came out (not welded).
bool combineMeshes(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, TriMesh& out) {
    for (const std::vector<Solid>* list : {&a, &b})
        for (const Solid& s : *list)
            if (!s.valid) return false;
    const std::vector<const TriMesh*> ma = meshesOf(a), mb = meshesOf(b);
    EngineStatus status = engineCorefine(ma, mb, op, out);
    // Corefinement cannot represent results that are not 2-manifolds (solids
    // touching along an edge); the Nef polyhedra can.
    if (status == EngineStatus::NotManifold) status = engineNef(ma, mb, op, out);
    return status == EngineStatus::Done;
}

}  // namespace

bool combineSolids(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out) {
    TriMesh mesh;
    if (!combineMeshes(a, b, op, mesh)) return false;
    // Rounding the exact result to doubles can bring corners together or make
    // faces cross: the result is welded and checked again like any piece
    // before it may take part in another operation.
    if (mesh.triangles.size() < 3) {
        out = Solid{{}, true};
        return true;
    }
    manifoldFromMesh(mesh, out);
    return true;
}

bool booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                   TriMesh& result, std::string& msg) {
    try {
        const bool difference = op == BoolDifference;
        // Both lists are converted together; B is reported only when A passes.
        std::vector<const TriMesh*> all = a;
        all.insert(all.end(), b.begin(), b.end());
        std::vector<Converted> converted = convertPieces(all);
        std::vector<Solid> sa, sb;
        if (!reportPieces(msg, a, converted, 0, sa, difference ? "El sólido del que se resta" : "Uno de los sólidos"))
            return false;
        if (!reportPieces(msg, b, converted, a.size(), sb, difference ? "El sólido que se resta" : "Uno de los sólidos"))
            return false;
        // The result goes to the user, not into another operation: it is
        // welded but not checked again.
        TriMesh mesh;
        if (!combineMeshes(sa, sb, op, mesh)) {
            msg = "La operación booleana ha fallado.";
            return false;
        }
        weldVertices(mesh, 1e-9);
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
