// The DXF reader on small files written by hand: the frame (pairs, header,
// tables, layouts, messages), the dispatch and block references, the
// converters of curves, faces, texts, dimensions and hatches, and the caps
// on what a damaged or hostile file can make us build.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "dxf_reader_fixtures.h"
#include "model/annotation.h"
#include "model/object.h"
#include "model/trimesh.h"

using namespace dxfin;

namespace {

// Arc and dimension angles stand in the DXF text in degrees, while the objects read from it hold
// radians; expected values are multiplied by this.
constexpr double kDeg = std::numbers::pi / 180;

// Puts a carriage return before each line feed. The input must have bare line feeds: text that
// already ends its lines with both would get two carriage returns per line.
std::string toCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The size check is an EXPECT, so it does not stop the test; at(0) then throws on an empty
// document instead of dereferencing a missing element. The reference points into the document,
// which must outlive it.
const Object& only(const Document& d) {
    EXPECT_EQ(d.objects.size(), 1u);
    return *d.objects.at(0);
}

}  // namespace

// The helper file() takes entities, header, tables, blocks and objects in that order, so a test
// that needs blocks passes two empty strings before them. A plain Document stands for the model
// and sheets() for the 2D space; several entities are read differently in the two.
TEST(DxfReaderFrame, LineEndsAndRefusals) {
    std::string lf = file(line(0, 0, 10, 5) + line(1, 2, 3, 4));
    Document a, b;
    ASSERT_TRUE(read(lf, a).ok);
    ASSERT_TRUE(read(toCrLf(lf), b).ok);
    ASSERT_EQ(a.objects.size(), 2u);
    ASSERT_EQ(b.objects.size(), 2u);
    // The two readings are compared with each other, and the second also with the literal 5, so an
    // error common to both line endings would still show.
    EXPECT_EQ(a.objects[0]->points[1].x, b.objects[0]->points[1].x);
    EXPECT_EQ(b.objects[0]->points[1].y, 5);

    // A last value line without its line feed is read; a code without value is dropped.
    std::string noFeed = "0\nSECTION\n2\nENTITIES\n" + line(0, 0, 7, 0) + "0\nENDSEC\n0\nEOF";
    Document c;
    EXPECT_TRUE(read(noFeed, c).ok);
    Document d;
    EXPECT_TRUE(read(lf + "0", d).ok);

    // Inputs that must be refused, each with the exact text shown to the user. The binary sample
    // gives its length, 24, because it ends in three zero bytes: built from the bare literal, the
    // string would stop after 21 characters and lose them.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "El archivo no es un DXF válido."},
        {"2\nHEADER\n0\nEOF\n", "El archivo no es un DXF válido."},
        {std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24), "El archivo no es un DXF de texto válido (¿es un DXF binario?)."},
        // Text with a damaged code line is no binary file: the pair is
        // passed over, and the cut and the damage are said.
        {"0\nSECTION\n1x0\nLINE\n",
         "No se ha encontrado geometría que se pueda leer en el DXF. Sin leer: (archivo cortado a mitad de una "
         "entidad) ×1, (pares de código dañados, pasados por alto) ×1."},
        {"0\nSECTION\n   \nLINE\n",
         "No se ha encontrado geometría que se pueda leer en el DXF. Sin leer: (archivo cortado a mitad de una "
         "entidad) ×1, (pares de código dañados, pasados por alto) ×1."},
        {"LINE\n0\n", "El archivo no es un DXF válido."},
        {file(line(1e300, 1e300, -1e300, 1e300) +
              text({{0, "CIRCLE"}, {10, "1e300"}, {20, "1e300"}, {30, "1e300"}, {40, "1e300"}})),
         "Ningún elemento del DXF tiene coordenadas válidas (números no finitos o desmesurados): no se ha leído nada."},
        {file(text({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "1"}})),
         "No se ha encontrado geometría que se pueda leer en el DXF. Sin leer: POINT ×1."},
    };
    for (const Case& k : cases) {
        Document doc;
        // An object is put in first, so that a refused read can be seen to leave the document as
        // it was: one object, neither more nor fewer.
        doc.add(Object{});
        Read r = read(k.text, doc);
        EXPECT_FALSE(r.ok) << k.message;
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(doc.objects.size(), 1u) << "the target stays untouched";
    }
    // A comment may come first.
    Document e;
    EXPECT_TRUE(read("999\nhecho a mano\n" + lf, e).ok);
}

// What other applications attach inside "102 {NAME" … "102 }" is not the
// entity's: neither in a record read on the way (a polyline), nor in one
// kept in a block, nor in one that waits for the others (an MTEXT on a
// sheet). A group left open keeps its pairs.
TEST(DxfReaderFrame, ApplicationDataIsSkipped) {
    // The group uses codes 10, 20 and 40 on purpose, the same ones the entities below use. If it
    // leaked, the polyline would gain a vertex at (777, 777) and the circle could take 99 as its
    // radius.
    const Pairs acme{{102, "{ACME"}, {10, "777"}, {20, "777"}, {40, "99"}, {102, "}"}};
    // Places the group between the first pairs of an entity and its geometry, so the reader has to
    // resume the same entity after the closing brace.
    const auto with = [&](Pairs head, const Pairs& tail) {
        head.insert(head.end(), acme.begin(), acme.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return text(head);
    };
    const std::string poly = with({{0, "LWPOLYLINE"}, {5, "2A"}}, {{90, "2"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}});
    const std::string block = text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}) +
                              with({{0, "CIRCLE"}}, {{10, "1"}, {20, "2"}, {40, "3"}}) + text({{0, "ENDBLK"}});
    Document d;
    ASSERT_TRUE(read(file(poly + text({{0, "INSERT"}, {2, "B"}, {10, "100"}, {20, "0"}}), "", "", block), d).ok);
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[0]->points.size(), 2u);
    EXPECT_EQ(d.objects[0]->points[1], (Vec3{5, 0, 0}));
    // The circle's centre (1, 2) in the block plus the insertion point (100, 0) gives (101, 2).
    // The radius 3 shows that the 99 inside the group was not taken.
    EXPECT_EQ(d.objects[1]->frame->origin, (Vec3{101, 2, 0}));
    EXPECT_EQ(d.objects[1]->p0, 3);

    Document s = sheets();
    ASSERT_TRUE(read(file(with({{0, "MTEXT"}, {5, "2B"}}, {{10, "3"}, {20, "4"}, {40, "2"}, {1, "Hola"}})), s).ok);
    EXPECT_NEAR(only(s).controlPoints->at(0).x, 3, 1e-12);

    // With no closing "102 }" the pairs after the opening one count as the circle's own, so its
    // centre is (7, 8). Skipping to the end instead would lose the whole geometry.
    Document open;
    ASSERT_TRUE(read(file(text({{0, "CIRCLE"}, {102, "{ACME"}, {10, "7"}, {20, "8"}, {40, "1"}})), open).ok);
    EXPECT_EQ(only(open).frame->origin, (Vec3{7, 8, 0}));
}

