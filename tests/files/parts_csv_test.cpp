// The parts list: header, rows of groups and loose objects, units, and the
// fields a spreadsheet must take as plain text.
#include <gtest/gtest.h>

#include "exchange_fixtures.h"
#include "files/parts_csv.h"

namespace {

// Compares the text of writeObjectListCsv, and of csvField on its own, with exact strings. The
// list opens with the UTF-8 byte order mark, separates fields with semicolons, writes decimal
// commas and ends lines with CR LF. Most tests go through rows, which drops the header, so mark
// and header are checked in full only for the empty model.
const std::string kMark = "\xEF\xBB\xBF";
const std::string kHeaderMm = "Nombre;Capa;Tipo;Grupo;Ancho X (mm);Alto Z (mm);Profundidad Y (mm)\r\n";

// Splits at each CR LF without looking at quotes, so it needs every row, the last one too, to end
// with CR LF and no field to contain that pair.
std::vector<std::string> rows(const std::string& csv) {
    std::vector<std::string> out;
    size_t at = csv.find("\r\n") + 2;  // past the header
    while (at < csv.size()) {
        size_t end = csv.find("\r\n", at);
        out.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

}  // namespace

TEST(PartsCsv, EmptyModelGivesMarkAndHeader) {
    Document doc;
    EXPECT_EQ(writeObjectListCsv(doc), kMark + kHeaderMm);
}

TEST(PartsCsv, GroupsThenLooseObjects) {
    Document doc;
    doc.layers = {Layer{"Capa 01"}, Layer{"Muebles"}, Layer{"Patas"}};
    int32_t mesa = doc.addGroup("Mesa", false);
    int32_t silla = doc.addGroup("Silla", true);
    int32_t vacio = doc.addGroup("Vacío", false);
    auto member = [&](Vec3 at, double size, int32_t layer, int32_t group, bool hidden = false) {
        Object o = exchange::meshObject(exchange::boxAt(at, size), layer);
        o.groupId = group;
        o.hidden = hidden;
        doc.add(o);
    };
    member({0, 0, 0}, 1000, 1, mesa);
    member({1000, 0, 0}, 234.5, 1, mesa);
    member({0, 0, 0}, 5000, 2, mesa, true);  // hidden: out of count, box and layer
    member({0, 0, 0}, 10, 1, silla);
    member({0, 0, 0}, 10, 2, silla);
    // The group's only member is hidden, so the group gets no row.
    member({0, 0, 0}, 10, 1, vacio, true);
    Object lost = exchange::meshObject(exchange::boxAt({0, 0, 0}, 1));
    lost.groupId = 99;  // names no group
    // Gets no row either: it is neither counted in a group nor listed as loose.
    doc.add(lost);
    doc.add(exchange::curveObject(exchange::square(0, 0, 12.5), true));
    doc.add(exchange::curveObject({{0, 0, 0}, {0, 0, 2}}, false, 0, "Eje"));
    Object hiddenLoose = exchange::meshObject(exchange::boxAt({0, 0, 0}, 3));
    hiddenLoose.hidden = true;
    doc.add(hiddenLoose);
    doc.add(exchange::meshObject(exchange::boxAt({0, 0, 0}, 3), 7, "Caja"));  // layer index past the end

    // Groups come first, then loose objects, each in the order they were added. Mesa spans 0 to
    // 1000 and 1000 to 1234.5 in X, hence 1234,50. Silla's members lie on two layers, hence
    // (varias). The unnamed curve takes its type as name, and the layer index 7 falls back to the
    // first layer. Sizes run X, Z, Y, so Eje's height of 2 stands in the middle.
    EXPECT_EQ(rows(writeObjectListCsv(doc)),
              (std::vector<std::string>{"Mesa;Muebles;Grupo (2);Mesa;1234,50;1000,00;1000,00",
                                        "Silla;(varias);Componente (2);Silla;10,00;10,00;10,00",
                                        "Curva cerrada;Capa 01;Curva cerrada;;12,50;0,00;12,50",
                                        "Eje;Capa 01;Curva;;0,00;2,00;0,00",
                                        "Caja;Capa 01;Sólido;;3,00;3,00;3,00"}));
}

TEST(PartsCsv, UnitsOfTheHeaderAndSizes) {
    // A unit other than mm, cm or m is labelled "u" but still divides the sizes: 2500 / 25.4 =
    // 98.425, written 98,43. Zero and NaN cannot divide, so they count as millimetres.
    const struct {
        double unit;
        const char* text;
        const char* width;
    } cases[] = {{1, "mm", "2500,00"}, {10, "cm", "250,00"}, {1000, "m", "2,50"},
                 {25.4, "u", "98,43"}, {0, "mm", "2500,00"}, {std::nan(""), "mm", "2500,00"}};
    for (const auto& c : cases) {
        Document doc;
        doc.unit = c.unit;
        doc.add(exchange::curveObject({{0, 0, 0}, {2500, 0, 0}}, false, 0, "Viga"));
        std::string csv = writeObjectListCsv(doc);
        EXPECT_NE(csv.find(std::string("Ancho X (") + c.text + ")"), std::string::npos) << c.unit;
        EXPECT_EQ(rows(csv).at(0), std::string("Viga;Capa 01;Curva;;") + c.width + ";0,00;0,00") << c.unit;
    }
}

TEST(PartsCsv, FieldsStayText) {
    // A leading =, +, -, @, tab or carriage return gets an apostrophe, so that a spreadsheet does
    // not take the field for a formula. Quoting comes after, which puts the apostrophe inside the
    // quotes. Semicolons, quotes, line breaks and outer spaces call for quotes; a tab alone does
    // not.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Mesa", "Mesa"},
        {"", ""},
        {"=A1", "'=A1"},
        {"+1", "'+1"},
        {"@SUMA", "'@SUMA"},
        {"\t=A1", "'\t=A1"},
        {"\r=A1", "\"'\r=A1\""},
        {"a;b", "\"a;b\""},
        {"di \"hola\"", "\"di \"\"hola\"\"\""},
        {" pata", "\" pata\""},
        {"pata ", "\"pata \""},
        {"-x;y", "\"'-x;y\""},
        {"dos\nlíneas", "\"dos\nlíneas\""},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

TEST(PartsCsv, LongNamesAreCutAtACharacterBoundary) {
    std::string name;
    while (name.size() < 1200) name += "ñ";
    // The single "a" shifts the two-byte letters to odd offsets, so byte 999 is the first half of
    // an ñ. A plain cut at 1000 bytes would split it; the right result has 999.
    std::string f = csvField("a" + name);
    EXPECT_LE(f.size(), 1000u);
    EXPECT_GE(f.size(), 999u);
    EXPECT_NE(static_cast<unsigned char>(f.back()), 0xC3);
}

TEST(PartsCsv, ImagesAndEmptyBoxes) {
    Document doc;
    Object image;
    image.annot = AnnotImage;
    image.text = "foto.png";
    image.controlPoints = exchange::square(0, 0, 10);
    doc.add(image);
    doc.add(exchange::curveObject({}, false, 0, "Nada"));
    // The image gets no row, while the curve without points keeps one, with sizes of zero.
    EXPECT_EQ(rows(writeObjectListCsv(doc)), (std::vector<std::string>{"Nada;Capa 01;Curva;;0,00;0,00;0,00"}));
}
