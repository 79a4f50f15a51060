/*
 * Builds the sentence by growing one string: an empty mesh and a faultless one return early, and
 * otherwise each problem adds its own phrase. A phrase puts the separator in front of itself only
 * when text is already there, so the order of the calls is the order of the reading and absent
 * problems leave no stray separator.
 */
#include "solids/mesh_check.h"

namespace {

constexpr const char* kSeparator = " \xC2\xB7 ";  // a blank, U+00B7 MIDDLE DOT, a blank

}  // namespace

void appendCountPhrase(std::string& text, int64_t count, const char* singular, const char* plural) {
    if (count == 0) return;
    if (!text.empty()) text += kSeparator;
    text += std::to_string(count);
    text += ' ';
    text += count == 1 ? singular : plural;
}

std::string meshCheckText(const MeshReport& r) {
    if (r.triangleCount == 0) return "La malla está vacía.";
    // Each condition here has its phrase below. A new defect needs both: tested here without a
    // phrase, it would give a sentence that is only ".".
    if (r.nonManifoldEdges == 0 && r.openEdges == 0 && r.misorientedEdges == 0 && r.shortEdges == 0 &&
        r.degenerateTriangles == 0 && r.invalidVertices == 0 && !r.inward)
        return "Malla correcta: cerrada, orientada y sin defectos (" + std::to_string(r.triangleCount) +
               " triángulos).";

    std::string text;
    appendCountPhrase(text, r.nonManifoldEdges, "arista con más de dos caras", "aristas con más de dos caras");
    // Tested on the open edges, not on holeCount, so that open edges which form no counted hole
    // are still reported.
    if (r.openEdges != 0) {
        // The phrase follows the number of holes; "aristas abiertas" stays
        // plural even for one edge.
        if (!text.empty()) text += kSeparator;
        text += std::to_string(r.holeCount);
        text += r.holeCount == 1 ? " hueco (" : " huecos (";
        text += std::to_string(r.openEdges);
        text += " aristas abiertas)";
    }
    appendCountPhrase(text, r.misorientedEdges, "arista con las caras en sentido contrario",
                      "aristas con las caras en sentido contrario");
    if (r.inward) {
        if (!text.empty()) text += kSeparator;
        text += "del revés (volumen negativo)";
    }
    appendCountPhrase(text, r.shortEdges, "arista muy corta", "aristas muy cortas");
    appendCountPhrase(text, r.degenerateTriangles, "triángulo degenerado", "triángulos degenerados");
    appendCountPhrase(text, r.invalidVertices, "vértice no válido (NaN o infinito)",
                      "vértices no válidos (NaN o infinito)");
    return text + ".";
}