TEST(DxfReaderFrame, ValuesUnitsAndTexts) {
    // Integers accept leading blanks and a sign, stop at the first character that is no digit, and
    // give 0 when there is no number. A value too large is held at 2000000000 instead of wrapping
    // round.
    EXPECT_EQ(dxfValueInt("-5"), -5);
    EXPECT_EQ(dxfValueInt("  +7x"), 7);
    EXPECT_EQ(dxfValueInt("99999999999"), 2000000000);
    EXPECT_EQ(dxfValueInt("abc"), 0);
    EXPECT_DOUBLE_EQ(dxfValueReal(" 2.5e1z"), 25);
    EXPECT_EQ(dxfValueReal("nada"), 0);
    // The numbers that are not finite as old writers print them.
    EXPECT_EQ(dxfValueReal("1.#INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(dxfValueReal("-1.#INF00"), -std::numeric_limits<double>::infinity());
    for (const char* nan : {"1.#QNAN", "-1.#IND", "1.#SNAN", "-1.#IND00"}) EXPECT_TRUE(std::isnan(dxfValueReal(nan))) << nan;

    Document d;
    // Unit code 1 is the inch and the document works in millimetres, so a length of 1 becomes
    // 25.4. The second file shows a code that leaves lengths unscaled.
    ASSERT_TRUE(read(file(line(0, 0, 1, 0), text({{9, "$INSUNITS"}, {70, "1"}})), d).ok);
    EXPECT_NEAR(only(d).points[1].x, 25.4, 1e-12);
    Document u;
    ASSERT_TRUE(read(file(line(0, 0, 1, 0), text({{9, "$INSUNITS"}, {70, "9"}})), u).ok);
    EXPECT_NEAR(only(u).points[1].x, 1, 1e-12);

    // The %% codes become their characters, and %%u, which only switches underlining, vanishes:
    // "%%uX" leaves "X".
    EXPECT_EQ(decodeDxfText(false, "%%c25 %%d %%p %%% %%uX"), "Ø25 ° ± % X");
    EXPECT_EQ(decodeDxfText(true, "\\U+00B0"), "°");
    // D800 is half of a surrogate pair and no character by itself, so it becomes a question mark.
    // In the next case the escape has too few digits and stays in the text as written.
    EXPECT_EQ(decodeDxfText(true, "a\\U+D800b"), "a?b");
    EXPECT_EQ(decodeDxfText(true, "\\U+00"), "\\U+00");
    // With the flag false the bytes are read as Windows-1252: E9 is é, 80 is the euro sign, and 81
    // has no character there and turns into a question mark.
    EXPECT_EQ(decodeDxfText(false, "\xE9\x80\x81"), "é€?");

    // MTEXT codes.
    using V = std::vector<std::string>;
    // \P splits lines, while braces and the font code up to its semicolon disappear.
    EXPECT_EQ(mtextLines("{\\fArial|b0;Uno}\\PDos"), (V{"Uno", "Dos"}));
    // A stacked fraction is written with a slash and joined straight to what precedes it: "1"
    // followed by 1 over 2 gives "11/2". The next case uses another separator and lacks the
    // closing semicolon, and must give the same.
    EXPECT_EQ(mtextLines("1\\S1^2;"), (V{"11/2"}));
    EXPECT_EQ(mtextLines("1\\S1#2"), (V{"11/2"}));
    // A code that is not recognised stays in the text, backslash included, so nothing the user
    // wrote is lost. A known one such as \H goes, together with its value.
    EXPECT_EQ(mtextLines("a\\%b"), (V{"a\\%b"}));
    EXPECT_EQ(mtextLines("a\\H2.5;b"), (V{"ab"}));
    // A final \P still opens a line, so the result ends in an empty string. Callers have to expect
    // empty lines.
    EXPECT_EQ(mtextLines("x\\P"), (V{"x", ""}));
}

TEST(DxfReaderFrame, LayerTableAndLayerOfEntities) {
    std::string tables = text({{0, "TABLE"}, {2, "LAYER"},
                               {0, "LAYER"}, {2, "Oculta"}, {70, "0"}, {62, "-5"},
                               {0, "LAYER"}, {2, "Bloq"}, {70, "4"}, {62, "1"}, {370, "50"}, {6, "HIDDEN2"},
                               {0, "LAYER"}, {2, "Puntos"}, {70, "0"}, {62, "3"}, {6, "DOT"},
                               {0, "LAYER"}, {2, "Ejes"}, {70, "1"}, {62, "3"}, {6, "CENTER"},
                               {0, "LAYER"}, {2, "Defpoints"}, {62, "7"},
                               {0, "LAYER"}, {2, "0"}, {62, "1"},
                               {0, "LAYER"}, {2, "Capa_01"}, {62, "2"},
                               {0, "ENDTAB"}});
    Document d;
    // The document already has a layer called "Capa 01". The table's "Capa_01" must be matched to
    // it, so no layer with the underscore may appear afterwards.
    d.layers[0].name = "Capa 01";
    ASSERT_TRUE(read(file(line(0, 0, 1, 0, "0"), "", tables), d).ok);
    // Returns a pointer into d.layers, or null when the name is missing. Adding layers could move
    // the storage, so the document must not change while these pointers are in use.
    auto find = [&](const std::string& n) -> const Layer* {
        for (const Layer& l : d.layers)
            if (l.name == n) return &l;
        return nullptr;
    };
    const Layer* hid = find("Oculta");
    ASSERT_TRUE(hid);
    // A negative colour number means the layer is off, and its absolute value is still the colour:
    // -5 gives a hidden layer in colour 5, blue.
    EXPECT_FALSE(hid->visible);
    EXPECT_EQ(hid->color, (Color3{0, 0, 255}));
    const Layer* locked = find("Bloq");
    ASSERT_TRUE(locked);
    // Flag 70 = 4 locks the layer, and code 370 holds hundredths of a millimetre, so 50 becomes
    // 0.5. HIDDEN2 gives the same line type as its base name would suggest, number 1.
    EXPECT_TRUE(locked->locked);
    EXPECT_DOUBLE_EQ(locked->lineWeight, 0.5);
    EXPECT_EQ(locked->lineType, 1);
    EXPECT_EQ(find("Puntos")->lineType, 3);
    EXPECT_EQ(find("Ejes")->lineType, 2);
    // Here the colour is positive, and it is flag 70 = 1, frozen, that hides the layer. Both ways
    // of hiding end in the same field.
    EXPECT_FALSE(find("Ejes")->visible);
    EXPECT_FALSE(find("Defpoints"));
    EXPECT_FALSE(find("Capa_01")) << "the DXF form of an existing layer's name";
    // Layer "0" is created by the entity, with the colour its record gave.
    const Layer* zero = find("0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->color, (Color3{255, 0, 0}));
    EXPECT_EQ(d.layers[size_t(only(d).layer)].name, "0");
}

TEST(DxfReaderBlocks, ArrayNestingColourAndLayer) {
    std::string blocks = text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}}) + line(0, 0, 1, 0) +
                         text({{0, "ENDBLK"}});
    std::string insert = text({{0, "INSERT"}, {8, "Tabique"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "3"},
                               {71, "2"}, {44, "100"}, {45, "50"}});
    Document d;
    Read r = read(file(insert, "", "", blocks), d);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(d.objects.size(), 6u);
    // The reference is an array of 3 columns (code 70) and 2 rows (code 71). It makes six copies,
    // yet the report counts it once.
    EXPECT_EQ(r.report.blocksAsComponents, 1);
    std::vector<std::pair<double, double>> starts;
    std::set<int32_t> groups;
    for (const auto& o : d.objects) {
        starts.emplace_back(o->points[0].x, o->points[0].y);
        groups.insert(o->groupId);
        const Group* g = d.findGroup(o->groupId);
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->isComponent);
        EXPECT_EQ(g->name, "B");
        EXPECT_EQ(d.layers[size_t(o->layer)].name, "Tabique") << "layer 0 content takes the reference's layer";
        // Each copy has a group of its own, which the count of six different ids below confirms,
        // but all share one link id, as copies of the same block.
        EXPECT_EQ(o->linkId, d.objects[0]->linkId);
    }
    EXPECT_EQ(groups.size(), 6u);
    // The order is part of the expectation: columns run first, 100 apart, and then the next row
    // starts, 50 higher. Swapping the two loops would give the same six places and still fail.
    std::vector<std::pair<double, double>> want{{0, 0}, {100, 0}, {200, 0}, {0, 50}, {100, 50}, {200, 50}};
    EXPECT_EQ(starts, want);

    // A block that inserts itself is read once and the cycle reported once
    // (unrolling it would multiply the block's contents level by level).
    std::string self = text({{0, "BLOCK"}, {2, "A"}, {10, "0"}, {20, "0"}}) + line(0, 0, 1, 1) +
                       text({{0, "INSERT"}, {2, "A"}, {10, "1"}, {20, "0"}, {0, "ENDBLK"}});
    Document s;
    Read rs = read(file(text({{0, "INSERT"}, {2, "A"}, {10, "0"}, {20, "0"}}), "", "", self), s);
    ASSERT_TRUE(rs.ok);
    EXPECT_EQ(s.objects.size(), 1u);
    EXPECT_EQ(rs.report.unreadList, "bloque que se contiene a sí mismo ×1");
    // Two blocks that insert each other: both read once, the cycle reported once.
    std::string pair = text({{0, "BLOCK"}, {2, "P"}, {10, "0"}, {20, "0"}}) + line(0, 0, 1, 0) +
                       text({{0, "INSERT"}, {2, "Q"}, {10, "0"}, {20, "1"}, {0, "ENDBLK"}}) +
                       text({{0, "BLOCK"}, {2, "Q"}, {10, "0"}, {20, "0"}}) + line(0, 0, 0, 1) +
                       text({{0, "INSERT"}, {2, "P"}, {70, "5"}, {10, "0"}, {20, "1"}, {0, "ENDBLK"}});
    Document pq;
    // P draws its line and enters Q, which draws its own and then refers back to P. That last
    // reference is an array with 70 = 5, so this also checks that a cycle is counted per reference
    // and not once per copy.
    Read rp = read(file(text({{0, "INSERT"}, {2, "P"}, {10, "0"}, {20, "0"}}), "", "", pair), pq);
    ASSERT_TRUE(rp.ok);
    EXPECT_EQ(pq.objects.size(), 2u);
    EXPECT_EQ(rp.report.unreadList, "bloque que se contiene a sí mismo ×1");

    // BYBLOCK inside a red reference is red; outside a reference it has no colour.
    std::string byBlock = text({{0, "BLOCK"}, {2, "C"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "0"}, {62, "0"},
                                {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {0, "ENDBLK"}});
    Document c;
    ASSERT_TRUE(read(file(text({{0, "INSERT"}, {2, "C"}, {62, "1"}, {10, "0"}, {20, "0"}}) +
                              text({{0, "LINE"}, {62, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}),
                          "", "", byBlock),
                     c)
                    .ok);
    ASSERT_EQ(c.objects.size(), 2u);
    EXPECT_TRUE(c.objects[0]->hasColor);
    EXPECT_EQ(c.objects[0]->color, (Color3{255, 0, 0}));
    EXPECT_FALSE(c.objects[1]->hasColor);
}

TEST(DxfReaderCurves, ArcsEllipsesSplinesPolylines) {
    Document d;
    ASSERT_TRUE(read(file(text({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "350"}, {51, "10"}})), d).ok);
    EXPECT_EQ(only(d).prim, PrimArc);
    // The arc runs from 350° to 10° across zero. The object holds its start and its sweep, not its
    // end: 10 - 350 + 360 = 20°. A plain subtraction would give -340°.
    EXPECT_NEAR(only(d).p1, 350 * kDeg, 1e-12);
    EXPECT_NEAR(only(d).p2, 20 * kDeg, 1e-12);

    Document e;
    ASSERT_TRUE(read(file(text({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {40, "0.5"},
                                {41, "0"}, {42, "3.141592653589793"}})),
                     e)
                    .ok);
    EXPECT_EQ(only(e).name, "Arco de elipse");
    // Half an ellipse becomes 32 steps, hence 33 points. When the parameters cover a whole turn,
    // as in the next file, the result is an ellipse primitive and not a sampled arc.
    EXPECT_EQ(only(e).points.size(), 33u);
    Document full;
    ASSERT_TRUE(read(file(text({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {40, "0.5"},
                                {41, "0"}, {42, "6.283185307179586"}})),
                     full)
                    .ok);
    EXPECT_EQ(only(full).prim, PrimEllipse);

    // Writes a cubic spline without knots, so the reader has to supply them. The control points
    // are 10 apart in x and zigzag between 0 and 5 in y.
    auto spline = [](int n) {
        Pairs p{{0, "SPLINE"}, {70, "8"}, {71, "3"}};
        for (int i = 0; i < n; ++i) {
            p.push_back({10, std::to_string(i * 10)});
            p.push_back({20, std::to_string(i % 2 ? 5 : 0)});
            p.push_back({30, "0"});
        }
        return text(p);
    };
    // The curve is sampled in 12 steps per control point, plus the starting point: 4 × 12 + 1 = 49
    // and 8 × 12 + 1 = 97. The first and last samples must fall on the first and last control
    // points, x = 0 and x = (n - 1) × 10.
    for (auto [n, want] : {std::pair{4, 49u}, std::pair{8, 97u}}) {
        Document s;
        ASSERT_TRUE(read(file(spline(n)), s).ok);
        EXPECT_EQ(only(s).points.size(), want);
        EXPECT_NEAR(only(s).points.front().x, 0, 1e-9);
        EXPECT_NEAR(only(s).points.back().x, (n - 1) * 10, 1e-9);
    }

    // An LWPOLYLINE with a bulge is a bulge polyline; a closed POLYLINE whose
    // last vertex repeats the first drops it.
    Document l;
    // Code 42 belongs to the vertex written before it, so the bulge of 1, a half circle, bends the
    // side from (0, 0) to (10, 0). The other two sides are straight.
    ASSERT_TRUE(read(file(text({{0, "LWPOLYLINE"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"},
                                {20, "0"}, {10, "10"}, {20, "10"}})),
                     l)
                    .ok);
    EXPECT_EQ(only(l).prim, PrimBulgePolyline);
    Document p;
    ASSERT_TRUE(read(file(text({{0, "POLYLINE"}, {66, "1"}, {70, "1"}, {0, "VERTEX"}, {10, "0"}, {20, "0"},
                                {0, "VERTEX"}, {10, "5"}, {20, "0"}, {0, "VERTEX"}, {10, "5"}, {20, "5"},
                                {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "SEQEND"}})),
                     p)
                    .ok);
    EXPECT_TRUE(only(p).closed);
    // Four vertices are written and three remain. Keeping the repeated one as well as the closed
    // flag would leave a side of length zero.
    EXPECT_EQ(only(p).points.size(), 3u);
}


TEST(DxfReaderCurves, SplineKnotSpansAndKnotsThatGoBack) {
    // Degree 1 through (0,0), (10,0) and (10,10): whatever its knots, the
    // curve is that polyline, sampled at 36 even steps of its parameter.
    const auto spline = [](const std::vector<std::string>& knots) {
        // Three control points of degree 1 need 3 + 1 + 1 = 5 knots, the number both callers pass.
        Pairs p{{0, "SPLINE"}, {71, "1"}, {72, std::to_string(knots.size())}, {73, "3"}};
        for (const std::string& k : knots) p.push_back({40, k});
        for (auto [x, y] : {std::pair{"0", "0"}, std::pair{"10", "0"}, std::pair{"10", "10"}}) {
            p.push_back({10, x});
            p.push_back({20, y});
        }
        return text(p);
    };
    const auto expectNear = [](Vec3 p, Vec3 q, const char* what) {
        EXPECT_NEAR(p.x, q.x, 1e-9) << what;
        EXPECT_NEAR(p.y, q.y, 1e-9) << what;
    };
    // Uneven knots 0 0 1 3 3: the first leg takes a third of the parameter,
    // so sample 6 (t = 0.5) is at (5, 0), sample 12 at the corner and
    // sample 24 (t = 2) half way up the second leg.
    Document uneven;
    ASSERT_TRUE(read(file(spline({"0", "0", "1", "3", "3"})), uneven).ok);
    const std::vector<Vec3>& u = only(uneven).points;
    // This has to be an ASSERT: the lines below index up to 36, and a shorter curve would be read
    // past its end.
    ASSERT_EQ(u.size(), 37u);
    expectNear(u[6], {5, 0, 0}, "muestra 6");
    expectNear(u[12], {10, 0, 0}, "muestra 12");
    expectNear(u[24], {10, 5, 0}, "muestra 24");
    expectNear(u[36], {10, 10, 0}, "muestra 36");
    // Knots 0 0 2 1 2 go back: they are made even (0 0 1 2 2), and the
    // curve reaches its last control point.
    Document back;
    ASSERT_TRUE(read(file(spline({"0", "0", "2", "1", "2"})), back).ok);
    const std::vector<Vec3>& b = only(back).points;
    ASSERT_EQ(b.size(), 37u);
    // With the knots made even the parameter runs from 0 to 2 in 36 steps, so sample 18 is at t =
    // 1, the corner. The text is printed when the check fails and says what went wrong.
    expectNear(b[18], {10, 0, 0}, "Nudos que retroceden: la curva no pasa por la esquina");
    expectNear(b[36], {10, 10, 0}, "Nudos que retroceden: la curva no llega a su último punto de control");
}
TEST(DxfReaderFaces, CubeOfFacesBecomesOneClosedMesh) {
    // The six faces of a unit cube, some wound inward.
    const double c[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}}};
    std::string faces;
    for (const auto& f : c) {
        Pairs p{{0, "3DFACE"}, {8, "Caras"}};
        // The corner sets the units of the group code and the axis the tens: the y of the third
        // corner (k = 2, a = 1) is 10 + 2 + 10 = code 22.
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a) p.push_back({10 + k + 10 * a, std::to_string(f[k][a])});
        faces += text(p);
    }
    Document d;
    Read r = read(file(faces), d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.elements, 1);
    const Object& o = only(d);
    EXPECT_EQ(o.name, "Malla DXF");
    EXPECT_TRUE(o.isMesh);
    EXPECT_TRUE(isClosedMesh(o.mesh));
    // The winding shows in the volume. As written, the faces at z = 0, x = 0 and x = 1 point
    // inward; summing signed volumes from the origin would give 1/3 + 1/3 - 1/3 = 1/3. A result of
    // 1 requires that they were turned to agree.
    EXPECT_NEAR(meshVolume(o.mesh), 1, 1e-9);

    // On a sheet a face is an outline.
    Document s = sheets();
    ASSERT_TRUE(read(file(faces), s).ok);
    EXPECT_EQ(s.objects.size(), 6u);
    EXPECT_EQ(s.objects[0]->name, "Cara");
}

