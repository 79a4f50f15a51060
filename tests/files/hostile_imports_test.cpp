// Files built to take memory out of all proportion to their size, in small
// versions a Python script writes: an SVG of empty groups, a DXF of the
// tiniest LINEs, OBJ files of tiny objects (an "o" line and one triangle
// each) and of one-segment polylines. What draws nothing is not held, what
// is read holds only what its kind needs, and past a cap the file is
// refused with its sentence, the document as it was.
#include <gtest/gtest.h>

#include <string>

#include "files/codec/xml_reader.h"
#include "files/dxf/dxf_reader.h"
#include "files/obj/obj_import.h"
#include "files/obj/obj_reader.h"
#include "files/obj/obj_writer.h"
#include "files/svg/sheets_svg_reader.h"
#include "model/document.h"
#include "model/object.h"
#include "python_fixtures.h"

namespace {

const char* kScript = R"PY(
import os, sys
d = sys.argv[1]
def write(name, text):
    with open(os.path.join(d, name), 'w') as f:
        f.write(text)

# 400,000 empty groups, some nested and some closed by an end tag, around
# one line.
head = '<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm">\n'
write('groups.svg', head + '<g/>\n' * 200000 + '<g><g></g><g/></g>\n' +
      '<line x1="0" y1="0" x2="10" y2="0" stroke="black"/>\n' + '<g/>\n' * 199997 + '</svg>\n')

# 20,000 LINEs as short as a file can write them.
lines = ''.join('0\nLINE\n8\n0\n10\n%d\n20\n0\n11\n%d\n21\n1\n' % (i % 9, i % 9 + 1) for i in range(20000))
write('lines.dxf', '0\nSECTION\n2\nENTITIES\n' + lines + '0\nENDSEC\n0\nEOF\n')

# 5,000 tiny objects, each with its own three vertices.
write('tiny.obj', 'o a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n' * 5000)
# 200,000 tiny objects over three shared vertices, 12 bytes each.
write('tiny_shared.obj', 'v 0 0 0\nv 1 0 0\nv 0 1 0\n' + 'o a\nf 1 2 3\n' * 200000)
# 400,000 one-segment polylines of one object, 6 bytes each.
write('segments.obj', 'v 0 0 0\nv 1 0 0\n' + 'l 1 2\n' * 400000)
)PY";

const PythonFixtures& fixtures() {
    static const PythonFixtures made(kScript);
    return made;
}

}  // namespace

TEST(HostileImports, EmptyGroupsOfAnSvgAreNotHeldYetCountAgainstTheCaps) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    const std::string text = fixtures().read("groups.svg");
    ASSERT_GT(text.size(), 2000000u);

    // The tree the drawing reader parses holds the line alone under the
    // root element; a plain parse keeps every group.
    XmlNode root;
    XmlParseFacts facts;
    ASSERT_TRUE(parseXml(text, root, facts, kXmlMaxItems, XmlBareElements::Drop));
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].name, "line");
    ASSERT_TRUE(parseXml(text, root, facts));
    EXPECT_EQ(root.children[0].children.size(), 399999u);

    // The import reads the line.
    Document sheets;
    sheets.holdsSheets = true;
    std::string message;
    ASSERT_TRUE(readDocumentSvg(text, sheets, message)) << message;
    ASSERT_EQ(sheets.objects.size(), 1u);
    EXPECT_EQ(sheets.objects[0]->points.size(), 2u);

    // A cap below the groups' count still refuses the file, the document
    // as it was.
    Document capped;
    capped.holdsSheets = true;
    const SvgReadOutcome refused = readDocumentSvg(text, capped, 300000);
    EXPECT_EQ(refused.status, SvgReadStatus::OverItemBudget);
    EXPECT_TRUE(capped.objects.empty());
}

