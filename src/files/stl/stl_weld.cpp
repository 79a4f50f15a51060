// The weld of the STL reader (see stl_weld.h).

#include "files/stl/stl_weld.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "files/stl/stl_io.h"
#include "model/object_recompute_work.h"
#include "model/spatial_hash.h"
#include "platform/parallel_work.h"

namespace {

// Side of the cells of the weld grid: much larger than the tolerance, so a
// point rarely lies near enough to a cell wall to need the neighbour cell.
constexpr double kCellSize = 1024 * kStlWeldTolerance;
// The finer grid that only looks for two points within the tolerance: a
// mesh's points rarely crowd into one of its cells (the rings of points
// around the pole of a fine sphere do into the coarse ones), and few lie
// near enough to a wall of one to look across it.
constexpr double kCheckCellSize = 256 * kStlWeldTolerance;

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
    uint8_t apart;  // 1 for a point that no other can lie near (see farFromAll)
};

// Whether no other point (of float coordinates) can lie within the
// tolerance of p: two points lie within it only when they are equal on
// every axis where either lies beyond 16 in magnitude, since floats there
// stand at least 2^-19 (about 1.9e-6) apart. So a point beyond 16 on all
// three axes is apart from every other one.
bool farFromAll(const Vec3& p) { return std::fabs(p.x) > 16 && std::fabs(p.y) > 16 && std::fabs(p.z) > 16; }

// std::floor(q) as an integer, for q below 2^53 in magnitude (the cells of
// usable points, below 1e12 / kCheckCellSize): the truncation, one less where
// it rounded a negative fraction up. Cheaper than the library call, which
// processors without a rounding instruction pay for at every coordinate.
int64_t floorInt(double q) {
    const auto c = static_cast<int64_t>(q);
    return static_cast<double>(c) > q ? c - 1 : c;
}

CheckCell checkCell(const Vec3& p) {
    constexpr double kInverse = 1 / kCheckCellSize;
    constexpr double kNear = 2 * kStlWeldTolerance / kCheckCellSize;
    const double q[3] = {p.x * kInverse, p.y * kInverse, p.z * kInverse};
    int64_t c[3];
    uint8_t lo = 0, hi = 0;
    for (int k = 0; k < 3; ++k) {
        c[k] = floorInt(q[k]);
        const double frac = q[k] - static_cast<double>(c[k]);
        if (frac <= kNear) lo = uint8_t(lo | (1 << k));
        if (1 - frac <= kNear) hi = uint8_t(hi | (1 << k));
    }
    return CheckCell{Cell{c[0], c[1], c[2]}, lo, hi, 0};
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

// The bits of a coordinate that bitsValue made (exact: it came from a float).
uint32_t floatBits(double v) {
    const auto f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}


struct Key {
    uint32_t x, y, z;
    bool operator==(const Key&) const = default;
};

uint64_t keyHash(const Key& k) {
    return mix((uint64_t(k.x) | uint64_t(k.y) << 32) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.z) * 0xC2B2AE3D27D4EB4Full);
}

bool keepsThree(const int32_t* c) { return c[0] >= 0 && c[0] != c[1] && c[1] != c[2] && c[0] != c[2]; }

size_t tableSize(size_t entries) {
    size_t cap = 16;
    while (cap < entries + entries / 4) cap <<= 1;
    return cap;
}

// v emptied and given room for exactly n elements (the large pages asked
// for where it is large): no rounding up to whole large pages, whose
// untouched rest would still be cleared whole at the first touch.
template <class T>
void reserveExactly(std::vector<T>& v, size_t n) {
    std::vector<T>().swap(v);
    v.reserve(n);
    adviseLargePages(v.data(), n * sizeof(T));
}

// A scratch block of exactly n elements where the heap places it (behind
// the blocks before it, in a fresh process), the large pages asked for.
// Throws std::bad_alloc.
template <class T>
AlignedScratch<T> heapScratch(size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T>);
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = std::malloc(std::max<size_t>(n * sizeof(T), 1));
    if (!p) throw std::bad_alloc();
    adviseLargePages(p, n * sizeof(T));
    return AlignedScratch<T>(static_cast<T*>(p));
}