TEST(DxfReaderTexts, TextsOnSheetsAndInTheModel) {
    std::string t = text({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, "ABCDEFGHIJ"}, {72, "1"}, {11, "100"},
                          {21, "0"}});
    Document s = sheets();
    ASSERT_TRUE(read(file(t), s).ok);
    // The text is centred on (100, 0), code 11, and the object stores its left end. Ten characters
    // of height 2.5, each taken as 0.55 of the height wide, measure 13.75; half of that is 6.875,
    // and 100 - 6.875 = 93.125.
    EXPECT_NEAR(only(s).controlPoints[0].x, 93.125, 1e-9);
    EXPECT_EQ(only(s).annot, AnnotText);

    Document m;
    // The line is there so that the read succeeds: the model passes over the text, and a file with
    // nothing else to read would be refused.
    Read r = read(file(t + line(0, 0, 1, 0)), m);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.textsIgnored, 1);
    EXPECT_EQ(m.objects.size(), 1u);

    // An MTEXT of two lines with an empty one between them: two objects 3.2 h apart.
    Document mt = sheets();
    ASSERT_TRUE(read(file(text({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {71, "1"}, {1, "Uno\\P\\PDos"}})), mt)
                    .ok);
    ASSERT_EQ(mt.objects.size(), 2u);
    // Each line goes down 1.6 times the height, and the empty one takes up its step without making
    // an object: 2 × 1.6 × 2.5 = 8.
    EXPECT_NEAR(mt.objects[0]->controlPoints[0].y - mt.objects[1]->controlPoints[0].y, 8, 1e-9);

    // A leader takes its MTEXT; 71 = 0 means no end mark.
    Document l = sheets();
    // The leader names its text by handle, 2F, and comes before it in the file, so the link can be
    // settled only once the MTEXT is known. The MTEXT must not appear as a second object as well;
    // the leader's p0 of 3 is its height.
    ASSERT_TRUE(read(file(text({{0, "LEADER"}, {71, "0"}, {340, "2F"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "10"}}) +
                          text({{0, "MTEXT"}, {5, "2F"}, {10, "10"}, {20, "10"}, {40, "3"}, {1, "Nota"}})),
                     l)
                    .ok);
    ASSERT_EQ(l.objects.size(), 1u);
    EXPECT_EQ(l.objects[0]->annot, AnnotLeader);
    EXPECT_EQ(l.objects[0]->text, "Nota");
    EXPECT_EQ(l.objects[0]->p0, 3);
}

