// What the R12 and R2000 writers make of single objects: entity kinds,
// flags, colours and places, read back from the group pairs.
#include <gtest/gtest.h>

#include "exchange_fixtures.h"
#include "files/dxf/dxf_common.h"
#include "files/dxf/dxf_r12.h"
#include "files/dxf/dxf_r2000.h"

namespace {

// Reads DXF text back and checks which entities, flags, colours and places the R12 and R2000
// writers give to small documents built in memory. A test hands the written string to entities(),
// which cuts it into group pairs and gathers those of the ENTITIES section under the 0 pair that
// opens each entity. ofType() then narrows the list to one kind, and get() and all() read values
// from it as text. The header and the tables are not kept by entities(), so checks on them search
// the raw string instead.
struct Pair {
    int code;
    std::string value;
};

// One entity: its type and its pairs up to the next 0 pair.
struct Entity {
    std::string type;
    std::vector<Pair> pairs;
    std::vector<std::string> all(int code) const {
        std::vector<std::string> v;
        for (const Pair& p : pairs)
            if (p.code == code) v.push_back(p.value);
        return v;
    }
    // Gives the first value when a code repeats, and "" when the code is absent. An absent code
    // and an empty value therefore look alike; all(code).empty() tells them apart.
    std::string get(int code) const {
        auto v = all(code);
        return v.empty() ? std::string() : v.front();
    }
};

// The entities of the ENTITIES section.
std::vector<Entity> entities(const std::string& dxf) {
    std::vector<Pair> pairs;
    size_t at = 0;
    while (at < dxf.size()) {
        // A pair is two lines, so both line feeds are sought before anything is cut. With "
        // 0\nLINE\n" at 0, a is 3 and b is 8: the code is "  0", the value "LINE", and the next
        // pair starts at 9. A last line without its line feed ends the loop and is dropped.
        size_t a = dxf.find('\n', at);
        size_t b = dxf.find('\n', a + 1);
        if (a == std::string::npos || b == std::string::npos) break;
        // stoi skips the blanks that pad the code; a code line that is no number throws and so
        // fails the test.
        pairs.push_back({std::stoi(dxf.substr(at, a - at)), dxf.substr(a + 1, b - a - 1)});
        at = b + 1;
    }
    std::vector<Entity> out;
    bool inside = false;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // A table record or a block may also carry a 2 pair with the value ENTITIES, so the pair
        // before it must be SECTION. The test on i keeps that look back inside the vector.
        if (pairs[i].code == 2 && pairs[i].value == "ENTITIES" && i > 0 && pairs[i - 1].value == "SECTION") {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (pairs[i].code == 0) {
            if (pairs[i].value == "ENDSEC") break;
            // Each 0 pair opens an entry of its own, so the VERTEX records of a POLYLINE stand
            // beside it in the list and their pairs never mix with the POLYLINE's.
            out.push_back({pairs[i].value, {}});
        } else if (!out.empty()) {
            out.back().pairs.push_back(pairs[i]);
        }
    }
    return out;
}

std::vector<Entity> ofType(const std::vector<Entity>& all, const std::string& type) {
    std::vector<Entity> v;
    for (const Entity& e : all)
        if (e.type == type) v.push_back(e);
    return v;
}

Document sheetWith(Object o) {
    Document d;
    d.holdsSheets = true;
    d.add(std::move(o));
    return d;
}

}  // namespace

