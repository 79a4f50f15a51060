// The model OBJ writer: exact lines of the format, the three variants, and
// names that would break the line structure.
#include <gtest/gtest.h>

#include "files/obj/obj_format.h"
#include "files/obj/obj_writer.h"
#include "obj_fixtures.h"

// Builds small documents in memory, runs them through writeObj and compares either the whole text
// or the lines that objLinesStarting picks out by their key. Several tests share
// everyKindDocument, so their expected counts, ids and positions hang on the contents of that one
// fixture and change with it. The default options {} give the full file; yUp, plain and
// selectionOnly each leave part of it out. An index such as [0] means the first line with that
// key, in file order.
TEST(ObjWriter, EmptyModelWritesHeaderLayerAndCurrentLayerOnly) {
    Document doc;
    EXPECT_EQ(writeObj(doc, {}),
              "# Fendro " FENDRO_VERSION " - modelo 3D\n# Unidades: mm\n#@fendro 1\n#@arriba Z\n"
              "#@capa \"Capa 01\" 34 34 34 1 0 0 0.25 0\n#@actual 0\n");
}

TEST(ObjWriter, NumberForms) {
    // Values are rounded to six decimals and then lose their trailing zeros, but only those after
    // the point: 1.23456789 gives 1.234568, while 100 keeps both zeros. A negative value that
    // rounds to nothing also loses its sign, so -0.0000004 is 0 and not -0.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"},     {3.0, "3"},          {100.0, "100"},          {1.23456789, "1.234568"},
                 {-0.0000004, "0"}, {-0.0000001, "0"},   {12.5, "12.5"},          {7.0, "7"},
                 {0.0, "0"},        {-0.0, "0"},         {-12.0000004, "-12"},     {1e11, "100000000000"},
                 {1.0000006, "1.000001"}, {-2.75, "-2.75"}};
    for (const Case& c : cases) {
        // Starts from a non-empty string to show that the number is appended and what stood there
        // is kept.
        std::string out = "x";
        appendObjNumber(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.text) << c.value;
    }
    EXPECT_EQ(objSafeName("Caja 1"), "Caja_1");
    EXPECT_EQ(objSafeName(""), "sin_nombre");
    // The literal is split before the e because a hex escape takes in the hex digits that follow
    // it; unsplit, the e would be lost in the escape. Tab, line feed, carriage return and control
    // byte each become one underscore.
    EXPECT_EQ(objSafeName("a\tb\nc\rd\x01" "e"), "a_b_c_d_e");
    EXPECT_EQ(objSafeName("Ñandú"), "Ñandú");
}

TEST(ObjWriter, LayerLinesCarryOpacityOnlyWhenNotFull) {
    Document doc;
    Layer l;
    l.name = "Vidrio";
    l.color = {1, 2, 3};
    l.opacity = 40;
    l.lineWeight = 0.5;
    l.lineType = 2;
    doc.layers.push_back(l);
    auto lines = objLinesStarting(writeObj(doc, {}), "#@capa");
    // A new Document already has one layer, so the one pushed here is the second line. Its opacity
    // comes as one more field after the line type.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "#@capa \"Capa 01\" 34 34 34 1 0 0 0.25 0");
    EXPECT_EQ(lines[1], "#@capa \"Vidrio\" 1 2 3 1 0 0 0.5 2 40");
}

