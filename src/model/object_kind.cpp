/*
 * Links stored kind numbers, kinds and Spanish nouns through one table indexed by kind, which also
 * tells a name given by kind from a name of the object's own.
 */
#include "model/object_kind.h"

#include <iterator>

#include "model/object.h"

namespace {

// Indexed by the kind's number.
constexpr std::string_view kNouns[kObjectKindCount] = {
    "",         "Extrusi\u00f3n", "S\u00f3lido", "Superficie", "Caja",    "Esfera",
    "Cilindro", "Cono",           "Toroide",     "C\u00edrculo", "Elipse",  "Eje",
};

}  // namespace

bool objectKindFromNumber(int64_t number, ObjectKind& out) {
    // Tested at 64 bits, before the cast narrows to a byte: 256 would otherwise wrap to 0 and pass
    // as Other.
    if (number < 0 || number >= kObjectKindCount) return false;
    out = static_cast<ObjectKind>(number);
    return true;
}

std::string_view kindNoun(ObjectKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < std::size(kNouns) ? kNouns[i] : std::string_view();
}

ObjectKind kindOfSavedName(std::string_view name) {
    if (name.empty()) return ObjectKind::Other;
    for (int32_t k = 1; k < kObjectKindCount; ++k)
        if (kNouns[k] == name) return static_cast<ObjectKind>(k);
    return ObjectKind::Other;
}

bool hasKindNoun(const Object& obj) {
    // Other's noun is empty, so without the first test an unnamed object of that kind would match.
    return obj.kind != ObjectKind::Other && std::string_view(obj.name) == kindNoun(obj.kind);
}

void nameByKind(Object& obj, ObjectKind kind) {
    obj.name = kindNoun(kind);
    obj.kind = kind;
}

void changeKind(Object& obj, ObjectKind kind) {
    // Must come before the kind is set, as the name is compared with the old kind's noun: a Box
    // named "Caja" made a Solid becomes "Sólido".
    if (hasKindNoun(obj)) obj.name = kindNoun(kind);
    obj.kind = kind;
}
