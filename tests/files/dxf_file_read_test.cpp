// A DXF file is read piece by piece (readDxfFile) instead of being held
// whole: whatever the size of the pieces, with records, pairs and line ends
// falling across their edges, a file reads exactly as its text read at
// once, refusals and reports included.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dxf_reader_fixtures.h"
#include "fresh_folder.h"
#include "model/object.h"
#include "workspace/shell_services.h"

using namespace dxfin;

namespace {

std::string section(const std::string& name, const std::string& body) {
    return "0\nSECTION\n2\n" + name + "\n" + body + "0\nENDSEC\n";
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string vec(Vec3 p) { return num(p.x) + "," + num(p.y) + "," + num(p.z); }

// Everything a reading leaves in the document, one line per object, layer
// and group, with numbers to the last bit.
std::string describe(const Document& d) {
    std::string s;
    for (const Layer& l : d.layers) s += "layer " + l.name + " " + std::to_string(int(l.color.r)) + "\n";
    for (const Group& g : d.groups) s += "group " + std::to_string(g.id) + " " + g.name + "\n";
    for (const auto& sp : d.objects) {
        const Object& o = *sp;
        s += "object " + std::string(o.name.str()) + " L" + std::to_string(o.layer) + " P" + std::to_string(o.prim) +
             " A" + std::to_string(o.annot) + " G" + std::to_string(o.groupId) + " K" + std::to_string(o.linkId) +
             " c" + std::to_string(o.hasColor) + std::to_string(int(o.color.r)) + " z" + std::to_string(o.closed) +
             " p " + num(o.p0) + " " + num(o.p1) + " " + num(o.p2) + " h " + num(o.textHeight) + " f " +
             vec(o.frame->origin) + " " + vec(o.frame->u) + " t[" + o.text.get() + "]";
        for (const Vec3& p : o.points) s += " " + vec(p);
        s += " |";
        for (const Vec3& p : o.controlPoints) s += " " + vec(p);
        s += "\n";
    }
    return s;
}

struct Outcome {
    bool ok = false;
    std::string message, unread, document;
    int32_t elements = 0;
    bool endsEarly = false;
    int32_t damaged = 0;
};

Outcome fromText(const std::string& dxf, bool onSheets) {
    Document d = onSheets ? sheets() : Document{};
    Read r = read(dxf, d);
    return Outcome{r.ok, r.message, r.report.unreadList, describe(d), r.report.elements, r.report.endsEarly,
                   r.report.damagedPairs};
}

Outcome fromFile(const std::string& path, size_t piece, bool onSheets) {
    Document d = onSheets ? sheets() : Document{};
    DxfImportReport report;
    const DxfReadOutcome read = readDxfFile(path, d, report, piece);
    return Outcome{read.done(), statusText(read), report.unreadList, describe(d), report.elements, report.endsEarly,
                   report.damagedPairs};
}

// A drawing with a bit of everything the walk treats apart: header
// variables, a layer table, a block, model records converted on the way, a
// polyline family, paper-space records, and a leader with the MTEXT it
// names (which makes the records after it wait).
std::string richDrawing(bool leader) {
    const std::string header = section("HEADER", text({{9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "5"}}));
    const std::string tables = section(
        "TABLES", text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Muros"}, {62, "1"}, {0, "ENDTAB"}}));
    const std::string blocks =
        section("BLOCKS", text({{0, "BLOCK"}, {2, "Silla"}, {10, "1"}, {20, "1"}}) + line(0, 0, 2, 0) +
                              text({{0, "CIRCLE"}, {8, "0"}, {10, "1"}, {20, "1"}, {40, "0.5"}, {0, "ENDBLK"}}));
    std::string e;
    for (int i = 0; i < 12; ++i) {
        const std::string x = std::to_string(i * 3), y = std::to_string(i % 4);
        e += line(i, 0, i + 1.25, 2, i % 2 ? "Muros" : "0");
        e += text({{0, "CIRCLE"}, {5, "A" + std::to_string(i)}, {100, "AcDbCircle"}, {8, "Muros"}, {62, "3"},
                   {10, x}, {20, y}, {30, "0"}, {40, "1.5"}});
        e += text({{0, "ARC"}, {8, "0"}, {10, x}, {20, y}, {40, "2"}, {50, "10"}, {51, "200"}});
        e += text({{0, "TEXT"}, {8, "0"}, {10, x}, {20, y}, {40, "2.5"}, {1, "Texto número " + std::to_string(i)}});
        e += text({{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "1"}, {10, x}, {20, "0"}, {10, "1"}, {20, y},
                   {42, "0.5"}, {10, "2"}, {20, "2"}});
        e += text({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "0"}, {0, "VERTEX"}, {10, x}, {20, "0"}, {0, "VERTEX"},
                   {10, "5"}, {20, y}, {0, "VERTEX"}, {10, "7"}, {20, "7"}, {0, "SEQEND"}});
        e += text({{0, "INSERT"}, {8, "Muros"}, {2, "Silla"}, {10, x}, {20, y}, {50, "30"}});
        if (i == 5) {
            e += text({{0, "LINE"}, {67, "1"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "9"}, {21, "9"}});
            if (leader)
                e += text({{0, "MTEXT"}, {5, "4F"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "2"}, {1, "Nota\\Pdos"}}) +
                     text({{0, "LEADER"}, {8, "0"}, {340, "4F"}, {10, "0"}, {20, "0"}, {10, "3"}, {20, "4"}});
        }
    }
    return header + tables + blocks + section("ENTITIES", e) + "0\nEOF\n";
}

std::string withCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

TEST(DxfFileRead, ReadsAsTheWholeTextAtAnyPieceSize) {
    FreshFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string tablesAfter = [] {
        // Tables after the entities: the walk starts over keeping every
        // record.
        std::string s = richDrawing(false);
        const std::string tables = section(
            "TABLES", text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Muros"}, {62, "1"}, {0, "ENDTAB"}}));
        s.erase(s.find(tables), tables.size());
        s.insert(s.find("0\nEOF\n"), tables);
        return s;
    }();
    const std::string rich = richDrawing(false);
    const struct {
        const char* name;
        std::string dxf;
    } cases[] = {
        {"records converted on the way", rich},
        {"a leader makes the rest wait", richDrawing(true)},
        {"carriage returns", withCrLf(rich)},
        {"tables after the entities", tablesAfter},
        {"cut inside a pair", rich.substr(0, rich.size() / 2 + 3)},
        {"cut after a code line", rich.substr(0, rich.find("\nARC\n", rich.size() / 3) - 1)},
        {"a damaged code line", rich.substr(0, 2000) + "1O\nLINE\n" + rich.substr(2000)},
        {"no final line feed", rich.substr(0, rich.size() - 1)},
        {"not DXF", "hola\nmundo\n"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a", 22) + std::string(200, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("dibujo.dxf");
        writeFile(path, c.dxf);
        for (bool onSheets : {false, true}) {
            SCOPED_TRACE(onSheets ? "sheets" : "model");
            const Outcome whole = fromText(c.dxf, onSheets);
            // Pieces much shorter than a record, of odd sizes so that pairs
            // and line ends fall across every edge, and the usual size.
            for (size_t piece : {size_t(64), size_t(77), size_t(301), size_t(4096), kDxfFilePieceBytes}) {
                SCOPED_TRACE(piece);
                const Outcome part = fromFile(path, piece, onSheets);
                EXPECT_EQ(part.ok, whole.ok);
                EXPECT_EQ(part.message, whole.message);
                EXPECT_EQ(part.unread, whole.unread);
                EXPECT_EQ(part.elements, whole.elements);
                EXPECT_EQ(part.endsEarly, whole.endsEarly);
                EXPECT_EQ(part.damaged, whole.damaged);
                EXPECT_EQ(part.document, whole.document);
            }
        }
    }
}

TEST(DxfFileRead, ReadsWhatTheFileSays) {
    FreshFolder dir;
    const std::string path = dir.file("linea.dxf");
    // Centimetres: a line from (1, 2) to (4, 6) and a circle of radius 0.5
    // at (10, 0), read in pieces shorter than one record.
    writeFile(path, file(line(1, 2, 4, 6) + text({{0, "CIRCLE"}, {8, "0"}, {10, "10"}, {20, "0"}, {40, "0.5"}}),
                         text({{9, "$INSUNITS"}, {70, "5"}})));
    Document d;
    DxfImportReport report;
    const DxfReadOutcome read = readDxfFile(path, d, report, 64);
    ASSERT_TRUE(read.done()) << statusText(read);
    EXPECT_EQ(report.elements, 2);
    ASSERT_EQ(d.objects.size(), 2u);
    const Object& l = *d.objects[0];
    ASSERT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.points[0], (Vec3{10, 20, 0}));
    EXPECT_EQ(l.points[1], (Vec3{40, 60, 0}));
    const Object& c = *d.objects[1];
    EXPECT_EQ(c.prim, PrimCircle);
    EXPECT_DOUBLE_EQ(c.p0, 5);
    EXPECT_EQ(c.frame->origin, (Vec3{100, 0, 0}));
}

TEST(DxfFileRead, AMissingFileIsRefusedAndChangesNothing) {
    FreshFolder dir;
    const std::string path = dir.file("no-existe.dxf");
    Document d;
    d.add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "Línea", activeDocument().currentLayer));
    DxfImportReport report;
    DxfReadOutcome read = readDxfFile(path, d, report);
    EXPECT_EQ(read.status, DxfReadStatus::CannotOpen);
    EXPECT_EQ(statusText(read), "No se ha podido abrir: " + path);
    EXPECT_EQ(d.objects.size(), 1u);
    // An empty file is no DXF.
    writeFile(path, "");
    read = readDxfFile(path, d, report);
    EXPECT_EQ(statusText(read), "El archivo no es un DXF válido.");
    EXPECT_EQ(d.objects.size(), 1u);
}

TEST(DxfFileRead, AByteOrderMarkBeforeTheFirstCodeIsPassedOver) {
    // Some programs write a UTF-8 byte-order mark before the first code:
    // the file reads as without it, whole and piece by piece (it was refused
    // as no DXF).
    FreshFolder dir;
    const std::string path = dir.file("marca.dxf");
    const std::string dxf = "\xEF\xBB\xBF" + file(line(1, 2, 4, 6));
    writeFile(path, dxf);
    Document whole, parts;
    const Read r = read(dxf, whole);
    ASSERT_TRUE(r.ok) << "Un DXF con marca de orden de bytes se ha rechazado: " << r.message;
    DxfImportReport report;
    const DxfReadOutcome fromFile = readDxfFile(path, parts, report, 64);
    ASSERT_TRUE(fromFile.done()) << "Un DXF con marca de orden de bytes se ha rechazado: " << statusText(fromFile);
    for (const Document* d : {&whole, &parts}) {
        ASSERT_EQ(d->objects.size(), 1u);
        EXPECT_EQ(d->objects[0]->points.get(), (std::vector<Vec3>{{1, 2, 0}, {4, 6, 0}}));
    }
    // The mark alone, or before a line that is no code, is still no DXF.
    Document untouched;
    EXPECT_FALSE(read("\xEF\xBB\xBF", untouched).ok);
    EXPECT_FALSE(read("\xEF\xBB\xBFSECTION\n0\n", untouched).ok);
    EXPECT_TRUE(untouched.objects.empty());
}