// The points from which the check for two within the tolerance, about
// 10 ns a point, is worth a thread of its own beside other work.
constexpr size_t kBesidePoints = size_t(1) << 13;

// Triangles in one chunk of the weld: the points of a chunk fit a table
// that stays in the processor's caches.
constexpr size_t kChunkTriangles = 4096;

size_t chunksFor(size_t n) { return std::max<size_t>(1, (n + kChunkTriangles - 1) / kChunkTriangles); }

// The largest float below 1e12 in magnitude, by its bits without the sign:
// a coordinate is usable when its bits are at most this (the infinities and
// the NaNs lie above it).
constexpr uint32_t kSaneBitsLimit = 0x5368D4A5u;

// The three corners of a record (36 bytes at p) as keys, each coordinate
// by coordBits; false when one of the nine is not usable by the rule above.
// On a little-endian processor the coordinates are taken four at a time in
// vector registers.
bool readCorners(const unsigned char* p, Key* corners) {
    uint32_t c[9];
    bool sane = true;
    if constexpr (std::endian::native == std::endian::little) {
        using Lanes = int32_t __attribute__((vector_size(16)));
        Lanes a, b;
        std::memcpy(&a, p, 16);
        std::memcpy(&b, p + 16, 16);
        const Lanes minusZero = Lanes{} + std::numeric_limits<int32_t>::min();
        a &= ~(a == minusZero);
        b &= ~(b == minusZero);
        // Without the sign bit every lane is at least zero, so the signed
        // comparison is the unsigned one.
        const Lanes magnitude = Lanes{} + 0x7FFFFFFF, limit = Lanes{} + static_cast<int32_t>(kSaneBitsLimit);
        const Lanes over = ((a & magnitude) > limit) | ((b & magnitude) > limit);
        uint64_t lanes[2];
        std::memcpy(lanes, &over, 16);
        std::memcpy(c, &a, 16);
        std::memcpy(c + 4, &b, 16);
        c[8] = coordBits(p + 32);
        sane = (lanes[0] | lanes[1]) == 0 && (c[8] & 0x7FFFFFFFu) <= kSaneBitsLimit;
    } else {
        for (size_t k = 0; k < 9; ++k) {
            c[k] = coordBits(p + 4 * k);
            sane = sane && (c[k] & 0x7FFFFFFFu) <= kSaneBitsLimit;
        }
    }
    for (size_t j = 0; j < 3; ++j) corners[j] = Key{c[3 * j], c[3 * j + 1], c[3 * j + 2]};
    return sane;
}

// A point by the bits of its coordinates, as a slot of the hash tables holds
// it: the coordinates stand in the slot itself, so that a probe compares in
// place without reading the records again. tag, in a table: 1 + the point's
// number there, 0 for an empty slot; in a chunk's list of its points: first
// the high half of the point's hash, then its number in the mesh.
struct Point {
    uint32_t x, y, z, tag;
    bool holds(const Key& k) const { return x == k.x && y == k.y && z == k.z; }
};

// The slot that holds k in a table of mask + 1 slots, or the empty slot
// where it belongs, looking from the slot start & mask on.
Point* probe(Point* slots, size_t mask, const Key& k, size_t start) {
    for (size_t s = start & mask;; s = (s + 1) & mask) {
        Point* q = slots + s;
        if (q->tag == 0 || q->holds(k)) return q;
    }
}

// A table of mask + 1 slots, kept between the chunks a worker welds. Its
// slot of a point comes from a hash cheaper than keyHash (three products
// whose high bits are taken), as every corner of a file is looked up here.
struct ChunkTable {
    // The slots: first a room the weld gave (see RecordWeld::run), then a
    // buffer of the table's own once it outgrows that.
    Point* slots = nullptr;
    std::unique_ptr<Point[]> ownSlots;
    size_t capacity = 0;
    // The worker's records of its chunk, when they are brought in as the
    // weld goes (room for recordRoom records); given like the slots.
    unsigned char* records = nullptr;
    // The list of the points of the chunk being welded (room for three
    // points a triangle of the largest chunk), given by the weld.
    Point* list = nullptr;
    std::unique_ptr<unsigned char[]> ownRecords;
    size_t recordRoom = 0;
    size_t mask = 0;
    unsigned shift = 64;

