// STL files of other programs keep their winding when they are read: the
// volume of what is read has the file's sign, so a reader that flips the
// triangles (or loses the orientation of half of them) fails. The files are
// written by Python as exporters write them, text and binary, facing out and
// facing in, and by admesh, which turns a solid facing in outwards.
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/test_support.h"
#include "files/stl/stl_io.h"
#include "model/trimesh.h"

namespace {

// A box 10 × 20 × 30 with a corner at (1, 2, 3), its twelve triangles
// counter-clockwise seen from outside (or the other way round with
// "inward"), with their normals, in both forms of the format.
const char* kWriteBoxes = R"PY(
import struct, sys
folder = sys.argv[1]
lo, hi = (1.0, 2.0, 3.0), (11.0, 22.0, 33.0)
def corner(i): return tuple(hi[k] if (i >> k) & 1 else lo[k] for k in range(3))
quads = [(0, 2, 3, 1, (0, 0, -1)), (4, 5, 7, 6, (0, 0, 1)), (0, 1, 5, 4, (0, -1, 0)),
         (2, 6, 7, 3, (0, 1, 0)), (0, 4, 6, 2, (-1, 0, 0)), (1, 3, 7, 5, (1, 0, 0))]
def triangles(inward):
    for a, b, c, d, n in quads:
        for t in ((a, b, c), (a, c, d)):
            pts = [corner(i) for i in t]
            if inward:
                pts.reverse()
                n = tuple(-x for x in n)
            yield n, pts
for inward, name in ((False, "out"), (True, "in")):
    with open(f"{folder}/{name}.stl", "w") as f:
        f.write("solid caja\n")
        for n, pts in triangles(inward):
            f.write("  facet normal %g %g %g\n    outer loop\n" % n)
            for p in pts: f.write("      vertex %.6e %.6e %.6e\n" % p)
            f.write("    endloop\n  endfacet\n")
        f.write("endsolid caja\n")
    with open(f"{folder}/{name}_bin.stl", "wb") as f:
        f.write(b"Exported by a modeller".ljust(80, b" "))
        tris = list(triangles(inward))
        f.write(struct.pack("<I", len(tris)))
        for n, pts in tris:
            f.write(struct.pack("<12fH", *n, *pts[0], *pts[1], *pts[2], 0))
)PY";

}  // namespace

TEST(StlForeignInterop, TheVolumeKeepsTheFilesSign) {
    TempDir dir;
    spit(dir.file("boxes.py"), kWriteBoxes);
    std::string out;
    ASSERT_EQ(runShell("/usr/bin/python3 " + dir.file("boxes.py") + " " + dir.path(), &out), 0) << out;
    // admesh mends the normals of the box facing in: its files face out.
    ASSERT_EQ(runShell("cd '" + dir.path() + "' && admesh --write-ascii-stl=admesh.stl --write-binary-stl=admesh_bin.stl in.stl",
                       &out),
              0)
        << out;
    const struct {
        const char* file;
        double volume;
    } cases[] = {{"out.stl", 6000},        {"out_bin.stl", 6000},    {"in.stl", -6000},
                 {"in_bin.stl", -6000},    {"admesh.stl", 6000},     {"admesh_bin.stl", 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TriMesh m;
        ASSERT_TRUE(readStl(slurp(dir.file(c.file)), m));
        EXPECT_EQ(m.vertices.size(), 8u);
        EXPECT_EQ(m.triangles.size(), 36u);
        EXPECT_NEAR(meshVolume(m), c.volume, 1e-6);
    }
}
