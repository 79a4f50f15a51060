// The shared DXF writing rules: numbers, names, texts, colours, line
// weights, the arbitrary axis, handles and the DXF form of dimensions.
#include <gtest/gtest.h>

#include "exchange_fixtures.h"
#include "files/dxf/dxf_common.h"

// Codes are padded with spaces to a width of three, so 5 becomes "  5" and 100 fits exactly, while
// 1001 runs past the columns uncut. Code and value each end their own line.
TEST(DxfCommon, GroupCodesAreRightAlignedInThreeColumns) {
    DxfOut out;
    out.pair(5, "A");
    out.pair(100, "B");
    out.pair(1001, "C");
    EXPECT_EQ(out.text, "  5\nA\n100\nB\n1001\nC\n");
}

// Rounding comes before the zeros and the sign are dropped: -0.000000004 rounds to zero at eight
// decimals and must print "0", not "-0". Large values never switch to an exponent, and NaN and
// infinity become 0 so that the file still holds a number.
TEST(DxfCommon, RealsHaveEightDecimalsWithoutTrailingZeros) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.1 + 0.2, "0.3"},   {-2.50000000, "-2.5"}, {1, "1"},    {2.5, "2.5"},
                 {0.000000004, "0"},   {-0.000000004, "0"},   {1e-9, "0"}, {1e20, "100000000000000000000"},
                 {-0.0, "0"},          {123.456789012, "123.45678901"},
                 {std::nan(""), "0"},  {INFINITY, "0"}};
    for (const auto& c : cases) EXPECT_EQ(dxfRealText(c.v), c.text) << c.v;
}

// A run of characters that cannot be kept becomes one underscore: the space, dot and space of
// "Curva · ocultas" give a single one. Spaces at the ends leave nothing, yet a name made only of
// such characters is "_", and an empty one is "0".
TEST(DxfCommon, NamesKeepLettersDigitsAndDropAccents) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Capa 01", "Capa_01"},
                 {"Rótulos de las vistas", "Rotulos_de_las_vistas"},
                 {"Curva · ocultas", "Curva_ocultas"},
                 {"ñ", "n"},
                 {"a··b", "a_b"},
                 {"", "0"},
                 {"_", "_"},
                 {"a__b", "a_b"},
                 {"Ábaco", "Abaco"},
                 {"$x-1", "$x-1"},
                 {" Planta: cotas ", "Planta_cotas"},
                 {"Ω", "_"}};
    for (const auto& c : cases) EXPECT_EQ(dxfName(c.in), c.out) << c.in;
}

// Each call adds its result to the set, so the order matters. "CAPA 1" becomes CAPA_1, which
// matches Capa_1 without case; CAPA_1_2 then matches Capa_1_2, so the suffix is 3. The hyphen is
// kept, so Capa-1 clashes with nothing.
TEST(DxfCommon, UniqueNamesTakeTheFirstFreeSuffixIgnoringCase) {
    std::unordered_set<std::string> taken;
    EXPECT_EQ(uniqueDxfName("Capa 1", taken), "Capa_1");
    EXPECT_EQ(uniqueDxfName("Capa-1", taken), "Capa-1");
    EXPECT_EQ(uniqueDxfName("Capa_1", taken), "Capa_1_2");
    EXPECT_EQ(uniqueDxfName("CAPA 1", taken), "CAPA_1_3");
}

// Line ends and tabs turn into one space each, since a raw line feed would end the value's line in
// the DXF. Characters outside the code page are written as \U+ and at least four hex digits.
TEST(DxfCommon, TextsAreWrittenInCodePage1252) {
    EXPECT_EQ(dxfText("Línea\nDos"), "L\xEDnea Dos");
    EXPECT_EQ(dxfText("a\r\tb"), "a  b");
    EXPECT_EQ(dxfText("€"), "\x80");
    EXPECT_EQ(dxfText("Ω"), "\\U+03A9");
    EXPECT_EQ(dxfText("😀"), "\\U+1F600");
    // A surrogate encoded in UTF-8 (broken input) is never passed on: each
    // of its bytes is one replacement, as the screen shows it.
    EXPECT_EQ(dxfText("\xED\xA0\x80"), "\\U+FFFD\\U+FFFD\\U+FFFD");
    // A C1 control code point is not a character of the code page.
    EXPECT_EQ(dxfText("\xC2\x80"), "\\U+0080");
    EXPECT_EQ(dxfTextSymbols("Ø20 ±0,1 90°"), "%%c20 %%p0,1 90%%d");
}