    // Empty, with the given number of slots (a power of two).
    void reset(size_t count) {
        if (count > capacity) {
            ownSlots.reset();
            ownSlots = largeScratch<Point>(count);
            slots = ownSlots.get();
            capacity = count;
        }
        mask = count - 1;
        shift = 64 - static_cast<unsigned>(std::countr_zero(count));
        std::fill(slots, slots + count, Point{0, 0, 0, 0});
    }

    // Room for count records.
    void roomForRecords(size_t count) {
        if (recordRoom >= count) return;
        ownRecords.reset();
        ownRecords = std::make_unique_for_overwrite<unsigned char[]>(50 * count);
        records = ownRecords.get();
        recordRoom = count;
    }

    static uint64_t hash(const Key& k) {
        return uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(k.z) * 0x165667B19E3779F9ull;
    }
    // The first slot of a point of the given hash at the table's size now.
    size_t start(uint64_t h) const { return static_cast<size_t>(h >> shift); }
};

// The weld of binary records. Each chunk of triangles welds its own corners
// by their exact coordinates in a small table (on several threads, a chunk
// at a time): its triangles get the chunk's numbers of its points, and the
// chunk lists its points in the order of their first corner. The calling
// thread takes the chunks' lists in file order, each as soon as it is
// ready, into one table that numbers each point at its first sight (that is
// the order of first use), and gives the chunk's triangles the mesh's
// numbers. Last the distinct points are checked for two within the
// tolerance (on several threads again).
class RecordWeld {
public:
    // records: the n records, or null when fill brings them chunk by chunk.
    // beside: work for the welded mesh while it is checked for points within
    // the tolerance (see StlBesideCheck), or null.
    RecordWeld(const unsigned char* records, size_t n, unsigned threads, const StlRecordFill* fill,
               StlBesideCheck* beside)
        : rec_(records), n_(n), fill_(fill), beside_(beside), crew_(threads, chunksFor(n)) {}

