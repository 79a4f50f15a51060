#pragma once

// What the tools' window checks read back from the running program: the
// objects of a model saved as OBJ (names, points, faces, polyline pieces and
// the signed volume the faces enclose), and counts of a text in its log.

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"

// One object of the saved model.
struct SavedObject {
    std::string name;
    std::vector<std::array<double, 3>> points;
    int faces = 0;
    int lines = 0;
    double volume = 0;
    double min(int axis) const {
        double m = 1e300;
        for (const auto& p : points) m = std::min(m, p[size_t(axis)]);
        return m;
    }
    double max(int axis) const {
        double m = -1e300;
        for (const auto& p : points) m = std::max(m, p[size_t(axis)]);
        return m;
    }
};

// The objects of an OBJ text in the file's order (vertices before the first
// "o" belong to none).
inline std::vector<SavedObject> readSavedModel(const std::string& text) {
    std::istringstream in(text);
    std::vector<SavedObject> objects;
    std::vector<std::array<double, 3>> all;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "o") {
            objects.emplace_back();
            std::getline(ls >> std::ws, objects.back().name);
        } else if (tag == "v") {
            // Every vertex counts in the faces' numbers, also one before
            // the first object.
            std::array<double, 3> p{};
            ls >> p[0] >> p[1] >> p[2];
            all.push_back(p);
            if (!objects.empty()) objects.back().points.push_back(p);
        } else if (tag == "l" && !objects.empty()) {
            ++objects.back().lines;
        } else if (tag == "f" && !objects.empty()) {
            SavedObject& o = objects.back();
            ++o.faces;
            std::vector<std::array<double, 3>> c;
            std::string ref;
            while (ls >> ref) {
                const long i = std::stol(ref.substr(0, ref.find('/')));
                if (i >= 1 && size_t(i) <= all.size()) c.push_back(all[size_t(i - 1)]);
            }
            for (size_t k = 1; k + 1 < c.size(); ++k) {
                const auto &a = c[0], &b = c[k], &d = c[k + 1];
                o.volume += (a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                             a[2] * (b[0] * d[1] - b[1] * d[0])) /
                            6;
            }
        }
    }
    return objects;
}

// The objects of the model with that name, in file order.
inline std::vector<const SavedObject*> named(const std::vector<SavedObject>& model, const std::string& name) {
    std::vector<const SavedObject*> out;
    for (const SavedObject& o : model)
        if (o.name == name) out.push_back(&o);
    return out;
}

// The one solid of a saved model (the object with faces); null when there
// is not exactly one.
inline const SavedObject* onlySolid(const std::vector<SavedObject>& model) {
    const SavedObject* found = nullptr;
    for (const SavedObject& o : model) {
        if (o.faces == 0) continue;
        if (found) return nullptr;
        found = &o;
    }
    return found;
}

// How many times the text stands in the file.
inline int countIn(const std::string& path, const std::string& text) {
    const std::string s = readWhole(path);
    int n = 0;
    for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
    return n;
}

// Waits until the text stands in the file at least n times; false when the
// time runs out first.
inline bool waitForCount(const std::string& path, const std::string& text, int n, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (countIn(path, text) >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
