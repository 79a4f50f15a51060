// The first reading phase: what each line kind of the model OBJ file (and
// of plain OBJ files of other programs) leaves in the collection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/obj/obj_format.h"
#include "files/obj/obj_reader.h"

namespace {

ObjCollection collect(const std::string& text) { return collectObjLines(text, 1); }

}  // namespace

// Array and base point lines reach every group read before them with the
// id they name, and no other: groups 7, 8 and 7 again, then the lines,
// then one more group 7 that they came too early for.
TEST(ObjReader, ArrayAndBaseLinesReachTheGroupsOfTheirIdReadBeforeThem) {
    ObjCollection c;
    for (const char* line : {"#@grupo 7 0 \"A\"", "#@grupo 8 0 \"B\"", "#@grupo 7 1 \"C\"",
                             "#@matriz 7 2 3 1 10 20 30 1 0 0 0 1 0 0 0 1", "#@base 8 1 2 3", "#@grupo 7 0 \"D\""})
        applyObjStateLine(c, line);
    ASSERT_EQ(c.groups.size(), 4u);
    const bool arrays[] = {true, false, true, false};
    const bool bases[] = {false, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.groups[i].isArray, arrays[i]) << c.groups[i].name;
        EXPECT_EQ(c.groups[i].hasBasePoint, bases[i]) << c.groups[i].name;
    }
    EXPECT_EQ(c.groups[2].rule->counts[1], 3);
    EXPECT_EQ(c.groups[2].rule->spacing[2], 30);
    EXPECT_EQ(c.groups[1].basePoint, (Vec3{1, 2, 3}));
    // A group put on the list by other code is found too.
    c.groups.push_back(c.groups[1]);
    c.groups.back().hasBasePoint = false;
    applyObjStateLine(c, "#@base 8 4 5 6");
    EXPECT_EQ(c.groups[4].basePoint, (Vec3{4, 5, 6}));
    EXPECT_EQ(c.groups[1].basePoint, (Vec3{4, 5, 6}));
}

TEST(ObjReader, NumbersReadAsStrtodReadsThem) {
    // Plain decimals (read by a shortcut) and every other form, with where
    // each number ends: strtod is what the format promises.
    const char* cases[] = {"0", "-0", "12", "-0.516", "99.999507", "0.1", "0.3", "123456.789012", "9007199254740993",
                           "1234567890123456789", "12345678901234567890", "0.1234567890123456789", "1e5", "1.5E-3",
                           "2.", ".5", "-.25", "+7.25", "00012.50", "1.7976931348623157e308", "1e400", "1e-400",
                           "4.9406564584124654e-324", "inf", "-nan", "3.14159265358979323846264", "5/2/1", "7x"};
    for (const char* text : cases) {
        std::string_view s = text;
        double v = 0;
        ASSERT_TRUE(scanObjNumber(s, v)) << text;
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(v)) << text;
        } else {
            EXPECT_EQ(v, expected) << text;
            EXPECT_EQ(std::signbit(v), std::signbit(expected)) << text;
        }
        EXPECT_EQ(s.size(), std::strlen(end)) << text;
    }
}

TEST(ObjReader, LayerLineDefaultsAndClamps) {
    struct Case {
        const char* line;
        Color3 colour;
        bool visible, locked, construction;
        double weight;
        int lineType, opacity;
    } cases[] = {
        {"#@capa \"A\" 1 2 3", {1, 2, 3}, true, false, false, 0.25, 0, 100},
        {"#@capa \"A\" 1 2 3 0 1 1 0.5 2 40", {1, 2, 3}, false, true, true, 0.5, 2, 40},
        {"#@capa \"A\" 1 2 3 1 0 0 0.5 2 3", {1, 2, 3}, true, false, false, 0.5, 2, 5},
        {"#@capa \"A\" 1 2 3 1 0 0 0.5 2 250", {1, 2, 3}, true, false, false, 0.5, 2, 100},
        {"#@capa \"A\" 1 2 3 1 0 0 0.5 7", {1, 2, 3}, true, false, false, 0.5, 0, 100},
        {"#@capa \"A\" 257 -1 3 1 0 0 -2 1", {1, 255, 3}, true, false, false, 0.25, 1, 100},
        {"#@capa \"A\" 9 x 3 0 1 1", {9, 0, 0}, true, false, false, 0.25, 0, 100},
    };
    for (const Case& c : cases) {
        ObjCollection col = collect(c.line);
        ASSERT_EQ(col.layers.size(), 1u) << c.line;
        const Layer& l = col.layers[0];
        EXPECT_EQ(l.name, "A");
        EXPECT_EQ(l.color, c.colour) << c.line;
        EXPECT_EQ(l.visible, c.visible) << c.line;
        EXPECT_EQ(l.locked, c.locked) << c.line;
        EXPECT_EQ(l.construction, c.construction) << c.line;
        EXPECT_DOUBLE_EQ(l.lineWeight, c.weight) << c.line;
        EXPECT_EQ(l.lineType, c.lineType) << c.line;
        EXPECT_EQ(l.opacity, c.opacity) << c.line;
    }
    ObjCollection q = collect("#@capa \"Muro \"alto\"\" 1 2 3\n#@capa sin comillas 1 2 3\n");
    ASSERT_EQ(q.layers.size(), 1u);
    EXPECT_EQ(q.layers[0].name, "Muro \"alto\"");
}