// A LEADER's head: its flag 71 = 0 draws none; else the arrow block its
// DIMLDRBLK names (its own DSTYLE override by handle or by name, then its
// dimension style's 341), by the standard block names; closed filled when
// nothing names a block we draw (files without an override read as before).
TEST(DxfReaderTexts, TheLeaderHeadFollowsItsArrowBlock) {
    // The style points with 341 to handle 8C, which the block record table turns into the name
    // _OPEN. The names mix upper and lower case because the comparison must not depend on it.
    const std::string tables =
        text({{0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"}, {105, "A0"}, {2, "Flecha"}, {341, "8C"}, {0, "ENDTAB"}}) +
        text({{0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"}, {5, "8C"}, {2, "_OPEN"}, {0, "BLOCK_RECORD"},
              {5, "8D"}, {2, "_Dot"}, {0, "BLOCK_RECORD"}, {5, "8E"}, {2, "_ArchTick"}, {0, "BLOCK_RECORD"}, {5, "8F"},
              {2, "_NONE"}, {0, "BLOCK_RECORD"}, {5, "90"}, {2, "_CLOSEDBLANK"}, {0, "ENDTAB"}});
    // Builds the override as a list of pairs: 1070 says which variable is set, 341, and the pair
    // after it carries the value. The code of that pair decides how to read it: 1005 is a handle,
    // 1000 a block name.
    auto override = [](int code, const std::string& value) {
        return Pairs{{1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "341"}, {code, value}, {1002, "}"}};
    };
    const struct {
        const char* what;
        Pairs head;  // the pairs after the vertices
        LeaderArrow expected;
    } cases[] = {
        {"flag without override", {{71, "1"}}, LeaderArrow::Filled},
        {"no flag", {}, LeaderArrow::Filled},
        {"flag 0", {{71, "0"}}, LeaderArrow::None},
        {"flag 0 beats an open block", {{71, "0"}, {1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "341"},
                                        {1005, "8C"}, {1002, "}"}}, LeaderArrow::None},
        {"open by handle", override(1005, "8C"), LeaderArrow::Open},
        {"dot, name in mixed case", override(1005, "8D"), LeaderArrow::Dot},
        {"architectural tick", override(1005, "8E"), LeaderArrow::Oblique},
        {"none block", override(1005, "8F"), LeaderArrow::None},
        {"closed blank", override(1005, "90"), LeaderArrow::Filled},
        {"dangling handle", override(1005, "FFF"), LeaderArrow::Filled},
        {"by name", override(1000, "_OBLIQUE"), LeaderArrow::Oblique},
        {"from its style", {{3, "FLECHA"}}, LeaderArrow::Open},
        {"override beats its style", [&] {
             // Style and override disagree here: the style alone would give the open head, the
             // override names the dot, and the dot must win.
             Pairs p{{3, "Flecha"}};
             for (const auto& q : override(1005, "8D")) p.push_back(q);
             return p;
         }(), LeaderArrow::Dot},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to any failure below. A failed ASSERT leaves the whole test,
        // so the cases after it would not run.
        SCOPED_TRACE(c.what);
        Pairs leader{{0, "LEADER"}, {100, "AcDbLeader"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "10"}};
        for (const auto& p : c.head) leader.push_back(p);
        Document d = sheets();
        ASSERT_TRUE(read(file(text(leader), {}, tables), d).ok);
        ASSERT_EQ(d.objects.size(), 1u);
        EXPECT_EQ(d.objects[0]->annot, AnnotLeader);
        EXPECT_EQ(leaderArrow(*d.objects[0]), c.expected);
    }
}

TEST(DxfReaderDimensions, KindsAndFallback) {
    // The measured points are (0, 0) and (10, 0), and the dimension line passes through (0, 5).
    // Only the type and the angle vary between cases.
    auto dim = [](const std::string& type, double angle) {
        return text({{0, "DIMENSION"}, {2, "*D1"}, {10, "0"}, {20, "5"}, {13, "0"}, {23, "0"}, {14, "10"}, {24, "0"},
                     {70, type}, {50, std::to_string(angle)}});
    };
    // Direction matters, not sense, so 180° is horizontal, kind 0. 90° is vertical, kind 1, and
    // other angles such as 30° are kind 2.
    for (auto [angle, kind] : {std::pair{180.0, 0.0}, std::pair{90.0, 1.0}, std::pair{30.0, 2.0}}) {
        Document s = sheets();
        Read r = read(file(dim("0", angle)), s);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.report.editableDimensions, 1);
        EXPECT_EQ(only(s).p0, kind) << angle;
        if (kind == 2) {
            // For a slanted dimension the second point is moved to its projection on the 30° line
            // through the first: the length is 10 · cos 30° ≈ 8.66, so x = 8.66 · cos 30° = 7.5
            // and y = 8.66 · sin 30° ≈ 4.33.
            EXPECT_NEAR(only(s).controlPoints[1].x, 7.5, 1e-9);
            EXPECT_NEAR(only(s).controlPoints[1].y, 10 * std::cos(30 * kDeg) * std::sin(30 * kDeg), 1e-9);
        }
    }
    // An ordinate dimension is drawn through its block, grouped.
    std::string block = text({{0, "BLOCK"}, {2, "*D1"}, {10, "0"}, {20, "0"}}) + line(0, 0, 5, 5) + line(5, 5, 9, 5) +
                        text({{0, "ENDBLK"}});
    Document s = sheets();
    Read r = read(file(dim("6", 0), "", "", block), s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.dimensionsAsGeometry, 1);
    // The block's two lines become two objects, but the report counts the dimension as one
    // element.
    EXPECT_EQ(r.report.elements, 1);
    ASSERT_EQ(s.objects.size(), 2u);
    const Group* g = s.findGroup(s.objects[0]->groupId);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name, "Cota (DXF)");
    // In the model dimensions are counted and passed over.
    Document m;
    Read rm = read(file(dim("0", 0) + line(0, 0, 1, 1)), m);
    EXPECT_EQ(rm.report.dimensionsIgnored, 1);
}

TEST(DxfReaderHatches, PatternKindsAndBoundaries) {
    // Order matters in these pairs, since codes such as 10 and 20 repeat and get their meaning
    // from what precedes them. Code 78, the number of pattern lines, is the pair count divided by
    // 5, so patLine must go on returning exactly five pairs.
    auto hatch = [](const std::string& name, const Pairs& pattern) {
        Pairs p{{0, "HATCH"}, {2, name}, {70, "0"}, {91, "1"}, {92, "2"}, {72, "0"}, {73, "1"}, {93, "4"},
                {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}, {10, "10"}, {20, "10"}, {10, "0"}, {20, "10"},
                {97, "0"}, {75, "0"}, {76, "1"}, {52, "0"}, {41, "1"}, {78, std::to_string(pattern.size() / 5)}};
        p.insert(p.end(), pattern.begin(), pattern.end());
        return text(p);
    };
    auto patLine = [](double a) {
        return Pairs{{53, std::to_string(a)}, {43, "0"}, {44, "0"}, {45, "-2.245"}, {46, "2.245"}};
    };
    struct Case {
        std::string name;
        Pairs pattern;
        int kind;
        bool approximated;
    };
    Pairs ansi37 = patLine(45);
    Pairs l135 = patLine(135);
    ansi37.insert(ansi37.end(), l135.begin(), l135.end());
    Pairs brick = patLine(0);
    Pairs l90 = patLine(90);
    brick.insert(brick.end(), l90.begin(), l90.end());
    // One family of lines at 45° gives kind 1 and two crossed at 45° and 135° give kind 3, both
    // exact. Lines at 0° and 90° have no exact counterpart: the hatch falls back to kind 1 and is
    // reported as approximated.
    Case cases[] = {{"ANSI31", patLine(45), 1, false}, {"ANSI37", ansi37, 3, false}, {"BRICK", brick, 1, true}};
    for (const Case& k : cases) {
        Document s = sheets();
        Read r = read(file(hatch(k.name, k.pattern)), s);
        ASSERT_TRUE(r.ok) << k.name;
        EXPECT_EQ(only(s).extras->hatchPattern, k.kind) << k.name;
        EXPECT_EQ(r.report.approximatedHatches, k.approximated ? 1 : 0) << k.name;
        EXPECT_EQ(only(s).extras->hatchLoops.size(), 1u);
        EXPECT_EQ(only(s).extras->hatchLoops[0].size(), 4u);
    }
    // Four line edges, the second reversed, join into one loop.
    Document s = sheets();
    Read r = read(file(text({{0, "HATCH"}, {2, "SOLID"}, {70, "1"}, {91, "1"}, {92, "1"}, {93, "4"},
                             {72, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                             {72, "1"}, {10, "10"}, {20, "10"}, {11, "10"}, {21, "0"},
                             {72, "1"}, {10, "10"}, {20, "10"}, {11, "0"}, {21, "10"},
                             {72, "1"}, {10, "0"}, {20, "10"}, {11, "0"}, {21, "0"}})),
                  s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(only(s).extras->hatchPattern, 0);
    // The second edge runs from (10, 10) down to (10, 0), so it has to be turned round to continue
    // from the first. Each corner is then kept once, four points without a repeated closing one.
    EXPECT_EQ(only(s).extras->hatchLoops[0].size(), 4u);
    // No boundary.
    Document n = sheets();
    // The hatch is only reported; the line beside it gives the file something to read.
    Read rn = read(file(text({{0, "HATCH"}, {2, "SOLID"}, {91, "0"}}) + line(0, 0, 1, 1)), n);
    EXPECT_EQ(rn.report.unreadList, "HATCH sin contorno ×1");
}

TEST(DxfReaderLayouts, LayoutsBecomeSheetsInTabOrder) {
    std::string tables = text({{0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"}, {5, "1A"}, {2, "*Paper_Space"},
                               {0, "BLOCK_RECORD"}, {5, "1B"}, {2, "*Paper_Space0"}, {0, "BLOCK_RECORD"}, {5, "1C"},
                               {2, "*model_space"}, {0, "ENDTAB"}});
    std::string blocks = text({{0, "BLOCK"}, {2, "*Paper_Space0"}, {10, "0"}, {20, "0"}}) + line(0, 0, 50, 50) +
                         text({{0, "ENDBLK"}});
    std::string paperLine = text({{0, "LINE"}, {67, "1"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "10"}});
    // Two pairs have code 330: the first, before the AcDbLayout mark, is not the layout's block,
    // and the one after it is the handle of the block record. Taking the first would leave the
    // layout without its contents.
    auto layout = [](const std::string& name, int tab, const std::string& handle, const Pairs& extra) {
        Pairs p{{0, "LAYOUT"}, {5, "99"}, {330, "1"}, {100, "AcDbPlotSettings"}};
        p.insert(p.end(), extra.begin(), extra.end());
        Pairs tail{{100, "AcDbLayout"}, {1, name}, {71, std::to_string(tab)}, {330, handle}};
        p.insert(p.end(), tail.begin(), tail.end());
        return text(p);
    };
    // The layouts are written out of tab order, with the model's own among them. The last record
    // lacks the AcDbLayout mark and must not become a sheet, hence two imported layouts and not
    // three.
    std::string objects = layout("Dos", 2, "1A", {{44, "420"}, {45, "297"}, {73, "1"}}) +
                          layout("Uno", 1, "1B", {}) + layout("Model", 0, "1C", {}) +
                          text({{0, "LAYOUT"}, {1, "Sin marca"}, {330, "1A"}});
    std::string dxf = file(paperLine + line(0, 0, 1, 1), "", tables, blocks, objects);

    Document s = sheets();
    s.add(Object{});
    Read r = read(dxf, s);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.report.layoutsImported, 2);
    // The page that was there, with its object, stays first and active, and the two sheets are
    // added after it by tab number: "Uno" (1) before "Dos" (2).
    ASSERT_EQ(s.pages.size(), 3u);
    EXPECT_EQ(s.activePage, 0);
    EXPECT_EQ(s.pageName(1), "Uno");
    EXPECT_EQ(s.pageName(2), "Dos");
    // "Dos": A3 paper turned a quarter: 297 × 420.
    s.setActivePage(2);
    EXPECT_DOUBLE_EQ(s.page.paperWidth, 297);
    EXPECT_DOUBLE_EQ(s.page.paperHeight, 420);
    // "Uno": sized by its content (50 + 10).
    s.setActivePage(1);
    EXPECT_DOUBLE_EQ(s.page.paperWidth, 60);

    // The model counts the layouts it does not read.
    Document m;
    Read rm = read(dxf, m);
    ASSERT_TRUE(rm.ok);
    // Layouts passed over in the model have a counter of their own and do not enter the list of
    // unread entities, which stays empty.
    EXPECT_EQ(rm.report.layoutsNotRead, 2);
    EXPECT_EQ(rm.report.unreadList, "");
    // This name hides the helper only() for the rest of the test, so the helper cannot be called
    // below this line.
    Document only = Document{};
    Read ro = read(file(paperLine), only);
    EXPECT_FALSE(ro.ok);
    EXPECT_EQ(ro.message, "No se ha encontrado geometría que se pueda leer en el DXF. Tiene 1 presentación (espacio "
                          "papel): impórtalo en el espacio 2D para leerlas como láminas.");
}

TEST(DxfReaderCaps, DamagedAndHostileFilesStayBounded) {
    // Layers past the cap are counted, not made.
    std::string tables = text({{0, "TABLE"}, {2, "LAYER"}});
    for (int i = 0; i < kDxfMaxLayers + 3; ++i) tables += text({{0, "LAYER"}, {2, "L" + std::to_string(i)}, {62, "1"}});
    Document d;
    Read r = read(file(line(0, 0, 1, 1), "", tables), d);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(d.layers.size(), size_t(1 + kDxfMaxLayers + 1));  // the first, the created ones, layer "0"
    // The message spells the cap out as 10000, so this text has to be kept in step with
    // kDxfMaxLayers. The loop writes three layers more than the cap, hence ×3.
    EXPECT_EQ(r.report.unreadList, "LAYER (más de 10000 capas) ×3");

    // A spline past the cap of control points is not sampled.
    Pairs sp{{0, "SPLINE"}, {71, "3"}};
    // The <= is deliberate: it writes exactly one control point more than the cap allows.
    for (int i = 0; i <= kDxfMaxSplinePoints; ++i) {
        sp.push_back({10, std::to_string(i)});
        sp.push_back({20, "0"});
    }
    Document s;
    Read rs = read(file(text(sp) + line(0, 0, 1, 1)), s);
    ASSERT_TRUE(rs.ok);
    EXPECT_EQ(s.objects.size(), 1u);
    EXPECT_EQ(rs.report.unreadList, "SPLINE (más de 20000 puntos de control) ×1");

    // Huge counts in a hatch read only what is there.
    Document h = sheets();
    // The counts announce a thousand million loops and a million million vertices, but only three
    // vertices follow. Storage must grow with the pairs found, not with the announced numbers, and
    // the loop ends with 3 points.
    Read rh = read(file(text({{0, "HATCH"}, {2, "SOLID"}, {70, "1"}, {91, "1000000000"}, {92, "2"}, {72, "0"}, {73, "1"},
                              {93, "1000000000000"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "0"}, {10, "5"}, {20, "5"}})),
                   h);
    ASSERT_TRUE(rh.ok);
    EXPECT_EQ(h.objects.at(0)->extras->hatchLoops.at(0).size(), 3u);

    // A truncated file reads what came before the cut; a leader naming a
    // handle that does not exist has no text.
    std::string whole = file(line(0, 0, 1, 1) + line(2, 2, 3, 3));
    Document t;
    // The cut falls 8 characters after the start of the second "LINE", within that entity's first
    // pairs. The check asks for at least one object, so it does not settle whether the half-read
    // line is kept.
    Read rt = read(whole.substr(0, whole.find("LINE", whole.find("LINE") + 1) + 8), t);
    ASSERT_TRUE(rt.ok);
    EXPECT_GE(t.objects.size(), 1u);
    Document lh = sheets();
    ASSERT_TRUE(read(file(text({{0, "LEADER"}, {340, "FFFF"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}})), lh).ok);
    EXPECT_EQ(lh.objects.at(0)->text, "");

    // An array of an empty block runs into the visit budget and stops; so
    // does one of a block whose only entity draws nothing.
    std::string empty = text({{0, "BLOCK"}, {2, "E"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"}});
    Document a;
    // 10000 × 10000 asks for a hundred million copies, far beyond the limit of 3 million. As the
    // block is empty, a limit on objects made would not stop the loop; the visits themselves have
    // to be counted.
    Read ra = read(file(text({{0, "INSERT"}, {2, "E"}, {70, "10000"}, {71, "10000"}, {44, "1"}, {45, "1"}}), "", "",
                        empty),
                   a);
    EXPECT_FALSE(ra.ok);
    EXPECT_EQ(ra.message, "No se ha encontrado geometría que se pueda leer en el DXF. Sin leer: (archivo demasiado "
                          "grande: lo que pasa de 3 millones de entidades) ×1.");
    // Copies that draw nothing must not leave empty groups behind in the document.
    EXPECT_TRUE(a.groups.empty());
}
