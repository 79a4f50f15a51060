// The weld of the STL reader (see stl_weld.h).

#include "files/stl_weld.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "model/object_recompute_work.h"
#include "model/spatial_hash.h"

namespace {

// Side of the cells of the weld grid: much larger than the tolerance, so a
// point rarely lies near enough to a cell wall to need the neighbour cell.
constexpr double kCellSize = 1024 * kStlWeldTolerance;
// The finer grid that only looks for two points within the tolerance: a
// mesh's points rarely crowd into one of its cells (the rings of points
// around the pole of a fine sphere do into the coarse ones).
constexpr double kCheckCellSize = 64 * kStlWeldTolerance;

bool saneCoord(double c) { return std::isfinite(c) && std::fabs(c) < 1e12; }
bool saneVertex(const Vec3& p) { return saneCoord(p.x) && saneCoord(p.y) && saneCoord(p.z); }

bool withinTolerance(const Vec3& a, const Vec3& b) { return a == b || vecDistance(a, b) <= kStlWeldTolerance; }

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

// The grid cell of a point, and for each axis whether the point lies within
// the tolerance of the lower (-1) or upper (+1) wall of its cell.
struct CellReach {
    Cell cell;
    int lo[3], hi[3];
};

CellReach cellReach(const Vec3& p) {
    const double q[3] = {p.x / kCellSize, p.y / kCellSize, p.z / kCellSize};
    CellReach r{};
    int64_t c[3];
    for (int k = 0; k < 3; ++k) {
        const double f = std::floor(q[k]);
        c[k] = static_cast<int64_t>(f);
        const double frac = (q[k] - f) * kCellSize;
        r.lo[k] = frac <= kStlWeldTolerance ? -1 : 0;
        r.hi[k] = kCellSize - frac <= kStlWeldTolerance ? 1 : 0;
    }
    r.cell = Cell{c[0], c[1], c[2]};
    return r;
}

// The cell of a point in the fine grid of the check, and the walls it lies
// near (bit k of lo and hi for axis k), with twice the tolerance as margin:
// multiplying by the inverse rounds a little differently from dividing, and
// nearness is only a reason to look.
struct CheckCell {
    Cell cell;
    uint8_t lo, hi;
};

CheckCell checkCell(const Vec3& p) {
    constexpr double kInverse = 1 / kCheckCellSize;
    constexpr double kNear = 2 * kStlWeldTolerance / kCheckCellSize;
    const double q[3] = {p.x * kInverse, p.y * kInverse, p.z * kInverse};
    int64_t c[3];
    uint8_t lo = 0, hi = 0;
    for (int k = 0; k < 3; ++k) {
        const double f = std::floor(q[k]);
        c[k] = static_cast<int64_t>(f);
        const double frac = q[k] - f;
        if (frac <= kNear) lo = uint8_t(lo | (1 << k));
        if (1 - frac <= kNear) hi = uint8_t(hi | (1 << k));
    }
    return CheckCell{Cell{c[0], c[1], c[2]}, lo, hi};
}

size_t cellHash(const Cell& k) { return static_cast<size_t>(spatialCellHash(k.x, k.y, k.z)); }

// Merges points within the tolerance one by one as they arrive: each joins
// the earliest kept point within reach, or is kept. Cells are hashed into an
// open-addressing table of chain heads; a cell's points are chained in
// arrival order.
class Welder {
public:
    explicit Welder(size_t expected) {
        size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        table_.assign(cap, -1);
        mask_ = cap - 1;
        kept_.reserve(expected);
        cell_.reserve(expected);
        next_.reserve(expected);
    }

