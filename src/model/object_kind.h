#pragma once

// What an object is, stored on it (Object::kind) by whatever makes it, so that
// decisions (its category, the type the panel shows, the name a primitive
// solid or a circle takes when an edit turns it into something else) never
// read its name: the user may rename an object freely. Each kind has the
// noun its makers name the object by; an object with a name of its own
// keeps it through every change of kind.

#include <cstdint>
#include <string_view>

struct Object;

// The numbers are stored in project files ("clase=" of "#@obj"): never
// renumber them, only add new ones at the end.
enum class ObjectKind : uint8_t {
    Other = 0,      // nothing decided by its kind (lines, polylines, lofts, imported meshes …)
    Extrusion = 1,  // "Extrusión": a category of its own, closed or not
    Solid = 2,      // "Sólido": a free mesh made by booleans, stitching, slicing, thickening …
    Surface = 3,    // "Superficie": a free mesh made by filling or exploding
    Box = 4,        // "Caja" and the other primitive solids: a free mesh made
    Sphere = 5,     //  from one of them becomes a Solid
    Cylinder = 6,
    Cone = 7,
    Torus = 8,
    Circle = 9,     // "Círculo": becomes an Ellipse when an edit stretches it
    Ellipse = 10,   // "Elipse": becomes a Circle when an edit rounds it
    AxisLine = 11,  // "Eje": a centre line drawn on a sheet; follows the view it lies on
};

inline constexpr int32_t kObjectKindCount = 12;

// The kind with that stored number; false (out untouched) for a number that
// names no kind.
bool objectKindFromNumber(int64_t number, ObjectKind& out);

// The noun an object of the kind is named by when made ("Extrusión", "Caja",
// "Círculo" …); "" for Other.
std::string_view kindNoun(ObjectKind kind);

// The kind of an object that a file saved without kinds names so: the kind
// whose noun is exactly that name (byte for byte), Other for any other name.
// Only the readers of such files use it.
ObjectKind kindOfSavedName(std::string_view name);

// Whether the object still bears its kind's noun as its name (false for
// Other): a name the user chose is never replaced.
bool hasKindNoun(const Object& obj);

// Gives the object the kind and names it by the kind's noun, whatever it was
// named (what a tool that remakes an object into a new one does).
void nameByKind(Object& obj, ObjectKind kind);

// Gives the object a new kind; a name that was the old kind's noun becomes
// the new kind's noun, any other name stays.
void changeKind(Object& obj, ObjectKind kind);