TEST(ObjReader, VertexFaceAndLineNumbering) {
    ObjCollection c = collect(
        "v 0 0 0\n"
        "v 1 2\n"  // two numbers: no vertex
        "v 1 0 0 0.5 1 2\n"
        "v\t0 1 0 1 1\n"
        "vt 0.5 0.5\nvn 0 0 1\n"
        "v 1 1 1\n"
        "f 1 2 3\n"
        "f 0 1 2\n"       // vertex 0: ignored
        "f 1 2 5\n"       // vertex 5 not read yet: ignored
        "f -3 -2 -1\n"
        "f 1/7/2 2//5 3/1 4\n"
        "f 1 x 2 3\n"     // the list ends at x: two numbers, no face
        "l 1 2 3 1\n"
        "l 4 4\n"
        "l 3\n");
    ASSERT_EQ(c.vertices.size(), 4u);
    EXPECT_EQ(c.vertices[3].z, 1);
    EXPECT_TRUE(c.anyVertexColor);
    EXPECT_EQ(c.vertexColors[1], (Color3{128, 255, 255}));
    EXPECT_FALSE(c.vertexHasColor[0]);
    EXPECT_FALSE(c.vertexHasColor[2]);  // five numbers: no colour
    ASSERT_EQ(c.objects.size(), 1u);
    const CollectedObject& o = c.objects[0];
    EXPECT_EQ(o.faceIndices, (std::vector<int32_t>{0, 1, 2, 1, 2, 3, 0, 1, 2, 3}));
    // Two triangles, then the one face of four corners.
    ASSERT_EQ(o.polygons.size(), 1u);
    EXPECT_EQ(o.polygons[0].start, 6u);
    EXPECT_EQ(o.polygons[0].count, 4u);
    EXPECT_EQ(o.lineIndices, (std::vector<int32_t>{0, 1, 2, 0, 3, 3}));
    EXPECT_EQ(o.lineEnds, (std::vector<size_t>{4, 6}));
    EXPECT_TRUE(o.objectName.empty());
    EXPECT_TRUE(o.layerName.empty());
}

TEST(ObjReader, VertexColourBytes) {
    ObjCollection c = collect("v 0 0 0 0 -1 nan\nv 0 0 0 1.5 0.0019 0.002\n");
    ASSERT_EQ(c.vertexColors.size(), 2u);
    EXPECT_EQ(c.vertexColors[0], (Color3{0, 0, 255}));
    EXPECT_EQ(c.vertexColors[1], (Color3{255, 0, 1}));
}

TEST(ObjReader, NamesStayUntilTheirOwnLineChangesThem) {
    ObjCollection c = collect(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "o Uno\ng Pared\nf 1 2 3\n"
        "o Dos\nf 1 2 3\n"
        "g\nf 1 2 3\n"
        "o\nv 5 5 5\n"  // a bare "o" is ignored; vertices alone add nothing
        "g Suelo\n");
    ASSERT_EQ(c.objects.size(), 3u);
    EXPECT_EQ(c.objects[0].objectName, "Uno");
    EXPECT_EQ(c.objects[0].layerName, "Pared");
    EXPECT_EQ(c.objects[1].objectName, "Dos");
    EXPECT_EQ(c.objects[1].layerName, "Pared");
    EXPECT_EQ(c.objects[2].objectName, "Dos");
    EXPECT_EQ(c.objects[2].layerName, "");
    EXPECT_EQ(c.vertices.size(), 4u);
}