    // The kept point p joins (its index among the kept ones).
    int32_t add(const Vec3& p) {
        // Meshes repeat each corner in a handful of nearby triangles: a
        // small table of the latest corners, by their exact bits, answers
        // most of them without the grid. A repeated point always welds to
        // what it welded to before, as only later points have been kept
        // since, and the earliest one within reach wins.
        uint64_t bits[3];
        std::memcpy(&bits[0], &p.x, 8);
        std::memcpy(&bits[1], &p.y, 8);
        std::memcpy(&bits[2], &p.z, 8);
        Recent& r = recent_[mix(bits[0] * 0x9E3779B97F4A7C15ull ^ bits[1] * 0xC2B2AE3D27D4EB4Full ^ bits[2]) & kRecentMask];
        if (r.id >= 0 && r.bits[0] == bits[0] && r.bits[1] == bits[1] && r.bits[2] == bits[2]) return r.id;
        const int32_t id = addNew(p);
        r = Recent{{bits[0], bits[1], bits[2]}, id};
        return id;
    }

    // The same for a point known to differ from every earlier one.
    int32_t addNew(const Vec3& p) {
        const CellReach reach = cellReach(p);
        const Cell& c = reach.cell;
        int32_t best = -1;
        for (int dx = reach.lo[0]; dx <= reach.hi[0]; ++dx)
            for (int dy = reach.lo[1]; dy <= reach.hi[1]; ++dy)
                for (int dz = reach.lo[2]; dz <= reach.hi[2]; ++dz) {
                    const Cell key{c.x + dx, c.y + dy, c.z + dz};
                    for (int32_t w = head(key); w >= 0; w = next_[static_cast<size_t>(w)]) {
                        if (best >= 0 && w > best) break;  // chains run in arrival order
                        if (withinTolerance(kept_[static_cast<size_t>(w)], p)) {
                            best = w;
                            break;
                        }
                    }
                }
        if (best >= 0) return best;
        return keep(p, c);
    }

    std::vector<Vec3>& kept() { return kept_; }

private:
    struct Recent {
        uint64_t bits[3] = {0, 0, 0};
        int32_t id = -1;
    };
    static constexpr size_t kRecentMask = (size_t(1) << 14) - 1;

    size_t slotOf(const Cell& k) const { return cellHash(k) & mask_; }

    int32_t head(const Cell& k) const {
        for (size_t s = slotOf(k);; s = (s + 1) & mask_) {
            int32_t w = table_[s];
            if (w < 0) return -1;
            if (cell_[static_cast<size_t>(w)] == k) return w;
        }
    }

    int32_t keep(const Vec3& p, const Cell& k) {
        auto id = static_cast<int32_t>(kept_.size());
        kept_.push_back(p);
        cell_.push_back(k);
        next_.push_back(-1);
        size_t s = slotOf(k);
        for (;; s = (s + 1) & mask_) {
            int32_t w = table_[s];
            if (w < 0) {
                table_[s] = id;
                ++cells_;
                break;
            }
            if (cell_[static_cast<size_t>(w)] == k) {
                // Append to the chain's end so that it stays in arrival order.
                while (next_[static_cast<size_t>(w)] >= 0) w = next_[static_cast<size_t>(w)];
                next_[static_cast<size_t>(w)] = id;
                break;
            }
        }
        if (cells_ * 2 > table_.size()) grow();
        return id;
    }

    void grow() {
        std::vector<int32_t> old;
        old.swap(table_);
        table_.assign(old.size() * 2, -1);
        mask_ = table_.size() - 1;
        for (int32_t w : old) {
            if (w < 0) continue;
            size_t s = slotOf(cell_[static_cast<size_t>(w)]);
            while (table_[s] >= 0) s = (s + 1) & mask_;
            table_[s] = w;
        }
    }

