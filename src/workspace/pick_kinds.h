#pragma once

// The kinds of object a pick, a selection box or a selection tool admits:
// a set of flags, one per kind. Every object is of exactly one kind: a mesh,
// an annotation (text, dimension, hatch, viewport window, leader, image) or
// else a curve.

#include <cstdint>

#include "model/object.h"

enum class PickKinds : std::uint8_t {
    None = 0,  // admits nothing
    Curves = 1u << 0,
    Meshes = 1u << 1,
    Annotations = 1u << 2,
    Any = Curves | Meshes | Annotations,
};

constexpr PickKinds operator|(PickKinds a, PickKinds b) {
    return PickKinds(std::uint8_t(a) | std::uint8_t(b));
}
constexpr PickKinds operator&(PickKinds a, PickKinds b) {
    return PickKinds(std::uint8_t(a) & std::uint8_t(b));
}

// True when the set holds every kind of `kinds`.
constexpr bool hasKinds(PickKinds set, PickKinds kinds) { return (set & kinds) == kinds; }

// The one kind of the object.
inline PickKinds pickKindOf(const Object& o) {
    if (o.isMesh) return PickKinds::Meshes;
    return o.annot == AnnotNone ? PickKinds::Curves : PickKinds::Annotations;
}

// Whether the set admits the object.
inline bool admitsObject(PickKinds set, const Object& o) { return hasKinds(set, pickKindOf(o)); }