TEST(ObjReader, ObjectAttributesAndTheirOrder) {
    ObjCollection c = collect(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "o A\ng L\n#@obj trazo=2 capa=3 grupo=-4 oculto=1 copia=1 guia=5 color=300,2,3 grosor=0.7 id=42\nf 1 2 3\n"
        "o B\n#@obj capa=1 color=1,2 id=-3\ng L\nl 1 2\n"  // attributes before "g" are lost
        "o C\ng L\n#@obj capa=1 color=1;2;3\nl 1 2\n");
    ASSERT_EQ(c.objects.size(), 3u);
    const CollectedObject& a = c.objects[0];
    EXPECT_EQ(a.layerIndex, 3);
    EXPECT_EQ(a.groupId, -4);
    EXPECT_TRUE(a.hidden);
    EXPECT_TRUE(a.isCopy);
    EXPECT_EQ(a.guideGroupId, 5);
    EXPECT_TRUE(a.hasColor);
    EXPECT_EQ(a.color, (Color3{44, 2, 3}));
    EXPECT_DOUBLE_EQ(a.lineWeight, 0.7);
    EXPECT_EQ(a.lineType, 2);
    EXPECT_EQ(a.fileId, 42);
    const CollectedObject& b = c.objects[1];
    EXPECT_EQ(b.layerIndex, -1);
    EXPECT_FALSE(b.hasColor);
    EXPECT_EQ(b.fileId, 0);
    EXPECT_FALSE(c.objects[2].hasColor);
    EXPECT_EQ(c.objects[2].layerIndex, 1);
}

TEST(ObjReader, PrimitiveLinesAndTheUpAxis) {
    ObjCollection c = collect(
        "v 0 0 0\nv 1 0 0\nv 1 2 3\n"
        "o P\ng L\n#@prim 2 1 2 3 1 0 0 0 1 0 10 0.5 1.25 7 8 9 1 1\n#@prim 4 0 0 0 1 0 0 0 1 0 0 0 0 4 5 6\n"
        "#@curv 0.5 0.25\n#@curv 1\n#@atado 0 ancho total\n#@atado 100 x\n#@atado 3\n"
        "#@vinc 7 1 0 0 5 0 1 0 6 0 0 1 7\n#@costura 0 0 0 1 0 0 2 2 2 3 3\n#@costura 0 0 0 1 0 nan\nl 1 2\n"
        "#@arriba Y\nv 1 2 3\n"
        "o Q\ng L\n#@prim 1 0 0 0 1 0 0 0 1 0 5 0 0\n#@vinc 3 1 0 0 0 0 1 0 0 0 0 1 0\nl 1 2\n"
        "#@fendro 1\nv 1 2 3\n"
        "o R\ng L\n#@prim 1 0 0 0 1 0 0 0 1 0 5 0\nl 1 2\n");
    ASSERT_EQ(c.objects.size(), 3u);
    const Object& p = c.objects[0].prim;
    EXPECT_EQ(p.prim, 4);
    EXPECT_EQ(p.frame->normal, (Vec3{0, 0, 1}));
    EXPECT_DOUBLE_EQ(p.p0, 0);
    // The second line adds its control points to the first one's.
    ASSERT_EQ(p.controlPoints.size(), 2u);
    EXPECT_EQ(p.controlPoints[1], (Vec3{4, 5, 6}));
    EXPECT_EQ(p.bulges, (std::vector<double>{1}));
    ASSERT_EQ(p.extras->bindings.size(), 1u);
    EXPECT_EQ(p.extras->bindings[0].text, "ancho total");
    EXPECT_EQ(p.linkId, 7);
    EXPECT_EQ(p.linkTransform[7], 6);
    EXPECT_EQ(p.linkTransform[15], 1);
    EXPECT_EQ(c.objects[0].seamPoints.size(), 2u);
    // While Y is up the parametric lines are ignored and vertices turned.
    EXPECT_EQ(c.objects[1].prim->prim, 0);
    EXPECT_EQ(c.objects[1].prim->linkId, 0);
    EXPECT_EQ(c.vertices[3], (Vec3{1, -3, 2}));
    // "#@fendro" turns the axis back; a "#@prim" of twelve numbers is ignored.
    EXPECT_EQ(c.vertices[4], (Vec3{1, 2, 3}));
    EXPECT_EQ(c.objects[2].prim->prim, 0);
    EXPECT_TRUE(c.ownFile);
    EXPECT_FALSE(c.upY);
}