    std::vector<Recent> recent_ = std::vector<Recent>(kRecentMask + 1);
    std::vector<int32_t> table_;
    size_t mask_ = 0;
    size_t cells_ = 0;
    std::vector<Vec3> kept_;
    std::vector<Cell> cell_;
    std::vector<int32_t> next_;
};

// Numbers the mesh's points by their first use in its triangle list,
// leaving out those that no triangle uses.
void numberByFirstUse(TriMesh& mesh) {
    std::vector<int32_t> renumber(mesh.vertices.size(), -1);
    std::vector<Vec3> used;
    reserveLarge(used, mesh.vertices.size());
    for (int32_t& i : mesh.triangles) {
        int32_t& r = renumber[static_cast<size_t>(i)];
        if (r < 0) {
            r = static_cast<int32_t>(used.size());
            used.push_back(mesh.vertices[static_cast<size_t>(i)]);
        }
        i = r;
    }
    mesh.vertices = std::move(used);
}

// --- binary records --------------------------------------------------------------

uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The bits of one coordinate, minus zero made plus zero (the two are equal
// points).
uint32_t coordBits(const unsigned char* p) {
    const uint32_t b = readU32(p);
    return b == 0x80000000u ? 0u : b;
}

double bitsValue(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return static_cast<double>(f);
}

bool saneBits(uint32_t bits) { return saneCoord(bitsValue(bits)); }

struct Key {
    uint32_t x, y, z;
    bool operator==(const Key&) const = default;
};

uint64_t keyHash(const Key& k) {
    return mix((uint64_t(k.x) | uint64_t(k.y) << 32) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.z) * 0xC2B2AE3D27D4EB4Full);
}

// Threads that live for one weld and run its passes one after another, so a
// pass costs no thread start. A pass is split into chunks that the threads
// (the calling one too) take one by one as they come free, so a thread the
// system keeps waiting delays a pass by one chunk at most, not by its share.
// A pass returns when every chunk is done; the passes must not throw.
class Crew {
public:
    using Work = std::function<void(size_t chunk, size_t from, size_t to, unsigned worker)>;

    // chunks: how many pieces every pass is cut into.
    Crew(unsigned wanted, size_t chunks) : chunks_(std::max<size_t>(1, chunks)) {
        for (unsigned i = 1; i < std::max(1u, wanted); ++i) {
            try {
                helpers_.emplace_back([this, worker = workers_] { serve(worker); });
                ++workers_;
            } catch (const std::system_error&) {
                break;  // no thread to be had: the passes are shared among fewer
            }
        }
    }
    ~Crew() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    unsigned workers() const { return workers_; }
    size_t chunks() const { return chunks_; }

    // work(chunk, from, to, worker) for the chunks' equal stretches of [0, count).
    void run(size_t count, const Work& work) {
        auto pass = std::make_shared<Pass>(work, count, chunks_);
        if (!helpers_.empty()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                pass_ = pass;
                ++generation_;
            }
            wake_.notify_all();
        }
        take(*pass, 0);
        while (pass->done.load(std::memory_order_acquire) < chunks_) std::this_thread::yield();
    }

private:
    // One pass: a helper that wakes after it ended finds no chunk left and
    // never calls the work, whose captures may be gone by then.
    struct Pass {
        Pass(const Work& w, size_t n, size_t c) : work(w), count(n), chunks(c) {}
        Work work;
        size_t count, chunks;
        std::atomic<size_t> next{0}, done{0};
    };

    static void take(Pass& pass, unsigned worker) {
        for (;;) {
            const size_t c = pass.next.fetch_add(1, std::memory_order_relaxed);
            if (c >= pass.chunks) return;
            pass.work(c, pass.count * c / pass.chunks, pass.count * (c + 1) / pass.chunks, worker);
            pass.done.fetch_add(1, std::memory_order_release);
        }
    }

    void serve(unsigned worker) {
        uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<Pass> pass;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                pass = pass_;
            }
            take(*pass, worker);
        }
    }

    const size_t chunks_;
    unsigned workers_ = 1;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::shared_ptr<Pass> pass_;
};

