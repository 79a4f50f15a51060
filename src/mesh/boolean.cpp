#include "mesh/boolean.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "mesh/boolean_changed.h"
#include "mesh/boolean_engine.h"
#include "mesh/boolean_tidy.h"
#include "mesh/connected_parts.h"
#include "mesh/corner_imprint.h"
#include "mesh/mesh_query.h"
#include "mesh/triangle_crossings.h"
#include "platform/parallel_work.h"

namespace {

// ---------------------------------------------------------------- results
// already checked
//
// A result of this bridge is checked (its self-intersection test is the
// costly part) before it is handed out; when the same mesh comes back as a
// piece of the next operation, as in a chain of booleans, it is recognised
// by two independent 64-bit fingerprints of its exact contents and not
// checked again. Pieces that passed the check are remembered apart (as
// prepared): they are not checked again either, but they are not results,
// and taking one for a result would make an operation depend on what ran
// before it. Only the last few of each are remembered.

struct Fingerprint {
    uint64_t a = 0, b = 0;
    size_t vertices = 0, indices = 0;
    bool touching = false;
    bool operator==(const Fingerprint& o) const {
        return a == o.a && b == o.b && vertices == o.vertices && indices == o.indices;
    }
};

Fingerprint fingerprintOf(const TriMesh& mesh) {
    Fingerprint f;
    f.vertices = mesh.vertices.size();
    f.indices = mesh.triangles.size();
    uint64_t a = 0xcbf29ce484222325ull, b = 0x9e3779b97f4a7c15ull;
    auto mix = [&](uint64_t v) {
        a = (a ^ v) * 0x100000001b3ull;
        b += v + 0x9e3779b97f4a7c15ull;
        b = (b ^ (b >> 30)) * 0xbf58476d1ce4e5b9ull;
        b = (b ^ (b >> 27)) * 0x94d049bb133111ebull;
        b ^= b >> 31;
    };
    for (const Vec3& v : mesh.vertices)
        for (double c : {v.x, v.y, v.z}) {
            uint64_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            mix(bits);
        }
    for (size_t i = 0; i + 1 < mesh.triangles.size(); i += 2)
        mix((static_cast<uint64_t>(static_cast<uint32_t>(mesh.triangles[i])) << 32) |
            static_cast<uint32_t>(mesh.triangles[i + 1]));
    if (mesh.triangles.size() % 2) mix(static_cast<uint32_t>(mesh.triangles.back()));
    f.a = a;
    f.b = b;
    return f;
}

// Failures asked for by engineFailNextCombinations.
std::atomic<int> injectedFailures{0};
// Combinations handed to the engines, for engineCombinationsAsked.
std::atomic<uint64_t> combinationsAsked{0};
// Of those, the ones the Nef engine took, for engineNefCombinationsAsked.
std::atomic<uint64_t> nefCombinationsAsked{0};

constexpr size_t kRemembered = 16;
std::mutex checkedLock;
std::deque<Fingerprint> checkedResults, checkedPieces;

void rememberChecked(const TriMesh& mesh, bool touching, bool result) {
    Fingerprint f = fingerprintOf(mesh);
    f.touching = touching;
    std::lock_guard<std::mutex> hold(checkedLock);
    std::deque<Fingerprint>& list = result ? checkedResults : checkedPieces;
    list.push_front(f);
    if (list.size() > kRemembered) list.pop_back();
}

// True when mesh is, as it stands, one of the last results handed out;
// touching is then set as that result's.
bool isRememberedResult(const TriMesh& mesh, bool& touching) {
    const Fingerprint f = fingerprintOf(mesh);
    std::lock_guard<std::mutex> hold(checkedLock);
    for (const Fingerprint& g : checkedResults)
        if (g == f) {
            touching = g.touching;
            return true;
        }
    return false;
}

// What the lists above say of mesh as it stands: Plain when it is one of
// the last results handed out or pieces that passed the check and does not
// touch itself, Touching when it does, Unknown when it is in neither list.
enum class Known { Unknown, Plain, Touching };
Known knownSolid(const TriMesh& mesh) {
    const Fingerprint f = fingerprintOf(mesh);
    std::lock_guard<std::mutex> hold(checkedLock);
    for (const std::deque<Fingerprint>* list : {&checkedResults, &checkedPieces})
        for (const Fingerprint& g : *list)
            if (g == f) return g.touching ? Known::Touching : Known::Plain;
    return Known::Unknown;
}

bool wasChecked(const TriMesh& mesh, bool touching) {
    const Fingerprint f = fingerprintOf(mesh);
    std::lock_guard<std::mutex> hold(checkedLock);
    for (const std::deque<Fingerprint>* list : {&checkedResults, &checkedPieces})
        for (const Fingerprint& g : *list)
            if (g == f && g.touching == touching) return true;
    return false;
}

// The weld of every mesh before the engine sees it, and the one tried
// second: only corners at exactly one point. A result rounded to doubles
// can hold distinct corners closer than 1e-8 (a corner of one operand
// almost on a face of the other); welding them spoils a valid solid.
constexpr double kWeld = 1e-8;
constexpr double kExactWeld = 0;

// How near its longest edge (relative to the scene) a triangle's corner may
// lie before the triangle counts as a cap that rounding folded: far above
// rounding steps, far below any feature a person models.
constexpr double kCap = 1e-12;

// The form every mesh takes before the engine sees it: welded at tol,
// outward, and split where parts touch. Returns true when it was split;
// manifold, when given, is set when the welded mesh was a closed
// 2-manifold already. Doing it twice changes nothing, so a result prepared
// this way is met again unchanged when it comes back as a piece.
bool prepareMesh(TriMesh& mesh, double tol = kWeld, bool* manifold = nullptr) {
    mesh.seams.clear();
    weldVertices(mesh, tol);
    // A closed 2-manifold (the usual solid) holds no doubled faces and
    // nothing to split: only its orientation is set.
    const bool closed = isClosedManifoldMesh(mesh);
    if (manifold) *manifold = closed;
    if (closed) {
        orientByLocalVolume(mesh);
        return false;
    }
    // The weld can fold two faces that rounding brought together onto each
    // other: such a fin encloses nothing and goes.
    removeDoubledFaces(mesh);
    orientByLocalVolume(mesh);
    return splitNonManifold(mesh) > 0;
}

// True when the two meshes hold the same vertices, bit for bit, and the
// same triangles.
bool sameMesh(const TriMesh& a, const TriMesh& b) {
    return a.triangles == b.triangles && a.vertices.size() == b.vertices.size() &&
           (a.vertices.empty() || std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vec3)) == 0);
}

bool allSane(const TriMesh& mesh) {
    for (const Vec3& v : mesh.vertices)
        if (!isSanePoint(v)) return false;
    return true;
}

bool engineAccepts(const TriMesh& mesh, bool touching) {
    return touching ? engineAcceptsTouchingSolid(mesh) : engineAcceptsSolid(mesh);
}

bool convertPiece(const TriMesh& mesh, Solid& solid);

// A piece on its way to a solid: its first form (welded at kWeld and
// prepared, or remembered as a result handed out) and whether the engine's
// check of that form is still to run.
struct Prepared {
    Solid solid;
    bool remembered = false;
    bool needsCheck = false;
    bool manifold = false;  // the welded mesh was a closed 2-manifold already
    bool failed = false;   // preparing it threw (out of memory): refused
    bool retried = false;  // finishPiece took the second form (welded only where corners coincide)
    // The check's answer, kept apart from solid.valid until the piece is
    // finished.
    bool checked = false, accepted = false;
};

Prepared preparePiece(const TriMesh& mesh);
void checkPrepared(Prepared& p);
bool finishPiece(const TriMesh& mesh, Prepared& p, Solid& solid);

void reverseAll(TriMesh& mesh) {
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
}


// Why the engine refused piece: its status (a PieceEmpty, PieceOpen or
// PieceInvalid outcome, with the open edges counted).
BooleanOutcome refusalOf(const TriMesh& piece) {
    if (piece.triangles.empty()) return {BooleanStatus::PieceEmpty};
    // A solid whose parts touch along an edge has that edge shared by four
    // faces: closed, though isClosedMesh says otherwise.
    bool splitClosed = false;
    if (!isClosedMesh(piece)) {
        TriMesh split = piece;
        weldVertices(split, kWeld);
        orientByLocalVolume(split);
        splitClosed = splitNonManifold(split) > 0 && isClosedManifoldMesh(split);
    }
    if (!splitClosed && !isClosedMesh(piece)) {
        BooleanOutcome open{BooleanStatus::PieceOpen};
        for (const auto& loop : openEdgeLoops(piece)) open.openEdges += loop.size();
        return open;
    }
    return {BooleanStatus::PieceInvalid};
}

const TriMesh& pieceAt(const std::vector<const TriMesh*>& pieces, size_t k) {
    static const TriMesh none;
    return pieces[k] ? *pieces[k] : none;
}

// The fewest triangles, in the pieces besides the largest, worth checking
// on more threads.
constexpr size_t kPiecesInParallel = 4000;

struct Converted {
    Solid solid;
    bool ok = false;
    bool firstForm = true;  // solid is the piece's first form (see Prepared)
};