    // False only when fill failed.
    bool run(TriMesh& mesh) {
        if (beside_) beside_->ran = false;
        const size_t chunks = crew_.chunks();
        // The mesh's own lists first, each of exactly its size, then the
        // weld's scratch behind them: a fresh process takes every block
        // from the end of its heap, where each page is cleared by the system
        // at its first touch, so blocks packed end to end touch the fewest
        // pages; and the scratch, freed when the weld is done, is where the
        // edge analysis that follows puts its own.
        std::vector<int32_t>& tri = mesh.triangles;
        std::vector<Vec3>& pts = mesh.vertices;
        tri.clear();
        pts.clear();
        reserveExactly(tri, 3 * n_);
        // Room for the points of a closed mesh (one for every two
        // triangles), so that they are rarely moved as they come.
        reserveExactly(pts, n_ / 2 + kChunkTriangles);
        tri.resize(3 * n_);
        tri_ = tri.data();
        // A chunk lists its points in a list of its worker's, at most three
        // points a triangle. On one thread each chunk's list is numbered as
        // soon as it is made, so that list serves every chunk and stays in
        // the caches. On several, a chunk's list waits for its numbering in
        // a block of all the lists, each put right behind the one finished
        // before it: the block has room for three points a triangle, but
        // only about as many as the mesh has points are written, so that
        // few of its pages are ever touched (each fresh page costs its
        // clearing by the system).
        if (crew_.workers() > 1) packed_ = alignedLargeScratch<Point>(3 * n_);
        packedUsed_.store(0);
        listAt_.assign(chunks, 0);
        counts_.assign(chunks, 0);
        lost_.assign(chunks, 0);
        tables_.resize(crew_.workers());
        // Each worker's first table, list and records buffer, all in one block
        // made here: memory that a helper thread asks for comes from a heap
        // of its own, whose fresh pages fault in one by one (on some
        // machines that costs more than the weld of the chunk).
        {
            const size_t firstChunk = (n_ + chunks - 1) / chunks;
            const size_t slots = tableSize(firstChunk);
            const size_t recordPoints = fill_ ? (50 * firstChunk + sizeof(Point) - 1) / sizeof(Point) : 0;
            const size_t each = slots + 3 * firstChunk + recordPoints;
            shared_ = heapScratch<Point>(tables_.size() * each);
            for (size_t w = 0; w < tables_.size(); ++w) {
                Point* at = shared_.get() + w * each;
                tables_[w].slots = at;
                tables_[w].capacity = slots;
                tables_[w].list = at + slots;
                if (!fill_) continue;
                tables_[w].records = reinterpret_cast<unsigned char*>(at + slots + 3 * firstChunk);
                tables_[w].recordRoom = firstChunk;
            }
        }
        // The mesh's table starts with room for one point a triangle (a
        // closed mesh has about one for every two) and grows as it must; it
        // is cleared just before the first chunk's points go in, and serves
        // the fine grid of the check afterwards (see below).
        globalMask_ = tableSize(n_) - 1;
        global_ = heapScratch<uint64_t>(globalMask_ + 1);
        // The calling thread numbers the points of each chunk as soon as
        // that chunk is welded, while the others weld the chunks after it.
        std::atomic<bool> failed{false};
        crew_.run(
            n_,
            [&](size_t chunk, size_t a, size_t b, unsigned worker) {
                if (failed.load(std::memory_order_relaxed)) return;
                ChunkTable& table = tables_[worker];
                // With a fill function the records are not in memory (rec_ is
                // null): they are brought in just below.
                const unsigned char* records = fill_ ? nullptr : rec_ + 50 * a;
                if (fill_) {
                    // Brought into the worker's own buffer, where the weld
                    // finds them still in the caches.
                    table.roomForRecords(b - a);
                    if (!(*fill_)(a, b - a, table.records)) {
                        failed.store(true, std::memory_order_relaxed);
                        return;
                    }
                    records = table.records;
                }
                weldChunk(chunk, a, b, records, table);
            },
            [&](size_t chunk) {
                if (chunk == 0) std::fill(global_.get(), global_.get() + globalMask_ + 1, uint64_t(0));
                if (failed.load(std::memory_order_relaxed)) return;
                numberPoints(chunk, pts);
                // The chunk's triangles take the mesh's numbers while its
                // list is still in the caches.
                const size_t a = n_ * chunk / chunks, b = n_ * (chunk + 1) / chunks;
                const Point* list = listOf(chunk);
                for (size_t c = 3 * a; c < 3 * b; ++c)
                    if (tri_[c] >= 0) tri_[c] = static_cast<int32_t>(list[tri_[c]].tag);
            });
        tables_.clear();
        shared_.reset();
        packed_.reset();
        if (failed.load()) return false;

        // The points go into the fine grid that looks for two within the
        // tolerance. Its table takes over the memory of the numbering's
        // table, which is done with and holds room for one slot a triangle
        // (a closed mesh has one point for every two): memory the process
        // has touched already, where fresh pages would each be cleared by
        // the system first. Only a soup with more points than that gets a
        // table of its own.
        const size_t points = pts.size();
        const size_t cells = tableSize(2 * points);
        if (cells <= globalMask_ + 1) {
            cellTable_ = std::move(global_);
            cellMask_ = globalMask_;
        } else {
            global_.reset();
            cellMask_ = cells - 1;
            cellTable_ = heapScratch<uint64_t>(cellMask_ + 1);
        }
        std::atomic<bool> near{false};
        auto check = [&] {
            if (crew_.workers() == 1) {
                // Plain calls: a pass of the crew takes memory, which on a
                // thread of its own would come from a heap of its own.
                std::fill(cellTable_.get(), cellTable_.get() + cellMask_ + 1, uint64_t(0));
                if (anyNear<false>(pts, 0, points)) near.store(true, std::memory_order_relaxed);
                return;
            }
            crew_.run(cellMask_ + 1, [&](size_t, size_t a, size_t b, unsigned) {
                std::fill(cellTable_.get() + a, cellTable_.get() + b, uint64_t(0));
            });
            crew_.run(points, [&](size_t, size_t a, size_t b, unsigned) {
                if (!near.load(std::memory_order_relaxed) && anyNear<true>(pts, a, b))
                    near.store(true, std::memory_order_relaxed);
            });
        };
        // Every triangle stays and the points stand in the order of their
        // first use already: unless two points lie within the tolerance,
        // the mesh is final now.
        const bool allKept = std::all_of(lost_.begin(), lost_.end(), [](size_t l) { return l == 0; });
        if (beside_ && allKept) {
            // The work given runs here on the mesh while another thread
            // looks for points within the tolerance (the mesh is only read
            // by both); the work stands when no two are. For a few points
            // the check costs less than a thread's start: first the check,
            // and the work only when the mesh stays.
            bool done = false;
            if (points >= kBesidePoints) {
                done = besideCheck(check, near, mesh);
            } else {
                check();
                done = !near.load() && runBeside(mesh);
            }
            beside_->ran = done && !near.load();
        } else {
            check();
        }
        cellTable_.reset();

        // Distinct points within the tolerance of one another are rare: when
        // there are none, every point is kept as it is.
        const bool merge = near.load();
        if (merge) {
            Welder welder(points);
            std::vector<int32_t> keptOf(points);
            for (size_t i = 0; i < points; ++i) keptOf[i] = welder.addNew(pts[i]);
            pts = std::move(welder.kept());
            crew_.run(3 * n_, [&](size_t, size_t a, size_t b, unsigned) {
                for (size_t c = a; c < b; ++c)
                    if (tri[c] >= 0) tri[c] = keptOf[static_cast<size_t>(tri[c])];
            });
        } else if (allKept) {
            return true;
        }

        // Triangles dropped for bad coordinates, or whose corners collapse,
        // leave the list; the rest keep their file order.
        size_t out = 0;
        for (size_t t = 0; t < n_; ++t) {
            const int32_t* c = tri.data() + 3 * t;
            if (!keepsThree(c)) continue;
            std::copy(c, c + 3, tri.data() + out);
            out += 3;
        }
        tri.resize(out);
        numberByFirstUse(mesh);
        return true;
    }

private:
    // Runs check on another thread and the beside work here at the same
    // time; returns when both are done, whether the work ended without
    // throwing (what it threw is dropped: the caller does that work again).
    // Without a thread to be had, one after the other.
    bool besideCheck(const std::function<void()>& check, std::atomic<bool>& near, const TriMesh& mesh) {
        bool done = false;
        runJobs(
            1, 2,
            [&](size_t, unsigned) {
                try {
                    check();
                } catch (...) {
                    // Unchecked: the one-by-one weld decides.
                    near = true;
                }
            },
            [&] { done = runBeside(mesh); });
        return done;
    }