TEST(ObjWriter, ControlCharactersInNamesNeverBreakALine) {
    Document doc;
    doc.layers[0].name = "Capa\nrota";
    doc.measures = {{"m\r1", 2}};
    doc.companionFile = "lam\ninas.svg";
    // The view's name hides a whole layer line after its line feed. Written raw, it would read as
    // a second #@capa, which the count of one below would catch.
    doc.savedViews.push_back({"Vista\n#@capa \"X\" 1 2 3", {0, 0, 0}, 0, 0, 100});
    doc.addGroup("G\n1", false);
    Object c = newCurveObject({{0, 0, 0}, {1, 1, 1}}, false, "curva\nrara", activeDocument().currentLayer);
    // newCurveObject was given the current layer of the active document, not of this one, so the
    // layer is set again to an index that exists here.
    c.layer = 0;
    c.extras.edit().bindings = {{0, "an\ncho"}};
    c.prim = PrimFreeCurve;
    c.controlPoints = c.points;
    doc.add(c);
    doc.add(makeImageObject("foto\n.png", Plane{}, 4, 3, 1, 0));
    const std::string text = writeObj(doc, {});
    // Every line starts with one of the keys the format knows.
    for (const std::string& line : objLinesStarting(text, "")) {
        // No "f " in the list, because this document holds no mesh. The tail of a broken name,
        // such as "rota" or "rara", would start with none of these keys.
        const bool known = line.rfind("#", 0) == 0 || line.rfind("v ", 0) == 0 || line.rfind("l ", 0) == 0 ||
                           line.rfind("o ", 0) == 0 || line.rfind("g ", 0) == 0;
        EXPECT_TRUE(known) << line;
    }
    EXPECT_EQ(objLinesStarting(text, "#@capa").size(), 1u);
    // In quoted names the control character becomes a space; after "o " it becomes an underscore,
    // as objSafeName does it.
    EXPECT_EQ(objLinesStarting(text, "#@capa")[0], "#@capa \"Capa rota\" 34 34 34 1 0 0 0.25 0");
    EXPECT_EQ(objLinesStarting(text, "#@atado")[0], "#@atado 0 an cho");
    EXPECT_EQ(objLinesStarting(text, "o ")[0], "o curva_rara");
    EXPECT_EQ(objLinesStarting(text, "#@laminas")[0], "#@laminas \"lam inas.svg\"");
}

TEST(ObjWriter, YUpTurnsVerticesAndLeavesOutParametricLines) {
    Document doc = everyKindDocument();
    ObjWriteOptions yUp;
    yUp.yUp = true;
    yUp.plain = true;
    Document one;
    Object p = newCurveObject({{1, 2, 3}, {4, 0, 6}}, false, "p", activeDocument().currentLayer);
    p.layer = 0;
    one.add(p);
    auto verts = objLinesStarting(writeObj(one, yUp), "v ");
    ASSERT_EQ(verts.size(), 2u);
    // The turn takes (x, y, z) to (x, z, -y), so (1, 2, 3) becomes 1 3 -2; the second point's y of
    // 0 must not come out as -0. The last three numbers are the layer's colour, 34 / 255 = 0.133.
    EXPECT_EQ(verts[0], "v 1 3 -2 0.133 0.133 0.133");
    EXPECT_EQ(verts[1], "v 4 6 0 0.133 0.133 0.133");

    const std::string text = writeObj(doc, yUp);
    EXPECT_EQ(objLinesStarting(text, "#@arriba")[0], "#@arriba Y");
    // Plain is on as well, but it accounts only for the missing sheets and measures: the next test
    // finds the other keys kept under plain alone, so here it is yUp that drops them.
    for (const char* key : {"#@imagen", "#@prim", "#@curv", "#@atado", "#@vinc", "#@costura", "#@laminas", "#@medida"})
        EXPECT_TRUE(objLinesStarting(text, key).empty()) << key;
}