// What the triangle list holds for a corner while the weld runs: the slot
// of its point, marked, for a corner that looked the point up in the table
// (a candidate, and among those the point's first corner); for a corner
// whose point its part met shortly before, the index of that earlier
// corner; kNoSlot for a corner of a dropped triangle. Slots stay below
// 2^30 and corner indices below 2^31 - 1.
constexpr uint32_t kNoSlot = 0x7FFFFFFFu;
constexpr uint32_t kCandidateBit = 0x80000000u;
constexpr uint32_t kFirstBit = 0x40000000u;
constexpr uint32_t kSlotMask = 0x3FFFFFFFu;

// Chunks of the passes: several a thread, so that free threads share the
// work of one kept waiting, and none under a few thousand triangles.
size_t chunksFor(size_t n, unsigned threads) {
    if (threads <= 1) return 1;
    return std::clamp<size_t>(n / 4096, 1, size_t(threads) * 8);
}

bool keepsThree(const int32_t* c) { return c[0] >= 0 && c[0] != c[1] && c[1] != c[2] && c[0] != c[2]; }

size_t tableSize(size_t entries) {
    size_t cap = 16;
    while (cap < entries + entries / 4) cap <<= 1;
    return cap;
}

// The points a part met last, by their exact coordinates: meshes repeat
// each corner in a handful of nearby triangles, and this small table
// answers most of them without the large one.
struct Recent {
    Key key;
    uint32_t corner;  // kNoSlot: empty
};
constexpr size_t kRecentSlots = size_t(1) << 13;

// The weld of binary records, pass by pass.
class RecordWeld {
public:
    RecordWeld(const unsigned char* records, size_t n, unsigned threads)
        : rec_(records), n_(n), crew_(threads, chunksFor(n, threads)) {}

    void run(TriMesh& mesh) {
        const size_t corners = 3 * n_;
        // The exact-coordinate table: each slot holds 1 + the earliest
        // corner of its point, later the point's number; 0 is empty. The
        // triangle list holds the corners' marks on the way.
        // A closed mesh has about one point for every two triangles: the
        // table is first made for one point a triangle, small enough to stay
        // in the caches; a file of more points (a triangle soup) fills it
        // past its limit, and the points go into one made for every corner.
        recent_ = largeScratch<Recent>(kRecentSlots * crew_.workers());
        std::vector<int32_t>& tri = mesh.triangles;
        tri.clear();
        reserveLarge(tri, corners);
        tri.resize(corners);
        mark_ = reinterpret_cast<uint32_t*>(tri.data());
        for (size_t entries : {n_, corners}) {
            const size_t slots = tableSize(entries + crew_.workers() * 2 * (kClaimStep + 3));
            mask_ = slots - 1;
            // Past this many points the table is redone larger; the threads
            // tell their counts in steps, so it never fills up.
            limit_ = entries + entries / 8;
            claimed_.store(0);
            full_.store(false);
            table_.reset();
            table_ = largeScratch<uint32_t>(slots);
            crew_.run(slots, [&](size_t, size_t a, size_t b, unsigned) { std::fill(table_.get() + a, table_.get() + b, 0u); });
            std::fill(recent_.get(), recent_.get() + kRecentSlots * crew_.workers(), Recent{Key{0, 0, 0}, kNoSlot});
            crew_.run(n_, [&](size_t, size_t a, size_t b, unsigned worker) { insertTriangles(worker, a, b); });
            if (!full_.load()) break;
        }

        // Points numbered in order of their first corner: each part counts
        // its first corners, then numbers them from its base.
        std::vector<size_t> base(crew_.chunks() + 1, 0);
        crew_.run(n_, [&](size_t chunk, size_t a, size_t b, unsigned) { base[chunk + 1] = markFirsts(a, b); });
        for (size_t p = 0; p < crew_.chunks(); ++p) base[p + 1] += base[p];
        const size_t points = base.back();
        std::vector<Vec3>& pts = mesh.vertices;
        pts.clear();
        reserveLarge(pts, points);
        pts.resize(points);
        crew_.run(n_, [&](size_t chunk, size_t a, size_t b, unsigned) { numberFirsts(a, b, base[chunk], pts.data()); });
        // Every corner takes its point's number in place of its mark (-1
        // for the corners of a dropped triangle); an earlier corner of the
        // same part has its number already.
        crew_.run(n_, [&](size_t, size_t a, size_t b, unsigned) {
            for (size_t c = 3 * a; c < 3 * b; ++c) {
                const uint32_t m = mark_[c];
                if (m == kNoSlot)
                    tri[c] = -1;
                else if (m & kCandidateBit)
                    tri[c] = static_cast<int32_t>(table_[m & kSlotMask]);
                else
                    tri[c] = tri[m];
            }
        });

        // Distinct points within the tolerance of one another are rare: when
        // there are none, every point is kept as it is.
        const bool merge = anyPointsWithinTolerance(pts);
        table_.reset();
        recent_.reset();
        if (merge) {
            Welder welder(points);
            std::vector<int32_t> keptOf(points);
            for (size_t i = 0; i < points; ++i) keptOf[i] = welder.addNew(pts[i]);
            pts = std::move(welder.kept());
            crew_.run(corners, [&](size_t, size_t a, size_t b, unsigned) {
                for (size_t c = a; c < b; ++c)
                    if (tri[c] >= 0) tri[c] = keptOf[static_cast<size_t>(tri[c])];
            });
        }

        // Triangles dropped for bad coordinates, or whose corners collapse,
        // leave the list; the rest keep their file order.
        std::atomic<bool> lost{false};
        crew_.run(n_, [&](size_t, size_t a, size_t b, unsigned) {
            for (size_t t = a; t < b; ++t)
                if (!keepsThree(tri.data() + 3 * t)) {
                    lost.store(true, std::memory_order_relaxed);
                    return;
                }
        });
        if (!lost.load()) {
            // Then the points already stand in the order of their first use.
            if (merge) numberByFirstUse(mesh);
            return;
        }
        size_t out = 0;
        for (size_t t = 0; t < n_; ++t) {
            const int32_t* c = tri.data() + 3 * t;
            if (!keepsThree(c)) continue;
            std::copy(c, c + 3, tri.data() + out);
            out += 3;
        }
        tri.resize(out);
        numberByFirstUse(mesh);
    }

private:
    Key keyOf(size_t corner) const {
        const unsigned char* p = rec_ + 50 * (corner / 3) + 12 + 12 * (corner % 3);
        return Key{coordBits(p), coordBits(p + 4), coordBits(p + 8)};
    }

