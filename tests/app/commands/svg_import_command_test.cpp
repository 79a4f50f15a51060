// The import of an SVG drawing into the current sheet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../../files/sheets_svg_fixtures.h"
#include "../../platform/test_support.h"
#include "app/commands/svg_import_command.h"
#include "files/svg/sheets_svg_writer.h"
#include "platform/files.h"
#include "workspace/shell_services.h"

namespace {

// The sheet already holds one object, "previa", so in the tests below the imported objects begin
// at index 1 and the size of the list is one more than the number imported.
Document sheetAtScale(double scale) {
    Document d;
    d.holdsSheets = true;
    d.layers[0].color = Color3{0, 0, 0};
    d.page.scale = scale;
    d.add(newCurveObject({{0, 0, 0}, {1, 0, 0}}, false, "previa", activeDocument().currentLayer));
    return d;
}

}  // namespace

TEST(SvgImportCommand, AddsTheDrawingAtItsPaperSize) {
    TempDir dir;
    const std::string svg = dir.file("plano.svg");
    ASSERT_TRUE(writeFileAtomic(dir.file("ok.png"), "not checked here"));
    // A named pipe is found in the folder under its name like a file, but a plain blocking open of
    // it for reading waits until something writes to it. Nothing does here, so an import that
    // opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("tubo.png").c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomic(
        svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100mm\" height=\"100mm\">"
             "<g inkscape:label=\"Muros\" stroke=\"#ff0000\"><line x1=\"0\" y1=\"100\" x2=\"50\" y2=\"100\"/></g>"
             "<image href=\"ok.png\" width=\"10\" height=\"10\"/><image href=\"tubo.png\" width=\"10\" height=\"10\"/>"
             "<image href=\"falta.png\" width=\"10\" height=\"10\"/></svg>"));
    Document sheet = sheetAtScale(50);
    std::string msg;
    ASSERT_TRUE(importSvgIntoSheet(svg, sheet, msg)) << msg;
    // The 2 objects are the line and ok.png; the 2 pictures left out are the pipe and falta.png,
    // which was never created. With "previa" the sheet then holds 1 + 2 = 3.
    EXPECT_EQ(msg, "Importado «plano.svg»: 2 objetos. Se han omitido 2 imágenes que no se pueden leer.");
    ASSERT_EQ(sheet.objects.size(), 3u);
    const Object& line = *sheet.objects[1];
    // The sheet puts a point x at x·scale mm of paper: 50 mm is 1 unit.
    EXPECT_NEAR(line.points[1].x, 1, 1e-9);
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "Muros");
    EXPECT_EQ(line.layer, 1);
    // The red stroke stands on the group, so the line has no colour of its own, only its place on
    // the layer "Muros".
    EXPECT_FALSE(line.hasColor);
    EXPECT_EQ(sheet.objects[2]->annot, AnnotImage);
}

TEST(SvgImportCommand, RefusalsLeaveTheSheet) {
    TempDir dir;
    Document sheet = sheetAtScale(1);
    std::string msg;
    EXPECT_FALSE(importSvgIntoSheet(dir.file("no.svg"), sheet, msg));
    EXPECT_EQ(msg, "No se puede leer el archivo «no.svg».");
    // The path of a folder exists but is no SVG file; it has to be refused like the missing one.
    EXPECT_FALSE(importSvgIntoSheet(dir.path(), sheet, msg));
    ASSERT_TRUE(writeFileAtomic(dir.file("vacio.svg"), "<svg><defs/></svg>"));
    EXPECT_FALSE(importSvgIntoSheet(dir.file("vacio.svg"), sheet, msg));
    EXPECT_EQ(msg, "No se ha encontrado geometría que se pueda leer en el SVG.");
    // Still only "previa" after all three refusals.
    EXPECT_EQ(sheet.objects.size(), 1u);
}

// The current (second) sheet of a sheets file numbered like its first
// sheet, imported into a sheet that already holds objects: the section
// comes with its key plan linked to the imported plan window, section line
// and letters.
TEST(SvgImportCommand, ASectionOfALaterSheetComesWithItsKeyPlan) {
    TempDir dir;
    const std::string svg = dir.file("cortes.svg");
    ASSERT_TRUE(writeFileAtomic(svg, writeDocumentSvg(keyPlanSheetsNumberedAlike())));
    Document sheet = sheetAtScale(1);
    // These lines take up ids in the sheet before the import. A link that kept the numbers it had
    // in the file could then lead to one of them instead of an imported piece.
    for (int i = 0; i < 6; ++i) sheet.add(lineObject({0, 5.0 * i, 0}, {9, 5.0 * i, 0}));
    std::string msg;
    ASSERT_TRUE(importSvgIntoSheet(svg, sheet, msg)) << msg;
    EXPECT_EQ(msg, "Importado «cortes.svg»: 5 objetos.");
    std::shared_ptr<const Object> section;
    for (const auto& o : sheet.objects)
        if (o->annot == AnnotViewport && o->extras->vp->kind == 4) section = o;
    ASSERT_TRUE(section);
    // The link is a list of object ids in a fixed order: plan window, section line, first letter,
    // second letter. Each id is looked up in the receiving sheet, so the checks pass only if the
    // ids were translated on import.
    const std::vector<int32_t> link = section->extras->vp->keyPlan;
    ASSERT_EQ(link.size(), 4u);
    const auto piece = [&](size_t i) { return sheet.find(link[i]); };
    ASSERT_TRUE(piece(0) && piece(1) && piece(2) && piece(3));
    EXPECT_EQ(piece(0)->annot, AnnotViewport);
    EXPECT_EQ(piece(0)->extras->vp->kind, 0);
    EXPECT_EQ(piece(1)->points.size(), 2u);
    EXPECT_EQ(*piece(2)->text, "A");
    EXPECT_EQ(*piece(3)->text, "B");
}
