// Binary and text STL into one welded triangle mesh.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "files/stl_io.h"
#include "model/spatial_hash.h"

namespace {

constexpr double kWeldTolerance = 1e-6;
// Side of the cells of the weld grid: much larger than the tolerance, so a
// vertex rarely lies near enough to a cell wall to need the neighbour cell.
constexpr double kCellSize = 1024 * kWeldTolerance;

bool saneCoord(double c) { return std::isfinite(c) && std::fabs(c) < 1e12; }
bool saneVertex(const Vec3& p) { return saneCoord(p.x) && saneCoord(p.y) && saneCoord(p.z); }

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Merges vertices within the tolerance as they arrive: each joins the
// earliest kept vertex within reach, or is kept. Cells are hashed into an
// open-addressing table of chain heads; a cell's vertices are chained in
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

    int32_t add(const Vec3& p) {
        // Meshes repeat each corner in a handful of nearby triangles: a
        // small table of the latest corners, by their exact bits, answers
        // most of them without the grid. A repeated point always welds to
        // what it welded to before, as only later vertices have been kept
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

    std::vector<Vec3>& vertices() { return kept_; }

private:
    struct Recent {
        uint64_t bits[3] = {0, 0, 0};
        int32_t id = -1;
    };
    static constexpr size_t kRecentMask = (size_t(1) << 14) - 1;

    int32_t addNew(const Vec3& p) {
        const double q[3] = {p.x / kCellSize, p.y / kCellSize, p.z / kCellSize};
        int64_t c[3];
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            double f = std::floor(q[k]);
            c[k] = static_cast<int64_t>(f);
            double frac = (q[k] - f) * kCellSize;
            lo[k] = frac <= kWeldTolerance ? -1 : 0;
            hi[k] = kCellSize - frac <= kWeldTolerance ? 1 : 0;
        }
        int32_t best = -1;
        for (int dx = lo[0]; dx <= hi[0]; ++dx)
            for (int dy = lo[1]; dy <= hi[1]; ++dy)
                for (int dz = lo[2]; dz <= hi[2]; ++dz) {
                    const Cell key{c[0] + dx, c[1] + dy, c[2] + dz};
                    for (int32_t w = head(key); w >= 0; w = next_[static_cast<size_t>(w)]) {
                        if (best >= 0 && w > best) break;  // chains run in arrival order
                        const Vec3& v = kept_[static_cast<size_t>(w)];
                        if (v == p || vecDistance(v, p) <= kWeldTolerance) {
                            best = w;
                            break;
                        }
                    }
                }
        if (best >= 0) return best;
        return keep(p, Cell{c[0], c[1], c[2]});
    }

    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };

    size_t slotOf(const Cell& k) const {
        return static_cast<size_t>(spatialCellHash(k.x, k.y, k.z)) & mask_;
    }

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

// Takes triangles as corner positions and welds them as they come: corners
// merged within the tolerance, bad and collapsed triangles dropped.
class TriangleSink {
public:
    explicit TriangleSink(size_t triangles) : welder_(std::min<size_t>(triangles, size_t(1) << 24) + 16) {
        tri_.reserve(std::min<size_t>(triangles, size_t(1) << 24) * 3);
    }

    void add(const Vec3& a, const Vec3& b, const Vec3& c) {
        if (!saneVertex(a) || !saneVertex(b) || !saneVertex(c)) return;
        int32_t i = welder_.add(a), j = welder_.add(b), k = welder_.add(c);
        if (i == j || j == k || i == k) return;
        tri_.push_back(i);
        tri_.push_back(j);
        tri_.push_back(k);
    }

    // The mesh, vertices numbered in order of first use by a kept triangle.
    void finish(TriMesh& mesh) {
        std::vector<Vec3>& kept = welder_.vertices();
        std::vector<int32_t> renumber(kept.size(), -1);
        mesh.vertices.reserve(kept.size());
        for (int32_t& i : tri_) {
            int32_t& r = renumber[static_cast<size_t>(i)];
            if (r < 0) {
                r = static_cast<int32_t>(mesh.vertices.size());
                mesh.vertices.push_back(kept[static_cast<size_t>(i)]);
            }
            i = r;
        }
        mesh.triangles = std::move(tri_);
    }

private:
    Welder welder_;
    std::vector<int32_t> tri_;
};

uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

double readF32(const unsigned char* p) {
    uint32_t bits = readU32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return static_cast<double>(f);
}

