// The title-block fields of the template editor: the popup's nine entries
// and the placing of a placeholder text at the centre of the sheet view,
// selected, one undo step each.

#include "sheet_tools_fixtures.h"
#include "app/sheets/sheet_field_menu.h"
#include "view/view_camera.h"

namespace {

class SheetFieldMenu : public SheetToolsTest {};

TEST_F(SheetFieldMenu, TheNineFieldsAreOfferedInOrder) {
    const std::vector<MenuItem> items = fieldMenu();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].label, "{TITULO}   T\u00edtulo de la l\u00e1mina");
    EXPECT_EQ(items[4].label, "{FECHA}   Fecha (hoy, si no se escribe)");
    EXPECT_EQ(items[5].label, "{LAMINA}   N\u00famero de l\u00e1mina (n/N)");
    EXPECT_EQ(items[8].label, "{ARCHIVO}   Nombre del archivo");
    for (const MenuItem& i : items) EXPECT_TRUE(i.enabled && !i.separator && i.action) << i.label;
}

TEST_F(SheetFieldMenu, AFieldLandsSelectedAtTheViewCentreAndOneUndoTakesItBack) {
    exchangeSpaces();
    Document& doc = activeDocument();
    doc.page.textHeight = 5;
    Object other;
    other.points = {{0, 0, 0}, {1, 0, 0}};
    const int32_t before = doc.add(other)->id;
    doc.selection = {before};
    // Outside the paper: the text still goes where the view looks.
    viewRecords()[kSheetView].target = {-40, 500, 0};
    const std::vector<MenuItem> items = fieldMenu();
    items[4].action();
    items[4].action();
    ASSERT_EQ(activeDocument().objects.size(), 3u);
    const Object& second = *activeDocument().objects[2];
    EXPECT_EQ(second.annot, AnnotText);
    EXPECT_EQ(second.name, "Texto");
    EXPECT_EQ(*second.text, "{FECHA}");
    EXPECT_DOUBLE_EQ(second.textHeight, 5);
    ASSERT_EQ(second.controlPoints.size(), 1u);
    EXPECT_DOUBLE_EQ(second.controlPoints[0].x, -40);
    EXPECT_DOUBLE_EQ(second.controlPoints[0].y, 500);
    EXPECT_DOUBLE_EQ(activeDocument().objects[1]->controlPoints[0].x, -40);
    EXPECT_EQ(activeDocument().selection, std::vector<int32_t>{second.id});
    EXPECT_EQ(statusText(), "Campo {FECHA} en el centro de la vista: arr\u00e1stralo a su casilla del cajet\u00edn.");
    undo();
    ASSERT_EQ(activeDocument().objects.size(), 2u);
    EXPECT_EQ(*activeDocument().objects[1]->text, "{FECHA}");
}

}  // namespace
