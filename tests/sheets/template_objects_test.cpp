// A sheet template as drawing objects and back: the design sheet built from
// a template, the template collected from drawn objects (fills over white
// paper, texts by line, curves as lines, images with their bytes and
// rotation), and the round trip that keeps bold texts bold.

#include "sheets/template_objects.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fresh_folder.h"
#include "model/images.h"
#include "platform/files.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg";

Document sheet() {
    Document d;
    d.holdsSheets = true;
    d.layers[0].color = Color3{0, 0, 0};
    return d;
}

Object solidHatch(std::vector<Vec3> loop, Color3 c, double opacity) {
    Object o;
    o.annot = AnnotHatch;
    o.extras.edit().hatchLoops = std::vector<std::vector<Vec3>>{std::move(loop)};
    o.hasColor = true;
    o.color = c;
    o.p1 = opacity;
    return o;
}

Object text(const std::string& s, Vec3 at, double height) {
    Object o;
    o.annot = AnnotText;
    o.text = s;
    o.textHeight = height;
    o.controlPoints = std::vector<Vec3>{at};
    return o;
}

TEST(TemplateObjects, TranslucentSolidFillsBecomeTheColourTheyShowOverPaper) {
    struct Case {
        double opacity;
        Color3 fill;
    } cases[] = {{0.5, {227, 127, 127}}, {0, {241, 191, 191}}, {-1, {241, 191, 191}}, {1, {200, 0, 0}}};
    for (const Case& c : cases) {
        Document d = sheet();
        d.add(solidHatch({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, {200, 0, 0}, c.opacity));
        const SheetTemplate t = collectTemplate(d, "T", "");
        ASSERT_EQ(t.rects.size(), 1u) << c.opacity;
        EXPECT_EQ((Color3{t.rects[0].r, t.rects[0].g, t.rects[0].b}), c.fill) << c.opacity;
        EXPECT_DOUBLE_EQ(t.rects[0].width, 10);
        EXPECT_DOUBLE_EQ(t.rects[0].height, 5);
    }
}

TEST(TemplateObjects, TextsGoLineByLineAndCurvesBecomeLinesInPaperMillimetres) {
    Document d = sheet();
    d.add(text("A\nB", {10, 20, 0}, 3.5));
    Object closed;
    closed.points = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    closed.closed = true;
    d.add(closed);
    Object open = closed;
    open.closed = false;
    open.lineWeight = 0.5;
    d.add(open);
    const SheetTemplate t = collectTemplate(d, "Caja", "");
    EXPECT_EQ(t.name, "Caja");
    ASSERT_EQ(t.texts.size(), 2u);
    EXPECT_EQ(t.texts[0].text, "A");
    EXPECT_DOUBLE_EQ(t.texts[0].x, 10);
    EXPECT_DOUBLE_EQ(t.texts[0].y, 20);
    EXPECT_EQ(t.texts[1].text, "B");
    EXPECT_DOUBLE_EQ(t.texts[1].x, 10);
    EXPECT_NEAR(t.texts[1].y, 14.4, 1e-12);  // 20 − 1.6 · 3.5
    EXPECT_DOUBLE_EQ(t.texts[1].size, 3.5);
    ASSERT_EQ(t.lines.size(), 7u);  // four for the closed curve, three for the open one
    EXPECT_DOUBLE_EQ(t.lines[3].x1, 0);
    EXPECT_DOUBLE_EQ(t.lines[3].y1, 3);
    EXPECT_DOUBLE_EQ(t.lines[3].x2, 0);
    EXPECT_DOUBLE_EQ(t.lines[3].y2, 0);
    EXPECT_DOUBLE_EQ(t.lines[0].width, 0.25);
    EXPECT_DOUBLE_EQ(t.lines[4].width, 0.5);

    // A sheet at 1:2 holds the same drawing at half its paper size.
    d.page.scale = 2;
    const SheetTemplate scaled = collectTemplate(d, "Caja", "");
    EXPECT_DOUBLE_EQ(scaled.texts[0].x, 20);
    EXPECT_DOUBLE_EQ(scaled.texts[0].size, 3.5);
    EXPECT_DOUBLE_EQ(scaled.lines[0].x2, 8);
}

TEST(TemplateObjects, WindowsHiddenAndConstructionObjectsAreNotCollected) {
    Document d = sheet();
    d.layers.push_back(Layer{});
    d.layers[1].construction = true;
    Object onConstruction = text("{X}", {0, 0, 0}, 3.5);
    onConstruction.layer = 1;
    d.add(onConstruction);
    Object hidden = text("{Y}", {0, 0, 0}, 3.5);
    hidden.hidden = true;
    d.add(hidden);
    Object window;
    window.annot = AnnotViewport;
    window.points = {{0, 0, 0}, {10, 0, 0}};
    d.add(window);
    const SheetTemplate t = collectTemplate(d, "T", "");
    EXPECT_TRUE(t.texts.empty());
    EXPECT_TRUE(t.lines.empty());
}

TEST(TemplateObjects, ATemplateComesBackFromItsOwnDesignSheet) {
    FreshFolder folder;
    const std::string pictures = folder.path().substr(0, folder.path().size() - 1);
    SheetTemplate t;
    t.name = "Cajet\u00edn";
    t.width = 297;
    t.height = 210;
    t.rects.push_back({5, 5, 287, 200, 10, 20, 30});
    t.polygons.push_back({{{0, 0}, {50, 0}, {50, 20}, {0, 20}}, 200, 0, 0});  // an axis-parallel rectangle
    t.polygons.push_back({{{0, 0}, {50, 0}, {25, 30}}, 0, 0, 200});
    t.lines.push_back({10, 10, 100, 10, 0.25, 0, 0, 0});
    t.lines.push_back({10, 20, 100, 40, 0.7, 255, 0, 0});
    t.texts.push_back({200, 15, 5, true, 0, 0, 0, "{TITULO}"});
    t.texts.push_back({200, 25, 2.5, false, 0, 120, 0, "Escala {ESCALA}"});
    t.images.push_back({20, 150, 40, 20, kPng, 30});
    t.images.push_back({100, 150, 30, 10, kJpeg, 270});

    std::vector<std::string> temp;
    const Document d = buildTemplateDocument(t, 3.5, pictures, temp);
    EXPECT_TRUE(d.holdsSheets);
    EXPECT_EQ(d.page.name, "Plantilla \u00abCajet\u00edn\u00bb");
    EXPECT_DOUBLE_EQ(d.page.paperWidth, 297);
    ASSERT_EQ(d.layers.size(), 1u);
    EXPECT_EQ(d.layers[0].name, "Plantilla");
    EXPECT_EQ(temp, (std::vector<std::string>{pictures + "/Fendro.logo0.png", pictures + "/Fendro.logo1.jpg"}));
    ASSERT_EQ(d.objects.size(), 9u);
    // A black line of 0.25 mm takes both from its layer; the other keeps its own.
    EXPECT_FALSE(d.objects[3]->hasColor);
    EXPECT_LT(d.objects[3]->lineWeight, 0);
    EXPECT_TRUE(d.objects[4]->hasColor);
    EXPECT_DOUBLE_EQ(d.objects[4]->lineWeight, 0.7);
    // The pictures are referred to by plain names inside the folder.
    EXPECT_EQ(*d.objects[7]->text, "Fendro.logo0.png");
    EXPECT_FALSE(isUnsafeReference(*d.objects[7]->text));

    const SheetTemplate back = collectTemplate(d, t.name, pictures);
    EXPECT_DOUBLE_EQ(back.width, 297);
    EXPECT_DOUBLE_EQ(back.height, 210);
    ASSERT_EQ(back.rects.size(), 2u);
    EXPECT_DOUBLE_EQ(back.rects[1].width, 50);
    EXPECT_EQ(back.rects[1].r, 200);
    ASSERT_EQ(back.polygons.size(), 1u);
    EXPECT_EQ(back.polygons[0].points.size(), 3u);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(back.lines[0].width, 0.25);
    EXPECT_EQ(back.lines[0].r, 0);
    EXPECT_DOUBLE_EQ(back.lines[1].width, 0.7);
    EXPECT_EQ(back.lines[1].r, 255);
    ASSERT_EQ(back.texts.size(), 2u);
    EXPECT_TRUE(back.texts[0].bold);  // opening and saving unchanged keeps a bold text bold
    EXPECT_FALSE(back.texts[1].bold);
    EXPECT_EQ(back.texts[1].g, 120);
    ASSERT_EQ(back.images.size(), 2u);
    EXPECT_EQ(back.images[0].data, kPng);
    EXPECT_NEAR(back.images[0].rotation, 30, 1e-9);
    EXPECT_NEAR(back.images[0].x, 20, 1e-9);  // turned about its centre, which stays
    EXPECT_NEAR(back.images[0].y, 150, 1e-9);
    EXPECT_NEAR(back.images[0].width, 40, 1e-9);
    EXPECT_EQ(back.images[1].data, kJpeg);
    EXPECT_NEAR(back.images[1].rotation, -90, 1e-9);  // 270 comes back as −90
    EXPECT_NEAR(back.images[1].x, 100, 1e-9);
}

TEST(TemplateObjects, PicturesAreNumberedOverTheTemplateAndUnreadableOnesLeftOut) {
    FreshFolder folder;
    const std::string pictures = folder.path().substr(0, folder.path().size() - 1);
    // A folder in the way of the first picture's file.
    std::filesystem::create_directories(pictures + "/Fendro.logo0.png");
    SheetTemplate t;
    t.name = "T";
    t.width = 210;
    t.height = 297;
    t.images.push_back({0, 0, 10, 10, kPng, 0});
    t.images.push_back({20, 0, 10, 10, kPng, 0});
    std::vector<std::string> temp;
    Document d = buildTemplateDocument(t, 3.5, pictures, temp);
    EXPECT_EQ(temp, std::vector<std::string>{pictures + "/Fendro.logo1.png"});
    ASSERT_EQ(d.objects.size(), 1u);

    // A picture file over the size limit is not read at all (a sparse file:
    // nothing of it is on the disk).
    {
        std::ofstream big(pictures + "/grande.png");
    }
    ASSERT_EQ(::truncate((pictures + "/grande.png").c_str(), off_t(kMaxImageFileBytes) + 1), 0);
    Plane frame;
    d.add(makeImageObject("grande.png", frame, 10, 10, 1, 0));
    const SheetTemplate back = collectTemplate(d, "T", pictures);
    ASSERT_EQ(back.images.size(), 1u);
    EXPECT_NEAR(back.images[0].x, 20, 1e-9);

    // Without a folder for the pictures none is placed.
    std::vector<std::string> none;
    EXPECT_EQ(buildTemplateDocument(t, 3.5, "", none).objects.size(), 0u);
    EXPECT_TRUE(none.empty());
}

}  // namespace