// Runs work(k) for k in 0 .. count on the calling thread and, when several
// is set, on up to seven more; an exception of any is rethrown here. With
// meanwhile given, the calling thread runs it first while the others start
// on the work.
void runSideBySide(size_t count, bool several, const std::function<void(size_t)>& work,
                   const std::function<void()>* meanwhile = nullptr) {
    const unsigned threads = several ? std::min(availableProcessors(), 8u) : 1;
    runJobs(count, threads, [&](size_t k, unsigned) { work(k); }, meanwhile ? *meanwhile : std::function<void()>{});
}

// Converts every piece. The pieces are independent and the engine's check of
// each (its self-intersection test above all) is the slow part, so they run
// side by side on a few threads; results and messages do not depend on it.
// With meanwhile given, each piece is prepared and checked on a thread of
// its own while the calling thread runs meanwhile, so that work that does
// not need the pieces' first forms (see Prepared) nor their checks' answers
// overlaps both; it must not rely on a piece being sound. An exception of
// any conversion is rethrown here.
std::vector<Converted> convertPieces(const std::vector<const TriMesh*>& pieces,
                                     const std::function<void()>& meanwhile = {}) {
    std::vector<Converted> out(pieces.size());
    std::vector<Prepared> prepared(pieces.size());
    auto prepare = [&](size_t k) {
        try {
            prepared[k] = preparePiece(pieceAt(pieces, k));
        } catch (...) {
            prepared[k] = Prepared{};
            prepared[k].failed = true;
        }
    };
    if (meanwhile) {
        // While meanwhile (the cut of two solids) runs, the operation waits
        // for it: the pieces' checks share the other processors among them
        // and leave it its own, which two large solids' checks would
        // otherwise crowd for most of its run. Once it has ended they take
        // every processor again.
        const unsigned share =
            std::max(1u, (availableProcessors() - 1) / static_cast<unsigned>(std::max<size_t>(pieces.size(), 1)));
        std::atomic<bool> running{true};
        const std::function<void()> run = [&] {
            struct Ended {
                std::atomic<bool>& flag;
                ~Ended() { flag = false; }
            } ended{running};
            meanwhile();
        };
        runSideBySide(pieces.size(), true, [&](size_t k) {
            prepare(k);
            const CrossingThreadBound bound(share, &running);
            checkPrepared(prepared[k]);
        }, &run);
    } else {
        // Small pieces beside the largest (a tool against a solid) are
        // checked sooner than a thread starts on a busy machine.
        size_t total = 0, largest = 0;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const size_t n = pieceAt(pieces, k).triangles.size() / 3;
            total += n;
            largest = std::max(largest, n);
        }
        const bool several = total - largest >= kPiecesInParallel;
        runSideBySide(pieces.size(), several, prepare);
        std::vector<size_t> unchecked;
        for (size_t k = 0; k < pieces.size(); ++k)
            if (prepared[k].needsCheck) unchecked.push_back(k);
        runSideBySide(unchecked.size(), several, [&](size_t i) { checkPrepared(prepared[unchecked[i]]); });
    }
    for (size_t k = 0; k < pieces.size(); ++k) {
        out[k].ok = finishPiece(pieceAt(pieces, k), prepared[k], out[k].solid);
        out[k].firstForm = !prepared[k].retried;
    }
    return out;
}

// The check of one list over its converted pieces (converted[k] for piece k).
BooleanOutcome reportPieces(const std::vector<const TriMesh*>& pieces, std::vector<Converted>& converted, size_t first,
                            std::vector<Solid>& solids, PieceRole role) {
    for (size_t k = 0; k < pieces.size(); ++k) {
        Converted& c = converted[first + k];
        if (c.ok) {
            solids.push_back(std::move(c.solid));
            continue;
        }
        BooleanOutcome refused = refusalOf(pieceAt(pieces, k));
        refused.role = role;
        refused.piece = pieces.size() == 1 ? 0 : k + 1;
        return refused;
    }
    return {};
}

}  // namespace

void engineFailNextCombinations(int count) { injectedFailures = std::max(count, 0); }

uint64_t engineCombinationsAsked() { return combinationsAsked.load(); }

uint64_t engineNefCombinationsAsked() { return nefCombinationsAsked.load(); }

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

Prepared preparePiece(const TriMesh& mesh) {
    Prepared p;
    TriMesh copy = mesh;
    // A result of this bridge coming back as it was handed out is prepared
    // and checked already.
    bool touching = false;
    if (isRememberedResult(copy, touching)) {
        p.remembered = true;
        p.solid.touching = touching;
        p.solid.mesh = std::move(copy);
        p.solid.valid = allSane(p.solid.mesh) && !solidIsEmpty(p.solid);
        p.solid.lean = p.solid.valid;
        return p;
    }
    p.solid.touching = prepareMesh(copy, kWeld, &p.manifold);
    p.solid.mesh = std::move(copy);
    // Coordinates that are not finite (or absurdly large) would break the
    // engine's arithmetic: such a piece is refused like a degenerate one.
    p.solid.valid = allSane(p.solid.mesh) && !solidIsEmpty(p.solid);
    // A piece given again as it was (a tool repeating an operation on the
    // same solid as the pointer moves) is not checked again.
    p.needsCheck = p.solid.valid && !wasChecked(p.solid.mesh, p.solid.touching);
    return p;
}

void checkPrepared(Prepared& p) {
    if (!p.needsCheck || p.checked) return;
    bool ok = false;
    try {
        ok = p.manifold ? engineAcceptsManifoldSolid(p.solid.mesh) : engineAccepts(p.solid.mesh, p.solid.touching);
    } catch (...) {
        ok = false;
    }
    if (ok) rememberChecked(p.solid.mesh, p.solid.touching, false);
    p.accepted = ok;
    p.checked = true;
}

bool finishPiece(const TriMesh& mesh, Prepared& p, Solid& solid) {
    if (p.failed) {
        solid.valid = false;
        return false;
    }
    try {
        checkPrepared(p);
        if (p.needsCheck) p.solid.valid = p.accepted;
        solid = std::move(p.solid);
        if (solid.valid || p.remembered) return solid.valid;
        // A valid solid with distinct corners closer than the weld (a result
        // that was not remembered) is taken as it is.
        TriMesh exact = mesh;
        Solid second;
        bool manifold = false;
        second.touching = prepareMesh(exact, kExactWeld, &manifold);
        second.mesh = std::move(exact);
        second.valid = allSane(second.mesh) && !solidIsEmpty(second);
        if (second.valid && !wasChecked(second.mesh, second.touching)) {
            second.valid = manifold ? engineAcceptsManifoldSolid(second.mesh) : engineAccepts(second.mesh, second.touching);
            if (second.valid) rememberChecked(second.mesh, second.touching, false);
        }
        if (!second.valid) return false;
        solid = std::move(second);
        p.retried = true;
        return true;
    } catch (...) {
        // Copying or welding a huge piece can run out of memory: that piece
        // is simply refused.
        solid.valid = false;
        return false;
    }
}

bool convertPiece(const TriMesh& mesh, Solid& solid) {
    Prepared p = preparePiece(mesh);
    return finishPiece(mesh, p, solid);
}

}  // namespace

TriMesh meshFromManifold(const Solid& solid) {
    TriMesh mesh = solid.mesh;
    mesh.seams.clear();
    weldVertices(mesh, 1e-9);
    // The weld joins the copies of a split edge again; they are split anew.
    if (solid.touching) splitNonManifold(mesh);
    return mesh;
}

BooleanOutcome checkBooleanPieces(const std::vector<const TriMesh*>& pieces, std::vector<Solid>& solids,
                                  PieceRole role) {
    try {
        std::vector<Converted> converted = convertPieces(pieces);
        return reportPieces(pieces, converted, 0, solids, role);
    } catch (...) {
        return {BooleanStatus::Failed};
    }
}