    // The beside work on mesh: whether it ended without throwing (what it
    // threw is dropped: the caller does that work again).
    bool runBeside(const TriMesh& mesh) {
        try {
            beside_->work(mesh);
            return true;
        } catch (...) {
            return false;
        }
    }

    // Welds the triangles [a, b) by exact coordinates: their corners get the
    // chunk's numbers of their points (all three -1 for a triangle with a
    // coordinate that is not usable), and the chunk's list holds its points
    // in order. Triangles whose corners coincide are counted as lost; they
    // still give their points, which later corners may join by the
    // tolerance.
    void weldChunk(size_t chunk, size_t a, size_t b, const unsigned char* records, ChunkTable& table) {
        table.reset(tableSize(b - a));
        Point* list = table.list;
        uint32_t count = 0;
        size_t lost = 0;
        // The next triangle's corners and hashes, their slots fetched while
        // this triangle's are looked up.
        Key next[3];
        uint64_t nextHash[3];
        bool nextSane = false;
        auto fetch = [&](size_t t) {
            const unsigned char* p = records + 50 * (t - a) + 12;
            nextSane = readCorners(p, next);
            for (size_t j = 0; j < 3; ++j) {
                nextHash[j] = ChunkTable::hash(next[j]);
                __builtin_prefetch(table.slots + table.start(nextHash[j]));
            }
        };
        if (a < b) fetch(a);
        for (size_t t = a; t < b; ++t) {
            int32_t* corner = tri_ + 3 * t;
            const Key k[3] = {next[0], next[1], next[2]};
            const uint64_t hash[3] = {nextHash[0], nextHash[1], nextHash[2]};
            const bool sane = nextSane;
            if (t + 1 < b) fetch(t + 1);
            if (!sane) {
                corner[0] = corner[1] = corner[2] = -1;
                ++lost;
                continue;
            }
            for (size_t j = 0; j < 3; ++j) {
                // The start at the table's size now: a corner before may
                // have made it grow.
                Point* q = probe(table.slots, table.mask, k[j], table.start(hash[j]));
                if (q->tag != 0) {
                    corner[j] = static_cast<int32_t>(q->tag - 1);
                    continue;
                }
                *q = Point{k[j].x, k[j].y, k[j].z, count + 1};
                list[count] = Point{k[j].x, k[j].y, k[j].z, static_cast<uint32_t>(keyHash(k[j]) >> 32)};
                corner[j] = static_cast<int32_t>(count++);
                if (2 * size_t(count) > table.mask) {
                    // Past half full: twice the room, the points put back.
                    table.reset(2 * (table.mask + 1));
                    for (uint32_t i = 0; i < count; ++i) {
                        const Key ki{list[i].x, list[i].y, list[i].z};
                        *probe(table.slots, table.mask, ki, table.start(ChunkTable::hash(ki))) = Point{ki.x, ki.y, ki.z, i + 1};
                    }
                }
            }
            // Equal corners got the same number.
            if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2]) ++lost;
        }
        counts_[chunk] = count;
        lost_[chunk] = lost;
        if (crew_.workers() == 1) return;
        // Behind the lists finished before, for the numbering.
        const size_t at = packedUsed_.fetch_add(count, std::memory_order_relaxed);
        std::memcpy(packed_.get() + at, list, count * sizeof(Point));
        listAt_[chunk] = at;
    }

    // The list of the points of a chunk (after its weld): on one thread the
    // one list of the worker, on several its place in the block of lists.
    Point* listOf(size_t chunk) const {
        return crew_.workers() == 1 ? tables_[0].list : packed_.get() + listAt_[chunk];
    }

    // Puts the points of a chunk, in order, into the mesh's table: a point
    // not met before gets the next number and joins pts. Each entry of the
    // chunk's list then holds the mesh's number of its point. Called for
    // the chunks in file order, which numbers the points by first use.
    // A slot of the mesh's table holds the point's tag (the high half of its
    // hash) over 1 + its number, 0 when empty: 8 bytes, so that the table
    // stays small; a tag that matches is confirmed on the point itself.
    void numberPoints(size_t chunk, std::vector<Vec3>& pts) {
        Point* list = listOf(chunk);
        const size_t count = counts_[chunk];
        growLarge(pts, count);
        constexpr size_t kAhead = 24;
        for (size_t i = 0; i < count; ++i) {
            // The slots of the points a little ahead are fetched while this
            // one is looked up.
            if (i + kAhead < count) __builtin_prefetch(global_.get() + (list[i + kAhead].tag & globalMask_));
            Point& e = list[i];
            const uint32_t tag = e.tag;
            for (size_t s = tag & globalMask_;; s = (s + 1) & globalMask_) {
                const uint64_t v = global_[s];
                if (v == 0) {
                    const auto number = static_cast<uint32_t>(pts.size());
                    global_[s] = uint64_t(tag) << 32 | (number + 1);
                    pts.push_back(Vec3{bitsValue(e.x), bitsValue(e.y), bitsValue(e.z)});
                    e.tag = number;
                    if (2 * pts.size() > globalMask_) growGlobal();
                    break;
                }
                if (static_cast<uint32_t>(v >> 32) != tag) continue;
                const auto number = static_cast<uint32_t>(v) - 1;
                const Vec3& p = pts[number];
                if (floatBits(p.x) == e.x && floatBits(p.y) == e.y && floatBits(p.z) == e.z) {
                    e.tag = number;
                    break;
                }
            }
        }
    }

    void growGlobal() {
        AlignedScratch<uint64_t> old = std::move(global_);
        const size_t oldSlots = globalMask_ + 1;
        global_ = alignedLargeScratch<uint64_t>(2 * oldSlots);
        globalMask_ = 2 * oldSlots - 1;
        std::fill(global_.get(), global_.get() + globalMask_ + 1, uint64_t(0));
        for (size_t s = 0; s < oldSlots; ++s) {
            const uint64_t v = old[s];
            if (v == 0) continue;
            size_t t = (v >> 32) & globalMask_;
            while (global_[t] != 0) t = (t + 1) & globalMask_;
            global_[t] = v;
        }
    }

    // Whether a point of [from, to) may lie within the tolerance of another
    // point: each point claims its cell of a fine grid, then looks at the
    // point of each neighbour cell across a wall it lies near. A cell
    // another point claimed first, or a neighbour's point within the
    // tolerance, says yes. (Two in one cell may still lie farther apart: the
    // one-by-one weld that follows a yes decides.) The claims and looks of
    // the threads are sequentially consistent, so of two points near one
    // another at least one sees the other's claim.
    // On one thread (shared false) the table is read and written plainly.
    template <bool shared>
    bool anyNear(const std::vector<Vec3>& pts, size_t from, size_t to) {
        uint64_t* table = cellTable_.get();
        const size_t mask = cellMask_;
        // A slot holds the high half of its cell's hash over 1 + the point
        // that claimed the cell (0 when free): another point's claim of the
        // same cell is told by the slot alone, which only errs towards a
        // yes, and the table is all that a look reads at random.
        auto load = [&](size_t s) -> uint64_t {
            if constexpr (shared) return std::atomic_ref<uint64_t>(table[s]).load();
            return table[s];
        };
        // Whether the point that claimed the cell (of hash h) lies within the
        // tolerance of p; the claimant's cell is worked out again to tell it
        // from one whose hash shares the slot's half.
        auto claimantNear = [&](const Cell& cell, uint64_t h, const Vec3& p) -> bool {
            const auto tag = static_cast<uint32_t>(h >> 32);
            for (size_t s = h & mask;; s = (s + 1) & mask) {
                const uint64_t v = load(s);
                if (v == 0) return false;
                if (static_cast<uint32_t>(v >> 32) != tag) continue;
                const Vec3& q = pts[static_cast<uint32_t>(v) - 1];
                if (checkCell(q).cell == cell) return withinTolerance(q, p);
            }
        };
        auto crowded = [&](size_t i, uint64_t h) -> bool {
            const uint64_t mine = (h >> 32) << 32 | (i + 1);
            for (size_t s = h & mask;; s = (s + 1) & mask) {
                uint64_t v;
                if constexpr (shared) {
                    std::atomic_ref<uint64_t> slot(table[s]);
                    v = slot.load();
                    if (v == 0 && slot.compare_exchange_strong(v, mine)) return false;
                } else {
                    v = table[s];
                    if (v == 0) {
                        table[s] = mine;
                        return false;
                    }
                }
                if ((v >> 32) == (h >> 32)) return true;
            }
        };
        // The cell of a point a little ahead, its slot and those of the
        // neighbour cells it will look at fetched in the meantime; kept in a
        // ring of the points between.
        struct Look {
            CheckCell reach;
            uint64_t hash;
            bool apart;  // no other point can lie near (see farFromAll)
        };
        constexpr size_t kAhead = 24, kRing = 32;
        Look ring[kRing];
        auto look = [&](size_t i) {
            Look& l = ring[i % kRing];
            l.apart = farFromAll(pts[i]);
            if (l.apart) return;
            l.reach = checkCell(pts[i]);
            l.hash = cellHash(l.reach.cell);
            __builtin_prefetch(table + (l.hash & mask));
            if ((l.reach.lo | l.reach.hi) == 0) return;
            const Cell& c = l.reach.cell;
            for (int k = 0; k < 3; ++k) {
                const int64_t d = (l.reach.lo >> k) & 1 ? -1 : (l.reach.hi >> k) & 1 ? 1 : 0;
                if (d == 0) continue;
                const Cell n{c.x + (k == 0 ? d : 0), c.y + (k == 1 ? d : 0), c.z + (k == 2 ? d : 0)};
                __builtin_prefetch(table + (cellHash(n) & mask));
            }
        };
        for (size_t i = from; i < std::min(to, from + kAhead); ++i) look(i);
        for (size_t i = from; i < to; ++i) {
            if (i + kAhead < to) look(i + kAhead);
            const Look l = ring[i % kRing];
            if (l.apart) continue;
            if (crowded(i, l.hash)) return true;
            const CheckCell& reach = l.reach;
            if ((reach.lo | reach.hi) == 0) continue;
            const Cell& c = reach.cell;
            for (int dx = -((reach.lo >> 0) & 1); dx <= ((reach.hi >> 0) & 1); ++dx)
                for (int dy = -((reach.lo >> 1) & 1); dy <= ((reach.hi >> 1) & 1); ++dy)
                    for (int dz = -((reach.lo >> 2) & 1); dz <= ((reach.hi >> 2) & 1); ++dz) {
                        if (dx == 0 && dy == 0 && dz == 0) continue;
                        const Cell n{c.x + dx, c.y + dy, c.z + dz};
                        if (claimantNear(n, cellHash(n), pts[i])) return true;
                    }
        }
        return false;
    }

    const unsigned char* rec_;
    size_t n_;
    const StlRecordFill* fill_;
    StlBesideCheck* beside_;
    WorkCrew crew_;
    int32_t* tri_ = nullptr;
    AlignedScratch<Point> packed_;  // the chunks' lists on several threads
    std::atomic<size_t> packedUsed_{0};
    std::vector<size_t> listAt_;  // where each chunk's list begins in packed_
    std::vector<size_t> counts_, lost_;
    std::vector<ChunkTable> tables_;
    AlignedScratch<Point> shared_;  // the tables' first rooms
    AlignedScratch<uint64_t> global_;
    size_t globalMask_ = 0;
    // The fine grid of the check for points within the tolerance.
    AlignedScratch<uint64_t> cellTable_;
    size_t cellMask_ = 0;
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