TEST(ObjWriter, PlainExportDropsSheetsMeasuresAndConstructionObjectsOnly) {
    Document doc = everyKindDocument();
    ObjWriteOptions plain;
    plain.plain = true;
    const std::string full = writeObj(doc, {});
    const std::string text = writeObj(doc, plain);
    EXPECT_EQ(objLinesStarting(full, "#@laminas").size(), 1u);
    EXPECT_EQ(objLinesStarting(full, "#@medida").size(), 2u);
    EXPECT_TRUE(objLinesStarting(text, "#@laminas").empty());
    EXPECT_TRUE(objLinesStarting(text, "#@medida").empty());
    // The construction layer keeps its line, the object on it goes.
    EXPECT_EQ(objLinesStarting(text, "#@capa").size(), 3u);
    EXPECT_EQ(objLinesStarting(full, "o ").size(), objLinesStarting(text, "o ").size() + 1);
    EXPECT_TRUE(objLinesStarting(text, "o Guía_auxiliar").empty());
    // Only the number of lines per key is compared with the full file, not their text.
    for (const char* key : {"#@imagen", "#@prim", "#@curv", "#@atado", "#@vinc", "#@costura", "#@grupo", "#@vista"})
        EXPECT_EQ(objLinesStarting(text, key).size(), objLinesStarting(full, key).size()) << key;
}

TEST(ObjWriter, SelectionOnlyWritesTheSelectedObjects) {
    Document doc = everyKindDocument();
    ObjWriteOptions sel;
    sel.selectionOnly = true;
    const std::string text = writeObj(doc, sel);
    auto objects = objLinesStarting(text, "o ");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], "o Polilínea");
    EXPECT_TRUE(objLinesStarting(text, "#@imagen").empty());
    // Groups are not filtered by the selection: five group lines stay although a single object is
    // written.
    EXPECT_EQ(objLinesStarting(text, "#@grupo").size(), 5u);
}

TEST(ObjWriter, SeamsComeTwentyToALineAndInvalidPairsAreLeftOut) {
    auto seamCounts = [](const TriMesh& mesh) {
        Document doc;
        Object o;
        o.isMesh = true;
        o.mesh = mesh;
        doc.add(o);
        std::vector<size_t> counts;
        for (const std::string& line : objLinesStarting(writeObj(doc, {}), "#@costura")) {
            std::vector<double> n;
            // Skips the nine characters of "#@costura". A seam is written as two end points of
            // three coordinates, so six numbers make one seam.
            counts.push_back(scanObjNumbers(std::string_view(line).substr(9), n) / 6);
        }
        return counts;
    };
    TriMesh m;
    for (int i = 0; i < 46; ++i) m.vertices.push_back({double(i), 0, 0});
    m.triangles = {0, 1, 2};
    for (int i = 0; i < 45; ++i) m.seams.insert(m.seams.end(), {i, i + 1});
    // 45 seams fill two lines of twenty and leave five for a third.
    EXPECT_EQ(seamCounts(m), (std::vector<size_t>{20, 20, 5}));

    m.seams.clear();
    // Pair 7 names vertex 46, one past the last index 45. The other twenty must fill one line
    // exactly; if the dropped pair still took a place, the result would be 19 and 1.
    for (int i = 0; i < 21; ++i) m.seams.insert(m.seams.end(), {i, i == 7 ? 46 : i + 1});
    EXPECT_EQ(seamCounts(m), (std::vector<size_t>{20}));
}