    // Marks the corners of triangles [a, b) and puts the candidates into
    // the table; each slot ends with the earliest corner of its point,
    // whichever thread came first.
    // The small table of recent points belongs to the worker; a hit counts
    // only when its corner lies in this chunk (earlier corners of other
    // chunks may not have their numbers when this one's are given).
    void insertTriangles(unsigned worker, size_t a, size_t b) {
        Recent* recent = recent_.get() + kRecentSlots * worker;
        const auto chunkStart = static_cast<uint32_t>(3 * a);
        if (full_.load(std::memory_order_relaxed)) return;
        size_t claims = 0;
        for (size_t t = a; t < b; ++t) {
            if (claims >= kClaimStep) {
                if (claimed_.fetch_add(claims, std::memory_order_relaxed) + claims > limit_)
                    full_.store(true, std::memory_order_relaxed);
                claims = 0;
                if (full_.load(std::memory_order_relaxed)) return;
            }
            const size_t c0 = 3 * t;
            const Key k[3] = {keyOf(c0), keyOf(c0 + 1), keyOf(c0 + 2)};
            bool sane = true;
            for (const Key& q : k) sane = sane && saneBits(q.x) && saneBits(q.y) && saneBits(q.z);
            if (!sane) {
                mark_[c0] = mark_[c0 + 1] = mark_[c0 + 2] = kNoSlot;
                continue;
            }
            for (size_t j = 0; j < 3; ++j) {
                const auto c = static_cast<uint32_t>(c0 + j);
                const uint64_t h = keyHash(k[j]);
                Recent& r = recent[(h >> 40) & (kRecentSlots - 1)];
                if (r.corner != kNoSlot && r.corner >= chunkStart && r.key == k[j]) {
                    mark_[c] = r.corner;
                    continue;
                }
                mark_[c] = kCandidateBit | insert(k[j], h, c, claims);
                r = Recent{k[j], c};
            }
        }
        if (claimed_.fetch_add(claims, std::memory_order_relaxed) + claims > limit_)
            full_.store(true, std::memory_order_relaxed);
    }

