#pragma once

// Test helper: reads an image file back with ImageMagick (a real reader, not ours) as
// raw RGBA bytes.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gfxtest {

// The RGBA bytes of the image file at path (which the test made itself), or empty
// when ImageMagick cannot read it.
inline std::vector<std::uint8_t> readImageRgba(const std::string& path) {
    std::string cmd = "/usr/bin/convert '" + path + "' -depth 8 rgba:- 2>/dev/null";
    std::vector<std::uint8_t> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<unsigned char, 65536> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    if (pclose(p) != 0) out.clear();
    return out;
}

}  // namespace gfxtest
