#pragma once

// What the tools' window checks read back from a saved sheets file: the
// texts and numbers of its dimensions and the frames and scale of its
// viewport windows.

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The texts the dimensions of the sheets file show, in file order.
inline std::vector<std::string> dimensionTexts(const std::string& svg) {
    std::vector<std::string> out;
    for (size_t at = svg.find("data-cota="); at != std::string::npos; at = svg.find("data-cota=", at + 1)) {
        const size_t text = svg.find("<text", at);
        const size_t open = svg.find('>', text);
        const size_t close = svg.find("</text>", open);
        if (text == std::string::npos || open == std::string::npos || close == std::string::npos) break;
        out.push_back(svg.substr(open + 1, close - open - 1));
    }
    return out;
}

// The numbers of the nth (from 0) dimension of the sheets file: its kind,
// then x and y of each of its points; empty when there is none.
inline std::vector<double> dimensionNumbers(const std::string& svg, int nth) {
    size_t at = svg.find("data-cota=\"");
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = svg.find("data-cota=\"", at + 1);
    if (at == std::string::npos) return {};
    const size_t end = svg.find('"', at + 11);
    std::string numbers = svg.substr(at + 11, end - at - 11);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream in(numbers);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

// The frames (x0 y0 x1 y1, sheet units) of the windows of the sheets file.
inline std::vector<std::vector<double>> windowFrames(const std::string& svg) {
    std::vector<std::vector<double>> out;
    for (size_t at = svg.find("data-ventana="); at != std::string::npos; at = svg.find("data-ventana=", at + 1)) {
        const size_t rect = svg.find("data-rect=\"", at);
        if (rect == std::string::npos) break;
        std::vector<double> numbers;
        const char* p = svg.c_str() + rect + 11;
        for (int i = 0; i < 4; ++i) {
            char* end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            p = end;
            while (*p == ',' || *p == ' ') ++p;
        }
        out.push_back(numbers);
    }
    return out;
}
