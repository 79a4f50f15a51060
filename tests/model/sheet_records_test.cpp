/*
 * Pins the values a new sheet record starts with, then what copying, moving and reassigning one
 * does. The second test builds a single Page, edits a copy of it and moves that copy on, so its
 * later checks rest on the earlier edits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

#include "model/sheet_records.h"

TEST(SheetRecords, NewSheetDefaults) {
    PageInfo info;
    EXPECT_EQ(info.paperWidth, 420);
    EXPECT_EQ(info.paperHeight, 297);
    EXPECT_EQ(info.scale, 1);
    EXPECT_EQ(info.textHeight, 3.5);
    EXPECT_TRUE(info.sheetTemplate.name.empty());
    EXPECT_TRUE(info.fields.empty());
    EXPECT_EQ(info.number, 1);
    EXPECT_EQ(info.count, 1);
    EXPECT_TRUE(info.name.empty() && info.fileName.empty() && info.scaleText.empty());

    Page page;
    EXPECT_EQ(page.info.paperWidth, 420);
    EXPECT_TRUE(page.objects.empty() && page.viewDefs.empty() && page.images.empty());
}

TEST(SheetRecords, CopiesAreDeepButShareObjects) {
    Page page;
    page.info.name = "Planta baja";
    page.info.fields = {{"TITULO", "Casa"}};
    page.info.sheetTemplate.texts.push_back({10, 20, 3.5, true, 0, 0, 0, "{TITULO}"});
    auto obj = std::make_shared<Object>();
    obj->id = 7;
    page.objects.push_back(obj);
    ViewDef view;
    view.id = 3;
    view.suppressed = {11, 12};
    page.viewDefs.push_back(view);

    Page copy = page;
    // Each edit reaches a different depth: a string, a pair in a vector, a text inside the
    // template, a list inside a view. Sharing at one of these levels would show up in page below.
    copy.info.name = "Otra";
    copy.info.fields[0].second = "Garaje";
    copy.info.sheetTemplate.texts[0].text = "x";
    copy.viewDefs[0].suppressed.push_back(13);
    EXPECT_EQ(page.info.name, "Planta baja");
    EXPECT_EQ(page.info.fields[0].second, "Casa");
    EXPECT_EQ(page.info.sheetTemplate.texts[0].text, "{TITULO}");
    EXPECT_EQ(page.viewDefs[0].suppressed.size(), 2u);
    // The object itself is shared, not copied.
    EXPECT_EQ(copy.objects[0].get(), obj.get());

    Page moved = std::move(copy);
    EXPECT_EQ(moved.info.name, "Otra");
    EXPECT_EQ(moved.objects[0].get(), obj.get());
    static_assert(std::is_nothrow_move_constructible_v<Page>);

    // A moved-from PageInfo stays usable.
    PageInfo a;
    a.name = "A";
    PageInfo b;
    b = std::move(a);
    EXPECT_EQ(b.name, "A");
    // After the move the contents of a are valid but unspecified, so a fresh value is assigned
    // before anything is read.
    a = PageInfo{};
    EXPECT_EQ(a.paperWidth, 420);
}