TEST(ObjReader, GroupsArraysViewsImagesAndDocumentLines) {
    ObjCollection c = collect(
        "#@grupo 3 1 \"Pieza\"\n#@grupo 4 0\n#@grupo 3 0 \"Otra\"\n"
        "#@matriz 3 2 2 1 5 6 7 1 0 0 0 1 0 0 0 1\n"
        "#@matriz 4 9 9 9 5 6 7 1 0 0 0 1 0 0 0\n"  // 15 numbers: nothing
        "#@matriz2 4 3 0 0 0 0 0 1 6 360 0 0 5 50 0 0\n"  // kind 3: nothing
        "#@matriz2 4 2 0 0 0 0 0 1 6 360 0 1 8 2.5 1 0\n"
        "#@base 3 1 2 3\n"
        "#@vista 1 2 3 0.5 0.25 900 \"Frente\"\n#@vista 1 2 3 4 5 \"Corta\"\n"
        "#@imagen \"a.png\" 0 0 0 1 0 0 0 1 0 4 3 0.5 2\n"
        "#@imagen \"//servidor/a.png\" 0 0 0 1 0 0 0 1 0 4 3 0.5\n"
        "#@imagen \"http://x/a.png\" 0 0 0 1 0 0 0 1 0 4 3 0.5\n"
        "#@imagen \"/etc/a.png\" 0 0 0 1 0 0 0 1 0 4 3 0.5\n"
        "#@imagen \"b.png\" 0 0 0 1 0 0 0 1 0 4 3\n"
        "#@medida \"ancho\" 12.5\n#@medida \"ancho\" 3\n"
        "#@actual 2\n#@unidad -3\n#@norte 12.25\n#@laminas \"l.svg\"\n");
    ASSERT_EQ(c.groups.size(), 3u);
    EXPECT_EQ(c.groups[0].name, "Pieza");
    EXPECT_TRUE(c.groups[0].isComponent);
    EXPECT_TRUE(c.groups[0].isArray);
    EXPECT_TRUE(c.groups[2].isArray);  // the same file id: both changed
    EXPECT_EQ(c.groups[0].rule->counts, (std::array<int32_t, 3>{2, 2, 1}));
    EXPECT_TRUE(c.groups[0].hasBasePoint);
    EXPECT_EQ(c.groups[1].name, "");
    EXPECT_EQ(c.groups[1].rule->arrayKind, 2);
    EXPECT_EQ(c.groups[1].rule->pathMode, 1);
    EXPECT_EQ(c.groups[1].rule->pathCount, 8);
    EXPECT_TRUE(c.groups[1].rule->tangent);
    EXPECT_FALSE(c.groups[1].rule->toEnd);
    EXPECT_EQ(c.groups[1].rule->counts, (std::array<int32_t, 3>{1, 1, 1}));
    ASSERT_EQ(c.views.size(), 1u);
    EXPECT_EQ(c.views[0].name, "Frente");
    EXPECT_DOUBLE_EQ(c.views[0].distance, 900);
    ASSERT_EQ(c.images.size(), 1u);
    EXPECT_EQ(c.images[0].reference, "a.png");
    EXPECT_EQ(c.images[0].layer, 2);
    EXPECT_EQ(c.measures.size(), 2u);
    EXPECT_EQ(c.currentLayer, 2);
    EXPECT_EQ(c.unit, 0);
    EXPECT_DOUBLE_EQ(c.north, 12.25);
    EXPECT_EQ(c.sheetsFile, "l.svg");
    EXPECT_TRUE(c.objects.empty());
}

TEST(ObjReader, LineEndingsBlanksAndByteOrderMark) {
    // The mark is passed over: the first "v" line is the first vertex, so
    // the faces of a file another program saved with a mark take the
    // vertices they name (the mark was read as part of the line, which was
    // lost, and "f 2 3 4" took vertices 3, 4 and 5).
    ObjCollection c =
        collect("\xEF\xBB\xBFv 9 9 9\r\n  v 0 0 0 \t\r\n\tv 1 0 0\r\n   \r\nv 0 1 0\r\nf 2 3 4\r\n");
    ASSERT_EQ(c.vertices.size(), 4u) << "La primera línea tras la marca de orden de bytes se ha perdido";
    EXPECT_EQ(c.vertices[0], (Vec3{9, 9, 9}));
    EXPECT_EQ(c.vertices[3], (Vec3{0, 1, 0}));
    ASSERT_EQ(c.objects.size(), 1u);
    EXPECT_EQ(c.objects[0].faceIndices, (std::vector<int32_t>{1, 2, 3}));
    // A mark alone, or in front of a comment, reads as nothing.
    EXPECT_TRUE(collect("\xEF\xBB\xBF").objects.empty());
    EXPECT_TRUE(collect("\xEF\xBB\xBF# Blender\nv 0 0 0\n").vertices.size() == 1);
    EXPECT_TRUE(collect("").objects.empty());
}