    // The slot of the key, claimed for the corner when the key is new
    // (claims counts that) or lowered to the corner when it is earlier.
    uint32_t insert(const Key& key, uint64_t hash, uint32_t corner, size_t& claims) {
        for (size_t s = hash & mask_;; s = (s + 1) & mask_) {
            std::atomic_ref<uint32_t> slot(table_[s]);
            uint32_t v = slot.load(std::memory_order_relaxed);
            for (;;) {
                if (v == 0) {
                    if (slot.compare_exchange_weak(v, corner + 1, std::memory_order_relaxed)) {
                        ++claims;
                        return uint32_t(s);
                    }
                    continue;  // v now holds what another thread put there
                }
                if (!(keyOf(v - 1) == key)) break;  // another point's slot
                while (corner < v - 1 && !slot.compare_exchange_weak(v, corner + 1, std::memory_order_relaxed)) {
                }
                return uint32_t(s);
            }
        }
    }

    size_t markFirsts(size_t a, size_t b) {
        size_t firsts = 0;
        for (size_t c = 3 * a; c < 3 * b; ++c) {
            const uint32_t m = mark_[c];
            if (m == kNoSlot || !(m & kCandidateBit)) continue;
            if (table_[m & kSlotMask] == c + 1) {
                mark_[c] = m | kFirstBit;
                ++firsts;
            }
        }
        return firsts;
    }

    void numberFirsts(size_t a, size_t b, size_t from, Vec3* pts) {
        for (size_t c = 3 * a; c < 3 * b; ++c) {
            const uint32_t m = mark_[c];
            if (m == kNoSlot || (m & (kCandidateBit | kFirstBit)) != (kCandidateBit | kFirstBit)) continue;
            const Key k = keyOf(c);
            pts[from] = Vec3{bitsValue(k.x), bitsValue(k.y), bitsValue(k.z)};
            table_[m & kSlotMask] = static_cast<uint32_t>(from);
            ++from;
        }
    }

