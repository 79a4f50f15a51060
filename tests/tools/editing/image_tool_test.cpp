/*
 * Runs the reference image tool with the file dialog replaced by a hook that returns a prepared
 * path. Activation asks for the file and ends the tool at once if the dialog is cancelled or the
 * file is refused. Otherwise a first corner is taken, then a second point or a typed width, and
 * the height follows from the picture's proportions. The placed object holds four corners and a
 * file name relative to the project's folder. The last test calls the copying function directly,
 * without the tool.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "../../files/image_fixtures.h"
#include "app_test_support.h"
#include "gfx/image.h"
#include "model/images.h"
#include "platform/dialogs.h"
#include "workspace/template_design.h"
#include "tools/editing/image_tool.h"
#include "real_tools_fixtures.h"
#include "view/scene_frame.h"

// The reference image tool driven as the shell drives it: the file dialog
// answered by the test, corners and widths handed in, the document read.

namespace {

// One message serves each kind of refused file: wrong content, too large, or not a regular file.
constexpr const char* kUnreadable = "No se ha podido leer la imagen (se admiten PNG y JPG).";
constexpr const char* kPlaced =
    "Imagen colocada. Elígela con un clic para moverla, escalarla, borrarla o cambiar su transparencia.";

// An RGB PNG of flat grey, made without any encoder of ours.
std::string greyPng(uint32_t width, uint32_t height) {
    // Three bytes per pixel at 8 bits a channel. The cast comes first so that the product is
    // worked out in size_t and not in 32 bits.
    return makePng(width, height, 8, 2, std::string(size_t(width) * height * 3, '\x80'));
}

class ImageToolTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        std::filesystem::create_directories(project.path() + "sub");
        sceneHooks().projectFolder = [this] { return project.path(); };
        // Keeps the request so that a test can check the title and filters, and treats an empty
        // answer as a cancelled dialog.
        setFileDialogHook(DialogBackend{[this](const FileDialogRequest& r, std::string& path) {
                                            request = r;
                                            path = answer;
                                            return answer.empty() ? DialogResult::Cancelled : DialogResult::Chosen;
                                        },
                                        nullptr});
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be removed before it is destroyed.
        setFileDialogHook({});
        sceneHooks().projectFolder = nullptr;
        templateDesignState().active = false;
        ToolsTest::TearDown();
    }
    // Starts the tool with the file the dialog will give ("" cancels); the
    // tool, or null when its start ended it.
    Tool* startWith(const std::string& path) {
        // Set before activation, because the dialog is asked for while the tool starts.
        answer = path;
        activateTool(findToolIndex("Imagen"));
        return activeTool();
    }
    // The tool has placed its picture (or ended) and waits to be dropped.
    static bool done() { return !activeTool() || activeTool()->finished; }
    // Gives an empty list when there is no object, so a test fails on its size check instead of
    // following a null pointer.
    std::vector<Vec3> corners() const {
        auto o = lastObject();
        return o ? o->controlPoints.get() : std::vector<Vec3>{};
    }

    FreshFolder project;  // the project's folder
    FreshFolder elsewhere;
    std::string answer;
    FileDialogRequest request;
};

TEST_F(ImageToolTest, ATypedWidthGivesTheHeightOfTheProportionsAboveAndRightOfTheCorner) {
    writeWhole(project.file("sub/plano.png"), greyPng(400, 200));
    Tool* tool = startWith(project.file("sub/plano.png"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(request.title, "Imagen de referencia");
    EXPECT_EQ(request.filterName, "Imágenes");
    EXPECT_EQ(request.extensions, "png;jpg;jpeg");
    EXPECT_EQ(tool->prompt(), "Primera esquina de la imagen");
    EXPECT_FALSE(number(100));  // no corner yet: the width is declined
    point({10, 20, 0});
    EXPECT_EQ(tool->prompt(), "Esquina opuesta (marca el ancho)  ·  o escribe el ancho");
    // The picture is 400 × 200, so a width of 100 gives a height of 50 and the far corner is (110,
    // 70).
    ASSERT_TRUE(number(100));
    EXPECT_TRUE(done());
    ASSERT_EQ(doc().objects.size(), 1u);
    const auto image = lastObject();
    EXPECT_EQ(image->annot, AnnotImage);
    EXPECT_EQ(image->name, "Imagen");
    // Inside the project's folder the picture is named by its path there.
    EXPECT_EQ(image->text.get(), "sub/plano.png");
    // For an image p0 is the opacity: half here, and full inside a template.
    EXPECT_DOUBLE_EQ(image->p0, 0.5);
    const std::vector<Vec3> c = corners();
    ASSERT_EQ(c.size(), 4u);
    expectNear(c[0], {10, 20, 0}, 1e-6);
    expectNear(c[1], {110, 20, 0}, 1e-6);
    expectNear(c[2], {110, 70, 0}, 1e-6);
    expectNear(c[3], {10, 70, 0}, 1e-6);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(statusText(), kPlaced);
}

TEST_F(ImageToolTest, AClickBelowAndLeftPutsTheUpperRightCornerAtTheFirstAndKeepsTheProportions) {
    writeWhole(elsewhere.file("foto.png"), greyPng(400, 200));
    startWith(elsewhere.file("foto.png"));
    point({0, 0, 0});
    point({0, 0, 0});  // on the first corner: ignored, still waiting
    EXPECT_FALSE(done());
    EXPECT_TRUE(doc().objects.empty());
    // The width is the 40 units in x, and the proportions make the height 20. The −5 serves only
    // to say that the picture goes downwards.
    point({-40, -5, 0});
    const std::vector<Vec3> c = corners();
    ASSERT_EQ(c.size(), 4u);
    // Corners run anticlockwise from the lower left whichever way the second point lies, so the
    // first point clicked is now c[2].
    expectNear(c[0], {-40, -20, 0});
    expectNear(c[1], {0, -20, 0});
    expectNear(c[2], {0, 0, 0});
    expectNear(c[3], {-40, 0, 0});
    // From another folder the picture is copied beside the project.
    EXPECT_EQ(lastObject()->text.get(), "foto.png");
    EXPECT_EQ(readWhole(project.file("foto.png")), greyPng(400, 200));
}

TEST_F(ImageToolTest, ThePreviewIsTheClosedRectangleOfTheCursor) {
    writeWhole(project.file("p.png"), greyPng(400, 200));
    startWith(project.file("p.png"));
    ToolPreview none;
    // Without a first corner there is no rectangle to show.
    activeTool()->drawPreview({5, 5, 0}, Plane{}, none);
    point({0, 0, 0});
    EXPECT_TRUE(none.polylines.empty());
    ToolPreview preview;
    // Width 20 gives height 10, drawn below the first corner because the cursor is under it.
    activeTool()->drawPreview({20, -3, 0}, Plane{}, preview);
    ASSERT_EQ(preview.polylines.size(), 1u);
    EXPECT_EQ(preview.closedFlags[0], 1);
    const std::vector<Vec3>& r = preview.polylines[0];
    ASSERT_EQ(r.size(), 4u);
    expectNear(r[0], {0, -10, 0});
    expectNear(r[1], {20, -10, 0});
    expectNear(r[2], {20, 0, 0});
    expectNear(r[3], {0, 0, 0});
}

TEST_F(ImageToolTest, AnUpperCaseJpegNameIsReadAsAJpeg) {
    gfx::Image img;
    img.width = 30;
    img.height = 60;
    img.data.assign(size_t(30 * 60 * 4), 200);
    std::string msg;
    ASSERT_TRUE(gfx::exportImage(img, elsewhere.file("foto.jpg"), msg)) << msg;
    // The content stays as written and only the name changes, so the test turns on how the
    // extension is recognised.
    std::filesystem::rename(elsewhere.file("foto.jpg"), elsewhere.file("FOTO.JPEG"));
    startWith(elsewhere.file("FOTO.JPEG"));
    ASSERT_NE(activeTool(), nullptr) << statusText();
    point({0, 0, 0});
    ASSERT_TRUE(number(10));
    const std::vector<Vec3> c = corners();
    ASSERT_EQ(c.size(), 4u);
    // A picture of 30 × 60 placed 10 wide is 20 high.
    expectNear(c[2], {10, 20, 0}, 1e-6);
    EXPECT_EQ(lastObject()->text.get(), "FOTO.JPEG");
}

TEST_F(ImageToolTest, FilesThatAreNoPictureOrTooLargeEndTheToolWithTheMessage) {
    writeWhole(project.file("notas.png"), "esto no es una imagen\n");
    // A sparse file beyond the limit of accepted images: refused by its
    // size before anything is read.
    const std::string huge = project.file("enorme.png");
    // Starts as a readable picture, so its size is the only ground for refusing it.
    writeWhole(huge, greyPng(4, 4));
    // Extending with truncate adds a hole and no written data, so the file passes the limit by one
    // byte at little cost in disk space.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxImageFileBytes) + 1), 0);
    // A pipe named like a picture: refused without waiting for a writer.
    const std::string pipe = project.file("tuberia.png");
    // Opening a pipe for reading normally blocks until something opens it for writing, so a tool
    // that simply opened the file would hang the test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {project.file("notas.png"), huge, pipe}) {
        // Cleared each time, or the message left by the previous file would satisfy the check.
        setStatus("");
        startWith(path);
        EXPECT_EQ(activeTool(), nullptr) << path;
        EXPECT_EQ(statusText(), kUnreadable) << path;
    }
    EXPECT_TRUE(doc().objects.empty());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ImageToolTest, ACancelledDialogEndsTheToolSilently) {
    setStatus("");
    startWith("");
    EXPECT_EQ(activeTool(), nullptr);
    EXPECT_EQ(statusText(), "");
}

TEST_F(ImageToolTest, InsideATemplateThePictureIsOpaqueAndSaysWhereItGoes) {
    templateDesignState().active = true;
    enterSheets();
    writeWhole(project.file("logo.png"), greyPng(100, 100));
    startWith(project.file("logo.png"));
    point({0, 0, 0});
    // The picture is square, so a width of 30 makes it 30 high, and the 1 only gives the
    // direction.
    point({30, 1, 0});
    ASSERT_EQ(doc().objects.size(), 1u);
    EXPECT_DOUBLE_EQ(lastObject()->p0, 1.0);
    EXPECT_EQ(statusText(), "Imagen colocada: irá dentro de la plantilla.");
}

TEST(KeepImageBesideProject, ANameTakenByAnotherPictureGetsANumberAndTheSamePictureIsReused) {
    FreshFolder project, elsewhere;
    const std::string a = greyPng(2, 2), b = greyPng(3, 3);
    writeWhole(project.file("plano.png"), a);
    writeWhole(elsewhere.file("plano.png"), b);
    std::string ref;
    // The name is taken by different content, so the copy gets the number 2 and the file already
    // there is left as it was.
    ASSERT_TRUE(keepImageBesideProject(elsewhere.file("plano.png"), b, project.path(), ref));
    EXPECT_EQ(ref, "plano-2.png");
    EXPECT_EQ(readWhole(project.file("plano-2.png")), b);
    EXPECT_EQ(readWhole(project.file("plano.png")), a);
    ref.clear();
    // The same bytes are now found under plano-2.png, so that name is given back and no third file
    // is needed.
    ASSERT_TRUE(keepImageBesideProject(elsewhere.file("plano.png"), b, project.path(), ref));
    EXPECT_EQ(ref, "plano-2.png");
    // A folder that takes no files: no reference.
    ASSERT_EQ(::chmod(project.path().c_str(), 0500), 0);
    ref = "antes";
    // No file in the folder has this content, so a write is needed. The result is kept in a
    // variable so that the permissions are restored before anything is checked.
    const bool copied = keepImageBesideProject(elsewhere.file("plano.png"), greyPng(5, 5), project.path(), ref);
    ::chmod(project.path().c_str(), 0700);
    // Root may write despite the permission bits, so the refusal can be checked only for other
    // users. A failed copy must leave the reference untouched.
    if (::geteuid() != 0) {
        EXPECT_FALSE(copied);
        EXPECT_EQ(ref, "antes");
    }
}

}  // namespace
