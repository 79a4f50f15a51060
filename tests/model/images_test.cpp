/*
 * Checks pictures as drawing objects, as older sheet placements that get converted into such
 * objects, and as files read from the project folder. The object tests build images from a frame
 * and look at corners, opacity, rotation and the ids given on conversion. The file tests work in a
 * scratch folder holding real files, FIFOs and links, and verify that a refused read leaves the
 * caller's buffer as it was. One of them repeats the checks in child processes where the openat2
 * system call is missing. The last test covers small helpers for text, alpha and ordering.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "model/document.h"
#include "model/images.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Object imageAt(Vec3 o, Vec3 u, Vec3 v, double w, double h, std::string ref = "a.png") {
    Plane f;
    f.origin = o;
    f.u = u;
    f.v = v;
    return makeImageObject(ref, f, w, h, 1, 0);
}

// The frame keeps its default value, so a test that needs other directions sets them afterwards.
SheetImage placement(double w, double h, std::string ref = "a.png", int32_t layer = 0) {
    SheetImage s;
    s.reference = std::move(ref);
    s.width = w;
    s.height = h;
    s.layer = layer;
    return s;
}

std::shared_ptr<const Object> shared(Object o) { return std::make_shared<const Object>(std::move(o)); }

// Tests push this straight into an object list to plant an exact id, bypassing Document::add and
// its numbering.
Object segmentWithId(int32_t id) {
    Object o;
    o.id = id;
    o.points = {{0, 0, 0}, {1, 0, 0}};
    return o;
}

// A scratch folder that goes away with the test.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer. If it fails the path
        // stays empty, which the tests assert against before they create anything.
        std::string tmpl = ::testing::TempDir() + "fendro_images_XXXXXX";
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempFolder() {
        // The empty check keeps the command from running when no folder was made.
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
        FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

private:
    std::string path_;
};

// Runs check in a child process in which openat2 fails with ENOSYS, as on
// an old kernel or under a container's filter. 1 when the check held, 0 when
// not, 2 when the filter could not be set, -1 when the child failed.
int withoutOpenat2(const std::function<bool()>& check) {
    // A seccomp filter cannot be removed once set, so it goes into a child process and the test
    // program keeps its own openat2.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The program loads the system call number and compares it with openat2. On a match it
        // falls through to the ENOSYS return; otherwise it jumps over one instruction to the one
        // that allows the call.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog prog{static_cast<unsigned short>(std::size(filter)), filter};
        // The kernel accepts a filter from an unprivileged process only after no_new_privs is set,
        // so this order matters. Leaving through _exit skips the exit handlers and buffered output
        // inherited from the parent.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
            ::_exit(2);
        ::_exit(check() ? 1 : 0);
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it is reported as -1 instead of passing for
    // a failed check.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(ImageObject, CornersOpacityAndOutline) {
    Object o = imageAt({1, 2, 0}, {1, 0, 0}, {0, 1, 0}, 4, 3);
    EXPECT_EQ(o.annot, AnnotImage);
    EXPECT_EQ(o.name, "Imagen");
    EXPECT_EQ(o.id, 0);
    ASSERT_EQ(o.controlPoints.size(), 4u);
    // Corners run from the origin along u, then to the opposite corner, then along v. With width 4
    // and height 3 from (1, 2) the opposite corner is (5, 5) and the last one (1, 5).
    EXPECT_EQ(o.controlPoints[2], (Vec3{5, 5, 0}));
    EXPECT_EQ(o.controlPoints[3], (Vec3{1, 5, 0}));
    EXPECT_FALSE(boxIsEmpty(o.bounds));

    // Resizing keeps the origin corner and the side directions, so 2 by 1 from (1, 2) ends at (3,
    // 3).
    Object r = resizedImageObject(o, 2, 1);
    EXPECT_EQ(r.controlPoints[0], (Vec3{1, 2, 0}));
    EXPECT_EQ(r.controlPoints[2], (Vec3{3, 3, 0}));

    // An object without corners has no side directions to follow; it still gets four corners, all
    // at the zero point.
    Object bare;
    Object cornered = resizedImageObject(bare, 2, 1);
    ASSERT_EQ(cornered.controlPoints.size(), 4u);
    for (Vec3 p : cornered.controlPoints) EXPECT_EQ(p, (Vec3{0, 0, 0}));

    // Opacity is clamped to 0..1 both when read and when stored, and NaN becomes 0.
    for (auto [in, out] : {std::pair{-0.5, 0.0}, {1.5, 1.0}, {kNaN, 0.0}, {0.25, 0.25}}) {
        Object t;
        t.p0 = in;
        EXPECT_EQ(imageOpacity(t), out) << in;
        EXPECT_EQ(withImageOpacity(o, in).p0, out) << in;
    }
}

TEST(ImageObject, FrameRotationAndDegenerateCorners) {
    ImageFrame f = imageFrame(imageAt({0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 2, 3));
    EXPECT_NEAR(f.rotation, 90, 1e-12);
    EXPECT_DOUBLE_EQ(f.width, 2);
    EXPECT_DOUBLE_EQ(f.height, 3);

    // The same u direction gave 90 degrees in the XY plane and gives 0 in this vertical one, so
    // the zero direction depends on the plane of the image.
    f = imageFrame(imageAt({5, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 3));
    EXPECT_NEAR(f.rotation, 0, 1e-12);
    EXPECT_EQ(f.u, (Vec3{0, 1, 0}));

    // Upside down in the XY plane: the half turn is +180, never −180.
    f = imageFrame(imageAt({0, 0, 0}, {-1, 0, 0}, {0, -1, 0}, 1, 1));
    EXPECT_DOUBLE_EQ(f.rotation, 180);

    // With a corner missing the whole frame comes back as zeros, even though the first corner is
    // still at (1, 1, 1).
    Object three = imageAt({1, 1, 1}, {1, 0, 0}, {0, 1, 0}, 1, 1);
    three.controlPoints.edit().pop_back();
    f = imageFrame(three);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.origin, (Vec3{0, 0, 0}));
    EXPECT_EQ(f.u, (Vec3{0, 0, 0}));
}

TEST(ImageDocument, CountVisitAndStrip) {
    Document doc;
    doc.add(imageAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, "uno.png"));
    doc.add(segmentWithId(0));
    EXPECT_EQ(doc.imageCount(), 1);
    EXPECT_TRUE(hasImages(doc));

    doc.pages.resize(2);
    doc.activePage = 0;
    Object other = imageAt({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, "dos.png");
    // Page 0 is active and its objects live in doc.objects, so this image sits on a stored page;
    // the visit must reach both places.
    doc.pages[1].objects.push_back(shared(other));
    doc.sheetImages.push_back(placement(1, 1));

    std::vector<std::string> seen;
    // The callback returns whether it accepts a reference, and the visit returns how many were
    // refused: here just "dos.png". The placement in sheetImages is not visited.
    int32_t refused = doc.visitImages([&](const std::string& r) {
        seen.push_back(r);
        return r == "uno.png";
    });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"uno.png", "dos.png"}));

    Document plain = withoutImages(doc);
    EXPECT_FALSE(hasImages(plain));
    EXPECT_EQ(plain.objects.size(), 1u);
    // Sheet placements survive the stripping, and hasImages does not count them.
    EXPECT_EQ(plain.sheetImages.size(), 1u);
    EXPECT_TRUE(hasImages(doc));  // the source keeps its images
    EXPECT_EQ(doc.objects.size(), 2u);
}

TEST(ImageDocument, ConvertGivesFreshIdsAboveEveryIdInUse) {
    Document doc;
    doc.nextObjectId = 3;  // lagging behind the ids read from the file
    doc.objects.push_back(shared(segmentWithId(3)));
    doc.objects.push_back(shared(segmentWithId(12)));
    doc.pages.resize(2);
    // The highest id in use is on a page that is not active, so numbering has to look beyond
    // doc.objects and start at 21.
    doc.pages[1].objects.push_back(shared(segmentWithId(20)));
    // Only the first and fourth placements become objects: the others have a zero width, a NaN
    // height or a web address as reference. They get ids 21 and 22, the one on the stored page
    // gets 23, and the counter ends at 24.
    doc.sheetImages = {placement(1, 1, "a.png", 0), placement(0, 1), placement(1, kNaN),
                       placement(2, 2, "b.png", 9), placement(1, 1, "http://x/a.png")};
    doc.pages[1].images = {placement(3, 3, "c.png")};

    doc.convertSheetImages();
    EXPECT_TRUE(doc.sheetImages.empty());
    EXPECT_TRUE(doc.pages[1].images.empty());
    ASSERT_EQ(doc.objects.size(), 4u);
    EXPECT_EQ(doc.objects[2]->id, 21);
    EXPECT_EQ(doc.objects[3]->id, 22);
    EXPECT_EQ(doc.objects[3]->layer, 0);  // layer 9 does not exist
    EXPECT_EQ(doc.objects[3]->text, "b.png");
    ASSERT_EQ(doc.pages[1].objects.size(), 2u);
    EXPECT_EQ(doc.pages[1].objects[1]->id, 23);
    EXPECT_EQ(doc.nextObjectId, 24);

    // Nothing comes in that the repair would have removed: a corner beyond
    // the coordinate limit, a side longer than 1e9, a degenerate side.
    SheetImage far = placement(9e11, 1);
    // The scaled direction multiplies the width, putting the corner near 9e17.
    far.frame.u = {1e6, 0, 0};
    doc.sheetImages = {far, placement(2e9, 1), placement(1e-10, 1)};
    doc.convertSheetImages();
    EXPECT_EQ(doc.objects.size(), 4u);
    // Placements that yield no object are still taken off the list, so they are not tried again.
    EXPECT_TRUE(doc.sheetImages.empty());

    // A counter already ahead is simply continued.
    doc.nextObjectId = 40;
    doc.sheetImages = {placement(1, 1)};
    doc.convertSheetImages();
    EXPECT_EQ(doc.objects.back()->id, 40);
    EXPECT_EQ(doc.nextObjectId, 41);
}

TEST(ImageReference, UnsafeReferences) {
    // Both slash styles separate folders, and ".." is refused only as a whole path component,
    // which is why "a..b.png" and "...png" pass. The last case has bytes above 127, which are
    // negative where char is signed and must not be mistaken for control characters.
    const struct {
        const char* ref;
        bool unsafe;
    } cases[] = {
        {"C:\\fotos\\a.png", false},
        {"fotos/a.png", false},
        {"fotos\\a.png", false},
        {"a..b.png", false},
        {"...png", false},
        {"\\\\srv\\a.png", true},
        {"//srv/a.png", true},
        {"/\\srv/a.png", true},
        {"http://x", true},
        {"file:///etc/passwd", true},
        {"a\tb.png", true},
        {"a\nb.png", true},
        {"/", true},
        {"/home/u/a.png", true},
        {"\\a.png", true},
        {"..", true},
        {"../a.png", true},
        {"fotos/../../a.png", true},
        {"fotos\\..\\a.png", true},
        {"C:\\..\\a.png", true},
        {"ñandú.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isUnsafeReference(c.ref), c.unsafe) << c.ref;
}

TEST(ImageReference, OnlyRegularFilesInsideTheFolder) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    dir.file("a.png", "PNGDATA");
    ASSERT_EQ(::mkdir((dir.path() + "/fotos").c_str(), 0755), 0);
    dir.file("fotos/b.png", "B");

    // This text marks the buffer: finding it again after a refused read shows that nothing was
    // written.
    std::string bytes = "sin tocar";
    EXPECT_TRUE(imageFileUsable("a.png", dir.path()));
    EXPECT_TRUE(readImageFile("a.png", dir.path(), bytes));
    EXPECT_EQ(bytes, "PNGDATA");
    // A backslash in the reference works as a folder separator, and a trailing slash on the folder
    // does no harm.
    EXPECT_TRUE(readImageFile("fotos\\b.png", dir.path() + "/", bytes));
    EXPECT_EQ(bytes, "B");

    // A FIFO is refused at once instead of blocking the program.
    ASSERT_EQ(::mkfifo((dir.path() + "/tubo.png").c_str(), 0644), 0);
    EXPECT_FALSE(imageFileUsable("tubo.png", dir.path()));
    bytes = "sin tocar";
    EXPECT_FALSE(readImageFile("tubo.png", dir.path(), bytes));
    EXPECT_EQ(bytes, "sin tocar");

    // Links that lead to a device or out of the folder are not followed.
    ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "/cero.png").c_str()), 0);
    EXPECT_FALSE(readImageFile("cero.png", dir.path(), bytes));
    // The target really exists, so the refusal cannot come from a dangling link. Its path also
    // begins with the folder's own path, which a plain comparison of prefixes would take for being
    // inside.
    std::string outside = dir.path() + "_fuera.png";
    FILE* f = std::fopen(outside.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(::symlink(outside.c_str(), (dir.path() + "/fuera.png").c_str()), 0);
    EXPECT_FALSE(imageFileUsable("fuera.png", dir.path()));
    ::unlink(outside.c_str());

    // Folders, missing files and refused texts.
    EXPECT_FALSE(imageFileUsable("fotos", dir.path()));
    EXPECT_FALSE(imageFileUsable("falta.png", dir.path()));
    EXPECT_FALSE(imageFileUsable("", dir.path()));
    // Refused for its form: an absolute path is rejected even when it names a file inside the
    // folder, and so is the ".." below that would lead back to it.
    EXPECT_FALSE(imageFileUsable(dir.path() + "/a.png", dir.path()));
    EXPECT_FALSE(imageFileUsable("fotos/../a.png", dir.path()));
    EXPECT_FALSE(imageFileUsable("/dev/zero", dir.path()));
    EXPECT_EQ(bytes, "sin tocar");
}

TEST(ImageReference, NoLinkIsFollowedWhereTheKernelLacksOpenat2) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    dir.file("a.png", "A");
    ASSERT_EQ(::mkdir((dir.path() + "/fotos").c_str(), 0755), 0);
    dir.file("fotos/b.png", "B");
    // This folder lies beside the scratch one, whose destructor will not remove it, so the test
    // deletes it itself before skipping and at the end.
    const std::string outside = dir.path() + "_fuera";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    FILE* f = std::fopen((outside + "/secreto.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("SECRETO", f);
    std::fclose(f);
    // A folder link in the middle of the path leads out of the project.
    ASSERT_EQ(::symlink(outside.c_str(), (dir.path() + "/enlace").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/secreto.png").c_str(), (dir.path() + "/fuera.png").c_str()), 0);

    // Probes the filter first: the call must fail with exactly ENOSYS, since its meaningless
    // arguments would make it fail in another way on a kernel that has it. Without this the cases
    // below could pass without exercising the fallback.
    if (withoutOpenat2([] { return ::syscall(SYS_openat2, -1, "", nullptr, 0) < 0 && errno == ENOSYS; }) != 1) {
        std::system(("rm -rf '" + outside + "'").c_str());
        GTEST_SKIP() << "no seccomp filter can be set here";
    }
    const std::string folder = dir.path();
    struct Case {
        const char* reference;
        bool usable;
    } cases[] = {{"a.png", true},          {"fotos/b.png", true},        {"fotos\\b.png", true},
                 {"fotos/./b.png", true},  {"enlace/secreto.png", false}, {"fuera.png", false},
                 {"fotos/", false},        {"falta/b.png", false}};
    // The result is compared as a number, so a filter that could not be set (2) or a lost child
    // (-1) fails the case instead of counting as refused.
    for (const Case& c : cases)
        EXPECT_EQ(withoutOpenat2([&] { return imageFileUsable(c.reference, folder); }), int(c.usable))
            << c.reference;
    // An expectation failing in the child would not reach the parent's test result, so all
    // conditions are joined into one bool. Their order matters: the refused read has to leave the
    // marker before the good read replaces it.
    EXPECT_EQ(withoutOpenat2([&] {
                  std::string bytes = "sin tocar";
                  return !readImageFile("enlace/secreto.png", folder, bytes) && bytes == "sin tocar" &&
                         readImageFile("fotos/b.png", folder, bytes) && bytes == "B";
              }),
              1);
    std::system(("rm -rf '" + outside + "'").c_str());
}

TEST(ImageReference, SizeCapOfPictureFiles) {
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    // Sparse files: the size is what counts, no disk is used.
    for (auto [name, size, ok] : {std::tuple{"justo.png", kMaxImageFileBytes, true},
                                  std::tuple{"grande.png", kMaxImageFileBytes + 1, false}}) {
        std::string p = dir.file(name, "");
        // truncate extends the empty file to the wanted size. A file of exactly kMaxImageFileBytes
        // is accepted, and one byte more is refused.
        ASSERT_EQ(::truncate(p.c_str(), off_t(size)), 0);
        EXPECT_EQ(imageFileUsable(name, dir.path()), ok) << name;
    }
    std::string bytes = "sin tocar";
    EXPECT_FALSE(readImageFile("grande.png", dir.path(), bytes));
    EXPECT_EQ(bytes, "sin tocar");
}

TEST(CompanionFile, OnlyAPlainNameBesideTheProject) {
    // Stricter than for picture references: a subfolder is refused too, with either slash. For a
    // refused name companionFilePath returns an empty path.
    for (const char* bad : {"", ".", "..", "../modelo.obj", "sub/modelo.obj", "sub\\modelo.obj",
                            "/etc/passwd", "\\\\srv\\m.obj", "http://x/m.obj", "m\x01.obj"}) {
        EXPECT_FALSE(isSafeCompanionName(bad)) << bad;
        EXPECT_EQ(companionFilePath("/p", bad), "") << bad;
    }
    EXPECT_TRUE(isSafeCompanionName("laminas.svg"));
    EXPECT_EQ(companionFilePath("/p", "laminas.svg"), "/p/laminas.svg");
    // A slash is added only when the folder does not already end in one, and an empty folder gives
    // the bare name rather than a path at the root.
    EXPECT_EQ(companionFilePath("/p/", "laminas.svg"), "/p/laminas.svg");
    EXPECT_EQ(companionFilePath("", "laminas.svg"), "laminas.svg");

    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    dir.file("modelo.obj", "v 0 0 0\n");
    std::string text;
    EXPECT_TRUE(readCompanionFile(dir.path(), "modelo.obj", text));
    EXPECT_EQ(text, "v 0 0 0\n");
    ASSERT_EQ(::mkfifo((dir.path() + "/tubo.svg").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "/cero.svg").c_str()), 0);
    text = "sin tocar";
    // Reading applies the same limits as for pictures: the FIFO, the link to a device, the missing
    // file and the name that climbs out all fail and leave text alone.
    EXPECT_FALSE(readCompanionFile(dir.path(), "tubo.svg", text));
    EXPECT_FALSE(readCompanionFile(dir.path(), "cero.svg", text));
    EXPECT_FALSE(readCompanionFile(dir.path(), "falta.svg", text));
    EXPECT_FALSE(readCompanionFile(dir.path(), "../modelo.obj", text));
    EXPECT_EQ(text, "sin tocar");
}

TEST(ImageHelpers, TruncateAlphaAndOrder) {
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the \xB1 escape.
    std::string s = "a\xC3\xB1" "b";
    // The limit counts bytes. Two bytes would cut the two-byte letter in half, so it is dropped
    // whole; three bytes keep it.
    truncateUtf8(s, 2);
    EXPECT_EQ(s, "a");
    s = "a\xC3\xB1" "b";
    truncateUtf8(s, 3);
    EXPECT_EQ(s, "a\xC3\xB1");
    truncateUtf8(s, 10);
    EXPECT_EQ(s, "a\xC3\xB1");
    // This single character takes four bytes, so a limit of three leaves nothing.
    s = "\xF0\x9F\x98\x80";
    truncateUtf8(s, 3);
    EXPECT_EQ(s, "");

    // Opacity sets a ceiling on alpha and does not scale it: 50 percent of 255 rounds to 128,
    // which lowers 200 but leaves 100 alone. At opacity 0 the ceiling is still 13. Alpha outside
    // 0..255 is brought into range.
    EXPECT_EQ(capAlphaByOpacity(200, 50), 128);
    EXPECT_EQ(capAlphaByOpacity(100, 50), 100);
    EXPECT_EQ(capAlphaByOpacity(200, 0), 13);
    EXPECT_EQ(capAlphaByOpacity(300, 100), 255);
    EXPECT_EQ(capAlphaByOpacity(-3, 100), 0);
    EXPECT_EQ(capAlphaByOpacity(-3, 50), 0);

    // The result lists indexes in ascending order of value. NaN counts as 0 here, so it ties with
    // the real 0 and index 1 stays ahead of index 3; compared as it is, NaN would give a sort no
    // consistent order.
    EXPECT_EQ(stableOrderByValue({2, kNaN, -1, 0}), (std::vector<int32_t>{2, 1, 3, 0}));
    EXPECT_TRUE(stableOrderByValue({}).empty());
}