TEST(DxfR12Writer, PolylinesByHeightAndClosure) {
    Document doc;
    // The four curves are one level at z 250, one that climbs, a closed one of two points and an
    // open one of two points. Only the last becomes a LINE; the others are POLYLINEs with flags 0,
    // 8 (3D) and 1 (closed).
    doc.add(exchange::curveObject({{0, 0, 250}, {10, 0, 250}, {10, 10, 250}}, false));
    doc.add(exchange::curveObject({{0, 0, 0}, {10, 0, 5}, {10, 10, 9}}, false));
    doc.add(exchange::curveObject({{0, 0, 0}, {10, 0, 0}}, true));
    doc.add(exchange::curveObject({{0, 0, 0}, {10, 0, 0}}, false));
    auto e = entities(writeDxfR12(doc));
    auto polylines = ofType(e, "POLYLINE");
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0].get(70), "0");
    // This 30 is the height on the POLYLINE record itself, since the vertices are separate
    // entities.
    EXPECT_EQ(polylines[0].get(30), "250");
    EXPECT_EQ(polylines[1].get(70), "8");
    EXPECT_EQ(polylines[2].get(70), "1");
    EXPECT_EQ(ofType(e, "LINE").size(), 1u);
    // Three, three and two vertices; the LINE adds none.
    EXPECT_EQ(ofType(e, "VERTEX").size(), 8u);
}

TEST(DxfR12Writer, LayersHiddenLockedAndConstruction) {
    Document doc;
    doc.layers = {Layer{"Capa 1", {255, 0, 0}}, Layer{"Oculta", {255, 0, 0}, false}, Layer{"Fija", {255, 0, 0}}, Layer{"Aux"}};
    doc.layers[2].locked = true;
    doc.layers[3].construction = true;
    // The last argument is an index into doc.layers: this curve lies on the hidden "Oculta", the
    // next on the construction layer "Aux".
    doc.add(exchange::curveObject({{0, 0, 0}, {1, 0, 0}}, false, 1));
    doc.add(exchange::curveObject({{0, 0, 0}, {1, 0, 0}}, false, 3));
    const std::string dxf = writeDxfR12(doc);
    // A hidden layer is written with its colour index negated: red is 1, so -1. A locked one keeps
    // its colour and gets flag 4.
    EXPECT_NE(dxf.find("  2\nOculta\n 70\n0\n 62\n-1\n"), std::string::npos);
    EXPECT_NE(dxf.find("  2\nFija\n 70\n4\n 62\n1\n"), std::string::npos);
    EXPECT_NE(dxf.find("  2\nAux\n"), std::string::npos);
    // One layer more than the document's: the "0" layer comes first.
    EXPECT_NE(dxf.find("LAYER\n 70\n5\n  0\nLAYER\n  2\n0\n"), std::string::npos);
    auto lines = ofType(entities(dxf), "LINE");
    // The curve on the construction layer is left out although its layer is in the table, while
    // the one on the hidden layer is written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get(8), "Oculta");
}

TEST(DxfR12Writer, SheetHatchesCirclesAndEmptyExtents) {
    // hatchObject sets an opacity of 0.25, so this white fill is a see-through one and takes index
    // 254 rather than 7.
    Document white = sheetWith(exchange::hatchObject(exchange::square(0, 0, 10), 0, {255, 255, 255}));
    auto solids = ofType(entities(writeDxfR12(white)), "SOLID");
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].get(62), "254");

    auto lined = entities(writeDxfR12(sheetWith(exchange::hatchObject(exchange::square(0, 0, 10), 1))));
    EXPECT_TRUE(ofType(lined, "SOLID").empty());
    EXPECT_FALSE(ofType(lined, "LINE").empty());
    EXPECT_EQ(ofType(lined, "POLYLINE").size(), 1u);

    // The circle's normal lies along x, so it stands upright on the sheet and is written as a
    // polyline. In a model the R12 writer keeps such a circle as a CIRCLE, which the interop test
    // counts.
    auto tilted = entities(writeDxfR12(sheetWith(exchange::circleObject({0, 0, 0}, 5, {1, 0, 0}))));
    EXPECT_TRUE(ofType(tilted, "CIRCLE").empty());
    EXPECT_EQ(ofType(tilted, "POLYLINE").size(), 1u);

    // A document without objects has nothing to bound; both corners of the extents must still be
    // plain zeros.
    const std::string empty = writeDxfR12(Document{});
    EXPECT_NE(empty.find("$EXTMIN\n 10\n0\n 20\n0\n 30\n0\n  9\n$EXTMAX\n 10\n0\n 20\n0\n 30\n0\n"), std::string::npos);
}

