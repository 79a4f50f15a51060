#pragma once

// An RGB colour of three bytes (0..255 each). Kept here, at the bottom of the
// folder tree, because objects carry one; the UI uses the same type.
struct Color3 {
    unsigned char r = 0, g = 0, b = 0;
    bool operator==(const Color3&) const = default;
};
