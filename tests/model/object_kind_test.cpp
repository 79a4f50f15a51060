#include <gtest/gtest.h>

#include "model/document.h"
#include "model/object.h"
#include "model/object_kind.h"

TEST(ObjectKind, NounsAndTheKindsOfSavedNames) {
    // The nouns the tools name their objects by; a name saved before kinds
    // were stored gives its kind back only when it is exactly that noun.
    struct Case {
        ObjectKind kind;
        const char* noun;
    };
    const Case cases[] = {
        {ObjectKind::Extrusion, "Extrusi\u00f3n"}, {ObjectKind::Solid, "S\u00f3lido"},
        {ObjectKind::Surface, "Superficie"},       {ObjectKind::Box, "Caja"},
        {ObjectKind::Sphere, "Esfera"},            {ObjectKind::Cylinder, "Cilindro"},
        {ObjectKind::Cone, "Cono"},                {ObjectKind::Torus, "Toroide"},
        {ObjectKind::Circle, "C\u00edrculo"},      {ObjectKind::Ellipse, "Elipse"},
        {ObjectKind::AxisLine, "Eje"},
    };
    ASSERT_EQ(std::size(cases) + 1, size_t(kObjectKindCount));
    for (const Case& c : cases) {
        EXPECT_EQ(kindNoun(c.kind), c.noun);
        EXPECT_EQ(kindOfSavedName(c.noun), c.kind) << c.noun;
        const Object made = newMeshObject(TriMesh{}, c.kind, 3);
        EXPECT_EQ(made.kind, c.kind);
        EXPECT_EQ(made.name, c.noun);
        EXPECT_EQ(made.layer, 3);
        EXPECT_TRUE(hasKindNoun(made));
    }
    EXPECT_EQ(kindNoun(ObjectKind::Other), "");
    for (const char* other : {"", "Extrusion", "extrusi\u00f3n", "Caja ", "Cajon", "Malla", "Superficie curva"})
        EXPECT_EQ(kindOfSavedName(other), ObjectKind::Other) << other;

    const Object circle = newCurveObject({}, true, ObjectKind::Circle, 1);
    EXPECT_EQ(circle.name, "C\u00edrculo");
    EXPECT_TRUE(circle.closed);
    EXPECT_FALSE(circle.isMesh);
}

TEST(ObjectKind, StoredNumbers) {
    ObjectKind k = ObjectKind::Box;
    for (int64_t bad : {int64_t(-1), int64_t(kObjectKindCount), int64_t(255), int64_t(1) << 40}) {
        EXPECT_FALSE(objectKindFromNumber(bad, k)) << bad;
        EXPECT_EQ(k, ObjectKind::Box);
    }
    // The numbers files hold never move.
    ASSERT_TRUE(objectKindFromNumber(0, k));
    EXPECT_EQ(k, ObjectKind::Other);
    ASSERT_TRUE(objectKindFromNumber(1, k));
    EXPECT_EQ(k, ObjectKind::Extrusion);
    ASSERT_TRUE(objectKindFromNumber(10, k));
    EXPECT_EQ(k, ObjectKind::Ellipse);
}

TEST(ObjectKind, ChangingKindKeepsANameOfTheUsersOwn) {
    Object box = newMeshObject(TriMesh{}, ObjectKind::Box, 0);
    changeKind(box, ObjectKind::Solid);
    EXPECT_EQ(box.kind, ObjectKind::Solid);
    EXPECT_EQ(box.name, "S\u00f3lido");

    Object named = newMeshObject(TriMesh{}, ObjectKind::Box, 0);
    named.name = "Caj\u00f3n";
    EXPECT_FALSE(hasKindNoun(named));
    changeKind(named, ObjectKind::Solid);
    EXPECT_EQ(named.kind, ObjectKind::Solid);
    EXPECT_EQ(named.name, "Caj\u00f3n");

    // Named by another kind's noun: still a name of its own for this kind.
    Object odd = newCurveObject({}, true, ObjectKind::Circle, 0);
    odd.name = "Caja";
    changeKind(odd, ObjectKind::Ellipse);
    EXPECT_EQ(odd.name, "Caja");

    // An object of no kind bears no noun, whatever its name.
    Object plain;
    plain.name = "Caja";
    EXPECT_FALSE(hasKindNoun(plain));

    // Remade whole: the new kind's noun whatever the name was.
    nameByKind(named, ObjectKind::Surface);
    EXPECT_EQ(named.kind, ObjectKind::Surface);
    EXPECT_EQ(named.name, "Superficie");
}

TEST(ObjectKind, ACopyKeepsTheKind) {
    const Object made = newMeshObject(TriMesh{}, ObjectKind::Extrusion, 0);
    Object copy = made;
    EXPECT_EQ(copy.kind, ObjectKind::Extrusion);
    Object moved = std::move(copy);
    EXPECT_EQ(moved.kind, ObjectKind::Extrusion);
}