// A solid fill shows over the paper at its opacity in both versions: an
// opaque one in its own colour's index (red 1, blue 5, white 7), a
// see-through one paler (white 254), and the two versions agree.
TEST(DxfR12Writer, SolidFillsShowTheirOpacityOverThePaperAsR2000Does) {
    const struct {
        Color3 colour;
        double opacity;
        const char* index;  // "" where only the agreement is checked
    } rows[] = {{{255, 0, 0}, 1, "1"},   {{0, 0, 255}, 1, "5"},  {{255, 255, 255}, 1, "7"},
                {{255, 255, 255}, 0.25, "254"}, {{255, 255, 255}, 0, "254"}, {{255, 0, 0}, 0.5, ""},
                {{255, 0, 0}, 0, ""},    {{0, 128, 0}, 0.8, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opacity);
        Object fill = exchange::hatchObject(exchange::square(0, 0, 10), 0, row.colour);
        // For a solid fill p1 is the opacity, and this replaces the 0.25 that hatchObject sets.
        fill.p1 = row.opacity;
        const Document sheet = sheetWith(fill);
        const auto solids = ofType(entities(writeDxfR12(sheet)), "SOLID");
        ASSERT_EQ(solids.size(), 2u);
        // R12 covers the square with two SOLIDs, which must share one index or the fill would show
        // in two tones. R2000 writes the same fill as a single HATCH.
        EXPECT_EQ(solids[0].get(62), solids[1].get(62));
        if (*row.index) EXPECT_EQ(solids[0].get(62), row.index);
        const auto hatches = ofType(entities(writeSheetDxf(sheet)), "HATCH");
        ASSERT_EQ(hatches.size(), 1u);
        EXPECT_EQ(hatches[0].get(62), solids[0].get(62));
    }
}

TEST(DxfR12Writer, EqualDimensionsShareAStyle) {
    Document doc;
    doc.holdsSheets = true;
    doc.add(exchange::dimensionObject({0, 0, 0}, {10, 0, 0}, {5, 5, 0}));
    doc.add(exchange::dimensionObject({0, 20, 0}, {30, 20, 0}, {5, 25, 0}));
    // Only the text height, 5 instead of 3.5, asks for a second style; the first two differ in
    // length and place and still share one.
    doc.add(exchange::dimensionObject({0, 40, 0}, {30, 40, 0}, {5, 45, 0}, 5));
    auto dims = ofType(entities(writeDxfR12(doc)), "DIMENSION");
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_EQ(dims[0].get(3), "FENDRO_1");
    EXPECT_EQ(dims[1].get(3), "FENDRO_1");
    EXPECT_EQ(dims[2].get(3), "FENDRO_2");
    // The drawing block is counted per dimension, not per style, so the third dimension has *D3
    // beside style 2.
    EXPECT_EQ(dims[2].get(2), "*D3");
}

TEST(DxfR2000Writer, TextsLinesAndHatches) {
    Document doc;
    doc.holdsSheets = true;
    // The blank middle line makes no TEXT but still takes up its height, so two texts come out and
    // the second lies two line steps below the first.
    doc.add(exchange::textObject({0, 100, 0}, "uno\n\ntres"));
    doc.add(exchange::curveObject({{0, 0, 0}, {10, 0, 0}}, false));
    Object bulged;
    bulged.prim = PrimBulgePolyline;
    bulged.controlPoints = {{0, 0, 0}, {10, 0, 0}};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: tan(180° / 4)
    // = 1.
    bulged.bulges = {1};
    bulged.tessellate();
    doc.add(bulged);
    Object ring = exchange::hatchObject({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 0);
    doc.add(ring);
    auto e = entities(writeSheetDxf(doc));
    auto texts = ofType(e, "TEXT");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].get(20), "100");
    EXPECT_EQ(texts[1].get(20), "88.8");  // two lines of 1.6 × 3.5 lower
    EXPECT_EQ(ofType(e, "LINE").size(), 1u);
    auto lw = ofType(e, "LWPOLYLINE");
    ASSERT_EQ(lw.size(), 1u);
    EXPECT_EQ(lw[0].get(42), "1");
    auto hatches = ofType(e, "HATCH");
    ASSERT_EQ(hatches.size(), 1u);
    EXPECT_EQ(hatches[0].get(93), "4");  // the repeated closing point once
    EXPECT_EQ(hatches[0].get(2), "SOLID");
    // Red at the fixture's opacity of 0.25 over white paper: red stays 255, green and blue become
    // 0.75 × 255 = 191.
    EXPECT_EQ(hatches[0].get(62), std::to_string(rgbToAci({255, 191, 191})));
}

