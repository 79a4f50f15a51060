#include "sheets/orphan_frames.h"

#include <gtest/gtest.h>

#include "model/document.h"
#include "workspace/shell_services.h"

namespace {

Object viewport(const std::string& name) {
    Object o;
    o.annot = AnnotViewport;
    o.extras.edit().vp.edit().name = name;
    o.points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    o.closed = true;
    return o;
}

// A callout group with one line object in it, on the current sheet.
int32_t callout(Document& doc, const std::string& groupName) {
    const int32_t g = doc.addGroup(groupName, false);
    Object line = newCurveObject({{0, 0, 0}, {5, 5, 0}}, false, "marco", activeDocument().currentLayer);
    line.groupId = g;
    doc.add(line);
    return g;
}

TEST(OrphanDetailFrames, NamesWindowsThatNoSheetHolds) {
    Document doc;
    doc.holdsSheets = true;
    doc.add(viewport("Detalle A"));
    callout(doc, "Marco de detalle \u00ABDetalle A\u00BB");   // window exists
    callout(doc, "Marco de detalle \u00ABDetalle B\u00BB");   // missing
    callout(doc, "Marco de detalle \u00ABDetalle B\u00BB");   // same missing window once
    callout(doc, "Marco de detalle \u00ABSin cierre");         // no closing mark: ignored
    callout(doc, "Otro grupo \u00ABDetalle C\u00BB");          // not a callout
    doc.addGroup("Marco de detalle \u00ABDetalle D\u00BB", false);  // no member left: ignored
    callout(doc, "Marco de detalle \u00AB\u00BB");              // empty name, no such window
    EXPECT_EQ(orphanDetailFrames(doc), (std::vector<std::string>{"Detalle B", ""}));
}

TEST(OrphanDetailFrames, WindowOnAnotherSheetCounts) {
    Document doc;
    doc.holdsSheets = true;
    callout(doc, "Marco de detalle \u00ABDetalle E\u00BB");
    EXPECT_EQ(orphanDetailFrames(doc), std::vector<std::string>{"Detalle E"});
    doc.addPage("Segunda");  // the new sheet becomes current
    doc.add(viewport("Detalle E"));
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(orphanDetailFrames(doc).empty());
    doc.setActivePage(0);  // the callout's sheet current, the window elsewhere
    EXPECT_TRUE(orphanDetailFrames(doc).empty());
}

}  // namespace