TEST(ObjReader, ThreadsReadTheSameAsOneReader) {
    // Relative indices, names and the up axis all cross the places where
    // the text is cut between threads.
    std::string text = "#@fendro 1\n";
    for (int i = 0; i < 3000; ++i) {
        if (i % 700 == 0) text += "o Pieza " + std::to_string(i) + "\ng Capa\n";
        if (i == 1500) text += "#@arriba Y\n";
        if (i == 2200) text += "#@fendro 1\n";
        text += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " 0.5\n";
        if (i >= 2) text += "f -3 -2 -1\n";
        if (i % 11 == 0 && i > 0) text += "l " + std::to_string(i) + " " + std::to_string(i + 1) + "\n";
        if (i % 13 == 0 && i >= 3) text += "f -4 -3 -2 -1\n";
        if (i % 17 == 0) text += "#@costura " + std::to_string(i) + " 0 0 1 2 3\n";
        if (i == 2500) text += "f 1 2 99999\n";  // a missing vertex
    }
    ObjCollection one = collectObjLines(text, 1);
    for (unsigned threads : {2u, 5u, 16u}) {
        ObjCollection many = collectObjLines(text, threads);
        ASSERT_EQ(many.vertices.size(), one.vertices.size());
        for (size_t i = 0; i < one.vertices.size(); ++i) ASSERT_EQ(many.vertices[i], one.vertices[i]) << i;
        ASSERT_EQ(many.objects.size(), one.objects.size());
        for (size_t k = 0; k < one.objects.size(); ++k) {
            EXPECT_EQ(many.objects[k].objectName, one.objects[k].objectName);
            EXPECT_EQ(many.objects[k].faceIndices, one.objects[k].faceIndices);
            EXPECT_EQ(many.objects[k].polygons, one.objects[k].polygons);
            EXPECT_EQ(many.objects[k].lineIndices, one.objects[k].lineIndices);
            EXPECT_EQ(many.objects[k].seamPoints, one.objects[k].seamPoints);
        }
    }
    EXPECT_EQ(one.objects.size(), 5u);
    EXPECT_EQ(one.vertices[1600], (Vec3{1600, -0.5, 1600 % 7}));
    // The first piece, read with Z up, keeps its seams and its larger faces.
    EXPECT_FALSE(one.objects[0].seamPoints.empty());
    EXPECT_FALSE(one.objects[0].polygons.empty());
}

TEST(ObjReader, BackslashContinuesALine) {
    // An exporter that wraps long lines: the vertex and the face go on in
    // the next line, so no vertex is lost and no later index shifts. A
    // comment ending in a backslash (a folder name) swallows nothing.
    const std::string text =
        "# C:\\modelos\\\nv 0 0 0\nv 1 0 \\\n 0\nv 0 1 0\nv 0 0 1\r\nf 1 2 \\\r\n3\nf 1 \\\n 2 \\\n 4\no Pieza \\\nA\nf 2 3 4\n";
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        ObjCollection c = collectObjLines(text, threads);
        ASSERT_EQ(c.vertices.size(), 4u);
        EXPECT_EQ(c.vertices[1], (Vec3{1, 0, 0}));
        EXPECT_EQ(c.vertices[3], (Vec3{0, 0, 1}));
        ASSERT_EQ(c.objects.size(), 2u);
        EXPECT_EQ(c.objects[0].faceIndices, (std::vector<int32_t>{0, 1, 2, 0, 1, 3}));
        EXPECT_EQ(c.objects[1].objectName, "Pieza  A");
        EXPECT_EQ(c.objects[1].faceIndices, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_FALSE(c.endsEarly);
    }
}

TEST(ObjReader, AFileCutShortSaysSo) {
    const struct {
        const char* text;
        bool endsEarly;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", false},  // the last line whole, only its line feed missing
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 0.5 0", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 -", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 \\", true},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\n", false},  // a short face in the middle is only a bad line
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n# comentario sin fin", false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(collectObjLines(k.text, 1).endsEarly, k.endsEarly) << k.text;
        EXPECT_EQ(collectObjLines(k.text, 2).endsEarly, k.endsEarly) << k.text;
    }
}