TEST(ObjWriter, VertexNumbersRunOverTheWholeFile) {
    Document doc;
    Object a = newCurveObject({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false, "a", activeDocument().currentLayer);
    Object b = newCurveObject({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, true, "b", activeDocument().currentLayer);
    a.layer = b.layer = 0;
    doc.add(a);
    doc.add(b);
    auto lines = objLinesStarting(writeObj(doc, {}), "l ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "l 1 2 3 4");
    // The first curve uses up vertices 1 to 4, so this one starts at 5. Being closed, it names its
    // first vertex again at the end.
    EXPECT_EQ(lines[1], "l 5 6 7 5");

    Document mesh;
    Object box;
    box.isMesh = true;
    box.mesh = objBoxMesh({0, 0, 0}, {1, 1, 1});
    mesh.add(a);
    mesh.add(box);
    auto faces = objLinesStarting(writeObj(mesh, {}), "f ");
    ASSERT_EQ(faces.size(), 12u);
    // The same offset holds across kinds of object: the box's vertices are numbered after the
    // curve's four.
    EXPECT_EQ(faces[0], "f 5 7 6");
}

TEST(ObjWriter, ObjectLineCarriesAttributesAndId) {
    Document doc = everyKindDocument();
    const std::string text = writeObj(doc, {});
    auto objs = objLinesStarting(text, "#@obj");
    ASSERT_EQ(objs.size(), 8u);
    EXPECT_EQ(objs[0], "#@obj capa=1 grupo=1 id=1");  // the box
    // Positions follow the order in the file, not the ids: the second line carries id 3.
    // Attributes such as colour, hidden or line weight appear only on the objects that need them.
    EXPECT_EQ(objs[1], "#@obj capa=0 grupo=2 color=1,2,250 id=3");
    EXPECT_EQ(objs[2], "#@obj capa=1 oculto=1 grosor=0.35 trazo=1 id=4");
    EXPECT_EQ(objs[4], "#@obj capa=0 grupo=4 copia=1 id=6");
    EXPECT_EQ(objs[5], "#@obj capa=0 guia=5 id=7");
    // Image objects are written only as image lines; one with three
    // corners not at all.
    auto images = objLinesStarting(text, "#@imagen");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], "#@imagen \"fotos/plano.png\" 0 0 0 1 0 0 0 1 0 40 30 0.5 0");
    Document three;
    Object bad = makeImageObject("a.png", Plane{}, 4, 3, 1, 0);
    bad.controlPoints.edit().pop_back();
    three.objects.push_back(std::make_shared<const Object>(bad));
    // Compared with the output of an empty document, so that no trace of the broken image may
    // remain under another key.
    EXPECT_EQ(writeObj(three, {}), writeObj(Document{}, {}));
}

TEST(ObjWriter, GroupViewAndDocumentLines) {
    const std::string text = writeObj(everyKindDocument(), {});
    EXPECT_EQ(objLinesStarting(text, "#@actual")[0], "#@actual 1");
    EXPECT_EQ(objLinesStarting(text, "#@unidad")[0], "#@unidad 10");
    EXPECT_EQ(objLinesStarting(text, "#@norte")[0], "#@norte 37.5");
    EXPECT_EQ(objLinesStarting(text, "#@medida")[0], "#@medida \"ancho\" 120.5");
    EXPECT_EQ(objLinesStarting(text, "#@grupo")[1], "#@grupo 2 1 \"Pieza\"");
    EXPECT_EQ(objLinesStarting(text, "#@base")[0], "#@base 2 1 2 3");
    // The space at the end of the key matters: without it the #@matriz2 lines would match too.
    EXPECT_EQ(objLinesStarting(text, "#@matriz ")[0], "#@matriz 3 3 2 1 10 20 0 1 0 0 0 1 0 0 0 1");
    auto m2 = objLinesStarting(text, "#@matriz2");
    ASSERT_EQ(m2.size(), 2u);
    EXPECT_EQ(m2[0], "#@matriz2 4 1 5 5 0 0 0 1 8 180 2.5 0 5 50 0 0");
    EXPECT_EQ(m2[1], "#@matriz2 5 2 0 0 0 0 0 1 6 360 0 1 4 12.5 1 1");
    // View numbers keep six fixed decimals, unlike the trimmed form of the other lines.
    EXPECT_EQ(objLinesStarting(text, "#@vista")[0],
              "#@vista 10.000000 20.000000 30.000000 -0.750000 0.250000 1500.000000 \"Vista 1\"");
    EXPECT_EQ(objLinesStarting(text, "#@vinc")[0], "#@vinc 4 1 0 0 7.5 0 1 0 0 0 0 1 0");
    // Written with eleven decimals, more than the six appendObjNumber gives.
    EXPECT_EQ(objLinesStarting(text, "#@curv")[0], "#@curv 0 0.41421356237");
}