namespace {

bool takeInjectedFailure() {
    int n = injectedFailures.load();
    while (n > 0)
        if (injectedFailures.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

// How far the copies of a touching solid move apart for the engines: far
// below the weld, which joins them again in the result.
constexpr double kPartReach = kWeld / 8;

// The most triangles the Nef engine is given in one operation: its work
// grows fast with size (tens of seconds beyond this), and it cannot be
// stopped once started.
constexpr size_t kNefTriangles = 60000;

// From how many triangles in all an operation on a solid whose parts touch
// each other parts it first (see combineMeshes) instead of handing it to the
// Nef engine as it is: below, the Nef engine is as quick as corefinement;
// beyond, it takes seconds where corefinement of the parted solid takes a
// tenth of one.
constexpr size_t kPartedFirst = 1000;

// The engine's result rounded to doubles, as it came out (not welded). With
// exact set, the Nef engine computes it even when corefinement could; used
// says which engine did (true: Nef). TooMuchWork when an engine reached its
// bound of work, or the Nef engine would be given more than it takes.
// With nefAllowed false, a step the Nef engine would take ends with the
// corefinement's status (NotManifold or Coplanar) instead; with
// corefineRefused set, the corefinement is known to have refused the same
// solids and the Nef engine takes the step at once.
EngineStatus combineMeshes(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, TriMesh& out,
                           bool exact, bool& usedNef, bool nefAllowed = true, bool corefineRefused = false) {
    size_t triangles = 0;
    for (const std::vector<Solid>* list : {&a, &b})
        for (const Solid& s : *list) {
            if (!s.valid) return EngineStatus::Failed;
            triangles += s.mesh.triangles.size() / 3;
        }
    // Going on to the Nef engine after corefinement refused is the same run.
    if (!corefineRefused) {
        ++combinationsAsked;
        if (takeInjectedFailure()) return EngineStatus::Failed;
    }
    // A solid whose parts touch each other (coincident copies of separate
    // parts) goes to the Nef engine as it is, which takes them exactly, in
    // a small operation and in the one asked to be exact (the second try,
    // once the parted solids' result was spoiled) while the operation is
    // within its bound. One with a part touching itself, or one in a larger
    // operation, is parted by a step far below the weld: the
    // engines then see faces that meet only at shared corners, and the weld
    // of the result joins the copies again (the result may then be off by
    // about that step). A solid that cannot be parted goes to the Nef engine
    // as it is.
    std::deque<TriMesh> parted;
    bool unparted = false;
    auto meshes = [&](const std::vector<Solid>& list) {
        std::vector<const TriMesh*> out;
        for (const Solid& s : list) {
            if (!s.touching) {
                out.push_back(&s.mesh);
                continue;
            }
            if ((exact || triangles < kPartedFirst) && triangles <= kNefTriangles && partsTouchOnlyEachOther(s.mesh)) {
                out.push_back(&s.mesh);
                unparted = true;
                continue;
            }
            parted.push_back(s.mesh);
            if (!partTouchingSheets(parted.back(), kPartReach)) {
                parted.back() = s.mesh;
                unparted = true;
            }
            out.push_back(&parted.back());
        }
        return out;
    };
    const std::vector<const TriMesh*> ma = meshes(a), mb = meshes(b);
    // Corefinement cannot represent results that are not 2-manifolds
    // (solids touching along an edge); the Nef polyhedra can.
    // Where the solids lie on each other over many faces, corefinement
    // gives up for the Nef engine while that takes the operation.
    const uint64_t coplanarLimit = triangles <= kNefTriangles ? kCoplanarPairs : 0;
    EngineStatus status = unparted || exact || corefineRefused ? EngineStatus::NotManifold
                                                                : engineCorefine(ma, mb, op, out, coplanarLimit);
    usedNef = status == EngineStatus::NotManifold || status == EngineStatus::Coplanar;
    if (usedNef && !nefAllowed) return status;
    if (usedNef && triangles <= kNefTriangles) ++nefCombinationsAsked;
    if (usedNef) status = triangles > kNefTriangles ? EngineStatus::TooMuchWork : engineNef(ma, mb, op, out);
    return status;
}

// The triangles of a lean solid by their corners' coordinates, to tell
// which triangles of a result came through an operation untouched.
class SourceTriangles {
public:
    explicit SourceTriangles(const TriMesh& mesh) : mesh_(mesh) {
        const size_t nt = mesh.triangles.size() / 3;
        byKey_.reserve(nt);
        for (size_t t = 0; t < nt; ++t) byKey_.emplace(keyOf(mesh, t), static_cast<uint32_t>(t));
    }

    // One entry per triangle of mesh: 1 where the triangle is one of the
    // source's, corners in the same order (up to rotation) and positions.
    std::vector<char> unchangedIn(const TriMesh& mesh) const {
        const size_t nt = mesh.triangles.size() / 3;
        std::vector<char> out(nt, 0);
        for (size_t t = 0; t < nt; ++t) {
            const auto [first, last] = byKey_.equal_range(keyOf(mesh, t));
            for (auto it = first; it != last && !out[t]; ++it) out[t] = sameTriangle(mesh, t, mesh_, it->second);
        }
        return out;
    }

private:
    static std::array<Vec3, 3> cornersOf(const TriMesh& mesh, size_t t) {
        std::array<Vec3, 3> p;
        for (int k = 0; k < 3; ++k) p[k] = mesh.vertices[static_cast<size_t>(mesh.triangles[3 * t + k])];
        // Start from the lowest corner so that a rotated triangle matches.
        auto less = [](const Vec3& u, const Vec3& v) {
            return u.x < v.x || (u.x == v.x && (u.y < v.y || (u.y == v.y && u.z < v.z)));
        };
        int low = 0;
        for (int k = 1; k < 3; ++k)
            if (less(p[k], p[low])) low = k;
        return {p[low], p[(low + 1) % 3], p[(low + 2) % 3]};
    }
    static uint64_t keyOf(const TriMesh& mesh, size_t t) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (const Vec3& p : cornersOf(mesh, t))
            for (double c : {p.x, p.y, p.z}) {
                uint64_t bits;
                std::memcpy(&bits, &c, sizeof bits);
                h = (h ^ bits) * 0x100000001b3ull;
                h ^= h >> 29;
            }
        return h;
    }
    static bool sameTriangle(const TriMesh& a, size_t s, const TriMesh& b, size_t t) {
        const std::array<Vec3, 3> p = cornersOf(a, s), q = cornersOf(b, t);
        for (int k = 0; k < 3; ++k)
            if (!(p[k].x == q[k].x && p[k].y == q[k].y && p[k].z == q[k].z)) return false;
        return true;
    }

    const TriMesh& mesh_;
    std::unordered_multimap<uint64_t, uint32_t> byKey_;
};

// The operand a result is mostly made of: the largest lean solid that does
// not touch itself, or none.
const Solid* leanSource(const std::vector<Solid>& a, const std::vector<Solid>& b) {
    const Solid* best = nullptr;
    for (const std::vector<Solid>* list : {&a, &b})
        for (const Solid& s : *list)
            if (s.valid && s.lean && !s.touching && (!best || s.mesh.triangles.size() > best->mesh.triangles.size()))
                best = &s;
    return best;
}

// Flips the caps rounding left (see flipRoundingCaps), in rounds: a cap
// whose flip lands on an existing edge leaves a fin, removed before the
// next round; a flip can also make a new cap of a neighbour. True when
// anything changed and the mesh is still a closed 2-manifold.
bool mendRoundingCaps(TriMesh& mesh, double tol) {
    constexpr int kRounds = 32;
    size_t changed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const size_t flips = flipRoundingCaps(mesh, tol, true);
        const size_t fins = removeDoubledFaces(mesh);
        changed += flips + fins;
        if (flips == 0 || !isClosedManifoldMesh(mesh)) break;
    }
    return changed > 0 && mesh.triangles.size() >= 3 && isClosedManifoldMesh(mesh);
}

// How far the volume of a result may move while it is finished: the weld
// and the flattening of flat regions move corners by at most the larger of
// the weld and 1e-9 of the mesh's size, which changes the volume by at most
// that much per unit of its area (ten times over, for safety). A repair that
// moves it further (a part lost, a face turned over) spoils the result.
double volumeSlack(const TriMesh& mesh) {
    double area = 0;
    Box3 box;
    for (const Vec3& v : mesh.vertices) expandBox(box, v);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const Vec3 a = mesh.vertices[static_cast<size_t>(mesh.triangles[t])];
        const Vec3 b = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 1])];
        const Vec3 c = mesh.vertices[static_cast<size_t>(mesh.triangles[t + 2])];
        area += 0.5 * vecLength(vecCross(b - a, c - a));
    }
    const double reach = std::max(kWeld, 1e-9 * (boxIsEmpty(box) ? 0.0 : boxDiagonal(box)));
    return 10 * reach * area;
}

// How far from flat, in the sine of the angle, two faces along an edge may
// fold back onto each other and still count as a slab that rounding
// flattened: far above rounding, far below any wedge a person models.
constexpr double kFold = 1e-9;

// True when rounding left the solid with slivers that would spoil the next
// operation though this one passes its checks: a triangle whose corner lies
// within kCap (relative to the solid) of its longest edge, or two triangles
// along an edge folded back onto each other to within kFold (a slab or a
// wedge a rounding step thick).
bool hasRoundingSlivers(const TriMesh& mesh) {
    const std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    Box3 box;
    for (const Vec3& v : mesh.vertices) expandBox(box, v);
    if (nt == 0 || boxIsEmpty(box)) return false;
    const double capTol = kCap * std::max(boxDiagonal(box), 1e-300);
    std::vector<Vec3> normal(nt);
    for (size_t t = 0; t < nt; ++t) {
        const Vec3 a = mesh.vertices[static_cast<size_t>(tri[3 * t])];
        const Vec3 b = mesh.vertices[static_cast<size_t>(tri[3 * t + 1])];
        const Vec3 c = mesh.vertices[static_cast<size_t>(tri[3 * t + 2])];
        normal[t] = vecCross(b - a, c - a);
        const double longest = std::max({vecLength(b - a), vecLength(c - b), vecLength(a - c)});
        if (!(vecLength(normal[t]) > capTol * longest)) return true;
    }
    // Each directed edge with the triangle it bounds; the neighbour across
    // holds the reverse.
    std::unordered_map<uint64_t, uint32_t> across;
    across.reserve(tri.size());
    auto key = [](int32_t a, int32_t b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    };
    for (size_t c = 0; c < 3 * nt; ++c)
        across.emplace(key(tri[c], tri[c - c % 3 + (c + 1) % 3]), static_cast<uint32_t>(c / 3));
    for (size_t c = 0; c < 3 * nt; ++c) {
        const auto it = across.find(key(tri[c - c % 3 + (c + 1) % 3], tri[c]));
        if (it == across.end()) continue;
        const Vec3 &n = normal[c / 3], &m = normal[it->second];
        if (vecDot(n, m) < 0 && vecLength(vecCross(n, m)) <= kFold * vecLength(n) * vecLength(m)) return true;
    }
    return false;
}