// The sign of an index is ignored, so -3 gives the green of 3. Indices 0 and 256 stand for no
// colour of their own and give black.
TEST(DxfCommon, ColourIndexTables) {
    const struct {
        int aci;
        Color3 rgb;
    } toRgb[] = {{1, {255, 0, 0}},     {7, {0, 0, 0}},      {8, {128, 128, 128}}, {-3, {0, 255, 0}},
                 {10, {255, 0, 0}},    {11, {255, 128, 128}}, {18, {38, 0, 0}},   {250, {51, 51, 51}},
                 {255, {255, 255, 255}}, {0, {0, 0, 0}},    {256, {0, 0, 0}}};
    for (const auto& c : toRgb) EXPECT_EQ(aciToRgb(c.aci), c.rgb) << c.aci;
    // Near white and near black both go to 7, which aciToRgb turns into black: a light grey does
    // not survive the round trip.
    EXPECT_EQ(rgbToAci({250, 250, 250}), 7);
    EXPECT_EQ(rgbToAci({10, 10, 10}), 7);
    // Indices 1 and 10 are both pure red; the lower one is chosen.
    EXPECT_EQ(rgbToAci({255, 0, 0}), 1);
    EXPECT_EQ(rgbToAci({128, 128, 128}), 8);
}

// Millimetres go in and hundredths come out. 0.07 is as far from 5 as from 9, and a tie stays with
// the smaller entry. Widths past the table take its last entry, 211, and NaN takes 25.
TEST(DxfCommon, LineweightsTakeTheStrictlyNearerEntry) {
    EXPECT_EQ(nearestLineweight(0.25), 25);
    EXPECT_EQ(nearestLineweight(0.07), 5);
    EXPECT_EQ(nearestLineweight(0.18), 18);
    EXPECT_EQ(nearestLineweight(0), 0);
    EXPECT_EQ(nearestLineweight(5), 211);
    EXPECT_EQ(nearestLineweight(std::nan("")), 25);
}

// Normals close to the z axis take x as Y × N, the others as Z × N; y is then N × x. For (0, 0,
// -1) that gives x = (-1, 0, 0) and y = (0, 1, 0).
TEST(DxfCommon, ArbitraryAxis) {
    OcsAxes up = arbitraryAxis({0, 0, 1});
    EXPECT_EQ(up.ax, (Vec3{1, 0, 0}));
    EXPECT_EQ(up.ay, (Vec3{0, 1, 0}));
    OcsAxes down = arbitraryAxis({0, 0, -1});
    EXPECT_EQ(down.ax, (Vec3{-1, 0, 0}));
    EXPECT_EQ(down.ay, (Vec3{0, 1, 0}));
    // The normal need not have unit length: (2, 0, 0) gives the axes of (1, 0, 0).
    OcsAxes x = arbitraryAxis({2, 0, 0});
    EXPECT_NEAR(x.ax.y, 1, 1e-15);  // (0,0,1) × (1,0,0)
    EXPECT_NEAR(x.ay.z, 1, 1e-15);
    OcsAxes zero = arbitraryAxis({0, 0, 0});
    EXPECT_EQ(zero.n, (Vec3{0, 0, 0}));
}

// Handle i is 0x100 + i in upper-case hex, so the 257th call carries into the next hundred and
// gives 200.
TEST(DxfCommon, HandlesCountUpFromHundredHex) {
    DxfOut out;
    std::vector<std::string> handles;
    for (int i = 0; i < 258; ++i) handles.push_back(out.newHandle());
    EXPECT_EQ(handles[0], "100");
    EXPECT_EQ(handles[15], "10F");
    EXPECT_EQ(handles[16], "110");
    EXPECT_EQ(handles[255], "1FF");
    EXPECT_EQ(handles[256], "200");
}

