/*
 * Checks how "Superficie plana" fills closed contours and how "Tapar" closes flat openings in
 * meshes. The first adds a new surface beside its source curves, either from closed outlines or
 * from open curves chained by their ends. The second replaces a mesh under its own id, and only
 * when there is an opening to cap. Where nothing can be done, the tests expect an explanation in
 * the status and no undo step.
 */
#include "mesh/boolean.h"
#include "model/primitives.h"
#include "model/trimesh.h"
#include "real_tools_fixtures.h"

namespace {

class PlanarCapTest : public ToolsTest {
protected:
    // Adds and selects in one go, since both tools work on the selection.
    static int32_t add(Object o) {
        int32_t id = activeDocument().add(std::move(o))->id;
        activeDocument().selection.push_back(id);
        return id;
    }
    // The two numbers serve as X and Y alike, so square(3, 7) runs from (3, 3) to (7, 7) and lies
    // centred in square(0, 10).
    static int32_t square(double x0, double x1, bool closed = true) {
        return add(newCurveObject({{x0, x0, 0}, {x1, x0, 0}, {x1, x1, 0}, {x0, x1, 0}}, closed, "Polilínea",
                                  activeDocument().currentLayer));
    }
    // A box of 10 without its top: five faces, open along z = 10.
    static TriMesh openBox() {
        TriMesh box = boxMesh(Plane{}, {0, 0, 0}, {10, 10, 0}, 10);
        std::vector<int32_t> kept;
        for (size_t t = 0; t + 2 < box.triangles.size(); t += 3) {
            bool top = true;
            // A triangle belongs to the top only if its three corners are up there. Wall triangles
            // also touch z = 10 but have a corner at z = 0, so they are kept.
            for (int k = 0; k < 3; ++k) top = top && box.vertices[size_t(box.triangles[t + size_t(k)])].z > 9.999;
            if (!top) kept.insert(kept.end(), box.triangles.begin() + long(t), box.triangles.begin() + long(t) + 3);
        }
        // Only the index list is replaced. The vertices stay as they were, so the kept indices
        // still point at the right ones.
        box.triangles = kept;
        return box;
    }
};

TEST_F(PlanarCapTest, ASquareInsideASquareGivesASurfaceWithAHole) {
    square(0, 10);
    square(3, 7);
    runOnce("Superficie plana");
    EXPECT_EQ(statusText(), "Superficie plana creada.");
    // The two outlines stay in the document next to the new surface.
    ASSERT_EQ(doc().objects.size(), 3u);
    const Object& s = *doc().objects.back();
    EXPECT_EQ(s.name, "Superficie");
    EXPECT_EQ(s.kind, ObjectKind::Surface);
    EXPECT_EQ(doc().selection, std::vector<int32_t>{s.id});
    // The area of the ring: 100 − 16.
    double area = 0;
    const TriMesh& m = s.mesh;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        Vec3 a = m.vertices[size_t(m.triangles[i])], b = m.vertices[size_t(m.triangles[i + 1])],
             c = m.vertices[size_t(m.triangles[i + 2])];
        // Half the length of the cross product is the triangle's area. Filling the inner square as
        // well would bring the sum to 100 or more instead of 84.
        area += 0.5 * vecLength(vecCross(b - a, c - a));
    }
    EXPECT_NEAR(area, 84, 1e-9);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(PlanarCapTest, FourLooseLinesAreChainedIntoOneContour) {
    const Vec3 c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // Each line ends where the next one starts, and the modulo brings the fourth back to the first
    // corner.
    for (int i = 0; i < 4; ++i) add(newCurveObject({c[i], c[(i + 1) % 4]}, false, "Línea",
                                                   activeDocument().currentLayer));
    runOnce("Superficie plana");
    EXPECT_EQ(statusText(), "Superficie plana creada. Se han encadenado 4 curvas abiertas por sus extremos.");
    EXPECT_EQ(doc().objects.size(), 5u);
}

TEST_F(PlanarCapTest, LinesThatDoNotMeetMakeNothing) {
    add(newCurveObject({{0, 0, 0}, {10, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    // Its ends, (0, 5) and (10, 8), are far from those of the other line, so no chain can form.
    add(newCurveObject({{0, 5, 0}, {10, 8, 0}}, false, "Línea", activeDocument().currentLayer));
    runOnce("Superficie plana");
    EXPECT_EQ(statusText(), "Las curvas no forman ningún contorno cerrado (sus extremos no se tocan).");
    EXPECT_EQ(doc().objects.size(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(PlanarCapTest, CapClosesAnOpenBoxIntoASolidTheUnionAccepts) {
    const int32_t box = add(newMeshObject(openBox(), "Caja", activeDocument().currentLayer));
    const int32_t closed = add(newMeshObject(boxMesh(Plane{}, {20, 0, 0}, {25, 5, 0}, 5), "Caja",
                                             activeDocument().currentLayer));
    // Kept to compare the pointer later: an equal but newly made object would fail the check.
    const auto closedBefore = doc().find(closed);
    EXPECT_FALSE(isClosedMesh(doc().find(box)->mesh));
    runOnce("Tapar");
    EXPECT_EQ(statusText(), "Se han tapado 1 aberturas planas.");
    const auto capped = doc().find(box);
    EXPECT_TRUE(isClosedMesh(capped->mesh));
    // The full volume of 10 × 10 × 10 shows that the lid fills the whole opening.
    EXPECT_NEAR(meshVolume(capped->mesh), 1000, 1e-6);
    // The closed box is not replaced.
    EXPECT_EQ(doc().find(closed), closedBefore);
    EXPECT_EQ(undoSteps(), 1u);
    TriMesh united;
    std::string message;
    // The capped mesh has to be accepted as a solid operand, which is a stricter use than the
    // closedness check alone.
    EXPECT_TRUE(booleanSolids({&capped->mesh.get()}, {&doc().find(closed)->mesh.get()}, 0, united, message))
        << message;
    undo();
    // Undo has to bring back the open mesh under the same id.
    EXPECT_FALSE(isClosedMesh(doc().find(box)->mesh));
}

// Four loose walls (the extrusion of four lines that were not joined, as
// older versions made it): each wall's rim lies around the wall itself, so
// "Tapar" caps nothing, says why and takes no undo step; no edge comes to
// be shared by more than two faces.
TEST_F(PlanarCapTest, LooseWallsAreNotCappedAcrossThemselves) {
    const Vec3 c[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    TriMesh walls;
    for (int32_t i = 0; i < 4; ++i) {
        // The index of this wall's first vertex, read before its four vertices are appended. Walls
        // share no vertices, even at common corners, so each has a rim of its own.
        const int32_t a = int32_t(walls.vertices.size());
        walls.vertices.insert(walls.vertices.end(),
                              {c[i], c[(i + 1) % 4], c[(i + 1) % 4] + Vec3{0, 0, 5}, c[i] + Vec3{0, 0, 5}});
        // The quad is split along the diagonal from a to a + 2.
        walls.triangles.insert(walls.triangles.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    }
    const int32_t id = add(newMeshObject(walls, "Extrusión", activeDocument().currentLayer));
    const auto before = doc().find(id);
    runOnce("Tapar");
    // The 4 in the message is one open rim per wall.
    EXPECT_EQ(statusText(),
              "No se ha tapado nada: 4 bordes abiertos rodean caras de la propia malla y la tapa quedaría encima de "
              "ellas (las paredes sueltas no encierran ninguna abertura).");
    EXPECT_EQ(doc().find(id), before);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(PlanarCapTest, CapOnAClosedSolidSaysSoWithoutAnUndoStep) {
    add(newMeshObject(boxMesh(Plane{}, {0, 0, 0}, {5, 5, 0}, 5), "Caja", activeDocument().currentLayer));
    runOnce("Tapar");
    EXPECT_EQ(statusText(), "No hay aberturas planas que tapar.");
    EXPECT_EQ(undoSteps(), 0u);
}

}  // namespace