// Replaces every corner with three triangles that lie in one plane to
// within kFold (a tent that rounding flattened onto the face below it, or a
// corner inside a flat face) by the one triangle over its three neighbours,
// in rounds (a tent taken away can leave another). The volume changes by
// the flat tetrahedron's. Returns the number of corners taken away.
size_t removeFlatTents(TriMesh& mesh) {
    constexpr int kRounds = 8;
    std::vector<int32_t>& tri = mesh.triangles;
    size_t removed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const size_t nt = tri.size() / 3;
        std::vector<std::vector<uint32_t>> corners(mesh.vertices.size());
        for (size_t c = 0; c < 3 * nt; ++c) corners[static_cast<size_t>(tri[c])].push_back(static_cast<uint32_t>(c));
        std::vector<char> touched(mesh.vertices.size(), 0), gone(nt, 0);
        std::vector<int32_t> added;
        for (size_t v = 0; v < corners.size(); ++v) {
            if (corners[v].size() != 3 || touched[v]) continue;
            // The outline edges a -> b of the three triangles (v, a, b).
            int32_t from[3], to[3];
            bool free = true;
            for (int k = 0; k < 3; ++k) {
                const uint32_t c = corners[v][static_cast<size_t>(k)];
                from[k] = tri[c - c % 3 + (c + 1) % 3];
                to[k] = tri[c - c % 3 + (c + 2) % 3];
                free = free && !touched[static_cast<size_t>(from[k])] && !gone[c / 3];
            }
            if (!free) continue;
            // One loop a -> b -> c -> a.
            int order[3] = {0, -1, -1};
            for (int k = 1; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    if (from[j] == to[order[k - 1]]) order[k] = j;
            if (order[1] < 0 || order[2] < 0 || to[order[2]] != from[0]) continue;
            const int32_t a = from[order[0]], b = from[order[1]], c = from[order[2]];
            if (a == b || b == c || a == c) continue;
            const Vec3 p = mesh.vertices[v];
            const Vec3 pa = mesh.vertices[static_cast<size_t>(a)] - p, pb = mesh.vertices[static_cast<size_t>(b)] - p,
                       pc = mesh.vertices[static_cast<size_t>(c)] - p;
            const double det = vecDot(pa, vecCross(pb, pc));
            if (!(std::fabs(det) <= kFold * vecLength(pa) * vecLength(pb) * vecLength(pc))) continue;
            if (!(vecLength(vecCross(pb - pa, pc - pa)) > 0)) continue;
            for (uint32_t corner : corners[v]) gone[corner / 3] = 1;
            added.insert(added.end(), {a, b, c});
            touched[v] = 1;
            for (int32_t n : {a, b, c}) touched[static_cast<size_t>(n)] = 1;
            ++removed;
        }
        if (added.empty()) break;
        std::vector<int32_t> kept;
        kept.reserve(tri.size());
        for (size_t t = 0; t < nt; ++t)
            if (!gone[t]) kept.insert(kept.end(), {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]});
        kept.insert(kept.end(), added.begin(), added.end());
        tri = std::move(kept);
    }
    if (removed > 0) dropUnusedVertices(mesh);
    return removed;
}

// Removes the parts of the mesh (connected through shared corners) that
// enclose less than a layer `reach` thick over their own surface: a part a
// rounding step thick (a flat tetrahedron where four cut corners rounded
// into one plane) holds nothing a solid in doubles can keep, and the next
// operation would fail on it. Returns the number of triangles removed.
size_t dropSliverParts(TriMesh& mesh, double reach) {
    std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    DisjointSets sets = cornerParts(mesh);
    // Volume (about a corner of the part, against cancellation) and area.
    std::unordered_map<size_t, std::array<double, 2>> parts;
    std::unordered_map<size_t, Vec3> origin;
    for (size_t t = 0; t < nt; ++t) {
        const size_t root = sets.find(static_cast<size_t>(tri[3 * t]));
        const Vec3 o = origin.emplace(root, mesh.vertices[static_cast<size_t>(tri[3 * t])]).first->second;
        const Vec3 a = mesh.vertices[static_cast<size_t>(tri[3 * t])] - o;
        const Vec3 b = mesh.vertices[static_cast<size_t>(tri[3 * t + 1])] - o;
        const Vec3 c = mesh.vertices[static_cast<size_t>(tri[3 * t + 2])] - o;
        std::array<double, 2>& p = parts[root];
        p[0] += vecDot(a, vecCross(b, c)) / 6;
        p[1] += 0.5 * vecLength(vecCross(b - a, c - a));
    }
    if (parts.size() < 2) return 0;
    std::vector<int32_t> kept;
    kept.reserve(tri.size());
    for (size_t t = 0; t < nt; ++t) {
        const std::array<double, 2>& p = parts[sets.find(static_cast<size_t>(tri[3 * t]))];
        if (std::fabs(p[0]) <= reach * p[1]) continue;
        kept.insert(kept.end(), {tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]});
    }
    const size_t removed = (tri.size() - kept.size()) / 3;
    if (removed == 0 || kept.empty()) return 0;
    tri = std::move(kept);
    dropUnusedVertices(mesh);
    return removed;
}

// Turns the engine's rounded result into a solid ready for the next
// operation: prepared like any piece, its flat regions triangulated afresh
// (the engine's cuts leave long slivers that would pile up step after
// step), and checked once. When the result was cut from a lean solid
// (source), only the triangles the cut changed are checked for crossings:
// the rest came through as they were. out.valid is false when rounding made
// faces cross.
void finishResult(TriMesh mesh, Solid& out, const Solid* source, double tol = kWeld) {
    // The engine's result, rounded, encloses the exact volume but for
    // rounding: every form handed out must keep it.
    const double rawVolume = meshVolume(mesh), slack = volumeSlack(mesh);
    TriMesh raw;
    if (tol == kWeld) raw = mesh;
    bool plainTouching = prepareMesh(mesh, tol);
    {
        // Parts thinner than the weld's reach (see volumeSlack) go.
        Box3 box;
        for (const Vec3& v : mesh.vertices) expandBox(box, v);
        const double reach = std::max(kWeld, 1e-9 * (boxIsEmpty(box) ? 0.0 : boxDiagonal(box)));
        if (dropSliverParts(mesh, reach) > 0) plainTouching = plainTouching && hasCoincidentVertices(mesh);
    }
    bool touching = plainTouching;
    TriMesh plain = mesh;
    // Dropping vertices moves none: the mesh stays welded and outward, and
    // only the split where parts touch may be new. (Redoing only the patches
    // a cut changed, over their own outlines, measured slower here than
    // redoing every flat region.)
    const bool redone = retriangulateFlatRegions(mesh) > 0;
    if (redone) touching = splitNonManifold(mesh) > 0 || touching;
    if (mesh.triangles.size() < 3) {
        out = Solid{{}, true, false, false};
        return;
    }
    std::optional<SourceTriangles> from;
    auto accepted = [&](const TriMesh& m, bool t) {
        if (!allSane(m)) return false;
        if (!(std::fabs(meshVolume(m) - rawVolume) <= slack)) return false;
        if (source && !t) {
            if (!from) from.emplace(source->mesh);
            return engineAcceptsChangedSolid(m, from->unchangedIn(m));
        }
        return engineAccepts(m, t);
    };
    bool ok = accepted(mesh, touching);
    // Where rounding left a corner of one part almost on another part's
    // face, dropping the corners along straight outline stretches can make
    // faces cross: the result then keeps the triangles the engine made.
    if (!ok && redone && accepted(plain, plainTouching)) {
        mesh = std::move(plain);
        touching = plainTouching;
        ok = true;
    }
    // Rounding can fold a triangle whose corner lies a rounding step from
    // its longest edge over that edge: flipping the edge mends it. It can
    // also lay a corner of the solid inside another part's face or edge, or
    // a ridge edge onto a face: the faces are cut there, and the solid
    // touches itself at that corner or along that edge, as the rounded
    // result does.
    if (!ok) {
        Box3 box;
        for (const Vec3& v : raw.vertices.empty() ? plain.vertices : raw.vertices) expandBox(box, v);
        const double capTol = kCap * std::max(boxDiagonal(box), 1e-300);
        auto take = [&](TriMesh& m, bool t) {
            if (!accepted(m, t)) return false;
            mesh = std::move(m);
            touching = t;
            ok = true;
            return true;
        };
        for (TriMesh* candidate : {&mesh, &plain}) {
            const bool candidateTouching = candidate == &mesh ? touching : plainTouching;
            std::vector<std::pair<TriMesh, bool>> bases;
            TriMesh capped = *candidate;
            if (mendRoundingCaps(capped, capTol)) {
                const bool t = splitNonManifold(capped) > 0 || candidateTouching;
                TriMesh copy = capped;
                if (take(capped, t)) break;
                bases.push_back({std::move(copy), t});
            }
            bases.push_back({*candidate, candidateTouching});
            bool done = false;
            for (auto& [m, t] : bases) {
                const size_t laid = splitFacesAtTouchingCorners(m);
                if (flipFacesOntoRidges(m) == 0 && laid == 0) continue;
                const bool split = splitNonManifold(m) > 0;
                if ((done = take(m, split || t))) break;
            }
            if (done) break;
        }
    }
    // A valid result can still hold caps that rounding folded almost flat
    // (see hasRoundingSlivers), which the next operation would meet as
    // slivers: they are flipped away when that leaves a valid result
    // without slivers.
    if (ok && hasRoundingSlivers(mesh)) {
        Box3 box;
        for (const Vec3& v : mesh.vertices) expandBox(box, v);
        TriMesh capped = mesh;
        if (mendRoundingCaps(capped, kCap * std::max(boxDiagonal(box), 1e-300))) {
            const bool t = splitNonManifold(capped) > 0 || touching;
            if (!hasRoundingSlivers(capped) && accepted(capped, t)) {
                mesh = std::move(capped);
                touching = t;
            }
        }
    }
    // It can also hold a corner folded flat onto the face below it: the
    // corner goes, when that leaves a valid result without slivers.
    if (ok && hasRoundingSlivers(mesh)) {
        TriMesh flat = mesh;
        if (removeFlatTents(flat) > 0) {
            removeDoubledFaces(flat);
            const bool t = splitNonManifold(flat) > 0 || touching;
            if (flat.triangles.size() >= 3 && isClosedManifoldMesh(flat) && !hasRoundingSlivers(flat) &&
                accepted(flat, t)) {
                mesh = std::move(flat);
                touching = t;
            }
        }
    }
    if (ok) rememberChecked(mesh, touching, true);
    out = Solid{std::move(mesh), ok, touching, ok};
    if (ok || tol != kWeld) return;
    // Rounding can leave distinct corners closer than the weld: when they
    // were merged, the result is tried again with only coincident corners
    // welded.
    TriMesh exact = raw, near = raw;
    weldVertices(exact, kExactWeld);
    weldVertices(near, kWeld);
    if (exact.vertices.size() > near.vertices.size()) {
        Solid second;
        finishResult(TriMesh(raw), second, source, kExactWeld);
        if (second.valid) {
            out = std::move(second);
            return;
        }
    }
    // A result that encloses less than a layer as thick as the weld over its
    // own surface (two operands that only touch, or overlap by a rounding
    // step) holds nothing a solid in doubles can keep: it is empty.
    if (std::fabs(rawVolume) <= slack / 10) out = Solid{{}, true, false, false};
}


