#pragma once

// Small DXF texts written by hand for the tests of the DXF reader.

#include <string>
#include <utility>
#include <vector>

#include "files/dxf/dxf_reader.h"
#include "model/document.h"

namespace dxfin {

using Pairs = std::vector<std::pair<int, std::string>>;

// "code\nvalue\n" for every pair.
inline std::string text(const Pairs& ps) {
    std::string s;
    for (const auto& [c, v] : ps) s += std::to_string(c) + "\n" + v + "\n";
    return s;
}

// A whole file: the header variables, optional tables and blocks, the
// entities, optional objects.
inline std::string file(const std::string& entities, const std::string& header = {}, const std::string& tables = {},
                        const std::string& blocks = {}, const std::string& objects = {}) {
    std::string s = "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
    if (!tables.empty()) s += "0\nSECTION\n2\nTABLES\n" + tables + "0\nENDSEC\n";
    if (!blocks.empty()) s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    s += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n";
    if (!objects.empty()) s += "0\nSECTION\n2\nOBJECTS\n" + objects + "0\nENDSEC\n";
    return s + "0\nEOF\n";
}

inline std::string line(double x0, double y0, double x1, double y1, const std::string& layer = "0") {
    return text({{0, "LINE"}, {8, layer}, {10, std::to_string(x0)}, {20, std::to_string(y0)}, {30, "0"},
                 {11, std::to_string(x1)}, {21, std::to_string(y1)}, {31, "0"}});
}

inline Document sheets() {
    Document d;
    d.holdsSheets = true;
    return d;
}

// Reads into the document; the message on failure.
struct Read {
    bool ok = false;
    DxfImportReport report;
    std::string message;
};
inline Read read(const std::string& dxf, Document& doc) {
    Read r;
    const DxfReadOutcome outcome = readDxf(dxf, doc, r.report);
    r.ok = outcome.done();
    r.message = statusText(outcome);
    return r;
}

}  // namespace dxfin
