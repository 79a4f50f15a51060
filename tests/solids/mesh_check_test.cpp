/*
 * Pins the Spanish text that meshCheckText makes of a MeshReport, word for word. A report without
 * triangles reads as empty whatever else it holds; with triangles, each problem found adds a
 * phrase, in a fixed order, and none at all gives the sound text. appendCountPhrase, tested last
 * on its own, shows how counted phrases are joined.
 */
#include <gtest/gtest.h>

#include <string>

#include "mesh/mesh_report.h"
#include "model/primitives.h"
#include "solids/mesh_check.h"

namespace {

TEST(MeshCheck, SoundCubeAndEmptyMesh) {
    EXPECT_EQ(meshCheckText(analyzeMesh(boxMesh(Plane{}, {0, 0, 0}, {1, 1, 0}, 1), 0)),
              "Malla correcta: cerrada, orientada y sin defectos (12 triángulos).");
    MeshReport empty;
    empty.openEdges = 3;  // ignored without triangles
    EXPECT_EQ(meshCheckText(empty), "La malla está vacía.");
    MeshReport one;
    one.triangleCount = 1;
    EXPECT_EQ(meshCheckText(one), "Malla correcta: cerrada, orientada y sin defectos (1 triángulos).");
}

TEST(MeshCheck, ProblemsInTheirOrderWithSingularAndPlural) {
    struct Case {
        MeshReport r;
        const char* text;
    };
    // The triangle count is set before fill runs, since a report without triangles would read as
    // empty whatever problems fill sets.
    auto report = [](auto fill) {
        MeshReport r;
        r.triangleCount = 20;
        fill(r);
        return r;
    };
    const Case cases[] = {
        {report([](MeshReport& r) { r.holeCount = 1, r.openEdges = 4, r.shortEdges = 2; }),
         "1 hueco (4 aristas abiertas) · 2 aristas muy cortas."},
        {report([](MeshReport& r) { r.holeCount = 0, r.openEdges = 1; }), "0 huecos (1 aristas abiertas)."},
        {report([](MeshReport& r) { r.inward = true; }), "del revés (volumen negativo)."},
        {report([](MeshReport& r) { r.degenerateTriangles = 1, r.invalidVertices = 1; }),
         "1 triángulo degenerado · 1 vértice no válido (NaN o infinito)."},
        {report([](MeshReport& r) {
             // Eight fields make seven phrases, because holeCount and openEdges share one. This
             // row fixes the order of all the phrases.
             r.nonManifoldEdges = 2, r.openEdges = 7, r.holeCount = 2, r.misorientedEdges = 1, r.inward = true,
             r.shortEdges = 1, r.degenerateTriangles = 3, r.invalidVertices = 2;
         }),
         "2 aristas con más de dos caras · 2 huecos (7 aristas abiertas) · 1 arista con las caras en sentido "
         "contrario · del revés (volumen negativo) · 1 arista muy corta · 3 triángulos degenerados · 2 vértices "
         "no válidos (NaN o infinito)."},
        {report([](MeshReport& r) { r.nonManifoldEdges = 1, r.misorientedEdges = 2; }),
         "1 arista con más de dos caras · 2 aristas con las caras en sentido contrario."},
    };
    for (const Case& c : cases) EXPECT_EQ(meshCheckText(c.r), c.text);
}

TEST(MeshCheck, CountPhrases) {
    std::string text;
    // Zero adds nothing, not even a separator, so the next phrase still opens the text. Only 1
    // takes the singular; -2 takes the plural like 3.
    appendCountPhrase(text, 0, "uno", "varios");
    EXPECT_EQ(text, "");
    appendCountPhrase(text, 1, "uno", "varios");
    appendCountPhrase(text, -2, "uno", "varios");
    appendCountPhrase(text, 3, "uno", "varios");
    // The separator is a blank, U+00B7 and a blank.
    EXPECT_EQ(text, "1 uno \xC2\xB7 -2 varios \xC2\xB7 3 varios");
}

}  // namespace
