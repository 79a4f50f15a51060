#pragma once

// The second phase of reading a model OBJ file: the collection of
// obj_reader.h becomes objects, layers, groups, measures and views of a
// document, and the two operations through which the program reads model
// OBJ text. Replacing builds a new document and puts it in the place of the
// target only on success; merging ("import into the current model") adds to
// the target itself, leaving its current layer, unit, north, sheets file and
// saved views as they were (the import command works on a copy).
//
// Paths taken from the file are never followed here: image references that
// isUnsafeReference refuses are dropped by the reader, and a sheets file name
// that is not a plain name beside the project (isSafeCompanionName) is
// emptied. Whoever opens those files goes through readImageFile and
// readCompanionFile (model/images.h), which also demand a regular file of
// bounded size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/obj/obj_read_status.h"
#include "files/obj/obj_reader.h"
#include "model/trimesh.h"
#include "model/vecmath.h"

struct Document;

// Cell size of the spatial hash that matches seam ends to mesh vertices.
inline constexpr double kSeamCell = 1e-5;
// Vertices closer than this are welded when a mesh is read.
inline constexpr double kObjWeldTolerance = 1e-9;

// Mesh vertices by cell of a spatial hash (cell (⌊x/cell⌋, ⌊y/cell⌋,
// ⌊z/cell⌋), a NaN coordinate in cell 0, cells clamped to ±4·10^18; key
// ix·73856093 ^ iy·19349663 ^ iz·83492791 in wrapping 64-bit arithmetic).
// Cells that share a key share a list; each list is in ascending vertex order.
// Large vertex lists are sorted into their keys on several threads.
class ObjVertexHash {
public:
    ObjVertexHash(const std::vector<Vec3>& vertices, double cell);
    // The vertices of the cells with that key, in ascending order.
    std::pair<const int32_t*, const int32_t*> bucket(uint64_t key) const;
    // False when no vertex has that key (a quick test of one bit); true
    // when some may.
    bool mayHold(uint64_t key) const;
    static uint64_t cellKey(int64_t ix, int64_t iy, int64_t iz);
    static int64_t cellCoord(double value, double cell);

    // The lists are kept in groups of a handful of keys each. Calls
    // run(first, last) with the list of every key of groups [from, to), so
    // that a pass over all lists can be shared among threads by group.
    size_t groupCount() const { return size_t(1) << (64 - shift_); }
    template <class Run>
    void forEachList(size_t from, size_t to, Run&& run) const {
        for (size_t g = from; g < to; ++g) {
            const uint32_t e = groupStart_[g + 1];
            for (uint32_t b = groupStart_[g]; b < e;) {
                uint32_t last = b + 1;
                while (last < e && keys_[last] == keys_[b]) ++last;
                run(items_.get() + b, items_.get() + last);
                b = last;
            }
        }
    }

private:
    // The vertices sorted by (group, key, vertex), where a key's group is
    // the top bits of its mixed hash: a group holds a handful of vertices.
    std::unique_ptr<uint64_t[]> keys_;
    std::unique_ptr<int32_t[]> items_;
    std::unique_ptr<uint32_t[]> groupStart_;  // groups + 1 offsets into the lists
    unsigned shift_ = 63;
    // One bit per value of the top bits of the mixed hash (a finer split
    // than the groups), set when a key with those bits has vertices: most
    // lookups of an empty cell (the seam search visits 27 cells to find one
    // vertex) end at this bit, which stays in the cache, instead of at the
    // group lists.
    std::unique_ptr<uint64_t[]> occupied_;
    unsigned occupiedShift_ = 57;
};

// The first vertex (visiting the 27 cells around the point's cell, x
// outermost, and each list in order) closer to point than twice the cell on
// each axis separately; −1 when there is none.
int32_t findNearVertex(double cell, const ObjVertexHash& hash, const TriMesh& mesh, Vec3 point);

// Turns the collection into the target (see above). NoGeometry when the
// file is not the program's own and holds no face or line, NothingRead when
// none of its objects could be made. The collection's face lists, and its
// vertex list once nothing else needs it, are used up (they become the
// meshes' own lists). Replacing keeps the objects' written ids ("id=" key);
// merging gives them new ones and renumbers the file's link ids above the
// target's, so that imported pieces never join the target's linked
// families.
ObjReadStatus rebuildObjModel(ObjCollection& collection, Document& target, bool merge);

// collectObjLines, then rebuildObjModel; the notes are filled on success.
// Also NoMemory when the text is too large for the memory at hand; the
// target is then untouched when replacing.
ObjReadOutcome readObj(std::string_view text, Document& target, bool merge);

// readObj, then Document::sanitize of the target; NoValidCoordinates when
// the read added objects and the repair removed every one of them
// (non-finite or huge coordinates). This is what the file commands call.
ObjReadOutcome importObj(std::string_view text, Document& target, bool merge);
// The same with the status's sentence in message on failure (set only
// then) and the notes, when given, filled on success.
bool importObj(std::string_view text, Document& target, bool merge, std::string& message,
               ObjReadNotes* notes = nullptr);