namespace {

// How many threads the weld of n records takes when left to choose: one
// for every kWeldTrianglesPerThread triangles, by the work alone. (A
// machine's load says little about the processors free in the next
// milliseconds, and a chunk that a waiting thread holds up delays the pass
// by one chunk only.) Each helper costs a thread start and memory of its
// own that is fresh in a new process (a list of its chunks' points, three
// for every triangle): below a few hundred thousand triangles that costs
// more than the helper saves.
unsigned weldThreads(size_t n) { return workThreads(n, kWeldTrianglesPerThread); }

bool weldRecords(const unsigned char* records, size_t n, TriMesh& mesh, unsigned threads, const StlRecordFill* fill,
                 StlBesideCheck* beside) {
    // Corners are numbered in 31 bits.
    if (n > kStlMaxRecords) throw std::bad_alloc();
    if (threads == 0) threads = weldThreads(n);
    // One chunk needs no helper threads.
    if (chunksFor(n) == 1) threads = 1;
    return RecordWeld(records, n, threads, fill, beside).run(mesh);
}

}  // namespace

void weldStlRecords(const unsigned char* records, size_t n, TriMesh& mesh, unsigned threads) {
    weldRecords(records, n, mesh, threads, nullptr, nullptr);
}

bool weldStlRecordsFilled(size_t n, const StlRecordFill& fill, TriMesh& mesh, unsigned threads,
                          StlBesideCheck* beside) {
    return weldRecords(nullptr, n, mesh, threads, &fill, beside);
}