// Without the sheet services there would be no views and no titles: the
// writer refuses and says why, rather than write such a file.
TEST(DxfR2000Writer, RefusesWithoutItsSheetServices) {
    Document model, sheets;
    sheets.holdsSheets = true;
    DxfSheetServices none;
    EXPECT_EQ(writeProjectDxf(model, sheets, none), "");
    EXPECT_EQ(writeSheetDxf(sheets, none), "");
    EXPECT_EQ(missingDxfServices(none),
              "No se puede escribir el DXF R2000: faltan las vistas y los r\u00f3tulos de las ventanas de las "
              "l\u00e1minas.");
    DxfSheetServices partial = dxfCompositionServices();
    // One service left out is enough for a refusal, even with all the others in place.
    partial.titleObjects = nullptr;
    EXPECT_EQ(writeProjectDxf(model, sheets, partial), "");
    EXPECT_EQ(missingDxfServices(dxfCompositionServices()), "");
    EXPECT_NE(writeProjectDxf(model, sheets), "");
}

TEST(DxfR2000Writer, ModelCurvesAndDimensions) {
    Document model;
    Object helix;
    helix.prim = PrimHelix;
    helix.p0 = 10;
    helix.p1 = 40;
    helix.p2 = 3;
    helix.tessellate();
    model.add(helix);
    // A level curve becomes an LWPOLYLINE, which holds its height once in code 38. The next one
    // changes height and needs a POLYLINE with a VERTEX for each point.
    model.add(exchange::curveObject({{0, 0, 50}, {10, 0, 50}, {10, 10, 50}}, false));
    model.add(exchange::curveObject({{0, 0, 0}, {10, 0, 5}, {10, 10, 9}}, false));
    Object dim = exchange::dimensionObject({0, 0, 0}, {100, 0, 0}, {50, 20, 0});
    model.add(dim);
    Document sheets;
    sheets.holdsSheets = true;
    const std::string dxf = writeProjectDxf(model, sheets);
    auto e = entities(dxf);
    auto splines = ofType(e, "SPLINE");
    ASSERT_EQ(splines.size(), 1u);
    // all() is used here because the code itself must be absent; get() would also give "" for an
    // empty value.
    EXPECT_TRUE(splines[0].all(210).empty());
    auto lw = ofType(e, "LWPOLYLINE");
    ASSERT_EQ(lw.size(), 1u);
    EXPECT_EQ(lw[0].get(38), "50");
    auto poly = ofType(e, "POLYLINE");
    ASSERT_EQ(poly.size(), 1u);
    auto vertices = ofType(e, "VERTEX");
    ASSERT_EQ(vertices.size(), 3u);
    // Each vertex names the POLYLINE's handle (5) as its owner (330).
    for (const Entity& v : vertices) EXPECT_EQ(v.get(330), poly[0].get(5));
    // In model space a dimension is lines and a text, no DIMENSION.
    EXPECT_TRUE(ofType(e, "DIMENSION").empty());
    EXPECT_FALSE(ofType(e, "LINE").empty());
    // The variable must be there exactly once, and its value 1 makes the file open in model space.
    EXPECT_EQ(exchange::countPairs(dxf, 9, "$TILEMODE"), 1);
    EXPECT_NE(dxf.find("$TILEMODE\n 70\n1\n"), std::string::npos);
}