TEST(DxfCommon, DimensionGeometryOfTheKinds) {
    Object h = exchange::dimensionObject({0, 0, 0}, {100, 0, 0}, {50, 20, 0});
    h.recompute();
    DxfDimension d = dimensionGeometry(h, 1, {0, 0, 0});
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.angle, 0);
    EXPECT_EQ(d.ext1, (Vec3{0, 0, 0}));
    EXPECT_EQ(d.ext2, (Vec3{100, 0, 0}));
    // The definition point is the second measured point carried onto the dimension line, at the
    // height of the third control point.
    EXPECT_EQ(d.defPoint, (Vec3{100, 20, 0}));
    EXPECT_FALSE(d.textPlaced);

    // At scale 2, moved by (10, 5): the points move, the factor divides.
    DxfDimension s = dimensionGeometry(h, 2, {10, 5, 0});
    // 100 · 2 + 10 = 210 and 20 · 2 + 5 = 45. The factor of 0.5 makes the doubled length still
    // read as 100.
    EXPECT_EQ(s.defPoint, (Vec3{210, 45, 0}));
    EXPECT_DOUBLE_EQ(s.linearFactor, 0.5);
    EXPECT_DOUBLE_EQ(s.scale, 2);

    Object r = h;
    r.p0 = 3;  // radius: centre, point on the circle, text point
    r.controlPoints = {{0, 0, 0}, {10, 0, 0}, {13, 4, 0}};
    DxfDimension rd = dimensionGeometry(r, 1, {});
    EXPECT_EQ(rd.type, 4);
    EXPECT_TRUE(rd.radial);
    // From the circle point (10, 0) to the text point (13, 4): a 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(rd.leaderLength, 5);

    Object dia = r;
    dia.p0 = 5;
    DxfDimension dd = dimensionGeometry(dia, 1, {});
    EXPECT_EQ(dd.type, 3);
    // A diameter is defined by both ends, so the circle point (10, 0) is mirrored through the
    // centre.
    EXPECT_EQ(dd.defPoint, (Vec3{-10, 0, 0}));

    Object angle = h;
    angle.p0 = 4;
    angle.controlPoints = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0}};
    DxfDimension ad = dimensionGeometry(angle, 1, {});
    EXPECT_EQ(ad.type, 5);
    EXPECT_EQ(ad.ext1, (Vec3{10, 0, 0}));
    // The arc point on the other side of the vertex: the extension points swap.
    angle.controlPoints.edit()[3] = {-5, -5, 0};
    // Counterclockwise from the first extension point to the second, the sweep must pass the arc
    // point: here from 90° through 225° to 360°.
    EXPECT_EQ(dimensionGeometry(angle, 1, {}).ext1, (Vec3{0, 10, 0}));
    angle.controlPoints.resize(3);
    EXPECT_FALSE(dimensionGeometry(angle, 1, {}).valid);

    // This kind has no DXF dimension form, so it is refused even though its points would suit a
    // linear one.
    Object level = h;
    level.p0 = 6;
    EXPECT_FALSE(dimensionGeometry(level, 1, {}).valid);
}

// Styles are compared by content, and the number in the name is the position in the list, counted
// from 1. Only c, with another text height, adds a second entry.
TEST(DxfCommon, EqualDimensionStylesAreShared) {
    std::vector<DxfDimension> styles;
    DxfDimension a;
    DxfDimension b = a;
    DxfDimension c = a;
    c.textHeight = 5;
    EXPECT_EQ(collectDimStyle(styles, a), "FENDRO_1");
    EXPECT_EQ(collectDimStyle(styles, b), "FENDRO_1");
    EXPECT_EQ(collectDimStyle(styles, c), "FENDRO_2");
    EXPECT_EQ(styles.size(), 2u);
}
