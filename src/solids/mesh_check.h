#pragma once

// The mesh check's sentence: the counts that analyzeMesh (mesh/mesh_report.h)
// found in one mesh, said in one Spanish sentence for the user. Pure text:
// nothing about the mesh is computed here. The check tool shows it for each
// selected object, the properties panel for the selected mesh, and the
// repair tool before and after a repair.

#include <cstdint>
#include <string>

#include "mesh/mesh_report.h"

// "La malla está vacía." for a report without triangles; "Malla correcta:
// cerrada, orientada y sin defectos (N triángulos)." when nothing is wrong;
// otherwise the problems, joined by " · " and ended by ".", in this order:
// non-manifold edges, holes with their open edges ("1 hueco (4 aristas
// abiertas)", "0 huecos (1 aristas abiertas)"), misoriented edges, "del revés
// (volumen negativo)", very short edges, degenerate triangles and invalid
// vertices. Never fails.
std::string meshCheckText(const MeshReport& report);

// Appends " · " (only when text is not empty), the count in decimal, a blank
// and the singular phrase for exactly 1 or the plural one otherwise. A count
// of 0 appends nothing.
void appendCountPhrase(std::string& text, int64_t count, const char* singular, const char* plural);