    // Whether two of the (distinct) points may lie within the tolerance: the
    // points are put into a fine grid, one a cell; two in one cell, or a
    // point within the tolerance of one in a neighbour cell across the wall
    // it lies near, say yes. (Two in one cell may still lie farther apart:
    // the one-by-one weld that follows a yes decides.)
    bool anyPointsWithinTolerance(const std::vector<Vec3>& pts) {
        const size_t count = pts.size();
        if (count < 2) return false;
        // The cell of each point by its first point, in the room of the
        // exact-coordinate table when it is large enough (its work is done).
        const size_t slots = tableSize(2 * count);
        const size_t mask = slots - 1;
        std::unique_ptr<uint32_t[]> own;
        uint32_t* cellTable = table_.get();
        if (slots > mask_ + 1) {
            own = largeScratch<uint32_t>(slots);
            cellTable = own.get();
        }
        auto cells = largeScratch<CheckCell>(count);
        crew_.run(slots, [&](size_t, size_t a, size_t b, unsigned) { std::fill(cellTable + a, cellTable + b, 0u); });
        // The point that claimed the cell, or 0; crowded when another point
        // had claimed it.
        auto slotOfCell = [&](const Cell& cell, bool& crowded, uint32_t claim) -> uint32_t {
            for (size_t s = cellHash(cell) & mask;; s = (s + 1) & mask) {
                std::atomic_ref<uint32_t> slot(cellTable[s]);
                uint32_t v = slot.load(std::memory_order_acquire);
                if (v == 0 && claim != 0 &&
                    slot.compare_exchange_strong(v, claim, std::memory_order_acq_rel, std::memory_order_acquire))
                    return 0;
                if (v == 0) return 0;
                if (cells[v - 1].cell == cell) {
                    crowded = true;
                    return v;
                }
            }
        };
        std::atomic<bool> found{false};
        crew_.run(count, [&](size_t, size_t a, size_t b, unsigned) {
            bool crowded = false;
            for (size_t i = a; i < b && !crowded; ++i) {
                cells[i] = checkCell(pts[i]);
                slotOfCell(cells[i].cell, crowded, uint32_t(i + 1));
            }
            if (crowded) found.store(true, std::memory_order_relaxed);
        });
        if (found.load()) return true;
        // Every cell holds one point now: a point near a wall looks at the
        // point of each neighbour cell across it.
        crew_.run(count, [&](size_t, size_t a, size_t b, unsigned) {
            for (size_t i = a; i < b && !found.load(std::memory_order_relaxed); ++i) {
                const CheckCell& reach = cells[i];
                if ((reach.lo | reach.hi) == 0) continue;
                const Cell& c = reach.cell;
                for (int dx = -((reach.lo >> 0) & 1); dx <= ((reach.hi >> 0) & 1); ++dx)
                    for (int dy = -((reach.lo >> 1) & 1); dy <= ((reach.hi >> 1) & 1); ++dy)
                        for (int dz = -((reach.lo >> 2) & 1); dz <= ((reach.hi >> 2) & 1); ++dz) {
                            if (dx == 0 && dy == 0 && dz == 0) continue;
                            bool crowded = false;
                            const uint32_t v = slotOfCell(Cell{c.x + dx, c.y + dy, c.z + dz}, crowded, 0);
                            if (v != 0 && withinTolerance(pts[v - 1], pts[i])) {
                                found.store(true, std::memory_order_relaxed);
                                return;
                            }
                        }
            }
        });
        return found.load();
    }

    const unsigned char* rec_;
    size_t n_;
    Crew crew_;
    size_t mask_ = 0;
    std::unique_ptr<uint32_t[]> table_;
    // Points the table may take before it is redone larger, and those
    // taken so far as the threads have told them.
    size_t limit_ = 0;
    std::atomic<size_t> claimed_{0};
    std::atomic<bool> full_{false};
    static constexpr size_t kClaimStep = 256;
    std::unique_ptr<Recent[]> recent_;
    uint32_t* mark_ = nullptr;
};

}  // namespace

void weldStlCorners(const std::vector<Vec3>& corners, TriMesh& mesh) {
    const size_t triangles = corners.size() / 3;
    Welder welder(std::min<size_t>(triangles, size_t(1) << 24) + 16);
    mesh.triangles.clear();
    mesh.triangles.reserve(std::min<size_t>(triangles, size_t(1) << 24) * 3);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3& a = corners[3 * t];
        const Vec3& b = corners[3 * t + 1];
        const Vec3& c = corners[3 * t + 2];
        if (!saneVertex(a) || !saneVertex(b) || !saneVertex(c)) continue;
        const int32_t i = welder.add(a), j = welder.add(b), k = welder.add(c);
        if (i == j || j == k || i == k) continue;
        mesh.triangles.insert(mesh.triangles.end(), {i, j, k});
    }
    mesh.vertices = std::move(welder.kept());
    numberByFirstUse(mesh);
}

void weldStlRecords(const unsigned char* records, size_t n, TriMesh& mesh, unsigned threads) {
    // Corners are numbered in 31 bits.
    if (n > kStlMaxRecords) throw std::bad_alloc();
    if (threads == 0) threads = workThreads(n, 16384);
    // One chunk needs no helper threads.
    if (chunksFor(n, threads) == 1) threads = 1;
    RecordWeld(records, n, threads).run(mesh);
}