TEST(HostileImports, TinyDxfLinesHoldTheirTwoPointsAndNothingElse) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    const std::string text = fixtures().read("lines.dxf");
    Document doc;
    DxfImportReport report;
    const DxfReadOutcome read = readDxf(text, doc, report);
    ASSERT_TRUE(read.done()) << statusText(read);
    ASSERT_EQ(doc.objects.size(), 20000u);
    EXPECT_EQ(report.elements, 20000);
    EXPECT_EQ(doc.objects.capacity(), doc.objects.size());
    for (size_t i = 0; i < doc.objects.size(); i += 997) {
        const Object& o = *doc.objects[i];
        ASSERT_EQ(o.points.size(), 2u) << i;
        EXPECT_EQ(o.points.get().capacity(), 2u) << i;
        EXPECT_EQ(o.points[0], (Vec3{double(i % 9), 0, 0})) << i;
        EXPECT_EQ(o.points[1], (Vec3{double(i % 9 + 1), 1, 0})) << i;
        EXPECT_FALSE(o.snapPoints.stored()) << i;
        EXPECT_FALSE(o.extras.stored()) << i;
        EXPECT_FALSE(o.mesh.stored()) << i;
        EXPECT_FALSE(o.controlPoints.stored()) << i;
    }
}

TEST(HostileImports, TinyObjObjectsAreCollectedWithoutSpareRoomOrRecords) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    const std::string text = fixtures().read("tiny.obj");
    // The collection holds one entry per object, in a list made once, and
    // no object record for objects without parametric lines.
    const ObjCollection c = collectObjLines(text);
    EXPECT_FALSE(c.tooManyObjects);
    ASSERT_EQ(c.objects.size(), 5000u);
    EXPECT_EQ(c.objects.capacity(), 5000u);
    for (const CollectedObject& o : c.objects) {
        ASSERT_FALSE(o.prim.stored());
        ASSERT_EQ(o.faceIndices.size(), 3u);
    }

    Document doc;
    std::string message;
    ASSERT_TRUE(importObj(text, doc, false, message)) << message;
    ASSERT_EQ(doc.objects.size(), 5000u);
    for (size_t i = 0; i < doc.objects.size(); i += 499) {
        const Object& o = *doc.objects[i];
        ASSERT_TRUE(o.isMesh) << i;
        EXPECT_EQ(o.mesh->vertices, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})) << i;
        EXPECT_EQ(o.mesh->triangles, (std::vector<int32_t>{0, 1, 2})) << i;
    }
}

TEST(HostileImports, ObjOfMoreObjectsThanItsSizeAllowsIsRefusedAndChangesNothing) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    // 200,000 meshes or 400,000 polylines (of one object) in 2.4 MB: more
    // than 64 MB and eight times the text in the document.
    for (const char* name : {"tiny_shared.obj", "segments.obj"}) {
        SCOPED_TRACE(name);
        const std::string text = fixtures().read(name);
        EXPECT_TRUE(collectObjLines(text).tooManyObjects);
        // Merged into a model that holds one object, and read in its place.
        Document doc;
        Object kept;
        kept.points = {Vec3{0, 0, 0}, Vec3{5, 0, 0}};
        doc.add(kept);
        std::string message;
        EXPECT_FALSE(importObj(text, doc, true, message));
        EXPECT_EQ(message, "El OBJ tiene demasiados fendros para lo que ocupa (muchísimos fendros diminutos): no se ha "
                           "leído nada.");
        ASSERT_EQ(doc.objects.size(), 1u);
        EXPECT_EQ(doc.objects[0]->points.size(), 2u);
        Document fresh;
        EXPECT_EQ(importObj(text, fresh, false).status, ObjReadStatus::TooManyObjects);
        EXPECT_TRUE(fresh.objects.empty());
    }
}

TEST(HostileImports, TheProgramsOwnFileOfManyShortLinesStaysUnderTheObjectCap) {
    // 120,000 one-unit lines on whole coordinates, the smallest objects the
    // program writes, saved and read back whole.
    Document doc;
    for (int i = 0; i < 120000; ++i) {
        Object o;
        o.name = "Línea";
        o.points = {Vec3{double(i % 400), double(i / 400), 0}, Vec3{double(i % 400 + 1), double(i / 400), 0}};
        doc.add(std::move(o));
    }
    // The project's model, and the plain export.
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        ObjWriteOptions options;
        options.plain = plain;
        const std::string text = writeObj(doc, options);
        // They fit by their text alone, without the allowance of any file.
        EXPECT_LE(120000.0 * kObjCurveBytes, double(text.size()) * kObjBytesPerTextByte)
            << text.size() / 120000 << " bytes an object";
        Document read;
        std::string message;
        ASSERT_TRUE(importObj(text, read, false, message)) << message;
        ASSERT_EQ(read.objects.size(), 120000u);
        EXPECT_EQ(read.objects.back()->points[1], (Vec3{400, 299, 0}));
    }
}
