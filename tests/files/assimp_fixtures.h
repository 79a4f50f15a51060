#pragma once

// What assimp (assimp-utils) finds in a model file: the summary of
// "assimp info", which reads the file with its usual post-processing
// (polygons cut into triangles, equal vertices joined).

#include <string>
#include <vector>

#include "../platform/test_support.h"

struct AssimpCounts {
    long vertices = -1, faces = -1;
    std::string minimum, maximum;  // "x y z" as assimp prints them
    // Triangles of each mesh, in assimp's order.
    std::vector<long> meshFaces;
};

// The summary; counts stay -1 when assimp fails.
inline AssimpCounts assimpInfo(const std::string& path) {
    std::string out;
    AssimpCounts c;
    if (runShell("assimp info '" + path + "'", &out) != 0) return c;
    // The number or text after a label of the summary, up to the line end.
    auto field = [&out](const std::string& label) {
        const size_t at = out.find(label);
        if (at == std::string::npos) return std::string();
        size_t from = out.find_first_not_of(' ', at + label.size());
        const size_t to = out.find('\n', from);
        return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    auto point = [](const std::string& text) {
        return text.size() > 2 && text.front() == '(' && text.back() == ')' ? text.substr(1, text.size() - 2)
                                                                              : std::string();
    };
    const std::string vertices = field("Vertices:"), faces = field("Faces:");
    if (!vertices.empty()) c.vertices = std::stol(vertices);
    if (!faces.empty()) c.faces = std::stol(faces);
    c.minimum = point(field("Minimum point"));
    c.maximum = point(field("Maximum point"));
    // The mesh list, up to the next empty line: "    0 (name): [24 / 0 / 12 | triangle]".
    // (The list starts on the line after its heading.)
    const size_t heading = out.find("Meshes:  (name)");
    const size_t list = heading == std::string::npos ? heading : out.find('\n', heading);
    if (list != std::string::npos) {
        const std::string meshes = out.substr(list, out.find("\n\n", list) - list);
        for (size_t at = meshes.find('['); at != std::string::npos; at = meshes.find('[', at + 1)) {
            const size_t second = meshes.find('/', meshes.find('/', at) + 1);
            if (second == std::string::npos) break;
            c.meshFaces.push_back(std::stol(meshes.substr(second + 1)));
        }
    }
    return c;
}