bool isBinary(std::string_view bytes, uint64_t& n) {
    if (bytes.size() < 84) return false;
    n = readU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 80);
    return uint64_t(84) + uint64_t(50) * n == static_cast<uint64_t>(bytes.size());
}

void readBinary(std::string_view bytes, uint64_t n, TriMesh& mesh) {
    // n is backed by the bytes themselves: the size rule held.
    TriangleSink sink(static_cast<size_t>(n));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 84;
    for (uint64_t t = 0; t < n; ++t, p += 50) {
        const unsigned char* v = p + 12;
        sink.add({readF32(v), readF32(v + 4), readF32(v + 8)}, {readF32(v + 12), readF32(v + 16), readF32(v + 20)},
                 {readF32(v + 24), readF32(v + 28), readF32(v + 32)});
    }
    sink.finish(mesh);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One number as a whole word: an optional sign, then what std::from_chars
// reads in general form; false when the word is anything else.
bool parseNumber(std::string_view word, double& out) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    auto res = std::from_chars(word.data(), word.data() + word.size(), out, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == word.data() + word.size();
}

void readTextCorners(std::string_view text, std::vector<Vec3>& corners) {
    size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    size_t pos = 0;
    auto nextWord = [&](size_t& at) -> std::string_view {
        while (at < text.size() && isBlank(text[at])) ++at;
        size_t start = at;
        while (at < text.size() && !isBlank(text[at])) ++at;
        return text.substr(start, at - start);
    };
    // Vertices since the last facet boundary; a facet that does not close
    // on a whole number of triangles is dropped, so one broken facet never
    // shifts the triangles after it.
    size_t groupStart = 0;
    auto closeGroup = [&] {
        if ((corners.size() - groupStart) % 3 != 0) corners.resize(groupStart);
        groupStart = corners.size();
    };
    const double nan = std::nan("");
    for (;;) {
        std::string_view w = nextWord(pos);
        if (w.empty()) break;
        if (w == "facet" || w == "endfacet" || w == "outer" || w == "endloop") {
            closeGroup();
            continue;
        }
        if (w != "vertex") continue;
        double c[3];
        int got = 0;
        size_t look = pos;
        while (got < 3) {
            size_t after = look;
            std::string_view num = nextWord(after);
            if (!parseNumber(num, c[got])) break;
            look = after;
            ++got;
        }
        if (got == 0) {
            // The word alone (a name such as "solid vertex") is not a vertex
            // line; a broken number right behind it ("0,5") is.
            size_t after = look;
            std::string_view num = nextWord(after);
            const bool numberLike = !num.empty() && (std::isdigit(static_cast<unsigned char>(num[0])) ||
                                                     num[0] == '+' || num[0] == '-' || num[0] == '.');
            if (!numberLike) continue;
        }
        pos = look;
        // A vertex line with a missing number keeps its place but spoils its triangle.
        corners.push_back(got == 3 ? Vec3{c[0], c[1], c[2]} : Vec3{nan, nan, nan});
    }
    // Text without facet words is a plain run of vertices: whole triples count.
    corners.resize(groupStart + (corners.size() - groupStart) / 3 * 3);
}

}  // namespace

void dropInvalidTriangles(TriMesh& mesh) {
    const size_t nv = mesh.vertices.size();
    size_t out = 0;
    const size_t nt = mesh.triangles.size() / 3 * 3;
    for (size_t t = 0; t < nt; t += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3 && ok; ++k) {
            int32_t i = mesh.triangles[t + k];
            ok = i >= 0 && static_cast<size_t>(i) < nv && saneVertex(mesh.vertices[static_cast<size_t>(i)]);
        }
        if (!ok) continue;
        for (size_t k = 0; k < 3; ++k) mesh.triangles[out + k] = mesh.triangles[t + k];
        out += 3;
    }
    mesh.triangles.resize(out);
}

bool readStl(std::string_view bytes, TriMesh& mesh) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.seams.clear();
    uint64_t n = 0;
    if (isBinary(bytes, n)) {
        readBinary(bytes, n, mesh);
    } else {
        std::vector<Vec3> corners;
        readTextCorners(bytes, corners);
        TriangleSink sink(corners.size() / 3);
        for (size_t t = 0; t + 3 <= corners.size(); t += 3) sink.add(corners[t], corners[t + 1], corners[t + 2]);
        sink.finish(mesh);
    }
    return !mesh.triangles.empty();
}