// Two plain solids combined only where they meet (a tool drilled into a
// plate, a boss added to it, two spheres that overlap): the flat regions of
// the new part are redone and only the new part is checked, so the cost
// follows what the operation touches. False when the shortcut does not
// apply or its result is not a valid, 2-manifold solid: the whole operation
// is then done as usual. With uncheckedX (uncheckedY) set, x (y) has not
// passed the engine's check (yet): the triangles handed to the engine are
// tested for crossings first.
bool combineNearOnce(const TriMesh& x, const TriMesh& y, int32_t op, Solid& out, bool uncheckedX, bool uncheckedY,
                     bool lean) {
    TriMesh mesh;
    size_t first = 0;
    std::vector<int32_t> border;
    bool exact = false;
    if (!engineLocalCorefine(x, y, op, mesh, first, border, uncheckedX, uncheckedY, lean, &exact)) return false;
    std::vector<int32_t> cut;
    if (exact && first <= mesh.triangles.size() / 3)
        cut.assign(mesh.triangles.begin() + static_cast<std::ptrdiff_t>(3 * first), mesh.triangles.end());
    if (!retriangulateFlatRegionsFrom(mesh, first)) return false;
    // An exact cut crosses nothing; redoing its flat regions keeps that
    // when it laid them over the same ground.
    const bool crossingsKnown = exact && redoneOverTheSameGround(mesh, cut, first);
    // The retriangulation leaves the vertices it dropped in the list; the
    // checks take only vertices that triangles use.
    {
        const std::vector<int32_t> remap = dropUnusedVertices(mesh);
        for (int32_t& i : border) i = i >= 0 && static_cast<size_t>(i) < remap.size() ? remap[i] : -1;
    }
    if (!allSane(mesh)) return false;
    // Without new triangles the solids did not meet: what came through is
    // whole surfaces of accepted solids that cross nothing.
    if (first < mesh.triangles.size() / 3 && !engineAcceptsPatchedSolid(mesh, first, border, crossingsKnown)) return false;
    rememberChecked(mesh, false, true);
    out = Solid{std::move(mesh), true, false, true};
    return true;
}

bool combineNearMeshes(const TriMesh& x, const TriMesh& y, int32_t op, Solid& out, bool uncheckedX, bool uncheckedY) {
    if (op < BoolUnion || op > BoolIntersection) return false;
    if (injectedFailures.load() > 0) return false;
    // The lean cut (walls split at the other's planes, only triangles that
    // can meet the other solid cut) is quickest where it works; where its
    // result does not pass, the plain local cut still spares the whole
    // operation on a large solid.
    return combineNearOnce(x, y, op, out, uncheckedX, uncheckedY, true) ||
           combineNearOnce(x, y, op, out, uncheckedX, uncheckedY, false);
}

// The same on two solids in the form every piece takes, checked already.
bool combineNearTool(const Solid& x, const Solid& y, int32_t op, Solid& out) {
    if (!x.valid || !y.valid || x.touching || y.touching) return false;
    return combineNearMeshes(x.mesh, y.mesh, op, out, false, false);
}

bool combineNearTool(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out) {
    return a.size() == 1 && b.size() == 1 && combineNearTool(a[0], b[0], op, out);
}

// ------------------------------------------------------------ near values
//
// Operands drawn on a grid share planes, edges and corners, but their
// coordinates, made by sines and cosines, often miss the grid value by a
// rounding step (0.99999999999999989 for 1). The exact engines then cut
// slivers a rounding step thick, which rounding the result folds over. On
// each axis, a value of one operand within kNear (relative to the scene)
// of a value of another operand is made equal to it first, so that the
// engines see the coincidence the person meant.

constexpr double kNear = 1e-11;

// How many units in the last place of the scene's largest coordinate a
// new operand's value may miss a value of the result so far and still be
// taken as the same value before the first cut: sines and cosines of a
// grid value miss it by one or two.
constexpr double kRoundingSteps = 8;

// How round a value is: the trailing zero bits of its binary form.
int trailingZeros(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits ? __builtin_ctzll(bits) : 64;
}

// The value a cluster of near values takes: a value of a lean solid (the
// result so far, which must not change), else the roundest (most trailing
// zero bits in its binary form), else the most common.
double clusterValue(const std::vector<std::pair<double, int>>& members, const std::vector<char>& lean) {
    double best = members.front().first;
    int bestRank = -1;
    size_t bestCount = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const double v = members[i].first;
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        const int zeros = bits ? __builtin_ctzll(bits) : 64;
        const int rank = (lean[members[i].second] ? 128 : 0) + zeros;
        size_t count = 0;
        for (const auto& m : members) count += m.first == v;
        if (rank > bestRank || (rank == bestRank && count > bestCount)) {
            best = v;
            bestRank = rank;
            bestCount = count;
        }
    }
    return best;
}

// How far a unit normal may lean off an axis, or off another normal, and
// still count as along it: far above rounding, far below any face a person
// tilts on purpose.
constexpr double kAlong = 1e-12;

