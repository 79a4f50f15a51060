/*
 * Checks the operations that add, switch, erase and move the sheets of a document. The current
 * sheet lives in doc.page and doc.objects, while doc.pages stores the others and keeps only a
 * placeholder at activePage; a document with one sheet has an empty list. Each operation must
 * therefore store or load content at the right moment and keep activePage on the right entry. Most
 * tests start from threeSheets and compare a readable layout string and the object counts, then
 * expectNumbered confirms the sheet numbers. Sheets of 1, 2 and 3 objects make any swapped or lost
 * content visible in the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/sheet_ops.h"

namespace {

Object line() {
    Object o;
    o.points = {{0, 0, 0}, {10, 0, 0}};
    return o;
}

// Sheets "A", "B", "C" holding 1, 2 and 3 objects; "C" is current.
Document threeSheets() {
    Document doc;
    doc.holdsSheets = true;
    doc.page.name = "A";
    doc.add(line());
    for (int n = 2; n <= 3; ++n) {
        // addPage makes the new sheet current, so the lines added next land on it. For n = 2 the
        // name is 'A' + 1, "B".
        doc.addPage(std::string(1, char('A' + n - 1)));
        for (int k = 0; k < n; ++k) doc.add(line());
    }
    return doc;
}

// The sheet names in list order, the current one in brackets, e.g. "A [B] C".
std::string layout(const Document& doc) {
    std::string s;
    // An empty list still means one sheet, the one held in doc.page, so the result is then a
    // single name in brackets.
    const int32_t n = doc.pages.empty() ? 1 : static_cast<int32_t>(doc.pages.size());
    for (int32_t i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += i == doc.activePage ? "[" + doc.pageName(i) + "]" : doc.pageName(i);
    }
    return s;
}

// Object count of every sheet as it would be shown, in list order.
std::vector<size_t> objectCounts(const Document& doc) {
    std::vector<size_t> counts;
    if (doc.pages.empty()) return {doc.objects.size()};
    // The entry at activePage is a placeholder, so its own list says nothing about the current
    // sheet; that count has to come from doc.objects.
    for (size_t i = 0; i < doc.pages.size(); ++i)
        counts.push_back(static_cast<int32_t>(i) == doc.activePage ? doc.objects.size()
                                                                   : doc.pages[i].objects.size());
    return counts;
}

// Numbers start at 1 while activePage starts at 0. The placeholder entry must carry its number and
// count too, although the rest of it is reset.
void expectNumbered(const Document& doc) {
    const int32_t count = doc.pages.empty() ? 1 : static_cast<int32_t>(doc.pages.size());
    EXPECT_EQ(doc.page.number, doc.activePage + 1);
    EXPECT_EQ(doc.page.count, count);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        EXPECT_EQ(doc.pages[i].info.number, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(doc.pages[i].info.count, count);
    }
}

}  // namespace

TEST(SheetOps, AddPageCopiesSheetSetupButTitleAndNumber) {
    Document doc;
    doc.holdsSheets = true;
    doc.page.paperWidth = 297;
    doc.page.paperHeight = 210;
    doc.page.scale = 50;
    doc.page.textHeight = 2.5;
    doc.page.sheetTemplate.name = "Cajetín";
    doc.page.sheetTemplate.texts.push_back(TemplateText{5, 5, 3, true, 0, 0, 0, "{TITULO}"});
    // Only the exact keys TITULO and LAMINA are left out of the new sheet. The longer, lower-case
    // and space-ended look-alikes must survive, which rules out prefix, case-blind or trimmed
    // matching.
    doc.page.fields = {{"TITULO", "Planta baja"}, {"PROYECTO", "Casa"}, {"LAMINA", "1"},
                       {"TITULO2", "x"}, {"titulo", "y"}, {"LAMINA ", "z"}};
    doc.page.fileName = "casa.fendro";
    doc.page.scaleText = "1:50";
    doc.page.name = "Primera";
    const int32_t first = doc.add(line())->id;
    doc.selection = {first};

    EXPECT_EQ(doc.addPage("Segunda"), 1);
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.activePage, 1);
    EXPECT_EQ(layout(doc), "Primera [Segunda]");
    EXPECT_TRUE(doc.selection.empty());
    EXPECT_TRUE(doc.objects.empty());
    ASSERT_EQ(doc.pages[0].objects.size(), 1u);
    EXPECT_EQ(doc.pages[0].objects[0]->id, first);
    // The sheet left behind is stored complete, with its six fields and its file name: the
    // clearing applies to the new sheet's copy only.
    EXPECT_EQ(doc.pages[0].info.fields.size(), 6u);
    EXPECT_EQ(doc.pages[0].info.fileName, "casa.fendro");

    EXPECT_EQ(doc.page.paperWidth, 297);
    EXPECT_EQ(doc.page.paperHeight, 210);
    EXPECT_EQ(doc.page.scale, 50);
    EXPECT_EQ(doc.page.textHeight, 2.5);
    EXPECT_EQ(doc.page.sheetTemplate.name, "Cajetín");
    ASSERT_EQ(doc.page.sheetTemplate.texts.size(), 1u);
    EXPECT_EQ(doc.page.sheetTemplate.texts[0].text, "{TITULO}");
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"PROYECTO", "Casa"}, {"TITULO2", "x"}, {"titulo", "y"}, {"LAMINA ", "z"}};
    EXPECT_EQ(doc.page.fields, kept);
    EXPECT_TRUE(doc.page.fileName.empty());
    EXPECT_TRUE(doc.page.scaleText.empty());
    expectNumbered(doc);
    EXPECT_EQ(doc.page.number, 2);
    EXPECT_EQ(doc.page.count, 2);
    EXPECT_EQ(doc.totalObjectCount(), 1u);
}

TEST(SheetOps, AddPageInsertsAfterCurrent) {
    Document doc = threeSheets();
    // Going back to the first sheet separates "after the current one" from "at the end", which
    // would give the same result with C current.
    doc.setActivePage(0);
    EXPECT_EQ(doc.addPage("D"), 1);
    EXPECT_EQ(layout(doc), "A [D] B C");
    EXPECT_EQ(objectCounts(doc), (std::vector<size_t>{1, 0, 2, 3}));
    expectNumbered(doc);
}

TEST(SheetOps, SetActivePageSwapsContentAndResetsPlaceholder) {
    Document doc = threeSheets();
    ASSERT_EQ(layout(doc), "A B [C]");
    ASSERT_EQ(objectCounts(doc), (std::vector<size_t>{1, 2, 3}));
    doc.selection = {doc.objects[0]->id};

    // 2 is the sheet already shown, and -1 and 3 lie outside the list. All three must do nothing,
    // and the surviving selection proves that no store and load took place, since a real switch
    // clears it.
    for (int32_t bad : {2, -1, 3}) {
        doc.setActivePage(bad);
        EXPECT_EQ(layout(doc), "A B [C]") << bad;
        EXPECT_EQ(doc.selection.size(), 1u) << bad;
    }

    doc.setActivePage(0);
    EXPECT_EQ(layout(doc), "[A] B C");
    EXPECT_EQ(objectCounts(doc), (std::vector<size_t>{1, 2, 3}));
    EXPECT_TRUE(doc.selection.empty());
    // After the load, the entry for the current sheet returns to default page values, so no second
    // copy of its setup can go out of date. Only number and count remain filled in.
    const PageInfo& placeholder = doc.pages[0].info;
    EXPECT_EQ(placeholder.paperWidth, 420);
    EXPECT_EQ(placeholder.paperHeight, 297);
    EXPECT_EQ(placeholder.scale, 1);
    EXPECT_EQ(placeholder.textHeight, 3.5);
    EXPECT_TRUE(placeholder.sheetTemplate.name.empty());
    EXPECT_TRUE(placeholder.fields.empty());
    EXPECT_TRUE(placeholder.name.empty());
    EXPECT_EQ(placeholder.number, 1);
    EXPECT_EQ(placeholder.count, 3);
    EXPECT_TRUE(doc.pages[0].objects.empty());
    expectNumbered(doc);

    // A stale list left in the placeholder is neither loaded nor counted.
    doc.pages[0].objects.push_back(std::make_shared<const Object>(line()));
    // 1 + 2 + 3 = 6; counting the stray line in the placeholder would give 7. The switch below
    // then overwrites it with the real content of sheet A.
    EXPECT_EQ(doc.totalObjectCount(), 6u);
    doc.setActivePage(1);
    EXPECT_EQ(objectCounts(doc), (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(doc.totalObjectCount(), 6u);
}

TEST(SheetOps, ErasePage) {
    struct Case {
        const char* what;
        int32_t current, erased;
        const char* layout;
        std::vector<size_t> counts;
    };
    // When the current sheet is erased, the one before it becomes current, or the new first one if
    // there is none before: erasing B from A B C shows A, not C. Erasing another sheet keeps the
    // current one and only shifts its index if needed.
    const Case cases[] = {
        {"current first", 0, 0, "[B] C", {2, 3}},
        {"current last", 2, 2, "A [B]", {1, 2}},
        {"current middle", 1, 1, "[A] C", {1, 3}},
        {"before current", 2, 0, "B [C]", {2, 3}},
        {"after current", 0, 1, "[A] C", {1, 3}},
        {"out of range", 1, 3, "A [B] C", {1, 2, 3}},
        {"negative", 1, -1, "A [B] C", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Document doc = threeSheets();
        doc.setActivePage(c.current);
        doc.erasePage(c.erased);
        EXPECT_EQ(layout(doc), c.layout) << c.what;
        EXPECT_EQ(objectCounts(doc), c.counts) << c.what;
        expectNumbered(doc);
    }
}

TEST(SheetOps, ErasingDownToOneSheetEmptiesTheList) {
    // With A current, erasing it must load B from the list before the list is emptied. With B
    // current, its content is already in the document and must not be overwritten by the
    // placeholder.
    for (int32_t current : {0, 1}) {
        Document doc;
        doc.page.name = "A";
        doc.add(line());
        doc.addPage("B");
        doc.add(line());
        doc.add(line());
        doc.setActivePage(current);
        doc.erasePage(0);
        EXPECT_TRUE(doc.pages.empty());
        EXPECT_EQ(doc.activePage, 0);
        EXPECT_EQ(doc.page.name, "B");
        EXPECT_EQ(doc.objects.size(), 2u);
        expectNumbered(doc);

        doc.erasePage(0);  // the only sheet stays
        EXPECT_EQ(doc.page.name, "B");
        EXPECT_EQ(doc.objects.size(), 2u);
    }
}

TEST(SheetOps, MovePageKeepsTheCurrentSheet) {
    struct Case {
        int32_t current, from, to;
        const char* layout;
        int32_t active;
    };
    // The target is the index the sheet has after the move: taking A from 0 to 2 gives B C A. The
    // active index follows the current sheet, so with B current it drops from 1 to 0. An index
    // outside the list changes nothing.
    const Case cases[] = {
        {1, 0, 2, "[B] C A", 0},
        {1, 2, 0, "C A [B]", 2},
        {1, 1, 0, "[B] A C", 0},
        {0, 0, 2, "B C [A]", 2},
        {0, 2, 1, "[A] C B", 0},
        {1, 1, 1, "A [B] C", 1},
        {1, 0, 3, "A [B] C", 1},
        {1, -1, 0, "A [B] C", 1},
    };
    for (const Case& c : cases) {
        Document doc = threeSheets();
        doc.setActivePage(c.current);
        const std::string name = doc.page.name;
        const size_t held = doc.objects.size();
        doc.movePage(c.from, c.to);
        EXPECT_EQ(layout(doc), c.layout) << c.from << "->" << c.to;
        EXPECT_EQ(doc.activePage, c.active);
        EXPECT_EQ(doc.page.name, name);
        EXPECT_EQ(doc.objects.size(), held);
        expectNumbered(doc);
        // Switching afterwards stores and loads the right sheets.
        for (int32_t i = 0; i < 3; ++i) doc.setActivePage(i);
        EXPECT_EQ(doc.totalObjectCount(), 6u);
    }
}

TEST(SheetOps, DocumentWithPageLeavesSourceUntouched) {
    Document doc = threeSheets();
    doc.selection = {doc.objects[0]->id};
    // Kept as a pointer so that the check below can tell sharing from an equal copy: switching
    // sheets in the copied document must not duplicate the objects.
    const auto firstOfB = doc.pages[1].objects[0];

    Document b = documentWithPage(doc, 1);
    EXPECT_EQ(layout(b), "A [B] C");
    EXPECT_EQ(b.objects[0], firstOfB);  // shared, not copied
    EXPECT_TRUE(b.selection.empty());
    expectNumbered(b);

    EXPECT_EQ(layout(doc), "A B [C]");
    EXPECT_EQ(objectCounts(doc), (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(doc.selection.size(), 1u);

    // An index out of range keeps the current sheet but still renumbers.
    doc.page.number = 7;
    Document same = documentWithPage(doc, 5);
    EXPECT_EQ(layout(same), "A B [C]");
    EXPECT_EQ(same.page.number, 3);
    EXPECT_EQ(same.selection.size(), 1u);
}

// A damaged file can leave activePage pointing at no entry of pages: then
// every entry may hold a real sheet, and no operation may drop one of them or
// the sheet the document holds.
TEST(SheetOps, DamagedCurrentIndexLosesNoSheet) {
    for (int32_t damaged : {-1, 2, 9}) {
        Document doc;
        doc.add(line());
        doc.pages.resize(2);
        doc.pages[0].info.name = "A";
        doc.pages[0].objects = {std::make_shared<const Object>(line())};
        doc.pages[1].info.name = "B";
        doc.pages[1].objects = {std::make_shared<const Object>(line()), std::make_shared<const Object>(line())};
        doc.activePage = damaged;
        // With no entry acting as placeholder, both stored lists count in full: 1 held by the
        // document, 1 in A and 2 in B.
        const uint64_t total = doc.totalObjectCount();
        ASSERT_EQ(total, 4u);

        // These four calls must end where they began: A and B still listed and the document still
        // holding its own line. Storing the current sheet into an entry, or loading one over it,
        // would lose objects and change the total.
        doc.setActivePage(0);
        doc.addPage("C");
        doc.erasePage(0);
        doc.erasePage(1);
        EXPECT_EQ(doc.totalObjectCount(), total) << damaged;
        ASSERT_EQ(doc.pages.size(), 2u) << damaged;
        EXPECT_EQ(doc.pages[0].info.name, "A") << damaged;
        EXPECT_EQ(doc.pages[1].info.name, "B") << damaged;
        EXPECT_EQ(doc.objects.size(), 1u) << damaged;
    }
}

// A stored sheet's list is plain data that readers and commands may edit;
// after switching back to it, new ids must still avoid every id it holds.
TEST(SheetOps, IdsStayUniqueAfterAStoredSheetWasEdited) {
    Document doc;
    for (int k = 0; k < 3; ++k) doc.add(line());
    doc.addPage("B");
    Object edited = line();
    edited.id = 50;
    // Written straight into the stored list, past doc.add, so nothing has told the document that
    // id 50 is now taken. Switching back to the sheet has to find that out.
    doc.pages[0].objects[0] = std::make_shared<const Object>(std::move(edited));
    doc.setActivePage(0);

    Object read = line();
    read.id = 50;
    // 50 is now in use on this sheet, so this object must receive another id; the line added after
    // it must avoid both.
    doc.add(std::move(read));
    doc.add(line());
    std::vector<int32_t> ids;
    for (const auto& o : doc.objects) ids.push_back(o->id);
    // adjacent_find compares neighbours only, so the ids are sorted first to bring equal ones
    // together. Three original lines and two added ones make 5.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 5u);
}
