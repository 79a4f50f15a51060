#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mesh/boolean.h"
#include "mesh/boolean_engine.h"
#include "model/trimesh.h"
#include "dumped_mesh.h"

// Faces that an earlier cut made on a surface the next operand repeats miss
// that surface by rounding steps; the exact engine then keeps a sliver that
// thin between them, whose corners round into clusters a few units in the
// last place apart. Such steps must still give the exact result's solid.

namespace {

void expectChainable(const TriMesh& mesh) {
    EXPECT_TRUE(isClosedMesh(mesh));
    EXPECT_GT(meshVolume(mesh), 0);
    EXPECT_TRUE(engineAcceptsSolid(mesh) || engineAcceptsTouchingSolid(mesh));
}

}  // namespace

TEST(CornerClusters, RealChainStepsWithCornerClustersFollowTheExactResult) {
    // Two steps of chains on the half grid that failed ("La operación
    // booleana ha fallado."): (1) a solid cut earlier by the sphere of
    // centre (2, 1, 1) and radius 0.5, its faces on the sphere's facets with
    // corners rounded off them, united with that sphere again; (2) a solid
    // whose sphere's equator rounded to 1.4999999999999998 under a
    // cylinder's bottom at z = 1.5, intersected with a cylinder whose top is
    // at z = 1.5. Exactly, both leave slivers a rounding step thin, whose
    // corners round into clusters that no weld makes a valid solid.
    struct Case {
        const char* solid;
        const char* tool;
        int op;
    };
    for (const Case& c : {Case{"faces_on_sphere_solid.txt", "faces_on_sphere_sphere.txt", BoolUnion},
                          Case{"rounded_equator_solid.txt", "rounded_equator_cylinder.txt", BoolIntersection}}) {
        SCOPED_TRACE(c.solid);
        const TriMesh solid = fixtures::dumpedMeshFixture(c.solid), tool = fixtures::dumpedMeshFixture(c.tool);
        ASSERT_FALSE(solid.triangles.empty());
        ASSERT_FALSE(tool.triangles.empty());
        TriMesh result;
        std::string msg;
        ASSERT_TRUE(booleanSolids({&solid}, {&tool}, c.op, result, msg)) << msg;
        expectChainable(result);
        const std::vector<double> exact = engineExactChainVolumes({&solid, &tool}, {-1, c.op});
        ASSERT_EQ(exact.size(), 2u);
        EXPECT_NEAR(meshVolume(result), exact[1], 1e-9 * exact[1]);
    }
}