// Undoes the moves (moved: the vertices of mesh after a snap) that would
// bend a flat face of mesh out of its plane: a corner of a face made of
// several triangles may move only within the face's plane, or across it
// together with the whole face. Rounding steps add up across a face that
// leans off the axes, and a face bent by one makes the engines cut
// slivers along its diagonals. True when some move is left.
bool keepFlatFaces(const TriMesh& mesh, std::vector<Vec3>& moved) {
    const std::vector<Vec3>& before = mesh.vertices;
    const std::vector<int32_t>& tri = mesh.triangles;
    const size_t nt = tri.size() / 3;
    std::vector<Vec3> normal(nt);
    for (size_t t = 0; t < nt; ++t) {
        const Vec3 a = before[tri[3 * t]], b = before[tri[3 * t + 1]], c = before[tri[3 * t + 2]];
        const Vec3 n = vecCross(b - a, c - a);
        const double l = vecLength(n);
        normal[t] = l > 0 ? n / l : Vec3{0, 0, 0};
    }
    // A triangle is part of a flat face when a neighbour across an edge
    // lies in its plane.
    std::vector<char> flat(nt, 0);
    {
        std::vector<std::array<uint32_t, 3>> edges;  // lower corner, upper corner, triangle
        edges.reserve(tri.size());
        for (size_t t = 0; t < nt; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t u = static_cast<uint32_t>(tri[3 * t + k]), v = static_cast<uint32_t>(tri[3 * t + (k + 1) % 3]);
                edges.push_back({std::min(u, v), std::max(u, v), static_cast<uint32_t>(t)});
            }
        std::sort(edges.begin(), edges.end());
        for (size_t i = 0; i < edges.size();) {
            size_t j = i + 1;
            while (j < edges.size() && edges[j][0] == edges[i][0] && edges[j][1] == edges[i][1]) ++j;
            for (size_t p = i; p < j; ++p)
                for (size_t q = p + 1; q < j; ++q)
                    if (std::fabs(vecDot(normal[edges[p][2]], normal[edges[q][2]])) >= 1 - kAlong)
                        flat[edges[p][2]] = flat[edges[q][2]] = 1;
            i = j;
        }
    }
    auto coord = [](const Vec3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    auto restore = [&](size_t v, int axis) {
        double& c = axis == 0 ? moved[v].x : axis == 1 ? moved[v].y : moved[v].z;
        if (c == coord(before[v], axis)) return false;
        c = coord(before[v], axis);
        return true;
    };
    // Undoing a move can leave a face across the axis uneven again: rounds
    // until nothing changes (each undoes at least one move, so they end).
    for (bool again = true; again;) {
        again = false;
        for (size_t t = 0; t < nt; ++t)
            for (int axis = 0; axis < 3; ++axis) {
                const size_t v[3] = {static_cast<size_t>(tri[3 * t]), static_cast<size_t>(tri[3 * t + 1]),
                                     static_cast<size_t>(tri[3 * t + 2])};
                bool moves = false;
                for (size_t k : v) moves = moves || coord(moved[k], axis) != coord(before[k], axis);
                if (!moves) continue;
                const double along = std::fabs(coord(normal[t], axis));
                bool bends = false;
                if (along >= 1 - kAlong) {
                    // Across the face: its corners stay level if they were.
                    const bool level = coord(before[v[0]], axis) == coord(before[v[1]], axis) &&
                                       coord(before[v[0]], axis) == coord(before[v[2]], axis);
                    bends = level && !(coord(moved[v[0]], axis) == coord(moved[v[1]], axis) &&
                                       coord(moved[v[0]], axis) == coord(moved[v[2]], axis));
                } else {
                    bends = flat[t] && along > kAlong;
                }
                if (!bends) continue;
                for (size_t k : v) again = restore(k, axis) || again;
            }
    }
    for (size_t v = 0; v < moved.size(); ++v)
        if (!(moved[v].x == before[v].x && moved[v].y == before[v].y && moved[v].z == before[v].z)) return true;
    return false;
}

// Snaps near values (between the solids and within each: a wall whose top
// and bottom corners differ by a rounding step is made straight) and
// returns the solids that changed, checked again; a solid the snap would
// spoil is left as it was. Only the corners of triangles that reach into
// another solid's box can meet that solid.
//
// With ontoLean set, only values a rounding step apart (kRoundingSteps
// units in the last place of the scene's largest coordinate) are snapped,
// only onto a value of a lean solid, and only the other solids move: the
// result so far stays as it is, and a new operand drawn on the same grid
// meets it where the person meant before the first cut. With keepRounder
// set too, a value of a new operand rounder than the result's (the one the
// person drew) is not moved off it. With roundest set (and ontoLean not), a
// cluster takes its roundest value even where a lean solid holds another:
// the result so far can hold a value a rounding step off the grid (a
// sphere's pole made by a cosine) where the new operand holds the grid value
// itself.
std::vector<Solid> snapNearValues(const std::vector<const Solid*>& solids, std::vector<char>& changed,
                                  bool ontoLean = false, bool keepRounder = false, bool roundest = false) {
    const size_t n = solids.size();
    changed.assign(n, 0);
    std::vector<Solid> out(n);
    if (n < 2) return out;
    std::vector<Box3> boxes(n);
    Box3 all;
    for (size_t i = 0; i < n; ++i) {
        for (const Vec3& v : solids[i]->mesh.vertices) expandBox(boxes[i], v);
        if (!boxIsEmpty(boxes[i])) {
            expandBox(all, boxes[i].min);
            expandBox(all, boxes[i].max);
        }
    }
    if (boxIsEmpty(all)) return out;
    std::vector<char> lean(n), notLean(n, 0);
    for (size_t i = 0; i < n; ++i) lean[i] = solids[i]->lean;
    if (ontoLean && (std::find(lean.begin(), lean.end(), 1) == lean.end() ||
                     std::find(lean.begin(), lean.end(), 0) == lean.end()))
        return out;
    const double reach = std::max({std::fabs(all.min.x), std::fabs(all.min.y), std::fabs(all.min.z),
                                   std::fabs(all.max.x), std::fabs(all.max.y), std::fabs(all.max.z)});
    const double tol = ontoLean ? kRoundingSteps * std::numeric_limits<double>::epsilon() * reach
                                : kNear * boxDiagonal(all);
    if (!(tol > 0) || !std::isfinite(tol)) return out;
    // The corners of each solid's triangles that reach into another solid's
    // box: a corner outside that box can still end an edge or a face that
    // runs a rounding step off the other's face inside it.
    struct Corner {
        size_t solid;
        size_t vertex;
    };
    std::vector<Corner> near;
    for (size_t i = 0; i < n; ++i) {
        const TriMesh& m = solids[i]->mesh;
        std::vector<char> marked(m.vertices.size(), 0);
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            Box3 tb;
            for (int k = 0; k < 3; ++k) expandBox(tb, m.vertices[static_cast<size_t>(m.triangles[t + k])]);
            for (size_t j = 0; j < n; ++j) {
                if (j == i || boxIsEmpty(boxes[j])) continue;
                const Box3& b = boxes[j];
                if (tb.min.x <= b.max.x + tol && tb.max.x >= b.min.x - tol && tb.min.y <= b.max.y + tol &&
                    tb.max.y >= b.min.y - tol && tb.min.z <= b.max.z + tol && tb.max.z >= b.min.z - tol) {
                    for (int k = 0; k < 3; ++k) marked[static_cast<size_t>(m.triangles[t + k])] = 1;
                    break;
                }
            }
        }
        for (size_t v = 0; v < marked.size(); ++v)
            if (marked[v]) near.push_back({i, v});
    }
    std::vector<std::vector<Vec3>> moved(n);
    auto coord = [](Vec3& p, int axis) -> double& { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<std::pair<double, size_t>> values;  // value, index into near
        values.reserve(near.size());
        for (size_t k = 0; k < near.size(); ++k) {
            Vec3 p = solids[near[k].solid]->mesh.vertices[near[k].vertex];
            values.push_back({coord(p, axis), k});
        }
        std::sort(values.begin(), values.end());
        for (size_t i = 0; i < values.size();) {
            size_t j = i + 1;
            while (j < values.size() && values[j].first - values[j - 1].first <= tol) ++j;
            bool distinct = false, hasLean = false;
            for (size_t k = i + 1; k < j; ++k) distinct = distinct || values[k].first != values[i].first;
            for (size_t k = i; k < j; ++k) hasLean = hasLean || lean[near[values[k].second].solid];
            if (distinct && (hasLean || !ontoLean)) {
                std::vector<std::pair<double, int>> members;
                for (size_t k = i; k < j; ++k)
                    members.push_back({values[k].first, static_cast<int>(near[values[k].second].solid)});
                const double target = clusterValue(members, roundest && !ontoLean ? notLean : lean);
                for (size_t k = i; k < j; ++k) {
                    const Corner& c = near[values[k].second];
                    if (values[k].first == target || (ontoLean && lean[c.solid])) continue;
                    if (keepRounder && trailingZeros(values[k].first) > trailingZeros(target)) continue;
                    if (moved[c.solid].empty()) moved[c.solid] = solids[c.solid]->mesh.vertices;
                    coord(moved[c.solid][c.vertex], axis) = target;
                }
            }
            i = j;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (moved[i].empty()) continue;
        if (ontoLean && !keepFlatFaces(solids[i]->mesh, moved[i])) continue;
        Solid snapped = *solids[i];
        const std::vector<Vec3>& before = snapped.mesh.vertices;
        // A lean solid is checked only where it moved.
        std::vector<char> unchanged;
        if (snapped.lean && !snapped.touching) {
            const std::vector<int32_t>& tri = snapped.mesh.triangles;
            unchanged.assign(tri.size() / 3, 1);
            for (size_t t = 0; t < unchanged.size(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const Vec3 &p = before[tri[3 * t + k]], &q = moved[i][tri[3 * t + k]];
                    if (!(p.x == q.x && p.y == q.y && p.z == q.z)) unchanged[t] = 0;
                }
        }
        snapped.mesh.vertices = std::move(moved[i]);
        const bool ok = allSane(snapped.mesh) && (unchanged.empty() ? engineAccepts(snapped.mesh, snapped.touching)
                                                                     : engineAcceptsChangedSolid(snapped.mesh, unchanged));
        if (!ok) continue;
        out[i] = std::move(snapped);
        changed[i] = 1;
    }
    return out;
}

// The solids (the first inA of them make the first list) with each split
// at the corners of all the others that lie within kRoundingSteps units in
// the last place of the scene's largest coordinate from its edges or faces,
// in the two lists; a solid the split would spoil is left as it was. False
// when none changed.
bool imprintedLists(const std::vector<const Solid*>& all, size_t inA, std::vector<Solid>& a, std::vector<Solid>& b) {
    double reach = 0;
    for (const Solid* s : all)
        for (const Vec3& v : s->mesh.vertices) reach = std::max({reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    const double tol = kRoundingSteps * std::numeric_limits<double>::epsilon() * reach;
    if (!(tol > 0) || !std::isfinite(tol)) return false;
    bool any = false;
    for (size_t i = 0; i < all.size(); ++i) {
        Solid s = *all[i];
        size_t added = 0;
        for (size_t j = 0; j < all.size(); ++j)
            if (j != i) added += imprintNearCorners(s.mesh, all[j]->mesh, tol);
        if (added > 0 && allSane(s.mesh) && engineAccepts(s.mesh, s.touching)) {
            any = true;
        } else {
            s = *all[i];
        }
        (i < inA ? a : b).push_back(std::move(s));
    }
    return any;
}

// The solids with every wedge that rounding folded flat flipped away (see
// flipFoldedEdges), each checked again; a solid the flips would spoil, or
// whose volume they would move further than finishing a result may (see
// volumeSlack), is left as it was. False when none changed.
bool unfoldedLists(const std::vector<Solid>& a, const std::vector<Solid>& b, std::vector<Solid>& flatA,
                   std::vector<Solid>& flatB) {
    bool any = false;
    for (const std::vector<Solid>* list : {&a, &b})
        for (const Solid& s : *list) {
            Solid flat = s;
            if (s.valid && flipFoldedEdges(flat.mesh, kFold) > 0 &&
                std::fabs(meshVolume(flat.mesh) - meshVolume(s.mesh)) <= volumeSlack(s.mesh) && allSane(flat.mesh) &&
                engineAccepts(flat.mesh, flat.touching))
                any = true;
            else
                flat = s;
            (list == &a ? flatA : flatB).push_back(std::move(flat));
        }
    return any;
}

// One attempt at the whole operation on the given solids: combined where
// they meet when that applies, else combined and finished, and when
// rounding spoiled the result, done again on the exact Nef polyhedra (whose
// flat faces come back whole, without the slivers where rounding goes
// wrong). Done with out.valid false when the result is still spoiled.
// (CGAL 5.5's exact autorefinement, which could mend some of these, hangs
// or corrupts memory on others: it is not used.)
// With tryNear false, the shortcut where the solids meet is known not to
// apply (it was tried on these solids already). nef, when given, is set
// when corefinement refused the solids and the Nef engine took them (not
// when it only redid a spoiled result of corefinement). beforeNef, when given, is
// asked first where corefinement refused the solids: when it returns true
// the attempt ends there, with out as it left it, and the Nef engine does
// not run. With nefAllowed false the Nef engine never runs: a result it
// would have given is left invalid.
EngineStatus combineOnce(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out,
                         bool tryNear = true, bool* nef = nullptr,
                         const std::function<bool(Solid&)>& beforeNef = {}, bool nefAllowed = true) {
    if (nef) *nef = false;
    if (tryNear && combineNearTool(a, b, op, out)) return EngineStatus::Done;
    TriMesh mesh;
    bool usedNef = false;
    EngineStatus first = combineMeshes(a, b, op, mesh, false, usedNef, nefAllowed && !beforeNef);
    if (usedNef && (!nefAllowed || beforeNef)) {
        if (!nefAllowed || beforeNef(out)) {
            if (!nefAllowed) out = Solid{};
            return EngineStatus::Done;
        }
        first = combineMeshes(a, b, op, mesh, false, usedNef, true, true);
    }
    if (nef) *nef = usedNef;
    if (first != EngineStatus::Done) return first;
    const Solid* source = leanSource(a, b);
    finishResult(std::move(mesh), out, source);
    if (out.valid || usedNef || !nefAllowed) return EngineStatus::Done;
    TriMesh again;
    Solid redone;
    if (combineMeshes(a, b, op, again, true, usedNef) == EngineStatus::Done) {
        finishResult(std::move(again), redone, source);
        if (redone.valid) out = std::move(redone);
    }
    return EngineStatus::Done;
}

// The whole operation: first, where the solids hold wedges rounding folded
// flat, on the solids with those wedges flipped away (see unfoldedLists),
// then with the new operands moved onto the values
// of the result so far that they miss by a rounding step, then on the
// solids as given (where corefinement refuses them, first on the same
// solids split at each other's near corners, by corefinement alone), and
// when that fails or leaves a spoiled result, on the solids split at those
// corners when the spoiled result came from the Nef engine, then on the
// solids with their near values made equal (see snapNearValues: operands
// drawn on a grid whose coordinates miss it by a rounding step), and at
// last with the new operands moved onto the result even off values of
// their own that are rounder. The first valid result wins; otherwise the
// attempt on the solids as given stands. False when the engine failed.
EngineStatus combineAndFinish(const std::vector<Solid>& givenA, const std::vector<Solid>& givenB, int32_t op,
                              Solid& out, bool nearTried = false, std::optional<Solid>* early = nullptr) {
    // Two snaps can leave the same solids: an attempt on solids an earlier
    // one of this operation was given would fail as that one did (had it
    // not, the operation would have ended), and is not made again.
    std::vector<std::vector<Fingerprint>> tried;
    auto attempt = [&](const std::vector<Solid>& x, const std::vector<Solid>& y, Solid& result, bool tryNear = true,
                       bool* nef = nullptr, const std::function<bool(Solid&)>& beforeNef = {}) {
        std::vector<Fingerprint> key;
        for (const std::vector<Solid>* list : {&x, &y}) {
            for (const Solid& s : *list) {
                key.push_back(fingerprintOf(s.mesh));
                key.back().touching = s.touching;
                key.back().vertices = 4 * key.back().vertices + 2 * s.valid + s.lean;
            }
            key.push_back(Fingerprint{});
        }
        auto same = [&](const std::vector<Fingerprint>& k) {
            if (k.size() != key.size()) return false;
            for (size_t i = 0; i < k.size(); ++i)
                if (!(k[i] == key[i]) || k[i].touching != key[i].touching) return false;
            return true;
        };
        const bool injecting = injectedFailures.load() > 0;
        if (!injecting && std::any_of(tried.begin(), tried.end(), same)) return EngineStatus::Failed;
        if (!injecting) tried.push_back(std::move(key));
        return combineOnce(x, y, op, result, tryNear, nef, beforeNef);
    };
    std::vector<const Solid*> all;
    for (const std::vector<Solid>* list : {&givenA, &givenB})
        for (const Solid& s : *list) all.push_back(&s);
    // The solids with snapped ones in place of those that changed; false
    // when none did.
    auto snappedLists = [&](bool ontoLean, bool keepRounder, std::vector<Solid>& snappedA,
                            std::vector<Solid>& snappedB, bool roundest = false) {
        std::vector<char> changed;
        std::vector<Solid> snapped = snapNearValues(all, changed, ontoLean, keepRounder, roundest);
        if (std::find(changed.begin(), changed.end(), 1) == changed.end()) return false;
        for (size_t i = 0; i < all.size(); ++i)
            (i < givenA.size() ? snappedA : snappedB).push_back(changed[i] ? std::move(snapped[i]) : *all[i]);
        return true;
    };
    // A new operand a rounding step off the result so far is moved onto it
    // (see snapNearValues with ontoLean).
    auto onto = [&](bool keepRounder) {
        std::vector<Solid> ontoA, ontoB;
        Solid moved;
        if (injectedFailures.load() == 0 && snappedLists(true, keepRounder, ontoA, ontoB) &&
            attempt(ontoA, ontoB, moved) == EngineStatus::Done && moved.valid) {
            out = std::move(moved);
            return true;
        }
        return false;
    };
    // Solids holding wedges that rounding folded flat (see unfoldedLists)
    // are tried first with those wedges flipped away: an operation that cuts
    // through such a wedge makes points on its two sides, a rounding step
    // apart, that round onto each other, and every other attempt then fails
    // the same way, each a whole exact operation. Not when the shortcut
    // where the solids meet gave a result already.
    const bool haveEarly = nearTried && early && *early;
    std::vector<Solid> flatA, flatB;
    const bool unfolded = !haveEarly && unfoldedLists(givenA, givenB, flatA, flatB);
    if (unfolded) {
        Solid flat;
        if (attempt(flatA, flatB, flat) == EngineStatus::Done && flat.valid) {
            out = std::move(flat);
            return EngineStatus::Done;
        }
    }
    // The solids as given each split at the corners of the others that lie
    // a rounding step from its edges or faces (see imprintNearCorners),
    // made once when first asked for; false when none changed.
    std::optional<bool> imprintChanged;
    std::vector<Solid> imprintA, imprintB;
    auto imprintedGiven = [&] {
        if (!imprintChanged) imprintChanged = imprintedLists(all, givenA.size(), imprintA, imprintB);
        return *imprintChanged;
    };
    // The same on the given base; false when none changed or the attempt
    // did not give a valid result.
    auto imprinted = [&](const std::vector<const Solid*>& base) {
        std::vector<Solid> otherA, otherB;
        const bool given = base == all;
        if (given ? !imprintedGiven() : !imprintedLists(base, givenA.size(), otherA, otherB)) return false;
        Solid fourth;
        if (attempt(given ? imprintA : otherA, given ? imprintB : otherB, fourth) == EngineStatus::Done &&
            fourth.valid) {
            out = std::move(fourth);
            return true;
        }
        return false;
    };
    // Where corefinement refuses the solids as given (the exact result is
    // not a 2-manifold, or too many faces lie on each other), a corner of
    // one lying a rounding step off a face or edge of another is often
    // why: the same solids split at those corners are then given to
    // corefinement alone first, and its valid result spares the Nef
    // engine's much slower operation (and the attempts after it, when
    // rounding spoils that one's result).
    const std::function<bool(Solid&)> imprintedCorefined = [&](Solid& result) {
        if (injectedFailures.load() > 0 || !imprintedGiven()) return false;
        Solid cut;
        if (combineOnce(imprintA, imprintB, op, cut, true, nullptr, {}, false) != EngineStatus::Done || !cut.valid)
            return false;
        result = std::move(cut);
        return true;
    };
    // First where only the result's values are rounder: should that not
    // give a valid result, the operation is done on the solids as given.
    if (onto(true)) return EngineStatus::Done;
    // The shortcut where the solids meet may have been done already, beside
    // the engine's checks of the same solids as given.
    Solid first;
    EngineStatus status = EngineStatus::Done;
    bool firstNef = false;
    if (nearTried && early && *early)
        first = std::move(**early);
    else
        status = attempt(givenA, givenB, first, !nearTried, &firstNef, imprintedCorefined);
    // A valid result that touches itself where no operand does can be the
    // exact answer to faces that lie on each other but for a rounding step
    // (a cap a rounding step below the face it is flush with): slivers that
    // thin, rounded to doubles, become sheets folded onto the surface. The
    // operation is done again with the near values made equal, and that
    // result wins when it is valid and does not touch itself; where the
    // solids truly touch (two boxes along an edge) it touches itself too,
    // and the first result stands.
    const bool noneTouching = std::none_of(all.begin(), all.end(), [](const Solid* s) { return s->touching; });
    std::vector<Solid> snappedA, snappedB;
    const bool snapped = status == EngineStatus::Done && first.valid && first.touching && noneTouching
                             ? snappedLists(false, false, snappedA, snappedB)
                             : false;
    if (snapped) {
        Solid second;
        if (attempt(snappedA, snappedB, second) == EngineStatus::Done && second.valid && !second.touching) {
            out = std::move(second);
            return EngineStatus::Done;
        }
    }
    if (status == EngineStatus::Done && first.valid) {
        out = std::move(first);
        return status;
    }
    // A result of the Nef engine (which took the solids as given because
    // corefinement refused them) is exact until rounded: when rounding
    // spoiled it, corners of one solid lay a rounding step off the faces or
    // edges of another, and the exact cut made slivers that thin there. The
    // solids split at those corners are tried first, before the snaps,
    // each of which is another whole exact operation that fails the same
    // way where the snap leaves such corners as they were. (Where
    // corefinement's own result was spoiled, and the Nef engine's redo too,
    // the snaps still come first: on the chains measured, a snap mended
    // those, and the split solids only cost another exact operation.)
    const bool imprintedFirst = status == EngineStatus::Done && firstNef;
    if (imprintedFirst && imprinted(all)) return EngineStatus::Done;
    if (snappedLists(false, false, snappedA, snappedB)) {
        Solid second;
        if (attempt(snappedA, snappedB, second) == EngineStatus::Done && second.valid) {
            out = std::move(second);
            return EngineStatus::Done;
        }
    }
    // Last, with the new operands moved onto the result's values even off
    // rounder ones of their own.
    if (onto(false)) return EngineStatus::Done;
    // An operation that reached the engine's bound of work is not tried
    // again. Else, at the very last, near values made equal on the roundest
    // of them even where the result so far holds another: its value may be
    // the one a rounding step off the grid. (Without a result so far among
    // the solids, that was the snap above.)
    if (status == EngineStatus::TooMuchWork) return status;
    const bool anyLean = std::any_of(all.begin(), all.end(), [](const Solid* s) { return s->lean; });
    std::vector<Solid> roundA, roundB;
    if (anyLean && snappedLists(false, false, roundA, roundB, true)) {
        Solid third;
        if (attempt(roundA, roundB, third) == EngineStatus::Done && third.valid) {
            out = std::move(third);
            return EngineStatus::Done;
        }
    }
    // And last of all, each solid split at the corners of the others that
    // lie a rounding step from its edges or faces (see imprintNearCorners):
    // faces that lie in one plane but for rounding then share their corners.
    // Tried on the solids as given, then as snapped above (corners a
    // rounding step apart are made one first).
    std::vector<std::vector<const Solid*>> bases;
    if (!imprintedFirst) bases.push_back(all);
    for (const std::vector<Solid>* list : {&snappedA, &roundA}) {
        if (list->empty()) continue;
        const std::vector<Solid>& other = list == &snappedA ? snappedB : roundB;
        std::vector<const Solid*> base;
        for (const Solid& s : *list) base.push_back(&s);
        for (const Solid& s : other) base.push_back(&s);
        bases.push_back(std::move(base));
    }
    for (const std::vector<const Solid*>& base : bases)
        if (imprinted(base)) return EngineStatus::Done;
    if (status == EngineStatus::Done) out = std::move(first);
    return status;
}

}  // namespace

bool combineSolids(const std::vector<Solid>& a, const std::vector<Solid>& b, int32_t op, Solid& out) {
    try {
        return combineAndFinish(a, b, op, out) == EngineStatus::Done;
    } catch (...) {
        return false;
    }
}

BooleanOutcome booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                             TriMesh& result) {
    try {
        const bool difference = op == BoolDifference;
        // Both lists are converted together; B is reported only when A passes.
        std::vector<const TriMesh*> all = a;
        all.insert(all.end(), b.begin(), b.end());
        // Two solids combined where they meet (see combineNearTool) are
        // combined while the pieces are prepared and checked, on the meshes
        // as given: most solids are in the form preparing gives already
        // (welded, outward, not touching themselves). The result stands
        // only when both pieces pass, each in that form, and the form is
        // the mesh as given: it is then the result of the same call on the
        // prepared pieces. The shortcut tests for crossings the triangles
        // it hands to the engine of a mesh not checked before.
        bool nearTried = false;
        std::optional<Solid> early;
        std::function<void()> beside;
        if (a.size() == 1 && b.size() == 1 && a[0] && b[0])
            beside = [&] {
                try {
                    const TriMesh &x = *a[0], &y = *b[0];
                    for (const TriMesh* m : {&x, &y})
                        if (m->triangles.size() < 3 || !allSane(*m)) return;
                    const Known kx = knownSolid(x), ky = knownSolid(y);
                    if (kx == Known::Touching || ky == Known::Touching) return;
                    Solid near;
                    if (combineNearMeshes(x, y, op, near, kx != Known::Plain, ky != Known::Plain))
                        early = std::move(near);
                    nearTried = true;
                } catch (...) {
                    // Out of memory beside the checks: the whole operation is
                    // done afterwards as usual.
                    early.reset();
                }
            };
        std::vector<Converted> converted = convertPieces(all, beside);
        for (size_t k = 0; k < converted.size() && nearTried; ++k) {
            const Converted& c = converted[k];
            nearTried = c.ok && c.firstForm && !c.solid.touching && sameMesh(c.solid.mesh, *all[k]);
        }
        if (!nearTried) early.reset();
        std::vector<Solid> sa, sb;
        const BooleanOutcome refusedA =
            reportPieces(a, converted, 0, sa, difference ? PieceRole::Minuend : PieceRole::Operand);
        if (!refusedA.done()) return refusedA;
        const BooleanOutcome refusedB =
            reportPieces(b, converted, a.size(), sb, difference ? PieceRole::Subtrahend : PieceRole::Operand);
        if (!refusedB.done()) return refusedB;
        Solid out;
        const EngineStatus status = combineAndFinish(sa, sb, op, out, nearTried, &early);
        if (status == EngineStatus::TooMuchWork) return {BooleanStatus::TooMuchWork};
        if (status != EngineStatus::Done) return {BooleanStatus::Failed};
        if (solidIsEmpty(out)) return {BooleanStatus::EmptyResult};
        // A result that could not be made a valid solid would only fail the
        // next operation: it is refused now.
        if (!out.valid) return {BooleanStatus::Failed};
        result = std::move(out.mesh);
        return {};
    } catch (...) {
        return {BooleanStatus::Failed};
    }
}

bool booleanSolids(const std::vector<const TriMesh*>& a, const std::vector<const TriMesh*>& b, int32_t op,
                   TriMesh& result, std::string& msg) {
    const BooleanOutcome outcome = booleanSolids(a, b, op, result);
    if (!outcome.done()) msg = statusText(outcome);
    return outcome.done();
}
