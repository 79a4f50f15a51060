// What a reading leaves out is said: an OBJ whose faces name vertices that
// are not there, and a text STL cut in the middle of a facet, both written by
// plain Python. The geometry that is read is compared with what the script
// put in; the report names what was dropped.
#include <gtest/gtest.h>

#include <cmath>

#include "files/obj/obj_import.h"
#include "files/stl/stl_io.h"
#include "model/document.h"
#include "model/object.h"
#include "python_fixtures.h"

namespace {

const char* kMakeFixtures = R"PY(
import sys
folder = sys.argv[1]

# A unit cube as twelve triangles, then faces that name no vertex: one past
# the end, one naming 0, a quad with a corner past the end, a face of two
# readable numbers and a polyline past the end.
corners = [(x, y, z) for x in (0, 1) for y in (0, 1) for z in (0, 1)]
quads = [(1, 2, 4, 3), (5, 7, 8, 6), (1, 5, 6, 2), (3, 4, 8, 7), (1, 3, 7, 5), (2, 6, 8, 4)]
lines = ['o Cubo'] + ['v %g %g %g' % c for c in corners]
for a, b, c, d in quads:
    lines += ['f %d %d %d' % (a, b, c), 'f %d %d %d' % (a, c, d)]
lines += ['f 1 2 9', 'f 0 1 2', 'f 1 2 3 12', 'f 1 2 x', 'l 1 20']
open(folder + '/cubo.obj', 'w').write('\n'.join(lines) + '\n')

# The same cube as text STL, cut in the middle of its last facet.
def facet(p, q, r):
    return ('  facet normal 0 0 0\n    outer loop\n' +
            ''.join('      vertex %g %g %g\n' % corners[i - 1] for i in (p, q, r)) +
            '    endloop\n  endfacet\n')
stl = 'solid cubo\n'
for a, b, c, d in quads:
    stl += facet(a, b, c) + facet(a, c, d)
stl += 'endsolid cubo\n'
open(folder + '/cubo.stl', 'w').write(stl)
cut = stl[:stl.rindex('vertex') + 10]
open(folder + '/cortado.stl', 'w').write(cut)
)PY";

const PythonFixtures& fixtures() {
    static const PythonFixtures f(kMakeFixtures);
    return f;
}

}  // namespace

// The cube comes in whole (volume 1); the five lines naming missing
// vertices or too few are counted in the report.
TEST(ReadingLosses, ObjFacesWithBadIndicesAreCounted) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    Document d;
    std::string message;
    ObjReadNotes notes;
    ASSERT_TRUE(importObj(fixtures().read("cubo.obj"), d, false, message, &notes)) << message;
    ASSERT_EQ(d.objects.size(), 1u);
    const TriMesh& mesh = d.objects[0]->mesh;
    EXPECT_EQ(mesh.triangles.size(), 36u);
    EXPECT_NEAR(std::fabs(meshVolume(mesh)), 1, 1e-9);
    EXPECT_EQ(notes.droppedFaces, 5u);
    EXPECT_EQ(objReadNote(notes), " Se han dejado fuera 5 caras o líneas con índices de vértice no válidos.");
}

// The whole file reads twelve triangles without a word; the cut one the
// eleven whole facets, and says it is cut and that one facet was left out.
TEST(ReadingLosses, ACutTextStlSaysSo) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    TriMesh mesh;
    StlReadNotes notes;
    ASSERT_TRUE(readStl(fixtures().read("cubo.stl"), mesh, &notes));
    EXPECT_EQ(mesh.triangles.size(), 36u);
    EXPECT_EQ(stlReadNote(notes), "");
    ASSERT_TRUE(readStl(fixtures().read("cortado.stl"), mesh, &notes));
    EXPECT_EQ(mesh.triangles.size(), 33u);
    EXPECT_TRUE(notes.textCutOff);
    EXPECT_EQ(notes.droppedFacets, 1u);
    EXPECT_EQ(stlReadNote(notes), " El archivo STL está cortado (no termina en «endsolid»): falta lo que seguía."
                                  " Se ha dejado fuera 1 cara incompleta.");
}
